#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "font.h"
#include "headless/headless_backend.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_port.h"

namespace {

constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kBlackPx = 0x00000000;

// A 64 x 64 32-bit map (bounds 0..64) with an offscreen port over it, all white.
class Canvas : public ::testing::Test {
 protected:
  void SetUp() override {
    pixels.assign(64 * 64, kWhite);
    map = tbx_new_pixmap();
    ASSERT_NE(map, nullptr);
    (*map)->baseAddr = pixels.data();
    (*map)->rowBytes = kTbxPixMapFlag | (64 * 4);
    (*map)->bounds = ShortRect{0, 0, 64, 64};
    tbx_open_offscreen_port(&port, map);
  }
  void TearDown() override {
    tbx_close_port(&port);
    tbx_free_pixmap(map);
  }
  uint32_t at(int x, int y) const { return pixels[y * 64 + x]; }
  std::vector<uint32_t> snapshot() const { return pixels; }
  int count(uint32_t value) const { return static_cast<int>(std::count(pixels.begin(), pixels.end(), value)); }
  // Bounding box of the pixels that differ from white.
  ShortRect inked() const {
    ShortRect r{64, 64, -1, -1};
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if (at(x, y) != kWhite) {
          r.left = std::min<int16_t>(r.left, x);
          r.top = std::min<int16_t>(r.top, y);
          r.right = std::max<int16_t>(r.right, x + 1);
          r.bottom = std::max<int16_t>(r.bottom, y + 1);
        }
    return r;
  }

