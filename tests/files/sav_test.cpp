// SAV files: the writer and the reader against each other, the reader on
// files laid out by hand (either byte order, the old MIP layout, damaged and
// hostile files), and the PAR reader and the perturbed writers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "env/mem.h"
#include "model_compare.h"
#include "model_image.h"
#include "mps_fixture.h"
#include "problem/problem.h"
#include "problem/valid.h"

namespace {

// Everything ZLVsavqread hands back; freed with the library allocator.
struct SavArrays : MpsArrays {
  int *sospri = nullptr, *qbeg = nullptr, *qcnt = nullptr, *qind = nullptr, *cstat = nullptr,
      *rstat = nullptr;
  double *qval = nullptr;
  int qnz = -1;
  ~SavArrays() { free_more(); }
  int read(ZLVenv env, const std::string &file) {
    release();
    free_more();
    return ZLVsavqread(env, file.c_str(), &ncols, &nrows, &nrims, &objsen, &obj, &rhs, &sense,
                       &matbeg, &matcnt, &matind, &matval, &lb, &ub, &rngval, &rimrow, &rimtype,
                       &rimbeg, &rimcnt, &rimind, &rimval, &probname, &objname, &rhsname,
                       &rngname, &bndname, &colname, &colstore, &rowname, &rowstore, &rimname,
                       &rimstore, &colspace, &rowspace, &nzspace, &rimspace, &rimnzspace,
                       &colnamespace, &rownamespace, &rimnamespace, &ctype, &nsos, &nsosnz,
                       &sostype, &sospri, &sosbeg, &sosind, &soswt, &qbeg, &qcnt, &qind, &qval,
                       &qnz, &cstat, &rstat);
  }
  // ZLVsavmread (with_types) or ZLVsavread, every output given; what they
  // do not return stays NULL.
  int read_narrow(ZLVenv env, const std::string &file, bool with_types) {
    release();
    free_more();
    if (!with_types) {
      return ZLVsavread(env, file.c_str(), &ncols, &nrows, &nrims, &objsen, &obj, &rhs, &sense,
                        &matbeg, &matcnt, &matind, &matval, &lb, &ub, &rngval, &rimrow, &rimtype,
                        &rimbeg, &rimcnt, &rimind, &rimval, &probname, &objname, &rhsname,
                        &rngname, &bndname, &colname, &colstore, &rowname, &rowstore, &rimname,
                        &rimstore, &colspace, &rowspace, &nzspace, &rimspace, &rimnzspace,
                        &colnamespace, &rownamespace, &rimnamespace, &cstat, &rstat);
    }
    return ZLVsavmread(env, file.c_str(), &ncols, &nrows, &nrims, &objsen, &obj, &rhs, &sense,
                       &matbeg, &matcnt, &matind, &matval, &lb, &ub, &rngval, &rimrow, &rimtype,
                       &rimbeg, &rimcnt, &rimind, &rimval, &probname, &objname, &rhsname,
                       &rngname, &bndname, &colname, &colstore, &rowname, &rowstore, &rimname,
                       &rimstore, &colspace, &rowspace, &nzspace, &rimspace, &rimnzspace,
                       &colnamespace, &rownamespace, &rimnamespace, &ctype, &nsos, &nsosnz,
                       &sostype, &sospri, &sosbeg, &sosind, &soswt, &cstat, &rstat);
  }
  void free_more() {
    mem_free(sospri), mem_free(qbeg), mem_free(qcnt), mem_free(qind), mem_free(qval);
    mem_free(cstat), mem_free(rstat);
  }
  bool all_null() const {
    return !obj && !rhs && !sense && !matbeg && !matind && !matval && !colname && !colstore &&
           !probname && !ctype && !sostype && !sospri && !qbeg && !qval && !cstat && ncols == 0 &&
           nrows == 0 && colspace == 0;
  }
};

// A SAV file laid out piece by piece, in either byte order.  The default is
// a 2 x 2 MIP with names and one SOS set:
//   min x + 2y  s.t.  r1: x + y <= 4,  r2: x >= 1,  0 <= x <= 10, y >= 0 integer.
struct SavImage {
  std::string code = "ZOLVAMIPQC 750";
  std::vector<std::string> names = {"p", "obj", "", "", ""};
  //                          basis rng cn rn kn  n  m  K sen NC NR NZ KS KZ stores
  std::vector<int32_t> head = {0, 0, 1, 1, 0, 2, 2, 0, 1, 2, 2, 3, 0, 0, 4, 6, 0};
  std::vector<double> obj{1, 2}, rhs{4, 1}, lb{0, 0}, ub{10, 1e20}, val{1, 1, 1};
  std::string sense = "LG";
  std::vector<int32_t> beg{0, 2}, cnt{2, 1}, ind{0, 1, 0};
  std::vector<double> rng;  // written when not empty
  std::vector<int32_t> colpos{0, 2};
  std::string colstore{"x\0y\0", 4};
  std::vector<int32_t> rowpos{0, 3};
  std::string rowstore{"r1\0r2\0", 6};
  std::vector<int32_t> basis;  // column then row statuses, when not empty
  // MIP section: type flag, priority flag, sets, members; the arrays.
  std::vector<int32_t> mip{1, 1, 1, 2};
  std::string ctype = "CI", sostype = "1";
  std::vector<int32_t> sospri{5}, sosbeg{0}, sosind{0, 1};
  std::vector<double> soswt{1, 2};
  std::vector<int32_t> qp{0, 0};
  std::vector<int32_t> cuts{0, 0, 0, 0, 0, 0};
  std::string tail;  // raw bytes after everything
  size_t keep = std::string::npos;  // bytes kept of the whole

