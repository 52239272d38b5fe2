// Make Fractal Pattern: the dialog with its live 128 by 128 preview, five sliders, the size
// buttons and the output pop-up, and the new pattern document that the command fills.
#include <cstdio>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/pixmaps.h"
#include "app/text/string_lists.h"
#include "brushes/commands/small_routines.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "content/contents_manager.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_changes.h"
#include "document/undo/tile_loss_watch.h"
#include "effects/fractal/fractal_texture.h"
#include "rip.h"
#include "scripts/session_script.h"
#include "selection/frisket.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "Tiles/tile_manager.h"
#include "windows/document_lifecycle.h"
#include "windows/new_image_dialog.h"

namespace {

// From 9 to 13 the item number gives the edge as 1 << (item - 2), so the size buttons must stay
// consecutive and in this order: item 10 is 256, item 13 is 2048.
enum : int16_t {
  kOkItem = 1,
  kCancelItem = 2,
  kPreviewItem = 3,
  kPowerItem = 4,
  kFeatureItem = 5,
  kSoftnessItem = 6,
  kAngleItem = 7,
  kThinnessItem = 8,
  kFirstSizeItem = 9,   // 128 pixels
  kLastSizeItem = 13,   // 2048 pixels
  kOutputTitleItem = 14,
  kOutputItem = 15,
};
// String list 2: the slider titles.
enum : int16_t { kPowerTitle = 113, kFeatureTitle = 114, kSoftnessTitle = 115, kAngleTitle = 8, kThinnessTitle = 9 };
constexpr int16_t kSliderTitles = 2;
constexpr int16_t kUntitledName = 6;  // string list 1
constexpr int16_t kPreviewEdge = 128;
constexpr int32_t kPreviewBytes = kPreviewEdge * kPreviewEdge * 4;
constexpr int32_t kWaitCursor = 4;
constexpr int32_t kNormalCursor = -1;
constexpr int32_t kOne = 0x10000;
// Angles are radians in 16.16: 2 pi times 65536 is about 411775 for a full turn, and pi / 180
// times 65536 is about 1143.8 for a degree.
constexpr int32_t kFullTurn = 411776;
constexpr int32_t kOneDegree = 1143;
constexpr float kSmallestPreviewValue = 0.015625f;
// The image budget, less a reserve, below which the largest sizes cannot be had: about 1.15
// times the spectrum of the size each one disables.
constexpr int64_t kReserve = 150000;
// Compared after kReserve is taken off. For 2048 the spectrum comes to 2048 * 2048 * 8 =
// 33,554,432 bytes, and 1.15 times that is about 38.6 million.
constexpr int64_t kNeedFor2048 = 38600000, kNeedFor1024 = 9650000, kNeedFor512 = 2420000;

// A row ties a dialog item to its setting through a member pointer, so the loops that load and
// store the sliders need no case for each setting.
struct SliderRow {
  int16_t item, title;
  int32_t minimum, maximum, step;
  SliderTextProc text;
  double FractalTextureSettings::*setting;
};
// The ends are 16.16: power runs from -3.0 to 1.0, feature size starts at about 0.001 (65 / 65536)
// and thinness at about 0.02 (1310 / 65536). A row's index is also its index in the sliders and
// values of the dialog state. A null text procedure means the value is shown as an angle.
constexpr SliderRow kSliders[] = {
    {kPowerItem, kPowerTitle, -3 * kOne, kOne, kOne / 256, slider_text_percent, &FractalTextureSettings::power},
    {kSoftnessItem, kSoftnessTitle, 0, kOne, kOne / 256, slider_text_percent, &FractalTextureSettings::softness},
    {kFeatureItem, kFeatureTitle, 65, kOne, kOne / 256, slider_text_percent, &FractalTextureSettings::feature_size},
    {kAngleItem, kAngleTitle, 0, kFullTurn, kOneDegree, nullptr, &FractalTextureSettings::angle},
    {kThinnessItem, kThinnessTitle, 1310, kOne, kOne / 100, slider_text_percent, &FractalTextureSettings::thinness},
};
constexpr int kSliderCount = sizeof kSliders / sizeof kSliders[0];

// Static state, because the draw procedure receives only a dialog and an item. The sliders are
// given pointers into values and the pop-up one to working_mode, so both must stay in place while
// the dialog is open.
struct FractalDialogState {
  TbxDialogPtr dialog = nullptr;
  void* preview_block = nullptr;
  TbxPixMapHandle preview_map = nullptr;
  LegacySlider* sliders[kSliderCount] = {};
  int32_t values[kSliderCount] = {};
  LegacyPopup popup{};
  int16_t working_mode = 1;
  int16_t size_item = 0;
};

FractalDialogState& dialog_state() {
  static FractalDialogState state;
  return state;
}

void angle_text(int32_t value, unsigned char* out, uint8_t with_unit) {
  format_slider_angle_value(value, out, with_unit != 0);
}

int slider_index(int16_t item) {
  for (int i = 0; i < kSliderCount; ++i)
    if (kSliders[i].item == item) return i;
  return -1;
}

// Can be called more than once: null members are skipped and both are null afterwards. A run
// without the dialog passes through here too.
void free_preview() {
  FractalDialogState& st = dialog_state();
  if (st.preview_map) {
    // The header gives up the block first; the block is then released once, by its own call.
    set_pixmap32_bits(st.preview_map, 0, 0, nullptr);
    tbx_free_pixmap(st.preview_map);
  }
  if (st.preview_block) tbx_free_block(st.preview_block);
  st.preview_map = nullptr;
  st.preview_block = nullptr;
}

// Also used half way through the set-up, when the later sliders are still null. The preview
// buffers are not touched: the cancel and failure paths call free_preview themselves, and after OK
// make_fractal_pattern does.
void close_dialog() {
  FractalDialogState& st = dialog_state();
  for (LegacySlider*& s : st.sliders) {
    if (s) slider_dispose(s);
    s = nullptr;
  }
  if (st.dialog) {
    // The pop-ups are found through the dialog, so they go before it is freed.
    dispose_dialog_popups(st.dialog);
    tbx_free_dialog(st.dialog);
  }
  st.dialog = nullptr;
  disable_main_menus(false);
}

void set_radio(int16_t item, bool on) {
  if (void* h = dialog_item_handle(dialog_state().dialog, item))
    tbx_set_control_value(static_cast<TbxControlHandle>(h), on ? 1 : 0);
}

// Only marks the rectangle; the texture is computed when the draw procedure next runs for the
// preview item. The request works on the current port, hence the switch and the return to the port
// found.
void redraw_preview() {
  FractalDialogState& st = dialog_state();
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&st.dialog->port);
  const ShortRect r = dialog_item_rect(st.dialog, kPreviewItem);
  tbx_request_redraw_rect(&r);
  tbx_set_current_port(saved);
}

