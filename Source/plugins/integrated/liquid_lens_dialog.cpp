// The lens editor: four sliders, the seven tool buttons and OK, Reset, Clear, Rain and Cancel,
// with the canvas taking the tools' presses while it is up.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "plugins/integrated/liquid_lens_layer.h"
#include "tbx_cursor.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_text.h"
#include "tbx_window.h"
#include "tools/delegates/liquid_lens_settings.h"
#include "windows/edit_area_registry.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace LiquidLens {

namespace {

// The numbers match the dialog resource, and their order carries meaning: items 5 to 8 index the
// sliders as item - kStrengthItem, and items 9 to 15 give tools 1 to 7.
enum : int16_t {
  kOkItem = 1,
  kResetItem = 2,
  kClearItem = 3,
  kRainItem = 4,
  kStrengthItem = 5,
  kSmoothnessItem = 6,
  kSizeItem = 7,
  kSpacingItem = 8,
  kFirstToolItem = 9,
  kLastToolItem = 15,
  kCancelItem = 16,
};
constexpr int16_t kBusyCursor = 4;
constexpr unsigned char kEnterKey = 3, kReturnKey = 13, kEscapeKey = 27, kRenderKey = 'a';

// The slider is bound to params itself, so this only passes the value on to the float copy that
// the scratch size is worked out from.
int smoothness_moved() {
  set_lens_smoothness(liquid_lens_state().params[kLensSmoothness]);
  return 0;
}

int size_moved() {
  set_lens_size(liquid_lens_state().params[kLensBrushSize]);
  return 0;
}

// Limits and step are 16.16 fixed-point values, so 0x8000 is 0.5. A row with a null action has no
// float copy to keep in step.
struct SliderRow {
  int16_t item;
  int32_t minimum, maximum, step;
  SliderTextProc text;
  int16_t label;
  SliderActionProc action;
};

// The order is that of params: make_sliders binds row k to params[k] and reset_values walks both
// by the same index. Strength runs from -5 to 5 in tenths and size from 0 to 100 in halves.
const SliderRow* slider_rows() {
  static const SliderRow rows[4] = {
      {kStrengthItem, -0x50000, 0x50000, tbx_fixed_ratio(1, 10), slider_text_fixed1, 1, nullptr},
      {kSmoothnessItem, 0, 0x20000, tbx_fixed_ratio(1, 100), slider_text_percent, 2, smoothness_moved},
      {kSizeItem, 0, 0x640000, 0x8000, slider_text_fixed1, 3, size_moved},
      {kSpacingItem, tbx_fixed_ratio(1, 1000), 0x20000, tbx_fixed_ratio(1, 1000), slider_text_fixed3, 5, nullptr},
  };
  return rows;
}

void document_port_current() {
  if (TbxWindowRecord* w = lens_state().document_port) tbx_set_current_port(&w->port);
}

// The field and pixels of an existing lens as the editor found them, so that Cancel leaves the
// lens as it was and OK's undo step brings it back: the painting records no undo of its own.
struct LensSnapshot {
  // Rows lie end to end, so with 200 columns row 3 starts at index 600. The field values are kept
  // as raw 32-bit words and go back without conversion.
  std::vector<uint32_t> dx, dy, pixels;

  void take() {
    LensState& st = lens_state();
    const FloaterPluginGlobals& g = frame().suites;
    const size_t n = static_cast<size_t>(st.rows) * static_cast<size_t>(st.columns);
    dx.resize(n);
    dy.resize(n);
    pixels.resize(n);
    for (int16_t y = 0; y < st.rows; ++y) {
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(st.columns);
      g.picture->kmwGetPlaneRow(st.source, kHorizontalPlane, y, 0, st.columns, dx.data() + at);
      g.picture->kmwGetPlaneRow(st.source, kVerticalPlane, y, 0, st.columns, dy.data() + at);
      g.picture->kmwGetPlaneRow(st.floater_picture, kPictureSuiteColour, y, 0, st.columns, pixels.data() + at);
    }
  }
  void put_back(bool redraw) const {
    LensState& st = lens_state();
    const FloaterPluginGlobals& g = frame().suites;
    // Empty vectors mean take was not called, as for a new lens; cancelling one is left to the
    // undo in liquid_lens_menu_hit.
    if (dx.empty()) return;
    for (int16_t y = 0; y < st.rows; ++y) {
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(st.columns);
      g.picture->kmwPutPlaneRow(st.source, kHorizontalPlane, y, 0, st.columns, dx.data() + at);
      g.picture->kmwPutPlaneRow(st.source, kVerticalPlane, y, 0, st.columns, dy.data() + at);
      g.picture->kmwPutPlaneRow(st.floater_picture, kPictureSuiteColour, y, 0, st.columns, pixels.data() + at);
    }
    if (redraw) g.floater->kmwInvalidateFloaterRect(st.floater, nullptr);
  }
};

// Tool 1 sits at item 9, hence the - 1. The rectangle is in the dialog's coordinates, so its port
// must be current for the request, and the former one is put back after.
void redraw_tool_button(TbxDialogPtr dialog, int16_t tool) {
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&dialog->port);
  tbx_request_redraw_rect(&liquid_lens_state().item_rects[kFirstToolItem + tool - 1]);
  tbx_set_current_port(saved);
}

