NAME unbounded
* minimize -x with x >= 1 only
ROWS
 N obj
 G r1
COLUMNS
 x obj -1 r1 1
RHS
 rhs r1 1
ENDATA
