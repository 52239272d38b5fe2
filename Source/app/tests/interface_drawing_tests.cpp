#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/frame/startup.h"
#include "app/graphics/interface_drawing.h"
#include "app/graphics/screen_geometry.h"
#include "gdi.h"
#include "input_script.h"
#include "shell_test_fixture.h"
#include "sys_colors.h"
#include "tbx_dialog_answers.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "win32_user.h"
#include "scratch_root.h"

namespace {

constexpr PackedRgb kScreen = 0x00FF00;  // green

// A frameless window on the headless screen whose content shows one colour.
class InterfaceDrawing : public testing::Test {
 protected:
  static constexpr int16_t kLeft = 100, kTop = 80, kWidth = 12, kHeight = 8;

  void SetUp() override {
    window_ = apptest::frameless_window(ShortRect{kTop, kLeft, kTop + kHeight, kLeft + kWidth});
    ASSERT_NE(window_, nullptr);
    tbx_set_current_port(&window_->port);
    ShortRect all{0, 0, kHeight, kWidth};
    paint_rect_packed(nullptr, &all, kScreen);
    tbx::present_window(window_);
  }
  void TearDown() override {
    for (TbxHandle h : pictures_) tbx_free_handle(h);
    tbx_dispose_window(window_);
    tbx_set_current_port(nullptr);
    plat::reset_sys_colors();
  }

  // A picture of one pixel value (blue, green, red, transparency) over the bounds.
  TbxHandle picture(ShortRect bounds, uint8_t b, uint8_t g, uint8_t r, uint8_t t) {
    const int32_t n = (bounds.bottom - bounds.top) * (bounds.right - bounds.left);
    TbxHandle h = tbx_alloc_handle(8 + n * 4);
    std::memcpy(*h, &bounds, 8);
    for (int32_t i = 0; i < n; ++i) {
      uint8_t* p = reinterpret_cast<uint8_t*>(*h) + 8 + i * 4;
      p[0] = b, p[1] = g, p[2] = r, p[3] = t;
    }
    pictures_.push_back(h);
    return h;
  }
  // The screen colour at a point local to the window, as 0x00RRGGBB, once the window's back
  // buffer (where drawing through the port lands) has been shown.
  PackedRgb at(int16_t h, int16_t v) { return apptest::screen_colour(window_, h, v); }

