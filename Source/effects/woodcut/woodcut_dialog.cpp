// The Woodcut dialog: the preview, the presets, the two layers' check boxes, four sliders of the
// black layer, the colour source's radio buttons and two sliders of the colour layer, and the
// fill colours as swatches. A selected swatch takes the main colour while the user works in the
// colour palettes; clicking a swatch, or Command-clicking the preview, selects the fill colour
// and makes it the active colour. Cancel puts back the settings but not the fill colours.
#include <algorithm>
#include <cstdio>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/packed_colours.h"
#include "app/graphics/port_scopes.h"
#include "app/text/reverse_lookup.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/packed_hls.h"
#include "document/tree/picture.h"
#include "effects/focus/slider_effect_dialog.h"
#include "effects/woodcut/woodcut.h"
#include "prefs/named_presets.h"
#include "tbx_control.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_menu.h"
#include "tbx_rect.h"
#include "tbx_text.h"

namespace {

// The numbers next_item returns and the frame's control, slider and rectangle lookups take. OK and
// Cancel come from SliderEffectDialog.
enum : int16_t {
  kPreviewItem = 3,
  kPresetTitleItem = 4,
  kPresetItem = 5,
  kSavePresetItem = 6,
  kBlackItem = 7,
  kColorItem = 8,
  kBlackEdgeItem = 9,
  kErosionTimeItem = 10,
  kErosionEdgeItem = 11,
  kHeavinessItem = 12,
  kAutomaticItem = 13,
  kColorSetItem = 14,
  kColorCountItem = 15,
  kColorEdgeItem = 16,
  kSwatchItem = 17,
};
enum : int16_t { kBlackEdgeTitle = 152, kErosionTimeTitle = 153, kErosionEdgeTitle = 154, kHeavinessTitle = 155,
                 kColorCountTitle = 157, kColorEdgeTitle = 158 };
constexpr int32_t kBusyCursor = 4;
constexpr PackedRgb kSelectedFrame = 0xFF0000;
// The slider items in the order of woodcut_slider_values.
constexpr int16_t kSliderItems[6] = {kBlackEdgeItem, kErosionTimeItem, kErosionEdgeItem,
                                     kHeavinessItem, kColorCountItem,  kColorEdgeItem};

// One instance lives as long as the program. The sliders and the pop-up hold pointers into it, so
// it must not move while the dialog is open; target is set only during that time.
struct WoodcutDialogState {
  SliderEffectDialog frame;
  picture* target = nullptr;
  ShortRect area;  // the operation rectangle, for reloading the colours
  bool merge = false;
  // -1 when no swatch is selected. It is not lowered with the colour count, so it can lie past the
  // last swatch in use.
  int16_t selected_swatch = -1;
  int16_t preset_value = 1;  // kept between dialogs
  // The main colour as last seen; follow_main_colour tells a change by the difference from it.
  PackedRgb noted_main = 0;
  int32_t woodcut_slider_values[6] = {};  // 16.16, linked to the sliders
};

WoodcutDialogState& dialog_state() {
  static WoodcutDialogState state;
  return state;
}

// Adding a half before the cut rounds to the nearest step for values from zero up: 0.1 becomes
// 6553.6, stored as 6554. Negative values would round wrongly, but no setting here goes below
// zero.
int32_t to_fixed(float v) { return static_cast<int32_t>(v * 65536.0 + 0.5); }
// Rounds to the nearest whole number: 0x48000 (4.5) gives 5, 0x47FFF gives 4.
int16_t rounded_count(int32_t v) { return static_cast<int16_t>((v + 0x8000) >> 16); }

// The indices follow kSliderItems. Counts are shifted and so stay exact: 16 colours become
// 0x100000.
void slider_values_from_settings() {
  const WoodcutSettings& s = woodcut_settings();
  int32_t* v = dialog_state().woodcut_slider_values;
  v[0] = to_fixed(s.black_edge);
  v[1] = static_cast<int32_t>(s.erosion_time) << 16;
  v[2] = to_fixed(s.erosion_edge);
  v[3] = to_fixed(s.heaviness);
  v[4] = static_cast<int32_t>(s.n_colors) << 16;
  v[5] = to_fixed(s.color_edge);
}

// Uses the same rounding as the actions that store a count, so the number shown is the one the
// setting gets.
void whole_number_text(int32_t value, unsigned char* out, uint8_t) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", rounded_count(value));
  tbx_cstr_to_pstr(text, out);
}

