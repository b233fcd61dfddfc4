* One column per bound case: continuous columns first, then an integer block.
NAME bounds
ROWS
 N obj
 L r
COLUMNS
    cUP   r 1
    cUPn  r 1
    cUP0  r 1
    cLO   r 1
    cFX   r 1
    cFR   r 1
    cMI   r 1
    cPL   r 1
    cBV   r 1
    cUI   r 1
    cLI   r 1
    cSC   r 1
    cSC0  r 1
    M1 'MARKER' 'INTORG'
    iNone r 1
    iUP5  r 1
    iLO0  r 1
    iBV   r 1
    iUP25 r 1
    iUP1  r 1
    iSC   r 1
    M2 'MARKER' 'INTEND'
RHS
    rhs r 100
BOUNDS
 UP b cUP   5
 up b cUPn  -5
 Up b cUP0  0
 LO b cLO   2
 FX b cFX   3
 FR b cFR
 MI b cMI
 PL b cPL
 BV b cBV
 UI b cUI   4
 LI b cLI   2
 SC b cSC   10
 SC b cSC0  10
 LO b cSC0  0
 UP b iUP5  5
 LO b iLO0  0
 BV b iBV
 UP b iUP25 2.5
 UP b iUP1  1
 SC b iSC   3
ENDATA
