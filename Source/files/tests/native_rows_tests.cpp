// Row records of the native format: the record forms and their choice, the code tree, and
// encode-decode round trips over whole sections, with damaged records read safely.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "files/native/riff_rows.h"
#include "files/native/riff_stream_state.h"
#include "files/tests/files_fixture.h"

namespace {

// One section of one plane written to a string: header, code tree (when compressed) and the
// plane's rows; the plane's kind is the header's for slot 0 and a directory entry for slot 3.
struct PlaneSection {
  std::string bytes;
  int16_t nodes = 0;
};

template <typename Row>
PlaneSection write_plane(uint16_t kind, int16_t width, const std::vector<std::vector<Row>>& rows, bool compressed) {
  std::stringstream out;
  const int16_t slots = kind == kRiffPlaneMask ? 5 : 0;
  const int16_t slot = kind == kRiffPlaneMask ? kRiffSlotFirstChannel : kRiffSlotColour;
  RiffStreamState* s = riff_begin_section(&out, static_cast<int16_t>(rows.size()), width, kRiffPlanePixels, slots,
                                          !compressed, -1);
  EXPECT_NE(s, nullptr);
  s->header.version = kRiffVersionPlanes;
  s->header.flags = static_cast<uint16_t>(kRiffLayerSectionFlags | (compressed ? 0 : kRiffUncompressed));
  s->header.plane_kind = kRiffPlanePixels;
  s->header.levels = kRiffLevels;
  out.write(reinterpret_cast<const char*>(&s->header), kRiffHeaderBytes);
  PlaneSection result;
  if (compressed) {
    uint32_t counts[256] = {};
    s->plane_kind = kind;
    for (const auto& r : rows) riff_count_row_bytes(s, r.data(), counts);
    const int16_t root = riff_build_code_tree(counts);
    riff_assign_codes(root);
    result.nodes = riff_build_decode_table(root);
    riff_write_code_tree(&out, riff_code_tables()->decode, result.nodes);
    s->header.code_nodes = result.nodes;
  }
  s->header.directory_offset = static_cast<uint32_t>(64 + 4 * result.nodes);
  for (int16_t i = 0; i < slots; ++i) out.write("\0\0\0\0\0\0\0\0", 8);
  riff_begin_plane(s, kind, slot);
  for (const auto& r : rows) riff_write_row(s, r.data());
  riff_finish_section(s, false);
  result.bytes = out.str();
  return result;
}

template <typename Row>
std::vector<std::vector<Row>> read_plane(const std::string& bytes, uint16_t kind, size_t count, int16_t width,
                                          std::vector<int>* results = nullptr) {
  std::istringstream in(bytes);
  RiffStreamState* s = riff_open_section(&in, kRiffLevels, 0);
  std::vector<std::vector<Row>> rows;
  if (!s) return rows;
  EXPECT_TRUE(riff_select_plane(s, kind == kRiffPlaneMask ? kRiffSlotFirstChannel : kRiffSlotColour));
  EXPECT_EQ(s->plane_kind, kind);
  for (size_t i = 0; i <= count; ++i) {
    std::vector<Row> row(static_cast<size_t>(width) + 4, Row(0x5A));
    const int r = riff_read_row(s, row.data());
    if (results) results->push_back(r);
    if (r != kRiffRowRead) break;
    // Nothing is written past the row's end.
    for (size_t k = static_cast<size_t>(width); k < row.size(); ++k) EXPECT_EQ(row[k], Row(0x5A));
    row.resize(static_cast<size_t>(width));
    rows.push_back(row);
  }
  riff_close_section(s);
  return rows;
}

class NativeRows : public filestest::FilesTest {};

TEST_F(NativeRows, RowsOfEveryKindAndWidthSurviveEncodeAndDecode) {
  std::mt19937 random(7);
  for (bool compressed : {true, false}) {
    for (int16_t width : {2, 3, 17, 64, 255, 300}) {
      // Smooth, noisy and flat rows, so that every record form is chosen somewhere.
      std::vector<std::vector<uint32_t>> pixels;
      std::vector<std::vector<uint8_t>> masks;
      for (int y = 0; y < 6; ++y) {
        std::vector<uint32_t> p(static_cast<size_t>(width));
        std::vector<uint8_t> m(static_cast<size_t>(width));
        for (int16_t x = 0; x < width; ++x) {
          const uint32_t noise = random();
          p[static_cast<size_t>(x)] = y == 2 ? 0xFFFFFFFF : y % 2 ? noise : 0xFF000000u | uint32_t(x * 3 + y) * 0x010101u;
          m[static_cast<size_t>(x)] = y == 3 ? 0 : static_cast<uint8_t>(y % 2 ? noise : x / 5);
        }
        pixels.push_back(p);
        masks.push_back(m);
      }
      EXPECT_EQ(read_plane<uint32_t>(write_plane(kRiffPlanePixels, width, pixels, compressed).bytes, kRiffPlanePixels,
                                     pixels.size(), width),
                pixels)
          << width << (compressed ? " compressed" : " uncompressed");
      EXPECT_EQ(read_plane<uint8_t>(write_plane(kRiffPlaneMask, width, masks, compressed).bytes, kRiffPlaneMask,
                                    masks.size(), width),
                masks)
          << width;
    }
  }
}

TEST_F(NativeRows, ReadingPastTheLastRowReportsThePlaneEndAndLeavesTheRowAlone) {
  std::vector<std::vector<uint32_t>> rows(2, std::vector<uint32_t>(5, 0xFF102030));
  std::vector<int> results;
  read_plane<uint32_t>(write_plane(kRiffPlanePixels, 5, rows, true).bytes, kRiffPlanePixels, 2, 5, &results);
  EXPECT_EQ(results, (std::vector<int>{kRiffRowRead, kRiffRowRead, kRiffRowPlaneEnd}));
}

TEST_F(NativeRows, AOneByteRowIsStoredLongEnoughForTheReader) {
  std::vector<std::vector<uint8_t>> rows{{7}, {9}, {9}};
  const PlaneSection s = write_plane(kRiffPlaneMask, 1, rows, true);
  EXPECT_EQ(read_plane<uint8_t>(s.bytes, kRiffPlaneMask, 3, 1), rows);
}

// One mask row of the first row of a plane, coded with a tree built from the given counts.
std::string record_of(const std::vector<uint8_t>& row, std::initializer_list<std::pair<int, uint32_t>> counts) {
  uint32_t c[256] = {};
  for (auto [v, n] : counts) c[v] = n;
  const int16_t root = riff_build_code_tree(c);
  riff_assign_codes(root);
  riff_build_decode_table(root);
  std::ostringstream out;
  RiffStreamState* s = riff_begin_section(&out, 1, static_cast<int16_t>(row.size()), kRiffPlanePixels, 0, false, -1);
  riff_begin_plane(s, kRiffPlaneMask, 0);
  riff_write_row(s, row.data());
  riff_close_section(s);
  return out.str();
}

TEST_F(NativeRows, TheShortestRecordFormIsChosenWithTiesToTheCodeTreeThenRunLength) {
  const std::vector<uint8_t> sevens(10, 7);  // after the difference: 7 and nine zeros
  struct Case {
    const char* what;
    std::vector<uint8_t> row;
    std::initializer_list<std::pair<int, uint32_t>> counts;
    std::string expected;
  };
  const Case cases[] = {
      // Its own statistics: zero takes one bit, 9 bits in two bytes: 6 against a run's 8.
      {"code tree", sevens, {{7, 1}, {0, 9}}, std::string("\x00\x07\x00\x06\xFF\x80", 6)},
      // Zero takes two bits: 18 bits, 8 bytes, the same as the run: the tree wins the tie.
      {"tie", sevens, {{200, 100}}, std::string("\x00\x07\x00\x08\x00\x00\x00\x00", 8)},
      // Fives have no code: one run [1, 8, 5] and a fill byte.
      {"run length", {0, 5, 10, 15, 20, 25, 30, 35, 40, 45}, {{200, 100}},
       std::string("\x02\x00\x00\x08\x01\x08\x05\x00", 8)},
      // 299 equal bytes after the first: runs of 256 and 43, 4 + 6 bytes.
      {"long run", std::vector<uint8_t>(300, 3), {{200, 100}},
       std::string("\x02\x03\x00\x0A\x01\xFF\x00\x01\x2A\x00", 10)},
  };
  for (const Case& c : cases) EXPECT_EQ(record_of(c.row, c.counts), c.expected) << c.what;
}

TEST_F(NativeRows, StoredRecordsOfAnEvenRowHaveOneFillByte) {
  // The counts come from another plane, so most bytes of this one have no code.
  uint32_t counts[256] = {};
  counts[0] = 100;
  const int16_t root = riff_build_code_tree(counts);
  riff_assign_codes(root);
  riff_build_decode_table(root);
  std::ostringstream out;
  RiffStreamState* s = riff_begin_section(&out, 1, 6, kRiffPlanePixels, 0, false, -1);
  ASSERT_NE(s, nullptr);
  riff_begin_plane(s, kRiffPlaneMask, 0);
  const uint8_t row[6] = {1, 50, 9, 200, 3, 77};  // differences all distinct: no run, no code
  riff_write_row(s, row);
  const std::string rec = out.str();
  ASSERT_EQ(rec.size(), 10u);  // (6 + 4) & ~1
  EXPECT_EQ(static_cast<uint8_t>(rec[0]), 0x01);
  EXPECT_EQ(static_cast<uint8_t>(rec[1]), 1);
  EXPECT_EQ(static_cast<uint8_t>(rec[3]), 10);
  EXPECT_EQ(static_cast<uint8_t>(rec[4]), 49);  // 50 - 1
  EXPECT_EQ(rec[9], '\0');
  riff_close_section(s);
}

TEST_F(NativeRows, EqualWeightsPutTheLowerNumberedNodeOnTheZeroSide) {
  uint32_t counts[256] = {};
  counts[5] = 3;
  counts[9] = 3;
  counts[200] = 10;
  const int16_t root = riff_build_code_tree(counts);
  riff_assign_codes(root);
  const int16_t n = riff_build_decode_table(root);
  // Byte values 0 and 1 get a count of 1 each, so five leaves: four inner nodes.
  EXPECT_EQ(n, 4);
  const RiffEncoderNode* nodes = riff_code_tables()->nodes;
  EXPECT_EQ(nodes[0].weight, 1u);
  EXPECT_EQ(nodes[1].weight, 1u);
  // 0 and 1 join first, 0 on the zero side; then {0,1} (2) with 5 (3)... 5 and 9 tie at 3 with
  // the node {0,1} of weight 2 below them: {0,1}+5, then 9 + that (5), then 200.
  const int len5 = nodes[5].flags & kRiffNodeLengthMask;
  const int len9 = nodes[9].flags & kRiffNodeLengthMask;
  const int len200 = nodes[200].flags & kRiffNodeLengthMask;
  EXPECT_EQ(len200, 1);
  EXPECT_EQ(len9, 2);
  EXPECT_EQ(len5, 3);
  EXPECT_EQ((nodes[0].code & 1), 0u);  // the first pick goes on the zero branch
  EXPECT_EQ((nodes[1].code & 1), 1u);
}

TEST_F(NativeRows, SkewedCountsStillGiveCodesThatFitACodeWord) {
  uint32_t counts[256] = {};
  uint32_t a = 1, b = 1;
  for (int v = 0; v < 45; ++v) {  // Fibonacci weights make a tree 45 deep
    counts[v] = a;
    const uint32_t c = a + b;
    a = b;
    b = c;
  }
  const int16_t root = riff_build_code_tree(counts);
  riff_assign_codes(root);
  for (int v = 0; v < 45; ++v) EXPECT_LE(riff_code_tables()->nodes[v].flags & kRiffNodeLengthMask, 31) << v;
  // Rows coded with that tree still read back.
  std::vector<std::vector<uint8_t>> rows;
  for (int y = 0; y < 3; ++y) {
    std::vector<uint8_t> r(40);
    for (int x = 0; x < 40; ++x) r[static_cast<size_t>(x)] = static_cast<uint8_t>((x * x + y) % 45);
    rows.push_back(r);
  }
  EXPECT_EQ(read_plane<uint8_t>(write_plane(kRiffPlaneMask, 40, rows, true).bytes, kRiffPlaneMask, 3, 40), rows);
}

TEST_F(NativeRows, DamagedRecordsGiveTheirResultAndNeverWritePastTheRow) {
  std::vector<std::vector<uint32_t>> rows(3, std::vector<uint32_t>(8));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 8; ++x) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = 0xFF000000u + uint32_t(x * 40 + y);
  const PlaneSection s = write_plane(kRiffPlanePixels, 8, rows, true);
  const size_t start = 64 + 4 * static_cast<size_t>(s.nodes);
  struct Case {
    const char* what;
    size_t offset;
    uint8_t value;
    int expected;
  };
  const Case cases[] = {
      {"an unknown form", start, 0x05, kRiffRowBadRecord},
      {"a record length below 6", start + 2, 0, kRiffRowBadLength},
      {"a record length above the largest", start + 2, 0xFF, kRiffRowBadLength},
  };
  for (const Case& c : cases) {
    std::string bytes = s.bytes;
    bytes[c.offset] = static_cast<char>(c.value);
    if (c.offset == start + 2) bytes[c.offset + 1] = static_cast<char>(c.value == 0 ? 4 : 0xFF);
    std::vector<int> results;
    read_plane<uint32_t>(bytes, kRiffPlanePixels, 3, 8, &results);
    ASSERT_FALSE(results.empty()) << c.what;
    EXPECT_EQ(results.front(), c.expected) << c.what;
  }
  // Cut short: the stream fails.
  std::vector<int> results;
  read_plane<uint32_t>(s.bytes.substr(0, start + 3), kRiffPlanePixels, 3, 8, &results);
  EXPECT_EQ(results.front(), kRiffRowStreamFailed);
  // Every byte of the records changed in turn: any result, never an overrun (checked inside).
  for (size_t i = start; i < s.bytes.size(); ++i) {
    std::string bytes = s.bytes;
    bytes[i] = static_cast<char>(bytes[i] ^ 0xA5);
    read_plane<uint32_t>(bytes, kRiffPlanePixels, 3, 8);
  }
}

