#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "CEmap.h"
#include "impasto_lighting.h"

namespace {

const float kWhite[3] = {1.0f, 1.0f, 1.0f};
constexpr uint32_t kLit = 0xFF000000;
constexpr int32_t kFlat = 0x8000;

// A unit normal of 127 × 16 from the slope, worked out in double precision.
int16_t reference_part(double along, double other) {
  const double k = 127.0 / std::sqrt(1.0 + along * along + other * other);
  return static_cast<int16_t>(std::clamp(static_cast<int32_t>(along * k) * 16, -2047, 2047));
}

int16_t normal_x(uint32_t packed) { return static_cast<int16_t>(packed & 0xFFFF); }
int16_t normal_y(uint32_t packed) { return static_cast<int16_t>(packed >> 16); }

class ImpastoLightingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    map.light_count = 0;
    map.shine = 0;
    map.refl = 0;
    map.picture = 4096;
    map.amount = 100;
    map.depth_scale = 1.0f / 1024.0f;
  }
  void light_from(float x, float y, float z) {
    const float d[3] = {x, y, z};
    ASSERT_TRUE(map.add_light(1.0f, d, kWhite, 8));
    map.init_lightvec();
    ASSERT_TRUE(map.compute_map());
  }
  CEmap map;
};

// A 3 × 3 field: a ridge in the middle column, one step higher in the bottom row.
//   flat        flat+1024  flat
//   flat        flat+1024  flat
//   flat+512    flat+1536  flat+512
const uint32_t kField[3][3] = {
    {kLit | kFlat, kLit | (kFlat + 1024), kLit | kFlat},
    {kLit | kFlat, kLit | (kFlat + 1024), kLit | kFlat},
    {kLit | (kFlat + 512), kLit | (kFlat + 1536), kLit | (kFlat + 512)},
};

TEST_F(ImpastoLightingTest, NormalsOfHandMadeFieldFollowTheSlopes) {
  // Each value against its left neighbour and the one above it (the field's edges repeat).
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      const uint32_t z = kField[r][c], left = kField[r][c > 0 ? c - 1 : c], above = kField[r > 0 ? r - 1 : r][c];
      uint32_t packed = 0;
      map.compute_normals(&z, &above, &packed, &left, 1);
      const double fx = (static_cast<double>(left & 0xFFFFFF) - (z & 0xFFFFFF)) / 1024.0;
      const double fy = (static_cast<double>(z & 0xFFFFFF) - (above & 0xFFFFFF)) / 1024.0;
      EXPECT_EQ(normal_x(packed), reference_part(fx, fy)) << r << "," << c;
      EXPECT_EQ(normal_y(packed), reference_part(fy, fx)) << r << "," << c;
    }
  }
  // The ridge's left face leans left, its right face right; the raised bottom row faces up.
  uint32_t n = 0;
  map.compute_normals(&kField[0][1], &kField[0][1], &n, &kField[0][0], 1);
  EXPECT_EQ(normal_x(n), -89 * 16);
  map.compute_normals(&kField[0][2], &kField[0][2], &n, &kField[0][1], 1);
  EXPECT_EQ(normal_x(n), 89 * 16);
  map.compute_normals(&kField[2][0], &kField[1][0], &n, &kField[2][0], 1);
  EXPECT_EQ(normal_x(n), 0);
  EXPECT_EQ(normal_y(n), reference_part(0.5, 0.0));
}

TEST_F(ImpastoLightingTest, AmountScalesTheSlopeAndZeroFlattensIt) {
  uint32_t n = 0;
  map.amount = 200;
  map.compute_normals(&kField[0][2], &kField[0][2], &n, &kField[0][1], 1);
  EXPECT_EQ(normal_x(n), reference_part(2.0, 0.0));
  map.amount = 0;
  map.compute_normals(&kField[0][2], &kField[0][2], &n, &kField[0][1], 1);
  EXPECT_EQ(n, 0u);
}

