#include "selection/selection_commands.h"
#include "selection/layer_moves.h"
#include "selection/selection_readouts.h"

#include "shapes/shape_sel.h"

#include "windows/edit_area_registry.h"
#include "selection/selection_to_path.h"
#include "effects/paths_to_shapes.h"

#include "commands/menu_conditions.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_controls.h"
#include "commands/menu_table.h"
#include "document/tree/cruiser_kind.h"
#include "selection/channel_list.h"
#include "shapes/point_hits.h"
#include "document/layers/layer_commands.h"
#include "document/layers/select_all_stack_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/selected_items.h"
#include "scripts/session_script.h"
#include "selection/edit_command_sources.h"
#include "selection/floating_selections.h"
#include <vector>
#include "win32_kernel.h"
#include "win32_user.h"
#include "selection/floating/layer_adjuster.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "windows/BrslEditArea.h"

SelectionCommandsState& selection_commands_state() {
  static SelectionCommandsState state;
  return state;
}

bool canvas_has_current_layer(const canvas* document) { return document && document->current_layer; }

BrslEditArea*& drop_target_edit_area() { return selection_commands_state().drop_target; }

uint8_t selection_settings_flag() { return selection_commands_state().selection_settings_flag; }

void deselect_layers(canvas* document, bool record) {
  // With no layer current there is nothing to let go of, and nothing to record; a document
  // without a window (one still being built or read) keeps its selection until it is shown.
  if (!canvas_has_current_layer(document) || !document->get_doc_window()) return;
  std::vector<cruiser*> selected;
  collect_selected_items(*document, selected);
  // The selected layers' marks leave the window with them.
  BrslEditArea* view = edit_area_of(document);
  for (cruiser* item : selected) {
    if (view) view->InvalidateArea(layer_outline_view_rect(view, item));
    item->selected = 0;
  }
  // A selected group stands for its members above; its own mark goes too.
  deselect_all_layers(document);
  document->current_layer = nullptr;
  document->selected = 1;
  // The composite, opacity and transparency controls went on showing, enabled, the layer that
  // was current until something else refreshed them; and the Layers list goes on highlighting
  // the rows until it is drawn again.
  refresh_layer_controls(true);
  // The Info palette follows the selection: the layers still selected, zeros when none is.
  ShortRect still_selected{};
  if (document == current_canvas && walk_selected_layers_bounds()) still_selected = selected_layers_canvas_bounds;
  show_layer_geometry_in_info(ShortPoint{still_selected.top, still_selected.left},
                              ShortPoint{still_selected.bottom, still_selected.right}, true);
  if (record) record_opcode(kDeselectOpcode);
}


void select_all_layers() {
  canvas* c = current_canvas;
  if (!c) return;
  // The point-editing tools of shapes select the points of every shape instead of layers.
  namespace T = Vantyr::Brisal::Tools;
  switch (current_tool_id()) {
    case T::kShapeSelectionTool:
    case T::kShapeSelectionWholeTool:
    case T::kPenTool:
    case T::kQuickCurveTool:
      for (ListNode* n = c->children.next; n && n != &c->children; n = n->next)
        select_all_shape_points(cruiser::from_link(n));
      return;
    default:
      if (!list_head_empty(c->children)) select_all_stack_layers();
  }
}

void make_layer_current(canvas* document, cruiser* layer) {
  if (document && layer) document->set_current_layer(layer);
}

void convert_selection_to_shape(BrslEditArea* area) { convert_selection_to_shapes_action(area); }

int16_t convert_selection_to_shapes_action(BrslEditArea* area) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c || (list_head_empty(c->frisket_list) && !c->selection_state.mask_selection)) return 0;
  convert_paths_to_shapes();
  return 1;
}

void transform_selection(BrslEditArea* area) { convert_mask_to_frisket(area); }

void set_mask_antialias(bool on) { selection_commands_state().mask_antialias = on; }

void deselect_layers_and_points(canvas* document, bool refresh_menus) {
  if (!document) return;
  if (document->is_canvas && document->kind == kind_image_layer && document->current_layer && document->get_doc_window())
    deselect_layers(document, true);
  clear_point_selections(document);
  document->set_current_layer(nullptr);
  if (refresh_menus) update_menu_state();
  rebuild_channels_list();
  refresh_layer_controls(true);
}
