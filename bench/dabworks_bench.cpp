// Dab throughput of the brush engine end to end, against libmypaint doing the same work.
//
// The stroke is a pen's: 4000 pixels long, sampled as a tablet samples (every 3.7 pixels, so the
// dabs' sub-pixel phase never repeats), waving gently up and down, its pressure rising and
// falling all along so that every dab has a size of its own. No dab's shape comes twice, and the
// report counts the dabs whose shape one of the eight before them already had, to show it. A
// second stroke repeats itself (a steady hand on a straight line at full pressure, whose dabs
// fall on a few phases only): its figure shows what the engine's recent-shape cache buys.
//
// Both sides lay the same dabs: our engine paints through the host tables, as the program fills
// them, into a tile-engine picture, and the spacing walk is mirrored here (the engine's rule: a
// step of the advance times the diameter of the dab just laid, places and sizes on a 1/256 pixel
// grid) to hand libmypaint the same centres and radii. The dab profile is the same on both
// sides: our Wedge profile is 1 - d^2 in the distance from the centre, which is libmypaint's
// round dab at hardness 0.5 exactly; opacity 0.8 on both. Each side paints the white canvas and
// a transparent layer, and after the runs each of our pictures is compared with libmypaint's
// pixel by pixel (over white, and the opacity), within the tolerance printed with the figures.
// libmypaint gets the whole stroke in one atomic section, so that it renders each of its tiles
// once: the peer at its best.
//
// Round dabs of radius 4, 15, 50, 100 and 150, ours on one thread and on every core, libmypaint on one
// thread and on every core; and a grainy bristle dab of radius 30 (a static bristle dab with
// grain against the installed paper), reported against libmypaint's round dab of that size; and a
// round watercolour dab of radius 30 laying water and pigment into a watercolour layer's planes,
// against the same plain round dab. At the end each figure is printed with its ratio to the peer
// in the same run and the target.
//
// Options (before Google Benchmark's own): --threads=N for "every core" (default: the
// processors the system offers, or BENCH_THREADS), taken before the OpenMP runtime starts its
// threads; --iterations=N runs each benchmark for N iterations, --once for one, for instruction
// counts:
//   valgrind --tool=callgrind --toggle-collect='*paint_ours_stroke*' bench/dabworks_bench --once
//   valgrind --tool=callgrind --toggle-collect='*paint_peer_stroke*' bench/dabworks_bench --once
// (with --benchmark_filter to pick one figure). Each side resets its picture before every stroke
// with the timing paused, so a whole-process profile (perf record) counts work no figure holds:
// our reset's row copies are about a fifth of the samples at r=4 on the canvas, libmypaint's
// fill more. The callgrind lines above collect the timed stroke alone. --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true gives medians of interleaved runs.
#include <benchmark/benchmark.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#if BRISAL_HAVE_LIBMYPAINT
extern "C" {
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>
#include <mypaint-tiled-surface.h>
}
#endif

#include "brush_parameters.h"
#include "dabworks.h"
#include "kernel_memory.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "tile_engine_run.h"
#include "Tiles/reduced_copy.h"
#include "Tiles/tile.h"

class picture {
 public:
  IPictureDatabase* colour = nullptr;
  IPictureDatabase* water = nullptr;       // a watercolour layer's planes, on the layer
  IPictureDatabase* deposited = nullptr;
  IPictureDatabase* suspended = nullptr;
  int16_t height = 0, width = 0;
};
class canvas : public picture {};

