/*
 * Keeps the auto painting palette's controls, the stroke menu and the shared settings record in
 * step. Handlers for the stroke mode boxes and the stroke choice write the settings first and then
 * push the result to every control bound to the same identifier. Sliders work the other way round:
 * they hold a pointer into the settings and edit the field in place. Opening restores the saved
 * state before the refresh, and the pop-ups and sliders are hooked up by name through
 * register_auto_painting_popups.
 */
#include "brushes/auto_painting_palette.h"

#include <algorithm>
#include <initializer_list>

#include "brushes/auto_painting_settings.h"
#include "commands/control_binding.h"
#include "brushes/library/variant_choice.h"
#include "brushes/selectors/brush_category_selector.h"
#include "brushes/strokes/stroke_library.h"
#include "commands/menu_table.h"
#include "document/tree/document_globals.h"
#include "tbx_menu.h"
#include "app/dialogs/legacy_popup.h"
#include "app/text/string_lists.h"
#include "brushes/auto_painting_style.h"
#include "brushes/auto_painting_style_choice.h"
#include "palettes/hidden_palettes.h"
#include "palettes/popup_object.h"
#include "brushes/auto_painting_style_files.h"

#include <cstring>
#include <iterator>
#include <utility>

#include "commands/slider_procedures.h"

// While this is 0, set_random_strokes still changes the flag and its box but leaves the painting
// style alone.
uint8_t auto_painting_palette_ready = 0;
// Not owned. Null until bind_stroke_popup has run, so users must check it.
LegacyPopup* stroke_popup = nullptr;

namespace {

// One box of the stroke mode moves the flags of the others (a style's stroke mode sets all of
// them), so each change shows all three: a box left as it was would paint one way and show another.
void show_stroke_mode_boxes(const AutoPaintingSettings& s) {
  set_bound_controls_bool(kControlAPEnableSmartStroke, s.smart_stroke != 0, true);
  set_bound_controls_bool(kControlAPEnableSmartSettings, s.smart_settings != 0, true);
  set_bound_controls_bool(kControlAPRandomStrokesUpdate, s.random_strokes != 0, true);
}

// Smart settings need smart stroke on and the random stroke controls need it off, so the two
// groups are never enabled together. Without a canvas both are disabled.
void enable_stroke_mode_controls(const AutoPaintingSettings& s) {
  const bool present = current_canvas != nullptr;
  enable_bound_controls(present && s.smart_stroke != 0, kControlAPEnableSmartSettings, false);
  for (int16_t id : kRandomStrokeControls) enable_bound_controls(present && s.smart_stroke == 0, id, false);
}

}  // namespace

void refresh_auto_painting_palette(bool push_values) {
  AutoPaintingSettings& s = auto_painting_settings();
  // During a run nothing is touched; otherwise the playing and stopping controls would be put back
  // to their idle state below.
  if (s.running) return;
  set_bound_controls_bool(kControlAutoPaintPresRndUpdate, s.random_pressure != 0, false);
  set_bound_controls_bool(kControlAutoPaintLengthRndUpdate, s.random_length != 0, false);
  set_bound_controls_bool(kControlAutoPaintDirectionRndUpdate, s.random_rotation != 0, false);
  set_bound_controls_bool(kControlAPScriptPlaying, true, false);
  set_bound_controls_bool(kControlAPScriptStopping, false, false);

  const bool present = current_canvas != nullptr;
  for (int16_t id : {kControlAPEnableSmartStroke, kControlAPScriptPlaying, kControlAPScriptStopping,
                     kControlAutoPaintingStyle, kControlSmartBlurSlider, kControlEdgeEffectType,
                     kControlAutoPaintingColor, kControlCurrentPaper, kControlOpenBrushesDrawer,
                     kControlCustomStrokes})
    enable_bound_controls(present, id, false);
  enable_stroke_mode_controls(s);

  // Without push_values the enabled states are up to date, but the stroke mode boxes and sliders
  // keep what they show.
  if (!push_values) return;
  show_stroke_mode_boxes(s);
  // The 32-bit values are redrawn as they arrive.
  set_bound_controls_long(kControlAutoPaintRandomnessSlider, s.randomness, true);
  set_bound_controls_long(kControlAutoPaintPressureSlider, s.pressure, true);
  set_bound_controls_long(kControlAutoPaintLengthSlider, s.length, true);
  set_bound_controls_long(kControlAutoPaintDirectionSlider, s.rotation, true);
  set_bound_controls_long(kControlAPSpeed, s.speed, true);
  set_bound_controls_long(kControlAutoPaintSizeSlider, s.brush_size, true);
}

void show_auto_painting_stopped() {
  set_bound_controls_bool(kControlAPScriptPlaying, true, true);
  set_bound_controls_bool(kControlAPScriptStopping, false, true);
}

