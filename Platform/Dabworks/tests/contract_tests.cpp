// The engine's stroke contract for every dry dab type with every dry method: undo opened once and
// each tile saved before its first change, every change inside the reported rectangles, undo and
// redo exact, the selection honoured, a layer's transparency kept when asked, buildup never
// lighter and the eraser never less transparent, nothing painted at zero opacity; and for every
// dab type the same pixels at 60 and at 240 samples a second.
#include <omp.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "dab_threads.h"
#include "host_harness.h"
#include "methods/method_table.h"

namespace {

using dabworks::MethodFamily;
using dabworks::MethodInfo;
using dabworks::method_info;
using dabworks::method_table;

// Across the seam between the first two tile columns.
constexpr int16_t kW = 300, kH = 140;

uint32_t noise(int32_t x, int32_t y, uint32_t salt) {
  return (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u + salt * 97u);
}

const int32_t kDryDabTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 24, 25, 26};

std::vector<int16_t> dry_methods() {
  std::vector<int16_t> out;
  for (const MethodInfo& m : method_table())
    if (m.family != MethodFamily::kWet && m.family != MethodFamily::kDigitalWet) out.push_back(m.method);
  return out;
}

class Contract : public harness::EngineHarness {
 protected:
  void SetUp() override {
    EngineHarness::SetUp();
    host_->install_paper(40, 56, [](int32_t y, int32_t x) { return static_cast<uint8_t>(30 + noise(x, y, 5) % 200); });
    picture* source = make_picture(kW, kH, 0);
    std::vector<uint32_t> image(static_cast<size_t>(kW) * kH);
    for (size_t i = 0; i < image.size(); ++i) image[i] = noise(static_cast<int32_t>(i % kW), static_cast<int32_t>(i / kW), 77) & 0x00FFFFFFu;
    put_pixels(source->planes[0], kW, kH, image);
    host_->clone_source = source;
    host_->current.clone_type = 1;
    host_->point_count = 1;
    host_->source_points[0] = {20, 10};
    host_->dest_points[0] = {40, 30};
    captured_.assign(12 * 12, 0);
    for (size_t i = 0; i < captured_.size(); ++i) captured_[i] = static_cast<uint8_t>((i * 53) % 256);
    host_->captured_width = 12;
    host_->captured_height = 12;
  }

  void brush(int32_t dab_type, int16_t method) {
    BrushVariantRecord& b = host_->current;
    b.dab_type = dab_type;
    b.pen_type = method;
    b.radius = 11.0f;
    b.opacity = 0.8f;
    b.grain = 0.6f;
    b.flow = 60.0f;
    b.resat = 0.7f;
    b.bleed = 0.3f;
    b.advance = 0.15f;
    uint8_t* handle = captured_.data();
    ASSERT_EQ(build_brush(&handle, nullptr), kBuildOk) << dab_type << " " << method;
  }

  void stroke_across() { stroke(10, 20, 290, 120, 24, 0.4, 1.0); }

  // The brush of brush(), sized by the pressure, its random stream started again.
  void pressure_brush(int32_t dab_type, int16_t method, float radius, float min_fraction, uint32_t seed) {
    brush(dab_type, method);
    host_->current.radius = radius;
    host_->current.radius_animator = brush::kExprPressure;
    host_->current.min_radius_fraction = min_fraction;
    uint8_t* handle = captured_.data();
    EXPECT_EQ(build_brush(&handle, nullptr), kBuildOk);
    reseed_dab_random(seed);
  }

  // A canvas of noise whose selection (the top byte) is mask(x, y).
  template <typename Mask>
  canvas* noisy_canvas(uint32_t salt, Mask mask) {
    canvas* cv = make_canvas(kW, kH, 0);
    std::vector<uint32_t> image(static_cast<size_t>(kW) * kH);
    for (size_t i = 0; i < image.size(); ++i) {
      const int32_t x = static_cast<int32_t>(i % kW), y = static_cast<int32_t>(i / kW);
      image[i] = (noise(x, y, salt) & 0x00FFFFFFu) | static_cast<uint32_t>(mask(x, y)) << 24;
    }
    put_pixels(cv->planes[0], kW, kH, image);
    return cv;
  }