namespace {

constexpr int16_t kWidth = 4400, kHeight = 520;
constexpr double kPi = 3.14159265358979323846;
// The brush: size from pressure between three quarters of the radius and the whole (libmypaint
// smooths dabs below 3 pixels its own way), spacing an eighth of the
// diameter, opacity 0.8.
constexpr float kMinSizeFraction = 0.75f;
constexpr float kAdvance = 0.125f;
constexpr float kMinAdvance = 0.1f;
constexpr float kOpacity = 0.8f;
constexpr uint32_t kPaint = 0x00102040;
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kClear = 0xFFFFFFFF;   // a layer pixel with nothing on it

// The check: over white, and in the opacity, no pixel of ours further than kWorst levels from
// libmypaint's, the mean difference over the painted pixels within kMean, and the paint both laid
// (each pixel's darkening, summed) within kPaintShare of each other. The two anti-alias the rim
// differently (ours weighs the pixel's share of the shape, libmypaint takes the pixel's centre),
// which small dabs show most: about 20 levels at radius 3.
constexpr int kWorst = 24;
constexpr double kMean = 3.0;
constexpr double kPaintShare = 0.02;
constexpr int kNear = 3;   // the share of pixels further than this is reported

struct Settings {
  int threads = 1;        // "every core"
  int64_t iterations = 0; // a fixed count of iterations each (1 for instruction counts), or 0
};
Settings g_settings;

// ---- The stroke and the dabs it lays ---------------------------------------------------------

enum class Stroke { kPen, kRepeating };

// The pen's samples as the engine receives them: 16.16 place and pressure.
std::vector<BrushSavePnt> stroke_samples(Stroke kind) {
  std::vector<BrushSavePnt> out;
  const double step = 3.0 + std::sqrt(0.49);
  int32_t time = 0;
  for (double s = 0; s <= 4000.0; s += step) {
    double x, y, pressure;
    if (kind == Stroke::kPen) {
      x = 150.0 + s + 0.1 * std::sqrt(2.0);
      y = kHeight / 2.0 + 40.0 * std::sin(s / 397.3);
      pressure = 0.55 + 0.45 * std::sin(s * 0.0137 + 0.3);
    } else {
      x = 150.25 + s;
      y = kHeight / 2.0 + 0.5;
      pressure = 1.0;
    }
    out.push_back(BrushSavePnt{static_cast<int32_t>(std::lround(x * 65536)), static_cast<int32_t>(std::lround(y * 65536)),
                               time, static_cast<int32_t>(std::lround(pressure * 65536)), 0, 0, 0, 0});
    time += 8;
  }
  return out;
}

struct Dab {
  double x, y, radius;
  size_t sample;   // the sample whose segment lays it
};

double snap(double v) { return std::round(v * 256.0) / 256.0; }

// The engine's spacing walk over the samples (no damping, no jitter), and the dabs' sizes from
// the pressure there.
std::vector<Dab> dabs_of(const std::vector<BrushSavePnt>& samples, float radius) {
  struct Pen {
    double x, y, pressure;
  };
  auto pen = [&](size_t i) {
    return Pen{samples[i].h / 65536.0, samples[i].v / 65536.0, std::clamp(samples[i].pressure / 65536.0, 0.0, 1.0)};
  };
  std::vector<Dab> out;
  auto lay = [&](const Pen& p, size_t sample) {
    const double pressure = std::round(p.pressure * 65536.0) / 65536.0;
    const double r = snap(std::max(0.25, static_cast<double>(radius) * (kMinSizeFraction + (1.0 - kMinSizeFraction) * pressure)));
    out.push_back({snap(p.x), snap(p.y), r, sample});
    return std::max(static_cast<double>(kAdvance) * 2.0 * r, static_cast<double>(kMinAdvance));
  };
  Pen last = pen(0);
  double step = lay(last, 0), since = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    const Pen a = last, b = pen(i);
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (len <= 0) continue;
    double pos = 0;
    while (step - since <= len - pos) {
      pos += step - since;
      since = 0;
      const double t = pos / len;
      step = lay(Pen{a.x + dx * t, a.y + dy * t, a.pressure + (b.pressure - a.pressure) * t}, i);
    }
    since += len - pos;
    last = b;
  }
  if (since > step * 0.5) lay(last, samples.size() - 1);
  return out;
}

// How many dabs have the shape (sub-pixel phase and size) of one of the eight dabs before them.
size_t repeated_shapes(const std::vector<Dab>& dabs) {
  size_t repeats = 0;
  for (size_t i = 0; i < dabs.size(); ++i)
    for (size_t k = 1; k <= 8 && k <= i; ++k) {
      const Dab& a = dabs[i];
      const Dab& b = dabs[i - k];
      if (a.radius == b.radius && a.x - std::floor(a.x) == b.x - std::floor(b.x) && a.y - std::floor(a.y) == b.y - std::floor(b.y)) {
        ++repeats;
        break;
      }
    }
  return repeats;
}

double dab_area(const std::vector<Dab>& dabs) {
  double a = 0;
  for (const Dab& d : dabs) a += kPi * d.radius * d.radius;
  return a;
}

// A benchmark's case: which dab, which stroke, onto what.
enum class Target { kCanvas, kLayer };
enum class DabKind { kRound, kGrainyBristle, kWaterColour };

