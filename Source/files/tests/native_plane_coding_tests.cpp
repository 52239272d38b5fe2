// Planes coded on several threads: the file holds the very records one thread writes, reading
// gives back every row in order whatever the pieces, and damaged planes fail as a row-by-row
// read fails.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "files/native/riff_plane_coding.h"
#include "files/native/riff_rows.h"
#include "files/native/riff_stream_state.h"
#include "files/tests/files_fixture.h"

namespace {

// The coding threads, and the memory of a group of rows coded at once (small: many groups).
struct CodingThreads {
  explicit CodingThreads(int32_t n, size_t wave_bytes = NativeCodingSettings{}.wave_bytes)
      : saved(native_coding_settings()) {
    native_coding_settings().threads = n;
    native_coding_settings().wave_bytes = wave_bytes;
  }
  ~CodingThreads() { native_coding_settings() = saved; }
  NativeCodingSettings saved;
};

// Painting-like rows: smooth runs, noise and flat stretches, different in every row.
std::vector<std::vector<uint32_t>> plane_rows(uint16_t kind, int16_t width, int height) {
  std::mt19937 random(static_cast<uint32_t>(height * 31 + width));
  std::vector<std::vector<uint32_t>> rows;
  for (int y = 0; y < height; ++y) {
    std::vector<uint32_t> r(static_cast<size_t>(width) + 4, 0);
    for (int16_t x = 0; x < width; ++x) {
      const uint32_t v = y % 7 == 3 ? 0xFF000000u : (y / 13) % 2 ? random() : uint32_t(x * 5 + y) * 0x01030507u;
      if (kind == kRiffPlaneMask) reinterpret_cast<uint8_t*>(r.data())[x] = static_cast<uint8_t>(v >> 3);
      else r[static_cast<size_t>(x)] = v;
    }
    rows.push_back(r);
  }
  return rows;
}

// One section with one plane of the rows, written through the plane coder (on the threads set)
// or row by row; the tree comes from the same counts either way.
std::string write_section(uint16_t kind, int16_t width, const std::vector<std::vector<uint32_t>>& rows, bool by_plane) {
  std::stringstream out;
  const int16_t height = static_cast<int16_t>(rows.size());
  const int16_t slots = kind == kRiffPlaneMask ? 5 : 0;
  RiffStreamState* s = riff_begin_section(&out, height, width, kRiffPlanePixels, slots, false, -1);
  EXPECT_NE(s, nullptr);
  s->header.version = kRiffVersionPlanes;
  s->header.flags = kRiffLayerSectionFlags;
  s->header.plane_kind = kRiffPlanePixels;
  s->header.levels = kRiffLevels;
  out.write(reinterpret_cast<const char*>(&s->header), kRiffHeaderBytes);
  const RiffRowSource source = [&](int16_t y, void* row) {
    std::memcpy(row, rows[static_cast<size_t>(y)].data(), static_cast<size_t>(width) * 4);
  };
  uint32_t counts[256] = {};
  s->plane_kind = kind;
  EXPECT_TRUE(riff_count_plane(s, source, counts));
  uint32_t serial[256] = {};
  s->rows_done = 0;
  for (const auto& r : rows) riff_count_row_bytes(s, r.data(), serial);
  EXPECT_EQ(0, std::memcmp(counts, serial, sizeof counts)) << "the counts of the pieces add up to the plane's";
  const int16_t root = riff_build_code_tree(counts);
  riff_assign_codes(root);
  s->header.code_nodes = riff_build_decode_table(root);
  riff_write_code_tree(&out, riff_code_tables()->decode, s->header.code_nodes);
  s->header.directory_offset = static_cast<uint32_t>(64 + 4 * s->header.code_nodes);
  for (int16_t i = 0; i < slots; ++i) out.write("\0\0\0\0\0\0\0\0", 8);
  riff_begin_plane(s, kind, kind == kRiffPlaneMask ? kRiffSlotFirstChannel : kRiffSlotColour);
  if (by_plane) {
    int32_t written = 0;
    EXPECT_TRUE(riff_write_plane(s, source, [&](int32_t k) { written += k; }));
    EXPECT_EQ(written, height);
  } else {
    for (const auto& r : rows) riff_write_row(s, r.data());
  }
  riff_finish_section(s, false);
  return out.str();
}

RiffStreamState* open_plane(std::istream& in, uint16_t kind) {
  RiffStreamState* s = riff_open_section(&in, kRiffLevels, 0);
  EXPECT_NE(s, nullptr);
  if (s) {
    EXPECT_TRUE(riff_select_plane(s, kind == kRiffPlaneMask ? kRiffSlotFirstChannel : kRiffSlotColour));
  }
  return s;
}

// The rows read through the plane coder, which hands them over in order; the result in *result.
std::vector<std::vector<uint32_t>> read_section(const std::string& bytes, uint16_t kind, int16_t width, int* result,
                                                std::function<bool()> go_on = [] { return true; }) {
  std::istringstream in(bytes);
  RiffStreamState* s = open_plane(in, kind);
  if (!s) return {};
  std::vector<std::vector<uint32_t>> rows(static_cast<size_t>(s->plane_height),
                                          std::vector<uint32_t>(static_cast<size_t>(width) + 4, 0));
  const size_t row_bytes = kind == kRiffPlaneMask ? static_cast<size_t>(width) : static_cast<size_t>(width) * 4;
  int16_t next = 0;
  *result = riff_read_plane(
      s,
      [&](int16_t y, void* row) {
        EXPECT_EQ(y, next++);
        std::memcpy(rows[static_cast<size_t>(y)].data(), row, row_bytes);
      },
      go_on);
  riff_close_section(s);
  return rows;
}

class NativePlaneCoding : public filestest::FilesTest {};

TEST_F(NativePlaneCoding, PlanesWrittenWhileTheirBuffersAreKeptHoldTheRecordsOfOneThread) {
  // A document's planes one after the other, as a save writes them: narrower and shorter than
  // the one before (its buffers reused, their rows of the plane before still in them), then
  // larger (the buffers grown), of both kinds, in one group of rows and in many.
  const std::vector<std::tuple<uint16_t, int16_t, int>> planes{{kRiffPlanePixels, 300, 250}, {kRiffPlanePixels, 37, 17},
                                                               {kRiffPlaneMask, 37, 481},    {kRiffPlanePixels, 301, 90},
                                                               {kRiffPlanePixels, 500, 260}, {kRiffPlaneMask, 16, 1}};
  std::vector<std::string> serial;
  {
    CodingThreads one(1);
    for (auto [kind, width, height] : planes) serial.push_back(write_section(kind, width, plane_rows(kind, width, height), false));
  }
  for (auto [threads, wave_bytes] : {std::pair<int32_t, size_t>{1, 4096}, {4, 4096}, {4, size_t{96} << 20}}) {
    CodingThreads t(threads, wave_bytes);
    const RiffKeptCodingBuffers kept;
    for (size_t i = 0; i < planes.size(); ++i) {
      const auto [kind, width, height] = planes[i];
      const RiffKeptCodingBuffers inner;  // a save inside a save keeps the outer one's buffers
      EXPECT_EQ(write_section(kind, width, plane_rows(kind, width, height), true), serial[i])
          << "plane " << i << " on " << threads << " threads, " << wave_bytes << " bytes a group";
    }
  }
}

TEST_F(NativePlaneCoding, PlanesWrittenOnThreadsHoldTheRecordsOfOneThreadAndReadBackWhole) {
  // Planes of one piece and of several, coded in one group of rows or, with little memory, in
  // many; a wide one.
  const std::vector<std::pair<int16_t, int>> shapes{{37, 1}, {37, 15}, {37, 17}, {37, 250}, {37, 481}, {16000, 300}};
  for (uint16_t kind : {kRiffPlanePixels, kRiffPlaneMask}) {
    for (auto [width, height] : shapes) {
      const auto rows = plane_rows(kind, width, height);
      std::string serial;
      {
        CodingThreads one(1);
        serial = write_section(kind, width, rows, false);
      }
      for (auto [threads, wave_bytes] : {std::pair<int32_t, size_t>{1, 4096}, {4, 4096}, {4, size_t{96} << 20}}) {
        CodingThreads t(threads, wave_bytes);
        EXPECT_EQ(write_section(kind, width, rows, true), serial) << kind << " " << height << " on " << threads;
        int result = 0;
        EXPECT_EQ(read_section(serial, kind, width, &result), rows) << kind << " " << height << " on " << threads;
        EXPECT_EQ(result, kRiffRowRead);
      }
    }
  }
}

TEST_F(NativePlaneCoding, DamagedOrStoppedPlanesFailAsARowByRowReadFails) {
  CodingThreads t(4);
  const int16_t width = 40;
  const auto rows = plane_rows(kRiffPlanePixels, width, 200);
  const std::string good = write_section(kRiffPlanePixels, width, rows, true);
  // Where the records start and where row 120's record is.
  std::istringstream probe(good);
  RiffStreamState* s = open_plane(probe, kRiffPlanePixels);
  ASSERT_NE(s, nullptr);
  size_t at = static_cast<size_t>(probe.tellg());
  std::vector<uint8_t> rec(static_cast<size_t>(s->largest_record) + 8);
  for (int y = 0; y < 120; ++y) {
    int32_t length = 0;
    ASSERT_EQ(riff_read_record(s, rec.data(), &length), kRiffRowRead);
    at += static_cast<size_t>(length);
  }
  riff_close_section(s);
  struct Case {
    const char* what;
    std::string bytes;
    int expected;
  };
  std::string too_long = good;
  too_long[at + 2] = '\x7F';
  std::string bad_form = good;
  bad_form[at] = '\x05';  // a record form no writer makes
  const std::vector<Case> cases{{"length past the largest record", too_long, kRiffRowBadLength},
                                {"unknown record form", bad_form, kRiffRowBadRecord},
                                {"cut short", good.substr(0, at + 3), kRiffRowStreamFailed}};
  for (const Case& c : cases) {
    int result = 0;
    read_section(c.bytes, kRiffPlanePixels, width, &result);
    EXPECT_EQ(result, c.expected) << c.what;
  }
  int result = 0;
  read_section(good, kRiffPlanePixels, width, &result, [] { return false; });
  EXPECT_EQ(result, kRiffPlaneStopped);
}

}  // namespace
