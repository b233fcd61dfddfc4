\ Unbounded: x2 falls without end while the free x4 (entry 1.4e-5) keeps c1.
\ Presolve finds x2 a free empty column of cost -44.9 once x4 takes c1 away;
\ unscaled LPs see the reduced cost of x4, 2e-8, within their tolerance.
Maximize
 obj: 64.77359581084364 x1 - 44.91704955598371 x2 + 0.7605859862212677 x3
Subject To
 c1: 34599.562669400824 x2 + 770666.1794424532 x3 + 0.00001448236988017671 x4
     >= 155039.239138608
Bounds
 1 <= x1 <= 5
      x2 Free
-0.2354608767381241 <= x3 <= -0.16918143188672854
      x4 Free
Generals
 x1
End
