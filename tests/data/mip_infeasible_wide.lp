\ An infeasible MIP with a wide row: x + 1e-8 y lies in [0.5, 0.7] for no integers x, y in [0, 1].
Minimize
 obj: x + y
Subject To
 c1: x + 1e-8 y >= 0.5
 c2: x + 1e-8 y <= 0.7
Bounds
 0 <= x <= 1
 0 <= y <= 1
Generals
 x y
End