  std::vector<uint8_t> captured_;
};

struct Combination {
  int32_t dab_type;
  int16_t method;
};

class EveryDabTypeAndMethod : public Contract, public ::testing::WithParamInterface<Combination> {};

TEST_P(EveryDabTypeAndMethod, KeepsTheStrokeContract) {
  const Combination& c = GetParam();
  const MethodFamily family = method_info(c.method).family;
  const bool mask = family == MethodFamily::kMask;
  brush(c.dab_type, c.method);

  // On the canvas, limited to the inside of a selection: its left part selected, a band half
  // selected, the rest not.
  canvas* cv = make_canvas(kW, kH, 0);
  std::vector<uint32_t> image(static_cast<size_t>(kW) * kH);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      const uint32_t m = x < 150 ? 0 : (x < 200 ? 128 : 255);
      image[static_cast<size_t>(y) * kW + x] = (noise(x, y, 1) & 0x00FFFFFFu) | (m << 24);
    }
  put_pixels(cv->planes[0], kW, kH, image);
  host_->draw_mode = mask ? kDrawAnywhere : kDrawInsideSelection;
  IPictureDatabase* db = cv->planes[0];
  stroke_across();
  const auto after = pixels(db, kW, kH);

  ASSERT_EQ(host_->undo_opens, 1);
  std::map<std::pair<int, int>, int> touched;
  for (const auto& t : host_->touches) {
    ASSERT_EQ(t.undo_opens_before, 1) << "a tile was saved before the record was opened";
    ++touched[{t.column, t.row}];
    for (int32_t y = 0; y < std::min<int32_t>(240, kH - t.row * 240); ++y)
      for (int32_t x = 0; x < std::min<int32_t>(240, kW - t.column * 240); ++x)
        ASSERT_EQ(t.tile_at_touch[y * 240 + x], image[static_cast<size_t>(t.row * 240 + y) * kW + t.column * 240 + x])
            << "a tile was saved after it changed";
  }
  for (const auto& [tile, n] : touched) ASSERT_EQ(n, 1) << "tile saved twice";
  int32_t changed = 0;
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      const size_t i = static_cast<size_t>(y) * kW + x;
      if (after[i] == image[i]) continue;
      ++changed;
      ASSERT_TRUE(harness::inside_any(host_->reports, x, y)) << x << "," << y;
      ASSERT_TRUE(touched.count({x / 240, y / 240}));
      if (mask) {
        ASSERT_EQ(after[i] & 0x00FFFFFFu, image[i] & 0x00FFFFFFu) << "a mask method changed the pixels";
      } else {
        ASSERT_EQ(after[i] >> 24, image[i] >> 24) << "painting changed the selection";
        ASSERT_LT(x, 200) << "painted outside the selection";
      }
      if (family == MethodFamily::kBuildup || family == MethodFamily::kMarkerBuildup) {
        for (int shift = 0; shift <= 16; shift += 8) ASSERT_LE((after[i] >> shift) & 0xFF, (image[i] >> shift) & 0xFF);
      }
    }
  // A one-pixel dab cannot drag a pixel by less than a pixel without blending it.
  if (!(c.dab_type == brush::kDabSinglePixel && family == MethodFamily::kDrip && method_info(c.method).hard)) {
    EXPECT_GT(changed, 100);
  }
  IPictureDatabase* copy = host_->undo_copy_of(db);
  Rect r{32767, 32767, -32767, -32767};
  db->SwapTileArrays(copy, false, r);
  ASSERT_EQ(pixels(db, kW, kH), image) << "undo";
  db->SwapTileArrays(copy, false, r);
  ASSERT_EQ(pixels(db, kW, kH), after) << "redo";
  if (mask) return;

  // On a layer whose transparency is kept: the top bytes stay, clear pixels stay clear.
  host_->draw_mode = kDrawAnywhere;
  picture* layer = make_picture(kW, kH, 0xFF000000u);
  std::vector<uint32_t> layer_image(static_cast<size_t>(kW) * kH);
  for (size_t i = 0; i < layer_image.size(); ++i) layer_image[i] = noise(static_cast<int32_t>(i % kW), static_cast<int32_t>(i / kW), 2);
  put_pixels(layer->planes[0], kW, kH, layer_image);
  host_->paint_target = layer;
  host_->preserve_transparency = 1;
  stroke_across();
  const auto kept = pixels(layer->planes[0], kW, kH);
  for (size_t i = 0; i < kept.size(); ++i) {
    ASSERT_EQ(kept[i] >> 24, layer_image[i] >> 24) << "preserve transparency";
    if ((layer_image[i] >> 24) == 255) {
      ASSERT_EQ(kept[i], layer_image[i]) << "a clear pixel took paint";
    }
  }
  // Without it the eraser only ever makes the layer more transparent.
  if (family == MethodFamily::kEraser) {
    host_->preserve_transparency = 0;
    const auto before = pixels(layer->planes[0], kW, kH);
    stroke_across();
    const auto erased = pixels(layer->planes[0], kW, kH);
    for (size_t i = 0; i < erased.size(); ++i) ASSERT_GE(erased[i] >> 24, before[i] >> 24);
  }

  // At zero opacity nothing changes.
  host_->paint_target = cv;
  host_->preserve_transparency = 0;
  host_->current.opacity = 0.0f;
  uint8_t* handle = captured_.data();
  ASSERT_EQ(build_brush(&handle, nullptr), kBuildOk);
  const auto still = pixels(db, kW, kH);
  stroke_across();
  ASSERT_EQ(pixels(db, kW, kH), still) << "zero opacity";
}

