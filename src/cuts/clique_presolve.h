// Registration of the clique table's routines with the MIP presolve.
#pragma once

// Installs create, add, rebuild, extend, free and the member reader in the
// presolve's clique routines.
void cuts_clique_presolve_register();
