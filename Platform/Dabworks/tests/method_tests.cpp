// Every method of the table against the stroke contract (undo opened once and each tile saved
// before its first change, every change inside the reported rectangles, undo and redo exact), and
// each family's own invariant: buildup never lightens, density moves one way, colorize keeps the
// luminance, the drip adds no colour, the marker does not build up within a stroke, mask methods
// leave the pixels alone, and the paper grain's bounds.
#include <cmath>
#include <map>
#include <string>

#include "host_harness.h"
#include "methods/method_table.h"

namespace {

using dabworks::GrainForm;
using dabworks::MethodFamily;
using dabworks::MethodInfo;
using dabworks::method_info;
using dabworks::method_table;

constexpr int16_t kW = 520, kH = 400;

uint32_t noise(int32_t x, int32_t y, uint32_t salt) {
  return (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u + salt * 97u);
}

std::vector<uint32_t> noise_image(uint32_t top_mask, uint32_t salt) {
  std::vector<uint32_t> v(static_cast<size_t>(kW) * kH);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      const uint32_t p = noise(x, y, salt);
      v[static_cast<size_t>(y) * kW + x] = (p & 0x00FFFFFFu) | (p & top_mask);
    }
  return v;
}

bool paints_pixels(const MethodInfo& m) {
  return m.family != MethodFamily::kNone && m.family != MethodFamily::kWet && m.family != MethodFamily::kDigitalWet;
}

std::vector<int16_t> dry_methods() {
  std::vector<int16_t> out;
  for (const MethodInfo& m : method_table())
    if (paints_pixels(m)) out.push_back(m.method);
  return out;
}

// The grain question of the brush controls, for the classic dab types: every method but these
// responds to the paper grain.
bool classic_uses_grain(int16_t method) {
  for (int16_t m : {1, 2, 3, 11, 13, 15, 16, 19, 20, 23, 28, 29, 36})
    if (m == method) return false;
  return true;
}

TEST(MethodTable, GrainFormsAgreeWithTheBrushControlsGrainQuestion) {
  for (int16_t m = 1; m <= 39; ++m) {
    const MethodInfo& info = method_info(m);
    EXPECT_EQ(info.method, m);
    EXPECT_EQ(info.grain != GrainForm::kNone, classic_uses_grain(m)) << m << " " << info.name;
  }
  EXPECT_EQ(method_info(0).family, MethodFamily::kNone);
  EXPECT_EQ(method_info(40).family, MethodFamily::kNone);
  EXPECT_EQ(method_info(100).family, MethodFamily::kNone);
  EXPECT_EQ(method_info(17).name, "Drop");
  EXPECT_EQ(method_info(33).name, "Linoleum");
}

class Methods : public harness::EngineHarness {
 protected:
  void SetUp() override {
    EngineHarness::SetUp();
    // A paper of ridges and bumps that every grain form has something to catch on.
    host_->install_paper(48, 64, [](int32_t y, int32_t x) {
      return static_cast<uint8_t>(40 + (noise(x, y, 9) % 180));
    });
    host_->current.radius = 18.0f;
    host_->current.opacity = 0.7f;
    host_->current.grain = 0.5f;
  }

  // A canvas of noise, made the paint target; with on_layer a layer over it takes the paint.
  IPictureDatabase* target(bool on_layer, uint32_t salt = 1) {
    canvas* cv = make_canvas(kW, kH, 0);
    put_pixels(cv->planes[0], kW, kH, noise_image(0, salt));
    if (!on_layer) return cv->planes[0];
    picture* layer = make_picture(kW, kH, 0xFF000000u);
    put_pixels(layer->planes[0], kW, kH, noise_image(0xFF000000u, salt + 1));
    host_->paint_target = layer;
    return layer->planes[0];
  }

  void clone_from_noise() {
    picture* source = make_picture(kW, kH, 0);
    put_pixels(source->planes[0], kW, kH, noise_image(0, 77));
    host_->clone_source = source;
    host_->current.clone_type = 1;
    host_->point_count = 1;
    host_->source_points[0] = {30, 20};
    host_->dest_points[0] = {60, 60};
  }

