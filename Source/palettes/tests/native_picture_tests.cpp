/*
 * Exercises NativePicture through its ways in (a folder of size variants, a single file, bytes, a
 * canvas) and its ways on (copy, centre crop, drawing, faded and glowing versions). The fixture
 * writes images whose pixel colours encode their own coordinates, so reading one pixel back shows
 * which file was loaded and which part of it was taken. GDI+ is started once for the suite, before
 * any bitmap is made, and each test gets its folder in SetUp. Pictures returned by the Create
 * functions belong to the caller, hence the unique_ptr around each one that is expected to exist.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/graphics/gdiplus_bridge.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "gdiplus.h"
#include "palettes/NativePicture.h"
#include "tbx_file_sandbox.h"
#include "tile_engine_run.h"

namespace {

using Gdiplus::Bitmap;
using Gdiplus::Color;

// Returns a zeroed CLSID when no installed encoder has the MIME type.
CLSID encoder_for(const wchar_t* mime) {
  UINT count = 0, size = 0;
  Gdiplus::GetImageEncodersSize(&count, &size);
  // The size GDI+ reports covers the ImageCodecInfo array and the strings its entries point to, so
  // this must be a byte block rather than a vector of count entries. It has to outlive the
  // comparisons, since MimeType points into it.
  std::vector<BYTE> block(size);
  auto* info = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.data());
  Gdiplus::GetImageEncoders(count, size, info);
  for (UINT i = 0; i < count; ++i)
    if (std::wcscmp(info[i].MimeType, mime) == 0) return info[i].Clsid;
  return CLSID{};
}

// Gives the pixel as 0xAARRGGBB. The picture must have a bitmap, so tests of invalid pictures
// check GetBitmap or IsValid instead.
uint32_t pixel(const NativePicture& picture, int x, int y) {
  Color c;
  picture.GetBitmap()->GetPixel(x, y, &c);
  return c.GetValue();
}

// Pictures need GDI+ running, and go before it stops.
class NativePictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gdiplus_startup(); }
  void SetUp() override { folder_ = tbxtest::test_folder("pictures-"); }

  // An image file of the size whose pixel (x, y) is 0xFF000000 | x << 16 | y << 8 | tag.
  std::string write_image(const std::string& name, int width, int height, const wchar_t* mime = L"image/png",
                          uint8_t tag = 0) {
    // Each coordinate has one byte of the colour, so sizes up to 256 keep pixels distinct; beyond
    // that x would spill into alpha and y into red.
    Bitmap b(width, height, Gdiplus::PixelFormat32bppARGB);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        b.SetPixel(x, y, Color(0xFF000000u | static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 8 | tag));
    const std::string path = folder_ + "/" + name;
    // Widens byte by byte, which is right only for ASCII paths.
    const std::wstring wide(path.begin(), path.end());
    CLSID clsid = encoder_for(mime);
    // An ASSERT cannot be used here because the function returns a value; a failed save is
    // recorded and the test goes on.
    EXPECT_EQ(b.Save(wide.c_str(), &clsid), Gdiplus::Ok);
    return path;
  }

  // Where write_image puts its files; a test may extend it to work in a subfolder.
  std::string folder_;
};

TEST_F(NativePictures, AFolderGivesSizeVariantsInWidthOrderAndLoadsTheChosenOne) {
  std::filesystem::create_directories(folder_ + "/icons/sub");
  folder_ += "/icons";
  write_image("a16.png", 16, 16);
  write_image("b32.png", 32, 32);
  write_image("c24.png", 24, 24);
  // Neither this undecodable file nor the image in the subfolder may appear among the variants.
  tbxtest::write_file(folder_ + "/d.png", "not an image");
  write_image("sub/e64.png", 64, 64);
  // A size of 0 stands for the widest variant's width, so the 32 pixel image is the one loaded.
  std::unique_ptr<NativePicture> picture(NativePicture::CreateFromPath(folder_, 0, true));
  ASSERT_NE(picture, nullptr);
  std::vector<int32_t> widths;
  for (const auto& variant : picture->Variants()) widths.push_back(variant.width);
  EXPECT_EQ(widths, (std::vector<int32_t>{16, 24, 32}));
  EXPECT_EQ(picture->GetWidth(), 32);
  // By width the narrowest variant at least as wide is taken: 16 is below 20, so 24 is loaded. The
  // result is the width of the picture now held.
  EXPECT_EQ(picture->SelectSize(20, true), 24);
  EXPECT_EQ(picture->GetWidth(), 24);
  EXPECT_EQ(picture->SelectSize(40, true), 24);  // none wide enough: unchanged
  // By height a variant must be strictly taller.
  EXPECT_EQ(picture->SelectSize(24, false), 32);
  EXPECT_EQ(picture->SelectSize(23, false), 24);
  // A copy keeps the image but not the variants.
  std::unique_ptr<NativePicture> copy(NativePicture::ConstructCopy(picture.get()));
  EXPECT_EQ(copy->GetWidth(), 24);
  EXPECT_TRUE(copy->Variants().empty());
  // With no variants to choose from, the call leaves the image alone and returns its present
  // width.
  EXPECT_EQ(copy->SelectSize(32, true), 24);
  EXPECT_NE(copy->GetBitmap(), picture->GetBitmap());
  // Square images matched by height against the widest width: none qualifies.
  EXPECT_EQ(NativePicture::CreateFromPath(folder_, 0, false), nullptr);
}

TEST_F(NativePictures, VariantsOfOneWidthKeepNameOrderAndAreNotReloaded) {
  // Both files are 16 wide, so the width cannot tell which was loaded; the tag in the blue byte
  // can.
  write_image("a.png", 16, 16, L"image/png", 1);
  write_image("b.png", 16, 10, L"image/png", 2);
  std::unique_ptr<NativePicture> picture(NativePicture::CreateFromPath(folder_, 0, true));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(pixel(*picture, 0, 0) & 0xFF, 1u);
  EXPECT_EQ(picture->SelectSize(12, false), 16);  // b is chosen, a has its width: nothing loads
  EXPECT_EQ(pixel(*picture, 0, 0) & 0xFF, 1u);
}

TEST_F(NativePictures, FilesDecodeByTheirSignatureAndBadInputGivesNull) {
  const std::string nib = write_image("variant.nib", 8, 6, L"image/jpeg");
  const std::string bmp = write_image("picture.dat", 5, 4, L"image/bmp");
  // For a single file the requested size is not applied: 99 exceeds both dimensions, yet the image
  // loads at 8 x 6.
  std::unique_ptr<NativePicture> jpeg(NativePicture::CreateFromPath(nib, 99, false));
  ASSERT_NE(jpeg, nullptr);
  // JPEG is lossy, so only the dimensions are compared; the BMP below is checked by exact colour.
  EXPECT_EQ(jpeg->GetWidth(), 8);
  EXPECT_EQ(jpeg->GetHeight(), 6);
  std::unique_ptr<NativePicture> dib(NativePicture::CreateFromPath(bmp, 0, true));
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(pixel(*dib, 3, 2), 0xFF030200u);
  // 0x89 is the first byte of the PNG signature, so the file starts like a PNG but does not go on
  // as one.
  tbxtest::write_file(folder_ + "/garbage.png", std::string(300, '\x89'));
  std::filesystem::create_directories(folder_ + "/empty/only/folders");
  for (const std::string& path : {folder_ + "/garbage.png", folder_ + "/missing.png", folder_ + "/empty"})
    EXPECT_EQ(NativePicture::CreateFromPath(path, 0, true), nullptr) << path;
}

TEST_F(NativePictures, BytesDecodeAsAFileOrAsRawPixels) {
  const std::string png = tbxtest::read_file(write_image("p.png", 7, 3));
  // Zero dimensions mean that the bytes are an encoded image, which brings its own size.
  std::unique_ptr<NativePicture> decoded(NativePicture::CreateFromBytes(png.data(), png.size(), 0, 0));
  ASSERT_NE(decoded, nullptr);
  EXPECT_TRUE(decoded->IsValid());
  EXPECT_EQ(pixel(*decoded, 6, 2), 0xFF060200u);
  // Undecodable bytes still give a picture, one without a bitmap.
  std::unique_ptr<NativePicture> bad(NativePicture::CreateFromBytes("abcdefgh", 8, 0, 5));
  ASSERT_NE(bad, nullptr);
  EXPECT_FALSE(bad->IsValid());
  EXPECT_EQ(bad->GetWidth(), 0);
  // Raw: blue, green, red and a fourth byte that is ignored.
  const uint8_t raw[16] = {0x10, 0x20, 0x30, 0x00, 1, 2, 3, 0x7F, 4, 5, 6, 0xFF, 7, 8, 9, 0x01};
  std::unique_ptr<NativePicture> opaque(NativePicture::CreateFromBytes(raw, sizeof raw, 2, 2));
  ASSERT_NE(opaque, nullptr);
  EXPECT_EQ(pixel(*opaque, 0, 0), 0xFF302010u);
  EXPECT_EQ(pixel(*opaque, 1, 0), 0xFF030201u);
  EXPECT_EQ(pixel(*opaque, 1, 1), 0xFF090807u);
  // A buffer too small for the pixels it claims is refused, not read past.
  EXPECT_EQ(NativePicture::CreateFromBytes(raw, 15, 2, 2), nullptr);
  EXPECT_EQ(NativePicture::CreateFromBytes(nullptr, 0, 0, 0), nullptr);
}

TEST_F(NativePictures, ACentreCropTakesTheMiddleAndRefusesAnAreaLargerThanTheSource) {
  std::unique_ptr<NativePicture> source(NativePicture::CreateFromPath(write_image("w.png", 40, 30), 0, true));
  ASSERT_NE(source, nullptr);
  std::unique_ptr<NativePicture> crop(NativePicture::CreateCenterCrop(source.get(), 30, 30));
  ASSERT_NE(crop, nullptr);
  EXPECT_EQ(crop->GetWidth(), 30);
  // The crop starts at column (40 - 30) / 2 = 5 and row 0, so its last pixel is the source's (34,
  // 29), or 0x22 and 0x1D.
  EXPECT_EQ(pixel(*crop, 0, 0), 0xFF050000u);
  EXPECT_EQ(pixel(*crop, 29, 29), 0xFF221D00u);
  EXPECT_EQ(NativePicture::CreateCenterCrop(source.get(), 50, 30), nullptr);
  NativePicture empty;
  EXPECT_EQ(NativePicture::CreateCenterCrop(&empty, 1, 1), nullptr);
}

TEST_F(NativePictures, DrawingCentredAndTheDerivedCopies) {
  // In little-endian order each value lies in memory as blue, green, red and the ignored byte, so
  // the zero top byte still gives opaque white.
  std::vector<uint32_t> base(64 * 64, 0x00FFFFFF);
  std::unique_ptr<NativePicture> big(NativePicture::CreateFromBytes(base.data(), base.size() * 4, 64, 64));
  std::vector<uint32_t> red(8 * 8, 0x00FF0000);
  std::unique_ptr<NativePicture> mark(NativePicture::CreateFromBytes(red.data(), red.size() * 4, 8, 8));
  // Half of 64 is 32, so the 8 pixel mark is enlarged to 32 and placed at (64 - 32) / 2 = 16,
  // covering 16 to 47 both ways.
  big->DrawCentered(mark.get(), 0.5f, 1.0f);
  EXPECT_EQ(pixel(*big, 15, 15), 0xFFFFFFFFu);
  EXPECT_EQ(pixel(*big, 16, 16), 0xFFFF0000u);
  EXPECT_EQ(pixel(*big, 47, 47), 0xFFFF0000u);
  EXPECT_EQ(pixel(*big, 48, 48), 0xFFFFFFFFu);
  // A missing source, a source without a bitmap and a target without one must all be ignored; the
  // test only has to get past these calls.
  big->DrawCentered(nullptr, 0.5f, 1.0f);
  NativePicture empty;
  big->DrawCentered(&empty, 0.5f, 1.0f);
  empty.DrawCentered(mark.get(), 0.5f, 1.0f);

  std::unique_ptr<NativePicture> faded(mark->CreateTranslucentCopy(0.5f));
  EXPECT_EQ(faded->GetWidth(), 8);
  EXPECT_NEAR(static_cast<int>(pixel(*faded, 4, 4) >> 24), 128, 2);
  std::unique_ptr<NativePicture> blue(big->CreateBlueGlow()), orange(big->CreateOrangeGlow());
  EXPECT_EQ(blue->GetWidth(), 70);  // 64 x 1.1, truncated
  EXPECT_EQ(orange->GetWidth(), 69);  // 64 x 1.08
  // Unlike a centre crop, which gives null for a picture without a bitmap, a glow gives an empty
  // picture.
  std::unique_ptr<NativePicture> nothing(empty.CreateBlueGlow());
  ASSERT_NE(nothing, nullptr);
  EXPECT_EQ(nothing->GetBitmap(), nullptr);
}

TEST_F(NativePictures, ACanvasGivesItsCentredOpaqueComposite) {
  riptest::TileEngineRun engine;
  ASSERT_TRUE(engine.start("native-picture"));
  canvas* document = create_canvas(256, 256, folder_ + "/paper.rif", 0x00C08040, false);
  ASSERT_NE(document, nullptr);
  // An area larger than the canvas is cut down to the canvas, where CreateCenterCrop would refuse
  // it.
  std::unique_ptr<NativePicture> whole(NativePicture::CreateFromCanvas(document, 512, 512));
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->GetWidth(), 256);
  EXPECT_EQ(whole->GetHeight(), 256);
  // The paper colour was given with a zero top byte; the composite comes out with full alpha.
  EXPECT_EQ(pixel(*whole, 0, 0), 0xFFC08040u);
  EXPECT_EQ(pixel(*whole, 255, 255), 0xFFC08040u);
  std::unique_ptr<NativePicture> part(NativePicture::CreateFromCanvas(document, 200, 200));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->GetWidth(), 200);
  EXPECT_EQ(part->GetHeight(), 200);
  release_cruiser(document);
}

}  // namespace
