// The primal pricing rules behind the pricing dispatch: devex with its
// reference framework, candidate-list (full) pricing, and partial pricing.
// Their picks and column updates are declared in simplex/simplex.h (the
// dispatch's entries); this header holds the rest of each rule.
#pragma once

struct Problem;
struct WorkVector;
struct PackedVector;
struct DevexPricingNorms;
struct FullPricingRecord;
struct PartialPricingRecord;

// ---- Devex ----------------------------------------------------------------------

// R = d / W for every column (1e37 for basic and marked columns); the
// selector then rebuilds.
void devex_rebuild_ratios(Problem *lp, const double *dj, const double *weights, double *ratios);
// R of the listed columns and a selector update (a rebuild when more than
// two thirds of the columns are listed).
void devex_update_ratios(Problem *lp, const double *dj, const double *weights, double *ratios,
                         int count, const int *columns);
// The ratios are rebuilt before the next pick.
void devex_mark_stale(DevexPricingNorms *rec, Problem *lp);
// Duals and reduced costs of all columns from the basic costs; 0 or the
// status of the row-wise copy's build.
int devex_recompute(DevexPricingNorms *rec, Problem *lp);
// Exact reference norm of the entering column from its forward-solved
// column alpha, its basis position and the column that leaves there.
double devex_reference_norm(const DevexPricingNorms *rec, const WorkVector *alpha, int entering,
                            int leaving_pos, int leaving);

// ---- Candidate list --------------------------------------------------------------

void candidate_reset_scan(FullPricingRecord *rec, Problem *lp);
int candidate_recompute(FullPricingRecord *rec, Problem *lp);
void candidate_changed_columns(FullPricingRecord *rec, Problem *lp, int count,
                               const int *columns);

// ---- Partial pricing -------------------------------------------------------------

// The list before a scan: the candidates beyond the kept best lose their
// mark; refresh 0 only compacts the list to the marked candidates, else
// every marked candidate is priced again and kept only when it qualifies.
void partial_refresh_list(PartialPricingRecord *rec, Problem *lp, double tol, int refresh);
// Appends the qualifying unmarked nonbasic columns of one section.
void partial_scan_section(PartialPricingRecord *rec, Problem *lp, int section, double tol);
// Duals by a transposed solve of the basic costs; the list is priced again
// at the next pick.
void partial_recompute(PartialPricingRecord *rec, Problem *lp);
// The duals after a basis change: residual is the entering column's reduced
// cost against the new basic cost of leaving_pos; changes holds basic-cost
// changes by basis position (emptied here).  A bound flip without changes
// only drops the entering column from the list.
void partial_dual_update(PartialPricingRecord *rec, Problem *lp, int entering, int leaving_pos,
                         PackedVector *changes, double residual, double *pi);