  std::string bytes(bool swap = false) const {
    std::string out;
    auto raw = [&](const void *p, size_t size, size_t count) {
      const char *c = static_cast<const char *>(p);
      for (size_t k = 0; k < count; ++k, c += size) {
        std::string item(c, size);
        if (swap) std::reverse(item.begin(), item.end());
        out += item;
      }
    };
    auto ints = [&](const std::vector<int32_t> &v) { raw(v.data(), 4, v.size()); };
    auto dbls = [&](const std::vector<double> &v) { raw(v.data(), 8, v.size()); };
    auto str = [&](const std::string &s) {
      out += static_cast<char>(s.empty() ? 0 : s.size() + 1);
      if (!s.empty()) out += s + '\0';
    };
    str(code);
    for (const std::string &s : names) str(s);
    ints(head);
    dbls(obj), dbls(rhs), dbls(lb), dbls(ub), dbls(val);
    out += sense;
    ints(beg), ints(cnt), ints(ind), dbls(rng);
    ints(colpos), out += colstore, ints(rowpos), out += rowstore;
    ints(basis);
    ints(mip), out += ctype, out += sostype, ints(sospri), ints(sosbeg), ints(sosind);
    dbls(soswt), ints(qp), ints(cuts);
    return (out + tail).substr(0, keep);
  }

