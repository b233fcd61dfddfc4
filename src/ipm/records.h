// The registration of the barrier's records with the layers below.
#pragma once

// Registers the freeing of the cached barrier object with the problem's
// invalidation (and so with the problem's free routine).
void ipm_records_register();