void render_preview() { render_woodcut_preview(dialog_state().merge); }

// Every slider action ends here: the new setting is shown at once.
int show_change() {
  set_cursor_by_id(kBusyCursor, 0);
  render_preview();
  set_cursor_by_id(kDefaultCursorId, 0);
  draw_effect_preview();
  return 0;
}

// The slider's linked 16.16 value goes back into the setting as a real: 0x28000 becomes 2.5. The
// other actions work in the same way, each on its own index.
int black_edge_moved() {
  woodcut_settings().black_edge = static_cast<float>(dialog_state().woodcut_slider_values[0] / 65536.0);
  return show_change();
}
int erosion_time_moved() {
  woodcut_settings().erosion_time = rounded_count(dialog_state().woodcut_slider_values[1]);
  return show_change();
}
int erosion_edge_moved() {
  woodcut_settings().erosion_edge = static_cast<float>(dialog_state().woodcut_slider_values[2] / 65536.0);
  return show_change();
}
int heaviness_moved() {
  woodcut_settings().heaviness = static_cast<float>(dialog_state().woodcut_slider_values[3] / 65536.0);
  return show_change();
}
// Changes only the count and the preview. The colour tables are filled again by the dialog loop
// after track_slider returns, so the colour search does not run for every action.
int n_colors_moved() {
  woodcut_settings().n_colors = rounded_count(dialog_state().woodcut_slider_values[4]);
  return show_change();
}
int color_edge_moved() {
  woodcut_settings().color_edge = static_cast<float>(dialog_state().woodcut_slider_values[5] / 65536.0);
  return show_change();
}

// Must stay in the order of kSliderItems, because show_woodcut_settings_in_dialog uses one index
// for the item, its value and its action.
constexpr SliderActionProc kSliderActions[6] = {black_edge_moved,   erosion_time_moved, erosion_edge_moved,
                                                heaviness_moved,    n_colors_moved,     color_edge_moved};

// The swatch grid: the largest pitch of at least 3 that gives every colour a place, else 2.
struct SwatchGrid {
  ShortRect area;
  int16_t pitch = 2, columns = 0;
  int16_t n = 0;
  // A square is two pixels smaller than the pitch, which leaves a pixel on each side for the
  // selection frame. With pitch 10 and 4 columns, swatch 5 is in row 1, column 1, and spans 11 to
  // 19 from the area's left edge. columns must be at least 1 here, which swatch_grid ensures.
  ShortRect square(int16_t k) const {
    const int16_t row = static_cast<int16_t>(k / columns), column = static_cast<int16_t>(k % columns);
    const auto left = static_cast<int16_t>(area.left + 1 + column * pitch);
    const auto top = static_cast<int16_t>(area.top + 1 + row * pitch);
    return ShortRect{top, left, static_cast<int16_t>(top + pitch - 2), static_cast<int16_t>(left + pitch - 2)};
  }
};

SwatchGrid swatch_grid(const ShortRect& area, int16_t n) {
  SwatchGrid g;
  g.area = area;
  g.n = n;
  const int32_t w = area.right - area.left, h = area.bottom - area.top;
  int16_t best = 0;
  // The number of places never grows with the pitch, so the last pitch that fits is the largest.
  // An area of 100 by 50 with 16 colours ends at 16, with 6 columns and 3 rows for 18 places; 17
  // would give only 5 by 2.
  for (int32_t p = 3; p <= std::max(w, h); ++p)
    if ((w / p) * (h / p) >= n) best = static_cast<int16_t>(p);
  g.pitch = best >= 3 ? best : 2;
  // An area narrower than the pitch still gets one column, since square divides by this number.
  g.columns = static_cast<int16_t>(std::max<int32_t>(w / g.pitch, 1));
  return g;
}

