// The scaling D of the normal matrix A·D·Aᵀ, for an LP and for a QP.
#pragma once

#include "barrier/barrier_records.h"

// The scaling D of the columns and row slacks (with the Q diagonal for a QP),
// free columns regularised.
void scaling_lp(BarrierObject *o);
void scaling_qp(BarrierObject *o);