// Dims the sizes the image budget cannot hold, a chosen one falling back to 256.
void limit_sizes(int64_t avail) {
  FractalDialogState& st = dialog_state();
  FractalTextureSettings& s = fractal_texture_settings();
  const struct {
    int64_t need;
    int16_t item, edge;
  } limits[] = {{kNeedFor2048, 13, 2048}, {kNeedFor1024, 12, 1024}, {kNeedFor512, 11, 512}};
  // Largest first, so the first size that fits ends the loop. With 5,000,000 available, 2048 and
  // 1024 are dimmed and 512 stays; 256 and 128 are never dimmed.
  for (const auto& l : limits) {
    if (avail >= l.need) break;
    if (void* h = dialog_item_handle(st.dialog, l.item))
      tbx_set_control_highlight(static_cast<TbxControlHandle>(h), 255);
    if (s.edge == l.edge) s.edge = 256;
  }
}

// True on OK with the settings the dialog shows; Cancel puts back those it opened with.
bool run_fractal_dialog() {
  FractalDialogState& st = dialog_state();
  FractalTextureSettings& s = fractal_texture_settings();
  set_cursor_by_id(kNormalCursor, 0);
  // The tile manager is asked for room for 128 * 128 * 4 = 65,536 bytes before the block is
  // allocated.
  if (!IRIP::GetTileManager().memory_prep(kPreviewBytes)) return false;
  st.preview_block = tbx_alloc_block(kPreviewBytes);
  if (!st.preview_block) return false;
  st.preview_map = new_pixmap32_header();
  if (!st.preview_map) {
    free_preview();
    return false;
  }
  set_pixmap32_bits(st.preview_map, kPreviewEdge, kPreviewEdge, st.preview_block);
  st.dialog = new_dialog_centered(kFractalPatternDialog, nullptr, kTbxInFront);
  if (!st.dialog) {
    free_preview();
    return false;
  }
  TbxDialogPtr d = st.dialog;
  clear_dialog_popups(d);
  // The cast through uint32_t keeps a budget above 2 GB from turning negative. The 64-bit
  // difference itself may fall below zero, which dims all three large sizes.
  const int64_t avail = static_cast<int64_t>(static_cast<uint32_t>(IRIP::GetTotalMemForApp())) - kReserve;
  tbx_set_current_port(&d->port);
  install_user_item_proc(d, kPreviewItem, fractal_dialog_draw_item);
  for (int i = 0; i < kSliderCount; ++i) {
    const SliderRow& row = kSliders[i];
    const ShortRect r = slider_well_rect(d, row.item, kSliderTitles,
                                   {kPowerTitle, kFeatureTitle, kSoftnessTitle, kAngleTitle, kThinnessTitle});
    // The settings are doubles and the sliders 16.16 integers: a softness of 0.5 becomes 32768,
    // and goes back as 32768 / 65536.0.
    st.values[i] = static_cast<int32_t>(s.*row.setting * 65536 + 0.5);
    unsigned char title[256] = {};
    get_indexed_pstring(title, kSliderTitles, row.title);
    const std::string title_text(reinterpret_cast<const char*>(title + 1), title[0]);
    st.sliders[i] = slider_create(&r, row.minimum, row.maximum, &st.values[i], &d->port, nullptr, title_text.c_str(),
                                  row.text ? row.text : angle_text, row.step, 1);
    if (!st.sliders[i]) {
      close_dialog();
      free_preview();
      return false;
    }
    install_user_item_proc(d, row.item, fractal_dialog_draw_item);
  }
  // Has to come before the size button is chosen and before the settings are kept, so that the
  // button shows a lowered edge and Cancel returns to that edge too.
  limit_sizes(avail);
  // 0 means that no button matches the edge; then none is on until the user picks one.
  st.size_item = 0;
  for (int16_t item = kFirstSizeItem; item <= kLastSizeItem; ++item)
    if (s.edge == 1 << (item - 2)) st.size_item = item;
  if (st.size_item) set_radio(st.size_item, true);
  int16_t working_edge = s.edge;
  st.working_mode = s.output_mode;
  popup_attach(&st.popup, tbx_selected_resource_file(), d, kFractalPatternDialog, kOutputItem, kOutputTitleItem,
               kFractalOutputMenu, nullptr, &st.working_mode, nullptr, 1, 1);
  set_cursor_by_id(kNormalCursor, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  // The settings change while the dialog is open, because the preview is drawn from them; this
  // copy is what Cancel restores.
  const FractalTextureSettings kept = s;
  disable_main_menus(true);
  TbxEventRecord event{};
  for (;;) {
    get_next_event(kTbxEveryEvent, &event);
    int16_t item = 0;
    bool to_dispatcher = event.what == kTbxOsEvent || event.what == kTbxUpdateEvent || !tbx_event_is_for_dialog(&event);
    if (!to_dispatcher) {
      TbxDialogPtr which = nullptr;
      // When the key filter takes the event, the toolbox does not see it. A hit in another dialog
      // does not count.
      const bool hit = dialog_key_filter(&event, d, &item) || (tbx_dialog_handle_event(&event, &which, &item) && which == d);
      if (!hit) {
        if (event.what != kTbxNullEvent) continue;
        to_dispatcher = true;
      }
    }
    if (to_dispatcher) {
      // A false answer from the dispatcher takes the same path as the Cancel button, so settings
      // and buffers are put back there.
      if (!dispatch_event(&event, d, 1, nullptr)) item = kCancelItem;
      else continue;
    }
    if (item == kOkItem) {
      for (int i = 0; i < kSliderCount; ++i) s.*kSliders[i].setting = st.values[i] / 65536.0;
      s.edge = working_edge;
      s.output_mode = st.working_mode;
      close_dialog();
      return true;
    }
    if (item == kCancelItem) {
      s = kept;
      close_dialog();
      free_preview();
      return false;
    }
    if (const int i = slider_index(item); i >= 0) {
      ShortPoint at{};
      tbx_set_current_port(&d->port);
      tbx_mouse_position(&at);
      if (slider_hit_test(at, st.sliders[i])) {
        slider_track_click(st.sliders[i], &at);
        // Stored at once, since the draw procedure reads the settings and not the slider values.
        s.*kSliders[i].setting = st.values[i] / 65536.0;
        redraw_preview();
      }
    } else if (item >= kFirstSizeItem && item <= kLastSizeItem) {
      if (st.size_item) set_radio(st.size_item, false);
      set_radio(item, true);
      // Item 11 gives 1 << 9 = 512. No redraw follows, as the preview is computed at 128 pixels
      // whatever the size.
      working_edge = static_cast<int16_t>(1 << (item - 2));
      s.edge = working_edge;
      st.size_item = item;
    } else if (item == kOutputItem) {
      // The pop-up writes the choice into working_mode, which the preview reads directly.
      popup_track_click(&st.popup);
      s.output_mode = st.working_mode;
      redraw_preview();
    }
  }
}

}  // namespace

