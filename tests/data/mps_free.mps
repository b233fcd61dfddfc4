* Free-format model: maximization, negative numbers, exponents, two pairs
* per line and a range on every row sense.
NAME freemodel
OBJSENSE
    MAXIMIZE
ROWS
 N  profit
 L  cap
 G  demand
 E  balance
 e  mix
 L  plain
COLUMNS
    x  profit  3  cap  1.5
    x  demand  -2.5e1
    y  profit  -1.0D0  balance  +4
    y  mix  1e-3  plain  2
    z  cap  .5  demand  -.25E+2
RHS
    rhs  cap  10  demand  -5
    rhs  balance  7  mix  10
RANGES
    rng  cap  -4  demand  -3
    rng  balance  2  mix  -3
BOUNDS
 UP bnd  x  4
 MI bnd  y
ENDATA
