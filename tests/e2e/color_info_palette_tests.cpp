// The Color Info palette through the whole program: Window > Palettes shows and hides it as its
// card (the menu item ticked while it shows), its sliders and number boxes set the active colour
// the brush paints with, and its menu's display switch retitles the sliders.

#include <gtest/gtest.h>

#include <string>

#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/legacy_slider.h"
#include "app/frame/main_window_handlers.h"
#include "app/frame/run_loop.h"
#include "color/colour_controls.h"
#include "color/packed_hls.h"
#include "color/working_colours.h"
#include "command_rows.h"
#include "commands/control_binding.h"
#include "paint/brush_host.h"
#include "palettes/card_windows.h"
#include "palettes/objects/slider_object.h"
#include "palettes/palette_menu_items.h"
#include "palettes/PaletteRecord.h"
#include "palettes/score_card_object.h"
#include "program_run.h"
#include "tbx_menu.h"
#include "TbxMenuRecord.h"
#include "tbx_textedit.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;

constexpr int16_t kColorInfoCard = 8;
constexpr int16_t kColorInfoShownCondition = 129;
constexpr const char* kToggleRow = "MenuWindow|ShowHide_Color_Info";
constexpr const char* kDisplayModeRow = "MenuColorSetPal|Display_as_RGB";

bool card_shows(int16_t index) {
  const score_card_object* card = score_card_at(index);
  return card && !card->Hidden() && card->palette && card->palette->window && card->palette->window->visible;
}

bool ticked() {
  std::wstring text;
  return palette_menu_state(kColorInfoShownCondition, text) != 0;
}

// The slider of the Color Info card bound to the control: the Colors palette has none, so the
// card's is the only one.
slider_object* card_slider(int16_t control) {
  const score_card_object* card = score_card_at(kColorInfoCard);
  for (palette_obj* o = next_bound_control(nullptr, control); o; o = next_bound_control(o, control))
    if (auto* s = dynamic_cast<slider_object*>(o); s && card && s->palette == card->palette) return s;
  return nullptr;
}

// As a drag of the thumb ends: the slider's variable holds the new value and its action runs.
void drag_to(slider_object* s, int component) {
  *s->slider->value_ptr = component << 16;
  s->slider->action_proc();
}

// As the user types into the number box and leaves it.
void type_into(slider_object* s, const char* number) {
  tbx_text_set_text(number, static_cast<int32_t>(std::char_traits<char>::length(number)), s->number_box);
  s->CommitTypedValue();
}

// The item of the card's own menu chosen as the user does: a press on the card's arrow pops the
// menu up and the item is picked from it.
void choose_from_card_menu(int16_t item) {
  static int32_t chosen = 0;
  score_card_object* card = score_card_at(kColorInfoCard);
  TbxMenuHandle menu = card ? card_options_menu(card->options_menu_id) : nullptr;
  if (!menu) return;
  chosen = static_cast<int32_t>(reinterpret_cast<const TbxMenuRecord*>(*menu)->menuID) << 16 | item;
  const PopupMenuTracker saved = popup_menu_tracker();
  popup_menu_tracker() = [](TbxMenuHandle, int16_t, int16_t, int16_t) { return chosen; };
  TbxEventRecord press{};
  press.what = kTbxMouseDown;
  press.where = ShortPoint{static_cast<int16_t>(card->bounds.top + 5), static_cast<int16_t>(card->bounds.right - 6)};
  card->Click(&press);
  popup_menu_tracker() = saved;
}

std::string slider_title(const slider_object* s) {
  const unsigned char* t = s->slider->title;
  return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
}

struct Observed {
  bool hidden_at_start = false, shown = false, ticked_when_shown = false, found = false;
  bool bound_to_colour = false, hidden_again = false, ticked_when_hidden = true;
  uint32_t after_drags = 0, after_typing = 0, background_after_drag = 0, main_kept = 0;
  std::string rgb_titles, hsv_titles;
  int16_t menu_items = 0;
  int32_t hue_shown = -1;
};

class ColorInfoRun : public ProgramRun {};