// Each redraw of the preview item synthesizes the whole texture again, into the block the pixmap
// points at, and then copies it to the dialog. For a slider item only the slider is brought up to
// its value.
void fractal_dialog_draw_item(TbxDialogPtr dialog, int16_t item) {
  FractalDialogState& st = dialog_state();
  const FractalTextureSettings& s = fractal_texture_settings();
  if (item == kPreviewItem) {
    if (!st.preview_block || !st.preview_map) return;
    tbx_set_current_port(&dialog->port);
    set_cursor_by_id(kWaitCursor, 0);
    // Feature size and thinness keep the band inside the preview's few frequencies; the power
    // stays as set, or the preview would show noise in place of the texture.
    const float floor_value = kSmallestPreviewValue;
    // With the feature size at its lowest, about 0.001, the preview uses 0.015625, while the
    // document gets the value as set.
    synthesize_fractal_texture(kPreviewEdge, nullptr, true, s.power,
                               std::max(static_cast<float>(s.feature_size), floor_value), static_cast<float>(s.angle),
                               std::max(static_cast<float>(s.thinness), floor_value), static_cast<float>(s.softness),
                               static_cast<uint32_t*>(st.preview_block), st.working_mode);
    set_cursor_by_id(kNormalCursor, 0);
    const ShortRect to = dialog_item_rect(dialog, kPreviewItem);
    const ShortRect from = (*st.preview_map)->bounds;
    tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(*st.preview_map),
                    reinterpret_cast<TbxBitMap*>(*dialog->port.portPixMap), &from, &to, kTbxDitherCopy, nullptr);
  } else if (const int i = slider_index(item); i >= 0) {
    slider_sync_to_value(st.sliders[i]);
  }
}

