// The current layer of a canvas and the program-wide target picture that follows it, making the
// first selected layer current, clearing the selection of every layer, and the group a layer
// lies in.
#pragma once

class canvas;
class cruiser;
class cruiser_group;

// What painting goes to: the current document's current layer; the canvas itself after
// refresh_target_picture when no layer is current, null after making no layer current. Its
// users compare it with an item they are about to remove or replace.
extern cruiser* target_picture;

// Recomputes target_picture from the current document; nothing without one.
void refresh_target_picture();

// Makes the first selected item of the current canvas (topmost in the Layers list) its current
// layer, or the canvas itself when none is selected, then refreshes what shows it.
void make_first_selected_layer_current();
// The same for the given canvas; the palettes and menus, which show the front document, follow
// only when it is the current canvas.
void make_first_selected_layer_current(canvas* c);

// Selects the item in the canvas (alone, or added to the selection) and makes it the current
// layer; the channels, the layer controls with the Layers palette and the menus follow, and the
// selection is recorded when asked.
void select_layer(canvas* c, cruiser* item, bool alone, bool add, bool record);

// Clears the selected flag of every item of the canvas's layer stack, members of closed groups
// included; nothing else follows.
void clear_layer_selection(canvas* c);
// Clears the selection of every item of the canvas, members of closed groups included.
void deselect_all_layers(canvas* c);

// The top-level item of the current canvas that holds the item at any depth; null when the item
// is at the top level itself or not in the tree.
cruiser* find_layer_top_group(cruiser* item);
// The same in the given canvas.
cruiser* find_layer_top_group(canvas* c, cruiser* item);

// A new empty layer group (kind 1, closed, no name), in no list yet; null when memory is
// lacking.
cruiser_group* create_layer_group();
