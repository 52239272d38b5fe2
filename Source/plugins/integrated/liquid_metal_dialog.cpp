// The liquid metal editor: a modal dialog with six sliders, three tool buttons, the map pop-up
// and two check boxes, while presses on the document's canvas reach the current tool. The
// editor owns the working state from its start to its end; OK stores the drops and options in
// the layer as one undo step, Cancel stores nothing (the caller then takes back what was done).
#include <algorithm>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/packed_colours.h"
#include "app/text/string_lists.h"
#include "commands/main_dispatcher.h"
#include "effects/focus/slider_effect_dialog.h"
#include "plugins/integrated/floater_host_calls.h"
#include "plugins/integrated/liquid_metal_layer.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "tbx_picture.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "TbxEventRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace LiquidMetal {

namespace {

// Runs the modal editor of a liquid metal layer, from loading the map and drops to storing or
// taking back the result. run_metal_editor prepares the shared metal_state(), opens the dialog and
// loops: next_editor_item turns an event into an item number and the switch acts on it. Sliders
// are bound straight to fields of the options, and most other changes are followed by a render of
// the whole layer. The item numbers are also used for arithmetic, so the slider items and the tool
// items must each stay consecutive. Leaving goes through end_editor first and release_editor_state
// later, because the record is written between them.
enum : int16_t {
  kOkItem = 1,
  kResetItem = 2,
  kClearItem = 3,
  kRainItem = 4,
  kSlopeItem = 5,
  kSmoothnessItem = 6,
  kSizeItem = 7,
  kWeightItem = 8,
  kSpacingItem = 9,
  kRefractionItem = 10,
  kFirstToolItem = 11,
  kLastToolItem = 13,
  kMapTitleItem = 14,
  kMapItem = 15,
  kGuidesItem = 16,
  kRootItem = 17,
  kCancelItem = 18,
};

constexpr int16_t kMapMenuId = 15320;
constexpr int32_t kBusyCursor = 4;
constexpr int32_t kArrowCursor = -1;
constexpr unsigned char kEnterKey = 3, kBackspaceKey = 8, kReturnKey = 13, kEscapeKey = 27, kDeleteKey = 127;
// The circle, select and brush tools' pictures.
constexpr int16_t kToolPictures[] = {15321, 15323, 15324};
constexpr uint32_t kPictureType = 0x50494354;  // 'PICT'

// One frame object is built on first use and serves later runs of the editor too, so each run has
// to close it before the next opens it.
SliderEffectDialog& editor_frame() {
  static SliderEffectDialog f;
  return f;
}

// What Reset goes back to: the values the editor started with.
struct ResetSnapshot {
  // All options are copied, but reset_to takes back only the fields it names: the dialog's
  // position and the drops laid since the start stay.
  LiquidMetalOptions options;
};

// Static because attach_popup is given its address. It mirrors options.env_index, so code that
// changes one has to change the other.
int16_t& popup_value() {
  static int16_t v = 1;
  return v;
}

void draw_item(TbxDialogPtr dialog, int16_t item) { draw_options_item(dialog, item); }

void request_redraw(int16_t item);

// The box is drawn again through an update as well: a control drawn from an item hit does not
// always reach the screen before the next one.
void set_check(int16_t item, uint8_t on) {
  if (TbxControlHandle c = editor_frame().control(item)) tbx_set_control_value(c, on ? 1 : 0);
  request_redraw(item);
}

// Needs the dialog open, and leaves its port current because the item's rectangle is in that
// port's coordinates.
void request_redraw(int16_t item) {
  TbxDialogPtr d = editor_frame().dialog();
  tbx_set_current_port(&d->port);
  const ShortRect r = dialog_item_rect(d, item);
  tbx_request_redraw_rect(&r);
}

void set_tool(int8_t tool) {
  LiquidMetalState& s = metal_state();
  if (tool == s.options.tool_mode) return;
  // Tool modes count from 1, so mode 3 is item 13. Both the old and the new button are marked,
  // since draw_options_item paints the frame of each from tool_mode when the update comes.
  request_redraw(static_cast<int16_t>(kFirstToolItem + s.options.tool_mode - 1));
  request_redraw(static_cast<int16_t>(kFirstToolItem + tool - 1));
  s.options.tool_mode = tool;
}

// The field empty and the layer's pixels clear.
void clear_layer_pixels() {
  LiquidMetalState& s = metal_state();
  const FloaterPluginGlobals& g = frame().suites;
  if (!s.pixel_row || !s.field_picture || !s.layer_picture) return;
  // The shared row buffers are filled once and the same two rows are written to each line, so
  // whatever the buffers held before is lost.
  std::fill(s.field_row_a, s.field_row_a + s.width, kEmptyField);
  std::fill(s.pixel_row, s.pixel_row + s.width, kEmptyPixel);
  for (int16_t y = 0; y < s.height; ++y) {
    g.picture->kmwPutPlaneRow(s.field_picture, 0, y, 0, s.width, reinterpret_cast<uint32_t*>(s.field_row_a));
    g.picture->kmwPutPlaneRow(s.layer_picture, 0, y, 0, s.width, s.pixel_row);
  }
}

// A map that cannot be loaded leaves the one the map module fell back to chosen.
void choose_map(int16_t index) {
  // Does not render: both callers do that themselves, which lets reset_to change several settings
  // for a single render.
  LiquidMetalState& s = metal_state();
  s.options.env_index = index;
  popup_value() = index;
  if (!load_environment_map(index)) {
    error_alert(kOutOfMemoryAlert);
    // With map 2 still loaded, a failed choice of 5 goes back to 2 in the options and the pop-up
    // alike; with none loaded both show entry 1.
    s.options.env_index = s.env_loaded > 0 ? s.env_loaded : 1;
    popup_value() = s.options.env_index;
    draw_default_button_ring(editor_frame().dialog());
  }
  if (LegacyPopup* p = editor_frame().popup()) popup_draw(p);
  check_environment_menu();
}

void reset_to(const ResetSnapshot& snap) {
  LiquidMetalState& s = metal_state();
  SliderEffectDialog& f = editor_frame();
  LiquidMetalOptions& o = s.options;
  o.spacing = snap.options.spacing;
  o.refraction = snap.options.refraction;
  f.sync_slider(kSpacingItem);
  f.sync_slider(kRefractionItem);
  struct Row {
    int32_t LiquidMetalOptions::*value;
    int16_t item;
    int (*action)();
  };
  const Row rows[] = {{&LiquidMetalOptions::surface_scale, kSlopeItem, nullptr},
                      {&LiquidMetalOptions::falloff_default, kSmoothnessItem, apply_smoothness_to_selection},
                      {&LiquidMetalOptions::size_default, kSizeItem, apply_size_to_selection},
                      {&LiquidMetalOptions::weight_default, kWeightItem, apply_weight_to_selection}};
  // Only values that differ are put back, because three of these rows have an action that works on
  // the selected drops. If size went from 10 to 25, Reset stores 10, moves the slider and then
  // calls apply_size_to_selection; an untouched size leaves the selection alone.
  for (const Row& r : rows) {
    if (o.*r.value == snap.options.*r.value) continue;
    o.*r.value = snap.options.*r.value;
    f.sync_slider(r.item);
    if (r.action) r.action();
  }
  o.show_guides = snap.options.show_guides;
  o.signed_root = snap.options.signed_root;
  set_check(kGuidesItem, o.show_guides);
  set_check(kRootItem, o.signed_root);
  // A missing map handle forces a load even when the index has not changed, so that the render
  // below has a map to work with.
  if (o.env_index != snap.options.env_index || !s.env_handle) choose_map(snap.options.env_index);
  set_tool(snap.options.tool_mode);
  render_whole_metal_layer();
}

void clear_all() {
  LiquidMetalState& s = metal_state();
  set_cursor_by_id(kBusyCursor, 0);
  clear_layer_pixels();
  // Drops are freed before the pool is disposed of, the same order as in release_editor_state.
  free_all_balls();
  // The update rectangle becomes the whole clip, as the clearing touched the full layer and not
  // just the places where drops had been.
  s.update_rect = s.clip;
  drop_pool_dispose(s.node_pool);
  s.node_pool = drop_pool_create(kDropCellBytes, kRenderPoolCells);
  // Without a pool no tool can lay a drop: the user is told, and OK still keeps the cleared layer.
  if (!s.node_pool) error_alert(kOutOfMemoryAlert);
  render_whole_metal_layer();
}

// The layer's field and pixels as the editor found them. The editor draws straight into the
// layer, so Cancel puts them back (the record is the one the layer kept), and OK puts them back
// for a moment while the undo step is recorded, so that undo returns to what went with the old
// record rather than to the edited pixels.
struct LayerSnapshot {
  std::vector<uint32_t> field, pixels;

