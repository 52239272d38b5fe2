/*
 * Exercises the GDI+ helpers from start-up and shutdown through bitmap creation, opacity copies,
 * rounded rectangles, glows and raw pixel import, mostly by reading pixels back from small
 * in-memory bitmaps. The fixture starts GDI+ before each test and shuts it down afterwards, and
 * the two parameterised suites inherit this. Helper results are raw pointers that the caller owns,
 * so the tests usually wrap them in unique_ptr. These are released when the test body returns,
 * before TearDown ends GDI+.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/graphics/gdiplus_bridge.h"

using namespace Gdiplus;

namespace {

class GdiplusBridge : public testing::Test {
 protected:
  void SetUp() override { gdiplus_startup(); }
  void TearDown() override { gdiplus_shutdown(); }

  // An opaque bitmap of one colour.
  static std::unique_ptr<Bitmap> solid(INT w, INT h, ARGB colour) {
    auto b = std::make_unique<Bitmap>(w, h, PixelFormat32bppPARGB);
    Graphics g(b.get());
    g.Clear(Color(colour));
    return b;
  }
  // GetPixel gives plain, not premultiplied, ARGB even for a PARGB bitmap, so results compare
  // directly with 0xAARRGGBB constants, and a shift right by 24 leaves alpha.
  static ARGB pixel(Bitmap* b, INT x, INT y) {
    Color c;
    b->GetPixel(x, y, &c);
    return c.GetValue();
  }
};

TEST_F(GdiplusBridge, StartupTwiceStartsOnceAndShutdownEndsIt) {
  const ULONG_PTR first = gdiplus_token;
  ASSERT_NE(first, 0u);
  gdiplus_startup();
  EXPECT_EQ(gdiplus_token, first);
  // Start-ups are not counted: this single call clears the token after two starts. TearDown then
  // calls shutdown again with the token at 0, so the helper has to accept a repeated call.
  gdiplus_shutdown();
  EXPECT_EQ(gdiplus_token, 0u);
  // One shutdown was enough: GDI+ is down.
  Bitmap after(2, 2, PixelFormat32bppPARGB);
  // GDI+ constructors do not throw; the failure is kept in the object and read here.
  EXPECT_EQ(after.GetLastStatus(), GdiplusNotInitialized);
}

TEST_F(GdiplusBridge, BitmapWithGraphicsTruncatesTheSizeAndIsPremultiplied) {
  Bitmap* bitmap = nullptr;
  // The float size is cut, not rounded: 3.9 becomes 3 and 2.2 becomes 2.
  Graphics* g = create_bitmap_with_graphics(3.9f, 2.2f, &bitmap);
  ASSERT_NE(g, nullptr);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetWidth(), 3u);
  EXPECT_EQ(bitmap->GetHeight(), 2u);
  EXPECT_EQ(bitmap->GetPixelFormat(), PixelFormat32bppPARGB);
  EXPECT_EQ(g->GetSmoothingMode(), SmoothingModeHighQuality);
  EXPECT_EQ(g->GetInterpolationMode(), InterpolationModeHighQualityBicubic);
  delete g;
  delete bitmap;
  EXPECT_EQ(create_bitmap_with_graphics(4, 4, nullptr), nullptr);
}

// An expected value of 0 means that only alpha is checked, because the colour of a fully
// transparent pixel carries no meaning.
struct OpacityCase {
  float opacity;
  ARGB expected;
};

class OpacityCopies : public GdiplusBridge, public testing::WithParamInterface<OpacityCase> {};

TEST_P(OpacityCopies, AlphaIsScaled) {
  auto source = solid(4, 3, 0xFF2040C0);
  std::unique_ptr<Bitmap> copy(copy_bitmap_with_opacity(source.get(), GetParam().opacity));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetWidth(), 4u);
  EXPECT_EQ(copy->GetHeight(), 3u);
  EXPECT_EQ(copy->GetPixelFormat(), PixelFormat32bppPARGB);
  for (INT y = 0; y < 3; ++y)
    for (INT x = 0; x < 4; ++x) {
      const ARGB p = pixel(copy.get(), x, y);
      if (GetParam().expected == 0)
        EXPECT_EQ(p >> 24, 0u);
      else
        EXPECT_EQ(p, GetParam().expected) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Opacities, OpacityCopies,
                         testing::Values(OpacityCase{1.0f, 0xFF2040C0}, OpacityCase{0.0f, 0}));

TEST_F(GdiplusBridge, HalfOpacityHalvesAlpha) {
  auto source = solid(2, 2, 0xFFFFFFFF);
  std::unique_ptr<Bitmap> copy(copy_bitmap_with_opacity(source.get(), 0.5f));
  const ARGB p = pixel(copy.get(), 1, 1);
  // 255 x 0.5 is 127.5, which no byte can hold, so the tolerance accepts either 127 or 128.
  EXPECT_NEAR(double(p >> 24), 127.5, 1.0);
}

TEST_F(GdiplusBridge, NullImagesGiveNullOrAFailedStatus) {
  EXPECT_EQ(copy_bitmap_with_opacity(nullptr, 1), nullptr);
  EXPECT_EQ(make_glow_bitmap(nullptr, 0.2f, 1.1f, 0xFF0000, 0), nullptr);
  Bitmap* target = nullptr;
  std::unique_ptr<Graphics> g(create_bitmap_with_graphics(4, 4, &target));
  std::unique_ptr<Bitmap> owned(target);
  Status s = draw_image_with_opacity(g.get(), nullptr, RectF(0, 0, 4, 4), 0, 0, 4, 4, UnitPixel, 1);
  EXPECT_NE(s, Ok);
  // Reading the last status of a Graphics resets it to Ok, so the helper must leave the failure
  // recorded in g as well as return it.
  EXPECT_EQ(g->GetLastStatus(), s);
}

TEST_F(GdiplusBridge, DrawImageWithOpacityDrawsTheSourceRectangle) {
  auto source = solid(4, 4, 0xFF000000);
  {
    Graphics g(source.get());
    SolidBrush red(Color(0xFFFF0000));
    g.FillRectangle(&red, 2.0f, 2.0f, 2.0f, 2.0f);  // the lower-right quarter is red
  }
  Bitmap* target = nullptr;
  std::unique_ptr<Graphics> g(create_bitmap_with_graphics(2, 2, &target));
  std::unique_ptr<Bitmap> owned(target);
  // The source rectangle starts at (2, 2) and is copied at 1:1, so the whole target turns red. If
  // the offset were ignored, pixel (0, 0) would come out black.
  EXPECT_EQ(draw_image_with_opacity(g.get(), source.get(), RectF(0, 0, 2, 2), 2, 2, 2, 2, UnitPixel, 1.0f),
            Ok);
  EXPECT_EQ(pixel(target, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(pixel(target, 1, 1), 0xFFFF0000u);
}

// A zero in either radius is enough to give square corners. corner_painted serves both the drawn
// outline and the path's hit test.
struct CornerCase {
  float rx, ry;
  bool corner_painted;
  INT point_count;  // 0: not checked
};

class RoundedRects : public GdiplusBridge, public testing::WithParamInterface<CornerCase> {};

TEST_P(RoundedRects, ZeroRadiusIsAPlainRectangle) {
  const CornerCase c = GetParam();
  Bitmap* target = nullptr;
  std::unique_ptr<Graphics> g(create_bitmap_with_graphics(40, 40, &target));
  std::unique_ptr<Bitmap> owned(target);
  g->SetSmoothingMode(SmoothingModeNone);  // crisp pixels for the probes
  Pen pen(Color(0xFF000000), 1.0f);
  // The far sides lie at 5.5 + 20 = 25.5, so the probes look for the outline in rows and columns 5
  // and 25.
  draw_rounded_rect(g.get(), 5.5f, 5.5f, 20, 20, c.rx, c.ry, &pen);
  EXPECT_EQ(pixel(target, 5, 15) >> 24, 255u);   // the left side
  EXPECT_EQ(pixel(target, 15, 25) >> 24, 255u);  // the bottom side
  EXPECT_EQ(pixel(target, 25, 15) >> 24, 255u);  // the right side
  EXPECT_EQ(pixel(target, 15, 5) >> 24, 255u);   // the top side
  EXPECT_EQ(pixel(target, 5, 5) >> 24 == 255u, c.corner_painted);
  EXPECT_EQ(pixel(target, 15, 15) >> 24, 0u);    // only the outline

  std::unique_ptr<GraphicsPath> path(make_rounded_rect_path(5, 5, 20, 20, c.rx, c.ry));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->GetFillMode(), FillModeAlternate);
  RectF bounds;
  path->GetBounds(&bounds);
  EXPECT_NEAR(bounds.X, 5, 0.01);
  EXPECT_NEAR(bounds.Y, 5, 0.01);
  EXPECT_NEAR(bounds.Width, 20, 0.01);
  EXPECT_NEAR(bounds.Height, 20, 0.01);
  EXPECT_TRUE(path->IsVisible(15.0f, 15.0f));
  // With radii of 6 the corner arc is centred on (11, 11). The probe is about 8.1 away from it,
  // hence outside the path, while a square corner contains it.
  EXPECT_EQ(path->IsVisible(5.3f, 5.3f) != 0, c.corner_painted);
  if (c.point_count) {
    // Four points show that the square form has no leftover arc segments.
    EXPECT_EQ(path->GetPointCount(), c.point_count);
  }
}

INSTANTIATE_TEST_SUITE_P(Radii, RoundedRects,
                         testing::Values(CornerCase{6, 6, false, 0}, CornerCase{0, 6, true, 4},
                                         CornerCase{6, 0, true, 4}));

TEST_F(GdiplusBridge, GlowSizeIsTruncatedAndTinted) {
  auto image = solid(10, 10, 0xFF000000);
  std::unique_ptr<Bitmap> orange(make_orange_glow_bitmap(image.get()));
  ASSERT_NE(orange, nullptr);
  EXPECT_EQ(orange->GetWidth(), 10u);  // 10 x 1.08 = 10.8
  EXPECT_EQ(orange->GetHeight(), 10u);
  EXPECT_EQ(orange->GetPixelFormat(), PixelFormat32bppPARGB);

  auto big = solid(40, 20, 0xFF000000);
  std::unique_ptr<Bitmap> blue(make_blue_glow_bitmap(big.get()));
  ASSERT_NE(blue, nullptr);
  // A factor of 1.1 lands exactly on 44 and 22, so anything slightly smaller would truncate to 43
  // and 21.
  EXPECT_EQ(blue->GetWidth(), 44u);
  EXPECT_EQ(blue->GetHeight(), 22u);

  // A black image tinted by the colour and enlarged back to full size: its middle carries
  // the colour.
  std::unique_ptr<Bitmap> glow(make_glow_bitmap(big.get(), 0.5f, 1.0f, 0x1056EF, 0));
  ASSERT_NE(glow, nullptr);
  Color c;
  glow->GetPixel(20, 10, &c);
  EXPECT_EQ(c.GetA(), 255);
  // The tint is read as 0xRRGGBB, so 0x1056EF splits into 0x10, 0x56 and 0xEF; the margin of 2
  // absorbs rounding in scaling and blending.
  EXPECT_NEAR(c.GetR(), 0x10, 2);
  EXPECT_NEAR(c.GetG(), 0x56, 2);
  EXPECT_NEAR(c.GetB(), 0xEF, 2);
}

TEST_F(GdiplusBridge, RawPixelsKeepTheirOrderRowsTopDown) {
  // Pixel (x, y) comes from index y * 3 + x, so (2, 1) is element 5. With rows bottom-up, (0, 0)
  // would show 0xAABBCC instead.
  const uint32_t pixels[6] = {0x00112233, 0x00445566, 0x00778899, 0x00AABBCC, 0x00DDEEFF, 0x00010203};
  std::unique_ptr<Bitmap> b(bitmap_from_raw_pixels(3, 2, pixels));
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->GetWidth(), 3u);
  ASSERT_EQ(b->GetHeight(), 2u);
  // As for any GDI bitmap the fourth byte carries nothing: the pixels are opaque.
  EXPECT_EQ(pixel(b.get(), 0, 0), 0xFF112233u);
  EXPECT_EQ(pixel(b.get(), 2, 0), 0xFF778899u);
  EXPECT_EQ(pixel(b.get(), 0, 1), 0xFFAABBCCu);
  EXPECT_EQ(pixel(b.get(), 2, 1), 0xFF010203u);
}

}  // namespace
