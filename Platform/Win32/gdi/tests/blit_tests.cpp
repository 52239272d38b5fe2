#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "canvas.h"
#include "gdi.h"
#include "icons.h"
#include "surface_dc.h"

namespace plat {
namespace {

using test::Canvas;
using test::operator==;

constexpr COLORREF kWhite = RGB(255, 255, 255);

BITMAPINFO header(int width, int height, int bpp) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bpp);
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// Row y of a small test picture: a different colour in every pixel.
uint32_t picture(int x, int y) { return 0xFF000000u | (x * 40) << 16 | (y * 40) << 8 | 0x11; }
COLORREF picture_color(int x, int y) { return RGB(x * 40, y * 40, 0x11); }

TEST(Dib, TopDownAndBottomUpLandTheSameWay) {
  constexpr int W = 4, H = 3;
  std::vector<uint32_t> top_down(W * H);
  std::vector<uint8_t> bottom_up(((W * 3 + 3) & ~3) * H);
  int stride24 = (W * 3 + 3) & ~3;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      top_down[y * W + x] = picture(x, y);
      uint8_t* p = &bottom_up[(H - 1 - y) * stride24 + x * 3];
      p[0] = 0x11;
      p[1] = static_cast<uint8_t>(y * 40);
      p[2] = static_cast<uint8_t>(x * 40);
    }
  BITMAPINFO td = header(W, -H, 32), bu = header(W, H, 24);
  Canvas a(10, 10), b(10, 10);
  EXPECT_EQ(SetDIBitsToDevice(a.dc(), 2, 3, W, H, 0, 0, 0, H, top_down.data(), &td, DIB_RGB_COLORS), H);
  EXPECT_EQ(SetDIBitsToDevice(b.dc(), 2, 3, W, H, 0, 0, 0, H, bottom_up.data(), &bu, DIB_RGB_COLORS), H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      EXPECT_EQ(a.at(2 + x, 3 + y), picture_color(x, y)) << x << "," << y;
      EXPECT_EQ(b.at(2 + x, 3 + y), picture_color(x, y)) << x << "," << y;
    }
  EXPECT_TRUE(a.extent_not(kWhite) == (RECT{2, 3, 6, 6}));

  // A band: only the first two rows of a taller top-down buffer.
  Canvas band(10, 10);
  BITMAPINFO tall = header(W, -8, 32);
  EXPECT_EQ(SetDIBitsToDevice(band.dc(), 0, 0, W, 2, 0, 0, 0, 2, top_down.data(), &tall, DIB_RGB_COLORS), 2);
  EXPECT_EQ(band.at(1, 1), picture_color(1, 1));
  EXPECT_TRUE(band.extent_not(kWhite) == (RECT{0, 0, 4, 2}));
}

TEST(Dib, StretchDibitsSrcInvertTwiceRestores) {
  Canvas c(12, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) SetPixel(c.dc(), x, y, RGB(x * 20, y * 20, 77));
  std::vector<uint32_t> ghost(5 * 5, 0xFF000000u);
  ghost[12] = 0xFFFFFFFFu;
  ghost[0] = 0xFF00FF00u;
  BITMAPINFO info = header(5, -5, 32);
  COLORREF before = c.at(5, 5), corner = c.at(3, 3);
  ASSERT_NE(StretchDIBits(c.dc(), 3, 3, 5, 5, 0, 0, 5, 5, ghost.data(), &info, DIB_RGB_COLORS, SRCINVERT), 0);
  EXPECT_EQ(c.at(5, 5), before ^ 0xFFFFFF);
  EXPECT_EQ(c.at(3, 3), corner ^ RGB(0, 255, 0));
  StretchDIBits(c.dc(), 3, 3, 5, 5, 0, 0, 5, 5, ghost.data(), &info, DIB_RGB_COLORS, SRCINVERT);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) ASSERT_EQ(c.at(x, y), RGB(x * 20, y * 20, 77));
}

