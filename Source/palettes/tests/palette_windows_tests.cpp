#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "Framework/ItemFactory.h"
#include "palettes/PaletteBackground.h"
#include "palettes/palette_redraw.h"
#include "tbx_theme.h"

#include "app/files/preferences.h"
#include "app/frame/main_window_handlers.h"
#include "desktop.h"
#include "palettes/palette_help_tags.h"
#include "palettes/PaletteRecord.h"
#include "palettes/quickdraw_rect_object.h"
#include "tbx_event.h"
#include "palettes/palette_list.h"
#include "palettes/palette_visibility.h"
#include "palettes/tooltip_preference.h"
#include "commands/menu_state.h"
#include "app/graphics/screen_geometry.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

TbxWindowRecord* new_window(int16_t left) {
  const ShortRect r{100, left, 200, static_cast<int16_t>(left + 100)};
  return tbx_new_window(&r, reinterpret_cast<const unsigned char*>("\x01W"), true, kTbxPlainBoxProc, kTbxInFront,
                        false, 0);
}

TEST(PaletteHelpTags, OneTagAtATimeAndDismissingDisposesIt) {
  plat::test::Desktop desktop;
  EXPECT_EQ(dismiss_palette_tooltip(), nullptr);  // none open
  TbxWindowRecord* first = new_window(10);
  TbxWindowRecord* second = new_window(200);
  set_help_tag_window(first);
  set_help_tag_window(second);  // the first stays registered
  EXPECT_EQ(help_tag_window(), first);
  EXPECT_EQ(dismiss_palette_tooltip(), first);
  EXPECT_EQ(help_tag_window(), nullptr);
  EXPECT_EQ(tbx::first_window(), second);  // the tag's window went
  tbx_dispose_window(second);
}

TEST(PaletteHelpTags, TheToggleTurnsThePreferenceOverAndKeepsTheOtherFlags) {
  PreferenceRecord& record = preference_record();
  const PreferenceRecord kept = record;
  set_help_tags(1);
  EXPECT_TRUE(help_tags_enabled());
  const uint8_t flags = reinterpret_cast<const uint8_t*>(&record)[1];
  toggle_help_tags();
  EXPECT_FALSE(help_tags_enabled());
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&record)[1], flags);  // the colour palette's form stays
  toggle_help_tags();
  EXPECT_TRUE(help_tags_enabled());
  set_help_tags(0);
  EXPECT_FALSE(help_tags_enabled());
  record = kept;
}

TEST(PaletteWindows, FloatingWindowsTakeTheActiveOrInactiveLook) {
  plat::test::Desktop desktop;
  init_background_record();
  TbxWindowRecord* floating_window = new_window(10);
  TbxWindowRecord* plain_window = new_window(200);
  WindowHandlerRecord floating, plain;
  set_window_handlers_for_kind(&floating, kWindowKindFloating);
  set_window_handlers_for_kind(&plain, kWindowKindPlain);
  floating.attach(&floating, floating_window);
  plain.attach(&plain, plain_window);
  tbx_hilite_window(plain_window, true);
  set_floating_windows_active(true);
  EXPECT_TRUE(floating_window->hilited);
  set_floating_windows_active(false);
  EXPECT_FALSE(floating_window->hilited);
  EXPECT_TRUE(plain_window->hilited);  // not a floating window
  floating.forget(&floating);
  plain.forget(&plain);
  init_background_record();
  tbx_dispose_window(floating_window);
  tbx_dispose_window(plain_window);
}

TEST(PaletteWindows, TheListFindsPalettesByTheirId) {
  PaletteRecord colours, layers;
  colours.id = 5;
  layers.id = 7;
  init_palette_list();
  palette_list() = {&colours, &layers};
  EXPECT_EQ(find_palette_by_id(7), &layers);
  EXPECT_EQ(find_palette_by_id(6), nullptr);
  init_palette_list();
  EXPECT_TRUE(palette_list().empty());
}

TEST(PaletteVisibility, TheToggleFlipsThePreference) {
  const uint8_t saved = preference_record().palettes_shown;
  preference_record().palettes_shown = 1;
  EXPECT_TRUE(palettes_shown());
  toggle_palette_visibility();
  EXPECT_FALSE(palettes_shown());
  EXPECT_EQ(preference_record().palettes_shown, 0);
  toggle_palette_visibility();
  EXPECT_TRUE(palettes_shown());
  preference_record().palettes_shown = saved;
}

}  // namespace