struct Remembered {
  int32_t params[4];
  int16_t tool;
};

// Takes the sliders and the tool back to their values when the editor opened; the painted field is
// not touched. The float copies are set from params after slider_set_value has moved the slider,
// and the scratch block follows because its size depends on the smoothness.
void reset_values(TbxDialogPtr dialog, const Remembered& r) {
  LiquidLensState& s = liquid_lens_state();
  for (int k = 0; k < 4; ++k) {
    if (r.params[k] == s.params[k]) continue;
    slider_set_value(s.sliders[k], r.params[k], 1);
    if (k == kLensSmoothness) {
      set_lens_smoothness(s.params[k]);
      lens_scratch_presize();
    } else if (k == kLensBrushSize) {
      set_lens_size(s.params[k]);
    }
  }
  if (r.tool != s.lens_type) {
    // The requests only mark the old and the new button; they are drawn later, by which time
    // lens_type has changed.
    redraw_tool_button(dialog, s.lens_type);
    redraw_tool_button(dialog, r.tool);
    s.lens_type = r.tool;
  }
}

void clear_lens(TbxDialogPtr) {
  set_cursor_by_id(kBusyCursor, 0);
  clear_lens_field();
  render_and_invalidate_lens(lens_window_bounds());
  tbx_show_arrow_cursor();
}

void choose_tool(TbxDialogPtr dialog, int16_t tool) {
  LiquidLensState& s = liquid_lens_state();
  if (tool == s.lens_type) return;
  redraw_tool_button(dialog, s.lens_type);
  s.lens_type = tool;
  redraw_tool_button(dialog, tool);
}

// A slider that could not be created is null and is skipped. Size and smoothness set the footprint
// of a dab, so the scratch block is made again once the drag is over.
void track_lens_slider(int16_t item) {
  LegacySlider* slider = liquid_lens_state().sliders[item - kStrengthItem];
  ShortPoint at{};
  tbx_mouse_position(&at);
  if (!slider || !slider_hit_test(at, slider)) return;
  slider_track_click(slider, &at);
  if (item == kSmoothnessItem || item == kSizeItem) lens_scratch_presize();
}

bool over_document(const TbxEventRecord& event) {
  TbxWindowRecord* hit = nullptr;
  TbxWindowRecord* port = lens_state().document_port;
  return port && tbx_window_at_point(event.where, &hit) == kTbxInContent && hit == port;
}