TEST(Blit, HalftoneAveragesAndFillsExactlyTheTarget) {
  Canvas src(8, 8), dst(10, 10, RGB(9, 9, 9));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) SetPixel(src.dc(), x, y, ((x + y) % 2) ? RGB(0, 0, 0) : RGB(200, 100, 40));
  EXPECT_EQ(SetStretchBltMode(dst.dc(), HALFTONE), BLACKONWHITE);
  ASSERT_TRUE(StretchBlt(dst.dc(), 1, 2, 4, 4, src.dc(), 0, 0, 8, 8, SRCCOPY));
  EXPECT_TRUE(dst.extent_not(RGB(9, 9, 9)) == (RECT{1, 2, 5, 6}));
  for (int y = 2; y < 6; ++y)
    for (int x = 1; x < 5; ++x) EXPECT_EQ(dst.at(x, y), RGB(100, 50, 20));

  // The default mode keeps black lines when shrinking; WHITEONBLACK keeps white ones.
  Canvas lines(4, 1);
  SetPixel(lines.dc(), 1, 0, RGB(0, 0, 0));
  Canvas narrow(2, 1, RGB(9, 9, 9));
  StretchBlt(narrow.dc(), 0, 0, 2, 1, lines.dc(), 0, 0, 4, 1, SRCCOPY);  // BLACKONWHITE
  EXPECT_EQ(narrow.at(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(narrow.at(1, 0), kWhite);
  SetStretchBltMode(narrow.dc(), WHITEONBLACK);
  StretchBlt(narrow.dc(), 0, 0, 2, 1, lines.dc(), 0, 0, 4, 1, SRCCOPY);
  EXPECT_EQ(narrow.at(0, 0), kWhite);

  // Nearest neighbour keeps the source's own colours.
  dst.clear(RGB(9, 9, 9));
  SetStretchBltMode(dst.dc(), COLORONCOLOR);
  StretchBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 8, 8, SRCCOPY);
  EXPECT_TRUE(dst.at(0, 0) == RGB(0, 0, 0) || dst.at(0, 0) == RGB(200, 100, 40));

  // Enlarging by two repeats each pixel.
  dst.clear(RGB(9, 9, 9));
  SetStretchBltMode(dst.dc(), HALFTONE);
  StretchBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(dst.at(0, 0), RGB(200, 100, 40));
  EXPECT_EQ(dst.at(1, 1), RGB(200, 100, 40));
  EXPECT_EQ(dst.at(2, 0), RGB(0, 0, 0));
}

TEST(Blit, MirroringAndRops) {
  Canvas src(4, 1), dst(4, 1, RGB(0x0F, 0xF0, 0x55));
  for (int x = 0; x < 4; ++x) SetPixel(src.dc(), x, 0, RGB(x * 60, 0xFF, 0));
  StretchBlt(dst.dc(), 3, 0, -4, 1, src.dc(), 0, 0, 4, 1, SRCCOPY);
  EXPECT_EQ(dst.at(0, 0), RGB(180, 0xFF, 0));
  EXPECT_EQ(dst.at(3, 0), RGB(0, 0xFF, 0));

  struct RopCase {
    DWORD rop;
    COLORREF expected;
  };
  COLORREF s = RGB(0xF0, 0x0F, 0x33), d = RGB(0x3C, 0x3C, 0xAA);
  for (RopCase c : {RopCase{SRCAND, s & d}, RopCase{SRCPAINT, s | d}, RopCase{SRCINVERT, s ^ d},
                    RopCase{SRCERASE, s & (~d & 0xFFFFFF)}, RopCase{NOTSRCCOPY, ~s & 0xFFFFFF},
                    RopCase{SRCCOPY, s}}) {
    SetPixel(src.dc(), 0, 0, s);
    SetPixel(dst.dc(), 0, 0, d);
    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, c.rop));
    EXPECT_EQ(dst.at(0, 0), c.expected) << std::hex << c.rop;
  }
}

