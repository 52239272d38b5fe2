// TIFF files: the strip decompressors against bytes made by hand (LZW, PackBits, ThunderScan and
// modified Huffman runs), the reader over small files built entry by entry (every accepted kind
// and depth, both byte orders, directory choice, resolution, alpha), a table of damaged and lying
// files that must each give their alert and never read out of bounds, a short fuzz over
// mutations of valid files, and the writer's layout and its round trip through the reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/values/circular_lists.h"
#include "color/CMDocument.h"
#include "document/tree/MaskChannel.h"
#include "files/doc_file_types.h"
#include "files/formats/foreign_formats.h"
#include "files/formats/tiff/tiff_decompress.h"
#include "files/formats/raster/raster_file_frame.h"
#include "files/formats/tiff/tiff_reader.h"
#include "files/formats/tiff/tiff_state.h"
#include "files/formats/tiff/tiff_strips.h"
#include "files/formats/tiff/tiff_writer.h"
#include "files/tests/files_fixture.h"
#include "selection/mask_channels.h"
#include "tbx_dialog_answers.h"

namespace {

using filestest::DocumentFilesTest;

// ---- building files by hand ----

class BitWriter {
 public:
  void put(uint32_t code, int width) {
    for (int i = width - 1; i >= 0; --i) {
      if (bits_ % 8 == 0) bytes_.push_back(0);
      if ((code >> i) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> (bits_ % 8));
      ++bits_;
    }
  }
  void put_bits(const char* ones_and_zeros) {
    for (const char* p = ones_and_zeros; *p; ++p)
      if (*p == '0' || *p == '1') put(*p == '1', 1);
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t bits_ = 0;
};

// LZW codes of the bytes with no string ever matched: Clear, each byte as a literal, End of
// Information, at the widths the decoder expects as its table grows.
std::vector<uint8_t> lzw_literals(const std::vector<uint8_t>& data) {
  BitWriter w;
  int next_free = 258, width = 9;
  bool after_clear = true;
  w.put(256, 9);
  for (uint8_t byte : data) {
    if (next_free == 4094) {
      w.put(256, width);
      next_free = 258;
      width = 9;
      after_clear = true;
    }
    w.put(byte, width);
    // Every code but the first after a Clear adds an entry, and the width follows the table.
    if (!after_clear) {
      ++next_free;
      if (next_free == 511) width = 10;
      else if (next_free == 1023) width = 11;
      else if (next_free == 2047) width = 12;
    }
    after_clear = false;
  }
  w.put(257, width);
  return w.bytes();
}

struct Entry {
  uint16_t tag;
  uint16_t type;
  std::vector<uint32_t> values;  // RATIONAL: numerator and denominator pairs; UNDEFINED: bytes
};

// A one-directory file: the header, the directory, the values that do not fit in their entries,
// then the strips; StripOffsets and StripByteCounts (LONG) are added for the strips unless an
// entry of the test gives them.
struct TiffFile {
  bool big = false;
  std::vector<Entry> entries;
  std::vector<std::vector<uint8_t>> strips;
  std::vector<Entry> second;  // a second directory, when not empty

  std::string build() const {
    std::vector<uint8_t> out(8, 0);
    std::memcpy(out.data(), big ? "MM" : "II", 2);
    put16(out, 2, 42);
    put32(out, 4, 8);
    std::vector<Entry> first = with_strips(entries);
    const size_t strip_data = layout_size(first) + (second.empty() ? 0 : layout_size(with_strips(second)));
    size_t strips_at = 8 + strip_data;
    std::vector<uint32_t> offsets;
    for (const auto& s : strips) {
      offsets.push_back(static_cast<uint32_t>(strips_at));
      strips_at += s.size();
    }
    place(out, resolve(first, offsets), second.empty() ? 0 : 8 + layout_size(first));
    if (!second.empty()) place(out, resolve(with_strips(second), offsets), 0);
    for (const auto& s : strips) out.insert(out.end(), s.begin(), s.end());
    return std::string(out.begin(), out.end());
  }

