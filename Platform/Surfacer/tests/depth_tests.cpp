/*
 * Checks the depth combining calls word by word. A parameterised test sets a method, combines
 * single words and compares them with a table of expected results; separate tests cover stacking a
 * canvas and a layer on a fresh row, empty or missing input, and the per-thread choice of method.
 * The chosen method outlives a test on its thread, so each test sets the one it needs before
 * combining.
 */
#include <gtest/gtest.h>

#include <thread>

#include "depth_combine.h"

using namespace surfacer;

namespace {

// The test compares the whole word with this marker, so no case can use 0x01000000 as a real pixel
// colour.
constexpr uint32_t kNoColour = 0x01000000;  // marks a case without a colour row
// The 0xFF top byte alone makes a source word empty; its height bits are not looked at.
constexpr uint32_t kEmpty = 0xFFFFFFFF;

struct DepthCase {
  const char* name;
  int16_t method;
  uint32_t destination;
  uint32_t source;
  uint32_t colour;
  int32_t offset;
  uint32_t expected;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of the raw
// bytes of the struct.
void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

class DepthMethodTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(DepthMethodTest, CombinesOneWord) {
  const DepthCase& c = GetParam();
  // The middle word is a guard: both calls pass a count of 1, so a write past the end of the first
  // would change it.
  uint32_t dst[3] = {c.destination, 0x12345678, c.destination};
  const uint32_t src[3] = {c.source, c.source, c.source};
  const uint32_t colour[3] = {c.colour, c.colour, c.colour};
  depth_combine_setup(c.method);
  // Only the first and last words are given; the middle one must be left alone.
  call_depth_combine_proc(dst, src, c.colour == kNoColour ? nullptr : colour, c.offset, 1);
  call_depth_combine_proc(dst + 2, src + 2, c.colour == kNoColour ? nullptr : colour + 2, c.offset, 1);
  EXPECT_EQ(dst[0], c.expected) << std::hex << dst[0];
  EXPECT_EQ(dst[2], c.expected);
  EXPECT_EQ(dst[1], 0x12345678u);
}

constexpr uint32_t kRow = kFreshDepthWord;  // 0xFF080000

// The half-covered cases fix the rounding. Transparency 0x80 leaves coverage 127, so adding a
// relief of 0x100 gives 256 × 127 / 255, about 127.5, just below the half, hence 0x7F. Replacing
// aims at 0x9000 + 0x78000 = 0x81000, which is 4096 above the row, and moves 2040 of it, 0x7F8.
// The clamping cases leave the range on either side: 0x10 less 0x7FFF stops at 0, and 0xFFFF00
// plus 0x7FFF stops at 0xFFFFFF. The names become test name suffixes, so they must be unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Methods, DepthMethodTest,
    ::testing::Values(
        DepthCase{"ignore", 0, kRow, 0x9000, kNoColour, kPlaneToRowOffset, kRow},
        DepthCase{"ignore_with_colour", 0, kRow, 0x9000, 0, kPlaneToRowOffset, kRow},
        DepthCase{"add_flat_changes_nothing", 1, kRow, 0x8000, kNoColour, kPlaneToRowOffset, kRow},
        DepthCase{"add_relief", 1, kRow, 0x8100, kNoColour, kPlaneToRowOffset, 0xFF080100},
        DepthCase{"add_hollow", 1, kRow, 0x7F00, kNoColour, kPlaneToRowOffset, 0xFF07FF00},
        DepthCase{"add_into_plane", 1, 0x8000, 0x8100, kNoColour, 0, 0x8100},
        DepthCase{"add_half_covered", 1, kRow, 0x8100, 0x80000000, kPlaneToRowOffset, 0xFF08007F},
        DepthCase{"add_uncovered", 1, kRow, 0x8100, 0xFF123456, kPlaneToRowOffset, kRow},
        DepthCase{"subtract_relief", 2, kRow, 0x8100, kNoColour, kPlaneToRowOffset, 0xFF07FF00},
        DepthCase{"subtract_hollow", 2, kRow, 0x7F00, kNoColour, kPlaneToRowOffset, 0xFF080100},
        DepthCase{"subtract_clamps_at_zero", 2, 0x00000010, 0xFFFF, kNoColour, 0, 0x00000000},
        DepthCase{"replace_onto_row", 3, 0xFF083000, 0x9000, kNoColour, kPlaneToRowOffset,
                  0xFF081000},
        DepthCase{"replace_flat_onto_row_levels", 3, 0xFF083000, 0x8000, 0, kPlaneToRowOffset,
                  kRow},
        DepthCase{"replace_plane_into_plane", 3, 0x8000, 0x9234, 0, 0, 0x9234},
        DepthCase{"replace_half_covered", 3, kRow, 0x9000, 0x80000000, kPlaneToRowOffset,
                  0xFF0807F8},
        DepthCase{"replace_uncovered_keeps_below", 3, 0xFF083000, 0x9000, 0xFF000000,
                  kPlaneToRowOffset, 0xFF083000},
        DepthCase{"weight_byte_is_kept", 1, 0x40080000, 0x8100, kNoColour, kPlaneToRowOffset,
                  0x40080100},
        DepthCase{"add_clamps_at_the_top", 1, 0x00FFFF00, 0xFFFF, kNoColour, 0, 0x00FFFFFF},
        DepthCase{"empty_source_add", 1, kRow, kEmpty, kNoColour, kPlaneToRowOffset, kRow},
        DepthCase{"empty_source_subtract", 2, kRow, kEmpty, 0, kPlaneToRowOffset, kRow},
        DepthCase{"empty_source_replace", 3, 0xFF083000, kEmpty, 0, kPlaneToRowOffset,
                  0xFF083000},
        DepthCase{"fresh_word_as_source_is_empty", 3, 0xFF083000, kRow, 0, 0, 0xFF083000},
        DepthCase{"unknown_method_combines_nothing", 7, kRow, 0x9000, kNoColour, 0, kRow},
        DepthCase{"negative_method_combines_nothing", -1, kRow, 0x9000, kNoColour, 0, kRow}),
    [](const ::testing::TestParamInfo<DepthCase>& info) { return std::string(info.param.name); });

TEST(DepthComposite, CanvasAddOnAFreshRowThenLayersGiveTheStackedRelief) {
  uint32_t row[4] = {kRow, kRow, kRow, kRow};
  const uint32_t canvas[4] = {0x8000, 0x8400, kEmpty, 0x7000};
  // Were the stored method used, replace with offset 0 would put the second word at height 0x8400
  // instead of 0x80400.
  depth_combine_setup(3);  // the canvas add does not depend on the chosen method
  depth_composite_add(row, canvas, nullptr, 0, 4);
  EXPECT_EQ(row[0], kRow);
  EXPECT_EQ(row[1], 0xFF080400u);
  EXPECT_EQ(row[2], kRow);  // an empty word never reaches the row as a cliff
  EXPECT_EQ(row[3], 0xFF07F000u);

  const uint32_t layer[4] = {0x8200, 0x8200, 0x8200, 0x8200};
  // The top byte is transparency, so the first, third and fourth pixels are opaque and the second
  // is clear.
  const uint32_t pixels[4] = {0x00FFFFFF, 0xFF000000, 0x00000000, 0x00000000};
  depth_combine_setup(1);
  call_depth_combine_proc(row, layer, pixels, kPlaneToRowOffset, 4);
  EXPECT_EQ(row[0], 0xFF080200u);
  EXPECT_EQ(row[1], 0xFF080400u);  // transparent pixel: no depth of the layer
  // The canvas hollow and the layer's relief add up: 0x7F000 + 0x200 = 0x7F200.
  EXPECT_EQ(row[3], 0xFF07F200u);
}

// The source has a relief of 0x1000 and the method is add, so any word processed by mistake would
// show up as a changed row. A missing colour row is valid input, meaning full coverage; a missing
// destination or depth row ends the call early.
TEST(DepthComposite, CountsAndMissingRowsAreHarmless) {
  uint32_t row[2] = {kRow, kRow};
  const uint32_t src[2] = {0x9000, 0x9000};
  depth_combine_setup(1);
  call_depth_combine_proc(row, src, nullptr, 0, 0);
  call_depth_combine_proc(row, src, nullptr, 0, -5);
  call_depth_combine_proc(nullptr, src, nullptr, 0, 2);
  call_depth_combine_proc(row, nullptr, nullptr, 0, 2);
  depth_composite_add(row, nullptr, nullptr, 0, 2);
  EXPECT_EQ(row[0], kRow);
  EXPECT_EQ(row[1], kRow);
}

TEST(DepthComposite, EachThreadKeepsItsOwnMethod) {
  depth_combine_setup(2);
  std::thread other([] {
    // The new thread starts from the initial value, depth_ignore, and not from the 2 its creator
    // has just set.
    EXPECT_EQ(current_depth_method(), 0);
    depth_combine_setup(3);
    EXPECT_EQ(current_depth_method(), 3);
  });
  // The join comes before the last check, so the other thread's call to setup has surely happened
  // by then. Destroying a thread object that is still joinable would end the program.
  other.join();
  EXPECT_EQ(current_depth_method(), 2);
}

}  // namespace