  // Row y starts at y * width in both vectors, at four bytes a value: a layer of 1000 by 800 takes
  // 6.4 MB per snapshot, and two exist while OK is being handled.
  void take() {
    const LiquidMetalState& s = metal_state();
    const FloaterPluginGlobals& g = frame().suites;
    const size_t n = static_cast<size_t>(s.height) * static_cast<size_t>(s.width);
    field.assign(n, 0);
    pixels.assign(n, 0);
    for (int16_t y = 0; y < s.height; ++y) {
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(s.width);
      g.picture->kmwGetPlaneRow(s.field_picture, 0, y, 0, s.width, field.data() + at);
      g.picture->kmwGetPlaneRow(s.layer_picture, 0, y, 0, s.width, pixels.data() + at);
    }
  }
  void put() const {
    const LiquidMetalState& s = metal_state();
    const FloaterPluginGlobals& g = frame().suites;
    // A snapshot that was never taken has size zero and writes nothing to a layer that has pixels.
    if (field.size() != static_cast<size_t>(s.height) * static_cast<size_t>(s.width)) return;
    for (int16_t y = 0; y < s.height; ++y) {
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(s.width);
      g.picture->kmwPutPlaneRow(s.field_picture, 0, y, 0, s.width, field.data() + at);
      g.picture->kmwPutPlaneRow(s.layer_picture, 0, y, 0, s.width, pixels.data() + at);
    }
  }
};

int32_t document_cursor() {
  const LiquidMetalState& s = metal_state();
  // The keys are read afresh at each call, so the cursor turns to the arrow while Control or
  // Command is held and back once it is released.
  const bool control = (current_modifier_keys() & (kTbxControlKey | kTbxCmdKey)) != 0;
  if (s.options.tool_mode == kSelectTool || control) return kArrowCursor;
  return s.options.tool_mode == kCircleTool ? kDropToolCursor : kBrushToolCursor;
}

// One turn of the editor's loop: an item of the dialog (Return and Enter give OK, Escape
// Cancel, as in every other dialog of the program), 0 when the event was the editor's own or
// the rest of the program's.
int16_t next_editor_item(TbxDialogPtr d, TbxWindowRecord* document_window, LiquidMetalEventDelegate& delegate) {
  TbxEventRecord event{};
  tbx_set_current_port(&d->port);
  // Checked before waiting for an event, so a session that is ending leaves by the Cancel path and
  // an existing layer gets its pixels back.
  if (modal_session_ends()) return kCancelItem;
  get_next_event(kTbxEveryEvent, &event);
  // Update and system events skip the dialog branch and reach dispatch_event below. Keys handled
  // here without a return still go on to the dialog's own handling.
  if (event.what != kTbxOsEvent && event.what != kTbxUpdateEvent && tbx_event_is_for_dialog(&event)) {
    if (event.what == kTbxKeyDown) {
      const auto key = static_cast<unsigned char>(event.message & 0xFF);
      if (key == kEnterKey || key == kReturnKey) return kOkItem;
      if (key == kEscapeKey) return kCancelItem;
      if (key == 'a') render_whole_metal_layer();
      if (key == kDeleteKey || key == kBackspaceKey) delete_selected_drops();
    }
    TbxDialogPtr which = nullptr;
    int16_t item = 0;
    if (tbx_dialog_handle_event(&event, &which, &item) && which == d) {
      // Rain runs here because it needs the event's modifiers, which the caller does not get;
      // returning 0 keeps the item out of the caller's switch.
      if (item == kRainItem) rain_drops(event.modifiers);
      return item == kRainItem ? 0 : item;
    }
    // Other dialog events end here, but a null event goes on so that the cursor can follow the
    // pointer over the document.
    if (event.what != kTbxNullEvent) return 0;
  }
  TbxWindowRecord* hit = nullptr;
  // Without a document window the part is 0, so neither the press nor the cursor branch below can
  // be taken.
  const int16_t part = document_window ? tbx_window_at_point(event.where, &hit) : 0;
  const bool in_document = part == kTbxInContent && hit == document_window;
  if (event.what == kTbxMouseDown && in_document) {
    Vantyr::Brisal::Tools::DocMousePoint point;
    point.InitFromEvent(event);
    delegate.MouseDown(point);
    return 0;
  }
  if (event.what == kTbxNullEvent && in_document) {
    set_cursor_by_id(document_cursor(), 0);
    return 0;
  }
  // Undo and Redo chosen from the menus while the dialog is up work on the document.
  if (!dispatch_event(&event, d, 1, nullptr)) return kCancelItem;
  return 0;
}

void end_editor(LiquidMetalEventDelegate& delegate) {
  LiquidMetalState& s = metal_state();
  SliderEffectDialog& f = editor_frame();
  // The position is read while the window still exists and stored in the options, so the record
  // that OK writes afterwards includes it.
  if (TbxDialogPtr d = f.dialog()) window_global_origin(d, &s.options.dialog_h, &s.options.dialog_v);
  // draw_options_item looks sliders up in this array, so the pointers are cleared before the
  // dialog they belong to is closed.
  for (LegacySlider*& slider : s.sliders) slider = nullptr;
  f.close();
  s.env_menu = nullptr;
  frame().suites.user->kmwEndModal();
  // The delegate is a local of run_metal_editor and must not stay attached once that function
  // returns.
  delegate.Attach(nullptr, nullptr);
}

void release_editor_state() {
  LiquidMetalState& s = metal_state();
  free_all_balls();
  drop_pool_dispose(s.node_pool);
  s.node_pool = nullptr;
  release_environment_map();
}

// False means that no dialog is left open; the modal session begins only after the last step that
// can fail, so the caller has just the editor's state to release.
bool open_dialog(LiquidMetalState& s) {
  SliderEffectDialog& f = editor_frame();
  set_cursor_by_id(kArrowCursor, 0);
  if (!f.open_plain(kDialogId, draw_item)) return false;
  f.title_list = kDialogId;
  TbxDialogPtr d = f.dialog();
  move_window_on_screen(d, s.options.dialog_h, s.options.dialog_v);
  LiquidMetalOptions& o = s.options;
  const int32_t tenth = tbx_fixed_ratio(1, 10), hundredth = tbx_fixed_ratio(1, 100), thousandth = tbx_fixed_ratio(1, 1000);
  // Bounds are 16.16 values: 5 * 0x10000 is 5.0 and 0x8000 is 0.5. Each row holds the address of
  // its option, and the rows for smoothness, size and weight also name the function that passes a
  // new value on to the selected drops. The spacing's lower bound is a thousandth, not zero.
  if (!f.add_sliders({{kSlopeItem, 1, -5 * 0x10000, 5 * 0x10000, tenth, slider_text_fixed1, nullptr, &o.surface_scale},
                      {kSmoothnessItem, 2, 0, 2 * 0x10000, hundredth, slider_text_percent, apply_smoothness_to_selection,
                       &o.falloff_default},
                      {kSizeItem, 3, 0, 100 * 0x10000, 0x8000, slider_text_fixed1, apply_size_to_selection,
                       &o.size_default},
                      {kWeightItem, 4, 0, 5 * 0x10000, hundredth, slider_text_percent, apply_weight_to_selection,
                       &o.weight_default},
                      {kSpacingItem, 5, thousandth, 2 * 0x10000, thousandth, slider_text_fixed3, nullptr,
                       &o.spacing},
                      {kRefractionItem, 6, 0, 0x10000, hundredth, slider_text_percent, nullptr, &o.refraction}},
                     {1, 2, 3, 4, 5, 6}, "99.00")) {
    f.close();
    return false;
  }
  // Items 5 to 10 fill entries 0 to 5, the same offset draw_options_item uses to find them.
  for (int i = 0; i < 6; ++i) s.sliders[i] = f.slider_of(static_cast<int16_t>(kSlopeItem + i));
  for (int16_t item = kFirstToolItem; item <= kLastToolItem; ++item) f.draw_user_item(item);
  // Set before the pop-up is attached, so that it starts on the layer's map and not on the value
  // left by an earlier run.
  popup_value() = o.env_index;
  f.attach_popup(kMapItem, kMapTitleItem, kMapMenuId, s.env_menu, &popup_value());
  set_check(kGuidesItem, o.show_guides);
  set_check(kRootItem, o.signed_root);
  frame().suites.user->kmwBeginModal(1);
  f.show();
  return true;
}

}  // namespace