// Serves both as the hit area of a swatch and as its red frame, so the two cover the same pixels.
ShortRect grown(const ShortRect& r) {
  return ShortRect{static_cast<int16_t>(r.top - 1), static_cast<int16_t>(r.left - 1), static_cast<int16_t>(r.bottom + 1),
                   static_cast<int16_t>(r.right + 1)};
}

// The swatch whose square, grown by a pixel on each side, holds the point; -1 for none.
int16_t swatch_at(const SwatchGrid& g, ShortPoint at) {
  for (int16_t k = 0; k < g.n; ++k) {
    // Grown squares of neighbours meet without a gap: with pitch 10 the first covers 0 to 10 and
    // the next 10 to 20. A point between two colours therefore still hits one of them.
    const ShortRect hit = grown(g.square(k));
    if (tbx_point_in_rect(at, &hit)) return k;
  }
  return -1;
}

void draw_swatches_now() {
  WoodcutDialogState& st = dialog_state();
  // Also reached while no dialog is open or after it closed; there is no port to draw into then.
  if (!st.frame.dialog()) return;
  // draw_woodcut_swatches paints into the current port, which need not be the dialog's when a
  // colour palette caused the redraw.
  PortScope scope(&st.frame.dialog()->port);
  const ShortRect r = st.frame.item_rect(kSwatchItem);
  draw_woodcut_swatches(r);
}

// The fill colour becomes the active colour of the colour controls.
void edit_fill_colour(int16_t k) {
  WoodcutDialogState& st = dialog_state();
  // Set before the redraw, so that the frame moves to the new swatch at once.
  st.selected_swatch = k;
  draw_swatches_now();
  const EditedColour& e = edited_colour();
  // Without an edited colour the swatch is still selected, but the active colour stays as it is.
  // Otherwise both the RGB and the HLS form are written before the change is applied, so that they
  // agree.
  if (e.IsSet()) {
    *e.rgb = woodcut_fill_colors()[k] & 0x00FFFFFFu;
    *e.hls = rgb_to_hls(*e.rgb);
    apply_color_change(0);
  }
  // Noted after the change above; otherwise follow_main_colour would take the colour set here for
  // one the user chose and write it into the swatch again.
  st.noted_main = current_colours().current;
}

void track_swatches() {
  WoodcutDialogState& st = dialog_state();
  // Worked out once for the whole drag, as neither the area nor the colour count changes while the
  // mouse is tracked.
  const SwatchGrid g = swatch_grid(st.frame.item_rect(kSwatchItem), woodcut_settings().n_colors);
  TbxCGrafPort* port = &st.frame.dialog()->port;
  tbx_set_current_port(port);
  ShortPoint at{};
  tbx_mouse_position(&at);
  // The starting value lets the body run once before the first wait, so a plain click selects too;
  // the loop ends when wait_for_mouse_change reports another kind.
  int16_t kind = 5;
  while (kind == 5) {
    const int16_t k = swatch_at(g, at);
    // Dragging off the swatches keeps the last selection, and staying on the same one does not
    // apply its colour again.
    if (k >= 0 && k != st.selected_swatch) edit_fill_colour(k);
    wait_for_mouse_change(port, &at, &kind);
  }
}