std::vector<Combination> combinations() {
  std::vector<Combination> out;
  for (int32_t t : kDryDabTypes)
    for (int16_t m : dry_methods()) out.push_back({t, m});
  return out;
}

INSTANTIATE_TEST_SUITE_P(All, EveryDabTypeAndMethod, ::testing::ValuesIn(combinations()), [](const auto& info) {
  const MethodInfo& m = method_info(info.param.method);
  return "DabType" + std::to_string(info.param.dab_type) + (m.name.empty() ? std::string("Method5") : std::string(m.name));
});

// Dabs big enough to be shared among threads (their stamp's rows, their painting's bands, or
// both together where nothing reads the stamp in between) paint the same pixels on one thread
// and on many, whatever makes the dab: on the canvas inside a selection and outside any, and on
// a layer; and they save the same tiles for undo, each as it was before the stroke.
class ThreadCount : public Contract, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ThreadCount, OneThreadAndManyPaintTheSamePixels) {
  const int32_t dab_type = GetParam();
  const int threads_before = omp_get_max_threads();
  // Whatever the helpers cost on a busy machine, the many-thread strokes are shared.
  dabworks::always_share_dabs(true);
  // The tiles saved for undo (in whatever order the threads came to them), each with its
  // fingerprint when saved.
  std::vector<std::array<int64_t, 6>> saves;
  auto paint = [&](int threads) {
    omp_set_num_threads(threads);
    host_->events.clear();
    pressure_brush(dab_type, brush::kMethodOpacity, 80.0f, 0.7f, 4242);
    canvas* cv = noisy_canvas(3, [](int32_t x, int32_t y) { return (x * 7 + y * 3) % 256; });
    std::vector<uint32_t> image(static_cast<size_t>(kW) * kH);
    host_->draw_mode = kDrawInsideSelection;
    stroke(60, 50, 250, 95, 6, 0.5, 1.0);
    std::vector<uint32_t> out = pixels(cv->planes[0], kW, kH);
    host_->draw_mode = kDrawAnywhere;
    stroke(40, 120, 280, 30, 6, 1.0, 0.6);
    const std::vector<uint32_t> outside = pixels(cv->planes[0], kW, kH);
    out.insert(out.end(), outside.begin(), outside.end());
    picture* layer = make_picture(kW, kH, 0xFF000000u);
    for (size_t i = 0; i < image.size(); ++i) image[i] = noise(static_cast<int32_t>(i % kW), static_cast<int32_t>(i / kW), 4);
    put_pixels(layer->planes[0], kW, kH, image);
    host_->paint_target = layer;
    stroke(250, 40, 50, 100, 6, 1.0, 0.5);
    host_->paint_target = cv;
    const std::vector<uint32_t> on_layer = pixels(layer->planes[0], kW, kH);
    out.insert(out.end(), on_layer.begin(), on_layer.end());
    saves.clear();
    for (const auto& e : host_->events)
      if (e[0] == harness::Host::kTileSave) saves.push_back(e);
    std::sort(saves.begin(), saves.end());
    return out;
  };
  const auto one = paint(1);
  const auto saves_one = saves;
  const auto again = paint(1), many = paint(8);
  omp_set_num_threads(threads_before);
  dabworks::always_share_dabs(false);
  ASSERT_EQ(one, again) << "the same stroke twice on one thread";
  EXPECT_EQ(one, many) << "dab type " << dab_type;
  EXPECT_FALSE(saves_one.empty());
  EXPECT_EQ(saves_one, saves) << "dab type " << dab_type;
}

