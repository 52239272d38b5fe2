// The library's calls over files of the tests' own: facts, rows in order, the end, a file cut
// inside a row, and the arguments it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "xkd_sdk.h"
#include "xkd_test_files.h"

namespace {

// Makes the directory but not the file, so a name that no test has written stands for a missing
// file.
std::string temp_path(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("xkd-sdk-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// Sample i is i * 256 + (i + 3), so its two bytes differ: sample 1 is 260, low byte 4 and high
// byte 1. Swapped bytes or misplaced samples therefore show.
XKDTestImage image(uint32_t w, uint32_t h, bool sixteen) {
  XKDTestImage img;
  img.width = w, img.height = h, img.sixteen_bit = sixteen, img.resolution = 150.5, img.unit = 1, img.layers = 3;
  for (uint32_t i = 0; i < w * h * 4; ++i) img.samples.push_back(static_cast<uint16_t>(i * 257 + 3));
  return img;
}

TEST(XKDFormatSDK, FactsAndRowsComeInOrderUntilTheEnd) {
  for (bool sixteen : {false, true}) {
    const std::string path = temp_path(sixteen ? "deep.xkd" : "flat.xkd");
    const XKDTestImage img = image(3, 2, sixteen);
    ASSERT_TRUE(write_xkd_test_file(path, img));
    uint32_t w = 0, h = 0, layers = 0, row_size = 0;
    // Starting at 9, a value neither may end with, reveals a call that leaves them unwritten.
    uint8_t deep = 9, unit = 9;
    double res = 0;
    ASSERT_EQ(GetXKDFileAPIInfo(path.c_str(), &w, &h, &layers, &deep, &res, &unit, 1, &row_size, 0), 0);
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 2u);
    EXPECT_EQ(layers, 3u);
    EXPECT_EQ(deep, sixteen ? 1 : 0);
    EXPECT_DOUBLE_EQ(res, 150.5);
    EXPECT_EQ(unit, 1);
    // Three pixels of four samples, at one or two bytes a sample.
    EXPECT_EQ(row_size, sixteen ? 24u : 12u);

    XKDDecoder* d = nullptr;
    uint32_t size = 0;
    // One byte short of a row must be refused, and without handing out a decoder.
    EXPECT_EQ(StartDecodeXKDCompositeRows(path.c_str(), 1, &d, &size, row_size - 1), kXKDBufferTooSmall);
    EXPECT_EQ(d, nullptr);
    ASSERT_EQ(StartDecodeXKDCompositeRows(path.c_str(), 1, &d, &size, row_size), 0);
    EXPECT_EQ(size, row_size);
    std::vector<uint8_t> row(row_size);
    uint32_t rows = 0;
    for (int y = 0; y < 2; ++y) {
      ASSERT_EQ(GetNextXKDCompositeRows(d, row.data(), &rows), 0);
      EXPECT_EQ(rows, 1u);
      // A row holds 3 * 4 = 12 samples, so row 1 starts at sample 12: 3087, or 0x0C0F, stored as
      // 0F then 0C.
      const uint16_t first = img.samples[size_t(y) * 12];
      EXPECT_EQ(row[0], uint8_t(first));
      if (sixteen) {
        EXPECT_EQ(row[1], uint8_t(first >> 8));
      }
    }
    // The end is reported as success with no rows, which sets it apart from a read error.
    EXPECT_EQ(GetNextXKDCompositeRows(d, row.data(), &rows), 0);
    EXPECT_EQ(rows, 0u);
    StopDecodeXKDCompositeRows(d);
  }
}

TEST(XKDFormatSDK, CutFilesAndOtherFilesAndOptionsAreRefused) {
  const std::string path = temp_path("cut.xkd");
  // The header promises three rows and the file holds one.
  ASSERT_TRUE(write_xkd_test_file(path, image(4, 3, false), 1));
  uint32_t w = 0, h = 0, row_size = 0;
  // The facts come back even though rows are missing; the shortage shows only when the second row
  // is asked for.
  ASSERT_EQ(GetXKDFileAPIInfo(path.c_str(), &w, &h, nullptr, nullptr, nullptr, nullptr, 1, &row_size, 0), 0);
  XKDDecoder* d = nullptr;
  ASSERT_EQ(StartDecodeXKDCompositeRows(path.c_str(), 1, &d, nullptr, row_size), 0);
  std::vector<uint8_t> row(row_size);
  uint32_t rows = 0;
  EXPECT_EQ(GetNextXKDCompositeRows(d, row.data(), &rows), 0);
  EXPECT_EQ(GetNextXKDCompositeRows(d, row.data(), &rows), kXKDReadError);
  EXPECT_EQ(rows, 0u);
  StopDecodeXKDCompositeRows(d);

  // The same file was accepted above with 1 in this place, so the 2 alone causes the refusal.
  EXPECT_EQ(GetXKDFileAPIInfo(path.c_str(), &w, &h, nullptr, nullptr, nullptr, nullptr, 2, &row_size, 0),
            kXKDUnsupported);
  EXPECT_EQ(StartDecodeXKDCompositeRows(path.c_str(), 2, &d, nullptr, row_size), kXKDUnsupported);
  EXPECT_EQ(GetXKDFileAPIInfo(temp_path("none.xkd").c_str(), &w, &h, nullptr, nullptr, nullptr, nullptr, 1,
                              &row_size, 0),
            kXKDCannotOpen);
  const std::string other = temp_path("other.xkd");
  FILE* f = fopen(other.c_str(), "wb");
  // Longer than the 24-byte header, so the refusal must come from the content and not from the
  // length.
  fputs("GIF89a and more than twenty-four bytes", f);
  fclose(f);
  EXPECT_EQ(GetXKDFileAPIInfo(other.c_str(), &w, &h, nullptr, nullptr, nullptr, nullptr, 1, &row_size, 0),
            kXKDNotLayeredImage);
}

}  // namespace
