\ Presolve sees at once that the row cannot be met within the bounds.
Minimize
 obj: x + y
Subject To
 c1: x + y >= 3
Bounds
 x <= 1
 y <= 1
End