 private:
  static size_t type_size(uint16_t t) { return t == 1 || t == 7 ? 1 : t == 3 ? 2 : t == 5 ? 8 : 4; }
  static size_t count_of(const Entry& e) { return e.type == 5 ? e.values.size() / 2 : e.values.size(); }
  static size_t extra_of(const Entry& e) {
    const size_t n = count_of(e) * type_size(e.type);
    return n <= 4 ? 0 : (n + 1) & ~size_t(1);
  }
  static size_t layout_size(const std::vector<Entry>& es) {
    size_t n = 2 + 12 * es.size() + 4;
    for (const Entry& e : es) n += extra_of(e);
    return n;
  }
  std::vector<Entry> with_strips(std::vector<Entry> es) const {
    auto has = [&](uint16_t tag) {
      for (const Entry& e : es)
        if (e.tag == tag) return true;
      return false;
    };
    if (!has(273)) es.push_back({273, 4, std::vector<uint32_t>(strips.size(), 0xFFFFFFFFu)});
    if (!has(279)) {
      std::vector<uint32_t> counts;
      for (const auto& s : strips) counts.push_back(static_cast<uint32_t>(s.size()));
      es.push_back({279, 4, counts});
    }
    std::sort(es.begin(), es.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    return es;
  }
  // The strip offsets stand where a test left the marker values.
  static std::vector<Entry> resolve(std::vector<Entry> es, const std::vector<uint32_t>& offsets) {
    for (Entry& e : es)
      if (e.tag == 273 && e.values.size() == offsets.size() &&
          std::all_of(e.values.begin(), e.values.end(), [](uint32_t v) { return v == 0xFFFFFFFFu; }))
        e.values = offsets;
    return es;
  }
  void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) const {
    if (big) {
      b[at] = uint8_t(v >> 8);
      b[at + 1] = uint8_t(v);
    } else {
      b[at] = uint8_t(v);
      b[at + 1] = uint8_t(v >> 8);
    }
  }
  void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) const {
    if (big) {
      for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
    } else {
      for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
    }
  }
  void put_value(std::vector<uint8_t>& b, size_t at, uint16_t type, uint32_t v) const {
    if (type == 1 || type == 7) b[at] = uint8_t(v);
    else if (type == 3) put16(b, at, v);
    else put32(b, at, v);
  }
  void place(std::vector<uint8_t>& out, const std::vector<Entry>& es, uint32_t next) const {
    const size_t start = out.size();
    out.resize(start + 2 + 12 * es.size() + 4, 0);
    put16(out, start, static_cast<uint32_t>(es.size()));
    size_t extra = out.size();
    for (size_t i = 0; i < es.size(); ++i) {
      const Entry& e = es[i];
      const size_t at = start + 2 + 12 * i;
      put16(out, at, e.tag);
      put16(out, at + 2, e.type);
      put32(out, at + 4, static_cast<uint32_t>(count_of(e)));
      const size_t step = e.type == 5 ? 4 : type_size(e.type);
      size_t where = at + 8;
      if (extra_of(e)) {
        put32(out, at + 8, static_cast<uint32_t>(extra));
        out.resize(extra + extra_of(e), 0);
        where = extra;
        extra += extra_of(e);
      }
      for (size_t j = 0; j < e.values.size(); ++j) put_value(out, where + j * step, e.type == 5 ? 4 : e.type, e.values[j]);
    }
    put32(out, start + 2 + 12 * es.size(), next);
  }
};

std::vector<Entry> image(uint32_t w, uint32_t h, uint16_t bits, uint16_t photometric, uint16_t samples,
                         uint16_t compression = 1) {
  return {{256, 3, {w}}, {257, 3, {h}}, {258, 3, std::vector<uint32_t>(samples, bits)}, {259, 3, {compression}},
          {262, 3, {photometric}}, {277, 3, {samples}}};
}

class TiffReading : public DocumentFilesTest {
 protected:
  void TearDown() override {
    if (doc) release_cruiser(doc);
    DocumentFilesTest::TearDown();
  }
  canvas* read(const std::string& bytes, bool placing = false) {
    if (doc) release_cruiser(doc);
    std::istringstream in(bytes);
    doc = read_tiff_file(in, folder + "/read.tif", false, placing, false, false);
    return doc;
  }
  std::vector<uint32_t> pixels() { return pixels_of(doc); }
  std::vector<uint8_t> alpha_of(canvas* c) {
    EXPECT_FALSE(list_is_empty(&c->mask_channels));
    auto* m = reinterpret_cast<MaskChannel*>(c->mask_channels.next);
    std::vector<uint8_t> values(size_t(c->width) * c->height);
    for (int16_t y = 0; y < c->height; ++y)
      m->mask_plane.database()->pb_get_mask_packed(y, 0, c->width, values.data() + size_t(y) * c->width, false);
    return values;
  }
  // Answers whatever the read shows, and forgets what was shown.
  void forget_messages() {
    tbxtest_clear_answers();
    tbxtest_clear_shown_dialogs();
    for (int i = 0; i < 8; ++i) alerts->answer({1});
  }
  canvas* doc = nullptr;
};

uint32_t px(uint32_t mask, uint32_t r, uint32_t g, uint32_t b) { return mask << 24 | r << 16 | g << 8 | b; }

}  // namespace

// ---- decompressors ----