  void use(int16_t method) {
    host_->current.pen_type = method;
    if (method_info(method).clone) clone_from_noise();
    build();
  }
};

struct ContractCase {
  int16_t method;
  bool on_layer;
  bool preserve;
};

class MethodContract : public Methods, public ::testing::WithParamInterface<ContractCase> {};

TEST_P(MethodContract, UndoRedrawAndChangesKeepTheProtocol) {
  const ContractCase& c = GetParam();
  IPictureDatabase* db = target(c.on_layer);
  host_->preserve_transparency = c.preserve ? 1 : 0;
  use(c.method);
  const bool mask = method_info(c.method).family == MethodFamily::kMask;
  if (mask) db = host_->paint_canvas->planes[0];
  const auto before = pixels(db, kW, kH);
  stroke(20, 30, 500, 370, 40);
  const auto after = pixels(db, kW, kH);

  EXPECT_EQ(host_->undo_opens, 1);
  EXPECT_GE(host_->flushes, 1);
  std::map<std::pair<int, int>, int> touched;
  for (const auto& t : host_->touches) {
    EXPECT_EQ(t.db, db);
    EXPECT_EQ(t.undo_opens_before, 1) << "a tile was saved before the record was opened";
    EXPECT_TRUE(t.save);
    ++touched[{t.column, t.row}];
    // The tile was saved before anything in it changed.
    for (int32_t y = 0; y < 240; ++y)
      for (int32_t x = 0; x < 240; ++x) {
        const int32_t px = t.column * 240 + x, py = t.row * 240 + y;
        if (px >= kW || py >= kH) continue;
        ASSERT_EQ(t.tile_at_touch[y * 240 + x], before[static_cast<size_t>(py) * kW + px]);
      }
  }
  for (const auto& [tile, n] : touched) EXPECT_EQ(n, 1) << "tile saved twice";
  int32_t changed = 0;
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      const size_t i = static_cast<size_t>(y) * kW + x;
      if (before[i] == after[i]) continue;
      ++changed;
      ASSERT_TRUE(harness::inside_any(host_->reports, x, y)) << x << "," << y;
      ASSERT_TRUE(touched.count({x / 240, y / 240})) << x << "," << y;
      if (c.preserve) {
        ASSERT_EQ(after[i] >> 24, before[i] >> 24) << "preserve transparency kept the top byte";
      }
      if (!c.on_layer && !mask) {
        ASSERT_EQ(after[i] >> 24, before[i] >> 24) << "painting the canvas changed its selection";
      }
      if (mask) {
        ASSERT_EQ(after[i] & 0x00FFFFFFu, before[i] & 0x00FFFFFFu) << "a mask method changed the pixels";
      }
    }
  EXPECT_GT(changed, 1000);

  IPictureDatabase* copy = host_->undo_copy_of(db);
  Rect r{32767, 32767, -32767, -32767};
  db->SwapTileArrays(copy, false, r);
  EXPECT_EQ(pixels(db, kW, kH), before) << "undo";
  db->SwapTileArrays(copy, false, r);
  EXPECT_EQ(pixels(db, kW, kH), after) << "redo";
}

std::vector<ContractCase> contract_cases() {
  std::vector<ContractCase> out;
  for (int16_t m : dry_methods()) {
    out.push_back({m, false, false});
    if (method_info(m).family == MethodFamily::kMask) continue;
    out.push_back({m, true, false});
    out.push_back({m, true, true});
  }
  return out;
}

std::string contract_name(const ::testing::TestParamInfo<ContractCase>& info) {
  const MethodInfo& m = method_info(info.param.method);
  std::string name = m.name.empty() ? "Method5" : std::string(m.name);
  return name + (info.param.on_layer ? (info.param.preserve ? "PreservedLayer" : "Layer") : "Canvas");
}

INSTANTIATE_TEST_SUITE_P(EveryMethod, MethodContract, ::testing::ValuesIn(contract_cases()), contract_name);

