// The program-drawn areas and flat colour rectangles of palette records: their procedures by name,
// double clicks, how they follow the palette's edges, and what they paint.
#include <gtest/gtest.h>

#include <vector>

#include "clock.h"
#include "commands/control_binding.h"
#include "desktop.h"
#include "input_script.h"
#include "tbx_port.h"
#include "palette_stream_builder.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/program_area_object.h"
#include "palettes/palette_list.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_windows.h"
#include "palettes/picture_text.h"
#include "app/graphics/interface_drawing.h"
#include "palettes/records/palette_object_factory.h"
#include "palettes/small_pixmap.h"
#include "port_pixels.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

using palettetest::add_record;
using palettetest::Header;

struct Calls {
  int clicks = 0, double_clicks = 0, draws = 0;
};
Calls& calls() {
  static Calls c;
  return c;
}

int32_t count_click(rect_program_object*, const TbxEventRecord*) {
  ++calls().clicks;
  return 1;
}
void count_double_click() { ++calls().double_clicks; }
// Paints the area's picture a pure blue.
void paint_blue(TbxHandle picture, const ShortRect*, int16_t pass, bool*) {
  ++calls().draws;
  if (pass != kPaletteDrawOffscreenPass) return;
  uint32_t* pixels = small_pixmap_pixels(picture);
  std::fill(pixels, pixels + small_pixmap_rows(picture) * small_pixmap_columns(picture), 0x000000FFu);
}

// The same, with a label drawn into the picture through a port of its own.
void paint_blue_labelled(TbxHandle picture, const ShortRect* rect, int16_t pass, bool* dimmed) {
  paint_blue(picture, rect, pass, dimmed);
  if (pass != kPaletteDrawOffscreenPass) return;
  const unsigned char label[] = {2, 'H', ':'};
  draw_pstring_in_picture(picture, 2, 10, label);
}

auto program_tail(const char* click, const char* draw) {
  return [=](PaletteRecordWriter& w) {
    w.Short(-1);
    w.Short(-1);
    w.Byte(0);
    w.Byte(0);
    w.Byte(0);
    w.Byte(0);
    palettetest::put_name(w, "", 64);
    palettetest::put_name(w, click, 64);
    palettetest::put_name(w, "Current Color", 64);
    palettetest::put_name(w, draw, 64);
  };
}

auto flat_tail(uint32_t color, uint32_t second, int16_t split) {
  return [=](PaletteRecordWriter& w) {
    w.Long(static_cast<int32_t>(color));
    w.Long(static_cast<int32_t>(second));
    w.Short(split);
  };
}

class ProgramAreas : public testing::Test {
 protected:
  void SetUp() override {
    plat::Clock::instance().set_virtual(true);
    clear_control_bindings();
    init_palette_list();
    register_program_click_procedures(367, count_click, count_double_click);  // "Set Current Color"
    register_program_draw_procedure(136, paint_blue);                         // "Current Color"
    calls() = Calls{};
    std::vector<uint8_t> records;
    add_record(records, Header{1, kProgramAreaKind, 0x8000A00, {10, 10, 30, 50}, {}, ""}, 264,
               program_tail("Set Current Color", "Current Color"));
    add_record(records, Header{2, kFlatColorKind, 0x8200A00, {40, 10, 60, 100}, {}, ""}, 138,
               flat_tail(0x00FF0000, 0x0000FF00, 40));
    stream_ = palettetest::palette_stream(5, "Colors", 120, 70, 2, records);
    palette_ = read_palette_stream(stream_.data(), stream_.size(), -1);
    ASSERT_NE(palette_, nullptr);
    ASSERT_TRUE(open_palette_window(palette_, ShortPoint{100, 100}));
    area_ = static_cast<rect_program_object*>(static_cast<palette_obj*>(palette_->objects.next));
    flat_ = static_cast<rect_flat_color_object*>(static_cast<palette_obj*>(palette_->objects.next->next));
  }
  void TearDown() override {
    dispose_palette(palette_);
    register_program_click_procedures(367, nullptr, nullptr);
    register_program_draw_procedure(136, nullptr);
    clear_control_bindings();
  }
  // The pointer is at the point (local to the palette) when the area takes the press there.
  bool click_at(int16_t h, int16_t v) { return click_on(palette_, area_, h, v); }
  bool click_on(PaletteRecord* palette, rect_program_object* area, int16_t h, int16_t v) {
    ShortRect content{};
    tbx_window_screen_rect(palette->window, kTbxContentRect, &content);
    desktop_.input().at(plat::test::ms(0)).move_to(POINT{content.left + h, content.top + v});
    desktop_.run_until_idle();
    tbx_set_current_port(&palette->window->port);
    TbxEventRecord e{};
    e.what = kTbxMouseDown;
    e.where = ShortPoint{v, h};
    return area->Click(&e);
  }

  plat::test::Desktop desktop_;
  std::vector<uint8_t> stream_;
  PaletteRecord* palette_ = nullptr;
  rect_program_object* area_ = nullptr;
  rect_flat_color_object* flat_ = nullptr;
};