TEST(TiffDecompress, LzwDecodesLiteralsAcrossEveryCodeWidthAndItsOwnNextCode) {
  ASSERT_TRUE(tiff_allocate_lzw_table());
  // 3000 bytes: the codes widen to 10, 11 and 12 bits on the way, and the table starts over.
  std::vector<uint8_t> data(3000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 13);
  std::vector<uint8_t> codes = lzw_literals(data);
  std::vector<uint8_t> out(data.size() + 2000);
  size_t produced = 0;
  ASSERT_TRUE(tiff_lzw_decode_strip(codes.data(), codes.size(), out.data(), out.size(), &produced));
  ASSERT_EQ(produced, data.size());
  EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));

  // "AAAAAA": A, then 258 (AA) before it is in the table, then 259 (AAA): A AA AAA.
  BitWriter w;
  for (uint32_t c : {256u, 65u, 258u, 259u, 257u}) w.put(c, 9);
  ASSERT_TRUE(tiff_lzw_decode_strip(w.bytes().data(), w.bytes().size(), out.data(), out.size(), &produced));
  EXPECT_EQ(std::string(out.begin(), out.begin() + std::ptrdiff_t(produced)), "AAAAAA");

  struct Case {
    std::vector<uint32_t> codes;
    bool ok;
    size_t produced;
  };
  const Case cases[] = {
      {{256, 257}, true, 0},           // Clear then End of Information: nothing, successfully
      {{65, 257}, false, 0},           // no Clear first
      {{256, 65, 300, 257}, false, 0}, // a code past the next free one
      {{256, 65, 66}, false, 0},       // the input ends before End of Information
      {{256, 259, 257}, false, 0},     // only a literal may follow a Clear
  };
  for (const Case& c : cases) {
    BitWriter b;
    for (uint32_t code : c.codes) b.put(code, 9);
    EXPECT_EQ(tiff_lzw_decode_strip(b.bytes().data(), b.bytes().size(), out.data(), out.size(), &produced), c.ok);
    if (c.ok) {
      EXPECT_EQ(produced, c.produced);
    }
  }
  // Output that would come within 1000 bytes of the capacity fails rather than overflows.
  EXPECT_FALSE(tiff_lzw_decode_strip(codes.data(), codes.size(), out.data(), data.size() + 500, &produced));
  tiff_free_lzw_table();
}

TEST(TiffDecompress, PackBitsAndThunderScanRowsKeepToTheirStrip) {
  const std::vector<uint8_t> packed = {0x02, 1, 2, 3, 0xFE, 9, 0x80, 0x00, 7, 0xFF, 4};
  tiff_set_strip_input(packed.data(), packed.size(), 9);
  uint8_t row[9] = {};
  ASSERT_TRUE(tiff_packbits_row(row, 7));
  EXPECT_EQ(std::vector<uint8_t>(row, row + 7), (std::vector<uint8_t>{1, 2, 3, 9, 9, 9, 7}));
  // The next row's two bytes are there, but the remaining count is used up.
  EXPECT_FALSE(tiff_packbits_row(row, 2));
  // A row whose data ends early fails without reading past the strip.
  tiff_set_strip_input(packed.data(), 3, 100);
  EXPECT_FALSE(tiff_packbits_row(row, 7));

  const std::vector<uint8_t> thunder = {0xC7, 0x41, 0x82, 0x03};
  tiff_set_strip_input(thunder.data(), thunder.size(), 100);
  uint8_t four[4] = {};
  ASSERT_TRUE(tiff_thunderscan_row(four, 8));
  // 7; 7, 7, 8; 3-bit deltas 0 and +2: 8, 10; then a run of 3 of 10 cut to the count.
  EXPECT_EQ(std::vector<uint8_t>(four, four + 4), (std::vector<uint8_t>{0x77, 0x78, 0x8A, 0xAA}));
}

TEST(TiffDecompress, ModifiedHuffmanRunsAndRows) {
  BitWriter w;
  w.put_bits("000000011111 11011 00110101");  // 2560 + 64 + 0
  w.put_bits("11011 000000001");              // a make-up code, then no code at all
  tiff_set_strip_input(w.bytes().data(), w.bytes().size(), 1000);
  EXPECT_EQ(ccitt_white_run(), 2624);
  EXPECT_EQ(ccitt_white_run(), 0);

  // Row 1 (12 pixels): white 3, black 2, white 7; it ends inside a byte, so row 2 starts on the
  // next one: white 0, black 12.
  BitWriter rows;
  rows.put_bits("1000 11 1111");
  rows.put_bits("000000");  // the rest of the byte
  rows.put_bits("00110101 0000111");
  tiff_set_strip_input(rows.bytes().data(), rows.bytes().size(), 1000);
  uint8_t row[2] = {0xAA, 0xAA};
  ASSERT_TRUE(tiff_ccitt_row(row, 2, 12));
  EXPECT_EQ(row[0], 0x18);
  EXPECT_EQ(row[1], 0x00);
  ASSERT_TRUE(tiff_ccitt_row(row, 2, 12));
  EXPECT_EQ(row[0], 0xFF);
  EXPECT_EQ(row[1], 0xF0);
  // The strip is used up: the next row is white.
  ASSERT_TRUE(tiff_ccitt_row(row, 2, 12));
  EXPECT_EQ(row[0] | row[1], 0);
}

// ---- reading ----