namespace {

// A press over a palette keeps the tags quiet until the pointer moves on from where it was let
// go. At the end of a run that quiet is forgotten: in the next start, a pointer resting on an
// object that has help brings its tag, though the last run ended with the button pressed there.
TEST(PaletteHelpTags, APressLeftFromTheLastRunDoesNotQuietenTheNextRunsTags) {
  plat::test::Desktop desktop;
  refresh_screen_geometry(get_screen_geometry());
  const bool enabled = help_tags_enabled();
  set_help_tags(1);
  PaletteRecord palette;
  palette.window = new_window(100);
  const ShortRect bounds{10, 10, 40, 90};
  quickdraw_rect_object area(-1, -1, bounds, bounds);
  const unsigned char note[] = "\x06" "Mixing";
  std::memcpy(area.note, note, sizeof note);
  queue_append(palette.objects, &area);
  TbxEventRecord event{};
  event.where = ShortPoint{20, 30};
  // Rests on the object, a tick at a time, until its tag comes or 3 times its delay has passed.
  auto rest = [&] {
    for (int i = 0; i < 3 * kHelpTagRestTicks && !help_tag_window(); ++i) {
      desktop.clock().advance(plat::test::ms(17));
      event.what = 0;
      event.when = tbx_ticks_since_start();
      run_help_tag_delay(&palette, &event);
    }
    return palette_help_tag_text();
  };
  desktop.clock().advance(plat::test::ms(100));
  EXPECT_EQ(rest(), L"Mixing");
  // The press, and the run's end before the button comes back up.
  dismiss_palette_tooltip();
  event.what = kTbxMouseDown;
  event.when = tbx_ticks_since_start();
  run_help_tag_delay(&palette, &event);
  EXPECT_EQ(rest(), L"") << "quiet after a press";
  forget_palette_help_tags();
  EXPECT_EQ(rest(), L"Mixing");
  forget_palette_help_tags();
  EXPECT_EQ(help_tag_window(), nullptr);
  queue_unlink(&area);
  tbx_dispose_window(palette.window);
  set_help_tags(enabled ? 1 : 0);
}

// A tag of two lines is two line heights high, as wide as the wider line and a margin each side,
// its top 20 pixels below the point; while a modal dialog runs no tag is made.
TEST(PaletteHelpTags, ATagHoldsOneLinePerReturnBelowThePoint) {
  plat::test::Desktop desktop;
  refresh_screen_geometry(get_screen_geometry());
  TbxWindowRecord* tag = show_help_tag(L"Brush\rthe painting tool", ShortPoint{300, 400}, nullptr);
  ASSERT_NE(tag, nullptr);
  ShortRect r{};
  tbx_window_screen_rect(tag, kTbxContentRect, &r);
  EXPECT_EQ(r.top, 320);
  EXPECT_EQ(r.left, 405);
  EXPECT_EQ(r.bottom - r.top, 2 * kHelpTagLineHeight);
  TbxWindowRecord* one = show_help_tag(L"the painting tool", ShortPoint{300, 400}, nullptr);
  ShortRect single{};
  tbx_window_screen_rect(one, kTbxContentRect, &single);
  EXPECT_EQ(single.right - single.left, r.right - r.left);
  EXPECT_EQ(single.bottom - single.top, kHelpTagLineHeight);
  tbx_dispose_window(one);
  tbx_dispose_window(tag);
  EXPECT_EQ(show_help_tag(L"", ShortPoint{300, 400}, nullptr), nullptr);
  disable_main_menus(true);
  EXPECT_EQ(show_help_tag(L"Brush", ShortPoint{300, 400}, nullptr), nullptr);
  disable_main_menus(false);
}

}  // namespace

namespace {

// The palette background as an element of a layout file sets it, the layer getting it with red
// and blue exchanged.
TEST(PaletteBackgroundElement, TheColorAttributeSetsTheBackgroundAndTheLayersErasingColour) {
  const uint32_t kept = palette_background_color();
  const COLORREF kept_layer = TBX_SetBackgroundColor(RGB(1, 2, 3));
  auto read = [](const char* text) {
    PaletteBackground element(nullptr);
    Vantyr::Brisal::Framework::AttributeMap attributes;
    if (text) attributes["color"] = text;
    element.ReadAttributes(attributes);
  };
  read("FF0000");
  EXPECT_EQ(palette_background_color(), 0x00FF0000u);
  EXPECT_EQ(TBX_SetBackgroundColor(RGB(1, 2, 3)), RGB(0xFF, 0, 0));
  read("");  // nothing: the layer keeps what it had
  read(nullptr);
  EXPECT_EQ(TBX_SetBackgroundColor(RGB(1, 2, 3)), RGB(1, 2, 3));
  read("zz");  // no number: the colour stays and the layer still gets it
  EXPECT_EQ(palette_background_color(), 0x00FF0000u);
  EXPECT_EQ(TBX_SetBackgroundColor(kept_layer), RGB(0xFF, 0, 0));
  EXPECT_NE(Vantyr::Brisal::Framework::ItemFactory::Instance()->CreatorFor("palette-background"), nullptr);
  std::ostringstream back;
  back << std::hex << kept;
  read(back.str().c_str());
  EXPECT_EQ(palette_background_color(), kept);
  TBX_SetBackgroundColor(kept_layer);
}

}  // namespace
