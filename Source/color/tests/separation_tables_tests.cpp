// The separation tables built from setups in memory, the shipped file's setup, and the flipper's
// conversion of both resources.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/files/resource_flipper.h"
#include "color/printable_colours.h"
#include "color/separation_setup.h"
#include "color/separation_tables.h"
#include "color/standard_separations.h"
#include "program_alerts.h"
#include "shipped_separations.h"
#include "tbx_fixed.h"
#include "tbx_resource.h"

namespace {

void put16(std::vector<uint8_t>& b, int32_t offset, int16_t v) { std::memcpy(b.data() + offset, &v, 2); }

int type_index(uint32_t type) {
  for (int i = 0; i < kFlipperTypeCount; ++i)
    if (kFlipperTypeList[i] == type) return i;
  return -1;
}

class SeparationTablesTest : public ::testing::Test {
 protected:
  void TearDown() override { free_separations(); }
  bool build(std::vector<uint8_t> setup = standard_separation_setup(),
             std::vector<uint8_t> lattice = standard_separation_lattice()) {
    return build_separation_tables(std::move(setup), std::move(lattice));
  }
};

TEST_F(SeparationTablesTest, TheStandardSetupSeparatesInsideTheLatticeAndPrintsBack) {
  ASSERT_TRUE(build());
  EXPECT_TRUE(separations_loaded());
  EXPECT_EQ(separation_ink_count(), 4);
  // Level 255 interpolates in the last cell with a fraction just short of one: white is no ink,
  // black nearly all black ink.
  EXPECT_EQ(rgb_to_inks(0xFFFFFF), 0u);
  EXPECT_EQ(rgb_to_inks(0x000000) & 0xFF, 255u);
  const uint32_t red = rgb_to_inks(0xFF0000);
  EXPECT_LT(red >> 24, 16u);
  EXPECT_GT(red >> 16 & 0xFF, 240u);
  EXPECT_GT(red >> 8 & 0xFF, 240u);
  for (int ink = 0; ink < 4; ++ink) EXPECT_EQ(rgb_to_ink(0x3366CC, ink), rgb_to_inks(0x3366CC) >> (24 - 8 * ink) & 0xFF);
  // No ink prints the paper (the lightest, made white, short of full by the index's rounding); every ink at full prints the darkest,
  // made black.
  EXPECT_EQ(inks4_to_rgb(0, 0, 0, 0), 0xFEFEFEu);  // index 1019 of the gamma table
  EXPECT_EQ(inks4_to_rgb(32767, 32767, 32767, 32767), 0u);
  uint32_t back = rgb_to_inks(0x808080);
  inks_to_rgb_row(&back, &back, 1);
  for (int shift : {0, 8, 16}) EXPECT_NEAR(static_cast<int>(back >> shift & 0xFF), 128, 40) << shift;
}

TEST_F(SeparationTablesTest, ALinearOutputMakesPlainPaperPrintTwoFiftyThree) {
  std::vector<uint8_t> lattice = standard_separation_lattice();
  put16(lattice, kLatticeFlags, 0);
  ASSERT_TRUE(build(standard_separation_setup(), lattice));
  // The paper's weight is 32767, its sum 4095 and the output index 1019.
  EXPECT_EQ(inks4_to_rgb(0, 0, 0, 0), 0xFDFDFDu);
  // A full ink leaves the combinations without it nothing and the others their whole weight:
  // full cyan alone prints the cyan primary as a full weight would.
  const uint32_t cyan = inks4_to_rgb(32767, 0, 0, 0);
  EXPECT_LT(cyan >> 16 & 0xFF, cyan & 0xFF);
  EXPECT_EQ(inks4_to_rgb(32767, 32767, 32767, 32767), 0u);
}

// Ink limits apply only when every pair is sound; else every ink runs 0 ... 100 %.
TEST_F(SeparationTablesTest, InkLimitsCapAnInkUnlessAPairIsUnsound) {
  struct Case {
    int16_t min0, max0, max3;
    uint32_t cyan_of_cyan;
  } cases[] = {{0, 50, 100, 128}, {60, 50, 100, 255}, {-1, 50, 100, 255}, {0, 50, 101, 255}, {0, 100, 100, 255}};
  for (const Case& c : cases) {
    std::vector<uint8_t> setup = standard_separation_setup();
    put16(setup, kSetupInkLimits, c.min0);
    put16(setup, kSetupInkLimits + 2, c.max0);
    put16(setup, kSetupInkLimits + 14, c.max3);
    ASSERT_TRUE(build(setup));
    EXPECT_EQ(rgb_to_ink(0x00FFFF, 0), c.cyan_of_cyan) << c.min0 << ".." << c.max0;
  }
}

TEST_F(SeparationTablesTest, ThreeInkSetupsLeaveTheLowByteAndReadTheirOwnCurves) {
  std::vector<uint8_t> setup = standard_separation_setup();
  put16(setup, kSetupFlags, static_cast<int16_t>(kSetupPerInkCurves));
  // Ink level tables A, B, C: three-ink setups read ink 0 through C, ink 2 through A.
  for (int level = 0; level < 256; ++level) {
    put16(setup, kSetupLevelTables + 2 * level, 0);                     // A
    put16(setup, kSetupLevelTables + 1024 + 2 * level, static_cast<int16_t>(level * 128));  // C
  }
  ASSERT_TRUE(build(setup));
  EXPECT_EQ(separation_ink_count(), 3);
  const uint32_t pixels[3] = {0x000000, 0x102030, 0x102030};
  uint32_t inks[3];
  separate_row_to_inks(pixels, inks, 3);
  for (uint32_t v : inks) EXPECT_EQ(v & 0xFF, 0u);
  EXPECT_EQ(inks[0], rgb_to_inks3(0x000000));
  EXPECT_EQ(inks[2], inks[1]);
  // Ink 2 at full through table A gives no coverage; ink 0 at full through C covers.
  uint32_t only_third = 0x0000FF00, only_first = 0xFF000000;
  inks_to_rgb_row(&only_third, &only_third, 1);
  inks_to_rgb_row(&only_first, &only_first, 1);
  EXPECT_EQ(only_third, inks3_to_rgb(0, 0, 0));
  EXPECT_EQ(only_first, inks3_to_rgb(255 * 128, 0, 0));
}

TEST_F(SeparationTablesTest, TheRowCachesKeepPackedAndSingleInksApart) {
  ASSERT_TRUE(build());
  const uint32_t pixels[4] = {0x204060, 0xFF204060, 0x204060, 0x00C08040};
  uint8_t cyan[4], magenta[4];
  uint32_t packed[4];
  separate_channel_row(pixels, cyan, 4, 0);
  separate_row_to_inks(pixels, packed, 4);
  separate_channel_row(pixels, magenta, 4, 1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(packed[i], rgb_to_inks(pixels[i]));
    EXPECT_EQ(cyan[i], packed[i] >> 24);
    EXPECT_EQ(magenta[i], packed[i] >> 16 & 0xFF);
  }
  // The same colour after a call for another ink answers for the new ink.
  separate_channel_row(pixels + 3, cyan, 1, 0);
  EXPECT_EQ(cyan[0], packed[3] >> 24);
}

TEST_F(SeparationTablesTest, ShortBlocksAndTooSmallLatticesAreRefused) {
  EXPECT_FALSE(build(std::vector<uint8_t>(kSetupBytes - 1, 0)));
  std::vector<uint8_t> lattice = standard_separation_lattice();
  put16(lattice, kLatticeSize, 1);
  EXPECT_FALSE(build(standard_separation_setup(), lattice));
  lattice = standard_separation_lattice();
  lattice.resize(lattice.size() - 8);
  EXPECT_FALSE(build(standard_separation_setup(), lattice));
  EXPECT_FALSE(separations_loaded());
  // Without tables the conversions give no ink and colours stay as they are.
  EXPECT_EQ(rgb_to_inks(0x000000), 0u);
  printable_colors_only_switch = 1;
  uint32_t colour = 0x00123456;
  clamp_to_printable_color(&colour);
  printable_colors_only_switch = 0;
  EXPECT_EQ(colour, 0x00123456u);
}

TEST_F(SeparationTablesTest, PrintableColoursFollowTheSwitch) {
  ASSERT_TRUE(build());
  uint32_t c = 0xAA00FF00;
  clamp_to_printable_color(&c);
  EXPECT_EQ(c, 0xAA00FF00u);
  printable_colors_only_switch = 1;
  clamp_to_printable_color(&c);
  printable_colors_only_switch = 0;
  uint32_t expected = rgb_to_inks(0x00FF00);
  inks_to_rgb_row(&expected, &expected, 1);
  EXPECT_EQ(c, expected);
  EXPECT_EQ(c >> 24, 0u);
  EXPECT_NE(c, 0x00FF00u);
}

TEST(SeparationSetup, ExtendedRealsAndBothResourcesRoundTripThroughTheFlipper) {
  for (double v : {0.0, 1.0, -2.5, 0.3127, 1.0 / 3.0, 2.2, 65536.0}) {
    uint8_t e[kExtendedBytes];
    put_setup_real(v, e);
    EXPECT_EQ(setup_real(e), v);
  }
  // Stored, 1.0 has the exponent 3FFF first and the mantissa 8000000000000000 last.
  uint8_t one[kExtendedBytes];
  put_setup_real(1.0, one);
  tbx_swap_extended(one);
  const uint8_t mantissa[8] = {0x80, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(one[0], 0x3F);
  EXPECT_EQ(one[1], 0xFF);
  EXPECT_EQ(std::memcmp(one + 4, mantissa, sizeof mantissa), 0);
  for (auto [type, block] : {std::pair{kSeparationSetupType, standard_separation_setup()},
                             std::pair{kSeparationLatticeType, standard_separation_lattice()}}) {
    std::vector<uint8_t> copy = block;
    const int index = type_index(type);
    ASSERT_GE(index, 0);
    flipper_callback(0, static_cast<int16_t>(index), static_cast<int32_t>(copy.size()), copy.data());
    EXPECT_NE(copy, block);
    flipper_callback(1, static_cast<int16_t>(index), static_cast<int32_t>(copy.size()), copy.data());
    EXPECT_EQ(copy, block);
  }
  // The lattice's size is big-endian in the file.
  std::vector<uint8_t> lattice = standard_separation_lattice();
  flipper_callback(0, static_cast<int16_t>(type_index(kSeparationLatticeType)), static_cast<int32_t>(lattice.size()),
                   lattice.data());
  EXPECT_EQ(lattice[kLatticeSize], 0);
  EXPECT_EQ(lattice[kLatticeSize + 1], 17);
}

TEST(ShippedSeparations, TheColoursSetupLoadsFromTheSeparationsFile) {
  testkit::ProgramAlerts alerts;
  ASSERT_TRUE(alerts.open());
  testkit::ShippedSeparations shipped;
  unsigned char name[256] = {};
  tbx_get_indexed_string(name, 1, 190);
  ASSERT_GT(name[0], 0);
  ASSERT_TRUE(load_separations(name));
  EXPECT_TRUE(separations_loaded());
  const uint32_t loaded = rgb_to_inks(0x3366CC);
  free_separations();
  EXPECT_FALSE(separations_loaded());
  ASSERT_TRUE(build_separation_tables(standard_separation_setup(), standard_separation_lattice()));
  EXPECT_EQ(loaded, rgb_to_inks(0x3366CC));
}

}  // namespace
