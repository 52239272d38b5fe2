// The colour wheel on its own: a wheel of diameter 200 (an area of 300 x 200), its ring and
// triangle geometry, the marker kept on the triangle, the grey look while brushes take the
// clone colour, the pixels it draws, its tooltip texts, and a drag in the triangle that gives
// the brush engine the new current colour.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/graphics/gdiplus_bridge.h"
#include "brush_variant_record.h"
#include "color/color_commands.h"
#include "color/color_records.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/packed_hls.h"
#include "desktop.h"
#include "engine.h"
#include "input_script.h"
#include "paint/brush_host.h"
#include "palettes/color_wheel/CColorWheelBuddy.h"
#include "palettes/color_wheel_palette.h"
#include "palettes/small_pixmap.h"
#include "palette_stream_builder.h"
#include "commands/CommandInvocation.h"
#include "commands/MenuItemUpdateRecord.h"
#include "commands/control_binding.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_text_entry.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/records/palette_object_factory.h"
#include "palettes/records/palette_stream.h"
#include "scripts/session_script.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

constexpr ShortRect kArea{0, 0, 200, 300};

class ColorWheel : public testing::Test {
 protected:
  void SetUp() override {
    gdiplus_startup();  // as at start-up: the overlay is a GDI+ bitmap
    edit_current_colour();
    saved_hls_ = colour_hls_values().current;
    saved_rgb_ = current_colours().current;
    colour_hls_values().current = 0x40C08000;  // hue 64, saturation 192, lightness 128
    current_brush_variant.clone_sample = 0;
    wheel_.diameter = 200;
    wheel_.Prepare();
  }
  void TearDown() override {
    colour_hls_values().current = saved_hls_;
    current_colours().current = saved_rgb_;
    current_brush_variant.clone_sample = 0;
  }
  // A pixel of the cache, as 0xTTRRGGBB.
  uint32_t cached(int x, int y) const { return wheel_.pixel_cache()[static_cast<size_t>(y) * 200 + x]; }

  CWinColorWheelBuddy wheel_{nullptr};
  uint32_t saved_hls_ = 0, saved_rgb_ = 0;
};

TEST_F(ColorWheel, TheRingStartsBelowTheCentreAndGrowsClockwise) {
  EXPECT_TRUE(wheel_.InRing(100, 188));
  EXPECT_EQ(wheel_.HueAt(100, 188), 0);   // straight below
  EXPECT_EQ(wheel_.HueAt(12, 100), 64);   // straight to the left
  EXPECT_EQ(wheel_.HueAt(100, 12), 128);  // straight above
  EXPECT_FALSE(wheel_.InRing(100, 100));
  EXPECT_FALSE(wheel_.InRing(0, 0));
  // The geometry of a diameter of 200: ring radii 98 and 78, the triangle's corners.
  EXPECT_DOUBLE_EQ(wheel_.ring_outer, 98);
  EXPECT_DOUBLE_EQ(wheel_.ring_inner, 78);
  EXPECT_FLOAT_EQ(wheel_.vertex_tip.x, 100 + 76);
  EXPECT_EQ(cached(0, 0), 0u);            // outside: never drawn
  EXPECT_EQ(cached(100, 188) >> 24, 0u);  // the middle of the ring is opaque
}

TEST_F(ColorWheel, EveryPointShowsTheColourAClickThereGives) {
  // Around the ring and across the triangle, the pixel shown and the colour the edited colour
  // would take agree to a few steps (the picture is worked out in floating point).
  const WheelPoint tip = wheel_.vertex_tip;
  const struct {
    int x, y;
  } ring[] = {{100, 188}, {12, 100}, {100, 12}, {188, 100}, {40, 40}, {160, 160}};
  struct Point {
    int x, y;
    uint32_t hls;
  };
  std::vector<Point> points;
  for (const auto& r : ring)
    points.push_back(Point{r.x, r.y, static_cast<uint32_t>(wheel_.HueAt(r.x, r.y)) << 24 | 0x00FF8000u});
  points.push_back(Point{static_cast<int>(tip.x) - 6, static_cast<int>(tip.y), wheel_.ColorAt(WheelPoint{tip.x - 6, tip.y})});
  for (const auto& p : points) {
    const uint32_t shown = cached(p.x, p.y) & 0x00FFFFFF, given = hls_to_rgb(p.hls) & 0x00FFFFFF;
    for (int shift : {16, 8, 0})
      EXPECT_NEAR(static_cast<int>(shown >> shift & 0xFF), static_cast<int>(given >> shift & 0xFF), 8) << p.x << "," << p.y;
  }
}

