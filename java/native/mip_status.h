// The status the solve natives keep for a status of the library: a status of
// the MIP search becomes the status of the same outcome among the LP ones.
#pragma once

namespace zolvajni {

// The LP status of the same outcome for a status of the MIP search; every
// other status unchanged.
int lp_status_of_mip_status(int status);

}  // namespace zolvajni