struct Case {
  DabKind dab = DabKind::kRound;
  int radius = 15;
  Target target = Target::kCanvas;
  Stroke stroke = Stroke::kPen;
  // Every tile holds a zoomed-out view's copy before the stroke (the window shows the picture at
  // 33 %): the dabs bring the copies up to date over what they paint as they hand tiles back.
  bool copies = false;

  std::string key() const {
    const char* name = dab == DabKind::kRound ? "round" : dab == DabKind::kGrainyBristle ? "grainy bristle" : "watercolour";
    return std::string(name) + " r=" + std::to_string(radius) +
           (target == Target::kCanvas ? " canvas" : " layer") + (stroke == Stroke::kPen ? " pen" : " repeating") +
           (copies ? " copies" : "");
  }
};

// The pictures both sides left, as 8-bit straight colour over white plus opacity, for the check.
struct Picture8 {
  std::vector<uint8_t> rgba;   // over white: r, g, b; then opacity
  // A hash of the picture's own pixels as painted (FNV-1a over the 32-bit words), printed with
  // the figures: a change to the engine that must leave every pixel as it was shows the same.
  uint64_t raw_hash = 0;
};
std::map<std::string, Picture8> g_ours, g_peer;
// The hash of each of our pictures painted on every core, to hold against the one thread's.
std::map<std::string, uint64_t> g_ours_all_cores;
std::map<std::string, size_t> g_our_dab_count, g_expected_dab_count;

// ---- Our engine ------------------------------------------------------------------------------

struct BenchHost {
  canvas target;
  picture layer;
  picture* paint_target = nullptr;
  canvas* paint_canvas = nullptr;
  BrushVariantRecord current{}, last_built{};
  void* built = nullptr;
  uint8_t undo_open = 0, preserve = 0;
  uint32_t colour_pair[2] = {kPaint, kWhite};
  int32_t direction = 0;
  size_t reports = 0;
  // A paper of 256 x 256 texels for the grainy dab.
  int16_t grain_width = 256, grain_height = 256, grain_stride = 496, grain_offset = 0;
  uint8_t grain_min = 0, grain_max = 255, grain_median = 128;
  std::vector<uint8_t> grain;
  char* grain_master = nullptr;
  void* grain_handle = nullptr;
  BrisalGlobalContext context{};
  BrisalGlobalFunctions functions{};
};

BenchHost& host() {
  static BenchHost h;
  static bool ready = false;
  if (ready) return h;
  static riptest::TileEngineRun tiles;
  tiles.start("dabworks_bench", 4096ull << 20, 75);
  for (picture* p : {static_cast<picture*>(&h.target), &h.layer}) {
    p->width = kWidth;
    p->height = kHeight;
    p->colour = IRIP::CreatePictureDatabase(kWidth, kHeight, p == &h.layer ? kClear : kWhite, tdt_pixel32, 0, 0);
  }
  h.layer.water = IRIP::CreatePictureDatabase(kWidth, kHeight, 0, tdt_float32, 0, 0);
  h.layer.deposited = IRIP::CreatePictureDatabase(kWidth, kHeight, 0, tdt_pixel10, 0, 0);
  h.layer.suspended = IRIP::CreatePictureDatabase(kWidth, kHeight, 0, tdt_pixel10, 0, 0);
  h.paint_target = &h.target;
  h.paint_canvas = &h.target;
  h.grain.resize(static_cast<size_t>(h.grain_height) * h.grain_stride);
  for (int32_t y = 0; y < h.grain_height; ++y)
    for (int32_t x = 0; x < h.grain_stride; ++x) {
      const uint32_t v = (static_cast<uint32_t>(x % 256) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u);
      h.grain[static_cast<size_t>(y) * h.grain_stride + x] = static_cast<uint8_t>((v >> 13) & 0xFF);
    }
  h.grain_master = reinterpret_cast<char*>(h.grain.data());
  h.grain_handle = &h.grain_master;
  h.context.paint_target = &h.paint_target;
  h.context.paint_canvas = &h.paint_canvas;
  h.context.current_brush = &h.current;
  h.context.last_built_variant = &h.last_built;
  h.context.built_dab_handle = &h.built;
  h.context.stroke_undo_open = &h.undo_open;
  h.context.preserve_transparency = &h.preserve;
  h.context.engine_colour_pair = h.colour_pair;
  h.context.stroke_direction = &h.direction;
  h.context.grain_width = &h.grain_width;
  h.context.grain_height = &h.grain_height;
  h.context.grain_row_bytes = &h.grain_stride;
  h.context.grain_size_a = &h.grain_offset;
  h.context.grain_size_b = &h.grain_offset;
  h.context.grain_min = &h.grain_min;
  h.context.grain_max = &h.grain_max;
  h.context.grain_third = &h.grain_median;
  h.context.grain_pixels = &h.grain_handle;
  h.functions.plugin_picture_size_callback = [](picture* p, int16_t* height, int16_t* width) {
    *height = p->height;
    *width = p->width;
  };
  h.functions.get_plane_database = [](picture* p, int16_t plane) -> IPictureDatabase* {
    switch (plane) {
      case 0: return p->colour;
      case 1: return p->water;
      case 2: return p->deposited;
      case 3: return p->suspended;
      default: return nullptr;
    }
  };
  h.functions.report_dab_rect = [](const Rect*, int32_t, bool) { ++host().reports; };
  BEInit(h.context, h.functions);
  ready = true;
  return h;
}

