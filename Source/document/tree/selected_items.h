// The selected items of a document's layer tree, flattened the way the layer commands act on them.
#pragma once

#include <vector>

#include "document/tree/cruiser_group.h"

// Items whose selected flag is set, in list order; below an unselected group the walk goes on into
// its members. A selected group stands for its members (a member group after its own members).
void collect_selected_items(const cruiser_group& root, std::vector<cruiser*>& out);
