// What the callback natives share: the entry of a native of a Java callback
// object and the progress queries on the library callback that is running.
//
// A callback native reaches the library only through the context of the
// callback in progress, which its peer's manager holds.  Called while no
// callback of its object runs (before or after the solve, or from another
// callback's code), the native raises ZLV_ERR_CALLBACK: what the peer keeps of a
// callback's arguments belongs to a call that has returned.
#pragma once

#include <jni.h>

#include "binding_status.h"
#include "callback_bridge.h"

namespace zolvajni {

// The peer of a running callback; signals ZLV_ERR_CALLBACK when there is none.
CallbackPeer &running_peer(JNIEnv *jenv, jobject callback);

// A raising native of a callback object: body(peer) is its result; a
// failure raises VexException and answers the status in the result type.
template <class Result, class Body>
Result callback_native(JNIEnv *jenv, jobject callback, Body &&body) noexcept {
  return raising_boundary(
      jenv, [&]() -> Result { return static_cast<Result>(body(running_peer(jenv, callback))); },
      [](int status) { return static_cast<Result>(status); });
}

// The same for a native without a result.
template <class Body>
void callback_action(JNIEnv *jenv, jobject callback, Body &&body) noexcept {
  raising_boundary_void(jenv, [&] { body(running_peer(jenv, callback)); });
}

// The peer as the kind of its slot; signals ZLV_ERR_CALLBACK when the object sits in a
// slot of another kind (a branch callback placed in the node slot, say).
template <class Peer>
Peer &peer_of_kind(CallbackPeer &peer) {
  auto *p = dynamic_cast<Peer *>(&peer);
  if (!p) fail(ZLV_ERR_CALLBACK);
  return *p;
}

// The ZolvaI peer whose solve runs the callback (argument checks print
// their messages on its error channel).
NativePeer &owner_of(CallbackPeer &peer);
// Rows and columns of the user's problem.
int callback_peer_num_cols(CallbackPeer &peer);
int callback_peer_num_rows(CallbackPeer &peer);
// The node LP of the running callback, and its values of columns first..last.
ZLVlp callback_node_lp(CallbackPeer &peer);
void callback_node_x(CallbackPeer &peer, double *x, int first, int last);

// Progress value `info` of the running callback (ZLVgetcallbackinfo).
int callback_info_int(CallbackPeer &peer, int info);
double callback_info_double(CallbackPeer &peer, int info);

}  // namespace zolvajni
