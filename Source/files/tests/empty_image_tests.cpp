// Every reader meets a file that claims an image without pixels (no rows, no columns or both):
// nothing opens, and the artist hears that the file cannot be read, not that memory ran out.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

#include "files/doc_file_types.h"
#include "files/formats/foreign_formats.h"
#include "files/native/native_reader.h"
#include "files/native/native_writer.h"
#include "files_fixture.h"
#include "QZCharset.h"
#include "QZStringUTF8.h"
#include "user_answers.h"
#include "win32_user.h"
#include "xkd_test_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put_le16(Bytes& b, size_t at, uint32_t v) {
  b.at(at) = uint8_t(v), b.at(at + 1) = uint8_t(v >> 8);
}
void put_le32(Bytes& b, size_t at, uint32_t v) { put_le16(b, at, v), put_le16(b, at + 2, v >> 16); }
void put_be16(Bytes& b, size_t at, uint32_t v) { b.at(at) = uint8_t(v >> 8), b.at(at + 1) = uint8_t(v); }
void put_be32(Bytes& b, size_t at, uint32_t v) { put_be16(b, at, v >> 16), put_be16(b, at + 2, v); }
uint32_t le16_at(const Bytes& b, size_t at) { return uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8; }

// The header fields of each format's own file that give its size, set to the width and height.
void bmp_size(Bytes& b, uint32_t w, uint32_t h) { put_le32(b, 18, w), put_le32(b, 22, h); }
// A PCX gives its size as the last column and row, inclusive, after the first.
void pcx_size(Bytes& b, uint32_t w, uint32_t h) {
  put_le16(b, 4, 1), put_le16(b, 6, 1), put_le16(b, 8, w), put_le16(b, 10, h);
}
void tga_size(Bytes& b, uint32_t w, uint32_t h) { put_le16(b, 12, w), put_le16(b, 14, h); }
// The first section's header is the canvas's.
void native_size(Bytes& b, uint32_t w, uint32_t h) { put_be16(b, 4, h), put_be16(b, 6, w); }
void xkd_size(Bytes& b, uint32_t w, uint32_t h) { put_le32(b, 4, w), put_le32(b, 8, h); }
void psd_size(Bytes& b, uint32_t w, uint32_t h) { put_be32(b, 14, h), put_be32(b, 18, w); }
// The header chunk comes first, and keeps a sound checksum: only its size is wrong.
void png_size(Bytes& b, uint32_t w, uint32_t h) {
  put_be32(b, 16, w), put_be32(b, 20, h);
  put_be32(b, 29, uint32_t(crc32(0, b.data() + 12, 17)));
}
// The start-of-frame segment of the baseline or progressive coding.
void jpeg_size(Bytes& b, uint32_t w, uint32_t h) {
  for (size_t i = 2; i + 9 < b.size(); ++i)
    if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) {
      put_be16(b, i + 5, h), put_be16(b, i + 7, w);
      return;
    }
  ADD_FAILURE() << "no frame header";
}
// The logical screen and the first image's descriptor, past the colour table and extensions.
void gif_size(Bytes& b, uint32_t w, uint32_t h) {
  put_le16(b, 6, w), put_le16(b, 8, h);
  size_t at = 13 + ((b.at(10) & 0x80) ? 3u << ((b.at(10) & 7) + 1) : 0);
  while (b.at(at) == 0x21) {
    at += 2;
    while (b.at(at) != 0) at += b.at(at) + 1u;
    ++at;
  }
  ASSERT_EQ(b.at(at), 0x2C);
  put_le16(b, at + 5, w), put_le16(b, at + 7, h);
}
// ImageWidth and ImageLength of the first directory, in the file's byte order.
void tiff_size(Bytes& b, uint32_t w, uint32_t h) {
  const bool little = b.at(0) == 'I';
  auto get16 = [&](size_t at) { return little ? le16_at(b, at) : uint32_t(b.at(at)) << 8 | b.at(at + 1); };
  auto get32 = [&](size_t at) { return little ? get16(at) | get16(at + 2) << 16 : get16(at) << 16 | get16(at + 2); };
  const size_t directory = get32(4);
  for (uint32_t i = 0, n = get16(directory); i < n; ++i) {
    const size_t entry = directory + 2 + 12 * i;
    const uint32_t tag = get16(entry), type = get16(entry + 2);
    if (tag != 256 && tag != 257) continue;
    const uint32_t v = tag == 256 ? w : h;
    if (type == 3) little ? put_le16(b, entry + 8, v) : put_be16(b, entry + 8, v);
    else little ? put_le32(b, entry + 8, v) : put_be32(b, entry + 8, v);
  }
}