  // The same problem without integer data.
  SavImage &linear() {
    mip = {0, 0, 0, 0};
    ctype = sostype = "";
    sospri = sosbeg = sosind = {};
    soswt = {};
    return *this;
  }
};

struct SavTest : FileTest {
  SavArrays a;
  std::string path(const std::string &name) { return test_tmp_dir() + "/" + name; }
  int read_image(const std::string &bytes) { return a.read(env(), write_file("image.sav", bytes)); }
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The two 4-byte words of a double in the machine's order, for the int
// blocks of an image, and its 8 bytes for the raw tail.
std::vector<int32_t> words(double v) {
  int32_t w[2];
  std::memcpy(w, &v, sizeof v);
  return {w[0], w[1]};
}
std::string bytes_of(double v) { return std::string(reinterpret_cast<const char *>(&v), 8); }

std::vector<int32_t> operator+(std::vector<int32_t> a, const std::vector<int32_t> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The default image with ranges and the sense of each row, and nc columns
// in the file: the two structural ones and nc - 2 range columns (objective
// and bounds 0, no entries).
void ranged(SavImage &s, const std::string &sense, int nc) {
  s.head[1] = 1;
  s.sense = sense;
  s.rng = {1, 3};
  s.head[9] = nc;
  s.obj.resize(nc, 0.0);
  s.lb.resize(nc, 0.0);
  s.ub.resize(nc, 0.0);
  s.beg.resize(nc, 3);
  s.cnt.resize(nc, 0);
  s.ctype.resize(nc, 'C');
}

// The image without integer data and with Q: separable values, or
// column-wise over the file's columns (begins, counts, indices, values).
SavImage &with_q(SavImage &s, const std::vector<int32_t> &q) {
  s.linear();
  s.qp = q;
  return s;
}

TEST_F(SavTest, HandLaidFileReadsInEitherByteOrder) {
  const SavImage image;
  for (bool swapped : {false, true}) {
    for (int swap_param : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "file swapped " << swapped << ", parameter " << swap_param);
      ZLVsetintparam(env(), ZLV_PARAM_SAV_BYTE_SWAP, swap_param);
      clear_messages();
      ASSERT_EQ(read_image(image.bytes(swapped)), 0) << errors.text;
      EXPECT_EQ(errors.text, "");
      EXPECT_EQ(a.ncols, 2);
      EXPECT_EQ(a.nrows, 2);
      EXPECT_EQ(std::string(a.probname), "p");
      EXPECT_EQ(std::string(a.objname), "obj");
      EXPECT_EQ(a.rhsname, nullptr);
      EXPECT_EQ(std::vector<double>(a.ub, a.ub + 2), (std::vector<double>{10, 1e20}));
      EXPECT_EQ(std::vector<int>(a.matind, a.matind + 3), (std::vector<int>{0, 1, 0}));
      EXPECT_EQ(std::string(a.sense, 2), "LG");
      EXPECT_EQ(std::string(a.colname[1]), "y");
      EXPECT_EQ(std::string(a.rowname[1]), "r2");
      EXPECT_EQ(std::string(a.ctype, 2), "CI");
      ASSERT_EQ(a.nsos, 1);
      EXPECT_EQ(a.sospri[0], 5);
      EXPECT_EQ(std::vector<int>(a.sosbeg, a.sosbeg + 2), (std::vector<int>{0, 2}));
      EXPECT_EQ(std::vector<double>(a.soswt, a.soswt + 2), (std::vector<double>{1, 2}));
      EXPECT_EQ(a.qnz, 0);
      EXPECT_EQ(a.cstat, nullptr);
      EXPECT_EQ(a.rngval, nullptr);
    }
  }
  ZLVsetintparam(env(), ZLV_PARAM_SAV_BYTE_SWAP, 0);
}

TEST_F(SavTest, SectionsFollowTheProductCode) {
  // The product word alone: an LP, nothing after the body.
  SavImage lp_only;
  lp_only.code = "ZOLVA";
  lp_only.mip = lp_only.qp = lp_only.cuts = {};
  lp_only.ctype = lp_only.sostype = "";
  lp_only.sospri = lp_only.sosbeg = lp_only.sosind = {};
  lp_only.soswt = {};
  ASSERT_EQ(read_image(lp_only.bytes()), 0);
  EXPECT_EQ(a.ctype, nullptr);
  EXPECT_EQ(a.nsos, 0);

  // The old MIP layout: types kept, SOS data skipped with a warning.
  SavImage old;
  old.code = "ZOLVAMIP 2.0";
  old.mip = {1, 1, 2};
  old.sospri = {};
  old.sosbeg = {0, 9};  // two ints per set, unused
  old.sosind = {};
  old.soswt = {};
  old.qp = old.cuts = {};
  const std::string file = write_file("old.sav", old.bytes());
  clear_messages();
  ASSERT_EQ(a.read(env(), file), 0);
  EXPECT_EQ(std::string(a.ctype, 2), "CI");
  EXPECT_EQ(a.nsos, 0);
  EXPECT_EQ(warnings.text, "File '" + file + "' has old format SOS definitions.\n"
                                             "They will be ignored.\n");
}

// The narrower readers hand back the same linear model and basis as the
// full one; ZLVsavmread adds the column types and SOS sets, ZLVsavread
// neither.  Their refusals leave every output empty.
TEST_F(SavTest, NarrowReadersReturnTheirShare) {
  SavImage image;
  image.head[0] = 1;
  image.basis = {1, 0, 0, 1};
  const std::string file = write_file("narrow.sav", image.bytes());
  for (bool with_types : {true, false}) {
    SCOPED_TRACE(with_types ? "ZLVsavmread" : "ZLVsavread");
    SavArrays n;
    ASSERT_EQ(n.read_narrow(env(), file, with_types), 0) << errors.text;
    EXPECT_EQ(n.ncols, 2);
    EXPECT_EQ(n.nrows, 2);
    EXPECT_EQ(std::vector<double>(n.obj, n.obj + 2), image.obj);
    EXPECT_EQ(std::vector<double>(n.ub, n.ub + 2), image.ub);
    EXPECT_EQ(std::vector<int>(n.matind, n.matind + 3), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(std::string(n.sense, 2), "LG");
    EXPECT_EQ(std::string(n.colname[1]), "y");
    EXPECT_EQ(std::string(n.rowname[0]), "r1");
    ASSERT_NE(n.cstat, nullptr);
    ASSERT_NE(n.rstat, nullptr);
    EXPECT_EQ(std::vector<int>(n.cstat, n.cstat + 2), (std::vector<int>{1, 0}));
    EXPECT_EQ(std::vector<int>(n.rstat, n.rstat + 2), (std::vector<int>{0, 1}));
    if (with_types) {
      ASSERT_NE(n.ctype, nullptr);
      EXPECT_EQ(std::string(n.ctype, 2), "CI");
      ASSERT_EQ(n.nsos, 1);
      EXPECT_EQ(n.sospri[0], 5);
      EXPECT_EQ(std::vector<int>(n.sosind, n.sosind + 2), (std::vector<int>{0, 1}));
    } else {
      EXPECT_EQ(n.ctype, nullptr);
      EXPECT_EQ(n.nsos, 0);
      EXPECT_EQ(n.sostype, nullptr);
    }
    EXPECT_EQ(n.read_narrow(env(), path("absent.sav"), with_types), ZLV_ERR_FILE_READ_OPEN);
    EXPECT_TRUE(n.all_null());
  }
  // One missing address refuses the whole call.
  int ncols = 0;
  EXPECT_EQ(ZLVsavread(env(), file.c_str(), &ncols, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr),
            ZLV_ERR_NULL_POINTER);
}

// Counts, offsets, indices and types that do not fit are refused before
// anything is stored; a short file is refused as such.
TEST_F(SavTest, DamagedFilesAreRefused) {
  using Edit = std::function<void(SavImage &)>;
  const struct {
    const char *what;
    Edit edit;
    int status;
  } cases[] = {
      {"another product", [](SavImage &s) { s.code = "OTHERMIPQC 750"; }, 1560},
      {"no product code", [](SavImage &s) { s.code = ""; }, 1560},
      {"short product code", [](SavImage &s) { s.code = "ZOL"; }, 1560},
      {"flag of 2", [](SavImage &s) { s.head[2] = 2; }, 1563},
      {"negative rows", [](SavImage &s) { s.head[6] = -1; }, 1563},
      {"more columns than column space", [](SavImage &s) { s.head[5] = 3; }, 1563},
      {"more rows than row space", [](SavImage &s) { s.head[10] = 1; }, 1563},
      {"objective sense 0", [](SavImage &s) { s.head[8] = 0; }, 1563},
      {"huge nonzero space", [](SavImage &s) { s.head[11] = 300000000; }, 1563},
      {"rim space below rim count", [](SavImage &s) { s.head[7] = 1; }, 1563},
      {"negative name store", [](SavImage &s) { s.head[15] = -6; }, 1563},
      {"column past the nonzeros", [](SavImage &s) { s.beg[1] = 2, s.cnt[1] = 2; }, 1563},
      {"negative count", [](SavImage &s) { s.cnt[0] = -1; }, 1563},
      {"row index too large", [](SavImage &s) { s.ind[1] = 2; }, 1563},
      {"negative row index", [](SavImage &s) { s.ind[2] = -1; }, 1563},
      {"unknown sense", [](SavImage &s) { s.sense = "LX"; }, 1563},
      {"unknown basis status",
       [](SavImage &s) {
         s.head[0] = 1;
         s.basis = {1, 0, 4, 1};
       },
       1563},
      {"name offset past the store", [](SavImage &s) { s.colpos[1] = 4; }, 1563},
      {"negative name offset", [](SavImage &s) { s.rowpos[0] = -1; }, 1563},
      {"name without its zero", [](SavImage &s) { s.colstore = std::string("x\0yy", 4); }, 1563},
      // Rows and columns are found by name: a file that repeats one would
      // load a model that no file can hold.
      {"repeated column name", [](SavImage &s) { s.colstore = std::string("x\0x\0", 4); },
       ZLV_ERR_COLUMN_REPEATS},
      {"repeated row name", [](SavImage &s) { s.rowstore = std::string("r1\0r1\0", 6); },
       ZLV_ERR_ROW_REPEATS},
      {"unknown column type", [](SavImage &s) { s.ctype = "CQ"; }, 1563},
      {"unknown SOS type", [](SavImage &s) { s.sostype.assign(1, '3'); }, 1563},
      {"SOS member outside the columns", [](SavImage &s) { s.sosind[1] = 2; }, 1563},
      {"SOS begin past the members", [](SavImage &s) { s.sosbeg[0] = 3; }, 1563},
      {"negative SOS count", [](SavImage &s) { s.mip[2] = -1; }, 1563},
      {"Q index outside the columns",
       [](SavImage &s) {
         s.qp = {1, 1, 0, 0, 1, 0, 5};
         s.tail = std::string(8, '\0');
       },
       1563},
      {"separable Q longer than the columns", [](SavImage &s) { s.qp = {3, 0}; }, 1563},
      // The column count must be the structural columns plus one range
      // column per ranged row (or none): two ranged rows, one range column.
      {"too few range columns", [](SavImage &s) { ranged(s, "RR", 3); }, 1563},
      {"Q in a range column",
       [](SavImage &s) {
         ranged(s, "LR", 3);
         with_q(s, std::vector<int32_t>{1, 1, 0, 0, 0, 0, 0, 1, 0} + words(1.0));
       },
       1563},
      // Numbers that are not finite (a SAV file holds any finite number).
      {"NaN objective", [](SavImage &s) { s.obj[1] = kNaN; }, 1563},
      {"infinite coefficient", [](SavImage &s) { s.val[0] = kInf; }, 1563},
      {"infinite right-hand side", [](SavImage &s) { s.rhs[0] = -kInf; }, 1563},
      {"NaN lower bound", [](SavImage &s) { s.lb[1] = kNaN; }, 1563},
      {"NaN range",
       [](SavImage &s) {
         ranged(s, "LR", 3);
         s.rng[1] = kNaN;
       },
       1563},
      {"NaN SOS weight", [](SavImage &s) { s.soswt[1] = kNaN; }, 1563},
      {"negative SOS priority", [](SavImage &s) { s.sospri[0] = -1; }, 1563},
      {"NaN separable Q",
       [](SavImage &s) { with_q(s, std::vector<int32_t>{2, 0} + words(1.0) + words(kNaN)); },
       1563},
      {"infinite Q entry",
       [](SavImage &s) { with_q(s, std::vector<int32_t>{1, 1, 0, 0, 1, 0, 0} + words(kInf)); },
       1563},
      {"NaN cut coefficient",
       [](SavImage &s) {
         s.cuts = {1, 1, 1};
         s.tail = bytes_of(1.0) + "L" + std::string(8, '\0') + bytes_of(kNaN) +
                  std::string(12, '\0');
       },
       1563},
      // The old MIP layout checks the column types as the newer one does.
      {"old layout, NUL column type",
       [](SavImage &s) {
         s.code = "ZOLVAMIP 2.0";
         s.mip = {1, 0, 0};
         s.ctype = std::string("C\0", 2);
         s.sostype = "";
         s.sospri = s.sosbeg = s.sosind = s.qp = s.cuts = {};
         s.soswt = {};
       },
       1563},
      {"cut row past its nonzeros",
       [](SavImage &s) {
         s.cuts = {1, 1, 1};
         s.tail = std::string(8, '\0') + "L" + std::string(4, '\x05') + std::string(12, '\0') +
                  std::string(12, '\0');
       },
       1563},
      {"truncated in the header", [](SavImage &s) { s.keep = 20; }, 1561},
      {"truncated body", [](SavImage &s) { s.keep = 100; }, 1561},
      {"truncated after the body", [](SavImage &s) { s.cuts.pop_back(); }, 1561},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    SavImage image;
    c.edit(image);
    clear_messages();
    EXPECT_EQ(read_image(image.bytes()), c.status);
    EXPECT_TRUE(a.all_null());
  }
  clear_messages();
  EXPECT_EQ(read_image(""), 1560);
  const std::string file = path("image.sav");
  EXPECT_EQ(errors.text, "ZOLVA Error  1560: File '" + file + "' is not a SAV file.\n");
}

// Ranged rows with or without their range columns in the file, and Q in
// either form: the model loads into a problem whose column space holds the
// range columns (and more after a column is added), and Q keeps its values.
TEST_F(SavTest, RangedQpsLoadWithOrWithoutRangeColumns) {
  for (const int nc : {2, 3}) {
    for (const bool separable : {true, false}) {
      SCOPED_TRACE(testing::Message() << nc << " columns, "
                                      << (separable ? "separable" : "general"));
      SavImage s;
      ranged(s, "LR", nc);
      // Q = diag(2, 5); a range column holds none.
      std::vector<int32_t> q;
      if (separable) {
        q = std::vector<int32_t>{nc, 0} + words(2.0) + words(5.0);
        if (nc == 3) q = q + words(0.0);
      } else {
        const std::vector<int32_t> beg = nc == 3 ? std::vector<int32_t>{0, 1, 2}
                                                 : std::vector<int32_t>{0, 1};
        const std::vector<int32_t> cnt = nc == 3 ? std::vector<int32_t>{1, 1, 0}
                                                 : std::vector<int32_t>{1, 1};
        q = std::vector<int32_t>{2, 1} + beg + cnt + std::vector<int32_t>{0, 1} + words(2.0) +
            words(5.0);
      }
      with_q(s, q);
      const std::string file = write_file("ranged_qp.sav", s.bytes());
      int status = 0;
      ZLVlp lp = ZLVcreateprob(env(), &status, "ranged");
      ASSERT_EQ(ZLVreadcopyprob(env(), lp, file.c_str(), "SAV"), 0) << errors.text;
      ASSERT_EQ(ZLVnewcols(env(), lp, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
      ASSERT_EQ(ZLVgetprobtype(env(), lp), ZLV_PROB_QP);
      for (int j = 0; j < 3; ++j) {
        double coef = -1.0;
        ASSERT_EQ(ZLVgetqpcoef(env(), lp, j, j, &coef), 0);
        EXPECT_EQ(coef, j == 0 ? 2.0 : j == 1 ? 5.0 : 0.0) << j;
      }
      ZLVfreeprob(env(), &lp);
    }
  }
}

// A ranged row in a file without range values reads with the range value 0
// (an equality), as a copy without range values gives it, and its MPS and
// SAV copies hold the same row.
TEST_F(SavTest, RangedRowWithoutRangeValuesReadsWithRangeZero) {
  SavImage s;
  s.linear();
  s.sense = "LR";
  const std::string file = write_file("no_ranges.sav", s.bytes());
  int status = 0;
  ZLVlp lp = ZLVcreateprob(env(), &status, "no_ranges");
  ASSERT_EQ(ZLVreadcopyprob(env(), lp, file.c_str(), "SAV"), 0) << errors.text;
  for (const char *type : {"", "MPS", "SAV"}) {
    SCOPED_TRACE(type);
    ZLVlp p = lp;
    if (*type) {
      const std::string copy = path(std::string("no_ranges_copy.") + type);
      ASSERT_EQ(ZLVwriteprob(env(), lp, copy.c_str(), type), 0);
      p = ZLVcreateprob(env(), &status, "copy");
      ASSERT_EQ(ZLVreadcopyprob(env(), p, copy.c_str(), type), 0) << errors.text;
    }
    char sense = 0;
    double range = -1;
    EXPECT_EQ(ZLVgetsense(env(), p, &sense, 1, 1), 0);
    EXPECT_EQ(sense, 'R');
    EXPECT_EQ(ZLVgetrngval(env(), p, &range, 1, 1), 0);
    EXPECT_EQ(range, 0.0);
    if (p != lp) ZLVfreeprob(env(), &p);
  }
  ZLVfreeprob(env(), &lp);
}

// A set without members (here both members lie before the set's begin)
// reads as no set, with a warning, and its copies agree.
TEST_F(SavTest, SosSetWithoutMembersIsDropped) {
  SavImage s;
  s.sosbeg = {2};
  const std::string file = write_file("empty_set.sav", s.bytes());
  int status = 0;
  ZLVlp lp = ZLVcreateprob(env(), &status, "empty_set");
  ASSERT_EQ(ZLVreadcopyprob(env(), lp, file.c_str(), "SAV"), 0) << errors.text;
  EXPECT_NE(warnings.text.find("SOS set 0 has no members"), std::string::npos) << warnings.text;
  EXPECT_EQ(ZLVgetnumsos(env(), lp), 0);
  EXPECT_EQ(ZLVgetprobtype(env(), lp), ZLV_PROB_MIP);
  ZLVfreeprob(env(), &lp);
}

// Randomly damaged files: bytes changed, counts overwritten with values at
// the edges of what the reader accepts, files cut short.  Every read either
// fails with a SAV status and hands nothing over, or gives data that load
// into a problem, or are refused by the loader, without a fault (the
// sanitizer build checks the memory); a problem that loads writes a file
// that reads again.
TEST_F(SavTest, RandomlyDamagedFilesNeverBreakTheReader) {
  SavImage ranged;
  ranged.linear();
  ranged.head[0] = ranged.head[1] = 1;  // basis and ranges
  ranged.sense = "LR";
  ranged.rng = {0, 3};
  ranged.basis = {1, 0, 0, 1};
  const std::string seeds[] = {SavImage().bytes(), ranged.bytes(), ranged.bytes(true)};
  const int32_t edges[] = {0, 1, -1, 2, 255, 65536, 262499999, 262500000, INT32_MAX, INT32_MIN};
  std::mt19937 rng(20240601);
  auto below = [&rng](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  const std::string again = path("again.sav");
  int read_ok = 0;
  for (int round = 0; round < 1000; ++round) {
    std::string bytes = seeds[below(3)];
    for (size_t edits = 1 + below(3); edits > 0 && !bytes.empty(); --edits) {
      switch (below(3)) {
        case 0:
          bytes[below(bytes.size())] = static_cast<char>(below(256));
          break;
        case 1:
          if (bytes.size() >= 4) {
            const int32_t v = edges[below(std::size(edges))];
            std::memcpy(&bytes[below(bytes.size() - 3)], &v, 4);
          }
          break;
        default:
          bytes.resize(below(bytes.size()));
      }
    }
    SCOPED_TRACE(testing::Message() << "round " << round);
    clear_messages();
    const int st = read_image(bytes);
    if (st != 0) {
      // Damaged names may repeat one another: refused like any repeated name.
      EXPECT_TRUE(st == 1560 || st == 1561 || st == 1563 || st == ZLV_ERR_ROW_REPEATS ||
                  st == ZLV_ERR_COLUMN_REPEATS)
          << st;
      EXPECT_TRUE(a.all_null());
      continue;
    }
    ++read_ok;
    int status = 0;
    ZLVlp lp = ZLVcreateprob(env(), &status, "damaged");
    if (ZLVreadcopyprob(env(), lp, path("image.sav").c_str(), "SAV") == 0) {
      EXPECT_EQ(ZLVsavwrite(env(), lp, again.c_str()), 0);
      EXPECT_EQ(a.read(env(), again), 0) << errors.text;
    }
    ZLVfreeprob(env(), &lp);
  }
  EXPECT_GT(read_ok, 50);  // damage that the reader cannot tell from data
}

// ---- Writer and reader together ---------------------------------------------------

struct SavRoundTrip : SavTest {
  ZLVlp lp = nullptr;
  void TearDown() override { ZLVfreeprob(env(), &lp); }

  // A problem with ranges, free columns, names and entries of very different
  // sizes (so that scaling has work to do).
  ZLVlp load(const std::string &name, bool names = true) {
    std::vector<double> obj{1, -2, 3e-3, 0}, rhs{4, 1, 3e3, 2}, rng{0, 0, 0, 4};
    std::vector<double> lb{0, -ZLV_INFBOUND, -1.5, 0}, ub{10, ZLV_INFBOUND, 5e2, 5e15};
    std::vector<int> beg{0, 3, 5, 8}, cnt{3, 2, 3, 1}, ind{0, 1, 3, 0, 2, 1, 2, 3, 3};
    std::vector<double> val{1, 1e3, 1, 1e-3, 2, 1, 1e2, 1, -4e3};
    std::string sense = "LGER";
    const char *cols[] = {"x", "y", "z", "w"};
    const char *rows[] = {"r1", "r2", "r3", "r4"};
    int status = 0;
    ZLVlp p = ZLVcreateprob(env(), &status, name.c_str());
    EXPECT_EQ(ZLVcopylpwnames(env(), p, 4, 4, -1, obj.data(), rhs.data(), sense.data(),
                              beg.data(), cnt.data(), ind.data(), val.data(), lb.data(),
                              ub.data(), rng.data(), names ? const_cast<char **>(cols) : nullptr,
                              names ? const_cast<char **>(rows) : nullptr),
              0);
    return p;
  }

  ZLVlp read_back(const std::string &file) {
    int status = 0;
    ZLVlp p = ZLVcreateprob(env(), &status, "back");
    EXPECT_EQ(ZLVreadcopyprob(env(), p, file.c_str(), nullptr), 0) << errors.text;
    return p;
  }
};

TEST_F(SavRoundTrip, ScaledOrNotTheDataComeBackBitForBit) {
  lp = load("model");
  const ModelImage before = model_image(env(), lp);
  const std::string file = path("model.sav");
  ASSERT_EQ(ZLVsavwrite(env(), lp, file.c_str()), 0);
  ZLVlp back = read_back(file);
  EXPECT_EQ(model_image(env(), back), before);
  ZLVfreeprob(env(), &back);

  const double z = solve_to_optimum(env(), lp);
  ASSERT_TRUE(lp_is_scaled(lp));
  ASSERT_EQ(ZLVwriteprob(env(), lp, file.c_str(), nullptr), 0);  // by the suffix
  back = read_back(file);
  EXPECT_EQ(model_image(env(), back), before);
  EXPECT_DOUBLE_EQ(solve_to_optimum(env(), back), z);
  ZLVfreeprob(env(), &back);
}

// What the library stores in another order than its loaders take under the
// data check (columns in order, each ending before the next begins) goes
// into the file in their order: Q set entry by entry on an LP turned QP
// (column 2, which stays empty, begins before the columns around it) and
// the matrix of a problem loaded over arrays that hold its columns in any
// order, free rows among them, and a lazy row naming a column twice.
TEST_F(SavRoundTrip, StoredOutOfOrderReadsBackUnderTheDataCheck) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 1), 0);
  const std::string file = path("order.sav");
  auto same_back = [&](ZLVlp p) {
    ASSERT_EQ(ZLVsavwrite(env(), p, file.c_str()), 0);
    ZLVlp back = read_back(file);
    EXPECT_EQ(roundtrip::Comparison(roundtrip::model_of(env(), p), roundtrip::model_of(env(), back),
                                    roundtrip::Form::kSav, false)
                  .differences(),
              std::vector<std::string>{});
    ZLVfreeprob(env(), &back);
  };

  lp = load("q");
  ASSERT_EQ(ZLVchgprobtype(env(), lp, ZLV_PROB_QP), 0);
  const struct {
    int i, j;
    double v;
  } entries[] = {{0, 1, 3}, {3, 3, -2}, {1, 1, -8}, {0, 0, -4}};
  for (const auto &e : entries) ASSERT_EQ(ZLVchgqpcoef(env(), lp, e.i, e.j, e.v), 0);
  EXPECT_EQ(ZLVgetnumqpnz(env(), lp), 5);  // both triangles
  same_back(lp);

  // Columns 2, 0, 1 in the arrays, the free row's entries between them, and
  // the range column of row 1 after the last.
  double obj[4] = {1, -2, 1}, rhs[2] = {4, 2}, lb[4] = {0, 0, 0}, ub[4] = {5, 5, 9},
         rng[2] = {0, 3};
  double val[10] = {1, 1, 7, 8, 1, 2, 1, 1};
  char sense[2] = {'L', 'R'};
  int beg[4] = {4, 6, 0}, cnt[4] = {2, 2, 2}, ind[10] = {0, 1, 0, 2, 0, 1, 0, 1};
  int rimind = 2, rimtype = 1, rimbeg = 2, rimcnt = 2, rimmatind = 0;
  double rimmatval = 0;
  char name[] = "loaded";
  ZLVlp loaded = ZLVloadprob(env(), name, 3, 2, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                             rng, &rimind, &rimtype, &rimbeg, &rimcnt, &rimmatind, &rimmatval,
                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, 4, 2, 10, 1, 1, 0, 0, 0);
  ASSERT_NE(loaded, nullptr) << errors.text;
  same_back(loaded);
  ASSERT_EQ(a.read(env(), file), 0);
  ASSERT_EQ(a.nrims, 1);
  EXPECT_EQ(std::vector<double>(a.matval + a.rimbeg[0], a.matval + a.rimbeg[0] + 2),
            (std::vector<double>{7, 8}));
  ZLVfreeprob(env(), &loaded);

  // A lazy row that names a column twice, taken while the check was off:
  // the copy read from the file keeps it (it was refused).
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 0), 0);
  const double lazy_rhs = 4, lazy_val[] = {-2.5, 1e19};
  const int lazy_beg = 0, lazy_ind[] = {1, 1};
  ASSERT_EQ(ZLVaddlazyconstraints(env(), lp, 1, 2, &lazy_rhs, "E", &lazy_beg, lazy_ind, lazy_val),
            0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 1), 0);
  auto lazy_entries = [&](ZLVlp p) {
    int rows = 0, nz = 0;
    double *v = nullptr;
    EXPECT_EQ(ZLVEgetlazyconstraints(env(), p, &rows, &nz, nullptr, nullptr, nullptr, nullptr, &v),
              0);
    return v ? std::vector<double>(v, v + nz) : std::vector<double>{};
  };
  ASSERT_EQ(ZLVsavwrite(env(), lp, file.c_str()), 0);
  ZLVlp back = read_back(file);
  EXPECT_EQ(lazy_entries(back), (std::vector<double>{-2.5, 1e19}));
  ZLVfreeprob(env(), &back);
}