INSTANTIATE_TEST_SUITE_P(DabTypes, ThreadCount, ::testing::ValuesIn(kDryDabTypes),
                         [](const auto& info) { return "DabType" + std::to_string(info.param); });

// Pen strokes of round dabs from a few pixels across to three hundred, pressure and sub-pixel
// phase changing all along, with the methods whose rows have fast paths (soft and flat cover,
// cover through the grain, clone, buildup, eraser), on a noisy canvas inside a selection and on
// a transparent layer, on one thread and on eight: every pixel as the engine has always laid
// it, held by fingerprints of both pictures. The round dab's arithmetic is exact (no library
// functions but the square root), so the fingerprints hold on any processor and lane width,
// and a faster path that moves one pixel by one step shows.
TEST_F(Contract, RoundDabStrokesLayTheirRecordedPixels) {
  struct Recorded {
    int16_t method;
    float radius;
    uint64_t fingerprint;
  };
  const Recorded recorded[] = {
      {brush::kMethodOpacity, 2.0f, 8040002620631387729u},
      {brush::kMethodOpacity, 4.0f, 3381350935904516292u},
      {brush::kMethodOpacity, 15.0f, 9347390742357649261u},
      {brush::kMethodOpacity, 50.0f, 9851118694562806372u},
      {brush::kMethodOpacity, 150.0f, 2371215025873035360u},
      {brush::kMethodFlatOverwrite, 4.0f, 4135628342276807092u},
      {brush::kMethodFlatOverwrite, 15.0f, 4871006641036786875u},
      {brush::kMethodGrainFlatOpacity, 15.0f, 11544895806997513045u},
      {brush::kMethodCloneOpacity, 4.0f, 10091209421282823638u},
      {brush::kMethodCloneOpacity, 15.0f, 11202086963533714301u},
      {brush::kMethodSubtractive, 15.0f, 10322209824817058848u},
      {brush::kMethodEraser, 15.0f, 2350967265253865112u},
  };
  const int threads_before = omp_get_max_threads();
  dabworks::always_share_dabs(true);
  auto fingerprint = [](uint64_t h, const std::vector<uint32_t>& v) {
    for (uint32_t p : v)
      for (int k = 0; k < 4; ++k) h = (h ^ ((p >> (8 * k)) & 0xFF)) * 1099511628211u;
    return h;
  };
  for (const Recorded& r : recorded)
    for (int threads : {1, 8}) {
      omp_set_num_threads(threads);
      pressure_brush(0, r.method, r.radius, 0.3f, 77);
      canvas* cv = noisy_canvas(9, [](int32_t x, int32_t y) { return x < 220 ? 0 : (x * 5 + y) % 256; });
      host_->draw_mode = kDrawInsideSelection;
      stroke(12.3, 30.7, 288.1, 111.9, 37, 0.3, 1.0);
      const std::vector<uint32_t> on_canvas = pixels(cv->planes[0], kW, kH);
      host_->draw_mode = kDrawAnywhere;
      picture* layer = make_picture(kW, kH, 0xFF000000u);
      host_->paint_target = layer;
      stroke(290.6, 20.2, 9.8, 125.4, 41, 1.0, 0.3);
      stroke(20.1, 110.3, 280.9, 25.5, 29, 0.5, 0.9);
      host_->paint_target = cv;
      const uint64_t got = fingerprint(fingerprint(14695981039346656037u, on_canvas), pixels(layer->planes[0], kW, kH));
      EXPECT_EQ(got, r.fingerprint) << "method " << r.method << " radius " << r.radius << " on " << threads << " threads";
    }
  omp_set_num_threads(threads_before);
  dabworks::always_share_dabs(false);
}