void clear(IPictureDatabase* db, uint32_t value) {
  std::vector<uint32_t> row(kWidth, value);
  for (int16_t y = 0; y < kHeight; ++y) db->pb_put(y, 0, kWidth, row.data());
}

// Every tile's copy for a 33 % view made, as the view's redraw makes them.
void make_reduced_copies(IPictureDatabase* db) {
  for (int16_t row = 0; row < db->GetYTiles(); ++row)
    for (int16_t column = 0; column < db->GetXTiles(); ++column) {
      ITile* t = db->load_tile(column, row, false, false);
      ReducedCopy* copy = t ? prepare_reduced_copy(t, 3, 0, 0, false) : nullptr;
      if (!copy) continue;
      for (int32_t r = 0; r < copy->rows; ++r) reduced_copy_row(copy, t->pixels(), r);
    }
}

Picture8 our_picture(BenchHost& h, Target target) {
  Picture8 out;
  out.rgba.resize(static_cast<size_t>(kWidth) * kHeight * 4);
  std::vector<uint32_t> row(kWidth);
  IPictureDatabase* db = target == Target::kCanvas ? h.target.colour : h.layer.colour;
  uint64_t hash = 14695981039346656037ull;
  for (int16_t y = 0; y < kHeight; ++y) {
    db->pb_get(y, 0, kWidth, row.data());
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t p = row[x];
      hash = (hash ^ p) * 1099511628211ull;
      // On the canvas the top byte is the selection; on the layer the transparency.
      const uint32_t a = target == Target::kCanvas ? 255 : 255 - (p >> 24);
      uint8_t* o = &out.rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
      for (int c = 0; c < 3; ++c) {
        const uint32_t v = (p >> (16 - 8 * c)) & 0xFF;
        o[c] = static_cast<uint8_t>((v * a + 255 * (255 - a) + 127) / 255);
      }
      o[3] = static_cast<uint8_t>(a);
    }
  }
  out.raw_hash = hash;
  return out;
}

void set_up_brush(BenchHost& h, const Case& c) {
  h.current = default_brush_record();
  h.current.radius = static_cast<float>(c.radius);
  h.current.radius_animator = brush::kExprPressure;
  h.current.min_radius_fraction = kMinSizeFraction;
  h.current.profile = brush::kProfileWedge;
  h.current.pen_type = brush::kMethodOpacity;
  h.current.opacity = kOpacity;
  h.current.advance = kAdvance;
  h.current.min_advance = kMinAdvance;
  h.current.damping = 0;
  h.current.jitter = 0;
  if (c.dab == DabKind::kGrainyBristle) {
    h.current.dab_type = brush::kDabStaticBristle;
    h.current.pen_type = brush::kMethodGrainFlatOpacity;
    h.current.grain = 0.6f;
  } else if (c.dab == DabKind::kWaterColour) {
    // A round watercolour dab laying water and pigment into a watercolour layer's planes.
    h.current.pen_type = 22;
    h.current.wet = 1;
    h.current.wetness = 38.0f;
  }
  h.paint_target = c.target == Target::kCanvas ? static_cast<picture*>(&h.target) : &h.layer;
}

__attribute__((noinline)) void paint_ours_stroke(const std::vector<BrushSavePnt>& samples) {
  StrokeParams params{};
  params.stroke_direction = &host().direction;
  StructuredCloneParams clone{};
  for (size_t i = 0; i < samples.size(); ++i) {
    BrushSavePnt p = samples[i];
    if (i == 0)
      Dabworks_brush_first_point(&p, params, clone, false);
    else
      Dabworks_brush_next_point(&p, params, clone, false);
  }
  Dabworks_brush_draw_end();
}

