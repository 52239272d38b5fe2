// Pixel selections, the clipboard and fills as the commands and menus reach them.
#pragma once

#include <cstdint>
#include <string>
#include "ShortRect.h"
#include "selection/clipboard/clipboard_commands.h"
#include "selection/commands/saved_selection.h"
#include "selection/floating/duplicate_layers.h"
#include "selection/floating/lift_selection.h"
#include "selection/commands/select_all.h"
#include "selection/pixels/clear_selection.h"
#include "selection/pixels/invert_selection.h"
#include "selection/marquee.h"
#include "selection/paint_bucket.h"

class BrslEditArea;
class canvas;
class cruiser;
struct CommandInvocation;

constexpr int16_t kDeselectOpcode = 30;
constexpr int16_t kRectangleSelectionOpcode = 25;

struct SelectionCommandsState {
  BrslEditArea* drop_target = nullptr;
  uint8_t selection_settings_flag = 0;
  uint8_t mask_antialias = 1;
};
SelectionCommandsState& selection_commands_state();

bool canvas_has_current_layer(const canvas* document);
BrslEditArea*& drop_target_edit_area();
uint8_t selection_settings_flag();
// Deselects the document's layers; the deselection is recorded when asked.
void deselect_layers(canvas* document, bool record);
void select_all_layers();
// The layers deselected (the deselection recorded) and the points of the shapes with them; the
// canvas itself becomes current.
void deselect_layers_and_points(canvas* document, bool refresh_menus);
void make_layer_current(canvas* document, cruiser* layer);
void convert_selection_to_shape(BrslEditArea* area);
// The paths of the canvas shown (or its mask selection) made shapes; 0 when it has neither.
int16_t convert_selection_to_shapes_action(BrslEditArea* area);
void transform_selection(BrslEditArea* area);
void set_mask_antialias(bool on);