class EmptyImages : public filestest::DocumentFilesTest {};

// Each type's own message that it cannot read the file: a numbered message, or a message box for
// the readers that tell it in their own words.
TEST_F(EmptyImages, AFileWithoutPixelsCannotBeReadInAnyType) {
  struct Case {
    int16_t code;
    const char* extension;
    std::function<void(Bytes&, uint32_t, uint32_t)> set_size;
    const char* format;  // named in the text of the reader's message box
    int16_t message;     // the numbered message, or 0 for a message box
  };
  const std::vector<Case> cases = {
      {kDocFileNative, ".rif", native_size, "", 17},  {kDocFileXkd, ".xkd", xkd_size, "", 32},
      {kDocFileBmp, ".bmp", bmp_size, "", 144},       {kDocFilePcx, ".pcx", pcx_size, "", 145},
      {kDocFileTga, ".tga", tga_size, "", 146},       {kDocFilePng, ".png", png_size, "", 19},
      {kDocFileJpeg, ".jpg", jpeg_size, "JPEG", 0},   {kDocFileGif, ".gif", gif_size, "", 408},
      {kDocFileTiff, ".tif", tiff_size, "", 36},      {kDocFilePsd, ".psd", psd_size, "PSD", 0},
  };
  for (const Case& k : cases) {
    // A file of 13 x 9 pixels as the type's writer lays it down.
    const std::string path = folder + "/seed" + k.extension;
    if (k.code == kDocFileXkd) {
      XKDTestImage image;
      image.width = 13, image.height = 9;
      image.samples.assign(13 * 9 * 4, 0x80);
      ASSERT_TRUE(write_xkd_test_file(path, image));
    } else {
      canvas* c = make_canvas(9, 13, path, 11);
      ASSERT_NE(c, nullptr);
      if (k.code == kDocFileNative) {
        std::ofstream out(path, std::ios::binary);
        ASSERT_EQ(write_native_document(&out, c, true, false), 0);
      } else {
        ASSERT_EQ(write_foreign_document(k.code, c, 0, false, false, std::string("seed") + k.extension), 0)
            << k.extension;
      }
      release_cruiser(c);
    }
    std::ifstream seed_file(path, std::ios::binary);
    const Bytes seed{std::istreambuf_iterator<char>(seed_file), {}};
    ASSERT_FALSE(seed.empty()) << k.extension;
    for (const auto& [w, h] : std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}, {0, 9}, {13, 0}}) {
      SCOPED_TRACE(std::string(k.extension) + " " + std::to_string(w) + "x" + std::to_string(h));
      Bytes file = seed;
      k.set_size(file, w, h);
      const std::string empty = folder + "/empty" + k.extension;
      std::ofstream(empty, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(file.data()),
                                                                      std::streamsize(file.size()));
      alerts->clear();
      plat::message_box_answers().clear();
      alerts->answer({1});
      plat::message_box_answers().push(IDOK);
      std::ifstream in(empty, std::ios::binary);
      canvas* back = k.code == kDocFileNative
                         ? read_native_document(in, TQZStringUTF8(empty), false, true, false, false, false, false, true)
                         : read_foreign_document(k.code, in, empty, false, 0, 0, false, true);
      if (back) release_cruiser(back);
      EXPECT_EQ(back, nullptr);
      if (k.message) {
        EXPECT_EQ(alerts->messages(), std::vector<int16_t>{k.message});
        EXPECT_TRUE(plat::message_box_answers().shown().empty());
      } else {
        EXPECT_TRUE(alerts->shown().empty());
        const std::vector<plat::MessageBoxRecord> boxes = plat::message_box_answers().shown();
        ASSERT_EQ(boxes.size(), 1u);
        const std::string told = w_to_utf8(boxes[0].text);
        EXPECT_NE(told.find(k.format), std::string::npos) << told;
        EXPECT_TRUE(told.find("read") != std::string::npos || told.find("damaged") != std::string::npos) << told;
      }
    }
  }
  alerts->clear();
  plat::message_box_answers().clear();
}

}  // namespace