void BM_Ours(benchmark::State& state, Case c, int threads) {
  BenchHost& h = host();
  omp_set_num_threads(threads);
  set_up_brush(h, c);
  if (build_brush(nullptr, nullptr) != kBuildOk) {
    state.SkipWithError("build_brush failed");
    return;
  }
  const auto samples = stroke_samples(c.stroke);
  const std::vector<Dab> dabs = dabs_of(samples, static_cast<float>(c.radius));
  IPictureDatabase* db = h.paint_target->colour;
  const uint32_t blank = c.target == Target::kCanvas ? kWhite : kClear;
  for (auto _ : state) {
    state.PauseTiming();
    clear(db, blank);
    if (c.copies) make_reduced_copies(db);
    if (c.dab == DabKind::kWaterColour)
      for (IPictureDatabase* plane : {h.layer.water, h.layer.deposited, h.layer.suspended}) clear(plane, 0);
    h.reports = 0;
    state.ResumeTiming();
    paint_ours_stroke(samples);
  }
  // A watercolour dab's paint lies in the layer's planes: their words go into the hash too.
  auto with_wet_planes = [&](uint64_t hash) {
    if (c.dab != DabKind::kWaterColour) return hash;
    std::vector<uint32_t> row(kWidth);
    for (IPictureDatabase* plane : {h.layer.water, h.layer.deposited, h.layer.suspended})
      for (int16_t y = 0; y < kHeight; ++y) {
        plane->pb_get(y, 0, kWidth, row.data());
        for (const uint32_t v : row) hash = (hash ^ v) * 1099511628211ull;
      }
    return hash;
  };
  if (threads != 1) g_ours_all_cores[c.key()] = with_wet_planes(our_picture(h, c.target).raw_hash);
  if (threads == 1) {
    g_ours[c.key()] = our_picture(h, c.target);
    g_ours[c.key()].raw_hash = with_wet_planes(g_ours[c.key()].raw_hash);
    g_our_dab_count[c.key()] = h.reports;
    g_expected_dab_count[c.key()] = dabs.size();
  }
  state.counters["dabs/s"] = benchmark::Counter(static_cast<double>(dabs.size()) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["dab_px/s"] = benchmark::Counter(dab_area(dabs) * state.iterations(), benchmark::Counter::kIsRate);
  dispose_brush();
  h.paint_target = &h.target;
}

// ---- libmypaint ------------------------------------------------------------------------------

#if BRISAL_HAVE_LIBMYPAINT
constexpr int32_t kFix15 = 1 << 15;

// Every value of the surface: the canvas opaque white, the layer clear (premultiplied).
void fill_peer(MyPaintFixedTiledSurface* fixed, Target target) {
  auto* tiled = reinterpret_cast<MyPaintTiledSurface*>(fixed);
  const int size = tiled->tile_size;
  const uint16_t v = target == Target::kCanvas ? kFix15 : 0;
  for (int ty = 0; ty * size < kHeight; ++ty)
    for (int tx = 0; tx * size < kWidth; ++tx) {
      MyPaintTileRequest request;
      mypaint_tile_request_init(&request, 0, tx, ty, FALSE);
      mypaint_tiled_surface_tile_request_start(tiled, &request);
      if (request.buffer) std::fill(request.buffer, request.buffer + size * size * 4, v);
      mypaint_tiled_surface_tile_request_end(tiled, &request);
    }
}

Picture8 peer_picture(MyPaintFixedTiledSurface* fixed) {
  auto* tiled = reinterpret_cast<MyPaintTiledSurface*>(fixed);
  const int size = tiled->tile_size;
  Picture8 out;
  out.rgba.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
  auto to8 = [](uint32_t v) { return static_cast<uint32_t>((std::min<uint32_t>(v, kFix15) * 255 + kFix15 / 2) >> 15); };
  for (int ty = 0; ty * size < kHeight; ++ty)
    for (int tx = 0; tx * size < kWidth; ++tx) {
      MyPaintTileRequest request;
      mypaint_tile_request_init(&request, 0, tx, ty, TRUE);
      mypaint_tiled_surface_tile_request_start(tiled, &request);
      for (int y = 0; request.buffer && y < size && ty * size + y < kHeight; ++y)
        for (int x = 0; x < size && tx * size + x < kWidth; ++x) {
          const uint16_t* p = request.buffer + (static_cast<size_t>(y) * size + x) * 4;
          uint8_t* o = &out.rgba[(static_cast<size_t>(ty * size + y) * kWidth + tx * size + x) * 4];
          // Premultiplied: over white is the colour plus white where the paint is not.
          const uint32_t a = std::min<uint32_t>(p[3], kFix15);
          for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>(to8(std::min<uint32_t>(p[c] + (kFix15 - a), kFix15)));
          o[3] = static_cast<uint8_t>(to8(a));
        }
      mypaint_tiled_surface_tile_request_end(tiled, &request);
    }
  return out;
}

__attribute__((noinline)) void paint_peer_stroke(MyPaintSurface* surface, const std::vector<Dab>& dabs) {
  const float r = (kPaint >> 16 & 0xFF) / 255.0f, g = (kPaint >> 8 & 0xFF) / 255.0f, b = (kPaint & 0xFF) / 255.0f;
  mypaint_surface_begin_atomic(surface);
  for (const Dab& d : dabs)
    mypaint_surface_draw_dab(surface, static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.radius), r, g, b,
                             /*opaque*/ kOpacity, /*hardness*/ 0.5f, /*alpha_eraser*/ 1.0f, /*aspect_ratio*/ 1.0f,
                             /*angle*/ 0.0f, /*lock_alpha*/ 0.0f, /*colorize*/ 0.0f);
  MyPaintRectangle roi;
  mypaint_surface_end_atomic(surface, &roi);
}