TEST_F(SavRoundTrip, NamesStringsAndEmptyProblems) {
  lp = load(std::string(300, 'n'), false);
  const std::string file = path("names.sav");
  ASSERT_EQ(ZLVsavwrite(env(), lp, file.c_str()), 0);
  ASSERT_EQ(a.read(env(), file), 0);
  EXPECT_EQ(std::string(a.probname), std::string(254, 'n'));
  EXPECT_EQ(a.colname, nullptr);
  EXPECT_EQ(a.rowname, nullptr);
  EXPECT_EQ(a.colnamespace, 0);
  EXPECT_EQ(a.colspace, 4 + 1);  // the range column of r4 goes along

  ZLVfreeprob(env(), &lp);
  lp = load(std::string(253, 'm'));
  ASSERT_EQ(ZLVsavwrite(env(), lp, file.c_str()), 0);
  const std::string bytes = read_file(file);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1 + bytes[0]]), 254);  // the length byte of the name

  int status = 0;
  ZLVlp empty = ZLVcreateprob(env(), &status, "empty");
  ASSERT_EQ(ZLVsavwrite(env(), empty, file.c_str()), 0);
  ASSERT_EQ(a.read(env(), file), 0);
  EXPECT_EQ(a.ncols, 0);
  EXPECT_EQ(a.colspace, 1);
  EXPECT_EQ(a.rowspace, 1);
  EXPECT_EQ(a.nzspace, 1);
  ZLVfreeprob(env(), &empty);

  EXPECT_EQ(ZLVsavwrite(env(), lp, ""), ZLV_ERR_NO_FILENAME);
  EXPECT_EQ(ZLVsavwrite(env(), lp, path("no/such/dir.sav").c_str()), ZLV_ERR_FILE_WRITE_OPEN);
  if (access("/dev/full", W_OK) == 0) {
    EXPECT_EQ(ZLVsavwrite(env(), lp, "/dev/full"), ZLV_ERR_UNABLE_WRITE_SAV_FILE_DISK);
  }
  EXPECT_EQ(ZLVsavwrite(env(), nullptr, file.c_str()), ZLV_ERR_NO_PROBLEM);
}

