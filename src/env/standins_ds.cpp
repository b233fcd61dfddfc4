// Stand-ins for routines of the problem and simplex subsystems that the
// shared data structures call.  Each is replaced by the real routine later.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "env/mem.h"
#include "env/nametab.h"
#include "env/workvec.h"
#include "zolva.h"

