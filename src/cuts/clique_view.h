// The clique table as the search's heuristics read it.
#pragma once

// Installs the readers of the clique table in the search's table.
void cuts_clique_view_register();
