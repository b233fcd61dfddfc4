// Branching on special ordered sets: how far a set's node LP values are from
// what the set allows, where a violated set is split, the three rules that
// let a violated set compete with the column chosen by the variable rule,
// the estimates of the two children and the children themselves.
//
// A branch on set s at split p (an index into the member array, with
// begin[s] < p < begin[s + 1]) has an 'L' child, which fixes the members
// before the split to 0 (for a type '2' set all but the member just before
// it), and an 'R' child, which fixes the members from the split on to 0.
#pragma once

struct Environment;
struct Problem;
struct MipData;
struct SosSets;
struct BoundList;
struct BranchSite;
struct BranchChoice;

// One set's violation at the values x (one per column): a type '1' set is
// violated with more than one member beyond tol, a type '2' set with more
// than two, or with two that are not neighbours.  The number of non-zero
// members and, in *measure, 1 - max|x| / sum|x| when violated; else 0 and 0.
// With nodelp (may be null) a member's value past a bound of the node LP
// counts at that bound.
int sos_set_violation(const Problem *nodelp, const SosSets *sets, int s, const double *x,
                      double tol, double *measure);

// sos_set_violation plus the split position: the first member whose weight
// exceeds the weighted mean position of the non-zero members, else the last
// non-zero member; a type '2' set with nothing non-zero up to two before it
// splits one further on.  *split is untouched for a set that is satisfied.
int sos_set_split(const Problem *nodelp, const SosSets *sets, int s, const double *x, double tol,
                  double *measure, int *split);

// The choice rules.  Each looks at the violated sets whose priority is not
// below *priority_level: a set above the level is taken outright and raises
// it.  On a taken set *set_pos, *split and *dir ('L' or 'R') describe the
// branch and *best becomes its score; nothing is written otherwise.
// The measure rules: the largest (smallest) measure, ties to more non-zero
// members, starting from the variable rule's *best.
void sos_choice_max(Problem *nodelp, MipData *mip, int *priority_level, int *set_pos,
                    int *split, char *dir, double *best);
void sos_choice_min(Problem *nodelp, MipData *mip, int *priority_level, int *set_pos,
                    int *split, char *dir, double *best);
// The estimate rule: each set's score from its two move estimates (the
// node score *score grows by the larger one); the set is used when the
// variable rule found nothing better, and then c->sos_pos, c->col (the
// split) and c->dir describe it.  0 or the status of the dual query.
int sos_choice_estimate(const BranchSite &site, double *score, int *priority_level, double *best,
                        BranchChoice *c);

// Estimated objective change of moving all of set s's weight onto the member
// just before the split (*left_out, the cost of the 'R' child) and onto the
// member at the split (*right_out, the cost of the 'L' child): the change of
// the objective, counted when it worsens the objective, plus the row changes
// priced by the row multipliers of the settings.
void sos_move_estimates(const Problem *nodelp, const MipData *mip, int s, int split,
                        double *left_out, double *right_out);

// Penalties of the two children from one dual ratio test on the largest
// basic member of each side (0 without a usable optimal simplex state).
void sos_child_penalties(Environment *env, Problem *nodelp, MipData *mip, int s, int split,
                         double *left_est, double *right_est);

// The first set whose members left free by the node LP's bounds (not fixed
// at 0) are more than it admits: two or more for type '1', two that are not
// neighbours for type '2'.  1 with *set and a split that takes a free end
// member from each child; 0 when every set is settled by the bounds.
int sos_open_split(const Problem *nodelp, const SosSets *sets, int *set, int *split);

// Appends a 'B' entry of value 0 for the n members starting at first to the
// list; 0 or kStatusNodeNoMemory.
int boundlist_fix_zero(BoundList *list, int n, int first, const int *members,
                       const char *coltypes);
// Fixes those n members to 0 in the node LP at once; 0 or kStatusNodeNoMemory.
int nodelp_fix_zero(Environment *env, Problem *nodelp, int n, int first, const int *members);