  plat::test::Desktop desktop;
  TbxWindowRecord* window_ = nullptr;
  std::vector<TbxHandle> pictures_;
};

struct BlendCase {
  uint8_t transparency;
  uint16_t dim;
  PackedRgb expected;
};

class Blends : public InterfaceDrawing, public testing::WithParamInterface<BlendCase> {};

TEST_P(Blends, RedPictureOverGreenScreen) {
  const BlendCase c = GetParam();
  ShortRect dest{2, 3, 6, 9};
  AlphaBlit(&window_->port, picture(ShortRect{0, 0, 4, 6}, 0, 0, 255, c.transparency), &dest,
            &kTbxWideOpenRect, c.dim);
  EXPECT_EQ(at(3, 2), c.expected);
  EXPECT_EQ(at(8, 5), c.expected);
  EXPECT_EQ(at(2, 2), kScreen);  // outside the destination
  EXPECT_EQ(at(9, 5), kScreen);
}

INSTANTIATE_TEST_SUITE_P(
    Weights, Blends,
    testing::Values(BlendCase{0, 0, 0xFF0000},            // opaque
                    BlendCase{255, 0, kScreen},           // fully transparent: untouched
                    BlendCase{0, kHalfDim, 0x7F8000},     // an even mix
                    BlendCase{128, 0, 0x7F8000},          // half transparent
                    BlendCase{255, kHalfDim, kScreen}));  // dimmed nothing is still nothing

TEST_F(InterfaceDrawing, DimmableHalvesTheStrength) {
  ShortRect dest{0, 0, 2, 2};
  TbxHandle red = picture(dest, 0, 0, 255, 0);
  alpha_blit_dimmable(&window_->port, red, &dest, &kTbxWideOpenRect, 1);
  EXPECT_EQ(at(0, 0), 0x7F8000u);
  ShortRect next{4, 4, 6, 6};
  alpha_blit_dimmable(&window_->port, red, &next, &kTbxWideOpenRect, 0);
  EXPECT_EQ(at(5, 5), 0xFF0000u);
}

TEST_F(InterfaceDrawing, ClipLimitsTheBlendAndPicturePixelsFollowTheDestination) {
  // Left half of the picture blue, right half red; the clip keeps only its right half.
  ShortRect bounds{0, 0, 2, 4};
  TbxHandle h = picture(bounds, 0, 0, 255, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      uint8_t* p = reinterpret_cast<uint8_t*>(*h) + 8 + (y * 4 + x) * 4;
      p[0] = 255, p[2] = 0;
    }
  ShortRect dest{1, 1, 3, 5};
  ShortRect clip{0, 2, 8, 12};
  AlphaBlit(&window_->port, h, &dest, &clip, 0);
  EXPECT_EQ(at(1, 1), kScreen);    // clipped away
  EXPECT_EQ(at(2, 1), 0x0000FFu);  // picture column 1 (blue)
  EXPECT_EQ(at(3, 2), 0xFF0000u);  // picture column 2 (red)
  EXPECT_EQ(at(4, 2), 0xFF0000u);
}

TEST_F(InterfaceDrawing, NothingDrawnForMissingPicturesMissedClipsOrSizeMismatch) {
  ShortRect dest{0, 0, 4, 4};
  TbxHandle red = picture(dest, 0, 0, 255, 0);
  ShortRect away{6, 6, 8, 8};
  AlphaBlit(&window_->port, red, &dest, &away, 0);
  AlphaBlit(&window_->port, nullptr, &dest, &kTbxWideOpenRect, 0);
  // A size mismatch draws nothing and is noted in the alert log.
  const std::string folder = testkit::make_unique_folder("interface_drawing_");
  const std::string log_file = folder + "/alert_log.txt";
  alert_log_path = TQZStringUTF8(log_file);
  set_alerts_logged(1);
  ShortRect wider{0, 0, 4, 5};
  AlphaBlit(&window_->port, red, &wider, &kTbxWideOpenRect, 0);
  set_alerts_logged(0);
  // The place is drawn again at every redraw: no alert is put in front of the person (one with
  // nobody to answer it ends the run), and the log has the mismatch once for each pair of sizes.
  tbxtest_clear_answers();
  tbxtest_clear_shown_dialogs();
  ShortRect taller{0, 0, 6, 4};
  for (int redraw = 0; redraw < 3; ++redraw) {
    AlphaBlit(&window_->port, red, &wider, &kTbxWideOpenRect, 0);
    AlphaBlit(&window_->port, red, &taller, &kTbxWideOpenRect, 0);
  }
  EXPECT_TRUE(tbxtest_shown_dialogs().empty());
  std::stringstream logged;
  logged << std::ifstream(log_file).rdbuf();
  EXPECT_EQ(logged.str(), "Alert: AlphaBlit: size mismatch\nAlert: AlphaBlit: size mismatch\n");
  std::filesystem::remove_all(folder);
  for (int16_t v = 0; v < 6; ++v)
    for (int16_t h = 0; h < 5; ++h) EXPECT_EQ(at(h, v), kScreen) << h << "," << v;
}

TEST_F(InterfaceDrawing, PackedFillsHighlightAndPortColours) {
  ShortRect r{1, 1, 3, 3};
  paint_rect_packed(nullptr, &r, 0x123456);
  tbx::present_window(window_);
  EXPECT_EQ(at(1, 1), 0x123456u);
  EXPECT_EQ(at(3, 3), kScreen);

  plat::set_sys_color(COLOR_HIGHLIGHT, RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(highlight_color_packed(), 0x102030u);

  reset_port_colors();
  RgbColor16 fore, back;
  tbx_get_fore_color(&fore);
  tbx_get_back_color(&back);
  EXPECT_EQ(fore.red | fore.green | fore.blue, 0);
  EXPECT_EQ(back.red & back.green & back.blue, 0xFFFF);
}

// Dragging the outline of a rectangle shown at local (10, 10)-(50, 30) of a window whose
// content starts at screen (100, 80); the mouse goes down at local (20, 20).
struct DragCase {
  const char* name;
  std::vector<POINT> moves;  // relative steps after the press
  int16_t result;
  ShortPoint offset;  // {99, 99}: left untouched
};

class OutlineDrags : public testing::TestWithParam<DragCase> {};

TEST_P(OutlineDrags, AnswerWhetherAndWhereTheOutlineWent) {
  plat::test::Desktop desktop;
  tbx_flush_events(kTbxEveryEvent, 0);  // nothing left over from other tests
  refresh_screen_geometry(get_screen_geometry());
  TbxWindowRecord* w = apptest::frameless_window(ShortRect{80, 100, 280, 300});
  ASSERT_NE(w, nullptr);
  tbx_set_current_port(&w->port);
  auto& script = desktop.input().at(plat::test::ms(5)).move_to(POINT{120, 100}).press(plat::test::Button::Left);
  for (POINT step : GetParam().moves) script.drag_by(step, 2, plat::test::ms(10));
  script.release(plat::test::Button::Left);
  TbxEventRecord down;
  tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
  ASSERT_EQ(down.what, kTbxMouseDown);

  const ShortRect on_screen{90, 110, 110, 150};
  ShortPoint offset{99, 99};
  EXPECT_EQ(drag_rect_outline_at(&on_screen, ShortPoint{20, 20}, 3, &offset, nullptr), GetParam().result);
  EXPECT_EQ(offset.v, GetParam().offset.v);
  EXPECT_EQ(offset.h, GetParam().offset.h);
  tbx_set_current_port(nullptr);
  tbx_dispose_window(w);
  tbx_flush_events(kTbxEveryEvent, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, OutlineDrags,
    testing::Values(DragCase{"ReleasedInsideTheSlop", {POINT{1, 1}}, kDragNone, ShortPoint{99, 99}},
                    DragCase{"Moved", {POINT{40, 30}}, kDragMoved, ShortPoint{30, 40}},
                    DragCase{"BackOntoItsOwnPlace", {POINT{40, 30}, POINT{-35, -25}}, kDragInPlace,
                             ShortPoint{5, 5}}),
    [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST(ScreenTopStrip, ReachesFromTheDesktopTopToTheFirstWorkArea) {
  plat::test::Desktop desktop({.screen = {1600, 900},
                               .monitors = {{RECT{0, 0, 1600, 900}, RECT{0, 40, 1600, 900}, true}}});
  refresh_screen_geometry(get_screen_geometry());
  ShortRect strip{1, 1, 1, 1};
  screen_top_strip_rect(&strip);
  EXPECT_EQ(strip.top, 0);
  EXPECT_EQ(strip.left, 0);
  EXPECT_EQ(strip.bottom, 40);
  EXPECT_EQ(strip.right, 1600);
}

// A 'PIKT' in the program's main resource file, drawn centred in the window's content.
class CentredPictures : public InterfaceDrawing {
 protected:
  void SetUp() override {
    InterfaceDrawing::SetUp();
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    ref_ = tbxtest::open_new_resource_file(tbxtest::test_folder("pikt-"), "main.rsr", 4);
    ASSERT_GE(ref_, 0);
    add(800, ShortRect{0, 0, 2, 4});
    add(801, ShortRect{0, 0, 10, 16});
    startup_globals().applicationResourceFile = ref_;
    tbx_set_current_port(&window_->port);
  }
  void TearDown() override {
    startup_globals().applicationResourceFile = -1;
    if (ref_ >= 0) tbx_close_resource_file(ref_);
    InterfaceDrawing::TearDown();
  }
  // An opaque red picture of the bounds.
  void add(int16_t id, ShortRect bounds) {
    TbxHandle h = picture(bounds, 0, 0, 0xFF, 0);
    pictures_.pop_back();  // the file owns it now
    tbx_add_resource_to_file(h, fourcc("PIKT"), id, nullptr);
  }
  int16_t ref_ = -1;
};

TEST_F(CentredPictures, ASmallPictureIsCentredAndALargeOneHangsOverRightAndBottom) {
  const ShortRect all{0, 0, kHeight, kWidth};
  TbxCGrafPort* port = &window_->port;
  draw_pikt_centered(800, &all, &all, &port);
  EXPECT_EQ(at(4, 3), 0xFF0000u);  // (12 - 4) / 2, (8 - 2) / 2
  EXPECT_EQ(at(7, 4), 0xFF0000u);
  EXPECT_EQ(at(3, 3), kScreen);
  EXPECT_EQ(at(8, 3), kScreen);
  EXPECT_EQ(at(4, 5), kScreen);

  const ShortRect small{2, 2, 6, 6};
  draw_pikt_centered(801, &small, &all, &port);
  EXPECT_EQ(at(2, 2), 0xFF0000u);
  EXPECT_EQ(at(11, 7), 0xFF0000u);
  EXPECT_EQ(at(1, 1), kScreen);
  draw_pikt_centered(802, &small, &all, &port);  // missing: nothing happens
  EXPECT_EQ(tbx_selected_resource_file(), ref_);
}

// The label sizes come from the font string list at every use: 12 for labels, a small label
// size of 0 falls back to 8, and an empty item keeps the size it had.
TEST_F(CentredPictures, LabelSizesAreReadAgainAtEveryUse) {
  auto bytes_with = [](const char* label_size_text) {
    std::string bytes(2, '\0');
    const int16_t count = 13;
    std::memcpy(bytes.data(), &count, 2);
    for (int i = 1; i <= 13; ++i) {
      const std::string item = i == 12 ? label_size_text : i == 13 ? "0" : "";
      bytes += static_cast<char>(item.size());
      bytes += item;
    }
    return bytes;
  };
  auto fill = [](TbxHandle h, const std::string& bytes) {
    tbx_set_handle_size(h, static_cast<int32_t>(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
  };
  TbxHandle list = tbx_alloc_handle(0);
  fill(list, bytes_with("12"));
  tbx_add_resource_to_file(list, fourcc("STR#"), 16031, nullptr);
  const unsigned char* text = reinterpret_cast<const unsigned char*>("\x02" "Ab");
  const int32_t at_twelve = measure_ui_label(text, 0);
  EXPECT_EQ(label_size, 12);
  measure_ui_label(text, kLabelStyleSmall);
  EXPECT_EQ(small_label_size, 8);
  fill(list, bytes_with(""));
  tbx_mark_resource_changed(list);
  tbx_save_resource(list);
  label_size = 20;
  const int32_t at_twenty = measure_ui_label(text, 0);
  EXPECT_EQ(label_size, 20);
  EXPECT_GT(at_twenty & 0xFFFF, at_twelve & 0xFFFF);  // taller text
  label_size = small_label_size = 8;
}

// Labels in a 200 x 40 window on white.
class Labels : public testing::Test {
 protected:
  void SetUp() override {
    ShortRect r{300, 100, 340, 300};
    window_ = tbx_new_window(&r, reinterpret_cast<const unsigned char*>("\x01L"), true, kTbxPopupProc,
                             kTbxInFront, false, 0);
    ASSERT_NE(window_, nullptr);
    tbx_set_current_port(&window_->port);
    clear();
  }
  void TearDown() override {
    label_disabled_color = 0;
    tbx_dispose_window(window_);
    tbx_set_current_port(nullptr);
  }
  void clear() {
    const ShortRect all{0, 0, 40, 200};
    paint_rect_packed(nullptr, &all, 0xFFFFFF);
  }
  // The columns holding pixels that are not white, as [first, last].
  std::pair<int, int> inked_columns(PackedRgb* colour = nullptr) {
    tbx::present_window(window_);
    HDC dc = GetDC(tbx_get_native_window(window_));
    int first = -1, last = -1;
    for (int h = 0; h < 200; ++h)
      for (int v = 0; v < 40; ++v) {
        COLORREF c = GetPixel(dc, h, v) & 0xFFFFFF;
        if (c == 0xFFFFFF) continue;
        if (first < 0) first = h;
        last = h;
        // The most strongly inked pixel tells the colour (edges are blended with the ground).
        const PackedRgb packed = apptest::packed_rgb(c);
        auto strength = [](PackedRgb p) { return 765 - int(p >> 16 & 0xFF) - int(p >> 8 & 0xFF) - int(p & 0xFF); };
        if (colour && strength(packed) > strength(*colour)) *colour = packed;
      }
    ReleaseDC(tbx_get_native_window(window_), dc);
    return {first, last};
  }

  plat::test::Desktop desktop;
  TbxWindowRecord* window_ = nullptr;
};

TEST_F(Labels, AreMeasuredAtTheScreensResolutionAndAligned) {
  const unsigned char* text = reinterpret_cast<const unsigned char*>("\x05Label");
  EXPECT_EQ(measure_ui_label(nullptr, 0), 0);
  EXPECT_EQ(measure_ui_label(reinterpret_cast<const unsigned char*>("\x00"), 0), 0);
  const int32_t metrics = measure_ui_label(text, 0);
  const int16_t width = static_cast<int16_t>(metrics >> 16), height = static_cast<int16_t>(metrics & 0xFFFF);
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  EXPECT_EQ(label_size, 8);  // the list holds no size here

  const ShortRect r{0, 0, 40, 200};
  EXPECT_EQ(draw_ui_label(text, &r, 0, kLabelAlignLeft, 0), metrics);
  auto left = inked_columns();
  EXPECT_LT(left.first, 3);
  EXPECT_LE(left.second, width + 1);
  clear();
  draw_ui_label(text, &r, 0, kLabelAlignRight, 0);
  auto right = inked_columns();
  EXPECT_GE(right.first, 200 - width - 1);
  clear();
  draw_ui_label(text, &r, 0, kLabelAlignCentre, 0);
  auto centre = inked_columns();
  EXPECT_NEAR((centre.first + centre.second) / 2.0, 100.0, 3.0);
  clear();
  label_disabled_color = 0xFF0000;
  PackedRgb ink = 0xFFFFFF;
  draw_ui_label(text, &r, 0, kLabelAlignLeft, 1);
  inked_columns(&ink);
  EXPECT_EQ(ink, 0xFF0000u);  // drawn in the disabled colour, not black
}

}  // namespace