TEST_F(SavRoundTrip, BasisGoesAlongWithAdvancedStarts) {
  lp = load("basis");
  const int cs[] = {1, 0, 2, 1};
  const int rs[] = {0, 1, 1, 0};
  ASSERT_EQ(ZLVcopybase(env(), lp, cs, rs), 0);
  const std::string file = path("basis.sav");
  for (int advanced : {0, 1}) {
    SCOPED_TRACE(advanced);
    ZLVsetintparam(env(), ZLV_PARAM_ADVANCED_START, advanced);
    ASSERT_EQ(ZLVsavwrite(env(), lp, file.c_str()), 0);
    ASSERT_EQ(a.read(env(), file), 0);
    if (!advanced) {
      EXPECT_EQ(a.cstat, nullptr);
      continue;
    }
    ASSERT_NE(a.cstat, nullptr);
    EXPECT_EQ(std::vector<int>(a.cstat, a.cstat + 4), std::vector<int>(cs, cs + 4));
    EXPECT_EQ(std::vector<int>(a.rstat, a.rstat + 4), std::vector<int>(rs, rs + 4));
    clear_messages();
    ZLVlp back = read_back(file);
    EXPECT_EQ(warnings.text, "Warning:  File contains basis.  Basis is loaded.\n");
    int bc[4], br[4];
    ASSERT_EQ(ZLVgetbase(env(), back, bc, br), 0);
    EXPECT_EQ(std::vector<int>(bc, bc + 4), std::vector<int>(cs, cs + 4));
    ZLVfreeprob(env(), &back);
  }
}