TEST_F(ColorWheel, TheTriangleGivesSaturationAcrossAndLightnessUp) {
  const WheelPoint tip = wheel_.vertex_tip;
  const uint32_t at_tip = wheel_.ColorAt(WheelPoint{tip.x - 0.5f, tip.y});
  EXPECT_EQ(at_tip >> 24, 64u);                     // the edited colour's hue
  EXPECT_EQ((at_tip >> 8) & 0xFF, 128u);            // half way up
  EXPECT_GT((at_tip >> 16) & 0xFF, 250u);           // fully saturated
  EXPECT_EQ((wheel_.ColorAt(wheel_.vertex_top) >> 8) & 0xFF, 255u);
  EXPECT_EQ((wheel_.ColorAt(wheel_.vertex_bottom) >> 8) & 0xFF, 0u);
  // The marker for a colour lies where that colour is.
  const WheelPoint m = wheel_.MarkerFor(0x40C08000);
  EXPECT_TRUE(wheel_.InTriangle(m));
  const uint32_t back = wheel_.ColorAt(m);
  EXPECT_NEAR(static_cast<int>((back >> 16) & 0xFF), 192, 1);
  EXPECT_NEAR(static_cast<int>((back >> 8) & 0xFF), 128, 1);
}

TEST_F(ColorWheel, PointsOutsideTheTriangleComeToItsBorder) {
  const WheelPoint tip = wheel_.vertex_tip;
  // Right of both slanted edges: the tip.
  const WheelPoint far = wheel_.ClampToTriangle(WheelPoint{tip.x + 40, tip.y});
  EXPECT_FLOAT_EQ(far.x, tip.x);
  EXPECT_FLOAT_EQ(far.y, tip.y);
  // Below the bottom edge: onto it.
  const WheelPoint below = wheel_.ClampToTriangle(WheelPoint{140, 190});
  EXPECT_NEAR(below.y, wheel_.center + (tip.x - below.x) * wheel_.tan_angle, 1e-3);
  // Shift-right from 5 pixels left of the tip stays on the triangle.
  wheel_.marker_x = tip.x - 5;
  wheel_.marker_y = tip.y;
  EXPECT_TRUE(wheel_.KeyDown(29, 0x200));
  EXPECT_LE(wheel_.marker_x, tip.x);
  EXPECT_TRUE(wheel_.InTriangle(WheelPoint{wheel_.marker_x - 0.01f, wheel_.marker_y}));
  // Again: the clamped marker does not move, the key is still handled, nothing changes.
  const uint32_t before = colour_hls_values().current;
  EXPECT_TRUE(wheel_.KeyDown(29, 0x200));
  EXPECT_EQ(colour_hls_values().current, before);
  EXPECT_FALSE(wheel_.KeyDown('a', 0));
}

// Each arrow key that moves the colour is one choice a script must replay: it records the colour
// it gave, once.
TEST_F(ColorWheel, AnArrowKeyThatMovesTheColourRecordsIt) {
  ScriptSession session;
  session.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&session);
  EXPECT_TRUE(wheel_.KeyDown(31, 0x200));  // down
  detach_recording_session(&session);
  ScriptSession expected;
  expected.flags = kSessionOpen | kSessionRecording;
  record_color_to_session(&expected, true, current_colours().current);
  EXPECT_EQ(session.bytes, expected.bytes);
  EXPECT_NE(colour_hls_values().current, 0x40C08000u);
}

TEST_F(ColorWheel, TheCloneColourGreysTheWheelAndBack) {
  const uint32_t colour = cached(100, 188);
  EXPECT_NE((colour >> 16) & 0xFF, colour & 0xFF);  // blue at the bottom of the ring
  current_brush_variant.clone_sample = 1;
  wheel_.Prepare();
  const uint32_t grey = cached(100, 188);
  EXPECT_EQ((grey >> 16) & 0xFF, grey & 0xFF);
  EXPECT_EQ((grey >> 8) & 0xFF, grey & 0xFF);
  EXPECT_EQ(grey >> 24, 255u - 128u);  // half opacity
  current_brush_variant.clone_sample = 0;
  wheel_.Prepare();
  EXPECT_EQ(cached(100, 188), colour);
}