// Family invariants, each checked pixel by pixel over a stroke that crosses itself.
class MethodFamilies : public Methods, public ::testing::WithParamInterface<int16_t> {
 protected:
  std::pair<std::vector<uint32_t>, std::vector<uint32_t>> paint_crossing(bool on_layer, uint32_t colour) {
    IPictureDatabase* db = target(on_layer, 3);
    host_->colour_pair[0] = colour;
    const auto before = pixels(db, kW, kH);
    stroke(30, 30, 490, 370, 25);
    stroke(490, 30, 30, 370, 25);
    return {before, pixels(db, kW, kH)};
  }
};

int channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

TEST_P(MethodFamilies, EachFamilyKeepsItsInvariant) {
  const int16_t m = GetParam();
  const MethodInfo& info = method_info(m);
  use(m);
  const auto [before, after] = paint_crossing(false, 0x0080C040);
  int32_t changed = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    const uint32_t b = before[i], a = after[i];
    changed += a != b;
    for (int shift = 0; shift <= 16; shift += 8) {
      switch (info.family) {
        case MethodFamily::kBuildup:
        case MethodFamily::kMarkerBuildup:
        case MethodFamily::kIncreaseDensity:
          ASSERT_LE(channel(a, shift), channel(b, shift)) << "darkening methods never lighten";
          break;
        case MethodFamily::kRemoveDensity:
          ASSERT_GE(channel(a, shift), channel(b, shift)) << "bleaching never darkens";
          break;
        case MethodFamily::kCover:
        case MethodFamily::kMarkerCover:
          if (!info.clone) {
            const int lo = std::min(channel(b, shift), channel(0x0080C040, shift));
            const int hi = std::max(channel(b, shift), channel(0x0080C040, shift));
            ASSERT_GE(channel(a, shift), lo);
            ASSERT_LE(channel(a, shift), hi);
          }
          break;
        default: break;
      }
    }
    if (info.family == MethodFamily::kColorize) {
      const double yb = 0.299 * channel(b, 16) + 0.587 * channel(b, 8) + 0.114 * channel(b, 0);
      const double ya = 0.299 * channel(a, 16) + 0.587 * channel(a, 8) + 0.114 * channel(a, 0);
      // Each dab keeps the luminance to its rounding; a pixel under many dabs walks a little.
      ASSERT_NEAR(ya, yb, 3.0) << "colorize keeps the luminance";
    }
  }
  EXPECT_GT(changed, 1000) << info.name;
}

