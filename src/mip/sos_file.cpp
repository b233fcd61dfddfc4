// SOS files: ZLVsosread reads the set and member lines with the SOS section
// reader of the MPS reader into arrays it hands to the caller; ZLVsoswrite
// writes a problem's sets.  The default weights of sets read without any.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/nametab.h"
#include "files/mps_read.h"
#include "files/model_services.h"
#include "files/write_check.h"
#include "files/write_services.h"
#include "mip/aux_file.h"
#include "mip/mip.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

constexpr int kDefaultWeightWarnings = 5;

// A name table of the caller's column names for the section reader.
int column_table(int numcols, char **colnames, NameTable **out) {
  int st = 0;
  *out = nametab_create(numcols, 0, 'x', 1, &st);
  if (!*out) return st ? st : ZLV_ERR_NO_MEMORY;
  for (int j = 0; j < numcols && !st; ++j) nametab_find_or_add(*out, colnames[j], &st);
  return st;
}

// Reads the sets after the NAME line into st; 0 or a status.
int read_sets(AuxReader &r, MpsState &st, int numcols, char **colnames) {
  st.env = r.env;
  st.rd = r.rd;
  int s = column_table(numcols, colnames, &st.cols);
  if (!s) s = mps_read_sos(&st);
  // A line longer than the buffer: its sets are not handed over.
  if (!s) s = mps_refuse_cut_line(r.env, r.rd);
  if (s) return s;
  MpsLineReader *rd = r.rd;
  if (!text_starts_with_nocase("ENDATA", rd->line)) {
    ZLVmsg(r.env->warning_channel, "Line %d: Unrecognized section indicator.\n",
           rd->line_number);
    ZLVmsgstr(r.env->warning_channel, "Warning: 'ENDATA' missing.\n");
  }
  return 0;
}

// Hands the sets over, the arrays cut to their counts (a begin array of one
// entry and empty member arrays for no sets).
int hand_over(MpsState &st, int *numsos, int *numsosnz, char **sostype, int **sospri,
              int **sosbeg, int **sosind, double **soswt) {
  const size_t n = static_cast<size_t>(st.nsos), nz = static_cast<size_t>(st.nsosnz);
  char *type = mem_alloc_n<char>(n + 1);
  int *pri = mem_alloc_n<int>(n + 1);
  int *beg = mem_alloc_n<int>(n + 1);
  int *ind = mem_alloc_n<int>(nz + 1);
  double *wt = mem_alloc_n<double>(nz + 1);
  if (!type || !pri || !beg || !ind || !wt) {
    mem_free(type);
    mem_free(pri);
    mem_free(beg);
    mem_free(ind);
    mem_free(wt);
    return ZLV_ERR_NO_MEMORY;
  }
  if (n) {
    std::memcpy(type, st.sostype, n);
    std::memcpy(pri, st.sospri, n * sizeof(int));
    std::memcpy(beg, st.sosbeg, n * sizeof(int));
  }
  if (nz) {
    std::memcpy(ind, st.sosind, nz * sizeof(int));
    std::memcpy(wt, st.soswt, nz * sizeof(double));
  }
  beg[n] = st.nsosnz;
  *numsos = st.nsos;
  *numsosnz = st.nsosnz;
  *sostype = type;
  *sospri = pri;
  *sosbeg = beg;
  *sosind = ind;
  *soswt = wt;
  return 0;
}

void free_sets(MpsState &st) {
  nametab_free(&st.cols);
  mem_free(st.sostype);
  mem_free(st.sospri);
  mem_free(st.sosbeg);
  mem_free(st.sosind);
  mem_free(st.soswt);
}

}  // namespace

void sos_default_weights(Environment *env, int nsos, const int *sosbeg, double *soswt) {
  int defaulted = 0;
  for (int s = 0; s < nsos; ++s) {
    bool weighted = false;
    for (int k = sosbeg[s]; k < sosbeg[s + 1]; ++k)
      if (!std::isnan(soswt[k])) weighted = true;
    if (weighted) {
      for (int k = sosbeg[s]; k < sosbeg[s + 1]; ++k)
        if (std::isnan(soswt[k])) soswt[k] = 0.0;
      continue;
    }
    for (int k = sosbeg[s]; k < sosbeg[s + 1]; ++k) soswt[k] = k - sosbeg[s] + 1;
    if (++defaulted <= kDefaultWeightWarnings)
      ZLVmsg(env->warning_channel, "Default weights 1, 2,... generated for set number %d.\n",
             s + 1);
  }
  if (defaulted > kDefaultWeightWarnings)
    ZLVmsgstr(env->warning_channel, "Default weight warnings in excess of 5 not printed.\n");
}

ZLV_EXPORT int ZLVsosread(ZLVenv env, const char *filename, int numcols, char **colname,
                          int *numsos, int *numsosnz, char **sostype, int **sospri,
                          int **sosbeg, int **sosind, double **soswt) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!filename || !numsos || !numsosnz || !sostype || !sospri || !sosbeg || !sosind || !soswt)
    return error_return(env, ZLV_ERR_NULL_POINTER);
  *numsos = *numsosnz = 0;
  *sostype = nullptr;
  *sospri = *sosbeg = *sosind = nullptr;
  *soswt = nullptr;
  int st = aux_check_columns(numcols, colname);
  if (st) return error_return(env, st);
  AuxReader r{};
  MpsState sets{};
  st = aux_open(&r, env, filename, ".sos", numcols, colname);
  if (!st) st = read_sets(r, sets, numcols, colname);
  st = aux_close(&r, st);
  if (!st) st = hand_over(sets, numsos, numsosnz, sostype, sospri, sosbeg, sosind, soswt);
  free_sets(sets);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVsoswrite(ZLVenv env, ZLVlp lp, const char *filename) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = aux_write_enter(env, &lp, filename);
  SosView sos{};
  if (!st) {
    mip_sos_view(lp, &sos);
    if (sos.count == 0) st = ZLV_ERR_NO_USER_DEFINED_SOSS_EXIST;
  }
  // The weights, types and priorities as the SOS reader takes them back (no
  // exponent above 37), and the members' names.
  if (!st) st = write_check_model(env, lp, filename, WriteFile::kSos);
  if (!st) st = aux_check_names(env, lp, sos.members, sos.index, "an SOS file");
  if (st) return error_return(env, st);
  AuxWriter w{};
  st = aux_write_open(env, lp, filename, &w);
  if (!st) {
    const char *name = lp->data->name ? lp->data->name : "";
    std::fprintf(w.file, "NAME          %.*s\n", write_headline_name_length(name), name);
    st = sos_write_section(env, w.file, lp->data->ncols, w.names.name, sos.count, sos.type,
                           sos.begin, sos.index, sos.weight, sos.priority, w.width, w.buffer);
    if (!st) std::fputs("ENDATA\n", w.file);
  }
  return error_return(env, aux_write_close(env, filename, &w, st));
}
