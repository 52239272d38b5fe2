/*
 * Runs a modal loop over one shared state, in which st.width and st.height are the values being
 * edited. The sliders hold pointers to these two numbers, and apply_slider_values passes them on,
 * rounded, to the palette and to the number fields. A typed number takes the opposite way:
 * field_value checks it, slider_set_value moves the slider, and apply_slider_values then does the
 * rest. The dialog and both sliders must exist before the loop starts.
 */
#include "color/sets/swatch_size_dialog.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_slider.h"
#include "color/color_commands.h"
#include "commands/menu_state.h"
#include "tbx_dialog.h"
#include "tbx_window.h"

namespace {

enum : int16_t { kOkItem = 1, kCancelItem = 2, kWidthSlider = 5, kWidthField = 6, kHeightSlider = 7, kHeightField = 8 };

// The sliders hold 16.16 pixels, so that their value texts read as whole pixels.
struct SwatchSizeDialogState {
  TbxDialogPtr dialog = nullptr;
  LegacySlider* width_slider = nullptr;
  LegacySlider* height_slider = nullptr;
  int32_t width = 0, height = 0;
};

// A single static instance, because the slider action takes no arguments and the draw procedure
// gets just a dialog and an item number, so neither could be handed the state.
SwatchSizeDialogState& state() {
  static SwatchSizeDialogState st;
  return st;
}

// Rounds to the nearest pixel by adding a half before the shift: 10.5 is 0xA8000, plus 0x8000 is
// 0xB0000, which gives 11.
int16_t whole(int32_t fixed) { return static_cast<int16_t>((fixed + 0x8000) >> 16); }

void set_field(int16_t item, int16_t value) {
  const std::string text = std::to_string(value);
  // Room for the length byte and the longest int16_t text, the six characters of -32768.
  unsigned char p[16];
  p[0] = static_cast<unsigned char>(text.size());
  std::memcpy(p + 1, text.data(), text.size());
  tbx_set_item_text(dialog_item_handle(state().dialog, item), p);
}

// A field's number; false when it holds anything but a whole number in the sliders' range.
bool field_value(int16_t item, int16_t* value) {
  unsigned char p[256] = {};
  tbx_get_item_text(dialog_item_handle(state().dialog, item), p);
  const std::string text(reinterpret_cast<const char*>(p + 1), p[0]);
  if (text.empty() || text.size() > 4) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // strtol stops at the first character it can't use, so "12a" leaves end on the "a" and is
  // refused; "3" and "65" fail the range of 4 to 64.
  if (*end != 0 || v < kLeastSwatchSide || v > kMostSwatchSide) return false;
  *value = static_cast<int16_t>(v);
  return true;
}

int apply_slider_values() {
  SwatchSizeDialogState& st = state();
  set_swatch_size(whole(st.width), whole(st.height));
  set_field(kWidthField, whole(st.width));
  set_field(kHeightField, whole(st.height));
  return 0;
}

void draw_slider_item(TbxDialogPtr, int16_t item) {
  SwatchSizeDialogState& st = state();
  slider_sync_to_value(item == kWidthSlider ? st.width_slider : st.height_slider);
}

LegacySlider* make_slider(int16_t item, int32_t* value) {
  SwatchSizeDialogState& st = state();
  ShortRect r = dialog_item_rect(st.dialog, item);
  r.top = static_cast<int16_t>(r.top + 1);
  r.bottom = static_cast<int16_t>(r.bottom - 1);
  // The slider is given the address of the number, which must outlive it; both numbers live in the
  // static state.
  return slider_create(&r, kLeastSwatchSide << 16, kMostSwatchSide << 16, value, &st.dialog->port,
                       apply_slider_values, "", slider_text_pixels, 1 << 16, 1);
}

// Disposes of the sliders before the dialog, since they were created on its port. It also turns
// the menus back on, so it belongs to the paths that come after they were turned off.
void close_dialog() {
  SwatchSizeDialogState& st = state();
  if (st.width_slider) slider_dispose(st.width_slider);
  if (st.height_slider) slider_dispose(st.height_slider);
  st.width_slider = st.height_slider = nullptr;
  tbx_free_dialog(st.dialog);
  st.dialog = nullptr;
  disable_main_menus(false);
}

}  // namespace

void customize_swatch_size() {
  SwatchSizeDialogState& st = state();
  const int16_t old_width = color_commands_state().swatch_width;
  const int16_t old_height = color_commands_state().swatch_height;
  st.dialog = new_dialog_centered(kSwatchSizeDialog, nullptr, kTbxInFront);
  if (!st.dialog) return;
  install_user_item_proc(st.dialog, kWidthSlider, draw_slider_item);
  install_user_item_proc(st.dialog, kHeightSlider, draw_slider_item);
  set_field(kWidthField, old_width);
  set_field(kHeightField, old_height);
  // Set before make_slider, which gives the slider a pointer to this number and its starting value
  // with it.
  st.width = old_width << 16;
  st.height = old_height << 16;
  st.width_slider = make_slider(kWidthSlider, &st.width);
  // The second slider is not tried when the first fails, so the failure branch has at most the
  // width slider to dispose of. The menus are still on at that point, which is why it doesn't call
  // close_dialog.
  st.height_slider = st.width_slider ? make_slider(kHeightSlider, &st.height) : nullptr;
  if (!st.width_slider || !st.height_slider) {
    error_alert(kOutOfMemoryAlert);
    if (st.width_slider) slider_dispose(st.width_slider);
    st.width_slider = nullptr;
    tbx_free_dialog(st.dialog);
    st.dialog = nullptr;
    return;
  }
  tbx_select_item_text(st.dialog, kWidthField, 0, 32767);
  tbx_show_window(st.dialog);
  draw_default_button_ring(st.dialog);
  disable_main_menus(true);
  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    if (item == kOkItem) {
      close_dialog();
      return;
    }
    if (item == kCancelItem) {
      close_dialog();
      // The palette has followed the edits all along, so Cancel has to set the old size again
      // rather than just drop the new one.
      set_swatch_size(old_width, old_height);
      return;
    }
    if (item == kWidthSlider || item == kHeightSlider) {
      track_slider_under_pointer(st.dialog, item == kWidthSlider ? st.width_slider : st.height_slider);
    } else if (item == kWidthField || item == kHeightField) {
      int16_t value = 0;
      // A number still being typed is passed over: the "1" on the way to "16" is below 4, so
      // slider and palette keep their last size.
      if (!field_value(item, &value)) continue;
      LegacySlider* slider = item == kWidthField ? st.width_slider : st.height_slider;
      // An edit that leaves the number the same, such as "8" becoming "08", changes nothing and
      // leaves the text as typed.
      if ((item == kWidthField ? st.width : st.height) == value << 16) continue;
      // The slider goes first, because apply_slider_values reads st.width and st.height and not
      // the typed number.
      slider_set_value(slider, value << 16, 0);
      apply_slider_values();
    }
  }
}