void BM_Peer(benchmark::State& state, Case c, int threads) {
  omp_set_num_threads(threads);
  const std::vector<Dab> dabs = dabs_of(stroke_samples(c.stroke), static_cast<float>(c.radius));
  MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(kWidth, kHeight);
  if (!fixed) {
    state.SkipWithError("mypaint_fixed_tiled_surface_new failed");
    return;
  }
  MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
  for (auto _ : state) {
    state.PauseTiming();
    fill_peer(fixed, c.target);
    state.ResumeTiming();
    paint_peer_stroke(surface, dabs);
  }
  if (threads == 1) g_peer[c.key()] = peer_picture(fixed);
  mypaint_surface_unref(surface);
  state.counters["dabs/s"] = benchmark::Counter(static_cast<double>(dabs.size()) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["dab_px/s"] = benchmark::Counter(dab_area(dabs) * state.iterations(), benchmark::Counter::kIsRate);
}
#endif

// ---- The report ------------------------------------------------------------------------------

std::string run_name(const char* side, const Case& c, int threads) {
  const char* dab = c.dab == DabKind::kRound ? "round" : c.dab == DabKind::kGrainyBristle ? "grainy_bristle" : "watercolour";
  std::string name = std::string(side) + "/" + dab + "/r" +
                     std::to_string(c.radius) + (c.target == Target::kCanvas ? "/canvas" : "/layer") +
                     (c.stroke == Stroke::kPen ? "/pen" : "/repeating") + (c.copies ? "/copies" : "") +
                     "/threads:" + std::to_string(threads);
  return name;
}

struct Comparison {
  int worst = 0;
  double mean = 0, beyond = 0, paint_ratio = 0;
  int worst_x = 0, worst_y = 0;
  bool ok = false;
};

Comparison compare(const Picture8& a, const Picture8& b) {
  Comparison out;
  if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return out;
  size_t painted = 0, beyond = 0;
  double sum = 0, paint_a = 0, paint_b = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    int worst = 0;
    for (int k = 0; k < 4; ++k)
      worst = std::max(worst, std::abs(static_cast<int>(a.rgba[i + k]) - static_cast<int>(b.rgba[i + k])));
    paint_a += 255 - a.rgba[i + 2];
    paint_b += 255 - b.rgba[i + 2];
    if (a.rgba[i + 2] == 255 && b.rgba[i + 2] == 255) continue;
    ++painted;
    sum += worst;
    if (worst > out.worst) {
      out.worst = worst;
      out.worst_x = static_cast<int>(i / 4 % kWidth);
      out.worst_y = static_cast<int>(i / 4 / kWidth);
    }
    if (worst > kNear) ++beyond;
  }
  if (painted == 0 || paint_b <= 0) return out;
  out.mean = sum / painted;
  out.beyond = static_cast<double>(beyond) / painted;
  out.paint_ratio = paint_a / paint_b;
  out.ok = out.worst <= kWorst && out.mean <= kMean && std::fabs(out.paint_ratio - 1.0) <= kPaintShare;
  return out;
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const auto it = run.counters.find("dab_px/s");
      if (it != run.counters.end()) rates_[run.run_name.str()].push_back(it->second.value);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const int n = g_settings.threads;
    std::printf("\nDab area painted per second (median of the runs), ours over libmypaint's in this run; %d threads for"
                " \"every core\".\nThe check: over white and in the opacity, each of our pixels within %d levels of"
                " libmypaint's, the mean within %.1f, the paint laid within %.0f%%.\n\n",
                n, kWorst, kMean, kPaintShare * 100);
    std::printf("%-34s %11s %11s %7s %7s | %11s %11s %7s %7s %7s | %s\n", "figure (Mpx/s)", "ours 1", "peer 1", "ratio", "target",
                "ours all", "peer all", "÷peer1", "target", "÷peerN", "check");
    for (const Case& c : cases_) {
      const double o1 = median("ours", c, 1), p1 = median("peer", c, 1), on = median("ours", c, n), pn = median("peer", c, n);
      if (o1 <= 0) continue;
      const bool round = c.dab == DabKind::kRound;
      const bool targeted = round && c.stroke == Stroke::kPen;
      const bool water = c.dab == DabKind::kWaterColour;
      std::printf("%-34s %11.1f %11.1f %7.2f %7s | %11.1f %11.1f %7.2f %7s %7.2f | ", c.key().c_str(), o1 / 1e6, p1 / 1e6,
                  p1 > 0 ? o1 / p1 : 0.0, targeted ? ">=5" : water ? ">=2" : "-", on / 1e6, pn / 1e6, p1 > 0 ? on / p1 : 0.0,
                  targeted ? ">=20" : "-", pn > 0 ? on / pn : 0.0);
      print_check(c);
      std::printf("\n");
    }
    // Each of our pictures' hash, for holding one build's pixels against another's (also under
    // --once, which prints no figures).
    for (const Case& c : cases_)
      if (const auto ours = g_ours.find(c.key()); ours != g_ours.end())
        std::printf("picture %-34s #%016llx\n", c.key().c_str(), static_cast<unsigned long long>(ours->second.raw_hash));
    // Every core must lay the one thread's pixels.
    for (const Case& c : cases_) {
      const auto ours = g_ours.find(c.key());
      const auto all = g_ours_all_cores.find(c.key());
      if (ours == g_ours.end() || all == g_ours_all_cores.end()) continue;
      if (all->second == ours->second.raw_hash)
        std::printf("all cores %-32s the same picture\n", c.key().c_str());
      else
        std::printf("all cores %-32s NOT the same picture: #%016llx\n", c.key().c_str(), static_cast<unsigned long long>(all->second));
    }
    // What the recent-shape cache buys: the repeating stroke against the pen's, ours.
    for (const Case& c : cases_) {
      if (c.stroke != Stroke::kRepeating) continue;
      Case pen = c;
      pen.stroke = Stroke::kPen;
      const double rep = median("ours", c, 1), pen_rate = median("ours", pen, 1);
      if (rep > 0 && pen_rate > 0)
        std::printf("recent-shape cache, %-22s ours repeating %.1f Mpx/s = %.2fx the pen stroke's\n",
                    (c.key().substr(0, c.key().rfind(' '))).c_str(), rep / 1e6, rep / pen_rate);
    }
  }

  void add(const Case& c) { cases_.push_back(c); }

 private:
  double median(const char* side, const Case& c, int threads) const {
    const auto it = rates_.find(run_name(side, c, threads) + "/real_time");
    if (it == rates_.end() || it->second.empty()) return 0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
  }

  static void print_check(const Case& c) {
    const std::string key = c.key();
    const auto count = g_our_dab_count.find(key), expected = g_expected_dab_count.find(key);
    if (count != g_our_dab_count.end() && count->second != expected->second)
      std::printf("** %zu dabs laid, %zu expected ** ", count->second, expected->second);
    if (c.dab != DabKind::kRound) {
      std::printf(c.dab == DabKind::kWaterColour ? "(water and pigment: no peer picture)" : "(grain: no peer picture)");
      return;
    }
    const auto a = g_ours.find(key), b = g_peer.find(key);
    if (a == g_ours.end() || b == g_peer.end()) return;
    const Comparison k = compare(a->second, b->second);
    std::printf("%s: worst %d, mean %.2f, paint %.4f, %.1f%% beyond %d", k.ok ? "ok" : "** THE TWO DIFFER **", k.worst, k.mean,
                k.paint_ratio, k.beyond * 100, kNear);
    if (!k.ok) std::printf(" (worst at %d, %d)", k.worst_x, k.worst_y);
  }

  std::map<std::string, std::vector<double>> rates_;
  std::vector<Case> cases_;
};