TEST_F(NativeRows, StoredTreesWithBadBranchesAreRefused) {
  RiffCodeNode table[kRiffCodeNodes];
  auto load = [&](std::vector<uint16_t> words) {
    std::string bytes;
    for (uint16_t w : words) {
      bytes.push_back(static_cast<char>(w >> 8));
      bytes.push_back(static_cast<char>(w));
    }
    std::istringstream in(bytes);
    return riff_load_code_tree(&in, table, static_cast<int16_t>(words.size() / 2));
  };
  EXPECT_TRUE(load({0x8000, 0x0004, 0x8001, 0x8002}));
  EXPECT_FALSE(load({0x8000, 0x0008, 0x8001, 0x8002}));  // node 2 of 2
  EXPECT_FALSE(load({0x8000, 0x0006, 0x8001, 0x8002}));  // not a multiple of 4
  EXPECT_FALSE(load({0x8000, 0xC001}));                  // a leaf with more than a byte
  // The older form: a leaf as a node of its own with zero branch -1.
  EXPECT_TRUE(load({0x8000, 0x0004, 0xFFFF, 0x0041}));
  EXPECT_EQ(table[0].one, static_cast<int16_t>(0x8041));
  std::istringstream empty;
  EXPECT_FALSE(riff_load_code_tree(&empty, table, 600));
  EXPECT_TRUE(riff_load_code_tree(nullptr, table, 0));  // the default tree
  EXPECT_EQ(riff_code_tables()->decode_count, 255);
}

}  // namespace