TEST_F(ImpastoLightingTest, ShadingBrightensFacesTowardsTheLightAndKeepsFlatColour) {
  light_from(1.0f, 0.0f, 1.0f);
  const uint32_t grey = 0x00808080;
  uint32_t towards = 0, away = 0, flat = 0;
  map.compute_normals(&kField[0][2], &kField[0][2], &towards, &kField[0][1], 1);
  map.compute_normals(&kField[0][1], &kField[0][1], &away, &kField[0][0], 1);
  const uint32_t normals[3] = {towards, away, flat};
  const uint32_t colours[3] = {grey, grey, grey};
  uint32_t shaded[3] = {};
  map.render_shaded(colours, normals, shaded, 3);
  for (int shift : {0, 8, 16}) {
    const auto lit = [&](int i) { return (shaded[i] >> shift) & 0xFF; };
    EXPECT_GT(lit(0), lit(2));
    EXPECT_LT(lit(1), lit(2));
  }
  // Straight overhead light leaves a flat surface its colour.
  map.light_count = 0;
  light_from(0.0f, 0.0f, 1.0f);
  map.render_shaded(colours, &flat, shaded, 1);
  EXPECT_EQ(shaded[0], grey);
}

// A low light shows the relief most: the face of a ridge turned from it falls into shadow, so that
// even white paint on a white ground shows its strokes, and a mid grey is lit on one face and
// shadowed on the other; a light from behind the surface leaves the flat paint its colour.
TEST_F(ImpastoLightingTest, ALowLightShadesTheFaceTurnedFromIt) {
  uint32_t towards = 0, away = 0;
  const uint32_t flat = 0;
  for (const float height : {0.05f, 0.3f}) {
    SCOPED_TRACE(height);
    map.light_count = 0;
    light_from(1.0f, 0.0f, height);
    map.compute_normals(&kField[0][2], &kField[0][2], &towards, &kField[0][1], 1);
    map.compute_normals(&kField[0][1], &kField[0][1], &away, &kField[0][0], 1);
    for (const uint32_t colour : {0x00FFFFFFu, 0x00808080u}) {
      SCOPED_TRACE(colour);
      const uint32_t normals[3] = {towards, away, flat};
      const uint32_t colours[3] = {colour, colour, colour};
      uint32_t shaded[3] = {};
      map.render_shaded(colours, normals, shaded, 3);
      EXPECT_EQ(shaded[2], colour);
      EXPECT_LE((shaded[1] & 0xFF) + 20, colour & 0xFF);
      if (colour != 0x00FFFFFFu) {
        EXPECT_GT(shaded[0] & 0xFF, colour & 0xFF);
      }
    }
  }
  map.light_count = 0;
  light_from(1.0f, 0.0f, -0.5f);
  const uint32_t grey = 0x00808080;
  uint32_t shaded = 0;
  map.render_shaded(&grey, &flat, &shaded, 1);
  EXPECT_EQ(shaded, grey);
}

// A document's own map, with its lights from the upper left and its shine: paint without height
// shows its colour as it is, for dark and light colours alike, while the slopes of a stroke are
// lit and shadowed around it and a brighter exposure lifts the whole.
TEST(ImpastoDefaultLighting, AFlatSurfaceKeepsItsColourAndOnlyTheReliefIsLit) {
  CEmap map;
  map.init_lightvec();
  ASSERT_TRUE(map.compute_map());
  ASSERT_GT(map.shine, 0);
  const uint32_t flat = 0;
  const uint32_t colours[] = {0x00000000, 0x00101010, 0x0022DE7E, 0x00808080, 0x00C83214, 0x00FFFFFF};
  for (uint32_t colour : colours) {
    uint32_t shaded = 0;
    map.render_shaded(&colour, &flat, &shaded, 1);
    EXPECT_EQ(shaded, colour) << std::hex << colour;
  }

  // The two faces of a low ridge, the lit one on the side of the light (upper left).
  const uint32_t low = kLit | kFlat, high = kLit | (kFlat + 256);
  uint32_t towards = 0, away = 0;
  map.compute_normals(&high, &high, &towards, &low, 1);
  map.compute_normals(&low, &low, &away, &high, 1);
  const uint32_t grey = 0x00808080;
  uint32_t lit_towards = 0, lit_away = 0;
  map.render_shaded(&grey, &towards, &lit_towards, 1);
  map.render_shaded(&grey, &away, &lit_away, 1);
  EXPECT_GT(lit_towards & 0xFF, grey & 0xFF);
  EXPECT_LT(lit_away & 0xFF, grey & 0xFF);

  map.exposure = 1.5f;
  ASSERT_TRUE(map.compute_map());
  uint32_t brighter = 0;
  map.render_shaded(&grey, &flat, &brighter, 1);
  EXPECT_GT(brighter & 0xFF, grey & 0xFF);
}

