/*
 * Exercises a GDI+ implementation through its flat Gdip functions and its C++ wrapper classes, and
 * checks what comes out: status codes, exact or near pixel values, region hit tests, text
 * measurements and encoded files. Tests built on the GdiPlusTest fixture run between a start and a
 * shutdown, while the start-up test manages its own tokens because it needs the library stopped at
 * its beginning and end. A typical drawing test paints into a small bitmap, reads it back through
 * pixels(), and indexes the result as y * width + x. Parameterised fixtures pair one test body
 * with a table of cases, so a new case is usually just a new row.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "gdi.h"
#include "gdiplus.h"
#include "kernel_memory.h"
#include "surface_dc.h"

using namespace Gdiplus;

namespace {

// Widens the path one char at a time, which gives the right name for ASCII paths alone; a
// multi-byte character in the data directory would become several wrong wide characters.
std::wstring data_path(const char* name) {
  std::string p = std::string(BRISAL_TEST_DATA) + "/" + name;
  return std::wstring(p.begin(), p.end());
}

// The alpha byte sits in the same place in straight and premultiplied pixels, so this works on
// both.
uint8_t alpha(uint32_t p) { return static_cast<uint8_t>(p >> 24); }
// Shift 0 is blue, 8 green, 16 red and 24 alpha: channel(0xFF102030, 16) is 0x10. The int result
// keeps comparisons with plain literals signed.
int channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// GDI+ is started for each test and shut down after it, so tests never share state.
class GdiPlusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GdiplusStartupInput input;
    // A fatal failure here makes GoogleTest skip the test body, though TearDown still runs with
    // whatever token_ then holds.
    ASSERT_EQ(Ok, GdiplusStartup(&token_, &input, nullptr));
  }
  void TearDown() override { GdiplusShutdown(token_); }

  // Every pixel of a bitmap in the given format, rows packed.
  static std::vector<uint32_t> pixels(Bitmap& b, PixelFormat format = PixelFormat32bppARGB) {
    BitmapData d;
    // LockBits takes signed coordinates while the size getters return unsigned ones, hence the
    // casts.
    Rect r(0, 0, static_cast<INT>(b.GetWidth()), static_cast<INT>(b.GetHeight()));
    std::vector<uint32_t> out;
    // A failed lock gives an empty vector, which a comparison with a list of expected pixels
    // reports as a mismatch.
    if (b.LockBits(&r, ImageLockModeRead, format, &d) != Ok) return out;
    for (UINT y = 0; y < d.Height; ++y) {
      // Stride counts bytes, so the row address is worked out on a byte pointer before the cast.
      // Reading four bytes per pixel means that format has to be one of the 32-bit formats.
      auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(d.Scan0) + y * d.Stride);
      out.insert(out.end(), row, row + d.Width);
    }
    // The lock must end here because a second lock on the same bitmap gives WrongState, and
    // several tests read or draw on the bitmap again after this call.
    b.UnlockBits(&d);
    return out;
  }

  // Zero until SetUp succeeds; TearDown hands it back to end this test's start.
  ULONG_PTR token_ = 0;
};

// --- Start-up ---

TEST(GdiPlusStartup, RefusesBadInputAndCountsStarts) {
  // Starts out null so that the check below shows a refused call leaves no bitmap behind.
  GpBitmap* b = nullptr;
  EXPECT_EQ(GdiplusNotInitialized, GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &b));
  EXPECT_EQ(nullptr, b);

  ULONG_PTR t1 = 0, t2 = 0;
  GdiplusStartupInput v2;
  v2.GdiplusVersion = 2;
  EXPECT_EQ(UnsupportedGdiplusVersion, GdiplusStartup(&t1, &v2, nullptr));
  // Suppressing the background thread requires an output structure to receive the notification
  // hooks. The call below passes null for it, so the start is refused.
  GdiplusStartupInput no_thread(nullptr, TRUE);
  EXPECT_EQ(InvalidParameter, GdiplusStartup(&t1, &no_thread, nullptr));

  GdiplusStartupInput input;
  ASSERT_EQ(Ok, GdiplusStartup(&t1, &input, nullptr));
  // Starts are counted: the library stays up until both tokens are returned, and each start gets a
  // token of its own.
  ASSERT_EQ(Ok, GdiplusStartup(&t2, &input, nullptr));
  EXPECT_NE(t1, t2);
  GdiplusShutdown(t1);
  GdiplusShutdown(t1);  // a used token shuts nothing down
  // t2 still holds the library up. If the repeated shutdown of t1 had been counted, this call
  // would already fail.
  EXPECT_EQ(Ok, GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &b));
  GdipDisposeImage(b);
  GdiplusShutdown(t2);
  // The last real token is gone. This also shows that the two refused starts were not counted,
  // since a leftover count would let the call succeed.
  EXPECT_EQ(GdiplusNotInitialized, GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &b));
}

// --- Error model ---

struct BadCall {
  // Shown by SCOPED_TRACE when a row fails, as the generated test name carries just an index.
  const char* name;
  // std::function lets plain lambdas and those that capture the bitmap maker share one table. The
  // GDI+ calls inside run when the row is invoked, not when the table is built.
  std::function<Status()> call;
  Status expected;
};

// Takes an index into bad_calls() rather than a row, so the test body builds the table again and
// picks its row from it.
class BadArguments : public GdiPlusTest, public ::testing::WithParamInterface<int> {};

// Also runs while the tests are being registered, when no fixture has started GDI+. Building the
// table must therefore make no GDI+ call itself; such calls belong inside the row lambdas.
std::vector<BadCall> bad_calls() {
  // Static storage lets the lambdas write to this pointer without capturing it.
  static GpBitmap* out = nullptr;
  // Makes an 8 x 8 bitmap that the calling row owns and must dispose of. It is captured by value,
  // as the rows outlive this function's locals.
  auto bitmap = [] {
    GpBitmap* b = nullptr;
    GdipCreateBitmapFromScan0(8, 8, 0, PixelFormat32bppARGB, nullptr, &b);
    return b;
  };
  return {
      {"zero width", [] { return GdipCreateBitmapFromScan0(0, 4, 0, PixelFormat32bppARGB, nullptr, &out); }, InvalidParameter},
      {"unknown format", [] { return GdipCreateBitmapFromScan0(4, 4, 0, 0x1234, nullptr, &out); }, InvalidParameter},
      {"short stride", [] {
         static uint32_t mem[16];
         // Four pixels of four bytes need 16 bytes a row, so a stride of 8 is too short even
         // though the buffer holds the whole image.
         return GdipCreateBitmapFromScan0(4, 4, 8, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(mem), &out);
       }, InvalidParameter},
      {"null out", [] { return GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, nullptr); }, InvalidParameter},
      {"clone outside", [bitmap] {
         GpBitmap* b = bitmap();
         // The area runs to x = 4 + 5 = 9 on a bitmap 8 wide, while its height ends exactly at 4 +
         // 4 = 8. Width alone is what makes it invalid.
         Status s = GdipCloneBitmapAreaI(4, 4, 5, 4, 0, b, &out);
         GdipDisposeImage(b);
         return s;
       }, InvalidParameter},
      {"lock outside", [bitmap] {
         GpBitmap* b = bitmap();
         // Starts one pixel left of the bitmap; a rectangle that is partly outside is refused, not
         // trimmed.
         Rect r(-1, 0, 4, 4);
         BitmapData d;
         Status s = GdipBitmapLockBits(b, &r, ImageLockModeRead, PixelFormat32bppARGB, &d);
         GdipDisposeImage(b);
         return s;
       }, InvalidParameter},
      {"lock twice", [bitmap] {
         GpBitmap* b = bitmap();
         BitmapData d1, d2;
         GdipBitmapLockBits(b, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &d1);
         // The first lock is still held here, so the status that counts is that of this second
         // one. The unlock below uses d1, the record of the lock that succeeded.
         Status s = GdipBitmapLockBits(b, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &d2);
         GdipBitmapUnlockBits(b, &d1);
         GdipDisposeImage(b);
         return s;
       }, WrongState},
      {"unlock unlocked", [bitmap] {
         GpBitmap* b = bitmap();
         BitmapData d;
         // No lock came before, so d describes nothing; the answer has to be WrongState.
         Status s = GdipBitmapUnlockBits(b, &d);
         GdipDisposeImage(b);
         return s;
       }, WrongState},
      {"draw null image", [bitmap] {
         GpBitmap* b = bitmap();
         GpGraphics* g = nullptr;
         GdipGetImageGraphicsContext(b, &g);
         Status s = GdipDrawImageRect(g, nullptr, 0, 0, 4, 4);
         // The graphics goes before the bitmap it draws into.
         GdipDeleteGraphics(g);
         GdipDisposeImage(b);
         return s;
       }, InvalidParameter},
      {"negative pen width", [] {
         GpPen* p = nullptr;
         return GdipCreatePen1(0xFF000000, -1, UnitWorld, &p);
       }, InvalidParameter},
      {"zero dash", [] {
         GpPen* p = nullptr;
         GdipCreatePen1(0xFF000000, 1, UnitWorld, &p);
         // One valid entry and one zero: a single entry that is not positive spoils the whole
         // pattern.
         REAL dashes[2] = {1, 0};
         Status s = GdipSetPenDashArray(p, dashes, 2);
         GdipDeletePen(p);
         return s;
       }, InvalidParameter},
      {"bad combine mode", [] {
         GpRegion* r = nullptr;
         GdipCreateRegion(&r);
         RectF rect(0, 0, 1, 1);
         // 7 lies beyond CombineModeComplement, the last mode, whose value is 5. The cast is
         // needed to get such a value past the type check.
         Status s = GdipCombineRegionRect(r, &rect, static_cast<CombineMode>(7));
         GdipDeleteRegion(r);
         return s;
       }, InvalidParameter},
      {"two-point polygon", [] {
         GpPath* p = nullptr;
         GdipCreatePath(FillModeAlternate, &p);
         // Two points enclose no area; a polygon needs at least three.
         PointF pts[2] = {PointF(0, 0), PointF(1, 1)};
         Status s = GdipAddPathPolygon(p, pts, 2);
         GdipDeletePath(p);
         return s;
       }, InvalidParameter},
      {"singular world transform", [bitmap] {
         GpBitmap* b = bitmap();
         GpGraphics* g = nullptr;
         GdipGetImageGraphicsContext(b, &g);
         GpMatrix* m = nullptr;
         // The first four elements are zero, so the determinant is 0 * 0 - 0 * 0 = 0 and the
         // matrix has no inverse, whatever its offset of (1, 1).
         GdipCreateMatrix2(0, 0, 0, 0, 1, 1, &m);
         Status s = GdipSetWorldTransform(g, m);
         GdipDeleteMatrix(m);
         GdipDeleteGraphics(g);
         GdipDisposeImage(b);
         return s;
       }, InvalidParameter},
  };
}

TEST_P(BadArguments, FailWithStatusNotException) {
  // Copies the row because the vector is a temporary that is gone at the end of this statement; a
  // reference into it would dangle.
  BadCall c = bad_calls()[GetParam()];
  SCOPED_TRACE(c.name);
  EXPECT_EQ(c.expected, c.call());
}

// The range comes from the table's size, so an added row is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(Calls, BadArguments,
                         ::testing::Range(0, static_cast<int>(bad_calls().size())));

TEST_F(GdiPlusTest, WrapperKeepsAndResetsLastStatus) {
  // The constructor reports an impossible size through the stored status; the object exists but
  // has no native image.
  Bitmap failed(0, 0, PixelFormat32bppARGB);
  EXPECT_EQ(InvalidParameter, failed.GetLastStatus());
  EXPECT_EQ(Ok, failed.GetLastStatus());  // reading resets it
  EXPECT_EQ(0u, failed.GetWidth());       // no native image: the call fails, recorded
  EXPECT_EQ(InvalidParameter, failed.GetLastStatus());
  // A graphics made on a bitmap without a native image takes the same route: it is constructed,
  // and the failure waits in its status.
  Graphics g(&failed);
  EXPECT_EQ(InvalidParameter, g.GetLastStatus());
}

// --- Pixel formats and locking ---

TEST_F(GdiPlusTest, PremultipliedAndStraightRoundTrip) {
  // Half-transparent red, quarter-opaque blue-grey, an opaque colour, and white with zero alpha,
  // which cannot survive premultiplying.
  uint32_t mem[4] = {0x80FF0000, 0x40204060, 0xFF123456, 0x00FFFFFF};
  // The bitmap works directly on mem, with a stride of 2 pixels * 4 bytes = 8. The array has to
  // outlive it, and the checks on mem further down rely on this sharing.
  Bitmap b(2, 2, 8, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(mem));
  ASSERT_EQ(Ok, b.GetLastStatus());
  std::vector<uint32_t> p = pixels(b, PixelFormat32bppPARGB);
  // Each colour byte becomes colour * alpha / 255, rounded. For 0x40204060 that is 32 * 64 / 255 =
  // 8, 64 * 64 / 255 = 16 and 96 * 64 / 255 = 24, giving 0x40081018. Alpha 255 changes nothing and
  // alpha 0 clears the colour.
  EXPECT_EQ((std::vector<uint32_t>{0x80800000, 0x40081018, 0xFF123456, 0x00000000}), p);

  // Writing those premultiplied values back gives the straight ones again.
  BitmapData d;
  // A null rectangle locks the whole bitmap.
  ASSERT_EQ(Ok, b.LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppPARGB, &d));
  // The two rows are copied separately because the locked buffer's stride need not equal the 8
  // bytes of a packed row.
  std::memcpy(d.Scan0, p.data(), 8);
  std::memcpy(static_cast<uint8_t*>(d.Scan0) + d.Stride, p.data() + 2, 8);
  ASSERT_EQ(Ok, b.UnlockBits(&d));
  EXPECT_EQ(0x80FF0000u, mem[0]);
  // Going back divides by alpha: 8 * 255 / 64 = 31.9, which must round to 32 (0x20) and not be cut
  // to 31. The checks wait until after UnlockBits because that is when a converted write is sure
  // to have reached the bitmap.
  EXPECT_EQ(0x40204060u, mem[1]);
  EXPECT_EQ(0xFF123456u, mem[2]);
  // The white is lost for good: with alpha 0 the premultiplied form kept no colour to restore.
  EXPECT_EQ(0x00000000u, mem[3]);

  // Clone returns a new object that the caller owns, or null on failure.
  std::unique_ptr<Bitmap> pargb(b.Clone(0, 0, 2, 2, PixelFormat32bppPARGB));
  ASSERT_TRUE(pargb);
  EXPECT_EQ(PixelFormat32bppPARGB, pargb->GetPixelFormat());
  // pixels() asks for straight ARGB by default, so this also reads the premultiplied clone back
  // through the conversion.
  EXPECT_EQ(0x80FF0000u, pixels(*pargb)[0]);
}

TEST_F(GdiPlusTest, LockingAsRgbMakesPixelsOpaque) {
  Bitmap b(2, 1, PixelFormat32bppARGB);
  BitmapData d;
  Rect row(0, 0, 2, 1);
  // The bitmap has alpha but the lock format has none, so on unlock the fourth byte of what was
  // written is ignored and set to 255.
  ASSERT_EQ(Ok, b.LockBits(&row, ImageLockModeWrite, PixelFormat32bppRGB, &d));
  auto* px = static_cast<uint32_t*>(d.Scan0);
  px[0] = 0x00112233;  // fourth byte zero, as a compositor writing colour only leaves it
  px[1] = 0x7F445566;
  ASSERT_EQ(Ok, b.UnlockBits(&d));
  EXPECT_EQ((std::vector<uint32_t>{0xFF112233, 0xFF445566}), pixels(b));

  // The reading direction: the colour is taken as it stands and alpha is replaced. It is not
  // scaled by the alpha of 0x80, which would give 0xFF800000.
  uint32_t half = 0x80FF0000;
  Bitmap src(1, 1, 4, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(&half));
  EXPECT_EQ(0xFFFF0000u, pixels(src, PixelFormat32bppRGB)[0]);
}

TEST_F(GdiPlusTest, CloneAreaTakesTheCentre) {
  Bitmap b(40, 30, PixelFormat32bppARGB);
  BitmapData d;
  ASSERT_EQ(Ok, b.LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &d));
  // Writes each pixel's own position into it, y in the green byte and x in the blue one, so a crop
  // shows exactly where it was taken from.
  for (UINT y = 0; y < d.Height; ++y)
    for (UINT x = 0; x < d.Width; ++x)
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(d.Scan0) + y * d.Stride)[x] = 0xFF000000u | (y << 8) | x;
  b.UnlockBits(&d);
  // Cutting 30 columns from the middle of 40 leaves (40 - 30) / 2 = 5 on either side.
  // PixelFormatDontCare leaves the format choice to the call.
  std::unique_ptr<Bitmap> crop(b.Clone(5, 0, 30, 30, PixelFormatDontCare));
  ASSERT_TRUE(crop);
  EXPECT_EQ(30u, crop->GetWidth());
  std::vector<uint32_t> p = pixels(*crop);
  EXPECT_EQ(0xFF000005u, p[0]);
  // Crop pixel (29, 29) is source pixel (34, 29): y 29 is 0x1D and x 34 is 0x22.
  EXPECT_EQ(0xFF001D22u, p[29 * 30 + 29]);
  // Asks for 50 columns of 40. The null result carries no reason; the status is recorded on the
  // source bitmap.
  EXPECT_EQ(nullptr, b.Clone(0, 0, 50, 30, PixelFormatDontCare));
  EXPECT_EQ(InvalidParameter, b.GetLastStatus());
}

TEST_F(GdiPlusTest, SinglePixelsInEveryFormat) {
  for (PixelFormat f : {PixelFormat32bppARGB, PixelFormat32bppPARGB, PixelFormat32bppRGB}) {
    Bitmap b(3, 3, f);
    ASSERT_EQ(Ok, b.SetPixel(1, 2, Color(0x80FF0000)));
    Color c;
    ASSERT_EQ(Ok, b.GetPixel(1, 2, &c));
    // The format without alpha hands the colour back opaque. In the premultiplied one red is
    // stored as 0x80 and returns to 0xFF, so this colour makes the trip without loss.
    EXPECT_EQ(f == PixelFormat32bppRGB ? 0xFFFF0000u : 0x80FF0000u, c.GetValue()) << f;
    // The last column of a bitmap 3 wide is 2, so x = 3 is the first one outside.
    EXPECT_EQ(InvalidParameter, b.SetPixel(3, 0, Color(0)));
  }
}

// --- GDI bitmaps and icons ---

struct HbitmapCase {
  ARGB background;
  // Straight ARGB, unlike the expected value.
  uint32_t pixel;
  uint32_t expected;  // premultiplied, as layered windows take it
};

class HbitmapConversion : public GdiPlusTest, public ::testing::WithParamInterface<HbitmapCase> {};

TEST_P(HbitmapConversion, CompositesOverTheBackground) {
  uint32_t px = GetParam().pixel;
  Bitmap b(1, 1, 4, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(&px));
  HBITMAP h = nullptr;
  ASSERT_EQ(Ok, b.GetHBITMAP(Color(GetParam().background), &h));
  ASSERT_NE(nullptr, h);
  // Reads the pixels behind the GDI handle directly, with no GDI+ conversion in between that could
  // hide a wrong alpha.
  auto surface = plat::bitmap_surface(h);
  ASSERT_TRUE(surface);
  EXPECT_EQ(GetParam().expected, surface->pixel(0, 0));
  // The handle belongs to the caller of GetHBITMAP, not to the bitmap it was made from.
  DeleteObject(h);
}

// Over a fully transparent background the result is the premultiplied pixel itself. Over opaque
// black, half-transparent red gives 255 * 128 / 255 = 128 with alpha 255, hence 0xFF800000. A
// pixel with zero alpha shows the white background unchanged.
INSTANTIATE_TEST_SUITE_P(Backgrounds, HbitmapConversion,
                         ::testing::Values(HbitmapCase{0, 0x80FF0000, 0x80800000},
                                           HbitmapCase{0, 0xFF00FF00, 0xFF00FF00},
                                           HbitmapCase{0, 0x00FFFFFF, 0x00000000},
                                           HbitmapCase{0xFF000000, 0x80FF0000, 0xFF800000},
                                           HbitmapCase{0xFFFFFFFF, 0x00123456, 0xFFFFFFFF}));

TEST_F(GdiPlusTest, BitmapFromGdiBitmapIsOpaqueCopy) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 2;
  // A negative height asks for a top-down DIB, whose first row in memory is the top one.
  info.bmiHeader.biHeight = -1;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  // The pixel memory behind bits belongs to the DIB section and goes away with DeleteObject.
  HBITMAP h = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(nullptr, h);
  static_cast<uint32_t*>(bits)[0] = 0x00102030;
  // The fourth byte of a 32-bit GDI pixel is not alpha. Both 0x00 here above and 0x55 must come
  // back as 255.
  static_cast<uint32_t*>(bits)[1] = 0x55405060;
  Bitmap b(h, nullptr);
  ASSERT_EQ(Ok, b.GetLastStatus());
  static_cast<uint32_t*>(bits)[0] = 0;  // a copy: later changes to the DIB do not show
  EXPECT_EQ((std::vector<uint32_t>{0xFF102030, 0xFF405060}), pixels(b));
  DeleteObject(h);
}

TEST_F(GdiPlusTest, IconFromBitmap) {
  // Width and height differ so that a swap of the two would show.
  Bitmap b(16, 12, PixelFormat32bppARGB);
  HICON icon = nullptr;
  ASSERT_EQ(Ok, b.GetHICON(&icon));
  ASSERT_NE(nullptr, icon);
  ICONINFO ii{};
  ASSERT_TRUE(GetIconInfo(icon, &ii));
  BITMAP bm{};
  ASSERT_NE(0, GetObjectA(ii.hbmColor, sizeof bm, &bm));
  EXPECT_EQ(16, bm.bmWidth);
  EXPECT_EQ(12, bm.bmHeight);
  // GetIconInfo hands out copies of the colour and mask bitmaps, which the caller must delete
  // apart from the icon itself.
  DeleteObject(ii.hbmColor);
  DeleteObject(ii.hbmMask);
  DestroyIcon(icon);
}

// --- Drawing ---

struct EllipseCase {
  SmoothingMode mode;
  // Whether some pixels should end up with an alpha strictly between 0 and 255, which smoothing
  // produces and its absence must not.
  bool partial_edge;
};

class EllipseCoverage : public GdiPlusTest, public ::testing::WithParamInterface<EllipseCase> {};

TEST_P(EllipseCoverage, StaysInsideItsBounds) {
  Bitmap b(40, 40, PixelFormat32bppPARGB);
  Graphics g(&b);
  g.SetSmoothingMode(GetParam().mode);
  SolidBrush black(Color(255, 0, 0, 0));
  // Box 10 to 30 both ways: centre (20, 20), radius 10.
  ASSERT_EQ(Ok, g.FillEllipse(&black, 10.0f, 10.0f, 20.0f, 20.0f));
  std::vector<uint32_t> p = pixels(b, PixelFormat32bppPARGB);
  int partial = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      uint8_t a = alpha(p[y * 40 + x]);
      // Pixel centres sit on integers, so the shape reaches half a pixel beyond 10 and 30.
      if (x < 9 || x > 30 || y < 9 || y > 30) {
        EXPECT_EQ(0, a) << x << "," << y;
      }
      if (a > 0 && a < 255) ++partial;
    }
  }
  EXPECT_EQ(255, alpha(p[20 * 40 + 20]));
  // The corner is about 14.1 from the centre, well past the radius of 10.
  EXPECT_EQ(0, alpha(p[10 * 40 + 10]));  // the bounding box corner is outside the ellipse
  // Works both ways: smoothing must leave partly covered pixels, and without it even one would
  // fail the case.
  EXPECT_EQ(GetParam().partial_edge, partial > 0);
}

INSTANTIATE_TEST_SUITE_P(Smoothing, EllipseCoverage,
                         ::testing::Values(EllipseCase{SmoothingModeAntiAlias, true},
                                           EllipseCase{SmoothingModeHighQuality, true},
                                           EllipseCase{SmoothingModeNone, false}));

struct RectFillCase {
  SmoothingMode smoothing;
  PixelOffsetMode offset;
};

class RectangleFill : public GdiPlusTest, public ::testing::WithParamInterface<RectFillCase> {};

// Whole-pixel rectangles fill exactly their pixels when nothing blurs the edges.
TEST_P(RectangleFill, CoversExactlyItsPixels) {
  Bitmap b(12, 12, PixelFormat32bppARGB);
  Graphics g(&b);
  g.SetSmoothingMode(GetParam().smoothing);
  g.SetPixelOffsetMode(GetParam().offset);
  SolidBrush red(Color(255, 255, 0, 0));
  ASSERT_EQ(Ok, g.FillRectangle(&red, 2, 3, 5, 4));
  std::vector<uint32_t> p = pixels(b);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      // The right and bottom edges are exclusive: x 2 to 6 from 2 + 5 = 7, y 3 to 6 from 3 + 4 =
      // 7. This holds for both offsets, as pixel 2 is sampled at 2.0 or 2.5 and pixel 7 at 7.0 or
      // 7.5.
      bool in = x >= 2 && x < 7 && y >= 3 && y < 7;
      EXPECT_EQ(in ? 0xFFFF0000u : 0u, p[y * 12 + x]) << x << "," << y;
    }
}

// Antialiasing appears with the half offset alone. With pixel centres on integers, an edge at x =
// 2 runs through the middle of pixel 2 and would leave it partly covered.
INSTANTIATE_TEST_SUITE_P(Modes, RectangleFill,
                         ::testing::Values(RectFillCase{SmoothingModeNone, PixelOffsetModeDefault},
                                           RectFillCase{SmoothingModeNone, PixelOffsetModeHalf},
                                           RectFillCase{SmoothingModeAntiAlias, PixelOffsetModeHalf}));

struct OpacityCase {
  REAL scale;
  uint32_t expected;  // premultiplied result of drawing 0x80FF8040 onto transparent pixels
};

class ColourMatrixOpacity : public GdiPlusTest, public ::testing::WithParamInterface<OpacityCase> {};

TEST_P(ColourMatrixOpacity, AlphaRowScalesAlpha) {
  std::vector<uint32_t> mem(16, 0x80FF8040);
  // Sixteen pixels as 4 rows of 4, so the stride is 16 bytes.
  Bitmap src(4, 4, 16, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(mem.data()));
  Bitmap dst(4, 4, PixelFormat32bppPARGB);
  Graphics g(&dst);
  g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
  ColorMatrix m{};
  // Starts from the identity matrix, which leaves colours as they are; the next line then changes
  // the factor that takes alpha to alpha.
  for (int i = 0; i < 5; ++i) m.m[i][i] = 1;
  m.m[3][3] = GetParam().scale;
  ImageAttributes attrs;
  ASSERT_EQ(Ok, attrs.SetColorMatrix(&m, ColorMatrixFlagsDefault, ColorAdjustTypeBitmap));
  // Source and destination are the same size, so the bicubic mode has nothing to blend and the
  // colour matrix alone decides the result.
  ASSERT_EQ(Ok, g.DrawImage(&src, RectF(0, 0, 4, 4), 0, 0, 4, 4, UnitPixel, &attrs));
  for (uint32_t px : pixels(dst, PixelFormat32bppPARGB)) {
    if (GetParam().scale == 1.0f) {
      EXPECT_EQ(GetParam().expected, px);  // full opacity is an exact premultiplied copy
      continue;
    }
    // Scaling and premultiplying both round, so one step of difference per channel is allowed.
    for (int shift : {0, 8, 16, 24}) EXPECT_NEAR(channel(GetParam().expected, shift), channel(px, shift), 1);
  }
}

// At half opacity alpha goes from 128 to 64, and the channels follow: 255 * 64 / 255 = 64, 128 *
// 64 / 255 = 32 and 64 * 64 / 255 = 16, giving 0x40402010.
INSTANTIATE_TEST_SUITE_P(Scales, ColourMatrixOpacity,
                         ::testing::Values(OpacityCase{1.0f, 0x80804020}, OpacityCase{0.5f, 0x40402010},
                                           OpacityCase{0.0f, 0x00000000}));

TEST_F(GdiPlusTest, DrawImageScalesAndKeepsEdges) {
  uint32_t two[2] = {0xFFFF0000, 0xFF0000FF};
  Bitmap src(2, 1, 8, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(two));
  Bitmap dst(8, 2, PixelFormat32bppARGB);
  Graphics g(&dst);
  g.SetInterpolationMode(InterpolationModeNearestNeighbor);
  ASSERT_EQ(Ok, g.DrawImage(&src, 0, 0, 8, 2));
  std::vector<uint32_t> p = pixels(dst);
  // Reads the second row, which starts at index 8, to show that the single source row was
  // stretched downwards too. Each source pixel covers 8 / 2 = 4 columns, and nearest neighbour
  // must not mix them at the border.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(x < 4 ? 0xFFFF0000u : 0xFF0000FFu, p[8 + x]) << x;
}

struct GradientCase {
  LinearGradientMode mode;
  int first_index, last_index;  // pixels of a 20 x 20 bitmap at the two ends
};

class LinearGradient : public GdiPlusTest, public ::testing::WithParamInterface<GradientCase> {};

TEST_P(LinearGradient, EndsHaveTheEndColours) {
  Bitmap b(20, 20, PixelFormat32bppARGB);
  Graphics g(&b);
  // Samples pixels at their middles, so the first one lies at 0.5 / 20 = 2.5 % of the way and the
  // last at 97.5 %.
  g.SetPixelOffsetMode(PixelOffsetModeHalf);
  LinearGradientBrush brush(RectF(0, 0, 20, 20), Color(255, 255, 0, 0), Color(255, 0, 0, 255),
                            GetParam().mode);
  ASSERT_EQ(Ok, g.FillRectangle(&brush, 0, 0, 20, 20));
  std::vector<uint32_t> p = pixels(b);
  uint32_t first = p[GetParam().first_index], last = p[GetParam().last_index];
  // At 2.5 % the red is about 249 and the blue about 6, so the limits of 230 and 25 leave room for
  // rounding but not for a swapped or shifted gradient.
  EXPECT_GT(channel(first, 16), 230);
  EXPECT_LT(channel(first, 0), 25);
  EXPECT_GT(channel(last, 0), 230);
  EXPECT_LT(channel(last, 16), 25);
}

// Index 200 is column 0 of row 10 and 219 is column 19 of the same row; 10 and 390 are column 10
// of the top and bottom rows; 0 and 399 are opposite corners.
INSTANTIATE_TEST_SUITE_P(Modes, LinearGradient,
                         ::testing::Values(GradientCase{LinearGradientModeHorizontal, 200, 219},
                                           GradientCase{LinearGradientModeVertical, 10, 390},
                                           GradientCase{LinearGradientModeForwardDiagonal, 0, 399}));

TEST_F(GdiPlusTest, DashPatternLeavesGapsThatTheOffsetFills) {
  Bitmap b(64, 8, PixelFormat32bppARGB);
  Graphics g(&b);
  Pen pen(Color(255, 0, 0, 0), 2.0f);
  // Dash lengths are multiples of the pen width, here 2.
  REAL dashes[2] = {2, 2};  // four pixels on, four off
  ASSERT_EQ(Ok, pen.SetDashPattern(dashes, 2));
  // Setting a pattern switches the style to custom by itself.
  ASSERT_EQ(DashStyleCustom, pen.GetDashStyle());
  ASSERT_EQ(Ok, g.DrawLine(&pen, 0.0f, 4.0f, 64.0f, 4.0f));
  std::vector<uint32_t> first = pixels(b);
  int on = 0, off = 0;
  // Row 4 lies within the line, which is 2 wide around y = 4. Its 64 pixels hold 64 / 8 = 8
  // periods, so about 32 are inked and 32 bare.
  for (int x = 0; x < 64; ++x) (alpha(first[4 * 64 + x]) ? on : off)++;
  EXPECT_NEAR(32, on, 2);
  EXPECT_NEAR(32, off, 2);

  Bitmap b2(64, 8, PixelFormat32bppARGB);
  Graphics g2(&b2);
  // The offset is in pen widths as well: 2 * 2 = 4 pixels, half a period, which puts the new
  // dashes where the gaps were.
  pen.SetDashOffset(2);
  g2.DrawLine(&pen, 0.0f, 4.0f, 64.0f, 4.0f);
  std::vector<uint32_t> second = pixels(b2);
  int both = 0;
  // Four pixels at either end are left out, so that what happens at the line's ends does not
  // count.
  for (int x = 4; x < 60; ++x) both += alpha(first[4 * 64 + x]) && alpha(second[4 * 64 + x]);
  EXPECT_EQ(0, both);
}

struct CapCase {
  LineCap start, end;
  bool ink_before, ink_after;  // beyond the start (x < 10) and beyond the end (x > 25)
};

class LineCaps : public GdiPlusTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(LineCaps, ReachPastTheEndsTheyBelongTo) {
  Bitmap b(40, 20, PixelFormat32bppARGB);
  Graphics g(&b);
  // A round or square cap reaches half the pen width past its end, 4 pixels here: back to x = 6 at
  // the start and on to x = 29 at the end.
  Pen pen(Color(255, 0, 0, 0), 8.0f);
  pen.SetStartCap(GetParam().start);
  pen.SetEndCap(GetParam().end);
  ASSERT_EQ(Ok, g.DrawLine(&pen, 10.0f, 10.0f, 25.0f, 10.0f));
  std::vector<uint32_t> p = pixels(b);
  int before = 0, after = 0;
  // Counting stops 2 pixels short of the end at x = 10, and below it starts 2 pixels past x = 25,
  // so a softened flat edge is not taken for a cap. A real cap still inks columns 6 and 7, hence
  // the threshold of 2.
  for (int x = 0; x < 8; ++x) before += alpha(p[10 * 40 + x]) != 0;
  for (int x = 27; x < 40; ++x) after += alpha(p[10 * 40 + x]) != 0;
  EXPECT_EQ(GetParam().ink_before, before >= 2);
  EXPECT_EQ(GetParam().ink_after, after >= 2);
  // The comparison above would let a single stray pixel pass as no ink; a flat cap has to leave
  // none at all.
  if (!GetParam().ink_before) {
    EXPECT_EQ(0, before);
  }
  if (!GetParam().ink_after) {
    EXPECT_EQ(0, after);
  }
}

INSTANTIATE_TEST_SUITE_P(Caps, LineCaps,
                         ::testing::Values(CapCase{LineCapFlat, LineCapFlat, false, false},
                                           CapCase{LineCapRound, LineCapRound, true, true},
                                           CapCase{LineCapRound, LineCapFlat, true, false},
                                           CapCase{LineCapFlat, LineCapSquare, false, true}));

TEST_F(GdiPlusTest, ExcludedClipIsLeftAlone) {
  Bitmap b(10, 10, PixelFormat32bppARGB);
  Graphics g(&b);
  Region hole(Rect(2, 2, 4, 4));
  ASSERT_EQ(Ok, g.ExcludeClip(&hole));
  SolidBrush red(Color(255, 255, 0, 0));
  // Reaches past the bitmap on all four sides, so pixels left bare can be due to the clip alone.
  g.FillRectangle(&red, -1, -1, 12, 12);
  std::vector<uint32_t> p = pixels(b);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      bool in_hole = x >= 2 && x < 6 && y >= 2 && y < 6;
      EXPECT_EQ(in_hole ? 0u : 0xFFFF0000u, p[y * 10 + x]) << x << "," << y;
    }
  // The same hole is filled afterwards, which shows that the clip had held the paint back and that
  // resetting it removes the exclusion.
  g.ResetClip();
  g.FillRectangle(&red, 0, 0, 10, 10);
  EXPECT_EQ(0xFFFF0000u, pixels(b)[3 * 10 + 3]);
}

TEST_F(GdiPlusTest, WorldTransformMovesDrawing) {
  Bitmap b(20, 20, PixelFormat32bppARGB);
  Graphics g(&b);
  g.SetPixelOffsetMode(PixelOffsetModeHalf);
  g.TranslateTransform(10, 10);
  g.RotateTransform(90);  // prepended: rotate about the new origin, clockwise on screen
  SolidBrush blue(Color(255, 0, 0, 255));
  // With a clockwise quarter turn, point (x, y) goes to (10 - y, 10 + x). So y 0..2 becomes x
  // 8..10, and x 0..5 becomes y 10..15.
  g.FillRectangle(&blue, 0, 0, 5, 2);  // becomes x 8..10, y 10..15
  std::vector<uint32_t> p = pixels(b);
  EXPECT_EQ(0xFF0000FFu, p[12 * 20 + 9]);
  // Just right of the turned rectangle; the next check is just above it. Both would be painted if
  // the rotation went the other way or came after the translation.
  EXPECT_EQ(0u, p[12 * 20 + 11]);
  EXPECT_EQ(0u, p[9 * 20 + 9]);
  Matrix m;
  g.GetTransform(&m);
  REAL e[6];
  m.GetElements(e);
  // Elements 4 and 5 hold the translation, which the rotation must not have moved. Element 0 is
  // the cosine of 90 degrees, which floating point leaves near zero, so it gets an absolute
  // tolerance.
  EXPECT_FLOAT_EQ(10, e[4]);
  EXPECT_NEAR(0, e[0], 1e-6);
  EXPECT_FLOAT_EQ(1, e[1]);
}

TEST_F(GdiPlusTest, PathGradientBrightensTowardsTheCentre) {
  Bitmap b(40, 40, PixelFormat32bppARGB);
  Graphics g(&b);
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  GraphicsPath path;
  path.AddEllipse(0.0f, 0.0f, 40.0f, 40.0f);
  PathGradientBrush brush(&path);
  brush.SetCenterColor(Color(255, 255, 255, 255));
  Color surround(255, 0, 0, 0);
  // Passed by address because the call also writes to it. One colour serves the whole boundary.
  INT count = 1;
  ASSERT_EQ(Ok, brush.SetSurroundColors(&surround, &count));
  ASSERT_EQ(Ok, g.FillPath(&brush, &path));
  std::vector<uint32_t> p = pixels(b);
  // The colours are greys, so the green channel stands for brightness. Column 3 is 17 of 20 pixels
  // out from the centre, about 15 % of the way in, or roughly 38 of 255.
  int centre = channel(p[20 * 40 + 20], 8), near_edge = channel(p[20 * 40 + 3], 8);
  EXPECT_GT(centre, 200);
  EXPECT_LT(near_edge, 80);
  EXPECT_EQ(0, alpha(p[0]));  // outside the path the brush paints nothing
}

TEST_F(GdiPlusTest, PathGradientFocusAndPresetBlend) {
  Bitmap b(40, 40, PixelFormat32bppARGB);
  Graphics g(&b);
  GraphicsPath path;
  path.AddRectangle(RectF(0, 0, 40, 40));
  PathGradientBrush brush(&path);
  // Both colours share one grey and differ in alpha alone, so alpha shows directly where a pixel
  // falls in the blend. Position 0 is the boundary and 1 the centre.
  Color colours[2] = {Color(0, 63, 63, 63), Color(255, 63, 63, 63)};
  REAL positions[2] = {0, 1};
  ASSERT_EQ(Ok, brush.SetInterpolationColors(colours, positions, 2));
  // The centre colour spreads over an area half as large as the shape in both directions, here x
  // and y from 10 to 30.
  ASSERT_EQ(Ok, brush.SetFocusScales(0.5f, 0.5f));
  ASSERT_EQ(Ok, g.FillRectangle(&brush, 0, 0, 40, 40));
  std::vector<uint32_t> p = pixels(b);
  EXPECT_EQ(255, alpha(p[20 * 40 + 12]));  // inside the focus area: the centre colour
  EXPECT_EQ(255, alpha(p[12 * 40 + 27]));
  // The blend now runs from the boundary to x = 10. Column 1 is a tenth of the way, about 26 of
  // 255, and column 5 is half way, about 128.
  EXPECT_LT(alpha(p[20 * 40 + 1]), 40);    // at the boundary: the edge colour
  int mid = alpha(p[20 * 40 + 5]);
  EXPECT_GT(mid, 40);
  EXPECT_LT(mid, 230);

  // The brush transform moves the whole gradient.
  Bitmap moved(80, 40, PixelFormat32bppARGB);
  Graphics gm(&moved);
  // The gradient now covers x 40 to 80, so column 20 lies outside it and stays bare, while column
  // 60 is its new centre.
  brush.TranslateTransform(40, 0);
  gm.FillRectangle(&brush, 0, 0, 80, 40);
  std::vector<uint32_t> q = pixels(moved);
  EXPECT_EQ(0, alpha(q[20 * 80 + 20]));
  EXPECT_EQ(255, alpha(q[20 * 80 + 60]));
}

TEST_F(GdiPlusTest, LinesAndArcsMakeOneRoundedFigure) {
  // The rounded rectangle the toolkit builds: lines and quarter arcs, in order, one figure.
  const REAL x = 0, y = 0, w = 40, h = 30, rx = 8, ry = 8;
  GraphicsPath p;
  p.StartFigure();
  p.AddLine(x, y + ry, x, y + h - ry);
  // The outline runs down the left side and on anticlockwise, but each arc sweeps clockwise. This
  // one goes from (8, 30) back to (0, 22), so the straight join between those points is drawn
  // before and after it. Under the default alternate fill the two joins cancel and the arc remains
  // as the edge.
  p.AddArc(x, y + h - 2 * ry, 2 * rx, 2 * ry, 90, 90);
  p.AddLine(x + rx, y + h, x + w - rx, y + h);
  p.AddArc(x + w - 2 * rx, y + h - 2 * ry, 2 * rx, 2 * ry, 0, 90);
  p.AddLine(x + w, y + h - ry, x + w, y + ry);
  p.AddArc(x + w - 2 * rx, y, 2 * rx, 2 * ry, 270, 90);
  p.AddLine(x + w - rx, y, x + rx, y);
  p.AddArc(x, y, 2 * rx, 2 * ry, 180, 90);
  p.CloseFigure();
  ASSERT_EQ(Ok, p.GetLastStatus());
  EXPECT_TRUE(p.IsVisible(20.0f, 15.0f));
  // Near the left side but between the corners, which end at y = 8 and start again at y = 22.
  EXPECT_TRUE(p.IsVisible(1.0f, 15.0f));
  EXPECT_FALSE(p.IsVisible(1.0f, 1.0f));  // cut off by the corner arc
  // The corner arc has its centre at (32, 22), and (39, 29) is about 9.9 away from it, beyond the
  // radius of 8.
  EXPECT_FALSE(p.IsVisible(39.0f, 29.0f));
  RectF bounds;
  p.GetBounds(&bounds);
  EXPECT_NEAR(40.0f, bounds.Width, 0.01);
  EXPECT_NEAR(30.0f, bounds.Height, 0.01);
}

TEST_F(GdiPlusTest, GraphicsOnDeviceContextKeepsToItsVisibleRegion) {
  auto surface = plat::Surface::create(20, 20);
  plat::Region visible(RECT{0, 0, 5, 5});
  // The visible region is in the device context's own coordinates, with its origin at surface
  // point (10, 10). Paint can therefore reach surface pixels 10 to 14 in both directions.
  HDC dc = plat::create_surface_dc(surface, POINT{10, 10}, &visible);
  ASSERT_NE(nullptr, dc);
  {
    // The inner block ends this graphics before the device context's clip is changed below.
    Graphics g(dc);
    ASSERT_EQ(Ok, g.GetLastStatus());
    SolidBrush green(Color(255, 0, 255, 0));
    ASSERT_EQ(Ok, g.FillRectangle(&green, 0, 0, 8, 8));
  }
  // The fourth byte is masked off, since the colour is what this test is about.
  EXPECT_EQ(0x00FF00u, surface->pixel(12, 12) & 0xFFFFFF);
  EXPECT_EQ(0u, surface->pixel(16, 12) & 0xFFFFFF);  // beyond the visible region
  EXPECT_EQ(0u, surface->pixel(9, 9) & 0xFFFFFF);    // before the origin

  // The application's clip region narrows it further.
  HRGN clip = CreateRectRgn(0, 0, 2, 5);
  // GDI takes a copy of the region, so the handle can be deleted straight away.
  SelectClipRgn(dc, clip);
  DeleteObject(clip);
  {
    Graphics g(dc);
    SolidBrush red(Color(255, 255, 0, 0));
    g.FillRectangle(&red, 0, 0, 8, 8);
  }
  EXPECT_EQ(0xFF0000u, surface->pixel(11, 12) & 0xFFFFFF);
  // Column 3 of the device context is outside the new clip of two columns, so it keeps the green
  // of the first fill.
  EXPECT_EQ(0x00FF00u, surface->pixel(13, 12) & 0xFFFFFF);
  plat::release_surface_dc(dc);
}

TEST_F(GdiPlusTest, GdiDrawsThroughTheGraphicsDeviceContext) {
  Bitmap b(8, 8, PixelFormat32bppRGB);
  Graphics g(&b);
  HDC dc = g.GetHDC();
  ASSERT_NE(nullptr, dc);
  EXPECT_EQ(nullptr, g.GetHDC());  // one at a time
  EXPECT_EQ(ObjectBusy, g.GetLastStatus());
  // GDI rectangles leave out the right and bottom edges, so this fills pixels 2 and 3 both ways.
  RECT r{2, 2, 4, 4};
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  // Ends the loan of the device context. The earlier ObjectBusy was cleared when it was read, so
  // the Ok below speaks for the release.
  g.ReleaseHDC(dc);
  EXPECT_EQ(Ok, g.GetLastStatus());
  std::vector<uint32_t> p = pixels(b);
  EXPECT_EQ(0xFF0000FFu, p[3 * 8 + 3]);
  // Untouched pixels of a format without alpha read as opaque black, not as transparent.
  EXPECT_EQ(0xFF000000u, p[0]);
}

// --- Regions ---

TEST_F(GdiPlusTest, PathRegionAsHrgnHitTestsLikeThePath) {
  GraphicsPath ellipse;
  ellipse.AddEllipse(4.0f, 6.0f, 30.0f, 18.0f);
  GraphicsPath pie;
  pie.AddPie(10.0f, 0.0f, 24.0f, 24.0f, 200.0f, 100.0f);
  Region r;
  // A new region is infinite, and a union with it would stay infinite, so it has to be emptied
  // before shapes are added.
  r.MakeEmpty();
  r.Union(&ellipse);
  r.Xor(&pie);
  r.Exclude(RectF(0, 14, 8, 3));
  // One pixel is enough: the graphics is here for its transform, not to be drawn on.
  Bitmap b(1, 1);
  Graphics g(&b);
  HRGN h = r.GetHRGN(&g);
  ASSERT_NE(nullptr, h);
  int inside = 0;
  // The scan goes past the shapes on all sides, so a region that spills outside them would be
  // noticed too.
  for (int y = -2; y < 30; ++y)
    for (int x = -2; x < 40; ++x) {
      // Integer point (x, y) of the HRGN stands for a whole pixel, which is compared with the
      // float region at that pixel's middle.
      bool expect = r.IsVisible(x + 0.5f, y + 0.5f) != FALSE;
      inside += expect;
      EXPECT_EQ(expect, PtInRegion(h, x, y) != FALSE) << x << "," << y;
    }
  // Without this, two empty regions would agree everywhere and the test would pass.
  EXPECT_GT(inside, 100);
  DeleteObject(h);

  // Through a graphics the region lands in device space.
  g.TranslateTransform(100, 50);
  HRGN moved = r.GetHRGN(&g);
  ASSERT_NE(nullptr, moved);
  // This is (19, 15), the centre of the ellipse, moved by (100, 50).
  EXPECT_TRUE(PtInRegion(moved, 119, 65));
  EXPECT_FALSE(PtInRegion(moved, 19, 15));
  DeleteObject(moved);
}

TEST_F(GdiPlusTest, WindowGraphicsConvertsRegionsButHasNoPixels) {
  // A window graphics serves region conversion; it has no pixels of its own to draw into.
  Graphics g(reinterpret_cast<HWND>(uintptr_t{0x1230}));
  ASSERT_EQ(Ok, g.GetLastStatus());
  g.TranslateTransform(10, 0);
  g.RotateTransform(90);
  // The transform takes (x, y) to (10 - y, x), so height 0..2 becomes x 8..10 and width 0..4
  // becomes y 0..4.
  Region r(RectF(0, 0, 4, 2));  // turns into x 8..10, y 0..4
  HRGN h = r.GetHRGN(&g);
  ASSERT_NE(nullptr, h);
  EXPECT_TRUE(PtInRegion(h, 9, 3));
  // Inside the rectangle as given but outside the turned one, so it fails if the transform is
  // ignored.
  EXPECT_FALSE(PtInRegion(h, 1, 1));
  DeleteObject(h);
  SolidBrush b(Color(255, 0, 0, 0));
  EXPECT_EQ(WrongState, g.FillRectangle(&b, 0, 0, 1, 1));
}

struct CombineCase {
  CombineMode mode;
  // Expected membership of a point in the first shape alone, in the overlap, and in the second
  // shape alone.
  bool at_a_only, at_both, at_b_only;
};

class RegionCombine : public GdiPlusTest, public ::testing::WithParamInterface<CombineCase> {};

TEST_P(RegionCombine, ModesFollowSetAlgebra) {
  // The first shape spans x 0 to 10 and the second 5 to 15, so x = 2, 7 and 12 sample the three
  // parts.
  Region r(RectF(0, 0, 10, 10));
  GraphicsPath b;
  b.AddRectangle(RectF(5, 0, 10, 10));
  // Picks the member function by mode. Whatever is not named here falls through to Intersect, so a
  // row with a further mode needs a branch of its own. Complement keeps the second shape minus the
  // first.
  Status s = GetParam().mode == CombineModeComplement ? r.Complement(&b)
             : GetParam().mode == CombineModeExclude  ? r.Exclude(&b)
             : GetParam().mode == CombineModeXor      ? r.Xor(&b)
             : GetParam().mode == CombineModeUnion    ? r.Union(&b)
                                                      : r.Intersect(&b);
  ASSERT_EQ(Ok, s);
  EXPECT_EQ(GetParam().at_a_only, r.IsVisible(2.0f, 5.0f) != FALSE);
  EXPECT_EQ(GetParam().at_both, r.IsVisible(7.0f, 5.0f) != FALSE);
  EXPECT_EQ(GetParam().at_b_only, r.IsVisible(12.0f, 5.0f) != FALSE);
  // Without a graphics there is no transform, so the same coordinates are tested on the GDI
  // region.
  HRGN h = r.GetHRGN(nullptr);
  ASSERT_NE(nullptr, h);
  EXPECT_EQ(GetParam().at_a_only, PtInRegion(h, 2, 5) != FALSE);
  EXPECT_EQ(GetParam().at_both, PtInRegion(h, 7, 5) != FALSE);
  EXPECT_EQ(GetParam().at_b_only, PtInRegion(h, 12, 5) != FALSE);
  DeleteObject(h);
}

INSTANTIATE_TEST_SUITE_P(Modes, RegionCombine,
                         ::testing::Values(CombineCase{CombineModeIntersect, false, true, false},
                                           CombineCase{CombineModeUnion, true, true, true},
                                           CombineCase{CombineModeXor, true, false, true},
                                           CombineCase{CombineModeExclude, true, false, false},
                                           CombineCase{CombineModeComplement, false, false, true}));

TEST_F(GdiPlusTest, InfiniteAndEmptyRegions) {
  Region r;
  EXPECT_TRUE(r.IsInfinite(nullptr));
  EXPECT_EQ(nullptr, r.GetHRGN(nullptr));  // no GDI form for "everything"
  // The null above is an answer rather than a failure, and the status is what tells the two apart.
  EXPECT_EQ(Ok, r.GetLastStatus());
  r.MakeEmpty();
  EXPECT_FALSE(r.IsVisible(0.0f, 0.0f));
  HRGN h = r.GetHRGN(nullptr);
  ASSERT_NE(nullptr, h);
  RECT box;
  // An empty region, unlike an infinite one, does have a GDI form: a real handle to a region of no
  // area, which must be deleted like others.
  EXPECT_EQ(NULLREGION, GetRgnBox(h, &box));
  DeleteObject(h);
}

// --- Files and streams ---

struct FileCase {
  const char* name;
  Status status;
  PixelFormat format;
  UINT width, height;
  std::vector<uint32_t> expected;  // exact pixels in 32bppARGB, or one colour within 6
};

class ImageFiles : public GdiPlusTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ImageFiles, Load) {
  const FileCase& c = GetParam();
  // The temporary path string lives until the end of this statement, long enough for the
  // constructor to read it.
  Bitmap b(data_path(c.name).c_str());
  ASSERT_EQ(c.status, b.GetLastStatus());
  // Rows for failed loads carry no usable size, format or pixels.
  if (c.status != Ok) return;
  EXPECT_EQ(c.format, b.GetPixelFormat());
  EXPECT_EQ(c.width, b.GetWidth());
  EXPECT_EQ(c.height, b.GetHeight());
  std::vector<uint32_t> p = pixels(b);
  // As many expected values as pixels means an exact comparison. Otherwise the first value stands
  // for the whole image, as for the JPEG, whose 64 pixels are held against one colour because its
  // compression is lossy.
  if (c.expected.size() == p.size()) {
    EXPECT_EQ(c.expected, p);
  } else {
    for (uint32_t px : p)
      for (int shift : {0, 8, 16, 24})
        EXPECT_NEAR(channel(c.expected[0], shift), channel(px, shift), 6);
  }
}

// The PNG keeps the blue of a fully transparent pixel, which shows that loading does not
// premultiply. The last two rows separate a file that is not there from one that can be read but
// is no image.
INSTANTIATE_TEST_SUITE_P(
    Formats, ImageFiles,
    ::testing::Values(
        FileCase{"alpha_2x2.png", Ok, PixelFormat32bppARGB, 2, 2,
                 {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFFFFFFFF}},
        FileCase{"solid_8x8.jpg", Ok, PixelFormat32bppRGB, 8, 8, {0xFFC86432}},
        FileCase{"rgb_3x2.bmp", Ok, PixelFormat32bppRGB, 3, 2,
                 {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF0A141E, 0xFF000000, 0xFFFFFFFF}},
        FileCase{"missing.png", FileNotFound, 0, 0, 0, {}},
        FileCase{"../CMakeLists.txt", UnknownImageFormat, 0, 0, 0, {}}));

TEST_F(GdiPlusTest, BitmapFromGlobalMemoryStream) {
  FILE* f = std::fopen((std::string(BRISAL_TEST_DATA) + "/alpha_2x2.png").c_str(), "rb");
  ASSERT_NE(nullptr, f);
  std::vector<uint8_t> bytes(4096);
  // Shrinks the buffer to what was actually read; a test file larger than the 4096 bytes would be
  // cut off.
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  ASSERT_NE(nullptr, block);
  // A movable block has no fixed address, so it must be locked for the copy and unlocked after it.
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  IStream* stream = nullptr;
  // TRUE makes the stream the owner of the block, which is why GlobalFree is not called here.
  ASSERT_EQ(S_OK, CreateStreamOnHGlobal(block, TRUE, &stream));
  Bitmap b(stream);
  stream->Release();  // frees the block
  ASSERT_EQ(Ok, b.GetLastStatus());
  EXPECT_EQ(0x8000FF00u, pixels(b)[1]);

  // A stream that owns a block of its own grows as it is written and reads back after a seek.
  IStream* own = nullptr;
  ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &own));
  ULONG written = 0;
  ASSERT_EQ(S_OK, own->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written));
  EXPECT_EQ(bytes.size(), written);
  LARGE_INTEGER zero{};
  // Writing leaves the position at the end, and the decoder reads from the current position, so
  // the stream must be rewound first.
  ASSERT_EQ(S_OK, own->Seek(zero, STREAM_SEEK_SET, nullptr));
  Bitmap again(own);
  own->Release();
  EXPECT_EQ(Ok, again.GetLastStatus());
  EXPECT_EQ(2u, again.GetWidth());

  // Bytes that are no image give a status, not a bitmap.
  HGLOBAL junk = GlobalAlloc(GMEM_MOVEABLE, 16);
  IStream* junk_stream = nullptr;
  ASSERT_EQ(S_OK, CreateStreamOnHGlobal(junk, TRUE, &junk_stream));
  Bitmap bad(junk_stream);
  junk_stream->Release();
  EXPECT_EQ(UnknownImageFormat, bad.GetLastStatus());
  // The size getter on a failed bitmap gives 0.
  EXPECT_EQ(0u, bad.GetWidth());
}

// --- Text layout (measurements only, never glyph pixels) ---

class TextLayout : public GdiPlusTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the family, font and graphics below need GDI+ to be
    // running.
    GdiPlusTest::SetUp();
    family_ = FontFamily::GenericSansSerif();
    ASSERT_TRUE(family_->IsAvailable());
    font_ = std::make_unique<Font>(family_, 10.0f, FontStyleRegular, UnitPixel);
    ASSERT_EQ(Ok, font_->GetLastStatus());
    bitmap_ = std::make_unique<Bitmap>(200, 100);
    graphics_ = std::make_unique<Graphics>(bitmap_.get());
  }
  // A length of -1 means the text ends at its null character. The status is checked with EXPECT
  // because ASSERT works in functions returning void alone. fitted and lines may be null when a
  // test does not need them.
  RectF measure(const wchar_t* text, const RectF& box, const StringFormat* format,
                INT* fitted = nullptr, INT* lines = nullptr) {
    RectF bounds;
    EXPECT_EQ(Ok, graphics_->MeasureString(text, -1, font_.get(), box, format, &bounds, fitted, lines));
    return bounds;
  }
  // Points at the library's shared sans serif family, so it is not owned or deleted here.
  const FontFamily* family_ = nullptr;
  std::unique_ptr<Font> font_;
  std::unique_ptr<Bitmap> bitmap_;
  std::unique_ptr<Graphics> graphics_;
};

TEST_F(TextLayout, WrapsWithinTheWidth) {
  INT lines = 0, fitted = 0;
  const wchar_t* text = L"one two three four five six seven";
  // A height of 0 sets no limit, so the text can take as many lines as the width of 60 demands.
  RectF b = measure(text, RectF(0, 0, 60, 0), nullptr, &fitted, &lines);
  EXPECT_GT(lines, 2);
  EXPECT_LE(b.Width, 60.0f);
  // Wrapping must lose no characters; the spaces at line ends count as fitted too.
  EXPECT_EQ(static_cast<INT>(wcslen(text)), fitted);
  StringFormat no_wrap(StringFormatFlagsNoWrap);
  // Trimming is turned off as well, or the single line could be cut to the box and would not
  // measure wider than 60.
  no_wrap.SetTrimming(StringTrimmingNone);
  RectF one = measure(text, RectF(0, 0, 60, 0), &no_wrap, nullptr, &lines);
  EXPECT_EQ(1, lines);
  EXPECT_GT(one.Width, 60.0f);
}

TEST_F(TextLayout, EllipsisTrimsToTheBox) {
  StringFormat f(StringFormatFlagsNoWrap);
  f.SetTrimming(StringTrimmingEllipsisCharacter);
  // An empty box means no limits, which gives the natural width. The check that it exceeds 50
  // makes sure the second measurement really has something to trim.
  RectF full = measure(L"A rather long caption", RectF(0, 0, 0, 0), &f);
  RectF trimmed = measure(L"A rather long caption", RectF(0, 0, 50, 20), &f);
  EXPECT_GT(full.Width, 50.0f);
  EXPECT_LE(trimmed.Width, 50.0f);
  // Guards against trimming away nearly the whole text, which would also fit the box.
  EXPECT_GT(trimmed.Width, 20.0f);
}

TEST_F(TextLayout, AlignmentPlacesTheText) {
  StringFormat f;
  f.SetAlignment(StringAlignmentCenter);
  f.SetLineAlignment(StringAlignmentFar);
  RectF box(10, 20, 100, 50);
  RectF b = measure(L"Hi", box, &f);
  // Centred means half of the spare width on the left: 10 + (100 - width) / 2. Far line alignment
  // puts the bottom of the text on the bottom of the box, at 20 + 50 = 70.
  EXPECT_NEAR(box.X + (box.Width - b.Width) / 2, b.X, 0.01);
  EXPECT_NEAR(box.Y + box.Height - b.Height, b.Y, 0.01);
  SolidBrush black(Color(255, 0, 0, 0));
  EXPECT_EQ(Ok, graphics_->DrawString(L"Hi", -1, font_.get(), box, &f, &black));
}

TEST_F(TextLayout, FontsFromGdiRecords) {
  LOGFONTA lf{};
  // A negative height gives the em height, not the cell height, so it turns into a font size of
  // exactly 12.
  lf.lfHeight = -12;
  lf.lfWeight = FW_BOLD;
  std::strcpy(lf.lfFaceName, "MS Shell Dlg");
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(nullptr, dc);
  Font from_record(dc, &lf);
  ASSERT_TRUE(from_record.IsAvailable());
  EXPECT_FLOAT_EQ(12.0f, from_record.GetSize());
  EXPECT_EQ(UnitWorld, from_record.GetUnit());
  EXPECT_EQ(FontStyleBold, from_record.GetStyle());
  Font from_dc(dc);  // the context's current font
  EXPECT_TRUE(from_dc.IsAvailable());
  EXPECT_GT(from_dc.GetSize(), 0.0f);
  DeleteDC(dc);
}

TEST_F(TextLayout, UnknownFamilyIsReported) {
  FontFamily missing(L"No Such Family Anywhere");
  EXPECT_FALSE(missing.IsAvailable());
  EXPECT_EQ(FontFamilyNotFound, missing.GetLastStatus());
  // A font asked for by name falls back to another family, whereas the family object above reports
  // the failure.
  Font fallback(L"No Such Family Anywhere", 9.0f);
  EXPECT_TRUE(fallback.IsAvailable());
}

// --- Families, log fonts and the installed families ---

TEST_F(TextLayout, FamiliesKnowTheirDesignMetrics) {
  UINT16 em = family_->GetEmHeight(FontStyleRegular);
  UINT16 ascent = family_->GetCellAscent(FontStyleRegular);
  UINT16 descent = family_->GetCellDescent(FontStyleRegular);
  UINT16 spacing = family_->GetLineSpacing(FontStyleRegular);
  // One check covers the four metric calls above.
  ASSERT_EQ(Ok, family_->GetLastStatus());
  EXPECT_GT(em, 0);
  EXPECT_GT(ascent, em / 2);
  EXPECT_GT(descent, 0);
  // Line spacing is ascent plus descent plus a possible extra gap, so it may equal the sum but not
  // fall below it.
  EXPECT_GE(spacing, ascent + descent);
  EXPECT_TRUE(family_->IsStyleAvailable(FontStyleBold));
  UINT16 out = 0;
  EXPECT_EQ(InvalidParameter, GdipGetEmHeight(nullptr, 0, &out));
  EXPECT_EQ(InvalidParameter, GdipGetLineSpacing(nullptr, 0, nullptr));
}

TEST_F(TextLayout, LogFontsDescribeTheFont) {
  Font bold(family_, 12.0f, FontStyleBold | FontStyleItalic, UnitPixel);
  LOGFONTW lf{};
  ASSERT_EQ(Ok, bold.GetLogFontW(graphics_.get(), &lf));
  // The reverse of building a font from a record: 12 pixels become -12, the sign marking an em
  // height.
  EXPECT_EQ(-12, lf.lfHeight);
  EXPECT_EQ(FW_BOLD, lf.lfWeight);
  EXPECT_EQ(1, lf.lfItalic);
  WCHAR name[LF_FACESIZE]{};
  family_->GetFamilyName(name);
  EXPECT_STREQ(name, lf.lfFaceName);
  LOGFONTA a{};
  // The font is sized in pixels, and a null graphics is accepted here.
  ASSERT_EQ(Ok, bold.GetLogFontA(nullptr, &a));
  EXPECT_EQ(-12, a.lfHeight);
  // The record makes the same font again.
  HDC dc = CreateCompatibleDC(nullptr);
  Font again(dc, &lf);
  DeleteDC(dc);
  EXPECT_FLOAT_EQ(12.0f, again.GetSize());
  // The mask keeps the two styles under test and ignores other style bits.
  EXPECT_EQ(FontStyleBold | FontStyleItalic, again.GetStyle() & (FontStyleBold | FontStyleItalic));
  EXPECT_EQ(InvalidParameter, GdipGetLogFontW(nullptr, nullptr, &lf));
}

TEST_F(TextLayout, InstalledFamiliesIncludeTheConfiguredFace) {
  InstalledFontCollection installed;
  INT count = installed.GetFamilyCount();
  // Fatal because families[0] is used further down and must exist.
  ASSERT_GT(count, 0);
  // GetFamilies fills family objects supplied by the caller, so they have to be constructed
  // beforehand.
  std::vector<FontFamily> families(static_cast<size_t>(count));
  INT found = 0;
  ASSERT_EQ(Ok, installed.GetFamilies(count, families.data(), &found));
  EXPECT_EQ(count, found);
  WCHAR want[LF_FACESIZE]{};
  family_->GetFamilyName(want);
  bool seen = false;
  for (const FontFamily& f : families) {
    WCHAR name[LF_FACESIZE]{};
    ASSERT_EQ(Ok, f.GetFamilyName(name));
    // The name is compared with that of the default sans serif family, which has to be among the
    // installed ones.
    seen |= std::wcscmp(name, want) == 0;
  }
  EXPECT_TRUE(seen);
  // Copies: usable for fonts of their own.
  Font f(&families[0], 9.0f);
  EXPECT_TRUE(f.IsAvailable());
  GpFontFamily* list[1] = {};
  EXPECT_EQ(InvalidParameter, GdipGetFontCollectionFamilyList(nullptr, 1, list, &found));
}

// --- Encoding ---

// The encoder of one MIME type, as programs look it up.
CLSID encoder_for(const wchar_t* mime) {
  UINT count = 0, size = 0;
  GetImageEncodersSize(&count, &size);
  // Sized in bytes rather than in entries, because the block holds the texts that the entries
  // point to as well as the entries. The CLSID is returned by value, so it outlives the block.
  std::vector<BYTE> block(size);
  auto* info = reinterpret_cast<ImageCodecInfo*>(block.data());
  GetImageEncoders(count, size, info);
  for (UINT i = 0; i < count; ++i)
    if (std::wcscmp(info[i].MimeType, mime) == 0) return info[i].Clsid;
  // An unknown type gives an all-zero CLSID, which Save then refuses with a status.
  return CLSID{};
}

TEST_F(GdiPlusTest, EncodersAreListedWithTheSizeProtocol) {
  UINT count = 0, size = 0;
  ASSERT_EQ(Ok, GetImageEncodersSize(&count, &size));
  EXPECT_EQ(3u, count);
  std::vector<BYTE> block(size);
  auto* info = reinterpret_cast<ImageCodecInfo*>(block.data());
  EXPECT_EQ(GenericError, GetImageEncoders(count, size - 1, info));  // the size must be the one told
  ASSERT_EQ(Ok, GetImageEncoders(count, size, info));
  std::vector<std::wstring> mimes;
  for (UINT i = 0; i < count; ++i) {
    mimes.push_back(info[i].MimeType);
    EXPECT_TRUE(info[i].Flags & ImageCodecFlagsEncoder);
    // The texts live inside the block.
    EXPECT_GE(reinterpret_cast<const BYTE*>(info[i].CodecName), block.data());
    EXPECT_LT(reinterpret_cast<const BYTE*>(info[i].SigMask), block.data() + size);
  }
  // The order is part of the check; the next line relies on PNG being at index 2.
  EXPECT_EQ((std::vector<std::wstring>{L"image/bmp", L"image/jpeg", L"image/png"}), mimes);
  EXPECT_TRUE(info[2].FormatID == ImageFormatPNG);
  ASSERT_EQ(Ok, GetImageDecodersSize(&count, &size));
  EXPECT_EQ(3u, count);
  EXPECT_EQ(InvalidParameter, GetImageEncodersSize(nullptr, &size));
}

TEST_F(GdiPlusTest, SavedImagesReadBackInEachFormat) {
  Bitmap b(3, 2, PixelFormat32bppARGB);
  const uint32_t colours[6] = {0xFFFF0000, 0x80008000, 0x00000000, 0xFF0000FF, 0xFF102030, 0xFFFFFFFF};
  // Index i becomes column i % 3 and row i / 3, so 4 lands on (1, 1), the same row order in which
  // pixels() returns them.
  for (int i = 0; i < 6; ++i) b.SetPixel(i % 3, i / 3, Color(colours[i]));
  std::string dir = ::testing::TempDir();
  struct Case {
    const wchar_t* mime;
    const char* file;
    GUID format;
  };
  for (const Case& c : {Case{L"image/png", "saved.png", ImageFormatPNG}, Case{L"image/bmp", "saved.bmp", ImageFormatBMP}}) {
    std::string path = dir + c.file;
    std::wstring wpath(path.begin(), path.end());
    CLSID clsid = encoder_for(c.mime);
    ASSERT_EQ(Ok, b.Save(wpath.c_str(), &clsid));
    Bitmap back(wpath.c_str());
    ASSERT_EQ(Ok, back.GetLastStatus());
    GUID raw{};
    back.GetRawFormat(&raw);
    EXPECT_TRUE(raw == c.format);
    std::vector<uint32_t> p = pixels(back);
    ASSERT_EQ(6u, p.size());
    if (c.format == ImageFormatPNG) {
      // PNG is lossless and stores straight alpha, so even the half-transparent pixel must match
      // exactly.
      for (int i = 0; i < 6; ++i) EXPECT_EQ(colours[i], p[static_cast<size_t>(i)]) << i;
    } else {
      // A 32-bit BMP's fourth byte is no alpha to readers: the colours come back opaque.
      EXPECT_EQ(0xFFFF0000u, p[0]);
      EXPECT_EQ(0xFF102030u, p[4]);
    }
  }
  GUID memory{};
  // A bitmap built in memory reports a format of its own, and saving it to files has not changed
  // that.
  b.GetRawFormat(&memory);
  EXPECT_TRUE(memory == ImageFormatMemoryBMP);
}

TEST_F(GdiPlusTest, JpegTakesItsQualityAndBadParametersAreRefused) {
  Bitmap b(32, 32, PixelFormat32bppRGB);
  // A colour ramp gives the encoder varying content, so that quality has an effect on size. The
  // largest value is 31 * 8 = 248, which still fits in a byte.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) b.SetPixel(x, y, Color(255, static_cast<BYTE>(x * 8), static_cast<BYTE>(y * 8), 100));
  CLSID jpeg = encoder_for(L"image/jpeg");
  // Saves the bitmap to a new stream at the given quality, checks that a successful result loads
  // again, and returns the stream's length in bytes.
  auto saved_size = [&](ULONG quality, Status* status) {
    EncoderParameters params{};
    params.Count = 1;
    params.Parameter[0].Guid = EncoderQuality;
    params.Parameter[0].Type = EncoderParameterValueTypeLong;
    params.Parameter[0].NumberOfValues = 1;
    // Holds a pointer, not the number itself: quality has to stay alive until Save returns.
    params.Parameter[0].Value = &quality;
    IStream* s = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &s);
    *status = b.Save(s, &jpeg, &params);
    LARGE_INTEGER zero{};
    ULARGE_INTEGER end{};
    // Seeking to the end reports the position there, which is the length. The stream must then be
    // rewound, or the decoder would start where the data stops.
    s->Seek(zero, STREAM_SEEK_END, &end);
    s->Seek(zero, STREAM_SEEK_SET, nullptr);
    if (*status == Ok) {
      Bitmap back(s);
      EXPECT_EQ(Ok, back.GetLastStatus());
      EXPECT_EQ(32u, back.GetWidth());
      std::vector<uint32_t> p = pixels(back);
      // Index 33 is 1 * 32 + 1. The wide tolerance allows for the strong loss at quality 10.
      EXPECT_NEAR(channel(p[33], 16), 8, 24);  // (1, 1): red 8
    }
    s->Release();
    return end.QuadPart;
  };
  Status st = Ok;
  uint64_t low = saved_size(10, &st);
  EXPECT_EQ(Ok, st);
  uint64_t high = saved_size(100, &st);
  EXPECT_EQ(Ok, st);
  EXPECT_GT(high, low);
  // 100 is the highest quality, so 101 is the first value above the range; it is refused, not
  // lowered to 100.
  saved_size(101, &st);
  EXPECT_EQ(InvalidParameter, st);
  CLSID none{};
  IStream* s = nullptr;
  CreateStreamOnHGlobal(nullptr, TRUE, &s);
  // A CLSID that matches no encoder is reported as an unknown format, while a null pointer for the
  // image or the CLSID, below, is an invalid parameter.
  EXPECT_EQ(UnknownImageFormat, b.Save(s, &none));
  EXPECT_EQ(InvalidParameter, GdipSaveImageToStream(nullptr, s, &jpeg, nullptr));
  EXPECT_EQ(InvalidParameter, GdipSaveImageToStream(b.GetNativeImage(), s, nullptr, nullptr));
  s->Release();
}

}  // namespace