// The same path sampled at 60 and at 240 samples a second lays the same dabs, pressure ramp and
// all, whatever makes the dab.
class SamplingRate : public Contract, public ::testing::WithParamInterface<int32_t> {};

TEST_P(SamplingRate, SixtyAndTwoHundredFortySamplesASecondPaintTheSamePixels) {
  const int32_t dab_type = GetParam();
  host_->current.radius_animator = brush::kExprPressure;
  host_->current.min_radius_fraction = 0.4f;
  host_->current.behavior_flags = brush::kBehaviorTwoDimensionalWell;
  brush(dab_type, brush::kMethodOpacity);
  auto paint = [&](int32_t samples) {
    canvas* cv = make_canvas(kW, kH, 0);
    std::vector<uint32_t> image(static_cast<size_t>(kW) * kH);
    for (size_t i = 0; i < image.size(); ++i) image[i] = noise(static_cast<int32_t>(i % kW), static_cast<int32_t>(i / kW), 3) & 0x00FFFFFFu;
    put_pixels(cv->planes[0], kW, kH, image);
    reseed_dab_random(99);
    // A pressure ramp whose samples are exact in 16.16 at both rates, so that both strokes
    // carry the same pen: 1/16 to 1 over the stroke.
    stroke(10.3, 60.7, 290.1, 80.9, samples, 0.0625, 1.0);
    return pixels(cv->planes[0], kW, kH);
  };
  const auto sparse = paint(60);
  const auto sparse_reports = host_->reports;
  host_->reports.clear();
  const auto dense = paint(240);
  ASSERT_EQ(sparse_reports.size(), host_->reports.size());
  for (size_t i = 0; i < sparse_reports.size(); ++i) {
    ASSERT_EQ(sparse_reports[i].left, host_->reports[i].left) << i;
    ASSERT_EQ(sparse_reports[i].top, host_->reports[i].top) << i;
  }
  EXPECT_EQ(sparse, dense) << dab_type;
}

INSTANTIATE_TEST_SUITE_P(EveryDabType, SamplingRate, ::testing::ValuesIn(kDryDabTypes));

// Extreme and broken values of the record end, paint within their reports and touch nothing
// outside the picture.
struct Extreme {
  const char* field;
  double value;
};

class Extremes : public Contract, public ::testing::WithParamInterface<std::tuple<int32_t, Extreme>> {};

TEST_P(Extremes, AStrokeWithAnExtremeValueEndsWithinItsReports) {
  const auto& [dab_type, extreme] = GetParam();
  const BrushParameter* p = find_brush_parameter(extreme.field);
  ASSERT_NE(p, nullptr);
  auto* at = reinterpret_cast<uint8_t*>(&host_->current) + p->offset;
  if (p->kind == BrushParameterKind::kFloat || p->kind == BrushParameterKind::kAngle) {
    const float v = static_cast<float>(extreme.value);
    std::memcpy(at, &v, 4);
  } else if (p->kind == BrushParameterKind::kInt16) {
    const auto v = static_cast<int16_t>(extreme.value);
    std::memcpy(at, &v, 2);
  }
  host_->current.dab_type = dab_type;
  uint8_t* handle = captured_.data();
  ASSERT_EQ(build_brush(&handle, nullptr), kBuildOk);
  canvas* cv = make_canvas(kW, kH, 0x00FFFFFF);
  stroke(10, 20, 290, 120, 10);
  for (int16_t y = 0; y < kH; ++y)
    for (int16_t x = 0; x < kW; ++x)
      if (cv->planes[0]->GetPixel(y, x) != 0x00FFFFFFu) {
        ASSERT_TRUE(harness::inside_any(host_->reports, x, y));
      }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Values, Extremes,
    ::testing::Combine(::testing::Values(0, 5, 7, 9, 12, 24, 26),
                       ::testing::Values(Extreme{"radius", kNaN}, Extreme{"radius", 0.0}, Extreme{"advance", 0.0},
                                         Extreme{"flow", 1e9}, Extreme{"feature-size", 0.0}, Extreme{"spread", kNaN},
                                         Extreme{"dm-length", 1e9}, Extreme{"oil-load", -5.0},
                                         Extreme{"bristle-fraction", 0.0}, Extreme{"njitter", 3000})),
    [](const auto& info) {
      std::string name = "DabType" + std::to_string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).field;
      for (char& ch : name)
        if (ch == '-') ch = '_';
      return name + "_" + std::to_string(info.index);
    });

}  // namespace

