\ No row spans 1e7, but x2 has entries 2.3e-6 and 1.8e5: presolve took x2
\ from c1 (beside x3 of range 7.3e-11), and c2 magnified its error into a
\ non-integral x1, a proof of infeasibility.  Optimum at x1 = -1.
Maximize
 obj: 0.016559718797867135 x1
Subject To
 c1: 0.0000023191768627205043 x2 - x3  = -5.472840777760196e-8
 c2: 0.060767764114488226 x1 + 179599.93857604655 x2  = -4235.9072189653425
Bounds
-2 <= x1 <= -1
      x2 Free
 0 <= x3 <= 7.335096450043173e-11
Generals
 x1
End