TEST_F(ProgramAreas, TheAreaIsBoundAndPaintedByTheProceduresOfItsNames) {
  EXPECT_EQ(next_bound_control(nullptr, 136), area_);
  redraw_palette_rect(palette_, nullptr, 0);
  tbx::present_window(palette_->window);
  EXPECT_GE(calls().draws, 2);  // into the offscreen, then over the window
  EXPECT_EQ(testkit::port_pixel(desktop_, palette_->window, 30, 20) & 0xFFFFFF, 0x0000FFu);
  // The flat colour: the second colour left of the split, the first right of it.
  EXPECT_EQ(testkit::port_pixel(desktop_, palette_->window, 20, 50) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(testkit::port_pixel(desktop_, palette_->window, 60, 50) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(ProgramAreas, TwoClicksAtMost15TicksAnd2PixelsApartAreADoubleClick) {
  struct Case {
    uint64_t after_ms;
    int16_t dh;
    int double_clicks;
  };
  // A tick is a sixtieth of a second.
  for (const Case& c : {Case{15 * 1000 / 60, 2, 1}, Case{16 * 1000 / 60 + 10, 0, 0}, Case{100, 3, 0}}) {
    calls() = Calls{};
    plat::Clock::instance().advance(1000);  // well apart from any earlier click
    EXPECT_TRUE(click_at(20, 20));
    plat::Clock::instance().advance(c.after_ms);
    click_at(static_cast<int16_t>(20 + c.dh), 20);
    EXPECT_EQ(calls().double_clicks, c.double_clicks) << c.after_ms << " ms, " << c.dh << " px";
    EXPECT_EQ(calls().clicks, 2 - c.double_clicks);
  }
}

TEST_F(ProgramAreas, QuickClicksOnTwoAreasAtOneSpotOfTwoPalettesAreTwoClicks) {
  // A second palette with an area where the first one's lies, its window 200 pixels lower.
  std::vector<uint8_t> records;
  add_record(records, Header{1, kProgramAreaKind, 0x8000A00, {10, 10, 30, 50}, {}, ""}, 264,
             program_tail("Set Current Color", "Current Color"));
  const std::vector<uint8_t> stream = palettetest::palette_stream(6, "More Colors", 120, 70, 1, records);
  PaletteRecord* second = read_palette_stream(stream.data(), stream.size(), -1);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(open_palette_window(second, ShortPoint{300, 100}));
  auto* other = static_cast<rect_program_object*>(static_cast<palette_obj*>(second->objects.next));
  plat::Clock::instance().advance(1000);
  EXPECT_TRUE(click_at(20, 20));
  plat::Clock::instance().advance(100);
  EXPECT_TRUE(click_on(second, other, 20, 20));
  EXPECT_EQ(calls().clicks, 2);
  EXPECT_EQ(calls().double_clicks, 0);
  dispose_palette(second);
}

TEST_F(ProgramAreas, TheAreaMovesWithThePalettesEdgesWithoutStretching) {
  area_->flags = kPaletteObjActive | kPaletteObjRightFollows | kPaletteObjLeftPinned | kPaletteObjTopPinned;
  area_->PaletteResized(15, 10);
  EXPECT_EQ(area_->bounds.left, 17);
  EXPECT_EQ(area_->bounds.right, 57);
  EXPECT_EQ(area_->bounds.top, 10);
  area_->flags = kPaletteObjActive | kPaletteObjBottomFollows;
  area_->PaletteResized(0, 10);
  EXPECT_EQ(area_->bounds.top, 20);
  EXPECT_EQ(area_->draw_rect.bottom, 40);
}

// An update of the area alone leaves the rest of the window as it stands, also when the area's
// procedure draws its label through a port of its own while the window redraws (the rest of a
// card window is its titles, which such an update does not draw again).
TEST_F(ProgramAreas, AnUpdateOfTheAreaLeavesWhatLiesOutsideItAlone) {
  register_program_draw_procedure(136, paint_blue_labelled);
  TbxWindowRecord* window = palette_->window;
  // The window's first update draws all of it.
  tbx_begin_window_redraw(window);
  redraw_palette_rect(palette_, nullptr, 0);
  tbx_end_window_redraw(window);
  tbx_set_current_port(&window->port);
  const ShortRect mark{0, 60, 8, 70};
  paint_rect_packed(&window->port, &mark, 0xFF00FF);
  tbx_request_redraw_rect(&area_->bounds);
  tbx_begin_window_redraw(window);
  redraw_palette_rect(palette_, nullptr, 0);
  tbx_end_window_redraw(window);
  EXPECT_EQ(testkit::port_pixel(desktop_, window, 65, 4) & 0xFFFFFF, 0xFF00FFu);
  EXPECT_EQ(testkit::port_pixel(desktop_, window, 30, 25) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(tbx_current_port(), &window->port);
}

}  // namespace
