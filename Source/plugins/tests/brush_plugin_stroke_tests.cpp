// Strokes painted with the brush plug-ins' variants through the stroke calls the brush tool
// makes and the real brush engine: the variant chosen by its plug-in's name, its procedure
// installed by the Lock, and the pixels under the stroke checked against what the variant's
// arithmetic gives for the canvas colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "brushes/method_categories.h"
#include "scripts/script_registry.h"
#include "paint/brush_plugins.h"
#include "paint/tests/stroke_fixture.h"
#include "plugins/tests/plugin_brush_stroke_test.h"
#include "plugin/brush_plugin_engine.h"
#include "plugins/brushes/hue_brush.h"
#include "plugins/brushes/relief_add_grain.h"
#include "plugins/plugin_host.h"
#include "plugins/brushes/brush_frame.h"
#include "plugins/suites/basic_suite.h"
#include "plugins/suites/picture_suite.h"
#include "app/values/random_numbers.h"
#include "scoped_override.h"

namespace {

constexpr int16_t kW = 80, kH = 40;

// The procedure the variant installed, with the colour and amount of the dabs it was handed.
BrushPixelProc wrapped = nullptr;
DabState seen{};
void seeing_proc(PixelRun* run, DabState* state) {
  seen = *state;
  wrapped(run, state);
}

// The glow of one channel value at full weight, as written: the threshold from the colour and
// the amount, the overflow of the other channels shared half each.
uint32_t reference_glow(uint32_t pixel, uint32_t colour, int32_t amount) {
  int c[3], x[3];
  for (int k = 0; k < 3; ++k) {
    c[k] = static_cast<int>((colour >> (16 - 8 * k)) & 0xFF);
    x[k] = static_cast<int>((pixel >> (16 - 8 * k)) & 0xFF);
  }
  const int sum = c[0] + c[1] + c[2];
  const double k = sum == 765 ? 0.0 : sum * (amount / 65536.0) / (765 - sum);
  int x1[3], e[3];
  for (int i = 0; i < 3; ++i) {
    x1[i] = std::max(0, x[i] - static_cast<int>((255 - c[i]) * k)) + c[i];
    e[i] = x1[i] > 255 ? x1[i] - 255 : 0;
  }
  uint32_t out = 0;
  for (int i = 0; i < 3; ++i) {
    const int share = (e[(i + 1) % 3] + e[(i + 2) % 3] + 1) / 2;
    out |= static_cast<uint32_t>(std::min(255, x1[i] + share)) << (16 - 8 * i);
  }
  return out;
}

class BrushPluginStroke : public plugintest::PluginBrushStrokeTest {
 protected:
  // The variant of the plug-in item named, made current as the method pop-up does.
  void choose(const char* identifier) {
    choose_variant(identifier);
    wrapped = dabworks::installed_brush_procs().pixel;
    const auto* suite = static_cast<const AIBrushSuite*>(find_suite("KMW Go Plugin Brush", 2));
    ASSERT_EQ(suite->kmwSetPixelProc(seeing_proc, dabworks::installed_brush_procs().pixel_kind), 0);
  }
};

TEST_F(BrushPluginStroke, AHueStrokeTurnsRedToTheBlueOfThePaintTheShortWayRound) {
  canvas* c = make_canvas(kW, kH);
  for (int16_t y = 0; y < kH; ++y) {
    std::vector<uint32_t> row(kW, 0x00FF0000);
    c->plane_database(plane_colour)->pb_put_nomask(y, 0, kW, row.data());
  }
  brush_host_globals.painting_colour[0] = 0x000000FF;
  choose("KMW BNX Hue Brush");
  paint_stroke(15, 20, 65, 20, 25);
  // Along the middle the dabs take the hue to the paint's, keeping saturation and value.
  const HueBrush::HsvBytes paint = HueBrush::rgb_to_hsv_bytes(seen.colour >> 16 & 0xFF, seen.colour >> 8 & 0xFF, seen.colour & 0xFF);
  EXPECT_GE(paint.h, 168);
  for (int16_t y : {19, 20}) {
    const uint32_t p = at(c, 40, y);
    EXPECT_NEAR(HueBrush::rgb_to_hsv_bytes(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF).h, paint.h, 1) << y;
  }
  int changed = 0;
  for (int16_t y = 0; y < kH; ++y)
    for (int16_t x = 0; x < kW; ++x) {
      const uint32_t p = at(c, x, y);
      const HueBrush::HsvBytes hsv = HueBrush::rgb_to_hsv_bytes(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
      // Only the hue moves, and only from 0 down towards 170.
      ASSERT_TRUE(hsv.h == 0 || hsv.h >= 170) << x << "," << y << " hue " << int(hsv.h);
      ASSERT_EQ(hsv.v, 255);
      ASSERT_GE(hsv.s, 254);
      if (p != 0x00FF0000) ++changed;
      if (x < 5 || y < 10 || y > 30) { ASSERT_EQ(p, 0x00FF0000u) << x << "," << y; }
    }
  EXPECT_GT(changed, 200);
  // The stroke is one undo step.
  undo_last_operation(false);
  EXPECT_EQ(at(c, 40, 20), 0x00FF0000u);
}

TEST_F(BrushPluginStroke, AGlowStrokeOfWhiteBrightensGreyTowardsWhiteAlongItsMiddle) {
  canvas* c = make_canvas(kW, kH);
  for (int16_t y = 0; y < kH; ++y) {
    std::vector<uint32_t> row(kW, 0x00808080);
    c->plane_database(plane_colour)->pb_put_nomask(y, 0, kW, row.data());
  }
  brush_host_globals.painting_colour[0] = 0x00FFFFFF;
  choose("KMW BNX Glow Brush");
  paint_stroke(15, 20, 65, 20, 25);
  // Dab after dab at full weight the middle reaches what the glow of itself no longer changes.
  uint32_t want = 0x00808080;
  for (int i = 0; i < 50; ++i) want = reference_glow(want, seen.colour, seen.amount);
  // The middle pixel is under a few dabs of less than full coverage: it nears that value.
  EXPECT_GT(want & 0xFF, 0x80u);
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(static_cast<int>(at(c, 40, 20) >> (8 * k) & 0xFF), static_cast<int>(want >> (8 * k) & 0xFF), 4);
  for (int16_t y = 0; y < kH; ++y)
    for (int16_t x = 0; x < kW; ++x) {
      const uint32_t p = at(c, x, y);
      // White adds the same to every channel: the greys only brighten.
      ASSERT_EQ(p >> 16 & 0xFF, p & 0xFF);
      ASSERT_EQ(p >> 8 & 0xFF, p & 0xFF);
      ASSERT_GE(p & 0xFF, 0x80u);
    }
  EXPECT_EQ(at(c, 2, 2), 0x00808080u);
}

TEST_F(BrushPluginStroke, AnAddGrainProcedureGetsNeutralGrainWithoutAPaperAndDarkensByTheDither) {
  canvas* c = make_canvas(kW, kH);
  for (int16_t y = 0; y < kH; ++y) {
    std::vector<uint32_t> row(kW, 0x00808080);
    c->plane_database(plane_colour)->pb_put_nomask(y, 0, kW, row.data());
  }
  // The Add Grain procedure installed for the first plug-in method, as its Lock does.
  choose("KMW BNX Glow Brush");
  const auto* suite = static_cast<const AIBrushSuite*>(find_suite("KMW Go Plugin Brush", 2));
  wrapped = ReliefBrush::add_grain_pixel_proc;
  ASSERT_EQ(suite->kmwSetPixelProc(seeing_proc, kPixelProcGrain), 0);
  ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  current_brush_variant.advance = 2.0f;  // dabs far apart: each pixel under few of them
  ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  paint_stroke(15, 20, 65, 20, 25);
  int darker = 0;
  for (int16_t y = 0; y < kH; ++y)
    for (int16_t x = 0; x < kW; ++x) {
      const uint32_t p = at(c, x, y);
      ASSERT_EQ(p >> 16 & 0xFF, p & 0xFF);
      ASSERT_LE(p & 0xFF, 0x80u);
      ASSERT_GE(p & 0xFF, 0x80u - 2 * 8);
      if (p != 0x00808080) ++darker;
    }
  EXPECT_GT(darker, 20);
}

}  // namespace

namespace {

// A dab procedure in the written order of engine calls: it stamps a fixed colour through the
// row walk wherever the dab covers, reading and writing the picture's rows.
struct StampContext {
  DabRowHead head;
  picture* target = nullptr;
  uint32_t* dab = nullptr;
  uint32_t* run = nullptr;
  uint32_t* dab_row = nullptr;
  int32_t rows_started = 0;
};
const AIBrushSuite* stamp_brush = nullptr;
const PictureSuite* stamp_pictures = nullptr;
ShortRect last_rect{};

void* stamp_row_start(int16_t row, void* context) {
  auto* c = static_cast<StampContext*>(context);
  c->head.row = static_cast<int16_t>(row + c->head.offset_v);
  c->dab_row = c->dab + static_cast<size_t>(row) * c->head.stride;
  ++c->rows_started;
  return c->dab_row;
}

void stamp_row(const uint8_t* coverage, int16_t count, int16_t first, int32_t, void* context) {
  auto* c = static_cast<StampContext*>(context);
  const int16_t column = static_cast<int16_t>(first + c->head.offset_h);
  stamp_pictures->kmwGetPlaneRow(c->target, 0, c->head.row, column, count, c->run);
  for (int16_t i = 0; i < count; ++i)
    if (coverage[i]) c->run[i] = c->dab_row[first + i];
  stamp_pictures->kmwPutPlaneRow(c->target, 0, c->head.row, column, count, c->run);
}

void stamp_dab(void* a1, void* a2, int32_t*, picture* target, DabState*) {
  StampContext c;
  c.target = target;
  stamp_brush->kmwStartDab(a2, 0);
  stamp_brush->kmwPrepareDab();
  ShortRect r{};
  stamp_brush->kmwGetDabRect(a1, a2, &r);
  last_rect = r;
  int16_t height = 0, width = 0;
  stamp_pictures->kmwGetPictureSize(target, &height, &width);
  int32_t first = 0, second = 0;
  int16_t offset = 0;
  stamp_brush->kmwGetDabBuffers(&c.dab, &first, &second, &c.run, &offset);
  if (!c.dab || r.top >= height || r.bottom < 0 || r.left >= width || r.right < 0) return;
  stamp_pictures->kmwMarkDocumentChanged();
  // The dab buffer holds the rectangle's pixels: fill it with the stamp's colour.
  for (int32_t i = 0; i < first * second; ++i) c.dab[i] = 0x00123456;
  const ShortRect bounds{0, 0, height, width};
  stamp_brush->kmwWalkDabRows(a1, a2, &bounds, &c, setup_dab_rows, stamp_row_start, stamp_row);
}

TEST_F(BrushPluginStroke, ADabProcedureWalksTheDabsRowsAndItsChangesAreOneUndoStep) {
  canvas* c = make_canvas(kW, kH);
  choose("KMW BNX Glow Brush");
  stamp_brush = static_cast<const AIBrushSuite*>(find_suite("KMW Go Plugin Brush", 2));
  stamp_pictures = static_cast<const PictureSuite*>(find_suite("KMW Picture Suite", 2));
  ASSERT_EQ(stamp_brush->kmwSetDabProc(stamp_dab), 0);
  ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
  paint_stroke(15, 20, 65, 20, 25);
  EXPECT_GT(last_rect.bottom, last_rect.top);
  int stamped = 0;
  for (int16_t y = 0; y < kH; ++y)
    for (int16_t x = 0; x < kW; ++x) {
      const uint32_t p = at(c, x, y);
      ASSERT_TRUE(p == 0x00FFFFFF || p == 0x00123456) << x << "," << y;
      if (p == 0x00123456) ++stamped;
      // Nothing lands outside the stroke's dabs.
      if (x < 5 || x > 75 || y < 10 || y > 30) { ASSERT_EQ(p, 0x00FFFFFFu) << x << "," << y; }
    }
  EXPECT_GT(stamped, 100);
  EXPECT_EQ(at(c, 40, 20), 0x00123456u);
  undo_last_operation(false);
  EXPECT_EQ(at(c, 40, 20), 0x00FFFFFFu);
}

}  // namespace

namespace {

TEST_F(BrushPluginStroke, ARecordedHueStrokeChoosesItsVariantByNameAndPaintsTheSameWhenPlayedBack) {
  canvas* c = make_canvas(kW, kH);
  auto fill_red = [&] {
    for (int16_t y = 0; y < kH; ++y) {
      std::vector<uint32_t> row(kW, 0x00FF0000);
      c->plane_database(plane_colour)->pb_put_nomask(y, 0, kW, row.data());
    }
  };
  fill_red();
  // The program's commands registered as at start-up, the stroke records with them.
  detach_recording_session(&session_);
  ASSERT_TRUE(register_builtin_script_commands());
  ASSERT_TRUE(register_stroke_records());
  attach_recording_session(&session_);
  brush_host_globals.painting_colour[0] = 0x000000FF;
  choose("KMW BNX Hue Brush");
  record_current_method();
  paint_stroke(15, 20, 65, 20, 25);
  const std::vector<uint32_t> live = pixels(c);
  ASSERT_NE(live, std::vector<uint32_t>(live.size(), 0x00FF0000));
  detach_recording_session(&session_);
  const std::vector<int16_t> ops = opcodes(session_);
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops.front(), kPluginMethodOpcode) << ::testing::PrintToString(ops);