// What the host sees of a stroke, call by call: the undo record's opening, each tile's save with
// the tile as the save found it (so a pixel written before its tile's save shows), every dab's
// report, the clone points and the redraw at the end, in the order received. Strokes cross the
// seams between tiles both ways, revisit saved tiles and change size with the pressure; the
// sequences are the ones the engine has always given, held by their counts and fingerprints.
TEST_F(Contract, StrokesShowTheHostTheirRecordedEventSequence) {
  struct Recorded {
    int16_t method;
    float radius;
    bool on_layer, in_selection;
    int threads;
    size_t events;
    uint64_t fingerprint;
  };
  const Recorded recorded[] = {
      {brush::kMethodOpacity, 4.0f, false, false, 1, 1036, 17509125892937831298u},
      {brush::kMethodOpacity, 4.0f, true, false, 1, 1036, 14810655801927211765u},
      {brush::kMethodOpacity, 15.0f, false, false, 1, 286, 3113811394187202048u},
      {brush::kMethodOpacity, 15.0f, true, false, 1, 286, 1523296247474866756u},
      {brush::kMethodOpacity, 15.0f, false, true, 1, 283, 5414533372166223125u},
      {brush::kMethodOpacity, 50.0f, false, false, 8, 99, 18169751544999179637u},
      {brush::kMethodOpacity, 150.0f, true, false, 8, 45, 17585906508388593527u},
      {brush::kMethodCloneOpacity, 4.0f, false, false, 1, 2060, 14372810683347719493u},
      {39, 15.0f, true, false, 1, 286, 7597870076557511236u},
      {brush::kMethodEraser, 15.0f, true, false, 1, 286, 3467646660624632388u},
  };
  constexpr int16_t kWide = 500, kTall = 300;
  const int threads_before = omp_get_max_threads();
  for (const Recorded& r : recorded) {
    omp_set_num_threads(r.threads);
    pressure_brush(0, r.method, r.radius, 0.3f, 41);
    canvas* cv = make_canvas(kWide, kTall, 0x00F0E0D0u);
    if (r.in_selection) {
      std::vector<uint32_t> image(static_cast<size_t>(kWide) * kTall);
      for (size_t i = 0; i < image.size(); ++i)
        image[i] = 0x00F0E0D0u | static_cast<uint32_t>((i % kWide) < 260 ? 0 : 255) << 24;
      put_pixels(cv->planes[0], kWide, kTall, image);
      host_->draw_mode = kDrawInsideSelection;
    }
    if (r.on_layer) host_->paint_target = make_picture(kWide, kTall, 0xFF000000u);
    host_->events.clear();
    stroke(20.3, 180.6, 470.9, 262.2, 31, 0.3, 1.0);
    stroke(460.1, 290.4, 30.7, 120.9, 27, 1.0, 0.4);
    host_->draw_mode = kDrawAnywhere;
    uint64_t h = 14695981039346656037u;
    for (const auto& e : host_->events)
      for (int64_t v : e) h = (h ^ static_cast<uint64_t>(v)) * 1099511628211u;
    EXPECT_EQ(host_->events.size(), r.events) << "method " << r.method << " radius " << r.radius;
    EXPECT_EQ(h, r.fingerprint) << "method " << r.method << " radius " << r.radius << " layer " << r.on_layer;
  }
  omp_set_num_threads(threads_before);
}
