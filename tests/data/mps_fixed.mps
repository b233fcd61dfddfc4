* Fixed columns: names with blanks, blank RHS and bound set names.
NAME          FIXED MODEL
ROWS
 N  COST
 L  ROW 1
 G  ROW 2
COLUMNS
    COL 1     COST                1.   ROW 1               2.
    COL 1     ROW 2              -1.
    COL 2     ROW 1               3.   ROW 2            1.5E1
RHS
              ROW 1               8.   ROW 2               2.
BOUNDS
 UP           COL 1               5.
 FR           COL 2
ENDATA
