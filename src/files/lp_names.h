// Which names an LP file can hold: the rule of the LP reader, for the
// writer to test names before it writes them.
#pragma once

// Why the name cannot be read back from an LP file as it is ("empty",
// "starts with ...", ...), or null when it can.
const char *lp_name_flaw(const char *name);
