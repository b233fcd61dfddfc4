// Opening an environment: the subsystems are wired on the first open, then
// the environment is made with every parameter group at its defaults.
#include "drive/wiring.h"
#include "env/env.h"

extern "C" {

ZLV_EXPORT ZLVenv ZLVopenZOLVA(int *status) {
  zolva_wire_subsystems();
  return env_create(status, 1);
}

}  // extern "C"