// The objective of an MPS or LP file is named like a row: a SAV file whose
// objective has a row's name reads with the objective renamed, so that its
// MPS and LP copies read back.
TEST_F(SavRoundTrip, ObjectiveNamedLikeARowIsRenamed) {
  const struct {
    std::string objname, rowstore, renamed;
  } cases[] = {
      {"r1", std::string("r1\0r2\0", 6), "obj"},
      {"obj", std::string("obj\0r\0", 6), "obj1"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.objname);
    SavImage s;
    s.sospri = {0};  // the LP file has no place for a priority
    s.names[1] = c.objname;
    s.rowstore = c.rowstore;
    s.rowpos = {0, static_cast<int32_t>(c.rowstore.find('\0') + 1)};
    s.head[15] = static_cast<int32_t>(c.rowstore.size());
    const std::string file = write_file("objname.sav", s.bytes());
    clear_messages();
    lp = read_back(file);
    EXPECT_NE(warnings.text.find("Objective name '" + c.objname + "'"), std::string::npos)
        << warnings.text;
    char name[16] = "";
    int surplus = 0;
    ASSERT_EQ(ZLVgetobjname(env(), lp, name, sizeof name, &surplus), 0);
    EXPECT_EQ(std::string(name), c.renamed);
    for (const char *type : {"MPS", "LP"}) {
      const std::string copy = path(std::string("objname.") + type);
      ASSERT_EQ(ZLVwriteprob(env(), lp, copy.c_str(), type), 0);
      ZLVlp back = read_back(copy);
      EXPECT_EQ(ZLVgetnumrows(env(), back), 2) << type;
      ZLVfreeprob(env(), &back);
    }
    ZLVfreeprob(env(), &lp);
  }
}

