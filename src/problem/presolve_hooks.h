// What the problem object asks of the presolve record a problem may hold.
//
// Changes and starts given to a presolved problem go to its reduced problem
// as well while the record is kept.  The problem object does not know the
// record's layout: the presolve registers the routines below, and the
// problem calls them.  Until it does, they report no record.
#pragma once

struct Problem;

struct LpPresolveHooks {
  // The reduced problem of the record; null without a record or without one.
  Problem *(*reduced)(Problem *lp);
  // The record's keep mark; 0 without a record.
  int (*keep_mark)(Problem *lp);
  // Sets the keep mark of the record, if there is one.
  void (*set_keep_mark)(Problem *lp, int mark);
};

// Installs the presolve's routines (the record must outlive every problem).
void lp_presolve_hooks_register(const LpPresolveHooks *hooks);
// The installed routines, or ones that report no record.
const LpPresolveHooks &lp_presolve_hooks();