TEST_F(ColorInfoRun, ShownByItsCommandItsSlidersSetTheActiveColour) {
  Observed seen;
  bool done = false;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || done) return;
    done = true;
    seen.hidden_at_start = !card_shows(kColorInfoCard);
    testkit::run_command_row(kToggleRow);
    seen.shown = card_shows(kColorInfoCard);
    seen.ticked_when_shown = ticked();
    if (const score_card_object* card = score_card_at(kColorInfoCard))
      if (TbxMenuHandle menu = card_options_menu(card->options_menu_id)) seen.menu_items = tbx_count_menu_items(menu);
    slider_object* red = card_slider(kColorRedControl);
    slider_object* green = card_slider(kColorGreenControl);
    slider_object* blue = card_slider(kColorBlueControl);
    seen.found = red && green && blue && red->number_box && green->number_box && blue->number_box;
    if (seen.found) {
      seen.bound_to_colour = red->slider->value_ptr == bind_red_slider_value() &&
                             green->slider->value_ptr == bind_green_slider_value() &&
                             blue->slider->value_ptr == bind_blue_slider_value();
      activate_main_color(nullptr, nullptr);
      drag_to(red, 0x12);
      drag_to(green, 0x34);
      drag_to(blue, 0x56);
      seen.after_drags = brush_host_globals.painting_colour[0];
      type_into(green, "200");
      seen.after_typing = brush_host_globals.painting_colour[0];
      // With the background colour active the sliders edit it and leave the main colour alone.
      activate_background_color(nullptr, nullptr);
      drag_to(red, 0x40);
      seen.background_after_drag = brush_host_globals.painting_colour[1];
      seen.main_kept = brush_host_globals.painting_colour[0];
      seen.rgb_titles = slider_title(red) + "," + slider_title(green) + "," + slider_title(blue);
      choose_from_card_menu(1);
      seen.hsv_titles = slider_title(red) + "," + slider_title(green) + "," + slider_title(blue);
      seen.hue_shown = *red->slider->value_ptr;
      testkit::run_command_row(kDisplayModeRow);
      activate_main_color(nullptr, nullptr);
    }
    testkit::run_command_row(kToggleRow);
    seen.hidden_again = !card_shows(kColorInfoCard);
    seen.ticked_when_hidden = ticked();
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_afresh();
  Ticker::stop();
  ASSERT_TRUE(done);
  EXPECT_TRUE(seen.hidden_at_start);
  EXPECT_TRUE(seen.shown);
  EXPECT_TRUE(seen.ticked_when_shown);
  EXPECT_EQ(seen.menu_items, 1);
  ASSERT_TRUE(seen.found);
  EXPECT_TRUE(seen.bound_to_colour);
  EXPECT_EQ(seen.after_drags, 0x123456u);
  EXPECT_EQ(seen.after_typing, 0x12C856u);
  EXPECT_EQ(seen.background_after_drag & 0xFF0000u, 0x400000u);
  EXPECT_EQ(seen.main_kept, 0x12C856u);
  EXPECT_EQ(seen.rgb_titles, "Red,Green,Blue");
  EXPECT_EQ(seen.hsv_titles, "Hue,Saturation,Value");
  // Switched to HSV, the first slider shows the background colour's hue.
  EXPECT_EQ(seen.hue_shown, static_cast<int32_t>(rgb_to_hls(seen.background_after_drag) >> 24) << 16);
  EXPECT_TRUE(seen.hidden_again);
  EXPECT_FALSE(seen.ticked_when_hidden);
}

// Left shown, the palette is kept in the workspace's layout and shows again at the next start.
TEST_F(ColorInfoRun, ShownItComesBackAtTheNextStart) {
  bool done = false;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || done) return;
    done = true;
    if (!card_shows(kColorInfoCard)) testkit::run_command_row(kToggleRow);
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_afresh();
  Ticker::stop();
  ASSERT_TRUE(done);
  bool came_up = false, shown = false, has_sliders = false;
  run_until_up(
      [&](HWND) {
        shown = card_shows(kColorInfoCard);
        has_sliders = card_slider(kColorRedControl) != nullptr;
      },
      &came_up);
  ASSERT_TRUE(came_up);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(has_sliders);
}

}  // namespace