// ---- Perturbed writers ---------------------------------------------------------------

TEST_F(SavRoundTrip, PerturbedWritersLeaveTheProblemAlone) {
  // Geometric scaling gives w the factor 64, which takes its bound of 5e15
  // beyond 1e17 while the problem is scaled: its kind must stay finite.
  lp = load("perturb");
  ZLVsetintparam(env(), ZLV_PARAM_SCALING, 1);
  const ModelImage before = model_image(env(), lp);
  const ProblemData *d = lp->data;
  const std::vector<int> kinds(d->ubkind, d->ubkind + d->ncols);
  using Writer = int (*)(ZLVenv, ZLVlp, const char *, double);
  for (Writer w : {Writer{ZLVpperwrite}, Writer{ZLVdperwrite}}) {
    const std::string one = path("one.sav");
    const std::string two = path("two.sav");
    const std::string plain = path("plain.sav");
    ASSERT_EQ(w(env(), lp, one.c_str(), 0.0), 0);
    ASSERT_TRUE(lp_is_scaled(lp));
    ASSERT_EQ(ZLVsavwrite(env(), lp, plain.c_str()), 0);
    EXPECT_EQ(read_file(one), read_file(plain));  // e = 0 changes nothing
    ASSERT_EQ(w(env(), lp, one.c_str(), 1e-3), 0);
    ASSERT_EQ(w(env(), lp, two.c_str(), 1e-3), 0);
    EXPECT_EQ(read_file(one), read_file(two));
    EXPECT_NE(read_file(one), read_file(plain));
    EXPECT_EQ(model_image(env(), lp), before);
    EXPECT_EQ(std::vector<int>(d->ubkind, d->ubkind + d->ncols), kinds);
  }
}

