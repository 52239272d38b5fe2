// Layered XKD images through the layered-image library: the composite's pixels (8 and 16 bits),
// resolution and unit, the size limit, a file whose rows stop early, and the probe.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "files/doc_file_types.h"
#include "files/formats/foreign_formats.h"
#include "files/formats/xkd/xkd_files.h"
#include "files_fixture.h"
#include "QZStringUTF8.h"
#include "xkd_test_files.h"

namespace {

// Every canvas a test opens is kept in made and released in TearDown, ahead of the base fixture's
// own teardown, so a test may stop at a failed ASSERT without releasing anything itself.
class XkdFiles : public filestest::DocumentFilesTest {
 protected:
  void TearDown() override {
    for (canvas* c : made) release_cruiser(c);
    DocumentFilesTest::TearDown();
  }
  // A refused file gives null and is not recorded, so tests can expect null with nothing to
  // release afterwards.
  canvas* open(const std::string& path) {
    canvas* c = xkd_read_document(path.c_str(), TQZStringUTF8(path), false, false);
    if (c) made.push_back(c);
    return c;
  }
  static XKDTestImage image(uint32_t w, uint32_t h, bool sixteen) {
    XKDTestImage img;
    img.width = w, img.height = h, img.sixteen_bit = sixteen;
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x)
        for (uint32_t s = 0; s < 4; ++s) {
          // Each sample depends on its column, row and channel, so swapped axes or channels change
          // the pixels: x=1, y=2, s=3 gives 40+14+180 = 234 (0xEA). A 16-bit sample becomes
          // 0xEA5A, whose low byte shows up if a reader takes the wrong half.
          const uint32_t v = (x * 40 + y * 7 + s * 60) & 0xFF;
          img.samples.push_back(static_cast<uint16_t>(sixteen ? v << 8 | 0x5A : v));
        }
    return img;
  }
  // What the canvas must hold: blue, green, red from the first three samples, opaque.
  static std::vector<uint32_t> expected(const XKDTestImage& img, uint32_t rows) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < size_t(rows) * img.width; ++i) {
      // Deep samples keep their high byte only, 0xEA5A becoming 0xEA. The fourth sample of each
      // pixel is never read.
      auto byte = [&](int s) { return uint32_t(img.sixteen_bit ? img.samples[i * 4 + s] >> 8 : img.samples[i * 4 + s]); };
      // For x=1, y=0 the samples 0x28, 0x64, 0xA0 make the pixel 0xFFA06428.
      out.push_back(0xFF000000u | byte(2) << 16 | byte(1) << 8 | byte(0));
    }
    return out;
  }
  std::vector<canvas*> made;
};

TEST_F(XkdFiles, TheCompositeOpensWithItsResolutionInEitherSampleSize) {
  for (bool sixteen : {false, true}) {
    XKDTestImage img = image(5, 4, sixteen);
    img.resolution = 240.0;
    img.unit = sixteen ? 1 : 0;
    const std::string path = folder + (sixteen ? "/deep.xkd" : "/flat.xkd");
    ASSERT_TRUE(write_xkd_test_file(path, img));
    canvas* c = open(path);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->width, 5);
    EXPECT_EQ(c->height, 4);
    EXPECT_EQ(pixels_of(c), expected(img, 4));
    EXPECT_FLOAT_EQ(c->resolution, 240.0f);
    // The canvas unit is one above the unit in the file: 0 is read as 1, and 1 as 2.
    EXPECT_EQ(c->resolution_units[3], sixteen ? 2 : 1);
    // Starting at -1 tells a probe that wrote its results from one that left them alone. The
    // height comes before the width in the call.
    int16_t h = -1, w = -1;
    xkd_probe_size(path.c_str(), &h, &w);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(w, 5);
  }
  EXPECT_TRUE(alerts->messages().empty());
}

TEST_F(XkdFiles, TheLargestSideOpensAndOneMoreIsRefused) {
  XKDTestImage wide = image(16382, 2, false);
  ASSERT_TRUE(write_xkd_test_file(folder + "/wide.xkd", wide));
  canvas* c = open(folder + "/wide.xkd");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->width, 16382);
  EXPECT_TRUE(alerts->messages().empty());

  XKDTestImage too_wide = image(16383, 2, false);
  ASSERT_TRUE(write_xkd_test_file(folder + "/too_wide.xkd", too_wide));
  alerts->answer({1});
  EXPECT_EQ(open(folder + "/too_wide.xkd"), nullptr);
  EXPECT_EQ(alerts->messages(), (std::vector<int16_t>{11}));
  int16_t h = -1, w = -1;
  // The probe applies the same limit as the open and answers 0 x 0 rather than the true size.
  xkd_probe_size((folder + "/too_wide.xkd").c_str(), &h, &w);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(w, 0);
}

// An image without pixels is a damaged file, not one too large for memory.
TEST_F(XkdFiles, AnImageWithoutPixelsCannotBeRead) {
  const struct {
    uint32_t width, height;
  } sizes[] = {{0, 0}, {0, 3}, {3, 0}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    const std::string path = folder + "/empty.xkd";
    ASSERT_TRUE(write_xkd_test_file(path, image(size.width, size.height, false)));
    // The whole message list is compared below, so the alert of the previous size has to be
    // cleared first.
    alerts->clear();
    alerts->answer({1});
    EXPECT_EQ(open(path), nullptr);
    EXPECT_EQ(alerts->messages(), (std::vector<int16_t>{32}));
    int16_t h = -1, w = -1;
    xkd_probe_size(path.c_str(), &h, &w);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(w, 0);
  }
}

TEST_F(XkdFiles, RowsThatStopEarlyOpenWhatWasReadAfterTheAlert) {
  const XKDTestImage img = image(6, 20, false);
  // The 10 is the number of rows that reach the file, while its header still promises 20.
  ASSERT_TRUE(write_xkd_test_file(folder + "/cut.xkd", img, 10));
  alerts->answer({1});
  canvas* c = open(folder + "/cut.xkd");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(alerts->messages(), (std::vector<int16_t>{32}));
  const std::vector<uint32_t> px = pixels_of(c);
  const std::vector<uint32_t> want = expected(img, 10);
  // Only the 10 rows present, 60 pixels, are compared; what the canvas holds below them is left
  // open.
  EXPECT_EQ(std::vector<uint32_t>(px.begin(), px.begin() + long(want.size())), want);

  // Something else under the name: the open dispatch shows the same alert and opens nothing.
  std::ofstream(folder + "/other.xkd") << "not a layered image at all, only text";
  alerts->clear();
  alerts->answer({1});
  std::ifstream in(folder + "/other.xkd", std::ios::binary);
  EXPECT_EQ(read_foreign_document(kDocFileXkd, in, folder + "/other.xkd", false, 0, 0, false, true), nullptr);
  EXPECT_EQ(alerts->messages(), (std::vector<int16_t>{32}));
  int16_t h = -1, w = -1;
  xkd_probe_size((folder + "/other.xkd").c_str(), &h, &w);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(w, 0);
}

}  // namespace
