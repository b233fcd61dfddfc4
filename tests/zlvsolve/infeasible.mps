NAME infeasible
* x <= 1 and x >= 2 cannot both hold
ROWS
 N obj
 L r1
 G r2
COLUMNS
 x obj 1 r1 1
 x r2 1
RHS
 rhs r1 1 r2 2
ENDATA