TEST_F(SavRoundTrip, PerturbedObjectiveMovesColumnsWithFiniteBounds) {
  // Only equations (no slack columns), no ranges: the columns with a finite
  // bound move, the free one stays.
  std::vector<double> obj{1, 2, 3}, rhs{1}, lb{0, -ZLV_INFBOUND, -ZLV_INFBOUND};
  std::vector<double> ub{1, ZLV_INFBOUND, 4};
  std::vector<int> beg{0, 1, 2}, cnt{1, 1, 1}, ind{0, 0, 0};
  std::vector<double> val{1, 1, 1};
  int status = 0;
  lp = ZLVcreateprob(env(), &status, "dual");
  ASSERT_EQ(ZLVcopylp(env(), lp, 3, 1, 1, obj.data(), rhs.data(), "E", beg.data(), cnt.data(),
                      ind.data(), val.data(), lb.data(), ub.data(), nullptr),
            0);
  const std::string file = path("dual.sav");
  ASSERT_EQ(ZLVdperwrite(env(), lp, file.c_str(), 0.5), 0);
  ASSERT_EQ(a.read(env(), file), 0);
  EXPECT_NE(a.obj[0], 1.0);
  EXPECT_EQ(a.obj[1], 2.0);
  EXPECT_NE(a.obj[2], 3.0);
}

// ---- PAR files -------------------------------------------------------------------------

struct ParTest : FileTest {
  int ncols = -1, nrows = -1, objsen = 0, colspace = -1, rowspace = -1, nzspace = -1;
  double *obj = nullptr, *rhs = nullptr, *matval = nullptr, *lb = nullptr, *ub = nullptr;
  char *sense = nullptr, *ctype = nullptr;
  int *matbeg = nullptr, *matcnt = nullptr, *matind = nullptr;
  void TearDown() override { release(); }
  void release() {
    mem_free(obj), mem_free(rhs), mem_free(matval), mem_free(lb), mem_free(ub);
    mem_free(sense), mem_free(ctype), mem_free(matbeg), mem_free(matcnt), mem_free(matind);
  }
  int read(const std::string &text) {
    release();
    const std::string file = write_file("model.par", text);
    return ZLVparread(env(), file.c_str(), &ncols, &nrows, &objsen, &obj, &rhs, &sense, &matbeg,
                      &matcnt, &matind, &matval, &lb, &ub, &colspace, &rowspace, &nzspace,
                      &ctype);
  }
};

TEST_F(ParTest, SetPartitioningProblem) {
  ASSERT_EQ(read("        3        2        4\n"
                 "      5  2\n   1   3\n"
                 "     -7  2\n   2   3\n"),
            0);
  EXPECT_EQ(ncols, 2);
  EXPECT_EQ(nrows, 3);
  EXPECT_EQ(nzspace, 4);
  EXPECT_EQ(std::vector<double>(obj, obj + 2), (std::vector<double>{5, -7}));
  EXPECT_EQ(std::vector<int>(matbeg, matbeg + 2), (std::vector<int>{0, 2}));
  EXPECT_EQ(std::vector<int>(matind, matind + 4), (std::vector<int>{0, 2, 1, 2}));
  EXPECT_EQ(std::vector<double>(matval, matval + 4), std::vector<double>(4, 1.0));
  EXPECT_EQ(std::vector<double>(rhs, rhs + 3), std::vector<double>(3, 1.0));
  EXPECT_EQ(std::string(sense, 3), "EEE");
  EXPECT_EQ(std::string(ctype, 2), "BB");
  EXPECT_EQ(std::vector<double>(ub, ub + 2), std::vector<double>(2, 1.0));
}

TEST_F(ParTest, LongColumnsAndErrors) {
  // A column of 300 entries needs a line of 1200 characters.
  std::string rows;
  for (int i = 1; i <= 300; ++i) rows += std::string(i < 10 ? 3 : i < 100 ? 2 : 1, ' ') + std::to_string(i);
  ASSERT_EQ(read("      300        1      300\n      1300\n" + rows + "\n"), 0);
  EXPECT_EQ(matind[299], 299);

  const std::string header = "        3        2        4\n";
  const struct {
    const char *what;
    std::string text;
    int status;
    const char *error;
  } cases[] = {
      {"empty file", "", 1525, "Header missing"},
      {"short header", "        3        2    \n", 1526, "Not enough data in header"},
      {"negative count", "       -3        2        4\n", 1526, ""},
      {"ends after a column", header + "      1  2\n   1   3\n", 1527, "Found 3 lines, expected 5"},
      {"short entry line", header + "      1  3\n   1   2\n      1  1\n   1\n", 1528,
       "Line 3:  Not enough entries"},
      {"short column line", header + "    1\n", 1528, "Line 2:  Not enough entries"},
      {"row number too large", header + "      1  2\n   1   4\n      1  1\n   1\n", 1203,
       "Row index 4 out of range"},
      {"row number 0", header + "      1  1\n   0\n      1  1\n   1\n", 1203,
       "Row index 0 out of range"},
      {"more entries than nonzeros", header + "      1  3\n   1   2   3\n      1  2\n   1   2\n",
       1433, "Too many coefficients"},
      // Header counts that no file can fill are refused before anything is
      // allocated: a four-digit row number names no row above 9999, a column
      // holds at most 999 entries, and columns are read before they are stored.
      {"rows beyond four digits", "233333332        1        1\n", 1431, "Too many rows"},
      {"nonzeros beyond the columns", "        1        1233333332\n", 1433,
       "Too many coefficients"},
      {"columns beyond the file", "        1 99999999        1\n", 1527,
       "Found 1 lines, expected 199999999"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    clear_messages();
    EXPECT_EQ(read(c.text), c.status);
    EXPECT_NE(errors.text.find(c.error), std::string::npos) << errors.text;
    EXPECT_EQ(occurrences(errors.text, "ZOLVA Error"), 1);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(matind, nullptr);
  }
}

}  // namespace