  std::vector<uint32_t> pixels;
  TbxPixMapHandle map = nullptr;
  TbxCGrafPort port{};
};

bool same_rect(const ShortRect& a, const ShortRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(Canvas, LinesIncludeBothEndPoints) {
  tbx_move_pen_to(3, 4);
  tbx_draw_line_to(20, 11);
  EXPECT_EQ(at(3, 4), kBlackPx);
  EXPECT_EQ(at(20, 11), kBlackPx);
  EXPECT_TRUE(same_rect(inked(), ShortRect{4, 3, 12, 21}));
  EXPECT_EQ(count(kBlackPx), 18);  // one pixel per column of the longer axis
  EXPECT_EQ(port.pnLoc.h, 20);
  tbx_line_by(0, 10);  // vertical, from the pen position
  EXPECT_EQ(at(20, 21), kBlackPx);
  tbx_set_pen_size(0, 0);  // a zero pen draws nothing
  auto before = snapshot();
  tbx_draw_line_to(60, 60);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Canvas, XorTwiceRestores) {
  // A picture to XOR over, so restoring is not just "back to white".
  ShortRect band{10, 0, 30, 64};
  RgbColor16 red{0xFFFF, 0, 0};
  tbx_set_fore_color(&red);
  tbx_fill_rect(&band);
  RgbColor16 black{};
  tbx_set_fore_color(&black);
  auto original = snapshot();
  tbx_set_pen_mode(kTbxPatXor);
  tbx_set_pen_size(3, 2);
  ShortRect r{5, 5, 40, 50};
  for (int pass = 0; pass < 2; ++pass) {
    tbx_move_pen_to(1, 1);
    tbx_draw_line_to(60, 45);
    tbx_frame_rect(&r);
    tbx_frame_oval(&r);
    if (pass == 0) {
      EXPECT_NE(snapshot(), original);
    }
  }
  EXPECT_EQ(snapshot(), original);
  EXPECT_EQ(at(5, 5) & 0xFF000000, 0u);
}

TEST_F(Canvas, OvalFillsItsRectangleBoundsExactly) {
  struct { ShortRect r; } cases[] = {{{10, 10, 30, 50}}, {{0, 0, 64, 64}}, {{20, 20, 23, 60}}, {{5, 5, 6, 6}}};
  for (auto c : cases) {
    pixels.assign(64 * 64, kWhite);
    tbx_fill_oval(&c.r);
    EXPECT_TRUE(same_rect(inked(), c.r)) << c.r.left << "," << c.r.top;
    int w = c.r.right - c.r.left, h = c.r.bottom - c.r.top;
    if (w > 4 && h > 4) {
      EXPECT_EQ(at(c.r.left, c.r.top), kWhite);  // corners stay outside
      EXPECT_EQ(at(c.r.left + w / 2, c.r.top + h / 2), kBlackPx);
    }
  }
  pixels.assign(64 * 64, kWhite);
  ShortRect r{10, 10, 30, 50};
  tbx_set_pen_size(2, 2);
  tbx_frame_oval(&r);
  EXPECT_TRUE(same_rect(inked(), r));
  EXPECT_EQ(at(30, 20), kWhite);  // hollow
}

TEST_F(Canvas, RegionFillAndFrameStayInTheRegion) {
  TbxRgnHandle a = tbx_new_region(), b = tbx_new_region();
  ShortRect ra{0, 0, 20, 20}, rb{10, 10, 30, 30};
  tbx_rect_region(a, &ra);
  tbx_rect_region(b, &rb);
  tbx_union_region(a, b, a);
  tbx_fill_region(a);
  EXPECT_EQ(count(kBlackPx), 400 + 400 - 100);
  EXPECT_EQ(at(25, 5), kWhite);
  EXPECT_EQ(at(25, 25), kBlackPx);
  pixels.assign(64 * 64, kWhite);
  tbx_frame_region(a);
  EXPECT_EQ(at(0, 0), kBlackPx);
  EXPECT_EQ(at(5, 5), kWhite);
  EXPECT_EQ(at(19, 5), kBlackPx);   // the outer edge of the notch
  EXPECT_EQ(at(29, 29), kBlackPx);
  EXPECT_EQ(at(15, 15), kWhite);
  tbx_free_region(a);
  tbx_free_region(b);
}

TEST_F(Canvas, ClippingAndPatterns) {
  ShortRect clip{0, 0, 10, 10}, all{0, 0, 64, 64};
  tbx_clip_rect(&clip);
  tbx_fill_rect(&all);
  EXPECT_EQ(count(kBlackPx), 100);
  tbx_clip_rect(&kTbxWideOpenRect);
  pixels.assign(64 * 64, kWhite);
  TbxPattern checker{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
  ShortRect r{0, 0, 8, 8};
  tbx_fill_rect_with_pattern(&r, &checker);
  EXPECT_EQ(at(0, 0), kBlackPx);
  EXPECT_EQ(at(1, 0), kWhite);
  EXPECT_EQ(at(0, 1), kWhite);
  EXPECT_EQ(count(kBlackPx), 32);
  tbx_erase_rect(&r);
  EXPECT_EQ(count(kBlackPx), 0);
  tbx_invert_rect(&r);
  EXPECT_EQ(count(kBlackPx), 64);
}

TEST_F(Canvas, CopyPixelsScalesAndHonoursModes) {
  // A 2 x 2 source: red, green / blue, white.
  uint32_t src_px[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  TbxPixMap src;
  src.baseAddr = src_px;
  src.rowBytes = kTbxPixMapFlag | 8;
  src.bounds = ShortRect{0, 0, 2, 2};
  ShortRect s{0, 0, 2, 2}, d{10, 10, 14, 14};
  TbxBitMap* dst = reinterpret_cast<TbxBitMap*>(*map);
  tbx_copy_pixels(reinterpret_cast<TbxBitMap*>(&src), dst, &s, &d, kTbxSrcCopy, nullptr);
  EXPECT_EQ(at(10, 10), 0xFF0000u);
  EXPECT_EQ(at(11, 11), 0xFF0000u);
  EXPECT_EQ(at(12, 10), 0x00FF00u);
  EXPECT_EQ(at(10, 13), 0x0000FFu);
  EXPECT_EQ(at(13, 13), kWhite);
  EXPECT_EQ(at(14, 14), kWhite);
  // Mode 3: under set (non-white) source pixels the destination takes the background colour.
  pixels.assign(64 * 64, 0x123456);
  tbx_copy_pixels(reinterpret_cast<TbxBitMap*>(&src), dst, &s, &d, kTbxSrcBic, nullptr);
  EXPECT_EQ(at(10, 10), kWhite);
  EXPECT_EQ(at(13, 13), 0x123456u);
  // Mode 2 twice restores; a mask region limits the copy.
  auto before = snapshot();
  tbx_copy_pixels(reinterpret_cast<TbxBitMap*>(&src), dst, &s, &d, kTbxSrcXor, nullptr);
  tbx_copy_pixels(reinterpret_cast<TbxBitMap*>(&src), dst, &s, &d, kTbxSrcXor, nullptr);
  EXPECT_EQ(snapshot(), before);
  TbxRgnHandle mask = tbx_new_region();
  ShortRect m{10, 10, 11, 11};
  tbx_rect_region(mask, &m);
  tbx_copy_pixels(reinterpret_cast<TbxBitMap*>(&src), dst, &s, &d, kTbxDitherCopy, mask);
  EXPECT_EQ(at(10, 10), 0xFF0000u);
  EXPECT_EQ(at(11, 10), kWhite);  // outside the mask: left as the earlier copy made it
  tbx_free_region(mask);
  // A one-bit source draws in the port's colours.
  uint8_t bits[2] = {0x80, 0x40};  // (0,0) and (1,1) set
  TbxBitMap one{bits, 1, ShortRect{0, 0, 2, 2}};
  tbx_copy_pixels(&one, dst, &s, &s, kTbxSrcCopy, nullptr);
  EXPECT_EQ(at(0, 0), kBlackPx);
  EXPECT_EQ(at(1, 0), kWhite);
  EXPECT_EQ(at(1, 1), kBlackPx);
}

TEST_F(Canvas, TextChangesPixelsInsideItsBoxOnly) {
  if (!plat::open_font(plat::FontRequest{})) GTEST_SKIP() << "no font installed";
  tbx_set_text_size(14);
  TbxFontInfo info;
  tbx_get_font_info(&info);
  ASSERT_GT(info.ascent, 8);
  const unsigned char text[] = "\x05" "Hello";
  int16_t width = tbx_pstr_width(text);
  ASSERT_GT(width, 20);
  tbx_move_pen_to(5, 30);
  tbx_draw_pstr(text);
  EXPECT_EQ(port.pnLoc.h, 5 + width);
  ShortRect ink = inked();
  EXPECT_GE(ink.left, 5);
  EXPECT_LE(ink.right, 5 + width);
  EXPECT_GE(ink.top, 30 - info.ascent);
  EXPECT_LE(ink.bottom, 30 + info.descent);
  EXPECT_GT(count(kBlackPx) + 0, 0);
  EXPECT_LT(tbx_char_width('i'), tbx_char_width('W'));
  unsigned char label[256] = "\x1A" "A rather long label to cut";
  EXPECT_TRUE(tbx_truncate_text(label, 60));
  EXPECT_LE(tbx_pstr_width(label), 60);
  EXPECT_EQ(label[label[0]], 0x85);  // ends with the ellipsis

  // Extra spacing widens every character, measured and drawn alike; 0 gives the font's own.
  tbx_set_char_extra(3);
  EXPECT_EQ(tbx_pstr_width(text), width + 5 * 3);
  tbx_move_pen_to(5, 60);
  tbx_draw_pstr(text);
  EXPECT_EQ(port.pnLoc.h, 5 + width + 5 * 3);
  tbx_set_char_extra(0);
  EXPECT_EQ(tbx_pstr_width(text), width);

  // Installed families have numbers; bold text is wider.
  const unsigned char family[] = "\x0B" "DejaVu Sans";
  int16_t number = tbx_font_number_from_name(family);
  if (number != 0) {
    EXPECT_GE(number, kTbxFirstListedFont);
    tbx_set_text_font(number);
    int16_t plain = tbx_pstr_width(text);
    tbx_set_text_style(kTbxBold);
    EXPECT_GT(tbx_pstr_width(text), plain);
    tbx_set_text_style(0);
  }
  EXPECT_EQ(tbx_font_number_from_name(reinterpret_cast<const unsigned char*>("\x07" "NoSuchF")), 0);
}

TEST_F(Canvas, PortCoordinatesAndState) {
  ShortPoint p{7, 3};
  tbx_port_to_screen_point(&p);
  EXPECT_EQ(p.h, 3);  // offscreen map with bounds at 0, 0: global = local
  port.globalOriginH = 100;
  port.globalOriginV = 50;
  tbx_port_to_screen_point(&p);
  EXPECT_EQ(p.h, 103);
  EXPECT_EQ(p.v, 57);
  tbx_screen_to_port_point(&p);
  EXPECT_EQ(p.h, 3);
  TbxPortState saved;
  tbx_save_port_state(&saved);
  tbx_set_pen_mode(kTbxPatXor);
  tbx_set_pen_size(4, 4);
  tbx_restore_port_state(&saved, 1);
  EXPECT_EQ(port.pnMode, kTbxPatCopy);
  EXPECT_EQ(port.pnSize.h, 1);
  TbxCGrafPort* current = nullptr;
  tbx_get_current_port(&current);
  EXPECT_EQ(current, &port);
}

TEST_F(Canvas, IndexedMapsConvertThroughTheirTables) {
  // An 8-bit grey map without a table: index 0 white, 255 black.
  uint8_t grey[4 * 4];
  std::fill(std::begin(grey), std::end(grey), 0);
  grey[0] = 255;
  grey[5] = 128;
  TbxPixMapHandle g = tbx_new_pixmap();
  tbx_free_color_table((*g)->pmTable);
  (*g)->pmTable = nullptr;
  (*g)->baseAddr = grey;
  (*g)->rowBytes = kTbxPixMapFlag | 4;
  (*g)->bounds = ShortRect{0, 0, 4, 4};
  (*g)->pixelType = kTbxPixelTypeIndexed;
  (*g)->pixelSize = 8;
  ShortRect r{0, 0, 4, 4};
  TbxBitMap* dst = reinterpret_cast<TbxBitMap*>(*map);
  tbx_copy_pixels(reinterpret_cast<TbxBitMap*>(*g), dst, &r, &r, kTbxSrcCopy, nullptr);
  EXPECT_EQ(at(0, 0), kBlackPx);
  EXPECT_EQ(at(1, 1), 0x7F7F7Fu);
  EXPECT_EQ(at(2, 2), kWhite);
  // Back into the grey map: colours become grey indices.
  pixels[3] = 0x000000;
  tbx_copy_pixels(dst, reinterpret_cast<TbxBitMap*>(*g), &r, &r, kTbxSrcCopy, nullptr);
  EXPECT_EQ(grey[3], 255);
  EXPECT_EQ(grey[2], 0);
  // A map whose rows are too short for its bounds is refused rather than overrun.
  (*g)->rowBytes = kTbxPixMapFlag | 2;
  grey[15] = 7;
  tbx_copy_pixels(dst, reinterpret_cast<TbxBitMap*>(*g), &r, &r, kTbxSrcCopy, nullptr);
  EXPECT_EQ(grey[15], 7);
  tbx_free_pixmap(g);
}

TEST(Screen, PortAndDesktopOfOneScreen) {
  plat::headless::Config config;
  config.virtual_clock = false;
  plat::set_backend(std::make_unique<plat::headless::HeadlessBackend>(config));
  TbxCGrafPort* before = tbx_current_port();
  TbxCGrafPort* screen = tbx_screen_port();
  EXPECT_EQ(tbx_current_port(), before);  // asking for it does not switch ports
  EXPECT_EQ(screen->portRect.right, 1920);
  EXPECT_EQ(screen->portRect.bottom, 1080);
  tbx_set_current_port(screen);
  ShortPoint p{10, 20};
  tbx_port_to_screen_point(&p);
  EXPECT_EQ(p.h, 20);
  EXPECT_EQ(p.v, 10);
  ShortRect all{0, 0, 100, 100};
  tbx_fill_rect(&all);  // no pixels: nothing to do, nothing to crash
  tbx_set_current_port(before);
  TbxRgnHandle desk = tbx_desktop_region();
  EXPECT_TRUE(tbx_region_is_rect(desk));
  ShortRect box;
  tbx_region_bounds(desk, &box);
  EXPECT_EQ(box.right, 1920);
  tbx_close_screen_port();  // the next screen gets a port of its own size
  plat::set_backend(nullptr);
}

TEST(Ports, CallerInstalledPixelMapOutlivesThePort) {
  // The program's sequence: open a port in a cleared block, free the port's own pixel-map
  // record, install its own map, size the port, draw, close.
  std::vector<uint32_t> px(8 * 8, 0x00FFFFFF);
  TbxPixMapHandle mine = tbx_new_pixmap();
  (*mine)->baseAddr = px.data();
  (*mine)->rowBytes = kTbxPixMapFlag | 32;
  (*mine)->bounds = ShortRect{0, 0, 8, 8};
  auto* block = reinterpret_cast<TbxCGrafPort*>(tbx_alloc_block_clear(sizeof(TbxCGrafPort)));
  tbx_open_port(block);
  tbx_free_pixmap(block->portPixMap);
  TbxHandle other = tbx_alloc_handle(sizeof(TbxPixMap));  // may reuse the freed record's slot
  tbx_set_port_pixmap(mine);
  tbx_set_port_size(8, 8);
  ShortRect r{2, 2, 4, 4};
  tbx_fill_rect(&r);
  EXPECT_EQ(px[2 * 8 + 2], 0u);
  EXPECT_EQ(px[4 * 8 + 4], 0x00FFFFFFu);
  tbx_close_port(block);
  EXPECT_TRUE(tbx_is_handle(other));
  EXPECT_TRUE(tbx_is_handle(reinterpret_cast<TbxHandle>(mine)));
  tbx_free_handle(other);
  tbx_free_pixmap(mine);
  tbx_free_block(block);
}

TEST(Screen, DesktopIsTheUnionOfTheMonitors) {
  plat::headless::Config config;
  config.virtual_clock = false;
  config.screen = SIZE{2560, 1080};
  config.monitors = {plat::Monitor{RECT{1280, 0, 2560, 1024}, RECT{1280, 0, 2560, 1000}, false},
                     plat::Monitor{RECT{0, 0, 1280, 1080}, RECT{0, 0, 1280, 1040}, true}};
  plat::set_backend(std::make_unique<plat::headless::HeadlessBackend>(config));
  TbxRgnHandle desk = tbx_desktop_region();
  EXPECT_FALSE(tbx_region_is_rect(desk));  // the right monitor is shorter
  ShortRect box;
  tbx_region_bounds(desk, &box);
  EXPECT_EQ(box.right, 2560);
  EXPECT_EQ(box.bottom, 1080);
  EXPECT_EQ(tbx_screen_port()->portRect.right, 1280);  // the main screen
  tbx_close_screen_port();
  plat::set_backend(nullptr);
}

struct PenModeCase {
  int16_t mode;
  // Results over a red background for a pattern bit set / clear (fg black, bg white).
  uint32_t on_set, on_clear;
};
void PrintTo(const PenModeCase& c, std::ostream* os) { *os << "mode " << c.mode; }

class PenModes : public Canvas, public ::testing::WithParamInterface<PenModeCase> {};

TEST_P(PenModes, PatternBitsAndModes) {
  constexpr uint32_t kRed = 0xFF0000;
  pixels.assign(64 * 64, kRed);
  TbxPattern stripes{{0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}};  // x 0-3 set, 4-7 clear
  tbx_set_pen_pattern(&stripes);
  tbx_set_pen_mode(GetParam().mode);
  tbx_set_pen_size(8, 1);
  tbx_move_pen_to(0, 0);
  tbx_draw_line_to(0, 0);  // one pen rectangle: x 0-7 of row 0
  EXPECT_EQ(at(1, 0), GetParam().on_set);
  EXPECT_EQ(at(5, 0), GetParam().on_clear);
  EXPECT_EQ(at(9, 0), kRed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PenModes,
    ::testing::Values(PenModeCase{kTbxPatCopy, 0x000000, 0xFFFFFF}, PenModeCase{kTbxPatOr, 0x000000, 0xFF0000},
                      PenModeCase{kTbxPatXor, 0x00FFFF, 0xFF0000}, PenModeCase{kTbxPatBic, 0xFFFFFF, 0xFF0000},
                      PenModeCase{kTbxNotPatCopy, 0xFFFFFF, 0x000000},
                      PenModeCase{kTbxNotPatOr, 0xFF0000, 0x000000},
                      PenModeCase{kTbxNotPatXor, 0xFF0000, 0x00FFFF},
                      PenModeCase{kTbxNotPatBic, 0xFF0000, 0xFFFFFF}));

}  // namespace