// Command-click in the preview: the fill colour nearest to the pixel under the mouse.
void pick_in_preview() {
  WoodcutDialogState& st = dialog_state();
  TbxCGrafPort* port = &st.frame.dialog()->port;
  tbx_set_current_port(port);
  set_cursor_by_id(kPreviewPickCursor, 0);
  const int16_t n = woodcut_settings().n_colors;
  ShortPoint at{};
  tbx_mouse_position(&at);
  int16_t kind = 5;
  while (kind == 5) {
    uint32_t pixel = 0;
    // A point for which the preview has no pixel leaves the selection alone, and the tracking goes
    // on.
    if (get_preview_pixel(at, &pixel)) {
      int16_t best = 0;
      int32_t best_distance = INT32_MAX;
      for (int16_t i = 0; i < n; ++i) {
        const PackedRgb f = woodcut_fill_colors()[i];
        const int32_t dr = static_cast<int32_t>(pixel >> 16 & 0xFF) - static_cast<int32_t>(f >> 16 & 0xFF);
        const int32_t dg = static_cast<int32_t>(pixel >> 8 & 0xFF) - static_cast<int32_t>(f >> 8 & 0xFF);
        const int32_t db = static_cast<int32_t>(pixel & 0xFF) - static_cast<int32_t>(f & 0xFF);
        // The smallest sum of squared differences wins, and the strict comparison keeps the lowest
        // index among equals. Pixel 0xFF0000 is 15 * 15 = 225 away from fill 0xF00000. The largest
        // possible sum, 3 * 255 * 255 = 195075, fits easily. An exact match is not needed, since
        // the black layer can darken what the preview shows.
        if (const int32_t d = dr * dr + dg * dg + db * db; d < best_distance) {
          best = i;
          best_distance = d;
        }
      }
      if (best != st.selected_swatch) edit_fill_colour(best);
    }
    wait_for_mouse_change(port, &at, &kind);
  }
  set_cursor_by_id(kDefaultCursorId, 0);
}

// True only when the press was used to pick a colour; a press without Command or outside the
// preview returns false.
bool preview_mouse_down(const TbxEventRecord* event) {
  if (!(event->modifiers & kTbxCmdKey)) return false;
  WoodcutDialogState& st = dialog_state();
  TbxCGrafPort* port = &st.frame.dialog()->port;
  // The mouse position is read in the current port's coordinates, so the dialog's port has to be
  // set before comparing with an item rectangle.
  tbx_set_current_port(port);
  ShortPoint at{};
  tbx_mouse_position(&at);
  const ShortRect preview = st.frame.item_rect(kPreviewItem);
  if (!tbx_point_in_rect(at, &preview)) return false;
  pick_in_preview();
  return true;
}

// The selected fill colour follows the main colour the user changes in the palettes.
void follow_main_colour() {
  WoodcutDialogState& st = dialog_state();
  const PackedRgb now = current_colours().current;
  if (now == st.noted_main) return;
  // Noted even when no swatch takes the colour, so that one change is looked at only once.
  st.noted_main = now;
  // The selection can lie past the last colour after the count was lowered; such an entry is not
  // in use and is left alone.
  if (st.selected_swatch < 0 || st.selected_swatch >= woodcut_settings().n_colors) return;
  woodcut_fill_colors()[st.selected_swatch] = now & 0x00FFFFFFu;
  draw_swatches_now();
}

void draw_woodcut_item(TbxDialogPtr dialog, int16_t item) {
  WoodcutDialogState& st = dialog_state();
  if (item == kPreviewItem) {
    // The preview is worked out again whenever its item is drawn, so it shows the settings of that
    // moment.
    render_preview();
    draw_effect_preview();
  } else if (item == kSwatchItem) {
    PortScope scope(&dialog->port);
    draw_woodcut_swatches(st.frame.item_rect(kSwatchItem));
  } else if (std::find(std::begin(kSliderItems), std::end(kSliderItems), item) != std::end(kSliderItems)) {
    st.frame.sync_slider(item);
  }
}

// An item without a control is passed over silently.
void set_control(int16_t item, int16_t value) {
  if (TbxControlHandle c = dialog_state().frame.control(item)) tbx_set_control_value(c, value);
}

void set_active(int16_t item, bool active) {
  // 255 is the highlight value that greys a control and makes it inactive; 0 is its normal state.
  if (TbxControlHandle c = dialog_state().frame.control(item)) tbx_set_control_highlight(c, active ? 0 : 255);
}