TEST_F(ColorWheel, AWideAreaDrawsAWheelAsHighAsTheAreaAtItsLeft) {
  TbxHandle pixmap = new_small_pixmap(200, 300);
  ASSERT_NE(pixmap, nullptr);
  std::fill_n(small_pixmap_pixels(pixmap), 200 * 300, 0xFF000000u);
  const ShortRect part{0, 0, 200, 300};
  wheel_.DrawOffscreen(pixmap, &part, kArea);
  EXPECT_EQ(wheel_.diameter, 200);
  const uint32_t* px = small_pixmap_pixels(pixmap);
  EXPECT_EQ(px[188 * 300 + 100] >> 24, 0u);      // the ring, opaque
  EXPECT_EQ(px[100 * 300 + 250], 0xFF000000u);   // right of the wheel: untouched
  EXPECT_EQ(px[0], 0xFF000000u);
  tbx_free_handle(pixmap);
  int16_t w = 300, h = 200;
  wheel_.ConstrainSize(&w, &h);
  EXPECT_EQ(h, 300);
}

// The tooltip reads the colour as the palette's sliders do, in RGB or HSV; the readout square's
// own modes (percentages, decimal, hexadecimal) leave it alone.
TEST_F(ColorWheel, TheTooltipShowsTheColourAsThePaletteDoes) {
  current_colours().current = 0x00FF8000;
  unsigned char text[256] = {};
  auto tooltip = [&] {
    text[0] = 0;
    wheel_.GetTooltip(kArea, nullptr, text);
    return std::string(reinterpret_cast<char*>(text + 1), text[0]);
  };
  ColorCommandsState& state = color_commands_state();
  const ColorCommandsState kept = state;
  for (const int16_t square_mode : {0, 1, 2}) {
    SCOPED_TRACE(square_mode);
    state.colors_display_mode = square_mode;
    state.color_info_hsv = 0;
    EXPECT_FALSE(wheel_.GetTooltip(kArea, nullptr, text));
    EXPECT_EQ(tooltip(), "R:255 G:128 B:0");
    state.color_info_hsv = 1;
    EXPECT_EQ(tooltip(), "H:64 S:192 V:128");
  }
  color_wheel_palette_state().tooltip_shown = 0;
  EXPECT_EQ(tooltip(), "");
  color_wheel_palette_state().tooltip_shown = 1;
  state = kept;
}