// Takes a 0-based index while menu items and settings count from 1: index 4 checks item 5, stores
// 5 in current_stroke_item and shape, and sends 4 to the control. The old mark is removed first,
// so choosing the same stroke again leaves it checked.
void select_auto_paint_stroke(int16_t index) {
  AutoPaintingSettings& s = auto_painting_settings();
  TbxMenuHandle menu = menu_item_ref_by_name(kStrokesMenuName).menu;
  if (menu && s.current_stroke_item >= 1) tbx_check_menu_item(menu, s.current_stroke_item, false);
  const int16_t item = static_cast<int16_t>(index + 1);
  if (menu) tbx_check_menu_item(menu, item, true);
  s.current_stroke_item = item;
  s.shape = item;
  // The pop-up shows the template a run will load, whoever chose it; the control takes the
  // 0-based item.
  set_bound_controls_short(kControlAutoPaintStroke, index, true);
}

// Sets the smart and random flags as opposites, then enables the controls of the chosen side and
// disables those of the other.
void set_smart_stroke_enabled(bool on) {
  AutoPaintingSettings& s = auto_painting_settings();
  s.smart_stroke = on ? 1 : 0;
  s.random_strokes = on ? 0 : 1;
  show_stroke_mode_boxes(s);
  enable_bound_controls(on, kControlAPEnableSmartSettings, false);
  for (int16_t id : kRandomStrokeControls) enable_bound_controls(!on, id, false);
}

void set_smart_settings_enabled(bool on) {
  auto_painting_settings().smart_settings = on ? 1 : 0;
  set_bound_controls_bool(kControlAPEnableSmartSettings, on, false);
  if (!on) return;
  // A Pascal string: the leading 0x14 is 20, the number of characters in the name, and must change
  // along with it.
  static const unsigned char kSmartStrokeBrushes[] = "\x14Smart Stroke Brushes";
  // Choosing a name the library lacks falls back to another category; the artist's brush stays.
  if (!ensure_brush_category_selector() || brush_category_selector_slot()->FindCellByName(kSmartStrokeBrushes) < 0)
    return;
  select_category_by_name(kSmartStrokeBrushes, false);
}

// Besides the flag, this decides whether the palette leaves the chosen style for the custom one.
// It does nothing before the style pop-up exists.
void set_random_strokes(bool on) {
  if (!auto_painting_style_popup) return;
  AutoPaintingSettings& s = auto_painting_settings();
  s.random_strokes = on ? 1 : 0;
  redraw_bound_controls(kControlCustomStrokes, false);
  set_bound_controls_bool(kControlAPRandomStrokesUpdate, on, false);
  // A style being applied sets this box as well; stopping here keeps that from counting as an edit
  // that would activate the custom style.
  if (!auto_painting_palette_ready || applying_auto_painting_style) return;
  // A copy taken before the switch below, so its smart_stroke_style still belongs to the style
  // that was chosen until now.
  const AutoPaintingStyle chosen = chosen_auto_painting_style();
  // Mode 3 is the one with random strokes. With a chosen style in mode 1, turning the box on
  // disagrees with it, so the custom style takes over in mode 3. Turning it off then gives mode 2
  // if the chosen copy has a smart stroke style, else 1.
  if (!custom_style_active && (on != (chosen.custom_stroke_mode == 3))) make_custom_style_active(true);
  if (custom_style_active) {
    custom_auto_painting_style.custom_stroke_mode = on ? 3 : (chosen.smart_stroke_style != 0 ? 2 : 1);
    apply_custom_stroke_mode(s, custom_auto_painting_style.custom_stroke_mode);
  } else {
    // In step with the chosen style: its own stroke mode stands.
    apply_custom_stroke_mode(s, chosen.custom_stroke_mode);
  }
  show_stroke_mode_boxes(s);
  enable_stroke_mode_controls(s);
}

// Looks up the default stroke by name and makes it the current item. If the menu, the name or a
// match is missing, the earlier item stands.
void bind_stroke_popup(LegacyPopup* popup) {
  if (!popup) return;
  AutoPaintingSettings& s = auto_painting_settings();
  TbxMenuHandle menu = menu_item_ref_by_name(kStrokesMenuName).menu;
  unsigned char wanted[256] = {0};
  get_indexed_pstring(wanted, kDefaultStrokeNameList, kDefaultStrokeNameItem);
  if (menu && wanted[0]) {
    for (int16_t item = 1, n = tbx_count_menu_items(menu); item <= n; ++item) {
      unsigned char text[256] = {0};
      tbx_get_menu_item_text(menu, item, text);
      // Compares the length byte together with the text, so a longer name that merely begins the
      // same does not match: a wanted name of 3 letters compares 4 bytes.
      if (std::memcmp(text, wanted, size_t{wanted[0]} + 1) == 0) {
        s.current_stroke_item = item;
        break;
      }
    }
  }
  popup->menu = menu;
  popup->menu_id = kAutoPaintStrokeMenuId;
  if (popup->value_ptr) *popup->value_ptr = s.current_stroke_item;
  popup_sync_marks(popup, 0);
  stroke_popup = popup;
}

