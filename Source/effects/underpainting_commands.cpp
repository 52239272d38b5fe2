/*
 * Turns the panel's slider and pop-up changes into settings in the shared UnderpaintingState and
 * runs the underpainting cycle when a setting has really moved. A slider value arrives as a 16.16
 * number, is kept in a mirror, becomes a double setting and is compared with the applied one; a
 * pop-up choice is compared with the previous choice. The same mirrors are handed to the slider
 * procedures by pointer at start-up. The colour-scheme menu is attached when its pop-up is
 * registered and must exist before its document items can be built.
 */
#include "effects/underpainting_commands.h"

#include <cmath>
#include <iterator>
#include <utility>

#include "app/dialogs/legacy_popup.h"
#include "app/frame/main_window_handlers.h"
#include "brushes/auto_painting_style_choice.h"
#include "commands/control_binding.h"
#include "commands/menu_state.h"
#include "commands/slider_procedures.h"
#include "effects/underpainting.h"
#include "palettes/popup_object.h"
#include "tbx_menu.h"
#include "tbx_window.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"

UnderpaintingCommandsState& underpainting_commands_state() {
  static UnderpaintingCommandsState state;
  return state;
}

namespace {

long hundredths(double v) { return std::lrint(v * 100.0); }

// The common slider rule: the mirror takes the value, all six settings follow their mirrors.
void slider_changed(int32_t UnderpaintingState::*mirror, int16_t control, int32_t value) {
  // All six settings are recomputed, not just the moved one, so a setting changed without its
  // mirror is overwritten at the next slider move.
  UnderpaintingState& s = underpainting_state();
  s.*mirror = value;
  s.hue = s.hue_fixed / 65536.0;
  s.saturation = s.saturation_fixed / 65536.0;
  s.value = s.value_fixed / 65536.0;
  s.smart_blur = s.smart_blur_fixed / 65536.0;
  // Brightness and contrast mirrors run from -1 to 1 around a neutral 50: -65536 gives 0, 0 gives
  // 50 and 32768 gives 75.
  s.brightness = s.brightness_fixed / 65536.0 * 50.0 + 50.0;
  s.contrast = s.contrast_fixed / 65536.0 * 50.0 + 50.0;
  // Comes before the comparison, so the control shows the new value even when the change is too
  // small to run the cycle.
  set_bound_controls_long(control, value, true);
  if (hundredths(s.hue) == hundredths(s.applied_hue) && hundredths(s.saturation) == hundredths(s.applied_saturation) &&
      hundredths(s.value) == hundredths(s.applied_value) &&
      hundredths(s.smart_blur) == hundredths(s.applied_smart_blur) &&
      hundredths(s.brightness) == hundredths(s.applied_brightness) &&
      hundredths(s.contrast) == hundredths(s.applied_contrast))
    return;
  set_bound_controls_short(kStyleControl, -1, false);
  underpainting_apply();
}

// The choice is stored before the test, but the setting changes only when it differs from the
// previous one, so picking the same item twice costs no cycle.
void popup_changed(int16_t UnderpaintingState::*choice, int16_t UnderpaintingState::*prev,
                   int32_t UnderpaintingState::*setting, int16_t c) {
  UnderpaintingState& s = underpainting_state();
  s.*choice = c;
  if (c == s.*prev) return;
  s.*setting = c;
  underpainting_apply();
  // Reads the choice field again rather than c, so whatever it holds after the cycle is what the
  // next pick is compared with.
  s.*prev = s.*choice;
}

}  // namespace

void up_set_smart_blur(int32_t value) {
  slider_changed(&UnderpaintingState::smart_blur_fixed, kSmartBlurControl, value);
}
void up_set_hue(int32_t value) { slider_changed(&UnderpaintingState::hue_fixed, kHueControl, value); }
void up_set_saturation(int32_t value) {
  slider_changed(&UnderpaintingState::saturation_fixed, kSaturationControl, value);
}
void up_set_value(int32_t value) { slider_changed(&UnderpaintingState::value_fixed, kValueControl, value); }
void up_set_contrast(int32_t value) { slider_changed(&UnderpaintingState::contrast_fixed, kContrastControl, value); }
void up_set_brightness(int32_t value) {
  slider_changed(&UnderpaintingState::brightness_fixed, kBrightnessControl, value);
}

void up_set_edge_amount(int32_t value) {
  UnderpaintingState& s = underpainting_state();
  s.edge_fixed = value;
  set_bound_controls_long(kEdgeAmountControl, value, true);
  if (hundredths(s.applied_edge_fixed / 65536.0) == hundredths(value / 65536.0)) return;
  // The amount is stored even with no edge type chosen, ready for the cycle that runs once a type
  // is picked.
  s.edge_amount = value / 65536.0;
  if (s.edge_type != 0) underpainting_apply();
}

void up_set_edge_type(int16_t choice) {
  popup_changed(&UnderpaintingState::edge_type_choice, &UnderpaintingState::edge_type_prev,
                &UnderpaintingState::edge_type, choice);
}

void up_set_color_scheme(int16_t choice) {
  popup_changed(&UnderpaintingState::scheme_choice, &UnderpaintingState::scheme_prev, &UnderpaintingState::scheme,
                choice);
}

void reset_underpainting_command(CommandInvocation*) { underpainting_reset_command(); }

