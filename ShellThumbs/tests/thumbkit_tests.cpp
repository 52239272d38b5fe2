// The thumbnail reader over native files built byte by byte, and the bitmaps and icons drawn from
// what it read: which resource wins, how damaged files end the walk, the preview's byte order,
// and where the image and the badge land.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "gdi.h"
#include "native_file_builder.h"
#include "riff_thumbnail_data.h"

namespace {

using namespace thumbtest;

// Colours are 0xRRGGBB. The red and blue bytes of each differ widely, so a decoder that swapped
// them would be caught: kRed turned round is 0x1020D0, still 16 away from kBlue in two channels,
// past the tolerance of near().
constexpr uint32_t kRed = 0xD02010, kBlue = 0x1030E0, kGreen = 0x20B040;

class ThumbkitTest : public ::testing::Test {
 protected:
  // An empty name means the folder could not be made. The fatal check then keeps the test body
  // from running, which would otherwise write its files at the root as "/f1.rif".
  void SetUp() override { folder = temp_folder("thumbkit-"); ASSERT_FALSE(folder.empty()); }
  void TearDown() override { std::filesystem::remove_all(folder); }
  // Each call writes a new file name, because an earlier object keeps its own file open; several
  // objects, or one object loaded twice, therefore never have a file rewritten under them.
  bool load(const Bytes& bytes, CRiffThumbnailData* data) {
    const std::string path = write_file(folder + "/f" + std::to_string(++count) + ".rif", bytes);
    return data->load_native_thumbnail(wide(path).c_str());
  }
  std::string folder;
  int count = 0;
};

// Pixel (x, y) of the loaded rows as 0xRRGGBB.
uint32_t rgb_at(const CRiffThumbnailData& d, int x, int y) {
  // Rows follow each other without gaps, so in an image 3 wide pixel (2, 1) starts at byte 1 * 12
  // + 2 * 4 = 20.
  const uint8_t* p = d.pixels() + static_cast<size_t>(y) * d.bytes_per_row() + static_cast<size_t>(x) * 4;
  return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

bool near(uint32_t a, uint32_t b, int tolerance = 6) {
  // The channels are compared one by one, so a large error in one cannot hide behind two good
  // ones; 6 levels leave room for JPEG loss.
  for (int shift : {0, 8, 16}) {
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  }
  return true;
}

TEST_F(ThumbkitTest, CompositeWinsOverPreviewAndDecodesInBlueGreenRedOrder) {
  CRiffThumbnailData d;
  // The preview comes first in the file and has another size and colour, so a reader that took the
  // first usable record would report 4 by 2 and green.
  ASSERT_TRUE(load(native_file({{"RETP", 0, preview_data(4, 2, kGreen)}, {"TJPG", 0, jpeg_data(64, 32, kRed, kBlue)}}), &d));
  EXPECT_EQ(d.width(), 64);
  EXPECT_EQ(d.height(), 32);
  EXPECT_EQ(d.bytes_per_row(), 256);
  // The sample columns lie 24 pixels either side of the seam at 32, where JPEG blocks hold a
  // single colour.
  EXPECT_TRUE(near(rgb_at(d, 8, 16), kRed));
  EXPECT_TRUE(near(rgb_at(d, 56, 16), kBlue));
}

TEST_F(ThumbkitTest, PreviewPixelsBecomeBlueGreenRedAndTheFourthByteInverted) {
  // Stored as 00 10 20 30, the pixel turns round to 30 20 10, and its first byte moves to the end
  // as 0xFF - 0x00 = 0xFF.
  Bytes data = preview_data(1, 1, 0x00102030);
  CRiffThumbnailData d;
  ASSERT_TRUE(load(native_file({{"RETP", 0, data}}), &d));
  ASSERT_EQ(d.width(), 1);
  ASSERT_EQ(d.height(), 1);
  EXPECT_EQ(Bytes(d.pixels(), d.pixels() + 4), (Bytes{0x30, 0x20, 0x10, 0xFF}));
}

TEST_F(ThumbkitTest, SurplusPreviewGroupsAreConvertedToo) {
  Bytes data = preview_data(1, 1, 0x00102030);
  // A second pixel follows a rectangle of 1 by 1, so only a conversion that runs over the data's
  // size reaches it. Its first byte 0x40 becomes 0xFF - 0x40 = 0xBF.
  put32(data, 0x40506070);
  CRiffThumbnailData d;
  ASSERT_TRUE(load(native_file({{"RETP", 0, data}}), &d));
  EXPECT_EQ(Bytes(d.pixels() + 4, d.pixels() + 8), (Bytes{0x70, 0x60, 0x50, 0xBF}));
}

TEST_F(ThumbkitTest, OtherIdentifiersArePassedOverAndTheWalkGoesOn) {
  CRiffThumbnailData d;
  // The first two records have wanted types but identifiers 3 and 1. The third takes 18 + 6 + 7 =
  // 31 bytes, so the record after it begins at an odd distance and is found only if the walk adds
  // total lengths without rounding.
  ASSERT_TRUE(load(native_file({{"TJPG", 3, jpeg_data(16, 16, kRed, kRed)},
                                {"RETP", 1, preview_data(5, 5, kRed)},
                                {"NOTE", 0, Bytes(7, 1), {0x04, 'N', 'o', 't', 'e', 0}},
                                {"RETP", 0, preview_data(3, 2, kGreen)}}),
                   &d));
  EXPECT_EQ(d.width(), 3);
  EXPECT_EQ(d.height(), 2);
  // Preview pixels are copied, not decoded from a lossy form, so the colour must match exactly.
  EXPECT_EQ(rgb_at(d, 2, 1), kGreen);
}

TEST_F(ThumbkitTest, ANameLongerThanTheDataGivesTheJpegTheWholeBlock) {
  Bytes jpeg = jpeg_data(16, 8, kBlue, kBlue);
  // The name is 40 bytes longer than the JPEG. A block sized for the data alone would be too small
  // to read this name through.
  Resource r{"TJPG", 0, jpeg, Bytes(jpeg.size() + 40, 0x21)};
  CRiffThumbnailData d;
  ASSERT_TRUE(load(native_file({r}), &d));
  EXPECT_EQ(d.width(), 16);
  EXPECT_TRUE(near(rgb_at(d, 4, 4), kBlue));
}

TEST_F(ThumbkitTest, AJpegCutShortStillYieldsEveryRow) {
  Bytes jpeg = jpeg_data(64, 64, kRed, kBlue);
  // Cut inside the coded rows, half way between the start of scan and the end.
  size_t scan = 0;
  while (scan + 1 < jpeg.size() && !(jpeg[scan] == 0xFF && jpeg[scan + 1] == 0xDA)) ++scan;
  ASSERT_LT(scan + 40, jpeg.size());
  // The headers stay whole, so the decoder still learns the size. With the scan at 600 in 3000
  // bytes, for example, 1800 would remain.
  jpeg.resize(scan + (jpeg.size() - scan) / 2);
  CRiffThumbnailData d;
  ASSERT_TRUE(load(native_file({{"TJPG", 0, jpeg}}), &d));
  EXPECT_EQ(d.height(), 64);
  // Row 4 was coded before the cut and must show its true colour. Rows after the cut hold whatever
  // the decoder fills in, so their colour is not tested.
  EXPECT_TRUE(near(rgb_at(d, 8, 4), kRed));
}

TEST_F(ThumbkitTest, ACompositeTheLibraryCannotDecodeFallsBackToThePreview) {
  // Three ways to fail: bytes that do not begin as a JPEG, a record of no data, and a well-formed
  // JPEG with an unsupported number of components. In each the composite is found but cannot be
  // used.
  struct Case {
    const char* name;
    Bytes composite;
  } cases[] = {
      {"garbage", Bytes(300, 0x5A)},
      {"empty", Bytes{}},
      {"four components", jpeg_data(16, 16, kRed, kRed, 4)},
  };
  for (const Case& c : cases) {
    CRiffThumbnailData d;
    ASSERT_TRUE(load(native_file({{"TJPG", 0, c.composite}, {"RETP", 0, preview_data(6, 4, kGreen)}}), &d)) << c.name;
    EXPECT_EQ(d.width(), 6) << c.name;
    EXPECT_EQ(rgb_at(d, 0, 0), kGreen) << c.name;
  }
}

TEST_F(ThumbkitTest, AGreyscaleCompositeIsTakenAsColour) {
  CRiffThumbnailData d;
  ASSERT_TRUE(load(native_file({{"TJPG", 0, jpeg_data(16, 16, 0x808080, 0x808080, 1)}}), &d));
  EXPECT_TRUE(near(rgb_at(d, 8, 8), 0x808080));
}

TEST_F(ThumbkitTest, FilesWithoutAUsableThumbnailGiveNone) {
  // The file stops at byte 92, just where the next record header would begin, so the walk must end
  // on a failed read.
  Bytes unterminated = native_file({{"NOTE", 0, Bytes(10, 0)}}, false);
  // A total of 5 is less than the 18-byte header, and stepping by it would land inside the same
  // record. The good preview behind it must stay unreached, here as in the next case, whose length
  // is negative as a signed 32-bit number.
  Bytes backwards = native_file({{"NOTE", 0, Bytes(10, 0), {}, 5}, {"RETP", 0, preview_data(2, 2, kRed)}});
  Bytes huge = native_file({{"NOTE", 0, Bytes(10, 0), {}, 0x90000000u}, {"RETP", 0, preview_data(2, 2, kRed)}});
  Bytes short_preview = native_file({{"RETP", 0, preview_data(4, 4, kRed)}});
  // Data starts at 64 + 18 = 82, and its bytes 4 and 5 are the rectangle's bottom. 40 rows of 4
  // pixels need 640 bytes where 64 are held.
  short_preview[64 + 18 + 5] = 40;  // the rectangle claims more rows than the data holds
  Bytes inverted = native_file({{"RETP", 0, preview_data(4, 4, kRed)}});
  // The right edge becomes 0 and the left edge 9, which makes the width -9.
  inverted[64 + 18 + 7] = 0, inverted[64 + 18 + 6] = 0, inverted[64 + 18 + 3] = 9;
  Bytes cut = native_file({{"RETP", 0, preview_data(8, 8, kRed)}});
  // The 100 bytes lost are the 4-byte end marker and 96 bytes of pixels, so 168 of the record's
  // 264 data bytes remain.
  cut.resize(cut.size() - 100);
  Bytes no_resources(64, 0);
  std::string text = "just some text that is not a painting\n";
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty file", {}},
      {"no resource list", no_resources},
      {"foreign text", Bytes(text.begin(), text.end())},
      {"list without its end", unterminated},
      {"record shorter than its header", backwards},
      {"record length past 2^31", huge},
      {"preview smaller than its rectangle", short_preview},
      {"preview rectangle inside out", inverted},
      {"resource cut by the end of the file", cut},
  };
  for (const Case& c : cases) {
    // A fresh object for each case, so null pixels cannot be left over from another load.
    CRiffThumbnailData d;
    EXPECT_FALSE(load(c.bytes, &d)) << c.name;
    EXPECT_EQ(d.pixels(), nullptr) << c.name;
    EXPECT_EQ(d.make_thumbnail_bitmap(64, 64, false), nullptr) << c.name;
    EXPECT_EQ(d.make_thumbnail_icon(32), nullptr) << c.name;
  }
  CRiffThumbnailData missing;
  EXPECT_FALSE(missing.load_native_thumbnail(wide(folder + "/absent.rif").c_str()));
}

TEST_F(ThumbkitTest, RowsAreHandedOutTopFirstUntilTheLast) {
  CRiffThumbnailData d;
  ASSERT_TRUE(load(native_file({{"RETP", 0, preview_data(2, 3, kRed)}}), &d));
  int32_t bytes = 0;
  d.row_bytes(&bytes);
  EXPECT_EQ(bytes, 8);
  // next_row gives a pointer into the pixels themselves, not a copy, and moves on by one row of 2
  // * 4 = 8 bytes.
  EXPECT_EQ(d.next_row(), d.pixels());
  EXPECT_EQ(d.next_row(), d.pixels() + 8);
  uint8_t row[8];
  // Both ways of reading share one cursor: this copy takes the third and last row, so next_row
  // then has nothing left.
  EXPECT_EQ(d.copy_next_row(row), 0);
  EXPECT_EQ(d.next_row(), nullptr);
  EXPECT_EQ(d.copy_next_row(row), 1);
  d.rewind_rows();
  EXPECT_EQ(d.next_row(), d.pixels());
}

TEST_F(ThumbkitTest, ASecondLoadReadsTheNewFile) {
  CRiffThumbnailData d;
  ASSERT_TRUE(load(native_file({{"RETP", 0, preview_data(2, 3, kRed)}}), &d));
  ASSERT_TRUE(load(native_file({{"RETP", 0, preview_data(5, 1, kGreen)}}), &d));
  EXPECT_EQ(d.width(), 5);
  // A failed load after a good one must report failure and not pass off the earlier picture as the
  // new file's.
  EXPECT_FALSE(load({}, &d));
}

// --- Bitmaps and icons ---

// A badge whose left half is transparent and right half opaque magenta.
HICON half_badge(int size) {
  std::vector<uint32_t> colour(static_cast<size_t>(size) * size, 0);
  // CreateBitmap takes one-bit rows padded to 16 bits: 48 pixels need 6 bytes, and 16 need 2.
  const int mask_row = ((size + 15) / 16) * 2;
  std::vector<uint8_t> mask(static_cast<size_t>(mask_row) * size, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // A set mask bit means transparent, and the leftmost pixel is the highest bit: x = 10 is bit
      // 0x20 of byte 1. The colour there stays 0 so that drawing leaves the background alone.
      if (x < size / 2) mask[static_cast<size_t>(y) * mask_row + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      else colour[static_cast<size_t>(y) * size + x] = 0xFFFF00FFu;
    }
  ICONINFO info{};
  info.fIcon = TRUE;
  info.xHotspot = info.yHotspot = static_cast<DWORD>(size / 2);
  info.hbmColor = CreateBitmap(size, size, 1, 32, colour.data());
  info.hbmMask = CreateBitmap(size, size, 1, 1, mask.data());
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps, so they are deleted here. The icon goes to the caller,
  // and set_badge_icon takes it over from there.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return icon;
}

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, top row first
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
};

// Reads a bitmap back as 32-bit pixels and leaves its ownership with the caller. GetDIBits also
// widens one-bit masks, so a mask bit of 1 reads as 0xFFFFFF and 0 as 0.
Picture picture_of(HBITMAP bitmap) {
  Picture p;
  BITMAP bm{};
  GetObjectW(bitmap, sizeof bm, &bm);
  p.width = bm.bmWidth, p.height = bm.bmHeight;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = p.width;
  // A negative height asks for the top row first; with a positive one, at() would see the picture
  // upside down.
  info.bmiHeader.biHeight = -p.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  p.pixels.resize(static_cast<size_t>(p.width) * p.height);
  HDC dc = CreateCompatibleDC(nullptr);
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(p.height), p.pixels.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  return p;
}

TEST_F(ThumbkitTest, BadgeSizeIsAQuarterAtMostAndHalfTheShortSide) {
  CRiffThumbnailData square, wide_image, thin;
  ASSERT_TRUE(load(native_file({{"RETP", 0, preview_data(10, 10, kRed)}}), &square));
  ASSERT_TRUE(load(native_file({{"RETP", 0, preview_data(20, 10, kRed)}}), &wide_image));
  ASSERT_TRUE(load(native_file({{"RETP", 0, preview_data(40, 5, kRed)}}), &thin));
  EXPECT_EQ(square.badge_size(256), 64);
  EXPECT_EQ(square.badge_size(96), 24);
  EXPECT_EQ(square.badge_size(32), 8);
  EXPECT_EQ(wide_image.badge_size(256), 64);
  // 40 by 5 at edge 256 is 32 pixels high, so half of that, 16, beats the quarter, 64.
  EXPECT_EQ(thin.badge_size(256), 16);  // half of the 32-pixel short side
}

TEST_F(ThumbkitTest, ASquareThumbnailSitsInAThreePercentMarginWithTheBadgeInItsCorner) {
  CRiffThumbnailData d;
  ASSERT_TRUE(load(native_file({{"RETP", 0, preview_data(20, 20, kGreen)}}), &d));
  d.set_badge_icon(half_badge(48));
  HBITMAP b = d.make_thumbnail_bitmap(256, 256, false);
  ASSERT_NE(b, nullptr);
  Picture p = picture_of(b);
  DeleteObject(b);
  ASSERT_EQ(p.width, 256);
  ASSERT_EQ(p.height, 256);
  EXPECT_EQ(p.at(3, 3), 0xFFFFFFu);
  // Three percent of 256 is 7.68, cut to 7, so column 6 is still margin and column 7 is picture.
  EXPECT_EQ(p.at(6, 128), 0xFFFFFFu);
  EXPECT_EQ(p.at(7, 7), kGreen);
  EXPECT_EQ(p.at(248, 100), kGreen);
  EXPECT_EQ(p.at(250, 100), 0xFFFFFFu);
  // The badge's transparent half shows the picture, its opaque half covers it.
  EXPECT_EQ(p.at(215, 230), kGreen);
  // The badge keeps its own 48 pixels and starts at 256 - 48 = 208 both ways, over the margin too.
  // Its opaque half begins at column 232; row 207 is just above it.
  EXPECT_EQ(p.at(240, 230), 0xFF00FFu);
  EXPECT_EQ(p.at(240, 207), kGreen);
  EXPECT_EQ(p.at(255, 255), 0xFF00FFu);
}

TEST_F(ThumbkitTest, ThumbnailsFitTheImagesProportionUnlessKeepShapeIsSet) {
  struct Case {
    int16_t w, h;
    bool keep;
    int want_w, want_h;
  } cases[] = {{20, 10, false, 256, 128}, {10, 20, false, 128, 256}, {20, 10, true, 200, 100}, {10, 20, true, 90, 90}};
  for (const Case& c : cases) {
    CRiffThumbnailData d;
    ASSERT_TRUE(load(native_file({{"RETP", 0, preview_data(c.w, c.h, kRed)}}), &d));
    const int32_t cx = c.keep ? c.want_w : 256, cy = c.keep ? c.want_h : 256;
    HBITMAP b = d.make_thumbnail_bitmap(cx, cy, c.keep);
    ASSERT_NE(b, nullptr);
    Picture p = picture_of(b);
    DeleteObject(b);
    EXPECT_EQ(p.width, c.want_w) << c.w << "x" << c.h;
    EXPECT_EQ(p.height, c.want_h) << c.w << "x" << c.h;
    EXPECT_EQ(p.at(p.width / 2, p.height / 2), kRed);
  }
  CRiffThumbnailData wide_image;
  ASSERT_TRUE(load(native_file({{"RETP", 0, preview_data(20, 10, kRed)}}), &wide_image));
  wide_image.set_badge_icon(half_badge(48));
  HBITMAP b = wide_image.make_thumbnail_bitmap(256, 256, false);
  Picture p = picture_of(b);
  DeleteObject(b);
  // Each side has its own margin: 7 of 256 across, but 3 of 128 down.
  EXPECT_EQ(p.at(7, 3), kRed);
  EXPECT_EQ(p.at(6, 3), 0xFFFFFFu);
  EXPECT_EQ(p.at(248, 124), 0xFF00FFu);  // badge at (208, 80)
  EXPECT_EQ(p.at(240, 79), kRed);
}

TEST_F(ThumbkitTest, AnIconCentresTheImageTransparentAroundItExceptUnderTheBadge) {
  CRiffThumbnailData d;
  ASSERT_TRUE(load(native_file({{"RETP", 0, preview_data(20, 10, kRed)}}), &d));
  d.set_badge_icon(half_badge(16));
  HICON icon = d.make_thumbnail_icon(48);
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  Picture mask = picture_of(info.hbmMask), colour = picture_of(info.hbmColor);
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  DestroyIcon(icon);
  ASSERT_EQ(mask.width, 48);
  // The image is 48 by 24, centred with (48 - 24) / 2 = 12 rows above it, so it fills rows 12 to
  // 35.
  EXPECT_EQ(mask.at(10, 11), 0xFFFFFFu);  // above the image: transparent
  EXPECT_EQ(mask.at(10, 12), 0u);
  EXPECT_EQ(mask.at(10, 35), 0u);
  EXPECT_EQ(mask.at(10, 36), 0xFFFFFFu);
  // The 16-pixel badge covers 32 to 47 both ways, opaque from column 40. Below the image only that
  // half may clear the mask; otherwise the badge would vanish there.
  EXPECT_EQ(mask.at(44, 44), 0u);         // the badge's opaque half below the image
  EXPECT_EQ(mask.at(34, 44), 0xFFFFFFu);  // its transparent half
  EXPECT_EQ(colour.at(20, 20), kRed);
  EXPECT_EQ(colour.at(20, 12), 0u);  // the frame along the image's edge
  EXPECT_EQ(colour.at(44, 44), 0xFF00FFu);
}

TEST_F(ThumbkitTest, ABadgeWhoseInformationCannotBeReadIsDroppedAndThePictureDrawnWithout) {
  CRiffThumbnailData d;
  ASSERT_TRUE(load(native_file({{"RETP", 0, preview_data(8, 8, kRed)}}), &d));
  HICON badge = half_badge(16);
  // Destroying the icon first leaves a handle whose information cannot be read. Drawing must still
  // succeed and must forget the handle.
  DestroyIcon(badge);
  d.set_badge_icon(badge);
  HBITMAP b = d.make_thumbnail_bitmap(64, 64, false);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(d.badge_icon(), nullptr);
  // An opaque badge half would cover this corner, so red proves that none was drawn.
  EXPECT_EQ(picture_of(b).at(62, 62), kRed);
  DeleteObject(b);
}

}  // namespace
