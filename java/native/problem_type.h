// The problem type a ZolvaI object's problem returns to before it is solved
// or changed.
#pragma once

namespace zolvajni {

struct NativePeer;

// Forgets the status of the last solve and turns a problem left relaxed or
// fixed (a MIP) or zeroed (a QP) by a solve back into its full type; a
// failing type change is signalled.
void restore_problem_type(NativePeer &peer);

}  // namespace zolvajni
