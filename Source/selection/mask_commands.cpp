/*
 * Gives commands and menus plain entry points for paths, channels and layer masks, nearly all of
 * which hand straight on to the routine that does the work. delete_selection_path is the one with
 * steps of its own, and clear_path shares it.
 */
#include "selection/mask_commands.h"

#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "selection/friskets/frisket_clearing.h"
#include "selection/ChannelEntry.h"
#include "selection/ants/marching_ants.h"
#include "selection/channels/CMaskThumbList.h"
#include "selection/channels/channel_dialogs.h"
#include "selection/channels/mask_attribute_dialogs.h"
#include "selection/friskets/frisket_widen.h"
#include "windows/BrslEditArea.h"
#include "selection/masks/mask_edit_commands.h"

// The one state object is made on the first call, and each caller gets a reference to that same
// object.
MaskCommandsState& mask_commands_state() {
  static MaskCommandsState state;
  return state;
}

void apply_layer_mask() { apply_layer_mask_command(); }

// The selected paths go, as the path adjuster's Delete takes them.
void clear_path() { delete_selection_path(); }

// The selected mask becomes the current layer's transparency, the "copy_mask_to_floater" script
// command's operation.
void copy_to_layer_mask() { copy_mask_to_layer_transparency(); }

void create_layer_mask() { new_layer_mask_command(); }

void delete_channel() { delete_selected_channel(); }

// Runs the command; the overload in mask_channels.h that takes a LayerMask pointer deletes a
// record directly.
void delete_layer_mask() { delete_layer_mask_command(); }

// The path adjuster's Delete: the marked friskets go as one undo step, as Clear Friskets takes
// them.
void delete_selection_path() {
  canvas* c = current_canvas;
  if (!c) return;
  // The undo step is opened before the deletion, while the marked friskets are still there to be
  // kept.
  begin_selection_undo(c, kClearFrisketsUndoKind);
  delete_marked_friskets(c);
  set_document_changed(c->document_changed, true);
}

void duplicate_channel() { duplicate_mask_dialog(); }

void new_channel() { new_mask_channel_command(); }

void run_channel_attributes() { edit_selected_channel_attributes(); }

void run_layer_mask_attributes() { edit_layer_mask_attributes_command(); }

void smooth_selection() { smooth_selection_command(); }

// The argument is ignored, so every value does the same.
void layer_mask_from_transparency(int16_t) { new_layer_mask_from_transparency(nullptr); }

void load_selection_from_channel(canvas* document) { load_selection_dialog(document); }

// Only a null area falls back to the current canvas; an area without a canvas passes null on.
void save_selection_to_channel(BrslEditArea* area) { save_selection_dialog(area ? area->GetCanvas() : current_canvas); }

void modify_selection(int16_t how) { modify_selection_outline(how); }


void step_selection_marquee(BrslEditArea* area, bool continuing) { draw_marching_ants(area, continuing); }

void refresh_current_mask_thumbnail() { refresh_channel_list_idle(); }

// A null entry gives 0, which a caller cannot tell from an entry of kind 0.
int16_t channel_mask_type(const ChannelEntry* entry) { return entry ? static_cast<int16_t>(entry->kind) : 0; }