std::vector<int16_t> invariant_methods() {
  std::vector<int16_t> out;
  for (int16_t m : dry_methods()) {
    const MethodFamily f = method_info(m).family;
    if (f != MethodFamily::kMask && f != MethodFamily::kDrip && f != MethodFamily::kEraser) out.push_back(m);
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Families, MethodFamilies, ::testing::ValuesIn(invariant_methods()),
                         [](const auto& info) {
                           const MethodInfo& m = method_info(info.param);
                           return m.name.empty() ? std::string("Method5") : std::string(m.name);
                         });

TEST_F(Methods, WhiteBuildupChangesNothing) {
  use(3);
  IPictureDatabase* db = target(false);
  const auto before = pixels(db, kW, kH);
  host_->colour_pair[0] = 0x00FFFFFF;
  stroke(30, 240, 490, 240, 10);
  EXPECT_EQ(pixels(db, kW, kH), before);
}

// A clear layer over white shows what the same build-up strokes leave on a white canvas: light
// strokes, dark ones, a coloured one, each crossing itself so that paint builds on paint.
TEST_F(Methods, BuildupOnAClearLayerShowsOverWhiteAsOnTheCanvas) {
  struct Case {
    int16_t method;
    uint32_t colour;
    float opacity;
  };
  for (const Case& c : {Case{6, 0x00202020, 0.55f}, Case{6, 0x00202020, 1.0f}, Case{3, 0x0080C040, 0.3f},
                        Case{38, 0x00303030, 0.55f}}) {
    host_->current.opacity = c.opacity;
    use(c.method);
    host_->colour_pair[0] = c.colour;
    auto paint = [&](bool on_layer) {
      canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
      IPictureDatabase* db = cv->planes[0];
      if (on_layer) {
        picture* layer = make_picture(kW, kH, 0xFF000000u);
        host_->paint_target = layer;
        db = layer->planes[0];
      }
      stroke(30, 30, 490, 370, 25);
      stroke(490, 30, 30, 370, 25);
      return pixels(db, kW, kH);
    };
    const auto on_canvas = paint(false), on_layer = paint(true);
    int32_t worst = 0, painted = 0;
    for (size_t i = 0; i < on_canvas.size(); ++i) {
      const uint32_t l = on_layer[i];
      const int32_t a = 255 - static_cast<int32_t>(l >> 24);
      painted += on_canvas[i] != 0x00FFFFFFu;
      for (int shift = 0; shift <= 16; shift += 8) {
        const int32_t seen = 255 - (a * (255 - channel(l, shift)) + 127) / 255;
        worst = std::max(worst, std::abs(seen - channel(on_canvas[i], shift)));
      }
    }
    EXPECT_GT(painted, 1000) << c.method;
    // Each dab rounds the look once on either target.
    EXPECT_LE(worst, 3) << c.method << " " << std::hex << c.colour;
  }
}

// Over a picture of two colours the drip only moves pixels: everything it leaves lies between
// the two.
TEST_F(Methods, TheDripAddsNoColour) {
  for (const int16_t m : {17, 25, 26, 27}) {
    use(m);
    canvas* cv = make_canvas(kW, kH, 0);
    std::vector<uint32_t> stripes(static_cast<size_t>(kW) * kH);
    const uint32_t a = 0x00C82810, b = 0x0014B45A;
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) stripes[static_cast<size_t>(y) * kW + x] = (x / 9 + y / 13) % 2 ? a : b;
    put_pixels(cv->planes[0], kW, kH, stripes);
    host_->current.opacity = 1.0f;
    host_->current.grain = 1.0f;
    build();
    stroke(40, 200, 480, 210, 30);
    int32_t moved = 0;
    const auto after = pixels(cv->planes[0], kW, kH);
    for (size_t i = 0; i < after.size(); ++i) {
      const uint32_t p = after[i];
      // The share of b along the line from a to b, from the red channel; the others agree.
      const double t = (channel(p, 16) - channel(a, 16)) / static_cast<double>(channel(b, 16) - channel(a, 16));
      ASSERT_GE(t, -0.01) << m;
      ASSERT_LE(t, 1.01) << m;
      for (int shift : {8, 0}) {
        const double expect = channel(a, shift) + t * (channel(b, shift) - channel(a, shift));
        // Each dab rounds each channel, and the drag carries earlier dabs' rounding along.
        ASSERT_NEAR(channel(p, shift), expect, 6.0) << m << std::hex << " " << p;
      }
      moved += p != stripes[i];
    }
    EXPECT_GT(moved, 200) << m;
  }
}

