// The problem type of a ZolvaI object's problem: back to its full type before
// it is solved or changed, and back to an LP once nothing integer is left.
#pragma once

namespace zolvajni {

struct NativePeer;

// Forgets the status of the last solve and turns a problem left relaxed or
// fixed (a MIP) or zeroed (a QP) by a solve back into its full type; a
// failing type change is signalled.
void restore_problem_type(NativePeer &peer);

// Turns a MIP (or a relaxed or fixed one) back into an LP when the peer's
// integer counter, the SOS sets and both cut flags say nothing integer is
// left; a failing type change is signalled.
void drop_integer_type(NativePeer &peer);

}  // namespace zolvajni
