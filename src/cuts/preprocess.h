// Registration of the integer preprocessing with the search.
#pragma once

// Installs the row-wise copy, dominance and bound propagation routines in
// the search's preprocessing table.
void cuts_preprocess_register();
