#include "effects/smart_strokes/smart_strokes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PicDB/picture_database.h"
#include "app/values/random_numbers.h"
#include "brushes/auto_painting_run.h"
#include "brushes/auto_painting_settings.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/variant_choice.h"
#include "brushes/smart_stroke_style.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "paint/brush_host.h"
#include "paint/dab_rebuild.h"
#include "paint/stroke_loop.h"

namespace {

// The most strokes one pass lays, so that a huge source still ends.
constexpr int32_t kMostStrokesPerPass = 40000;

double luminance(uint32_t pixel) {
  return 0.299 * ((pixel >> 16) & 0xFF) + 0.587 * ((pixel >> 8) & 0xFF) + 0.114 * (pixel & 0xFF);
}

double source_luminance(IPictureDatabase* db, int32_t row, int32_t column) {
  row = std::clamp<int32_t>(row, 0, clone_source->height - 1);
  column = std::clamp<int32_t>(column, 0, clone_source->width - 1);
  return luminance(db->GetPixel(static_cast<int16_t>(row), static_cast<int16_t>(column)));
}

void to_pstring(const char* c, unsigned char* out) {
  const size_t n = strnlen(c, 255);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, c, n);
}

// A straight stroke about the origin along (dx, dy), one sample per `step` pixels (16.16).
void lay_line(double length, double dx, double dy, double step) {
  const int32_t n = std::clamp<int32_t>(static_cast<int32_t>(length / std::max(step, 0.5)) + 1, 2, kStoredStrokeCapacity);
  for (int32_t i = 0; i < n; ++i) {
    const double t = (static_cast<double>(i) / (n - 1) - 0.5) * length;
    BrushSavePnt& p = stored_stroke.points[i];
    p = BrushSavePnt{};
    p.h = static_cast<int32_t>(t * dx * 65536.0);
    p.v = static_cast<int32_t>(t * dy * 65536.0);
    p.time = i;
    p.pressure = 0x10000;
  }
  stored_stroke.count = static_cast<int16_t>(n);
}

}  // namespace

int32_t paint_smart_strokes(bool use_pass_brushes, int16_t) {
  canvas* c = current_canvas;
  AutoPaintingSettings& s = auto_painting_settings();
  if (!c || !clone_source || (!stored_stroke.points && !alloc_stored_stroke())) return 0;
  IPictureDatabase* db = clone_source->plane_database(0);
  if (!db) return 0;
  const SmartStrokeStyle& style = s.smart_stroke_passes;
  const int32_t passes = std::clamp<int32_t>(style.pass_count, 0, kSmartStrokePasses);
  const float radius = current_brush_variant.radius;
  const uint8_t clone_sample = current_brush_variant.clone_sample;
  const uint32_t colour = brush_host_globals.painting_colour[0];
  PStr255 category, variant;
  std::memcpy(category, get_current_category_name(), sizeof category);
  std::memcpy(variant, get_current_variant_name(), sizeof variant);
  const int32_t w = std::min<int32_t>(c->width, clone_source->width);
  const int32_t h = std::min<int32_t>(c->height, clone_source->height);
  int32_t painted = 0;
  bool stopped = w <= 0 || h <= 0;
  for (int32_t pass = 0; pass < passes && !stopped; ++pass) {
    if (use_pass_brushes && style.brush_category[pass][0] && style.brush_variant[pass][0]) {
      PStr255 pc, pv;
      to_pstring(style.brush_category[pass], pc);
      to_pstring(style.brush_variant[pass], pv);
      if (!select_brush_category(pc, pv)) select_brush_category(category, variant);
    }
    current_brush_variant.clone_sample = style.no_colour[pass] ? 1 : 0;
    if (!style.no_colour[pass]) brush_host_globals.painting_colour[0] = static_cast<uint32_t>(style.colour[pass]);
    const double pass_radius = style.brush_size[pass] > 0 ? std::max(1.0, style.brush_size[pass] / 65536.0) : radius;
    current_brush_variant.radius = static_cast<float>(pass_radius);
    rebuild_brush_if_dab_changed(false);

    const double avg = style.avg_stroke_length[pass] / 65536.0, lo = style.min_stroke_length[pass] / 65536.0;
    const double hi = style.max_stroke_length[pass] / 65536.0, rnd = style.rand_stroke_length[pass] / 65536.0;
    const double sampling = style.stroke_sampling[pass] / 65536.0;
    const double detail = style.details_threshold[pass] / 65536.0;
    const int32_t gradient_threshold = static_cast<int32_t>(style.gradient_threshold[pass] / 65536.0 + 0.5);
    const int32_t loops = std::max<int32_t>(1, static_cast<int32_t>(style.loops[pass] / 65536.0 + 0.5));
    // Enough strokes of the pass's average length to cover the picture once per loop.
    const double cover = std::max(1.0, avg * pass_radius) * std::max(1.0, pass_radius);
    const int32_t strokes = std::min<int32_t>(kMostStrokesPerPass, static_cast<int32_t>(loops * w * static_cast<double>(h) / cover));
    for (int32_t k = 0; k < strokes && !stopped; ++k) {
      const int32_t x = static_cast<int32_t>(random16() * static_cast<int64_t>(w) >> 16);
      const int32_t y = static_cast<int32_t>(random16() * static_cast<int64_t>(h) >> 16);
      const int32_t d = std::max<int32_t>(1, static_cast<int32_t>(pass_radius));
      const double gx = source_luminance(db, y, x + d) - source_luminance(db, y, x - d);
      const double gy = source_luminance(db, y + d, x) - source_luminance(db, y - d, x);
      const double g = std::hypot(gx, gy);
      // Later passes only touch up where the source has more detail than the pass's threshold asks.
      if (detail < 1.0 && g < gradient_threshold * (1.0 - detail) * 4.0) continue;
      double dx = 1.0, dy = 0.0;
      if (g >= gradient_threshold) {
        dx = -gy / g;
        dy = gx / g;
      } else {
        const double a = random16() / 65536.0 * 6.283185307179586;
        dx = std::cos(a);
        dy = std::sin(a);
      }
      const double spread = 1.0 + rnd * (random16() / 32768.0 - 1.0);
      const double in_radii = std::clamp(g >= gradient_threshold ? lo + (avg - lo) * 64.0 / (g + 64.0) : hi, lo, hi) * spread;
      lay_line(std::max(1.0, in_radii * pass_radius), dx, dy, std::max(1.0, sampling * pass_radius));
      if (!play_stored_stroke_at(EnginePoint{static_cast<int16_t>(y), static_cast<int16_t>(x)}, true, false, 1, 0)) {
        stopped = true;
        break;
      }
      ++painted;
      if (s.running && !wait_auto_painting_delay(s)) stopped = true;
      else if (auto_painting_abort_requested()) stopped = true;
    }
  }
  select_brush_category(category, variant);
  current_brush_variant.radius = radius;
  current_brush_variant.clone_sample = clone_sample;
  brush_host_globals.painting_colour[0] = colour;
  rebuild_brush_if_dab_changed(false);
  return painted;
}