TEST_F(TiffReading, EveryKindAndDepthBecomesCanvasPixels) {
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    std::vector<uint8_t> strip;
    std::vector<uint32_t> expected;
  };
  std::vector<Entry> palette = image(2, 1, 8, 3, 1);
  std::vector<uint32_t> map(3 * 256, 0);
  map[5] = 0x1200;
  map[256 + 5] = 0x3400;
  map[512 + 5] = 0x5600;
  palette.push_back({320, 3, map});
  std::vector<Entry> cmyk = image(2, 1, 8, 5, 4);
  const Case cases[] = {
      {"grey 8", image(3, 1, 8, 1, 1), {0, 128, 255}, {px(255, 0, 0, 0), px(255, 128, 128, 128), px(255, 255, 255, 255)}},
      {"grey 4, odd width", image(3, 1, 4, 1, 1), {0x0F, 0x80}, {px(255, 0, 0, 0), px(255, 240, 240, 240), px(255, 128, 128, 128)}},
      {"grey 6", image(4, 1, 6, 1, 1), {0xFC, 0x00, 0x3F}, {px(255, 252, 252, 252), px(255, 0, 0, 0), px(255, 0, 0, 0), px(255, 252, 252, 252)}},
      {"white is zero, 1 bit", image(3, 1, 1, 0, 1), {0x40}, {px(255, 255, 255, 255), px(255, 0, 0, 0), px(255, 255, 255, 255)}},
      // A palette image gets a mask channel, so its pixels are opaque.
      {"palette", palette, {5, 0}, {px(0, 0x12, 0x34, 0x56), px(0, 0, 0, 0)}},
      {"rgb", image(2, 1, 8, 2, 3), {1, 2, 3, 4, 5, 6}, {px(255, 1, 2, 3), px(255, 4, 5, 6)}},
      // Fax runs white 1, black 2: black comes out black once WhiteIsZero is undone.
      {"fax", image(4, 1, 1, 0, 1, 2), {0x1F, 0x1C}, {px(255, 255, 255, 255), px(255, 0, 0, 0), px(255, 0, 0, 0), px(255, 255, 255, 255)}},
      {"thunderscan", image(4, 1, 4, 1, 1, 32809), {0xC7, 0x41}, {px(255, 112, 112, 112), px(255, 112, 112, 112), px(255, 112, 112, 112), px(255, 128, 128, 128)}},
      // Through the document's CMYK transform.
      {"cmyk", cmyk, {0, 0, 0, 0, 0, 0, 0, 0}, {px(255, 255, 255, 255), px(255, 255, 255, 255)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TiffFile f;
    f.entries = c.entries;
    f.strips = {c.strip};
    forget_messages();
    ASSERT_NE(read(f.build()), nullptr);
    EXPECT_EQ(pixels(), c.expected);
  }
  // Without a transform, inks are taken off white.
  tiff_codec_state().default_mask = 0xFF000000u;
  uint32_t inks[3] = {0x00000000u, 0xFF000000u, 0x10203040u};
  tiff_cmyk_row_to_rgb(nullptr, inks, inks, 3);
  EXPECT_EQ(inks[0], px(255, 255, 255, 255));
  EXPECT_EQ(inks[1], px(255, 0, 255, 255));
  EXPECT_EQ(inks[2], px(255, 255 - 0x50, 255 - 0x60, 255 - 0x70));
}

TEST_F(TiffReading, BothByteOrdersStripsAndCompressionsGiveTheSameImage) {
  // 5 x 7 RGB in strips of 2 rows (the last holds 1), uncompressed, PackBits and LZW with the
  // predictor, in both byte orders.
  const int w = 5, h = 7;
  std::vector<uint8_t> raw(size_t(w) * h * 3);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 37 + 11);
  std::vector<uint32_t> expected;
  for (size_t i = 0; i < raw.size(); i += 3) expected.push_back(px(255, raw[i], raw[i + 1], raw[i + 2]));
  auto strips_of = [&](int compression) {
    std::vector<std::vector<uint8_t>> strips;
    for (int y = 0; y < h; y += 2) {
      std::vector<uint8_t> s;
      for (int r = y; r < std::min(h, y + 2); ++r) {
        const uint8_t* row = raw.data() + size_t(r) * w * 3;
        if (compression == 32773) {
          s.push_back(w * 3 - 1);
          s.insert(s.end(), row, row + w * 3);
        } else if (compression == 5) {
          std::vector<uint8_t> diff(row, row + w * 3);
          for (int i = w * 3 - 1; i >= 3; --i) diff[i] = static_cast<uint8_t>(row[i] - row[i - 3]);
          s.insert(s.end(), diff.begin(), diff.end());
        } else {
          s.insert(s.end(), row, row + w * 3);
        }
      }
      strips.push_back(compression == 5 ? lzw_literals(s) : s);
    }
    return strips;
  };
  for (bool big : {false, true}) {
    for (int compression : {1, 32773, 5}) {
      SCOPED_TRACE(std::to_string(big) + " " + std::to_string(compression));
      TiffFile f;
      f.big = big;
      f.entries = image(w, h, 8, 2, 3, static_cast<uint16_t>(compression));
      f.entries.push_back({278, 3, {2}});
      if (compression == 5) f.entries.push_back({317, 3, {2}});
      f.strips = strips_of(compression);
      forget_messages();
      ASSERT_NE(read(f.build()), nullptr);
      EXPECT_EQ(pixels(), expected);
      EXPECT_TRUE(alerts->shown().empty());
    }
  }
}

