// Handing a model reader's arrays to the caller's output addresses.
#include "files/model_outputs.h"

#include <initializer_list>

namespace {

// Fills a caller's optional output addresses, either with zeros and nulls or with a model's
// values. Counts are copied, while arrays change owner: the caller gets the pointer and the
// model's own pointer becomes null, so one side alone frees the array. An output whose address is
// null is skipped.
template <typename T>
void put(T *out, T value) {
  if (out) *out = value;
}

// Moves an array to the caller when asked for (else it stays in the model
// and is freed with it).
template <typename T>
void give(T **out, T *&array) {
  if (!out) return;
  *out = array;
  // Without this the model would still free an array the caller now owns. It also means that a
  // second hand-out from the same model yields null.
  array = nullptr;
}

template <typename T>
void put_null(std::initializer_list<T **> outs) {
  // put deduces T from both arguments, so a bare nullptr would not compile here; the cast supplies
  // the pointer type.
  for (T **out : outs) put(out, static_cast<T *>(nullptr));
}

}  // namespace

void model_clear_outputs(const ModelOutputs &o) {
  for (int *count : {o.ncols, o.nrows, o.nrims, o.objsen, o.colspace, o.rowspace, o.nzspace,
                     o.rimspace, o.rimnzspace, o.colnamespace, o.rownamespace, o.rimnamespace,
                     o.nsos, o.nsosnz, o.qsize})
    put(count, 0);
  put_null<double>({o.obj, o.rhs, o.matval, o.lb, o.ub, o.rngval, o.rimval, o.soswt, o.qval});
  put_null<int>({o.matbeg, o.matcnt, o.matind, o.rimrow, o.rimtype, o.rimbeg, o.rimcnt, o.rimind,
                 o.sosbeg, o.sosind, o.qbeg, o.qcnt, o.qind, o.sospri, o.cstat, o.rstat});
  put_null<char>({o.sense, o.probname, o.objname, o.rhsname, o.rngname, o.bndname, o.colstore,
                  o.rowstore, o.rimstore, o.ctype, o.sostype});
  put_null<char *>({o.colname, o.rowname, o.rimname});
}

void model_hand_out(const ModelOutputs &o, FileModel &m) {
  put(o.ncols, m.ncols);
  put(o.nrows, m.nrows);
  put(o.objsen, m.objsen);
  give(o.obj, m.obj);
  give(o.rhs, m.rhs);
  give(o.sense, m.sense);
  give(o.matbeg, m.matbeg);
  give(o.matcnt, m.matcnt);
  give(o.matind, m.matind);
  give(o.matval, m.matval);
  give(o.lb, m.lb);
  give(o.ub, m.ub);
  give(o.rngval, m.rngval);
  give(o.probname, m.probname);
  give(o.objname, m.objname);
  give(o.rhsname, m.rhsname);
  give(o.rngname, m.rngname);
  give(o.bndname, m.bndname);
  give(o.colname, m.colname);
  give(o.colstore, m.colstore);
  give(o.rowname, m.rowname);
  give(o.rowstore, m.rowstore);
  put(o.colspace, m.colspace);
  put(o.rowspace, m.rowspace);
  put(o.nzspace, m.nzspace);
  put(o.colnamespace, m.colnamespace);
  put(o.rownamespace, m.rownamespace);
  // This one address switches the whole rim group: a caller passing rimbeg but no nrims gets
  // nothing written there.
  if (o.nrims) {
    put(o.nrims, m.nrims);
    give(o.rimrow, m.rimrow);
    give(o.rimtype, m.rimtype);
    give(o.rimbeg, m.rimbeg);
    give(o.rimcnt, m.rimcnt);
    give(o.rimind, m.rimind);
    give(o.rimval, m.rimval);
    give(o.rimname, m.rimname);
    give(o.rimstore, m.rimstore);
    put(o.rimspace, m.rimspace);
    put(o.rimnzspace, m.rimnzspace);
    put(o.rimnamespace, m.rimnamespace);
  }
  give(o.ctype, m.ctype);
  put(o.nsos, m.nsos);
  put(o.nsosnz, m.nsosnz);
  give(o.sostype, m.sostype);
  give(o.sosbeg, m.sosbeg);
  give(o.sosind, m.sosind);
  give(o.soswt, m.soswt);
  // The size given is m.qspace, not m.qnz, which mps_assemble sets separately.
  put(o.qsize, m.qspace);
  give(o.qbeg, m.qbeg);
  give(o.qcnt, m.qcnt);
  give(o.qind, m.qind);
  // The conditional yields a reference to the member chosen, so give clears qval or qdiag,
  // whichever went out.
  give(o.qval, m.qval ? m.qval : m.qdiag);
  give(o.sospri, m.sospri);
  give(o.cstat, m.cstat);
  give(o.rstat, m.rstat);
}