// A blender on a clear layer moves nothing of its own; with the pick-up-underlying-colour option
// on it moves the picture under the layer onto the layer, and leaves the canvas alone.
TEST_F(Methods, TheDripOnAClearLayerPicksUpWhatLiesBelowOnlyWithTheOption) {
  const uint32_t a = 0x00C82810, b = 0x0014B45A;
  std::vector<uint32_t> stripes(static_cast<size_t>(kW) * kH);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) stripes[static_cast<size_t>(y) * kW + x] = (x / 9 + y / 13) % 2 ? a : b;
  for (const int16_t m : {17, 25, 26, 27})
    for (const uint8_t pick_up : {0, 1}) {
      use(m);
      host_->current.opacity = 1.0f;
      host_->current.grain = 1.0f;
      build();
      canvas* cv = make_canvas(kW, kH, 0);
      put_pixels(cv->planes[0], kW, kH, stripes);
      picture* layer = make_picture(kW, kH, 0xFF000000u);
      host_->paint_target = layer;
      host_->pick_up = pick_up;
      stroke(40, 200, 480, 210, 30);
      EXPECT_EQ(pixels(cv->planes[0], kW, kH), stripes) << m;
      int32_t painted = 0;
      for (const uint32_t p : pixels(layer->planes[0], kW, kH)) {
        if ((p >> 24) == 0xFF) continue;
        ++painted;
        // What reaches the layer is the stripes' colours, mixed along the drag.
        const double t = (channel(p, 16) - channel(a, 16)) / static_cast<double>(channel(b, 16) - channel(a, 16));
        ASSERT_GE(t, -0.02) << m << std::hex << " " << p;
        ASSERT_LE(t, 1.02) << m << std::hex << " " << p;
      }
      if (pick_up)
        EXPECT_GT(painted, 2000) << m;
      else
        EXPECT_EQ(painted, 0) << m;
    }
  host_->pick_up = 0;
}

// Going back over its own track within one stroke, a marker adds nothing: the stroke equals the
// way out alone.
TEST_F(Methods, AMarkerStrokeGoingOverItselfDoesNotBuildUp) {
  for (const int16_t m : {38, 39}) {
    use(m);
    host_->current.advance = 0.02f;
    build();
    auto paint = [&](bool back) {
      IPictureDatabase* db = target(false, 5);
      StrokeParams params{};
      params.stroke_direction = &host_->stroke_direction;
      StructuredCloneParams clone{};
      well_init(nullptr, host_->colour_pair[0], false, false);
      BrushSavePnt s = sample(40, 200);
      Dabworks_brush_first_point(&s, params, clone, false);
      s = sample(480, 200);
      Dabworks_brush_next_point(&s, params, clone, false);
      if (back) {
        s = sample(40, 200);
        Dabworks_brush_next_point(&s, params, clone, false);
      }
      Dabworks_brush_draw_end();
      return pixels(db, kW, kH);
    };
    const auto once = paint(false), twice = paint(true);
    int32_t worst = 0;
    for (size_t i = 0; i < once.size(); ++i)
      for (int shift = 0; shift <= 16; shift += 8) worst = std::max(worst, std::abs(channel(once[i], shift) - channel(twice[i], shift)));
    EXPECT_LE(worst, 3) << m;
    // A second stroke does build up.
    const auto second = [&] {
      stroke(40, 200, 480, 200, 10);
      return pixels(host_->paint_canvas->planes[0], kW, kH);
    }();
    EXPECT_NE(second, twice) << m;
  }
}

// The grain's bounds: at grain 1 a grain form paints as its plain method does, at grain 0 it
// paints nothing; a band of the whole range passes everything.
struct GrainBound {
  int16_t grain_method, plain_method;
  float grain;
  bool nothing;                 // grain 0: nothing at all
};

class GrainBounds : public Methods, public ::testing::WithParamInterface<GrainBound> {};

TEST_P(GrainBounds, GrainZeroAndOneBoundTheGrainForms) {
  const GrainBound& c = GetParam();
  auto paint = [&](int16_t method, float grain) {
    host_->current.grain = grain;
    use(method);
    IPictureDatabase* db = target(false, 8);
    stroke(30, 200, 490, 220, 20, 0.0, 0.0);
    return pixels(db, kW, kH);
  };
  const auto grained = paint(c.grain_method, c.grain);
  if (c.nothing) {
    IPictureDatabase* db = target(false, 8);
    EXPECT_EQ(grained, pixels(db, kW, kH)) << c.grain_method;
  } else {
    EXPECT_EQ(grained, paint(c.plain_method, c.grain)) << c.grain_method;
  }
}

