// Working records of the starting-basis builders (crash, advanced basis and
// superbases).  They live only while a builder runs.
#pragma once

// Row limits: a later column's entry in a pivoted row may not exceed the row's
// limit in magnitude.
constexpr double kCrashLimitFactor = 0.01;   // limit = 0.01 x pivot magnitude
constexpr double kCrashNoLimit = 1e75;       // row of a basic slack, first attempt
constexpr double kCrashConservative = 0.01;  // row of a basic slack, conservative attempt
constexpr double kCrashEqualityLimit = 1.0;  // row of the dual crash's equality phase
// Triangular pass: an entry above this in an untouched row is taken at once;
// entries at or below kCrashMinEntry are never pivots.
constexpr double kCrashUnitEntry = 0.99;
constexpr double kCrashMinEntry = 1e-10;
// The crash basis is rejected when its condition estimate exceeds this.
constexpr double kCrashCondLimit = 1000.0;

// One per row.
struct CrashRow {
  double limit;  // bound on any later column's entry magnitude in this row
  int cnt;       // chosen basic columns with an entry in the row
  int pivoted;   // the row has its basic column
};
