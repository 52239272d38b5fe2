/*
 * Checks how CEmap shades a pixel from a normal and a colour. The fixture starts from a map
 * without lights, shine or reflection, and each test adds the lights it needs. Shading goes
 * through shade(), which builds the light record from the map's current settings, so a changed
 * shine or refl counts from the next call. Normals are either written by hand or made from depth
 * differences by caller_normal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CEmap.h"
#include "depth_combine.h"

namespace {

const float kWhite[3] = {1.0f, 1.0f, 1.0f};

// The compositor's normal for a pixel: height differences to the left and upper neighbours,
// scaled, made a unit normal of 127 × 16 and clamped.
void caller_normal(int32_t z, int32_t left, int32_t up, float s, int16_t* n) {
  // A pixel higher than its left neighbour gives a negative x, so a left-facing slope leans
  // towards a light whose x is negative.
  float fx = static_cast<float>(left - z) * s;
  float fy = static_cast<float>(z - up) * s;
  float k = 127.0f / std::sqrt(1.0f + fx * fx + fy * fy);
  // The cast drops the fraction before the multiplication, so both parts are multiples of 16. A
  // unit normal reaches at most 127 × 16 = 2032, inside the clamp.
  n[0] = static_cast<int16_t>(std::clamp(static_cast<int32_t>(fx * k) * 16, -2047, 2047));
  n[1] = static_cast<int16_t>(std::clamp(static_cast<int32_t>(fy * k) * 16, -2047, 2047));
}

photvecent record_from(const CEmap& map) {
  photvecent r;
  r.picture = map.picture;
  r.shine = map.shine;
  r.refl = map.refl;
  return r;
}

// Splits the pixel into red, green and blue and widens each from 8 to 12 bits, so 0xFF goes in as
// 0xFF0. The pixel's top byte is ignored.
uint32_t shade(CEmap& map, const int16_t* normal, uint32_t pixel) {
  photvecent light = record_from(map);
  uint16_t colour[3] = {static_cast<uint16_t>(((pixel >> 16) & 0xFF) << 4),
                        static_cast<uint16_t>(((pixel >> 8) & 0xFF) << 4),
                        static_cast<uint16_t>((pixel & 0xFF) << 4)};
  return map.xrender_shade(normal, &light, colour);
}

class ShadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new CEmap already holds one light, which would otherwise add to those of the test.
    map.light_count = 0;
    map.shine = 0;
    map.refl = 0;
    map.picture = 4096;
  }
  void add(float brightness, float x, float y, float z) {
    const float d[3] = {x, y, z};
    ASSERT_TRUE(map.add_light(brightness, d, kWhite, 8));
  }
  CEmap map;
};

TEST_F(ShadeTest, VerticalLightLeavesFlatColourUnchanged) {
  add(1.0f, 0.0f, 0.0f, 1.0f);
  for (bool with_table : {false, true}) {
    if (with_table) {
      ASSERT_TRUE(map.compute_map());
    }
    const int16_t flat[2] = {0, 0};
    for (uint32_t v = 0; v < 256; v += 5) {
      // The channels run differently so that a swapped or shared channel shows: v = 40 gives 0x28,
      // 0xD7 and 280 & 0xFF = 0x18.
      uint32_t pixel = (v << 16) | ((255 - v) << 8) | ((v * 7) & 0xFF);
      EXPECT_EQ(shade(map, flat, pixel), pixel) << std::hex << pixel << " table " << with_table;
    }
  }
}

TEST_F(ShadeTest, FlatPlaneShadesUniformlyAtAnyLevelUnderAnyLight) {
  add(0.8f, -1.0f, 1.0f, 4.0f);
  add(0.5f, 2.0f, -0.5f, 4.0f);
  map.shine = 2458;
  ASSERT_TRUE(map.compute_map());
  const uint32_t colours[] = {0x00102030, 0x00FFFFFF, 0x00000000, 0x00807F01};
  for (uint32_t colour : colours) {
    // Gathers the results of all four levels, 4 × 7 = 28 pixels per colour, so a shade that
    // depended on the height itself would fail too.
    std::vector<uint32_t> seen;
    for (int32_t level : {0, 0x8000, 0x080000, 0x0FFFFF}) {
      // Every pixel of a flat plane, in a composite row that starts fresh.
      std::vector<uint32_t> row(8, surfacer::kFreshDepthWord), plane(8, level);
      depth_composite_add(row.data(), plane.data(), nullptr, 0, 8);
      // Starts at 1 because each pixel needs a left neighbour; passing z as the upper one keeps
      // the y slope at 0.
      for (int i = 1; i < 8; ++i) {
        int16_t n[2];
        int32_t z = row[i] & surfacer::kDepthHeightMask;
        caller_normal(z, row[i - 1] & surfacer::kDepthHeightMask, z, 1.0f / 64, n);
        seen.push_back(shade(map, n, colour));
      }
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [&](uint32_t p) { return p == seen[0]; }))
        << std::hex << colour;
    EXPECT_EQ(seen[0] >> 24, 0u);
  }
}

TEST_F(ShadeTest, SlopeFacingTheLightIsBrighterThanSlopeFacingAway) {
  add(1.0f, -1.0f, 0.0f, 1.0f);  // from the left
  ASSERT_TRUE(map.compute_map());
  const int16_t facing[2] = {-1500, 0}, away[2] = {1500, 0}, flat[2] = {0, 0};
  uint32_t lit = shade(map, facing, 0x00808080), dark = shade(map, away, 0x00808080),
           mid = shade(map, flat, 0x00808080);
  EXPECT_GT(lit & 0xFF, mid & 0xFF);
  EXPECT_GT(mid & 0xFF, dark & 0xFF);
  // Away from every light only the ambient share remains: 0.4 of the colour.
  const int16_t edge_on[2] = {4096, 0};
  EXPECT_EQ(shade(map, edge_on, 0x00FF0000) >> 16, 102u);
}

TEST_F(ShadeTest, RunReuseGivesTheSameRowAsShadingEveryPixel) {
  add(1.0f, -1.0f, 1.0f, 4.0f);
  map.shine = 1500;
  ASSERT_TRUE(map.compute_map());
  // A relief with plateaus and slopes, over colours with runs of their own.
  const int w = 64;
  // Index 0 is the left neighbour of the first pixel, so pixel i has its depth at i + 1.
  std::vector<int32_t> up(w + 1), cur(w + 1);
  std::vector<uint32_t> colours(w);
  for (int i = 0; i <= w; ++i) {
    up[i] = 0x80000 + ((i / 9) % 3) * 0x300;
    // For example, cur[45] is 0x80000 + 3 × 0x200 + 5 × 0x80 = 0x80880, over up[45] = 0x80600.
    cur[i] = 0x80000 + ((i / 6) % 4) * 0x200 + (i > 40 ? (i - 40) * 0x80 : 0);
  }
  for (int i = 0; i < w; ++i) colours[i] = (i / 16) % 2 ? 0x00C04020 : 0x00204080;
  float s = 100 * map.depth_scale / 100;

  std::vector<uint32_t> reused(w), each(w);
  // A difference this relief can't produce, so the first pixel is shaded and doesn't take the
  // initial last_result of 0.
  int32_t last_dx = static_cast<int32_t>(0xF0000000), last_dy = last_dx;
  uint32_t last_pixel = 0, last_result = 0;
  for (int i = 0; i < w; ++i) {
    int32_t z = cur[i + 1], dx = cur[i] - z, dy = z - up[i + 1];
    // The colour has to match as well: it changes every 16 pixels, also where the slopes stay the
    // same.
    if (dx == last_dx && dy == last_dy && colours[i] == last_pixel) {
      reused[i] = last_result;
    } else {
      int16_t n[2];
      caller_normal(z, cur[i], up[i + 1], s, n);
      reused[i] = last_result = shade(map, n, colours[i]);
      last_dx = dx, last_dy = dy, last_pixel = colours[i];
    }
  }
  for (int i = w - 1; i >= 0; --i) {  // the other way round: no state carried between pixels
    int16_t n[2];
    caller_normal(cur[i + 1], cur[i], up[i + 1], s, n);
    each[i] = shade(map, n, colours[i]);
  }
  EXPECT_EQ(reused, each);
}

TEST_F(ShadeTest, TableAgreesWithDirectLighting) {
  add(0.9f, -1.0f, 1.0f, 4.0f);
  add(0.4f, 1.0f, 0.3f, 2.0f);
  // The last two go beyond the 2032 that caller_normal can give, so the table lookup is also tried
  // with oversized normals.
  const int16_t normals[][2] = {{0, 0}, {1024, -2048}, {-3000, 1000}, {4096, 0}, {8000, 8000}};
  for (const auto& n : normals) {
    emap_entry direct, from_table;
    // A null table makes get_emap work from the lights directly.
    map.get_emap(nullptr, n, &direct);
    ASSERT_TRUE(map.compute_map());
    map.get_emap(map.table, n, &from_table);
    EXPECT_NEAR(direct.red, from_table.red, 80) << n[0] << "," << n[1];
    EXPECT_NEAR(direct.highlight, from_table.highlight, 200) << n[0] << "," << n[1];
  }
}

// Stands in for a reflected image of one fixed colour, 0x102030 in 12-bit channels, and records
// where it was sampled.
class MirrorMap : public CEmap {
 public:
  bool sample_reflected_image(int16_t x, int16_t y, uint16_t* colour) override {
    last_x = x, last_y = y;
    colour[0] = 0x10 << 4, colour[1] = 0x20 << 4, colour[2] = 0x30 << 4;
    return true;
  }
  int16_t last_x = -1, last_y = -1;
};

TEST(ShadeReflection, FullReflectionShowsTheReflectedImageAndNoneIgnoresIt) {
  MirrorMap map;
  map.shine = 0;
  const int16_t flat[2] = {0, 0};
  map.refl = 4096;
  EXPECT_EQ(shade(map, flat, 0x00FFFFFF), 0x00102030u);
  EXPECT_NEAR(map.last_x, 4095, 1);  // a flat surface mirrors the middle of the image
  EXPECT_NEAR(map.last_y, 4095, 1);
  map.refl = 0;
  // The earlier call left a position here; -1 survives only if the image isn't sampled again.
  map.last_x = -1;
  shade(map, flat, 0x00FFFFFF);
  EXPECT_EQ(map.last_x, -1);
  CEmap plain;  // nothing to reflect: the lit colour stays
  plain.refl = 4096;
  plain.shine = 0;
  EXPECT_NE(shade(plain, flat, 0x00FFFFFF), 0x00102030u);
}

TEST(ShadeLights, TableOfTwentyLightsFillsUpAndDirectionsAreUnitVectors) {
  CEmap map;
  EXPECT_EQ(map.light_count, 1);
  // (3, 0, 4) has length 5, so the stored direction is (0.6, 0, 0.8).
  const float d[3] = {3.0f, 0.0f, 4.0f};
  while (map.light_count < CEmap::kLightCapacity) ASSERT_TRUE(map.add_light(1.0f, d, kWhite, 4));
  EXPECT_FALSE(map.add_light(1.0f, d, kWhite, 4));
  EXPECT_EQ(map.light_count, 20);
  EXPECT_FLOAT_EQ(map.lights[5].direction_x, 0.6f);
  EXPECT_FLOAT_EQ(map.lights[5].direction_z, 0.8f);
  // Writing the fields directly skips the scaling in add_light; init_lightvec has to restore unit
  // length, and turns a zero direction into straight overhead.
  map.lights[3].direction_x = 0.0f, map.lights[3].direction_y = 2.0f, map.lights[3].direction_z = 0;
  map.lights[4].direction_x = map.lights[4].direction_y = map.lights[4].direction_z = 0;
  map.init_lightvec();
  EXPECT_FLOAT_EQ(map.lights[3].direction_y, 1.0f);
  EXPECT_FLOAT_EQ(map.lights[4].direction_z, 1.0f);
}

}  // namespace