TEST_F(ImpastoLightingTest, RowTakesLeftNeighbourFromItselfAndUpperFromPreviousRowByWeight) {
  light_from(1.0f, 1.0f, 1.0f);
  // Index 0 is the value before the span; the weights are 255, 0 and 128.
  uint32_t current[4] = {kField[2][0], kField[2][0], (kField[2][1] & 0xFFFFFF), (0x80u << 24) | (kField[2][2] & 0xFFFFFF)};
  const uint32_t previous[3] = {kField[1][0], kField[1][1], kField[1][2]};
  uint32_t colours[3] = {0x7F406080, 0x10406080, 0x20406080};
  const uint32_t original[3] = {colours[0], colours[1], colours[2]};
  apply_impasto(&map, colours, current + 1, previous, 3);

  uint32_t normals[3] = {};
  for (int i = 0; i < 3; ++i) map.compute_normals(current + 1 + i, previous + i, normals + i, current + i, 1);
  uint32_t shaded[3] = {};
  map.render_shaded(original, normals, shaded, 3);
  EXPECT_EQ(colours[0], (original[0] & 0xFF000000) | shaded[0]);
  EXPECT_EQ(colours[1], original[1]);  // weight 0: unlit
  for (int shift : {0, 8, 16}) {
    const int a = static_cast<int>((original[2] >> shift) & 0xFF), b = static_cast<int>((shaded[2] >> shift) & 0xFF);
    EXPECT_NEAR(static_cast<int>((colours[2] >> shift) & 0xFF), (a + b) / 2.0, 1.0) << shift;
  }
  EXPECT_EQ(colours[2] >> 24, original[2] >> 24);
}

}  // namespace

TEST_F(ImpastoLightingTest, ALayersRowLightsOnlyAsFarAsItsPixelsAreOpaqueAndTheCanvasIgnoresItsTopByte) {
  light_from(1.0f, 1.0f, 1.0f);
  // Full weight everywhere; the colours' top bytes are an opaque, a half clear and a clear pixel.
  const uint32_t current[4] = {kField[2][0], kField[2][0], kField[2][1], kField[2][2]};
  const uint32_t previous[3] = {kField[1][0], kField[1][1], kField[1][2]};
  const uint32_t original[3] = {0x00406080, 0x80406080, 0xFF406080};
  uint32_t plain[3] = {original[0], original[1], original[2]};
  apply_impasto(&map, plain, current + 1, previous, 3);

  uint32_t canvas_row[3] = {original[0], original[1], original[2]};
  apply_impasto_alpha(&map, canvas_row, current + 1, previous, 3, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(canvas_row[i], plain[i]) << i;

  uint32_t layer_row[3] = {original[0], original[1], original[2]};
  apply_impasto_alpha(&map, layer_row, current + 1, previous, 3, 0);
  EXPECT_EQ(layer_row[0], plain[0]);     // opaque: lit in full
  EXPECT_EQ(layer_row[2], original[2]);  // clear: its colour stays
  ASSERT_NE(plain[1], original[1]);
  for (int shift : {0, 8, 16}) {  // half clear: half way to the lit colour
    const int a = static_cast<int>((original[1] >> shift) & 0xFF), b = static_cast<int>((plain[1] >> shift) & 0xFF);
    EXPECT_NEAR(static_cast<int>((layer_row[1] >> shift) & 0xFF), (a + b) / 2.0, 1.0) << shift;
  }
  EXPECT_EQ(layer_row[1] >> 24, 0x80u);
}
