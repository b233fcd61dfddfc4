\ Every section of the format in one model: keywords in either case, a row
\ broken after each of its pieces, each bound form, types and a quadratic
\ part of the objective.
Maximize obj: 2 x + 3 y
  + [ x ^ 2 + 4 x * y ]
subject to c1: x + y <= 4
 c2: x
 + y
 >=
 -
 4
 x1 + x1 >= 4
 Ex + z - w + v <= 10
Bounds
 x <= 4
 -2 <= y <= 8
 x1 >= -inf
 w free
 z FREE
 3 >= v
Integers
 x1 Ex
Generals
 v
end
