NAME          LATIN
ROWS
 N  COÈT
 G  R1
COLUMNS
    X         COÈT          1   R1             1
RHS
    RHS       R1             1
ENDATA
