// Copying a whole problem (ZLVcopylpwnames and its kin; declared in zolva.h).
#pragma once

struct PendingCache;

// The routine with which a copy makes the problem's new pending-additions
// cache (lp_cache_create); a test may replace it to see a failure handled.
extern int (*lp_copy_cache_maker)(PendingCache **cache_p, int base_cols, int base_rows);