TEST_F(TiffReading, PlanarRgbAlphaResolutionAndTheChosenDirectory) {
  TiffFile planar;
  planar.entries = image(2, 1, 8, 2, 3);
  planar.entries.push_back({284, 3, {2}});
  planar.strips = {{10, 20}, {30, 40}, {50, 60}};
  ASSERT_NE(read(planar.build()), nullptr);
  EXPECT_EQ(pixels(), (std::vector<uint32_t>{px(255, 10, 30, 50), px(255, 20, 40, 60)}));

  // RGBA: the alpha sample becomes a mask channel; the pixels are opaque (mask 0).
  TiffFile rgba;
  rgba.entries = image(2, 1, 8, 2, 4);
  rgba.entries.push_back({282, 5, {300, 1}});
  rgba.entries.push_back({296, 3, {3}});
  rgba.strips = {{1, 2, 3, 255, 4, 5, 6, 0}};
  ASSERT_NE(read(rgba.build()), nullptr);
  EXPECT_EQ(pixels(), (std::vector<uint32_t>{px(0, 1, 2, 3), px(0, 4, 5, 6)}));
  EXPECT_EQ(alpha_of(doc), (std::vector<uint8_t>{255, 0}));
  EXPECT_EQ(doc->mask_bounds.bottom, 1);
  EXPECT_EQ(doc->mask_bounds.right, 2);
  EXPECT_FLOAT_EQ(doc->resolution, 762.0f);
  EXPECT_EQ(doc->resolution_units[3], 2);

  // A reduced-resolution image first, the full image second; 145/2 dpi reads as 72.5.
  TiffFile two;
  two.entries = image(1, 1, 8, 1, 1);
  two.entries.push_back({254, 4, {1}});
  two.second = image(2, 1, 8, 1, 1);
  two.second.push_back({282, 5, {145, 2}});
  two.strips = {{7, 9}};
  int16_t ph = 0, pw = 0;
  std::istringstream probe(two.build());
  tiff_probe(probe, &ph, &pw);
  EXPECT_EQ(ph, 1);
  EXPECT_EQ(pw, 2);
  ASSERT_NE(read(two.build(), true), nullptr);
  // Opened for placing: opaque pixels get mask 0.
  EXPECT_EQ(pixels(), (std::vector<uint32_t>{px(0, 7, 7, 7), px(0, 9, 9, 9)}));
  EXPECT_FLOAT_EQ(doc->resolution, 72.5f);

  // 28.35 pixels a centimetre is 72.009 an inch, not the 71.12 of its whole part.
  TiffFile metric;
  metric.entries = image(1, 1, 8, 1, 1);
  metric.entries.push_back({282, 5, {2835, 100}});
  metric.entries.push_back({296, 3, {3}});
  metric.strips = {{5}};
  ASSERT_NE(read(metric.build()), nullptr);
  EXPECT_FLOAT_EQ(doc->resolution, 72.009f);
  EXPECT_EQ(doc->resolution_units[3], 2);
}

TEST_F(TiffReading, DamagedAndLyingFilesGiveTheirAlertAndNoDocument) {
  auto grey = [](std::vector<Entry> extra, std::vector<std::vector<uint8_t>> strips = {{1, 2, 3, 4}}) {
    TiffFile f;
    f.entries = image(2, 2, 8, 1, 1);
    for (Entry& e : extra) {
      auto same = std::find_if(f.entries.begin(), f.entries.end(), [&](const Entry& o) { return o.tag == e.tag; });
      if (same != f.entries.end()) *same = e;
      else f.entries.push_back(e);
    }
    f.strips = std::move(strips);
    return f.build();
  };
  std::string not_tiff = grey({});
  not_tiff[2] = 43;
  std::string looping = grey({{254, 4, {1}}});
  // The next-directory offset of the only directory points back at itself.
  {
    const size_t count_at = 8, entries = uint8_t(looping[8]);
    const size_t next_at = count_at + 2 + 12 * entries;
    looping[next_at] = 8;
  }
  std::string truncated = grey({}).substr(0, 20);
  struct Case {
    const char* what;
    std::string file;
    int16_t alert;
  };
  const Case cases[] = {
      {"not a header", not_tiff, kTiffHeaderAlert},
      {"empty", std::string(), kTiffHeaderAlert},
      {"directory cut short", truncated, kTiffNoImageAlert},
      {"only a transparency mask", grey({{254, 4, {4}}}), kTiffNoImageAlert},
      {"directories in a loop", looping, kTiffNoImageAlert},
      {"JPEG compression", grey({{259, 3, {7}}}), kTiffCompressionAlert},
      {"LZW with predictor 3", grey({{259, 3, {5}}, {317, 3, {3}}}), kTiffCompressionAlert},
      {"the old JPEG variant", grey({{259, 3, {32865}}}), kTiffJpegCompressionAlert},
      {"YCbCr", grey({{262, 3, {6}}}), kTiffPhotometricAlert},
      {"16-bit grey", grey({{258, 3, {16}}}), kTiffDepthAlert},
      {"thousands of samples", grey({{277, 3, {5000}}}), kTiffDepthAlert},
      {"planar CMYK", grey({{262, 3, {5}}, {277, 3, {4}}, {284, 3, {2}}}), kTiffPlanarAlert},
      {"a huge width", grey({{256, 4, {100000}}}), kImageTooLargeAlert},
      {"a height one past a document's", grey({{257, 4, {kMaxCanvasSide + 1u}}}), kImageTooLargeAlert},
      {"no width", grey({{256, 3, {0}}}), kTiffNoImageAlert},
      {"an LZW strip past the end", grey({{259, 3, {5}}, {273, 4, {5000000}}}), kTiffDamagedStripAlert},
      {"a corrupt LZW strip", grey({{259, 3, {5}}}, {{0x12, 0x34, 0x56}}), kTiffDamagedStripAlert},
      {"a PackBits strip that lies", grey({{259, 3, {32773}}}, {{0x7F, 1, 2}}), kTiffDamagedStripAlert},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    forget_messages();
    EXPECT_EQ(read(c.file), nullptr);
    EXPECT_EQ(alerts->shown().empty() ? 0 : 1, 1);
    ASSERT_EQ(alerts->messages(), (std::vector<int16_t>{c.alert}));
  }
}