// One turn of the editor's loop; kOkItem or kCancelItem once the editor is to end, else 0.
// Escape cancels, as in every other dialog of the program.
int16_t editor_event(TbxDialogPtr dialog, LiquidLensEventDelegate& delegate, const Remembered& remembered) {
  // The dialog's own events are tried first, then a press in the document goes to the delegate,
  // then an idle turn sets the cursor, and what is left goes to the host.
  tbx_set_current_port(&dialog->port);
  if (modal_session_ends()) return kCancelItem;
  TbxEventRecord event{};
  // With no event waiting the record is made a null event, which keeps the idle work below
  // running.
  if (!get_next_event(kTbxEveryEvent, &event)) event.what = kTbxNullEvent;
  bool pointer = false;
  // OS and update events skip the dialog branch and end in kmwHandleDialogEventEx.
  if (event.what != kTbxOsEvent && event.what != kTbxUpdateEvent && tbx_event_is_for_dialog(&event)) {
    if (event.what == kTbxKeyDown) {
      const auto key = static_cast<unsigned char>(event.message & 0xFF);
      if (key == kEnterKey || key == kReturnKey) return kOkItem;
      if (key == kEscapeKey) return kCancelItem;
      if (key == kRenderKey) render_and_invalidate_lens(lens_window_bounds());
    }
    TbxDialogPtr which = nullptr;
    int16_t item = 0;
    if (tbx_dialog_handle_event(&event, &which, &item) && which == dialog) {
      switch (item) {
        case kOkItem:
        case kCancelItem:
          return item;
        case kResetItem:
          reset_values(dialog, remembered);
          break;
        case kClearItem:
          clear_lens(dialog);
          break;
        case kRainItem:
          rain_lens();
          break;
        default:
          if (item >= kStrengthItem && item <= kSpacingItem)
            track_lens_slider(item);
          else if (item >= kFirstToolItem && item <= kLastToolItem)
            choose_tool(dialog, static_cast<int16_t>(item - kFirstToolItem + 1));
          break;
      }
    }
    if (event.what != kTbxNullEvent) return 0;
    pointer = true;
  } else if (event.what == kTbxNullEvent) {
    pointer = true;
  } else if (event.what == kTbxMouseDown && over_document(event)) {
    DocMousePoint point;
    point.InitFromEvent(event);
    delegate.HandleMouseDown(&point);
    return 0;
  }
  if (pointer && over_document(event)) {
    // The cursor is set with the document's port current, then the dialog's is put back.
    document_port_current();
    set_cursor_by_id(liquid_lens_state().lens_type == 1 ? kCircleCursor : kBrushCursor, 0);
    tbx_set_current_port(&dialog->port);
    return 0;
  }
  int16_t command = -1;
  int32_t flags = 0;
  // command stays -1 unless the host sets it, so by default nothing is undone or redone.
  frame().suites.user->kmwHandleDialogEventEx(&event, dialog, &command, &flags);
  if (command == 1) frame().suites.picture->kmwUndo();
  if (command == 2) frame().suites.picture->kmwRedo();
  return 0;
}

void make_sliders(TbxDialogPtr dialog) {
  LiquidLensState& s = liquid_lens_state();
  const SliderRow* rows = slider_rows();
  for (int k = 0; k < 4; ++k) {
    const SliderRow& row = rows[k];
    const ShortRect well = slider_well_rect(dialog, row.item, kLabelList, {1, 2, 3, 5});
    unsigned char label[256] = {0};
    get_indexed_pstring(label, kLabelList, row.label);
    char title[256] = {0};
    // label[0] is the Pascal length, at most 255, so the zeroed 256-byte title keeps a terminator.
    std::memcpy(title, label + 1, label[0]);
    s.sliders[k] = slider_create(&well, row.minimum, row.maximum, &s.params[k], &dialog->port, row.action, title,
                                 row.text, row.step, 1);
  }
  for (int16_t item = kStrengthItem; item <= kLastToolItem; ++item)
    install_user_item_proc(dialog, item, draw_lens_dialog_item);
}

// The end of a run: where the dialog was, then the dialog and its sliders gone.
void close_editor(TbxDialogPtr dialog) {
  LiquidLensState& s = liquid_lens_state();
  // The position is read while the window still exists, and run_dialog opens the next editor
  // there.
  window_global_origin(dialog, &s.dialog_left, &s.dialog_top);
  // The sliders were made on the dialog's port, so they go before it does.
  for (LegacySlider*& slider : s.sliders) {
    if (slider) slider_dispose(slider);
    slider = nullptr;
  }
  tbx_free_dialog(dialog);
  lens_state().dialog = nullptr;
  frame().suites.user->kmwEndModal();
  document_port_current();
}

