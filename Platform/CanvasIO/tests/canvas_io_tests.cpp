/*
 * Tests the header and preview conversions byte by byte, the resolution arithmetic, and the
 * opening of a native file from a stream. sample_header supplies one header in memory order;
 * swapping it yields the file bytes that a MemoryStream then serves to riffOpenFile. The stream
 * reports its release through a flag owned by the test, which shows who ends its life on success
 * and on refusal.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "canvas_io.h"

namespace {

// An in-memory stream that records its release.
class MemoryStream : public IDataStream {
 public:
  explicit MemoryStream(std::string bytes, bool* released) : bytes_(std::move(bytes)), released_(released) {}
  void Read(void* buffer, int32_t count) override {
    // A read past the end copies nothing and marks the stream failed; later reads fail too until
    // the mark is cleared.
    if (failed_ || pos_ + count > static_cast<int64_t>(bytes_.size())) {
      failed_ = true;
      return;
    }
    std::memcpy(buffer, bytes_.data() + pos_, static_cast<size_t>(count));
    pos_ += count;
  }
  void Write(const void*, int32_t) override {}
  void Seek(int64_t offset, int32_t origin) override {
    // On a failed stream a seek only clears the failure and leaves the position alone, so it takes
    // a second seek to move.
    if (failed_) {
      failed_ = false;
      return;
    }
    pos_ = origin == 0 ? offset : origin == 1 ? pos_ + offset : static_cast<int64_t>(bytes_.size()) + offset;
  }
  int64_t Tell() override { return failed_ ? -1 : pos_; }
  bool Failed() override { return failed_; }
  void Clear() override { failed_ = false; }
  void Release() override {
    *released_ = true;
    // The stream deletes itself, so it must come from new. The flag lies outside the object and
    // can still be read afterwards.
    delete this;
  }

 private:
  std::string bytes_;
  int64_t pos_ = 0;
  bool failed_ = false;
  bool* released_;
};

// Values such as 0x01020304 have distinct bytes, so a wrong swap width or offset shows. Fields not
// set here keep their zero defaults.
RiffImageHeader sample_header() {
  RiffImageHeader h;
  h.version = 0x22000;
  h.height = 2;
  h.width = 3;
  h.flags = 2;
  h.plane_kind = 7;
  h.levels = 256;
  h.plane_offset[0] = 0x160;
  h.directory_offset = 0x140;
  h.resolution_high = 72;
  h.resolution_low = 0x8000;
  h.code_nodes = 5;
  h.value = 1.8f;
  h.resource_offset = 0x01020304;
  h.next_offset = 0x0A0B0C0D;
  h.feather = 0x00030000;
  return h;
}

TEST(CanvasIo, HeaderConvertsFieldByFieldToBigEndianAndBack) {
  RiffImageHeader h = sample_header();
  riffByteSwapHeader(&h);
  unsigned char b[64];
  std::memcpy(b, &h, 64);
  // In order: version 0x22000, height 2, width 3, flags 2, plane kind 7, levels 256 as 01 00, and
  // the first plane offset 0x160 as four bytes at 14.
  const unsigned char expected_start[] = {0x00, 0x02, 0x20, 0x00, 0x00, 0x02, 0x00, 0x03,
                                          0x00, 0x02, 0x00, 0x07, 0x01, 0x00, 0x00, 0x00, 0x01, 0x60};
  EXPECT_EQ(std::memcmp(b, expected_start, sizeof expected_start), 0);
  EXPECT_EQ(b[26], 0x00);
  EXPECT_EQ(b[28], 0x01);
  EXPECT_EQ(b[29], 0x40);
  EXPECT_EQ(b[30], 0x00);  // 72.5 ppi as 16.16: 0x0048 8000
  EXPECT_EQ(b[31], 0x48);
  EXPECT_EQ(b[32], 0x80);
  EXPECT_EQ(b[35], 0x05);
  const unsigned char float_18[] = {0x3F, 0xE6, 0x66, 0x66};  // 1.8f
  EXPECT_EQ(std::memcmp(b + 40, float_18, 4), 0);
  const unsigned char tail[] = {0x01, 0x02, 0x03, 0x04, 0x0A, 0x0B, 0x0C, 0x0D, 0x00, 0x03, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(b + 52, tail, sizeof tail), 0);
  riffByteSwapHeader(&h);
  RiffImageHeader original = sample_header();
  // Comparing all 64 bytes is valid because the record is packed and has no padding.
  EXPECT_EQ(std::memcmp(&h, &original, 64), 0);  // an involution
}

TEST(CanvasIo, ResolutionJoinsTheTwoHalves) {
  RiffImageHeader h = sample_header();
  EXPECT_FLOAT_EQ(getPictureResolution(&h), 72.5f);
  h.resolution_high = 300;
  h.resolution_low = 0;
  EXPECT_FLOAT_EQ(getPictureResolution(&h), 300.0f);
  EXPECT_EQ(getPictureResolution(nullptr), 0.0f);
}

TEST(CanvasIo, PreviewBlockSwapsItsRectangleAndPixelsWithinItsLength) {
  // A rectangle, one pixel and two spare bytes. The length passed is 12, which ends right after
  // the pixel.
  unsigned char block[8 + 4 + 2] = {0, 0, 0, 0, 0, 1, 0, 1, 0x11, 0x22, 0x33, 0x44, 0xAA, 0xBB};
  riffByteSwapPixMap(block, 12);
  int16_t rect[4];
  std::memcpy(rect, block, 8);
  EXPECT_EQ(rect[2], 1);
  EXPECT_EQ(rect[3], 1);
  uint32_t pixel;
  std::memcpy(&pixel, block + 8, 4);
  EXPECT_EQ(pixel, 0x11223344u);
  EXPECT_EQ(block[12], 0xAA);  // beyond the length: untouched
}

TEST(CanvasIo, OpenFileReportsTheFirstSectionsDimensionsAndReleasesTheStream) {
  RiffImageHeader h = sample_header();
  // Brings the header into file order, since riffOpenFile swaps what it reads.
  riffByteSwapHeader(&h);
  std::string bytes(reinterpret_cast<const char*>(&h), 64);
  bool released = false;
  IRiffFile* file = riffOpenFile(new MemoryStream(bytes, &released));
  ASSERT_NE(file, nullptr);
  int32_t w = -1, hh = -1;
  file->GetDimensions(&w, &hh);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(hh, 2);
  EXPECT_FLOAT_EQ(file->Resolution(), 72.5f);
  // Opening alone must not release the stream; that happens with the file's own Release.
  EXPECT_FALSE(released);
  file->Release();
  EXPECT_TRUE(released);
}

TEST(CanvasIo, OpenFileRefusesShortOrForeignData) {
  // Ten bytes are too short for the 64-byte read. The 0x7F bytes give version 0x7F7F7F7F, above
  // the newest, and the zero bytes give version 0, below the oldest.
  for (const std::string& bytes : {std::string(10, '\0'), std::string(64, '\x7F'), std::string(64, '\0')}) {
    bool released = false;
    EXPECT_EQ(riffOpenFile(new MemoryStream(bytes, &released)), nullptr);
    EXPECT_TRUE(released);
  }
  EXPECT_EQ(riffOpenFile(nullptr), nullptr);
}

}  // namespace