void register_case(RatioReporter& reporter, const Case& c, bool all_cores, bool peer) {
  reporter.add(c);
  std::vector<int> threads{1};
  if (all_cores && g_settings.threads > 1) threads.push_back(g_settings.threads);
  for (int t : threads) {
    auto* ours = benchmark::RegisterBenchmark(run_name("ours", c, t).c_str(), [c, t](benchmark::State& s) { BM_Ours(s, c, t); });
    ours->Unit(benchmark::kMillisecond)->UseRealTime();
    if (g_settings.iterations > 0) ours->Iterations(g_settings.iterations);
#if BRISAL_HAVE_LIBMYPAINT
    if (!peer) continue;
    Case round = c;
    round.dab = DabKind::kRound;
    auto* theirs = benchmark::RegisterBenchmark(run_name("peer", c, t).c_str(), [round, t](benchmark::State& s) { BM_Peer(s, round, t); });
    theirs->Unit(benchmark::kMillisecond)->UseRealTime();
    if (g_settings.iterations > 0) theirs->Iterations(g_settings.iterations);
#else
    (void)peer;
#endif
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Our options first, and the thread count into the OpenMP runtime before anything starts its
  // threads (Google Benchmark's registrations below ask it nothing).
  g_settings.threads = std::getenv("BENCH_THREADS") ? std::atoi(std::getenv("BENCH_THREADS")) : 0;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--threads=", 10) == 0)
      g_settings.threads = std::atoi(argv[i] + 10);
    else if (std::strcmp(argv[i], "--once") == 0)
      g_settings.iterations = 1;
    else if (std::strncmp(argv[i], "--iterations=", 13) == 0)
      g_settings.iterations = std::atoll(argv[i] + 13);
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  if (g_settings.threads <= 0) g_settings.threads = omp_get_num_procs();
  omp_set_dynamic(0);
  omp_set_num_threads(g_settings.threads);
#if !BRISAL_HAVE_LIBMYPAINT
  std::fprintf(stderr,
               "libmypaint was not found when this benchmark was built (Debian package "
               "libmypaint-dev): only the brush engine's half runs.\n");
#endif
  RatioReporter reporter;
  for (int radius : {4, 15, 50, 100, 150})
    for (Target target : {Target::kCanvas, Target::kLayer}) register_case(reporter, Case{DabKind::kRound, radius, target, Stroke::kPen}, true, true);
  for (int radius : {4, 15, 50})
    register_case(reporter, Case{DabKind::kRound, radius, Target::kCanvas, Stroke::kRepeating}, false, true);
  register_case(reporter, Case{DabKind::kGrainyBristle, 30, Target::kCanvas, Stroke::kPen}, true, true);
  // The same strokes with a zoomed-out view's copies to keep up: timed only, their pictures being
  // those of the strokes without.
  for (int radius : {4, 15})
    for (Target target : {Target::kCanvas, Target::kLayer}) {
      Case c{DabKind::kRound, radius, target, Stroke::kPen};
      c.copies = true;
      auto* run = benchmark::RegisterBenchmark(run_name("ours", c, 1).c_str(), [c](benchmark::State& s) { BM_Ours(s, c, 1); });
      run->Unit(benchmark::kMillisecond)->UseRealTime();
      if (g_settings.iterations > 0) run->Iterations(g_settings.iterations);
    }
  register_case(reporter, Case{DabKind::kWaterColour, 30, Target::kLayer, Stroke::kPen}, false, true);
  for (Stroke s : {Stroke::kPen, Stroke::kRepeating})
    for (int radius : {4, 15, 50, 150}) {
      const auto dabs = dabs_of(stroke_samples(s), static_cast<float>(radius));
      std::printf("%s stroke, r=%d: %zu dabs, %zu of them the shape of one of the eight before\n",
                  s == Stroke::kPen ? "pen" : "repeating", radius, dabs.size(), repeated_shapes(dabs));
    }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