INSTANTIATE_TEST_SUITE_P(Bounds, GrainBounds,
                         ::testing::Values(GrainBound{4, 2, 1.0f, false}, GrainBound{4, 2, 0.0f, true},
                                           GrainBound{7, 1, 1.0f, false}, GrainBound{7, 1, 0.0f, true},
                                           GrainBound{21, 3, 1.0f, false}, GrainBound{21, 3, 0.0f, true},
                                           GrainBound{12, 11, 1.0f, false}, GrainBound{5, 2, 0.0f, true},
                                           GrainBound{6, 3, 0.0f, true}, GrainBound{10, 3, 0.4f, false},
                                           GrainBound{34, 16, 1.0f, false}, GrainBound{39, 39, 0.0f, true}));

// Between the bounds the paper shows: the paint lands on the paper's peaks first.
TEST_F(Methods, LowGrainPaintsThePapersPeaks) {
  host_->current.pen_type = 4;
  host_->current.grain = 0.35f;
  host_->current.opacity = 1.0f;
  build();
  canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
  host_->colour_pair[0] = 0;
  stroke(30, 200, 490, 200, 20);
  const auto after = pixels(cv->planes[0], kW, kH);
  double peaks = 0, valleys = 0;
  int32_t n_peaks = 0, n_valleys = 0;
  for (int32_t y = 195; y < 205; ++y)
    for (int32_t x = 60; x < 460; ++x) {
      const uint8_t t = host_->grain_block[static_cast<size_t>(y % 48) * host_->grain_stride + (x % 64)];
      const double dark = 255 - channel(after[static_cast<size_t>(y) * kW + x], 0);
      if (t > 180) {
        peaks += dark;
        ++n_peaks;
      } else if (t < 90) {
        valleys += dark;
        ++n_valleys;
      }
    }
  ASSERT_GT(n_peaks, 50);
  ASSERT_GT(n_valleys, 50);
  EXPECT_GT(peaks / n_peaks, 200.0);
  EXPECT_LT(valleys / n_valleys, 20.0);
}

// Zero opacity paints nothing, whatever the method.
TEST_F(Methods, ZeroOpacityPaintsNothing) {
  for (int16_t m : dry_methods()) {
    host_->current.opacity = 0.0f;
    use(m);
    IPictureDatabase* db = target(false, 4);
    if (method_info(m).family == MethodFamily::kMask) db = host_->paint_canvas->planes[0];
    const auto before = pixels(db, kW, kH);
    stroke(30, 200, 490, 220, 10);
    EXPECT_EQ(pixels(db, kW, kH), before) << m;
  }
}

}  // namespace

namespace {

// A soft mask stroke at full opacity takes the mask all the way to the paint's grey inside it:
// white deselects fully, black selects fully, from the far end of the range.
TEST_F(Methods, AFullMaskStrokeReachesThePaintsGreyInsideIt) {
  struct MaskCase {
    int16_t method;
    uint32_t colour, start, reached;
  };
  for (const MaskCase& c : {MaskCase{28, 0x00FFFFFF, 0, 255}, MaskCase{28, 0x00000000, 255, 0},
                            MaskCase{29, 0x00FFFFFF, 0, 255}, MaskCase{29, 0x00000000, 255, 0}}) {
    SCOPED_TRACE(testing::Message() << "method " << c.method << " colour " << std::hex << c.colour);
    host_->current.opacity = 1.0f;
    host_->colour_pair[0] = c.colour;
    use(c.method);
    // Dabs close together, so that the paint settles where they overlap.
    host_->current.advance = 0.02f;
    build();
    canvas* cv = make_canvas(kW, kH, 0);
    auto start = noise_image(0, 6);
    for (uint32_t& p : start) p = (p & 0x00FFFFFFu) | (c.start << 24);
    put_pixels(cv->planes[0], kW, kH, start);
    stroke(40, 200, 480, 200, 40);
    const auto after = pixels(cv->planes[0], kW, kH);
    int32_t short_of = 0;
    for (int32_t y = 196; y <= 204; ++y)
      for (int32_t x = 80; x <= 440; ++x) short_of += (after[static_cast<size_t>(y) * kW + x] >> 24) != c.reached;
    EXPECT_EQ(short_of, 0);
  }
}

}  // namespace