TEST_F(ColorWheel, ADragInTheTriangleGivesTheBrushTheNewColour) {
  plat::test::Desktop desktop;
  const ShortRect bounds{100, 100, 300, 300};
  static const unsigned char title[] = "\x05" "Wheel";
  TbxWindowRecord* window = tbx_new_window(&bounds, title, true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  ASSERT_NE(window, nullptr);
  const WheelPoint tip = wheel_.vertex_tip;
  // From the middle of the triangle to beyond the tip: the marker ends on the tip.
  desktop.input().at(plat::test::ms(5)).move_to(POINT{100 + 100, 100 + 100}).press(plat::test::Button::Left);
  desktop.input().after(plat::test::ms(20)).move_to(POINT{100 + 195, 100 + 100}).after(plat::test::ms(20)).release(plat::test::Button::Left);
  TbxEventRecord down{};
  tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
  const ShortPoint at{100, 100};
  EXPECT_TRUE(wheel_.Click(&window->port, ShortRect{0, 0, 200, 200}, &at, 0, 0));
  EXPECT_FLOAT_EQ(wheel_.marker_x, tip.x);
  const uint32_t hls = colour_hls_values().current;
  EXPECT_EQ(hls >> 24, 64u);
  EXPECT_EQ(current_colours().current, hls_to_rgb(hls) & 0x00FFFFFF);
  EXPECT_EQ(dabworks::Engine::instance().colour_word(0) & 0x00FFFFFF, current_colours().current);
  tbx_dispose_window(window);
}

// A grey's RGB value tells no hue: a click on the ring must leave the hue the user chose in the
// colour, and the Color Info sliders (showing hue, saturation and lightness) must show it too.
TEST_F(ColorWheel, ARingClickOnAGreyKeepsTheChosenHueForTheSlidersToo) {
  ColorCommandsState& state = color_commands_state();
  const ColorCommandsState saved_state = state;
  state.color_info_hsv = 1;
  colour_hls_values().current = 0x00002A00;
  current_colours().current = 0x2A2A2A;
  plat::test::Desktop desktop;
  const ShortRect bounds{100, 100, 300, 300};
  static const unsigned char title[] = "\x05" "Wheel";
  TbxWindowRecord* window = tbx_new_window(&bounds, title, true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  ASSERT_NE(window, nullptr);
  desktop.input().at(plat::test::ms(5)).move_to(POINT{100 + 100, 100 + 5}).press(plat::test::Button::Left);
  desktop.input().after(plat::test::ms(20)).release(plat::test::Button::Left);
  TbxEventRecord down{};
  tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
  const ShortPoint at{5, 100};  // the top of the ring
  EXPECT_TRUE(wheel_.Click(&window->port, ShortRect{0, 0, 200, 200}, &at, 0, 0));
  const uint32_t hls = colour_hls_values().current;
  EXPECT_EQ(hls >> 24, wheel_.HueAt(100, 5));
  EXPECT_NE(hls >> 24, 0u);
  EXPECT_EQ(hls & 0x00FFFF00u, 0x00002A00u);
  EXPECT_EQ(current_colours().current, 0x2A2A2Au);
  EXPECT_EQ(state.current_red, static_cast<int32_t>(hls >> 24) << 16);
  EXPECT_EQ(state.current_green, 0);
  EXPECT_EQ(state.current_blue, 0x2A << 16);
  tbx_dispose_window(window);
  state = saved_state;
}

// The area bound to "Current Color" hosts the wheel; once it took the keys, the arrows move the
// colour, until typing ends anywhere (a click into a document or another field).
TEST_F(ColorWheel, TheWheelsAreaTakesTheArrowsUntilTypingEnds) {
  std::vector<uint8_t> record;
  palettetest::add_record(record, palettetest::Header{1, 20, 0x8000A00, {0, 0, 200, 200}, {}, "Current Color"}, 258,
                          [](PaletteRecordWriter& w) {
                            w.Short(-1);
                            for (const char* name : {"", "", "Current Color", ""}) palettetest::put_name(w, name, 64);
                          });
  PaletteRecordReader reader(record.data(), record.size());
  std::unique_ptr<palette_obj> object(create_palette_object(reader, nullptr));
  ASSERT_NE(object, nullptr);
  auto* area = static_cast<quickdraw_rect_object*>(object.get());
  auto* wheel = dynamic_cast<CWinColorWheelBuddy*>(area->buddy);
  ASSERT_NE(wheel, nullptr);
  wheel->diameter = 200;
  wheel->Prepare();
  TbxEventRecord left{};
  left.what = kTbxKeyDown;
  left.message = 28;
  left.modifiers = 0x200;
  EXPECT_FALSE(palette_object_key(left));  // nobody took the keys yet
  active_palette_text_field() = area;
  const uint32_t before = colour_hls_values().current;
  EXPECT_TRUE(palette_object_key(left));
  EXPECT_NE(colour_hls_values().current, before);
  end_palette_text_entry();
  EXPECT_FALSE(palette_object_key(left));
  object.reset();
  clear_control_bindings();
}

}  // namespace

// The Colors palette menu's section toggles: one section hidden at a time, the other's item dim
// meanwhile, and either toggle brings both back.
TEST(ColorPaletteMenu, OneSectionHidesAtATimeAndEitherToggleShowsBoth) {
  ColorWheelPaletteState& s = color_wheel_palette_state();
  const ColorWheelPaletteState saved = s;
  TbxMenuHandle menu = tbx_create_menu(4730, reinterpret_cast<const unsigned char*>("\x06" "Colors"));
  tbx_append_literal_menu_item(menu, reinterpret_cast<const unsigned char*>("\x04" "Info"));
  tbx_append_literal_menu_item(menu, reinterpret_cast<const unsigned char*>("\x05" "Wheel"));
  tbx_install_menu(menu, -1);
  auto enabled = [&](void (*update)(const MenuItemUpdateRecord*), int16_t item) {
    MenuItemUpdateRecord record;
    record.menu_id = 4730;
    record.item = item;
    update(&record);
    return tbx_menu_item_enabled(menu, item);
  };
  struct Step {
    void (*toggle)(CommandInvocation*);
    int16_t state;
    bool info_enabled, wheel_enabled;
  };
  s.state = kBothSectionsShown;
  for (const Step& step : {Step{toggle_color_wheel_info_command, kInfoHidden, true, false},
                           Step{toggle_color_wheel_wheel_command, kBothSectionsShown, true, true},
                           Step{toggle_color_wheel_wheel_command, kWheelHidden, false, true},
                           Step{toggle_color_wheel_info_command, kBothSectionsShown, true, true}}) {
    step.toggle(nullptr);
    EXPECT_EQ(s.state, step.state);
    EXPECT_EQ(enabled(update_colors_show_hide_color_info_item, 1), step.info_enabled) << s.state;
    EXPECT_EQ(enabled(update_show_hide_color_wheel_item, 2), step.wheel_enabled) << s.state;
  }
  tbx_uninstall_menu(4730);
  tbx_free_menu(menu);
  s = saved;
}