void set_slider_enabled(int16_t item, bool enabled) {
  WoodcutDialogState& st = dialog_state();
  if (LegacySlider* s = st.frame.slider_of(item)) {
    s->inactive = enabled ? 0 : 1;
    // The flag alone does not change the picture of the slider; this brings it into line.
    st.frame.sync_slider(item);
  }
}

// An item that has no slider counts as disabled.
bool slider_enabled(int16_t item) {
  LegacySlider* s = dialog_state().frame.slider_of(item);
  return s && !s->inactive;
}

// The four black sliders follow the black layer, the rest the colour layer. The count can be moved
// only with automatic colours, so it is also disabled for the explicit source that a played-back
// script may leave in the settings.
void show_layer_states() {
  const WoodcutSettings& s = woodcut_settings();
  for (int16_t item : {kBlackEdgeItem, kErosionTimeItem, kErosionEdgeItem, kHeavinessItem})
    set_slider_enabled(item, s.output_black != 0);
  set_slider_enabled(kColorCountItem, s.output_color && s.color_source == kWoodcutColorsAutomatic);
  set_slider_enabled(kColorEdgeItem, s.output_color != 0);
  set_active(kAutomaticItem, s.output_color != 0);
  set_active(kColorSetItem, s.output_color != 0);
}

// With the explicit source neither radio button is on, as it is not one of the two choices offered
// here.
void show_choices() {
  const WoodcutSettings& s = woodcut_settings();
  set_control(kAutomaticItem, s.color_source == kWoodcutColorsAutomatic);
  set_control(kColorSetItem, s.color_source == kWoodcutColorsFromSet);
  set_control(kBlackItem, s.output_black == 1);
  set_control(kColorItem, s.output_color == 1);
}

// Taking colours from the image or the colour set replaces fill colours the user repainted. When
// the colour set is missing or empty the tables stay as they are. It needs st.target, so it may
// run only while the dialog is open.
void reload_colours() {
  WoodcutDialogState& st = dialog_state();
  load_woodcut_colors(st.target->planes[plane_colour], st.area, woodcut_match_colors(), woodcut_fill_colors());
}

// Choosing the source that is already on is not ignored: the colours are loaded again, which drops
// repainted fill colours.
void choose_source(int16_t source) {
  WoodcutSettings& s = woodcut_settings();
  const bool changed = s.color_source != source;
  s.color_source = source;
  show_choices();
  // The slider's value still holds the count last set there, so returning to automatic colours
  // brings that count back. It must come before the reload, which works from the settings.
  if (source == kWoodcutColorsAutomatic) s.n_colors = rounded_count(dialog_state().woodcut_slider_values[4]);
  reload_colours();
  if (changed) set_slider_enabled(kColorCountItem, source == kWoodcutColorsAutomatic);
  invalidate_effect_preview();
  draw_swatches_now();
}

void choose_preset() {
  WoodcutDialogState& st = dialog_state();
  if (!st.frame.track_popup()) return;
  TbxMenuHandle menu = tbx_find_menu(kWoodcutPresetMenu);
  if (!menu) return;
  unsigned char name[256] = {};
  tbx_get_menu_item_text(menu, st.preset_value, name);
  // The menu may show a translated name, while apply_woodcut_preset looks for the stored one.
  preset_reverse_lookup(kWoodcutPresetType).TranslateInPlace(name);
  apply_woodcut_preset(name);
}

void close_dialog() {
  WoodcutDialogState& st = dialog_state();
  st.frame.close();
  // The state outlives the dialog, so the picture must not stay reachable through it.
  st.target = nullptr;
}

}  // namespace

