// Walking a document's layer stack: the first child of the canvas is the bottom layer, each next
// one lies above it.
#pragma once

class canvas;
class cruiser;

// The first selected item of the canvas's top level; null when none is selected.
cruiser* first_selected_layer(canvas* c);
// The item below or above a top-level item of the canvas; null at the end of the stack.
cruiser* layer_below(canvas* c, cruiser* layer);
cruiser* layer_above(canvas* c, cruiser* layer);
// The bottom layer; null without layers.
cruiser* first_layer(canvas* c);