int32_t run_dialog(cruiser_plugin* floater, bool is_new, LiquidLensEventDelegate& delegate) {
  LiquidLensState& s = liquid_lens_state();
  LensState& st = lens_state();
  // Copied before a slider can move. The snapshot below is for an existing lens only and is taken
  // before any tool can paint.
  const Remembered remembered{{s.params[0], s.params[1], s.params[2], s.params[3]}, s.lens_type};
  LensSnapshot before;
  if (!is_new) before.take();
  tbx_show_arrow_cursor();
  TbxDialogPtr dialog = new_dialog(kDialogId, nullptr, kTbxInFront);
  if (!dialog) return kPluginErrorCannot;
  st.dialog = dialog;
  move_window_on_screen(dialog, s.dialog_left, s.dialog_top);
  tbx_set_current_port(&dialog->port);
  // Item numbers start at 1 and item_rects is indexed by them. The rectangles must be in before
  // redraw_tool_button uses them.
  for (int16_t item = 1; item <= kLiquidLensItemCount; ++item) {
    int16_t kind = 0;
    void* handle = nullptr;
    get_dialog_item(dialog, item, &kind, &handle, &s.item_rects[item]);
  }
  make_sliders(dialog);
  tbx_show_arrow_cursor();
  tbx_show_window(dialog);
  draw_default_button_ring(dialog);
  frame().suites.user->kmwBeginModal(1);
  if (BrslEditArea* area = st.document ? edit_area_of(st.document) : nullptr) delegate.Attach(area, dialog);

  int16_t ended = 0;
  while (ended == 0) ended = editor_event(dialog, delegate, remembered);
  close_editor(dialog);
  if (ended == kCancelItem) {
    before.put_back(true);
    return kPluginStopped;
  }
  TbxHandle handle = save_lens_params();
  if (is_new) {
    frame().suites.floater->kmwSetFloaterData(floater, handle, nullptr);
  } else {
    // The undo step saves the lens as it is when it is recorded: the lens as it was goes in,
    // and the painted one comes back after.
    LensSnapshot after;
    after.take();
    // This step does not invalidate, so only the painted lens that follows asks for a redraw.
    before.put_back(false);
    const std::string name = indexed_string(kResourceId, kUndoNameItem);
    frame().suites.floater->kmwSetFloaterData(floater, handle, name.c_str());
    after.put_back(true);
  }
  return 0;
}

}  // namespace

void draw_lens_dialog_item(TbxDialogPtr dialog, int16_t item) { draw_liquid_lens_dialog_item(dialog, item); }

// Makes the block apply_lens_dab works in large enough for the present brush. Size 20 and
// smoothness 0.5 give 2 * 20 * 1.5 + 1 = 61 pixels a side, and 61 * 61 * 8 = 29768 bytes, two
// floats a pixel. The old block goes first and its contents are lost; on failure scratch stays
// null.
void lens_scratch_presize() {
  LensState& st = lens_state();
  const LiquidLensState& s = liquid_lens_state();
  if (st.scratch) frame().suites.block->kmwDisposeBlock(st.scratch);
  st.scratch = nullptr;
  const double side = std::ceil(2.0 * s.size_copy * (1.0 + s.smoothness_copy) + 1.0);
  const auto n = static_cast<int32_t>(static_cast<int16_t>(side));
  st.scratch_bytes = n * n * 8;
  void* block = nullptr;
  if (frame().suites.block->kmwAllocateBlock(st.scratch_bytes, &block) == 0) st.scratch = static_cast<uint32_t*>(block);
}

// fill_lens_state comes first because every later step works on the lens it records. After that
// point every path reaches free_lens_buffers, which also releases rows left by an allocation that
// failed half way.
int32_t run_lens_editor(cruiser_plugin* floater, bool is_new) {
  LensState& st = lens_state();
  LiquidLensEventDelegate delegate;
  if (!fill_lens_state(floater)) return kPluginErrorParameter;
  int32_t result = allocate_lens_rows();
  if (result == 0) {
    if (is_new) {
      set_cursor_by_id(kBusyCursor, 0);
      frame().suites.picture->kmwCreateFloaterWorkPlane(st.source, 1);
      clear_lens_field();
      tbx_show_arrow_cursor();
    } else {
      TbxHandle handle = nullptr;
      frame().suites.floater->kmwGetFloaterData(floater, &handle);
      // Stored settings replace the shared ones here, so the sliders open on this lens's values.
      load_lens_params(handle);
    }
    // Comes after the settings are in, because it uses their size and smoothness.
    lens_scratch_presize();
    if (!st.scratch) result = kPluginErrorMemory;
  }
  if (result == 0) result = run_dialog(floater, is_new, delegate);
  free_lens_buffers();
  return result;
}

}  // namespace LiquidLens