void draw_woodcut_swatches(const ShortRect& area) {
  // Erased before the check of the colour layer, so that turning the layer off leaves the area
  // blank.
  tbx_erase_rect(&area);
  const WoodcutSettings& s = woodcut_settings();
  if (!s.output_color) return;
  const SwatchGrid g = swatch_grid(area, s.n_colors);
  const int16_t selected = dialog_state().selected_swatch;
  for (int16_t k = 0; k < g.n; ++k) {
    const ShortRect square = g.square(k);
    // The red rectangle is filled first and the smaller swatch is painted over it, which leaves a
    // border one pixel wide.
    if (k == selected) {
      const ShortRect frame = grown(square);
      set_fore_color_packed(kSelectedFrame);
      tbx_fill_rect(&frame);
    }
    set_fore_color_packed(woodcut_fill_colors()[k] & 0x00FFFFFFu);
    tbx_fill_rect(&square);
  }
  // Puts the port's drawing colour back to black for whatever is drawn next.
  set_fore_color_packed(0);
}

void dispose_woodcut_sliders() { dialog_state().frame.dispose_sliders(); }

void show_woodcut_settings_in_dialog() {
  WoodcutDialogState& st = dialog_state();
  if (!st.frame.dialog()) return;
  // All six values are loaded before any action runs, because an action copies its slider's value
  // back into the settings and would overwrite a new setting with an old value.
  slider_values_from_settings();
  for (int i = 0; i < 6; ++i)
    if (LegacySlider* s = st.frame.slider_of(kSliderItems[i])) {
      slider_set_value(s, st.woodcut_slider_values[i], 0);
      // Called directly, so the setting takes the slider's 16.16 value: 0.1 comes back as 6554 /
      // 65536, about 0.100006.
      kSliderActions[i]();
    }
  show_choices();
}