void draw_options_item(TbxDialogPtr dialog, int16_t item) {
  LiquidMetalState& s = metal_state();
  if (item >= kSlopeItem && item <= kRefractionItem) {
    // The dialog draws its items while the sliders are being made.
    if (LegacySlider* slider = s.sliders[item - kSlopeItem]) slider_sync_to_value(slider);
    return;
  }
  if (item < kFirstToolItem || item > kLastToolItem) return;
  tbx_set_current_port(&dialog->port);
  const ShortRect r = dialog_item_rect(dialog, item);
  ShortRect inner = r;
  tbx_inset_rect(&inner, 2, 2);
  // A missing picture is skipped and the frame is still drawn, so the current tool can be told
  // apart either way.
  if (TbxHandle picture = tbx_find_resource(kPictureType, kToolPictures[item - kFirstToolItem])) {
    tbx_lock_handle(picture);
    tbx_draw_picture_in_rect(picture, &inner);
    tbx_unlock_handle(picture);
  }
  const bool current = item - kFirstToolItem + 1 == s.options.tool_mode;
  set_fore_color_packed(current ? 0xFF0000u : 0xFFFFFFu);
  // Four strips two pixels wide fill the margin left by the inset. Tools that are not current get
  // white strips, which paint over the coloured frame of the tool chosen before.
  const ShortRect strips[] = {{r.top, r.left, static_cast<int16_t>(r.top + 2), r.right},
                              {static_cast<int16_t>(r.bottom - 2), r.left, r.bottom, r.right},
                              {r.top, r.left, r.bottom, static_cast<int16_t>(r.left + 2)},
                              {r.top, static_cast<int16_t>(r.right - 2), r.bottom, r.right}};
  for (const ShortRect& strip : strips) tbx_fill_rect(&strip);
  set_fore_color_packed(0);
}

