// Values of the original columns from those of the reduced problem, and the
// replay of the MIP fixing list on them.
#pragma once

struct Problem;
struct PresolveRecord;
struct MipPostsolveRecord;

// Start values: the reduced problem's values (prex, may be null) through the
// map, the original bound for a column coded at its lower (upper) bound, 0
// otherwise.
void start_values(const Problem *lp, const double *prex, double *x);
// Replays the MIP fixing list, newest record first, on x.
void uncrush_x_mip(const PresolveRecord *rec, double *x);
// Sum of val[k] x[ind[k]] over the entries of a MIP record.
double mip_terms(const MipPostsolveRecord *r, const double *x);
double mip_envelope(const MipPostsolveRecord *r, const double *x);
void mip_split(const MipPostsolveRecord *r, double *x);