bool run_woodcut_dialog(picture* target, const ShortRect& rect, bool merge) {
  WoodcutDialogState& st = dialog_state();
  WoodcutSettings& s = woodcut_settings();
  set_cursor_by_id(kDefaultCursorId, 0);
  // The menu has to exist before it is looked up below and attached to the pop-up.
  build_woodcut_preset_menu(true);
  TbxMenuHandle menu = tbx_find_menu(kWoodcutPresetMenu);
  st.target = target;
  st.area = rect;
  st.merge = merge;
  // Without a dialog the menu is released here, and the caller sees the same false as for Cancel,
  // so nothing is rendered.
  if (!st.frame.open(kWoodcutDialog, target, rect, kPreviewItem, 0, draw_woodcut_item)) {
    release_dialog_popup_menu(kWoodcutPresetMenu, menu, false);
    st.target = nullptr;
    return false;
  }
  set_preview_pick_enabled(true);
  st.frame.install_item_proc(kSwatchItem);
  // A full copy, taken before a control can change anything; Cancel writes it back in one
  // assignment.
  const WoodcutSettings kept = s;
  slider_values_from_settings();
  st.frame.attach_popup(kPresetItem, kPresetTitleItem, kWoodcutPresetMenu, menu, &st.preset_value);
  // Limits and steps are 16.16: 0x10000 is 1, 0x140000 is 20, 0x640000 is 100 and 0x1000000 is
  // 256. Each row is tied to the value that slider_values_from_settings has just filled, so that
  // call must come first.
  const std::vector<EffectSliderRow> sliders = {
      {kBlackEdgeItem, kBlackEdgeTitle, 0x10000, 0x640000, tbx_fixed_ratio(1, 10), slider_text_fixed2,
       black_edge_moved, &st.woodcut_slider_values[0]},
      {kErosionTimeItem, kErosionTimeTitle, 0, 0x140000, 0x10000, whole_number_text, erosion_time_moved,
       &st.woodcut_slider_values[1]},
      {kErosionEdgeItem, kErosionEdgeTitle, 0x10000, 0x640000, tbx_fixed_ratio(1, 10), slider_text_fixed2,
       erosion_edge_moved, &st.woodcut_slider_values[2]},
      {kHeavinessItem, kHeavinessTitle, 0, 0x10000, tbx_fixed_ratio(1, 1000), slider_text_percent_unpadded,
       heaviness_moved, &st.woodcut_slider_values[3]},
      {kColorCountItem, kColorCountTitle, 0x10000, 0x1000000, 0x10000, whole_number_text, n_colors_moved,
       &st.woodcut_slider_values[4]},
      {kColorEdgeItem, kColorEdgeTitle, 0, 0x640000, tbx_fixed_ratio(1, 10), slider_text_fixed2, color_edge_moved,
       &st.woodcut_slider_values[5]},
  };
  if (!st.frame.add_sliders(sliders, {kBlackEdgeTitle, kErosionTimeTitle, kErosionEdgeTitle, kHeavinessTitle,
                                      kColorCountTitle, kColorEdgeTitle},
                            "99.00")) {
    error_alert(kOutOfMemoryAlert);
    s = kept;
    st.target = nullptr;
    return false;
  }
  // The buttons and the disabled sliders are set before the window is shown, so it appears in its
  // final state.
  show_choices();
  show_layer_states();
  // A selection left from the last dialog may not fit the colours loaded for this one.
  st.selected_swatch = -1;
  // Noted before the follow-up is installed, so the colour that is already active does not count
  // as a change.
  st.noted_main = current_colours().current;
  st.frame.mouse_handler = preview_mouse_down;
  st.frame.after_dispatch = follow_main_colour;
  st.frame.show();
  for (;;) {
    const int16_t item = st.frame.next_item();
    switch (item) {
      case SliderEffectDialog::kOk:
        // The settings and the repainted fill colours stay as they are; run_woodcut renders from
        // them next.
        close_dialog();
        return true;
      case SliderEffectDialog::kCancel:
        s = kept;
        close_dialog();
        return false;
      case kPresetItem:
        choose_preset();
        break;
      case kSavePresetItem:
        if (save_woodcut_preset()) refresh_woodcut_preset_popup(st.frame.dialog());
        break;
      case kBlackItem:
        s.output_black = s.output_black ? 0 : 1;
        set_control(kBlackItem, s.output_black);
        show_layer_states();
        invalidate_effect_preview();
        break;
      case kColorItem:
        s.output_color = s.output_color ? 0 : 1;
        set_control(kColorItem, s.output_color);
        show_layer_states();
        // Turned on again, the layer gets fresh colours before the swatches and the preview are
        // drawn from the tables. Turned off, the tables are left alone and the swatch area goes
        // blank.
        if (s.output_color) reload_colours();
        draw_swatches_now();
        invalidate_effect_preview();
        break;
      case kBlackEdgeItem:
      case kErosionTimeItem:
      case kErosionEdgeItem:
      case kHeavinessItem:
        // The slider's own action stores the setting and renders the preview, so nothing is left
        // to do after tracking.
        if (s.output_black && slider_enabled(item)) st.frame.track_slider(item);
        break;
      case kAutomaticItem:
        if (s.output_color) choose_source(kWoodcutColorsAutomatic);
        break;
      case kColorSetItem:
        if (s.output_color) choose_source(kWoodcutColorsFromSet);
        break;
      case kColorCountItem:
        // The colours depend on the count, so they are found again once the drag has ended, and
        // before the preview and the swatches are drawn from them.
        if (s.output_color && slider_enabled(item) && st.frame.track_slider(item)) {
          reload_colours();
          invalidate_effect_preview();
          draw_swatches_now();
        }
        break;
      case kColorEdgeItem:
        if (s.output_color && slider_enabled(item)) st.frame.track_slider(item);
        break;
      case kSwatchItem:
        if (s.output_color) track_swatches();
        break;
      default:
        break;
    }
  }
}

void refresh_woodcut_preset_popup(TbxWindowRecord* dialog) {
  WoodcutDialogState& st = dialog_state();
  // Another window, or none, is passed over, as only the open Woodcut dialog has this pop-up.
  if (!dialog || dialog != st.frame.dialog()) return;
  refill_preset_popup(st.frame, kWoodcutPresetMenu, build_woodcut_preset_menu);
}