TbxMenuHandle auto_paint_stroke_menu() { return menu_item_ref_by_name(kStrokesMenuName).menu; }

void sync_auto_paint_stroke_menu() {
  TbxMenuHandle own = auto_paint_stroke_menu();
  TbxMenuHandle strokes = menu_item_ref_by_name(kStrokesMenuName).menu;
  if (!own || !strokes || own == strokes) return;
  for (int16_t item = tbx_count_menu_items(own); item >= 1; --item) tbx_delete_menu_item(own, item);
  for (int16_t item = 1, n = tbx_count_menu_items(strokes); item <= n; ++item) {
    unsigned char text[256] = {0};
    tbx_get_menu_item_text(strokes, item, text);
    tbx_append_literal_menu_item(own, text);
  }
}

void delete_auto_paint_stroke() {
  AutoPaintingSettings& s = auto_painting_settings();
  if (s.current_stroke_item < 1) return;
  TbxMenuHandle menu = auto_paint_stroke_menu();
  // The mark comes off before the deletion, while the item number still refers to this stroke.
  if (menu) tbx_check_menu_item(menu, s.current_stroke_item, false);
  delete_stroke(menu, s.current_stroke_item);
  const int16_t left = menu ? tbx_count_menu_items(menu) : 0;
  // Keeps the position, or falls back to the last item: with 5 strokes, deleting item 2 leaves 2
  // selected and deleting item 5 selects 4. When none are left the item is 0.
  s.current_stroke_item = std::min(s.current_stroke_item, left);
  if (menu && s.current_stroke_item >= 1) tbx_check_menu_item(menu, s.current_stroke_item, true);
  s.shape = s.current_stroke_item;
  if (stroke_popup) {
    if (stroke_popup->value_ptr) *stroke_popup->value_ptr = s.current_stroke_item;
    // The control takes the 0-based item.
    set_bound_controls_short(kControlAutoPaintStroke, static_cast<int16_t>(s.current_stroke_item - 1), true);
  }
}

namespace {

// The palette's sliders edit the settings' fields in place; their refresh shows the field.
struct PaletteSlider {
  const char* command;
  // A pointer to member rather than an address, so the table can be a compile-time constant and
  // the settings are looked up at each use.
  int32_t AutoPaintingBlock::*field;
  int16_t control;
};
// Registration takes its count from this table, so a new row is enough to hook up another slider.
constexpr PaletteSlider kPaletteSliders[] = {
    {"AutoPaint Randomness", &AutoPaintingBlock::randomness, kControlAutoPaintRandomnessSlider},
    {"AutoPaint Pressure", &AutoPaintingBlock::pressure, kControlAutoPaintPressureSlider},
    {"AutoPaint Length", &AutoPaintingBlock::length, kControlAutoPaintLengthSlider},
    {"AutoPaint Direction", &AutoPaintingBlock::rotation, kControlAutoPaintDirectionSlider},
    {"AutoPaint Size", &AutoPaintingBlock::brush_size, kControlAutoPaintSizeSlider},
    {"AP Speed", &AutoPaintingBlock::speed, kControlAPSpeed},
};

// The row number is a template argument, which gives each table row a function of its own that
// needs no extra parameter to find its field.
template <size_t I>
void locate_palette_slider(LegacySlider* slider) {
  if (slider) slider->value_ptr = &(auto_painting_settings().*kPaletteSliders[I].field);
}

template <size_t I>
int refresh_palette_slider() {
  set_bound_controls_long(kPaletteSliders[I].control, auto_painting_settings().*kPaletteSliders[I].field, true);
  return 0;
}

// The comma fold expands to one registration per row, in table order.
template <size_t... I>
void register_palette_sliders(std::index_sequence<I...>) {
  (register_slider_procedures(kPaletteSliders[I].command, locate_palette_slider<I>, refresh_palette_slider<I>), ...);
}

}  // namespace

void register_auto_painting_popups() {
  register_popup_preparation("Auto Painting Style", bind_style_popup);
  register_popup_preparation("AutoPaint Stroke", bind_stroke_popup);
  register_palette_sliders(std::make_index_sequence<std::size(kPaletteSliders)>{});
}

void close_auto_painting_palette() {
  // Lowered before the palette closes, so a box change set off by the closing no longer alters the
  // style.
  auto_painting_palette_ready = 0;
  close_numbered_palette(kAutoPaintingPaletteNumber);
  release_auto_painting_style_menus();
}

bool open_auto_painting_palette() {
  const bool opened = open_hidden_palette(kAutoPaintingPaletteNumber, kAutoPaintingPaletteResource);
  // The state is restored before the refresh, so the controls show the restored values. Both steps
  // run even when the palette did not open; the result reports the opening alone.
  restore_auto_painting_state();
  refresh_auto_painting_palette(true);
  return opened;
}