void apply_underpainting_command(CommandInvocation*) { photo_panel_resnapshot(); }

void rebuild_photo_panel_document_menu() { build_color_scheme_menu(); }

void refresh_photo_panel_buttons() {
  auto& s = underpainting_commands_state();
  // While the panel is busy the last enabled state stands; it is not recomputed until a later
  // call.
  if (s.panel_busy) return;
  s.enabled_buttons = main_menus_disabled() ? 0 : 1;
}

namespace {

constexpr int16_t kColorSchemeMenuId = 208;
// Items 1 to 8 come with the menu (no scheme, a line, the six built-in schemes); documents follow.
constexpr int16_t kColorSchemeResourceItems = 8;
// Null until the pop-up is first registered; building the document items does nothing before that.
TbxMenuHandle color_scheme_menu = nullptr;

// One slider of the panel: the command its slider carries, the mirror it edits, its control.
struct PanelSlider {
  const char* command;
  int32_t UnderpaintingState::*mirror;
  int16_t control;
};
// Smart blur must stay first: registration gives index 0 the special refresh procedure, which
// itself refreshes slider 0.
constexpr PanelSlider kPanelSliders[] = {
    {"Set Smart Blur", &UnderpaintingState::smart_blur_fixed, kSmartBlurControl},
    {"Set Edge Amount", &UnderpaintingState::edge_fixed, kEdgeAmountControl},
    {"UP Set Hue", &UnderpaintingState::hue_fixed, kHueControl},
    {"UP Set Saturation", &UnderpaintingState::saturation_fixed, kSaturationControl},
    {"UP Set Value", &UnderpaintingState::value_fixed, kValueControl},
    {"UP Set Contrast", &UnderpaintingState::contrast_fixed, kContrastControl},
    {"UP Set Brightness", &UnderpaintingState::brightness_fixed, kBrightnessControl},
};

template <size_t I>
void locate_panel_slider(LegacySlider* slider) {
  // The pointer stays valid because the mirrors are fields of the one program-wide state.
  if (slider) slider->value_ptr = &(underpainting_state().*kPanelSliders[I].mirror);
}

template <size_t I>
int refresh_panel_slider() {
  set_bound_controls_long(kPanelSliders[I].control, underpainting_state().*kPanelSliders[I].mirror, true);
  return 0;
}

// The smart blur is also the auto-painting style's: moving it makes that style the artist's own.
int refresh_smart_blur_slider() {
  refresh_panel_slider<0>();
  if (!auto_painting_style_is_custom()) make_auto_painting_style_custom(1);
  // The style is asked about again after the call above, so the blur is stored only if the style
  // really is custom by then.
  if (auto_painting_style_is_custom()) store_auto_painting_smart_blur();
  return 0;
}

template <size_t... I>
void register_panel_sliders(std::index_sequence<I...>) {
  (register_slider_procedures(kPanelSliders[I].command, locate_panel_slider<I>,
                              I == 0 ? refresh_smart_blur_slider : refresh_panel_slider<I>),
   ...);
}

}  // namespace

void register_edge_type_popup(LegacyPopup* popup) { underpainting_state().edge_popup = popup; }

void register_color_scheme_popup(LegacyPopup* popup) {
  underpainting_state().scheme_popup = popup;
  if (!popup) return;
  // Loaded once and reused; if loading fails the handle stays null and the next registration tries
  // again.
  if (!color_scheme_menu) color_scheme_menu = popup_menu_kept(kColorSchemeMenuId);
  if (!color_scheme_menu) return;
  popup->menu = color_scheme_menu;
  popup->menu_id = kColorSchemeMenuId;
}

void build_color_scheme_menu() {
  TbxMenuHandle menu = color_scheme_menu;
  if (!menu) return;
  // Deletes from the end so the numbers of the items still to go do not shift: with 12 items, 12,
  // 11, 10 and 9 go and 1 to 8 stay.
  for (int16_t item = tbx_count_menu_items(menu); item > kColorSchemeResourceItems; --item)
    tbx_delete_menu_item(menu, item);
  if (!find_front_document_window()) return;
  static const unsigned char kLine[] = "\x01-";
  static const unsigned char kNeutral[] = "\x02XX";
  // This line is item 9, so the first document is item 10. As a 0-based choice that is 9, which
  // equals kFirstDocumentScheme; another item before the documents would break that match.
  tbx_append_menu_item(menu, kLine);
  for (BrslEditArea* area : window_menu_documents()) {
    // Appended neutral and then named, so that a title's characters show as they are.
    tbx_append_menu_item(menu, kNeutral);
    // Cleared for each document, so one without a window gets an empty title rather than its
    // neighbour's, and still keeps its place in the numbering.
    unsigned char title[256] = {};
    if (area->GetToolboxWindow()) tbx_get_window_title(area->GetToolboxWindow(), title);
    tbx_set_menu_item_text(menu, tbx_count_menu_items(menu), title);
  }
}

void register_underpainting_controls() {
  register_panel_sliders(std::make_index_sequence<std::size(kPanelSliders)>{});
  register_popup_preparation("Edge Effect Type", register_edge_type_popup);
  register_popup_preparation("UP Color Scheme", register_color_scheme_popup);
}

void forget_color_scheme_menu() { color_scheme_menu = nullptr; }