TEST_F(TiffReading, StripsThatDoNotMatchTheImageStillReadSafely) {
  struct Case {
    const char* what;
    std::vector<Entry> extra;
    std::vector<std::vector<uint8_t>> strips;
    std::vector<uint32_t> expected;
  };
  const uint32_t white = px(255, 255, 255, 255);
  const Case cases[] = {
      // Two strips of a row for three rows: the missing row is white.
      {"fewer strips than rows", {{257, 3, {3}}, {278, 3, {1}}}, {{10, 20}, {30, 40}},
       {px(255, 10, 10, 10), px(255, 20, 20, 20), px(255, 30, 30, 30), px(255, 40, 40, 40), white, white}},
      // A strip offset past the end: the file holds none of the image, which is white paper.
      {"an offset past the end", {{273, 4, {900000}}}, {{1, 2, 3, 4}}, {white, white, white, white}},
      // Byte counts that claim far more than the file holds.
      {"lying byte counts", {{259, 3, {32773}}, {278, 3, {1}}, {279, 4, {4000000000u, 4000000000u}}}, {{1, 1, 2}, {1, 3, 4}},
       {px(255, 1, 1, 1), px(255, 2, 2, 2), px(255, 3, 3, 3), px(255, 4, 4, 4)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TiffFile f;
    f.entries = image(2, 2, 8, 1, 1);
    for (const Entry& e : c.extra) {
      auto same = std::find_if(f.entries.begin(), f.entries.end(), [&](const Entry& o) { return o.tag == e.tag; });
      if (same != f.entries.end()) *same = e;
      else f.entries.push_back(e);
    }
    f.strips = c.strips;
    forget_messages();
    ASSERT_NE(read(f.build()), nullptr);
    EXPECT_EQ(pixels(), c.expected);
  }
}

TEST_F(TiffReading, MutatedFilesNeverBreakTheReader) {
  std::vector<std::string> seeds;
  {
    TiffFile rgb;
    rgb.entries = image(6, 5, 8, 2, 3, 5);
    rgb.entries.push_back({278, 3, {2}});
    rgb.entries.push_back({317, 3, {2}});
    std::vector<uint8_t> strip(6 * 2 * 3, 9);
    rgb.strips = {lzw_literals(strip), lzw_literals(strip), lzw_literals(std::vector<uint8_t>(18, 3))};
    seeds.push_back(rgb.build());
    TiffFile packed;
    packed.big = true;
    packed.entries = image(8, 2, 8, 2, 4, 32773);
    packed.strips = {{0x1F, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                      26, 27, 28, 29, 30, 31, 32, 0xE1, 7}};
    seeds.push_back(packed.build());
    TiffFile fax;
    fax.entries = image(16, 2, 1, 0, 1, 2);
    BitWriter bits;
    bits.put_bits("1000 11 0111 000000 11011 0000110111");
    fax.strips = {bits.bytes()};
    seeds.push_back(fax.build());
    TiffFile palette;
    palette.entries = image(3, 3, 4, 3, 1, 32809);
    palette.entries.push_back({320, 3, std::vector<uint32_t>(48, 0x8000)});
    palette.strips = {{0xC7, 0x41, 0xC1, 0x02, 0xC3, 0x82, 0x01}};
    seeds.push_back(palette.build());
  }
  std::mt19937 random(20261220u);
  int opened = 0;
  for (int i = 0; i < 400; ++i) {
    std::string file = seeds[size_t(i) % seeds.size()];
    const int rounds = 1 + int(random() % 4);
    for (int r = 0; r < rounds && !file.empty(); ++r) {
      const size_t at = random() % file.size();
      switch (random() % 4) {
        case 0: file[at] = static_cast<char>(random()); break;
        case 1: file[at] = static_cast<char>(0xFF); break;
        case 2: file.resize(at); break;
        default: file[at] = static_cast<char>(file[at] ^ (1 << (random() % 8))); break;
      }
    }
    SCOPED_TRACE("iteration " + std::to_string(i));
    forget_messages();
    if (read(file)) ++opened;
    else EXPECT_FALSE(alerts->shown().empty());
    std::istringstream probe(file);
    int16_t h = -1, w = -1;
    tiff_probe(probe, &h, &w);
  }
  EXPECT_GT(opened, 0);
  tbxtest_clear_answers();
}

// ---- writing ----

class TiffWriting : public TiffReading {
 protected:
  std::string write(canvas* c, bool alpha) {
    c->file_info->SetType(kDocFileTiff);
    EXPECT_EQ(write_tiff_file(c, alpha, false), 0);
    std::ifstream in(c->full_path(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static uint32_t le16(const std::string& b, size_t at) { return uint8_t(b[at]) | uint32_t(uint8_t(b[at + 1])) << 8; }
  static uint32_t le32(const std::string& b, size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }
  // The value field of the entry with the tag.
  static uint32_t entry_value(const std::string& b, uint16_t tag, bool as_short = false) {
    const uint32_t n = le16(b, 8);
    for (uint32_t i = 0; i < n; ++i)
      if (le16(b, 10 + 12 * i) == tag) return as_short ? le16(b, 10 + 12 * i + 8) : le32(b, 10 + 12 * i + 8);
    return 0xDEADBEEF;
  }
  static uint32_t entry_count(const std::string& b, uint16_t tag) {
    const uint32_t n = le16(b, 8);
    for (uint32_t i = 0; i < n; ++i)
      if (le16(b, 10 + 12 * i) == tag) return le32(b, 10 + 12 * i + 4);
    return 0;
  }
};

TEST_F(TiffWriting, OneStripRgbFileLaysOutItsDirectoryAndReadsBackPixelExact) {
  canvas* c = make_canvas(100, 100, folder + "/plain.tif", 3);
  c->resolution = 72.0f;
  ASSERT_NE(c->colour_document, nullptr);
  c->colour_document->EmbedProfile() = 0;
  const std::string file = write(c, true);  // no mask channel: plain RGB all the same
  ASSERT_GT(file.size(), 30000u);
  EXPECT_EQ(file.substr(0, 4), std::string("II*\0", 4));
  EXPECT_EQ(le16(file, 8), 14u);
  EXPECT_EQ(entry_count(file, 258), 3u);
  EXPECT_EQ(entry_value(file, 338), 0xDEADBEEFu);  // no extra sample to name
  EXPECT_EQ(entry_value(file, 278), 106u);
  EXPECT_EQ(entry_count(file, 273), 1u);
  const uint32_t x = 14 + 12 * 14;
  const uint32_t data = x + 16 + 6 + 4 + 2;
  EXPECT_EQ(entry_value(file, 273), data);
  EXPECT_EQ(entry_value(file, 279, true), 30000u);
  EXPECT_EQ(entry_value(file, 282), x);
  EXPECT_EQ(le32(file, x), 720000u);
  EXPECT_EQ(le32(file, x + 4), 10000u);
  EXPECT_EQ(entry_value(file, 296, true), 2u);
  EXPECT_EQ(file.size(), data + 30000u);

  forget_messages();
  ASSERT_NE(read(file), nullptr);
  std::vector<uint32_t> expected = pixels_of(c);
  for (uint32_t& v : expected) v = (v & 0x00FFFFFF) | 0xFF000000u;
  EXPECT_EQ(pixels(), expected);
  EXPECT_FLOAT_EQ(doc->resolution, 72.0f);
  EXPECT_TRUE(list_is_empty(&doc->mask_channels));
  release_cruiser(c);
}

// A document's resolution comes back as it was saved, its fraction included; a file that gives
// it in pixels per centimetre keeps the fraction too.
TEST_F(TiffWriting, ResolutionsComeBackWithTheirFraction) {
  for (const float ppi : {72.0f, 150.0f, 300.0f, 72.5f, 96.25f}) {
    SCOPED_TRACE(ppi);
    canvas* c = make_canvas(2, 3, folder + "/res.tif", 1);
    c->resolution = ppi;
    c->colour_document->EmbedProfile() = 0;
    const std::string file = write(c, false);
    release_cruiser(c);
    forget_messages();
    ASSERT_NE(read(file), nullptr);
    EXPECT_FLOAT_EQ(doc->resolution, ppi);
  }
}

TEST_F(TiffWriting, AlphaComesFromTheMaskChannelInManyStripsAndReadsBack) {
  // 2000 wide with alpha: 8000 bytes a row, 4 rows a strip; 9 rows end with a short strip.
  canvas* c = make_canvas(9, 2000, folder + "/alpha.tif", 5);
  MaskChannel* m = new_mask_channel(c, c->height, c->width);
  ASSERT_NE(m, nullptr);
  std::vector<uint8_t> values(2000);
  for (int16_t y = 0; y < 9; ++y) {
    for (size_t x = 0; x < values.size(); ++x) values[x] = static_cast<uint8_t>(x * 3 + size_t(y) * 17);
    m->mask_plane.database()->pb_put_mask_packed(y, 0, 2000, values.data());
  }
  // The document's profile goes with it: 16 entries with the alpha's own, the profile after the
  // resolutions.
  ASSERT_NE(c->colour_document, nullptr);
  ASSERT_NE(c->colour_document->embedded_profile(), nullptr);
  std::vector<char> profile(c->colour_document->GetProfileData(nullptr, 0));
  ASSERT_FALSE(profile.empty());
  c->colour_document->GetProfileData(profile.data(), static_cast<uint32_t>(profile.size()));
  const std::string file = write(c, true);
  EXPECT_EQ(le16(file, 8), 16u);
  // The fourth sample is named unassociated alpha, so other readers take the file as RGBA; the
  // entries stay in ascending tag order.
  EXPECT_EQ(entry_count(file, 338), 1u);
  EXPECT_EQ(entry_value(file, 338, true), 2u);
  for (uint32_t i = 1; i < 16; ++i) EXPECT_LT(le16(file, 10 + 12 * (i - 1)), le16(file, 10 + 12 * i));
  const uint32_t x = 14 + 12 * 16;
  EXPECT_EQ(entry_value(file, 282), x);
  EXPECT_EQ(entry_value(file, 34675), x + 16);
  EXPECT_EQ(entry_count(file, 34675), profile.size());
  EXPECT_EQ(file.substr(x + 16, profile.size()), std::string(profile.begin(), profile.end()));
  EXPECT_EQ(entry_value(file, 258), x + 16 + profile.size());
  EXPECT_EQ(entry_count(file, 258), 4u);
  EXPECT_EQ(entry_value(file, 278), 4u);
  ASSERT_EQ(entry_count(file, 279), 3u);
  const uint32_t counts = entry_value(file, 279), offsets = entry_value(file, 273);
  EXPECT_EQ(le16(file, counts), 32000u);
  EXPECT_EQ(le16(file, counts + 2), 32000u);
  EXPECT_EQ(le16(file, counts + 4), 8000u);
  EXPECT_EQ(le32(file, offsets + 8), le32(file, offsets) + 64000u);

  forget_messages();
  ASSERT_NE(read(file), nullptr);
  std::vector<uint32_t> expected = pixels_of(c);
  for (uint32_t& v : expected) v &= 0x00FFFFFF;
  EXPECT_EQ(pixels(), expected);
  std::vector<uint8_t> want(size_t(2000) * 9);
  for (int16_t y = 0; y < 9; ++y)
    m->mask_plane.database()->pb_get_mask_packed(y, 0, 2000, want.data() + size_t(y) * 2000, false);
  EXPECT_EQ(alpha_of(doc), want);
  release_cruiser(c);
}

namespace {

// A file cut short in the middle of its only strip: uncompressed, it opens with the rows it holds,
// the rest white paper, and says that a part could not be read; compressed, the strip cannot be
// decoded and the file is refused with the damaged-strip alert.
TEST_F(TiffReading, AFileCutShortInItsStripOpensWithWhatItHoldsOrIsRefused) {
  const int w = 5, h = 7;
  std::vector<uint8_t> raw(size_t(w) * h);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 37 + 11);
  const uint32_t white = px(255, 255, 255, 255);
  for (int compression : {1, 32773, 5}) {
    SCOPED_TRACE(compression);
    TiffFile f;
    f.entries = image(w, h, 8, 1, 1, static_cast<uint16_t>(compression));
    f.entries.push_back({278, 3, {7}});
    std::vector<uint8_t> strip;
    for (int r = 0; r < h; ++r) {
      const uint8_t* row = raw.data() + size_t(r) * w;
      if (compression == 32773) strip.push_back(w - 1);
      strip.insert(strip.end(), row, row + w);
    }
    f.strips = {compression == 5 ? lzw_literals(strip) : strip};
    const std::string whole = f.build();
    // Three whole rows and two bytes of the fourth are left.
    const std::string cut = whole.substr(0, whole.size() - strip.size() + 3 * w + 2);
    forget_messages();
    if (compression != 1) {
      EXPECT_EQ(read(cut), nullptr);
      EXPECT_EQ(alerts->messages(), (std::vector<int16_t>{kTiffDamagedStripAlert}));
      continue;
    }
    ASSERT_NE(read(cut), nullptr);
    EXPECT_EQ(alerts->messages(), (std::vector<int16_t>{kDamagedFileMessage}));
    const std::vector<uint32_t> got = pixels();
    for (size_t i = 0; i < got.size(); ++i) {
      const uint8_t v = raw[i];
      ASSERT_EQ(got[i], i < size_t(3 * w) ? px(255, v, v, v) : white) << "pixel " << i;
    }
  }
}

}  // namespace
