// The numeric factorization of panels: one task's range of panels, each
// assembled, updated from the earlier panels in its update list and then
// factored.
#pragma once

struct FactorThread;

// Factors every panel from column first up to column end, in order; waits
// for a source panel's done flag when the flags exist, and sets each
// panel's flag when it is finished.
void factor_supernode_task(FactorThread *record, int first, int end);