// Mode 0 asks through the dialog first and stops if that returns false; any other mode goes
// straight on with the current settings.
void make_fractal_pattern(int16_t mode) {
  if (mode == 0 && !run_fractal_dialog()) return;
  FractalTextureSettings& s = fractal_texture_settings();
  set_cursor_by_id(kWaitCursor, 0);
  unsigned char base[256] = {};
  get_indexed_pstring(base, 1, kUntitledName);
  char name[300];
  // A list string has at most 255 characters, so with the dash, the number and the closing zero
  // the name fits into 300.
  std::snprintf(name, sizeof name, "%s-%d", std::string(reinterpret_cast<const char*>(base + 1), base[0]).c_str(),
                untitled_counter()++);
  canvas* c = create_canvas(s.edge, s.edge, path_in_contents_folder(name), 0, true);
  if (c) {
    // Has to exist before the synthesis starts, so that it can notice tiles lost while the texture
    // is written.
    const TileLossWatch watch;
    bool made = synthesize_fractal_texture(s.edge, c, false, s.power, static_cast<float>(s.feature_size),
                                           static_cast<float>(s.angle), static_cast<float>(s.thinness),
                                           static_cast<float>(s.softness), nullptr, s.output_mode);
    // Rows the tile engine could not hold would open a pattern in bands: it fails as a
    // synthesis that ran out of memory does.
    if (made && watch.tiles_lost()) {
      error_alert(kOutOfMemoryAlert);
      made = false;
    }
    if (made) {
      free_frisket_list(c->frisket_list);
      open_document_window(c, false, "");
      CanvasSelectionState& sel = c->selection_state;
      sel.friskets_rasterised = 0;
      sel.mask_selection = 1;
      c->draw_inside = 0;
      c->draw_restricted = 0;
      // The rectangle is top, left, bottom, right, so the height comes before the width.
      c->mask_bounds = ShortRect{0, 0, c->height, c->width};
      c->selection_active = 0;
      c->annotations.clear();
      c->paper_colour = new_image_paper_colour() & 0x00FFFFFFu;
      c->wrap_around = 1;
      set_document_changed(c->document_changed, true);
      update_menu_state();
    } else {
      // No window was opened for the canvas on this path, so it is released here.
      release_cruiser(c);
    }
  }
  set_cursor_by_id(kNormalCursor, 0);
  record_fractal_texture();
  // Frees the buffers that the dialog leaves allocated after OK.
  free_preview();
}
