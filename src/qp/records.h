// The quadratic objective's registration with the problem object below it.
#pragma once

// Registers the routines on the quadratic data with the problem's
// invalidation and with its column changes and clones.
void qp_records_register();