int32_t run_metal_editor(cruiser_plugin* layer, bool new_layer, uint32_t) {
  LiquidMetalState& s = metal_state();
  LiquidMetalEventDelegate delegate;
  LayerSnapshot before;
  const FloaterPluginGlobals& g = frame().suites;
  // Returns before a map, pool or menu has been made, so there is nothing to undo on this path.
  if (!set_up_for_layer(layer) || !s.field_picture) return kPluginErrorParameter;
  release_environment_map();
  build_environment_menu();
  // Shared exit for failures before the dialog opens: it shows the message, releases the state and
  // the menu, and gives the memory code whatever the cause, an unreadable record included.
  auto fail_start = [&] {
    unsigned char text[256] = {0};
    get_indexed_pstring(text, kDialogId, kStartFailedItem);
    error_alert_text(kDialogId, kStartFailedItem, text);
    release_editor_state();
    if (s.env_menu) release_dialog_popup_menu(kMapMenuId, s.env_menu, false);
    s.env_menu = nullptr;
    return kPluginErrorMemory;
  };
  // A map that cannot be loaded falls back to entry 1, and the start fails only if that cannot be
  // loaded either.
  if (!load_environment_map(s.options.env_index) && !load_environment_map(1)) return fail_start();
  init_ball_list();
  s.node_pool = drop_pool_create(kDropCellBytes, kEditorPoolCells);
  if (!s.node_pool) return fail_start();
  if (new_layer) {
    set_cursor_by_id(kBusyCursor, 0);
    clear_layer_pixels();
    s.update_rect = s.clip;
  } else {
    // Must come before anything renders, or Cancel would put back pixels the editor had already
    // changed.
    before.take();
    TbxHandle data = nullptr;
    g.floater->kmwGetFloaterData(layer, &data);
    if (read_liquid_metal_params(data) != 0) return fail_start();
    kmwGetFloaterUpdateRect(g.floater, layer, &s.update_rect);
  }
  // Taken after the layer's record has been read, so Reset returns to this layer's settings and
  // not to those of the layer edited before.
  const ResetSnapshot snapshot{s.options};
  if (s.options.env_index > s.env_count) render_whole_metal_layer();
  if (!open_dialog(s)) {
    release_editor_state();
    return kPluginErrorMemory;
  }
  TbxDialogPtr d = editor_frame().dialog();
  BrslEditArea* area = current_edit_area();
  // Without an edit area the delegate stays unattached and the window null; the dialog still
  // works, but presses do not reach the tools.
  if (area) delegate.Attach(area, d);
  TbxWindowRecord* document_window = area ? area->GetToolboxWindow() : nullptr;
  sync_ball_sliders();
  for (;;) {
    const int16_t item = next_editor_item(d, document_window, delegate);
    switch (item) {
      case kOkItem: {
        end_editor(delegate);
        TbxHandle record = write_liquid_metal_params();
        if (new_layer) {
          g.floater->kmwSetFloaterData(layer, record, nullptr);
        } else {
          LayerSnapshot edited;
          // The edited pixels must be saved before the old ones are put back over them, since the
          // layer holds the only copy until then.
          edited.take();
          before.put();
          g.floater->kmwSetFloaterData(layer, record, indexed_string(kResourceId, kUndoNameItem).c_str());
          edited.put();
          g.floater->kmwUpdateFloater(layer, &s.clip);
        }
        release_editor_state();
        // The rectangle is stored on OK only; the next edit of this layer reads it back with
        // kmwGetFloaterUpdateRect.
        kmwSetFloaterUpdateRect(g.floater, layer, &s.update_rect);
        return 0;
      }
      case kCancelItem:
        end_editor(delegate);
        // A new layer has no earlier pixels in the snapshot, so nothing is put back; the caller
        // learns of the cancel from kPluginStopped.
        if (!new_layer) {
          before.put();
          g.floater->kmwUpdateFloater(layer, &s.clip);
        }
        release_editor_state();
        return kPluginStopped;
      case kResetItem:
        reset_to(snapshot);
        break;
      case kClearItem:
        clear_all();
        break;
      case kSlopeItem:
      case kRefractionItem:
        // These two have no action of their own in open_dialog, so the layer is rendered here, and
        // only when track_slider returns true.
        if (editor_frame().track_slider(item)) render_whole_metal_layer();
        break;
      case kSmoothnessItem:
      case kSizeItem:
      case kWeightItem:
      case kSpacingItem:
        // Smoothness, size and weight work through the actions given in open_dialog. Spacing has
        // none, so its new value is simply kept in the options.
        editor_frame().track_slider(item);
        break;
      case kMapItem: {
        // This local hides the layer snapshot of the same name inside the case. Choosing the map
        // already shown neither loads nor renders again.
        const int16_t before = popup_value();
        if (editor_frame().track_popup() && popup_value() != before) {
          choose_map(popup_value());
          render_whole_metal_layer();
        }
        break;
      }
      case kGuidesItem:
      case kRootItem: {
        // The option holds the setting and the check box follows it, so the value is flipped first
        // and then passed to set_check.
        uint8_t& value = item == kGuidesItem ? s.options.show_guides : s.options.signed_root;
        value = value ? 0 : 1;
        set_check(item, value);
        render_whole_metal_layer();
        break;
      }
      default:
        // Item 12 becomes mode 2. The 0 that stands for an event already handled also arrives here
        // and fails the range test, so the loop just goes on.
        if (item >= kFirstToolItem && item <= kLastToolItem) set_tool(static_cast<int8_t>(item - kFirstToolItem + 1));
        break;
    }
  }
}

}  // namespace LiquidMetal
