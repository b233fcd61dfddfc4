// Natives of the base class of every Java callback.
#include "binding_status.h"
#include "callback_bridge.h"
#include "vexa_zolva_ZlvCallback.h"

namespace zolvajni {

CallbackPeer *callback_peer_of(JNIEnv *jenv, jobject callback) {
  if (!callback_jnicb_field) return nullptr;  // no peer was ever made
  auto *peer = reinterpret_cast<CallbackPeer *>(jenv->GetLongField(callback, callback_jnicb_field));
  if (peer) peer->jenv = jenv;
  return peer;
}

}  // namespace zolvajni

using namespace zolvajni;

extern "C" {

// The optimizer stops once the callback returns; the word stays set for the
// rest of the solve.  Outside a solve there is nothing to stop.
JNIEXPORT void JNICALL Java_vexa_zolva_ZlvCallback_abort(JNIEnv *jenv, jobject callback) {
  if (CallbackPeer *peer = callback_peer_of(jenv, callback)) peer->result = 1;
}

}  // extern "C"
