// The selected layers of the current canvas as a whole, and the floater marquee setting that
// shows the marquee around them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ShortRect.h"

class canvas;
class cruiser;

// What is selected in the current canvas's whole tree (members of closed groups included), for
// the menu conditions, the shape commands and the plug-in host.
struct SelectionSummary {
  ShortRect outline{};  // the union of the selected items' outlines in the front view
  int16_t groups = 0;
  int16_t shapes = 0;
  int16_t image_layers = 0;  // kinds 0, 4 and 5
  int16_t compound_shapes = 0;  // shapes with member shapes
  int16_t texts = 0;
  int16_t total = 0;
  uint8_t only_shapes = 1;
  uint8_t only_images = 1;
  uint8_t some_shape = 0;
  uint8_t some_image = 0;
  uint8_t some_dynamic = 0;
  uint8_t only_dynamic = 1;
  uint8_t none_locked = 1;
  uint8_t open_group = 0;
};
// Whether anything is selected; false without a front view, whose outlines the summary unites
// (its counts are written all the same, for callers that only ask what kinds are selected).
bool summarize_selected_layers(SelectionSummary* summary);
// Where the canvas must be recomposited from after the selected items moved: item itself when it
// is the one image-like layer selected, else the lowest row of the Layers list holding a selected
// item (the canvas when that is a member of a closed group).
cruiser* lowest_selected_layer(canvas* c, cruiser* item);
// No item of the current canvas, nor any group's member, is locked (true without a canvas).
bool no_layer_locked();
// The selected items the Layers list reaches (not members of closed groups): their number, the
// union of their outlines in the front view and the topmost of them. False, nothing written,
// without a front view; else whether any is selected.
bool hit_test_selected_layer_outlines(ShortRect* outline, int16_t* count, cruiser** first);
// Clears the selection of every member of the container at every depth, closed groups included.
void deselect_group_members(cruiser* container);
// The canvas's layers deselected without a record and the selected flags the list shows cleared
// from the top down (a selected item's members are left alone); the channels and layer controls
// follow a change.
void clear_layer_selection_marks();
// An empty text layer discarded as discard_empty_text_layer_quietly does, then every item the
// Layers list reaches deselected with its shape points, and the channels and controls refreshed.
void discard_empty_text_layer(canvas* c);
// When the Layers list exists: the palette, the channels, the layer controls and the indicator
// button brought up to date.
void refresh_layers_palette_state();
// Shows a hidden item or hides a shown one (a group's own flag only), tells the Layers palette
// and marks the document changed; an item that is not a group is redrawn.
void toggle_layer_visibility(cruiser* item);

// Calls the procedure for every selected unit of the current canvas: a collapsed group whole, an
// open group's selected members (for_each_selected_layer_in).
void for_each_selected_layer(const std::function<void(cruiser*)>& procedure);
// The selected units of a canvas in list order, walked as for_each_selected_layer walks them;
// empty without a canvas.
std::vector<cruiser*> collect_selected_layers(canvas* c);
// 1 when every selected item of the container is a plain image layer or a closed group holding
// only such layers (open groups are looked into, every member of them examined); 0 otherwise.
uint8_t selected_items_are_image_layers(const cruiser* container);
// The layer becomes the current layer of the front canvas, its marquee redrawn.
void make_layer_current_in_front_canvas(cruiser* item);

// "Floater Show Marquee": control 197, setting record 65, menu condition 44.
constexpr int16_t kFloaterShowMarqueeControl = 197;
constexpr int16_t kFloaterShowMarqueeSetting = 65;
constexpr int16_t kFloaterShowMarqueeCondition = 44;
bool floater_show_marquee();
void set_floater_show_marquee(int16_t value, bool flag);
