// What the open dialog's picture area shows: a native file's stored preview fitted into it, or
// the line saying the file keeps none, each drawn once for a selection.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "document/tree/canvas_creation.h"
#include "files/native/native_writer.h"
#include "files/open_preview.h"
#include "files/tests/files_fixture.h"
#include "gdi.h"
#include "tbx_file.h"

namespace {

using filestest::DocumentFilesTest;

// Draws into a square 32-bit bitmap in memory and checks the result by reading single pixels. Each
// test writes a real native file, turns its path into a selection and passes that to the drawing
// code along with the remembered selection. The bitmap is first filled with a grey that the
// drawing is not expected to produce, so a pixel still grey was not painted.
constexpr uint32_t kUntouched = 0x00808080;
constexpr uint32_t kBlue = 0x000000FF;

class OpenPreview : public DocumentFilesTest {
 protected:
  void SetUp() override {
    DocumentFilesTest::SetUp();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kOpenPreviewSide;
    // A negative height puts the top row first in memory, which the y * side + x lookup relies on.
    info.bmiHeader.biHeight = -kOpenPreviewSide;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc = CreateCompatibleDC(nullptr);
    void* data = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &data, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    bits = static_cast<uint32_t*>(data);
    previous = SelectObject(dc, bitmap);
    clear();
  }
  void TearDown() override {
    // The bitmap must leave the context first, since GDI does not delete one that is still
    // selected.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DocumentFilesTest::TearDown();
  }
  void clear() { std::fill(bits, bits + kOpenPreviewSide * kOpenPreviewSide, kUntouched); }
  // The top byte is masked off because GDI gives it no meaning in a 32-bit RGB bitmap.
  uint32_t at(int x, int y) const { return bits[y * kOpenPreviewSide + x] & 0x00FFFFFF; }

  // A blue native document of the size, with or without its stored preview.
  OpenSelection native_file(const std::string& name, int16_t height, int16_t width, bool previews) {
    const std::string path = folder + "/" + name;
    canvas* c = create_canvas(height, width, path, kBlue, false);
    EXPECT_NE(c, nullptr);
    {
      // The inner block closes the stream, so the whole file is on disk before its path is used.
      std::ofstream out(path, std::ios::binary);
      EXPECT_EQ(write_native_document(&out, c, previews, previews), 0);
    }
    release_cruiser(c);
    OpenSelection s;
    EXPECT_EQ(tbx_path_to_typed_file_location(path.c_str(), &s.type, &s.volume, &s.folder, s.name), 0);
    s.type = fourcc("RIFF");
    return s;
  }
  void draw(const OpenSelection& s) {
    const RECT area{0, 0, kOpenPreviewSide, kOpenPreviewSide};
    draw_open_preview(nullptr, dc, area, s, &drawn);
  }

  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  uint32_t* bits = nullptr;
  OpenSelection drawn;
};

TEST_F(OpenPreview, ANativeFilesPreviewIsFittedIntoTheAreaCentredWithItsAspectKept) {
  // Makes the remembered selection differ from the new one, so the first draw is not skipped.
  drawn.type = 0xFFFFFFFF;
  draw(native_file("wide.rif", 40, 80, true));
  // The border stays; inside it, a 120 x 60 picture in the middle of the 120-pixel square.
  EXPECT_EQ(at(0, 0), kUntouched);
  EXPECT_EQ(at(61, 0), kUntouched);
  EXPECT_EQ(at(1, 1), 0x00FFFFFFu);
  // 80 x 40 grows by 1.5 to 120 x 60, leaving (120 - 60) / 2 = 30 white rows above and below: rows
  // 20 and 100 are white, 32 and 89 blue.
  EXPECT_EQ(at(61, 20), 0x00FFFFFFu);
  EXPECT_EQ(at(61, 100), 0x00FFFFFFu);
  for (int x : {2, 61, 119}) EXPECT_EQ(at(x, 61), kBlue) << x;
  EXPECT_EQ(at(61, 32), kBlue);
  EXPECT_EQ(at(61, 89), kBlue);

  // The same file again is not drawn again.
  clear();
  draw(drawn);
  EXPECT_EQ(at(61, 61), kUntouched);
}

TEST_F(OpenPreview, AFileWithoutAPreviewShowsTheNoPreviewLineInTheMiddle) {
  drawn.type = 0xFFFFFFFF;
  draw(native_file("plain.rif", 40, 80, false));
  EXPECT_EQ(at(0, 0), kUntouched);
  int inked = 0, inked_away_from_middle = 0;
  for (int y = 1; y < kOpenPreviewSide - 1; ++y)
    for (int x = 1; x < kOpenPreviewSide - 1; ++x) {
      ASSERT_NE(at(x, y), kBlue);
      ASSERT_NE(at(x, y), kUntouched);
      if (at(x, y) == 0x00FFFFFFu) continue;
      ++inked;
      // Rows 40 to 82 lie evenly about the middle row, 61.
      if (y < 40 || y > 82) ++inked_away_from_middle;
    }
  EXPECT_GT(inked, 20);
  EXPECT_EQ(inked_away_from_middle, 0);
}

}  // namespace
