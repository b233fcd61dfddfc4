\ Two knapsack rows over six binaries: the LP relaxation is fractional, so
\ the search branches and asks the cut callbacks at its nodes.
Maximize
 obj: 8 x1 + 11 x2 + 6 x3 + 4 x4 + 7 x5 + 9 x6
Subject To
 w1: 5 x1 + 7 x2 + 4 x3 + 3 x4 + 5 x5 + 6 x6 <= 14
 w2: 3 x1 + 2 x2 + 5 x3 + 4 x4 + 6 x5 + 2 x6 <= 12
Binaries
 x1 x2 x3 x4 x5 x6
End
