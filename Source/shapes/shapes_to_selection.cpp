/*
 * Turns the selected shape layers into friskets. The menu and script entry points meet in
 * convert_and_record, which converts and then records the opcode; convert_document_shapes wraps
 * the work in one undo step and sends each selected layer through convert_shape_layer_to_frisket
 * to convert_shape. Failures and shapes already done are noted in convert_failed and conversion,
 * which are file-wide, so one conversion must end before another starts.
 */
#include "shapes/shapes_to_selection.h"

#include <algorithm>
#include <vector>

#include "app/dialogs/alerts.h"
#include "commands/menu_state.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_search.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "scripts/keyword_commands.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/draw_mode.h"
#include "selection/frisket.h"
#include "selection/frisket_outlines.h"
#include "selection/marquee.h"
#include "selection/selection_clearing.h"
#include "selection/selection_mask.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_friskets.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_rendering.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

// Whether a selected shape stayed a layer in the conversion under way.
uint8_t convert_failed = 0;
// The shapes the conversion under way already took out (a selected shape inside a selected
// group is reached twice).
struct Conversion {
  std::vector<cruiser*> done;
};
// Points to a local of convert_document_shapes while the layers are visited and is null otherwise,
// in which case repeats are not looked for.
Conversion* conversion = nullptr;

void convert_shape(shape* s) {
  // Compared by address before s is read, since a shape in done has already left the layer list.
  if (conversion && std::find(conversion->done.begin(), conversion->done.end(), s) != conversion->done.end()) return;
  canvas* c = current_canvas;
  if (!c) return;
  if (s->flags & SHAPE_OPEN) {
    convert_failed = 1;
    return;
  }
  // The frisket is made before the shape is removed, so a failure leaves the layer where it was.
  Frisket* f = shape_to_frisket(s, kFillPass);
  if (!f) {
    convert_failed = 1;
    return;
  }
  // A head with a null next is not yet a ring and must be set up before the first prepend.
  if (!c->frisket_list.next) list_head_init(c->frisket_list);
  list_prepend(c->frisket_list, f->link);
  f->flags |= kFrisketMarked;
  refresh_layer_object_view(s);
  remove_layer_with_undo(s, nullptr);
  if (conversion) conversion->done.push_back(s);
}

bool find_convertible_shape(cruiser* item) {
  if (!item) return false;
  if (item->kind == kind_shape) return !(item->flags & SHAPE_OPEN);
  if (item->kind != kind_group) return false;
  bool found = false;
  for_each_layer_deep(dynamic_cast<cruiser_group*>(item), [&found](cruiser* member) {
    if (member->kind == kind_shape && !(member->flags & SHAPE_OPEN)) found = true;
  });
  return found;
}

void convert_document_shapes() {
  BrslEditArea* area = current_edit_area();
  canvas* c = current_canvas;
  if (!area || !c) return;
  // Keeps what the steps below do out of the recording. The earlier state is put back at the end,
  // so a caller's own suspension lasts.
  const uint8_t was_suspended = suspend_recording();
  begin_layer_list_undo(kConvertToSelectionOpcode, nullptr);
  // Saved inside the undo step and before the clearing, so that undo can bring the old selection
  // back.
  save_selection_to_undo(c);
  clear_canvas_selection(area->GetCanvas());
  Conversion run;
  conversion = &run;
  convert_failed = 0;
  set_frisket_outlines_shown(area, false);
  for_each_selected_layer(convert_shape_layer_to_frisket);
  set_frisket_outlines_shown(area, true);
  conversion = nullptr;
  end_undo_checkpoint();
  c->set_current_layer(nullptr);
  c->selection_state.mask_selection = 0;
  c->selection_state.draw_mode = 0;
  show_marquee(c, true);
  set_selection_draw_mode(2);
  rebuild_channels_list();
  refresh_layer_controls(true);
  erase_selection_mask(c);
  update_menu_state();
  set_recording_suspended(was_suspended);
  // One alert however many shapes stayed, shown after the undo step is closed and the recording
  // state restored.
  if (convert_failed) error_alert(kShapeNotConvertedAlert);
}

void convert_and_record() {
  // Without an edit area nothing is converted, but the opcode is still recorded.
  if (current_edit_area()) convert_document_shapes();
  record_opcode(kConvertToSelectionOpcode);
}

}  // namespace

void convert_shape_layer_to_frisket(cruiser* item) {
  if (!item) return;
  if (item->kind == kind_group) {
    // Gathered first: each conversion takes its shape out of the member list.
    std::vector<shape*> members;
    for_each_layer_deep(dynamic_cast<cruiser_group*>(item), [&members](cruiser* member) {
      if (member->kind == kind_shape)
        if (auto* s = dynamic_cast<shape*>(member)) members.push_back(s);
    });
    for (shape* s : members) convert_shape(s);
    return;
  }
  if (item->kind != kind_shape) return;
  if (auto* s = dynamic_cast<shape*>(item)) convert_shape(s);
}

bool can_convert_to_selection() {
  canvas* c = current_canvas;
  if (!c || !c->current_layer) return false;
  bool found = false;
  // Once found is true, the || skips the search in the remaining layers.
  for_each_selected_layer([&found](cruiser* item) { found = found || find_convertible_shape(item); });
  return found;
}

bool run_convert_to_selection() {
  if (!current_canvas) return false;
  convert_and_record();
  return true;
}

bool convert_to_selection_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  // Modes other than play are left to the shared keyword code; play answers true even when there
  // was no canvas to convert.
  if (mode != kScriptPlay)
    return run_keyword_command_mode(mode, session, argument,
                                    KeywordCommand{"convert_to_selection", kConvertToSelectionOpcode,
                                                   kOpcodeNeedsDocument, convert_to_selection_command, false});
  convert_and_record();
  return true;
}