TEST(Bitmaps, DibSectionRoundTripsThroughGetDIBits) {
  Canvas c(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) SetPixel(c.dc(), x, y, picture_color(x, y));
  EXPECT_EQ(c.bits()[1 * 5 + 2] & 0xFFFFFF, picture(2, 1) & 0xFFFFFF);  // drawing lands in the bits

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  ASSERT_EQ(GetDIBits(c.dc(), c.bitmap(), 0, 0, nullptr, &info, DIB_RGB_COLORS), 3);
  EXPECT_EQ(info.bmiHeader.biWidth, 5);
  EXPECT_EQ(info.bmiHeader.biBitCount, 32);

  BITMAPINFO b24 = header(5, 3, 24);
  int stride = (5 * 3 + 3) & ~3;
  std::vector<uint8_t> bits(stride * 3);
  ASSERT_EQ(GetDIBits(c.dc(), c.bitmap(), 0, 3, bits.data(), &b24, DIB_RGB_COLORS), 3);
  EXPECT_EQ(b24.bmiHeader.biSizeImage, static_cast<DWORD>(stride * 3));
  const uint8_t* top_row_pixel1 = &bits[2 * stride + 3];  // bottom-up: row 0 is last
  EXPECT_EQ(top_row_pixel1[2], 40);
  EXPECT_EQ(top_row_pixel1[1], 0);

  // The 24-bit rows drawn back give the same picture.
  Canvas back(5, 3);
  SetDIBitsToDevice(back.dc(), 0, 0, 5, 3, 0, 0, 0, 3, bits.data(), &b24, DIB_RGB_COLORS);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(back.at(x, y), picture_color(x, y));

  std::vector<uint32_t> bits32(15);
  BITMAPINFO b32 = header(5, -3, 32);
  ASSERT_EQ(GetDIBits(c.dc(), c.bitmap(), 0, 3, bits32.data(), &b32, DIB_RGB_COLORS), 3);
  EXPECT_EQ(bits32[5 + 2] & 0xFFFFFF, picture(2, 1) & 0xFFFFFF);
}

TEST(Bitmaps, BottomUpSectionAndTwentyFourBitSectionSeeDrawing) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO bu = header(3, 2, 32);
  uint32_t* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bu, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
  ASSERT_TRUE(bmp && bits);
  HGDIOBJ old = SelectObject(dc, bmp);
  SetPixel(dc, 0, 0, RGB(1, 2, 3));
  EXPECT_EQ(bits[3] & 0xFFFFFF, 0x010203u);  // the top row is the last in memory
  bits[0] = 0xFF0A0B0Cu;                     // bottom-left, written by the caller
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0x0A, 0x0B, 0x0C));
  SelectObject(dc, old);
  DeleteObject(bmp);

  BITMAPINFO b24 = header(2, 2, 24);
  uint8_t* raw = nullptr;
  bmp = CreateDIBSection(dc, &b24, DIB_RGB_COLORS, reinterpret_cast<void**>(&raw), nullptr, 0);
  ASSERT_TRUE(bmp && raw);
  old = SelectObject(dc, bmp);
  SetPixel(dc, 1, 0, RGB(10, 20, 30));
  EXPECT_EQ(raw[8 + 3], 30);  // the top row is the second 8-byte row; pixel 1 at byte 3
  EXPECT_EQ(raw[8 + 5], 10);
  raw[0] = 99;  // bottom-left blue
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 99));
  // Another layer drawing into the DC's surface hands its pixels back with a commit.
  dc_surface(dc)->set_pixel(0, 0, 0xFF405060u);
  EXPECT_TRUE(commit_dc_surface(dc));
  EXPECT_EQ(raw[8], 0x60);
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

