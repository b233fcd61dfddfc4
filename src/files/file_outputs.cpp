// Handing a model read from a file to the output addresses of an exported
// reader (the MPS, LP and SAV readers), and emptying them after a failure.
#include <initializer_list>

#include "files/file_model.h"
#include "files/mps_read.h"

namespace {

// A null address means the caller does not want that value, so it is skipped; the address itself
// says which outputs are wanted.
template <typename T>
void put_output(T *out, T value) {
  if (out) *out = value;
}

// Moves an array to the caller when asked for (else it stays in the model
// and is freed with it).
template <typename T>
void give_output(T **out, T *&array) {
  if (!out) return;
  *out = array;
  // The caller owns the array from here on. Were the pointer left in the model, file_model_free in
  // reader_outputs_read would release memory the caller still holds.
  array = nullptr;
}

template <typename T>
void put_null_outputs(std::initializer_list<T **> outs) {
  // The cast lets T be deduced alike from both arguments; a bare nullptr would have a type of its
  // own and not match.
  for (T **out : outs) put_output(out, static_cast<T *>(nullptr));
}

}  // namespace

void reader_outputs_clear(const ReaderOutputs &o) {
  // The space counts also carried the caller's extra room in, so a caller that tries again after a
  // failure must set them anew.
  for (int *count : {o.ncols, o.nrows, o.nrims, o.objsen, o.colspace, o.rowspace, o.nzspace,
                     o.rimspace, o.rimnzspace, o.colnamespace, o.rownamespace, o.rimnamespace,
                     o.nsos, o.nsosnz, o.qsize})
    put_output(count, 0);
  put_null_outputs<double>(
      {o.obj, o.rhs, o.matval, o.lb, o.ub, o.rngval, o.rimval, o.soswt, o.qval});
  put_null_outputs<int>({o.matbeg, o.matcnt, o.matind, o.rimrow, o.rimtype, o.rimbeg, o.rimcnt,
                         o.rimind, o.sosbeg, o.sosind, o.qbeg, o.qcnt, o.qind, o.sospri,
                         o.cstat, o.rstat});
  put_null_outputs<char>({o.sense, o.probname, o.objname, o.rhsname, o.rngname, o.bndname,
                          o.colstore, o.rowstore, o.rimstore, o.ctype, o.sostype});
  put_null_outputs<char *>({o.colname, o.rowname, o.rimname});
}

void reader_outputs_hand_out(const ReaderOutputs &o, FileModel &m) {
  put_output(o.ncols, m.ncols);
  put_output(o.nrows, m.nrows);
  put_output(o.objsen, m.objsen);
  give_output(o.obj, m.obj);
  give_output(o.rhs, m.rhs);
  give_output(o.sense, m.sense);
  give_output(o.matbeg, m.matbeg);
  give_output(o.matcnt, m.matcnt);
  give_output(o.matind, m.matind);
  give_output(o.matval, m.matval);
  give_output(o.lb, m.lb);
  give_output(o.ub, m.ub);
  give_output(o.rngval, m.rngval);
  give_output(o.probname, m.probname);
  give_output(o.objname, m.objname);
  give_output(o.rhsname, m.rhsname);
  give_output(o.rngname, m.rngname);
  give_output(o.bndname, m.bndname);
  give_output(o.colname, m.colname);
  give_output(o.colstore, m.colstore);
  give_output(o.rowname, m.rowname);
  give_output(o.rowstore, m.rowstore);
  // Replaces the extra room asked for with the total allocated: in the LP reader, 40 columns with
  // 10 extra give 50, and an empty model with no extra gives 1.
  put_output(o.colspace, m.colspace);
  put_output(o.rowspace, m.rowspace);
  put_output(o.nzspace, m.nzspace);
  put_output(o.colnamespace, m.colnamespace);
  put_output(o.rownamespace, m.rownamespace);
  // nrims switches the whole rim group, as in reader_outputs_request. When it is null, the other
  // rim addresses are not written here, even if given.
  if (o.nrims) {
    put_output(o.nrims, m.nrims);
    give_output(o.rimrow, m.rimrow);
    give_output(o.rimtype, m.rimtype);
    give_output(o.rimbeg, m.rimbeg);
    give_output(o.rimcnt, m.rimcnt);
    give_output(o.rimind, m.rimind);
    give_output(o.rimval, m.rimval);
    give_output(o.rimname, m.rimname);
    give_output(o.rimstore, m.rimstore);
    put_output(o.rimspace, m.rimspace);
    put_output(o.rimnzspace, m.rimnzspace);
    put_output(o.rimnamespace, m.rimnamespace);
  }
  give_output(o.ctype, m.ctype);
  put_output(o.nsos, m.nsos);
  put_output(o.nsosnz, m.nsosnz);
  give_output(o.sostype, m.sostype);
  give_output(o.sosbeg, m.sosbeg);
  give_output(o.sosind, m.sosind);
  give_output(o.soswt, m.soswt);
  // This is the room, not the number of terms: 12 terms read from an LP file with 5 extra give 17,
  // but no terms give 0 whatever extra was asked for.
  put_output(o.qsize, m.qspace);
  give_output(o.qbeg, m.qbeg);
  give_output(o.qcnt, m.qcnt);
  give_output(o.qind, m.qind);
  // The conditional yields the chosen member itself, not a copy, so give_output nulls whichever of
  // the two pointers was handed out.
  give_output(o.qval, m.qval ? m.qval : m.qdiag);
  give_output(o.sospri, m.sospri);
  give_output(o.cstat, m.cstat);
  give_output(o.rstat, m.rstat);
}

namespace {

MpsRequest reader_outputs_request(const ReaderOutputs &o) {
  MpsRequest req{};
  req.rim_mode = o.nrims != nullptr;
  req.want_ctype = o.ctype != nullptr;
  req.want_sos = o.nsos != nullptr;
  req.want_q = o.qsize != nullptr;
  // These five addresses are read without a test, so they must not be null when a read is to take
  // place; the same holds for the three rim ones once nrims is given.
  req.extra_cols = *o.colspace;
  req.extra_rows = *o.rowspace;
  req.extra_nz = *o.nzspace;
  req.extra_colname = *o.colnamespace;
  req.extra_rowname = *o.rownamespace;
  if (req.rim_mode) {
    req.extra_rims = *o.rimspace;
    req.extra_rimnz = *o.rimnzspace;
    req.extra_rimname = *o.rimnamespace;
  }
  if (o.qsize) req.extra_q = *o.qsize;
  return req;
}

}  // namespace

// A nonzero status passed in skips the read and goes straight to emptying the outputs, so the
// caller sees one result for an earlier failure and a failed read.
int reader_outputs_read(Environment *env, const char *filename, const ReaderOutputs &o,
                        int status, ModelReader read) {
  if (!status) {
    // The request has to be built before the hand-out, which overwrites the extra-room values it
    // takes from the output addresses.
    const MpsRequest req = reader_outputs_request(o);
    FileModel model{};
    status = read(env, filename, &req, &model);
    if (!status) reader_outputs_hand_out(o, model);
    // Releases what was not handed over, such as arrays whose address was null.
    file_model_free(&model);
  }
  if (status) reader_outputs_clear(o);
  return status;
}