  // Another method meanwhile; the session names the plug-in's variant again.
  current_brush_variant.pen_type = brush::kMethodOpacity;
  select_brush_plugin();
  ASSERT_EQ(current_brush_plugin, nullptr);
  fill_red();
  PlaybackState state;
  session_.read_position = 0;
  ASSERT_TRUE(play_session(&session_, &state));
  ASSERT_NE(current_brush_plugin, nullptr);
  EXPECT_EQ(current_brush_variant.pen_type, current_brush_plugin->brush_number);
  EXPECT_EQ(pixels(c), live);
}

}  // namespace

namespace {

// Every variant of the brush plug-ins, by the names the method pop-up chooses them by.
constexpr const char* kEveryVariant[] = {
    "KMW BNX Glow Brush",           "KMW BNX Overlay Brush",          "KMW BNX Hue Brush",
    "KMW BNX Hue Add Brush",        "KMW BNX Hue Sat Brush",          "KMW BNX Sat Add Brush",
    "KMW BNX Val Add Brush",        "KMW BNX Val Add Sat Sub Brush",  "KMW TWQ Graphic Print Brush",
    "KMW TWQ Add Grain Brush",      "KMW TWQ Blur Brush",             "KMW TWQ Sharpen Brush",
    "KMW TWQ Relief Brush",         "KMW TWQ Comb Brush",             "KMW TWQ Scratch Remover Brush",
    "KMW TWQ Confusion Brush",      "KMW TWQ Simple Diffuse Brush",   "KMW TWQ Diffuse Motion Brush",
    "KMW TWQ Diffuse Pull Brush",   "KMW TWQ Liquid Brush",           "KMW TWQ Bulge Brush",
    "KMW TWQ Pinch Brush",          "KMW TWQ Left Twirl Brush",       "KMW TWQ Right Twirl Brush",
    "KMW TWQ Deep Well Brush",      "KMW TWQ Horizontal Crease Brush", "KMW TWQ Vertical Crease Brush",
};

// Colour that changes in both directions, so that moving, blurring and recolouring all show.
uint32_t pattern(int16_t x, int16_t y) {
  return static_cast<uint32_t>(x * 3) << 16 | static_cast<uint32_t>(y * 6) << 8 | static_cast<uint32_t>((x * y) & 0xFF);
}

void fill_pattern(picture* p) {
  for (int16_t y = 0; y < p->height; ++y) {
    std::vector<uint32_t> row(static_cast<size_t>(p->width));
    for (int16_t x = 0; x < p->width; ++x) row[x] = pattern(x, y);
    // The top byte too: the layer is opaque as the canvas is.
    p->plane_database(plane_colour)->pb_put(y, 0, p->width, row.data());
  }
}

// The canvas itself takes a plug-in brush's stroke as an opaque layer whose transparency is kept
// does over the same picture (the canvas has no transparency to change), and undoing the stroke
// gives the canvas back as it was. The variants that scatter or dither start from one seed.
TEST_F(BrushPluginStroke, EveryVariantPaintsTheCanvasAsItPaintsAnOpaqueLayerAndUndoGivesTheCanvasBack) {
  brush_host_globals.painting_colour[0] = 0x00C03010;
  testkit::ScopedOverride<uint8_t> preserve(layer_preserve_transparency, 1);
  const auto seed = [] {
    g_random_state = 12345;
    g_random_seeded = 1;
  };
  for (const char* name : kEveryVariant) {
    SCOPED_TRACE(name);
    // On a layer: the canvas under it holds the same pixels, the layer is opaque.
    canvas* under = make_canvas(kW, kH);
    fill_pattern(under);
    picture* l = add_layer(kW, kH, 0, 0);
    fill_pattern(l);
    choose_variant(name);
    seed();
    paint_stroke(15, 20, 65, 22, 25);
    const std::vector<uint32_t> on_layer = pixels(l);
    const std::vector<uint32_t> untouched = pixels(under);

    canvas* c = make_canvas(kW, kH);
    fill_pattern(c);
    const std::vector<uint32_t> before = pixels(c);
    // The layer's stroke stayed on the layer.
    ASSERT_EQ(untouched, before);
    choose_variant(name);
    seed();
    paint_stroke(15, 20, 65, 22, 25);
    const std::vector<uint32_t> on_canvas = pixels(c);
    EXPECT_NE(on_canvas, before) << "the stroke left the canvas as it was";
    EXPECT_EQ(on_canvas, on_layer);
    undo_last_operation(false);
    EXPECT_EQ(pixels(c), before);
  }
}

}  // namespace