TEST(Bitmaps, MonochromeMasksAndColourConversion) {
  // Word-aligned rows: 0b1010 0000 → white, black, white, black.
  uint8_t rows[2][2] = {{0xA0, 0}, {0x50, 0}};
  BITMAP bm{0, 4, 2, 2, 1, 1, rows};
  HBITMAP mask = CreateBitmapIndirect(&bm);
  ASSERT_TRUE(mask);
  BITMAP got{};
  GetObjectA(mask, sizeof got, &got);
  EXPECT_EQ(got.bmBitsPixel, 1);

  HDC mdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mdc, mask);
  Canvas c(4, 2);
  SetTextColor(c.dc(), RGB(255, 0, 0));  // black bits
  SetBkColor(c.dc(), RGB(0, 0, 255));    // white bits
  BitBlt(c.dc(), 0, 0, 4, 2, mdc, 0, 0, SRCCOPY);
  EXPECT_EQ(c.at(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(c.at(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(c.at(1, 1), RGB(0, 0, 255));

  // Colour to monochrome: the source's background colour becomes white, all else black.
  SetBkColor(c.dc(), RGB(255, 0, 0));
  BitBlt(mdc, 0, 0, 4, 2, c.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mdc, 1, 0), kWhite);
  EXPECT_EQ(GetPixel(mdc, 0, 0), RGB(0, 0, 0));

  // A fresh memory DC holds a 1x1 monochrome bitmap, so bitmaps compatible with it are too.
  HDC fresh = CreateCompatibleDC(nullptr);
  HBITMAP compat = CreateCompatibleBitmap(fresh, 8, 8);
  GetObjectA(compat, sizeof got, &got);
  EXPECT_EQ(got.bmBitsPixel, 1);
  HBITMAP colour = CreateCompatibleBitmap(c.dc(), 8, 8);
  GetObjectA(colour, sizeof got, &got);
  EXPECT_EQ(got.bmBitsPixel, 32);
  EXPECT_EQ(got.bmWidth, 8);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(compat), static_cast<HGDIOBJ>(colour)}) DeleteObject(o);
  DeleteDC(fresh);
  SelectObject(mdc, old);
  DeleteObject(mask);
  DeleteDC(mdc);
}

TEST(Blit, AlphaBlendConstantAndPerPixel) {
  Canvas src(2, 1), dst(2, 1, RGB(0, 0, 0));
  src.bits()[0] = 0xFFC8C8C8u;
  src.bits()[1] = 0x80404040u;  // premultiplied half-transparent grey
  ASSERT_TRUE(AlphaBlend(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, 2, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 128, 0}));
  EXPECT_EQ(dst.at(0, 0), RGB(100, 100, 100));
  dst.clear(RGB(200, 200, 200));
  ASSERT_TRUE(AlphaBlend(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, 2, 1,
                         BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}));
  EXPECT_EQ(dst.at(0, 0), RGB(200, 200, 200));
  EXPECT_EQ(dst.at(1, 0), RGB(64 + 100, 64 + 100, 64 + 100));
  EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, 2, 1, src.dc(), 1, 0, 2, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 255, 0}));
}

TEST(Icons, MaskAndColourCompose) {
  Canvas colour(4, 4, RGB(0, 0, 0));
  RECT inner{1, 1, 3, 3};
  HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
  FillRect(colour.dc(), &inner, green);
  uint8_t mask_rows[4][2] = {{0xF0, 0}, {0x90, 0}, {0x90, 0}, {0xF0, 0}};  // opaque centre
  BITMAP bm{0, 4, 4, 2, 1, 1, mask_rows};
  HBITMAP mask = CreateBitmapIndirect(&bm);
  ICONINFO ii{TRUE, 0, 0, mask, colour.bitmap()};
  HICON icon = CreateIconIndirect(&ii);
  ASSERT_TRUE(icon);
  DeleteObject(mask);  // the icon keeps its own copies

  ICONINFO back{};
  ASSERT_TRUE(GetIconInfo(icon, &back));
  EXPECT_EQ(back.xHotspot, 2u);  // an icon's hotspot is its centre
  EXPECT_EQ(back.yHotspot, 2u);
  BITMAP got{};
  GetObjectA(back.hbmMask, sizeof got, &got);
  EXPECT_EQ(got.bmBitsPixel, 1);
  DeleteObject(back.hbmMask);
  DeleteObject(back.hbmColor);

  Canvas target(8, 8, RGB(50, 60, 70));
  ASSERT_TRUE(DrawIconEx(target.dc(), 2, 2, icon, 8, 8, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(target.at(2, 2), RGB(50, 60, 70));  // transparent corner
  EXPECT_EQ(target.at(5, 5), RGB(0, 200, 0));   // opaque centre, stretched twice
  EXPECT_EQ(target.at(3, 3), RGB(50, 60, 70));
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));
  DeleteObject(green);
}

}  // namespace
}  // namespace plat
