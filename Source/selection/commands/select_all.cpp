#include "selection/commands/select_all.h"
#include "shapes/direct_selection.h"
#include "shapes/full_selection_path.h"

#include "commands/control_binding.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "document/undo/undo_checkpoint.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/draw_mode.h"
#include "selection/floating_selections.h"
#include "selection/marquee.h"
#include "selection/private_clipboard.h"
#include "selection/select_none.h"
#include "selection/selection_commands.h"
#include "selection/selection_readouts.h"
#include "selection/selection_state.h"
#include "selection/shape_selections.h"
#include "shapes/shape_layer_conversion.h"
#include "shapes/direct_selection.h"
#include "shapes/full_selection_path.h"
#include "tools/tool_stack.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "text/TextRecord.h"
#include "text/text_record.h"
#include "document/tree/text_cruiser.h"
#include "commands/menu_state.h"

using Vantyr::Brisal::Framework::DataSource;

namespace {

constexpr int16_t kStylePlain = 0;

canvas* front_canvas() {
  BrslEditArea* area = current_edit_area();
  return area ? area->GetCanvas() : nullptr;
}

ShortRect whole_of(const canvas* c) { return ShortRect{0, 0, c->height, c->width}; }

// The outline is the whole canvas's rectangle shape, made beforehand and used up here.
void select_whole(canvas* c, shape* outline) {
  if (canvas_has_selection(c, nullptr)) select_none(c);
  // A rectangle shape made the selection, so Convert to Shape gives back the canvas's rectangle.
  shape_to_selection(c, outline, kCombineNew, 0, 0);
  c->selection_state.whole_canvas = 1;
  keep_rectangle_selection(c, whole_of(c), kStylePlain);
}

}  // namespace

DataSource<bool>& antialias_setting() {
  // Persistent: it lives to the end of the run, so only the registry's shutdown writes it.
  static auto* source = new DataSource<bool>("Brisal/Selections/AntiAlias", true, true);
  return *source;
}

bool antialias_enabled() { return antialias_setting().GetValue(); }

void set_antialias_enabled(bool value) {
  if (antialias_setting().GetValue() != value) antialias_setting().SetValue(value);
  set_bound_controls_short(kAntialiasControl, value ? 1 : 0, false);
}

void keep_rectangle_selection(canvas* c, const ShortRect& rect, int16_t style) {
  if (style == kStylePlain) {
    c->selection_state.marquee = rect;
    c->has_sel_rect = 1;
  } else {
    c->has_sel_rect = 0;
  }
}

void show_rectangle_selection(canvas* c) {
  show_selection_info();
  if (BrslEditArea* area = current_edit_area())
    area->DocRectToVisibleWindowRect(&c->selection_state.marquee, c->op_rect_window);
}

void record_rectangle_selection(const ShortRect& rect, int16_t style) {
  const ScriptRecordHeader header{kRectangleSelectionOpcode, 0, kRectangleSelectionRecordLength};
  const int16_t words[6] = {rect.top, rect.left, rect.bottom, rect.right,
                            static_cast<int16_t>(antialias_setting().GetValue() ? 1 : 0), style};
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  record_to_all_sessions(words, sizeof words, kScriptWords);
}

void select_all(int16_t drop_layers_first) {
  canvas* c = front_canvas();
  if (!c) {
    refresh_edit_command_sources();
    return;
  }
  // While a text layer is edited Select All selects its characters.
  if (text_cruiser* text = text_layer_being_edited(c)) {
    text->text_record->select_all();
    update_menu_state();
    return;
  }
  // Under the pen, the quick curve and the direct selection it selects every shape point instead.
  if (const int16_t tool = current_tool_id(); tool == 11 || tool == 12 || tool == 16 || tool == 34) {
    select_all_points_of_canvas();
    record_full_selection_path();
    update_menu_state();
    return;
  }
  if (drop_layers_first) drop_selected_layers(c, true);
  // The step begins only once there is a shape to make the selection from: a step that changed
  // nothing would stand on the undo list for nothing.
  if (shape* outline = make_rectangle_outline(c, whole_of(c))) {
    begin_selection_undo(c, kRectangleSelectionUndo);
    show_marquee(c, false);
    select_whole(c, outline);
    apply_selection_draw_mode(2);
    record_rectangle_selection(c->selection_state.marquee, kStylePlain);
    update_menu_state();
  } else if (canvas_has_selection(c, nullptr)) {
    // Select All starts by switching the selection off, and it stays off.
    select_none(c);
  }
  show_rectangle_selection(c);
  refresh_edit_command_sources();
}

void select_all_quietly() {
  canvas* c = front_canvas();
  if (!c) return;
  shape* outline = make_rectangle_outline(c, whole_of(c));
  if (!outline) return;
  const uint8_t saved = suspend_recording();
  show_marquee(c, false);
  select_whole(c, outline);
  show_marquee(c, true);
  // What follows in the playback works on the canvas and its new selection: the canvas's row, the
  // first of the channel list, becomes the selected one.
  select_channel(c, channel_entry_at(c, 0));
  show_rectangle_selection(c);
  set_recording_suspended(saved);
}
