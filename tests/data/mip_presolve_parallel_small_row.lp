\ x1 >= 2.99998731 from c1, of entry 2.8e-5, and x1 <= 3 from c3 once its
\ integer x1 took the bound: 1e-8 apart in c1's terms, yet 1.3e-5 apart in x1's
\ terms.  Taken for one bound they made x1 = 2.99998731, which no integer meets.
Minimize
 obj: - 20.565304562131793 x1 + 0.00015988068960288553 x2
Subject To
 c1: - 0.000027651280050759 x1 <= -0.0000829534893383888
 c2: - 73075.01730750682 x2 >= -10922.743611629621
 c3: 18052.255386626126 x1 <= 54164.83332222489
Bounds
-1 <= x1 <= 3
      x2 >= -0.02181221791014623
Generals
 x1
End
