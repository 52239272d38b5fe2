#include "direzazida.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "PicDB/picture_database.h"
#include "Tiles/tile_manager.h"
#include "color_converter.h"
#include "engine.h"
#include "rip.h"

namespace {

constexpr uint32_t kDry = 0;
constexpr uint32_t kEmpty = 0xFFFFFFFFu;

// A well-stirred hash of a pixel and pass, for the dither of the water.
uint32_t mix_bits(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7FEB352Du;
  v ^= v >> 15;
  v *= 0x846CA68Bu;
  v ^= v >> 16;
  return v;
}

bool is_wet(uint32_t w) { return w != kDry && w != kEmpty && (w >> 24) != 0; }

// The value a dry pixel gets: the plane's own empty value when it has one of the two.
uint32_t dry_value(IPictureDatabase* plane) {
  const uint32_t c = plane->GetConstValue();
  return c == kEmpty ? kEmpty : kDry;
}

bool empty_rect(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

Rect union_rect(const Rect& a, const Rect& b) {
  if (empty_rect(a)) return b;
  if (empty_rect(b)) return a;
  return Rect{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
              std::max(a.right, b.right)};
}

// A rectangle holding every pixel of r outside cut: r itself unless cut spans r across or down,
// when only the strips beyond cut are left.
Rect outside_of(const Rect& r, const Rect& cut) {
  if (empty_rect(r) || empty_rect(cut)) return r;
  Rect out = r;
  if (cut.left <= r.left && cut.right >= r.right) {
    if (cut.top <= r.top) out.top = std::max(r.top, cut.bottom);
    if (cut.bottom >= r.bottom) out.bottom = std::min(r.bottom, cut.top);
  } else if (cut.top <= r.top && cut.bottom >= r.bottom) {
    if (cut.left <= r.left) out.left = std::max(r.left, cut.right);
    if (cut.right >= r.right) out.right = std::min(r.right, cut.left);
  }
  return empty_rect(out) ? Rect{0, 0, 0, 0} : out;
}

// The wet plane and colour plane of a picture, and its size, through the host.
struct Planes {
  IPictureDatabase* wet = nullptr;
  IPictureDatabase* colour = nullptr;
  int32_t height = 0, width = 0;
};

Planes planes_of(picture* p, int16_t second_plane = 0) {
  Planes out;
  const auto& f = dabworks::Engine::instance().functions();
  if (!p || !f.get_plane_database) return out;
  out.wet = f.get_plane_database(p, DirezazIda::kWetPlane);
  out.colour = f.get_plane_database(p, second_plane);
  if (out.wet && !out.wet->IsValid()) out.wet = nullptr;
  if (out.colour && !out.colour->IsValid()) out.colour = nullptr;
  int16_t h = 0, w = 0;
  if (f.plugin_picture_size_callback) f.plugin_picture_size_callback(p, &h, &w);
  out.height = h;
  out.width = w;
  return out;
}

// One visible pixel from a dry pixel and its wet value.
uint32_t wet_colour(uint32_t dry, uint32_t wet, int32_t fringe) {
  const int16_t* A = ColorConverter::m_atab;
  const uint8_t* D = ColorConverter::m_dtab;
  const uint32_t water = wet >> 24;
  uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const int32_t density = static_cast<int32_t>((wet >> shift) & 0xFF) * 4;
    int32_t extra = 0;
    if (fringe > 0)
      extra = static_cast<int32_t>((static_cast<int64_t>(density) * fringe / 65536) *
                                   static_cast<int32_t>(255 - water) / 510);
    const int32_t index = std::min(A[(dry >> shift) & 0xFF] + density + extra,
                                   ColorConverter::kDensityEntries - 1);
    out |= static_cast<uint32_t>(D[index]) << shift;
  }
  return out;
}

// A layer pixel under wet paint. The pigment is laid over what the pixel shows on white paper,
// as on the canvas; the pixel then becomes just opaque enough, and its colour just dark enough,
// that over white it shows exactly that. Making it as opaque as the pigment is dense instead
// would leave the thin pigment at a stroke's edge both pale and see-through: a light rim that
// the same stroke on the canvas does not have.
uint32_t wet_colour_on_layer(uint32_t pixel, uint32_t wet, int32_t fringe) {
  const uint32_t clear = pixel >> 24;    // 0 opaque ... 255 clear
  uint32_t shown = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const uint32_t c = (pixel >> shift) & 0xFF;
    shown |= ((c * (255 - clear) + 255 * clear + 127) / 255) << shift;
  }
  const uint32_t painted = wet_colour(shown, wet, fringe);
  uint32_t opacity = 255 - clear;
  for (int shift = 16; shift >= 0; shift -= 8) opacity = std::max(opacity, 255 - ((painted >> shift) & 0xFF));
  if (opacity == 0) return pixel;
  uint32_t out = (255 - opacity) << 24;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const uint32_t darkening = 255 - ((painted >> shift) & 0xFF);
    out |= (255 - std::min<uint32_t>(255, (darkening * 255 + opacity / 2) / opacity)) << shift;
  }
  return out;
}

}  // namespace

namespace {

// How a pass moves the water; dithered passes keep whole units of water by a dither rather than
// by rounding.
struct SpreadRule {
  double rate;
  double evaporation;
  bool dithered;
};

// The spreading of freshly laid paint: it settles into the paper near where it was laid.
constexpr SpreadRule kSettle{0.2, 2.0, false};
// The brush's diffusion: water runs freely into the drier paper around it, nearly as fast as a
// pass can carry it, and loses nothing while it runs, so a wash reaches well past its stroke and
// thins towards its edge.
constexpr SpreadRule kDiffuse{0.9, 0.0, true};
// Passes of that rule for one step of the brush's diffusion.
constexpr int kDiffusePassesPerStep = 4;

}  // namespace

DirezazIda::DirezazIda(picture* owner, int16_t setting, bool intermediate)
    : owner_(owner), setting_(setting), intermediate_(intermediate) {
  ColorConverter::Initialize();
}

void DirezazIda::ApplyWetPaint(uint32_t* row, const uint32_t* wet, int32_t count, int32_t fringe) {
  if (!row || !wet) return;
  ColorConverter::Initialize();
  for (int32_t i = 0; i < count; ++i)
    if (is_wet(wet[i])) row[i] = (row[i] & 0xFF000000u) | wet_colour(row[i], wet[i], fringe);
}

void DirezazIda::ApplyWetPaintLayer(uint32_t* row, const uint32_t* wet, int32_t count, int32_t fringe) {
  if (!row || !wet) return;
  ColorConverter::Initialize();
  for (int32_t i = 0; i < count; ++i) {
    if (is_wet(wet[i])) row[i] = wet_colour_on_layer(row[i], wet[i], fringe);
  }
}

bool DirezazIda::AllDry() const { return empty_rect(wet_rect_); }

namespace {

// Joins to found the bounds of the wet pixels of area, clipped to the plane.
void take_wet_pixels(const Planes& planes, const Rect& area, Rect& found, std::vector<uint32_t>& row) {
  const int32_t top = std::max<int32_t>(0, area.top), left = std::max<int32_t>(0, area.left);
  const int32_t bottom = std::min<int32_t>(planes.height, area.bottom);
  const int32_t right = std::min<int32_t>(planes.width, area.right);
  if (bottom <= top || right <= left) return;
  row.resize(static_cast<size_t>(right - left));
  int32_t t = INT32_MAX, l = INT32_MAX, b = INT32_MIN, r = INT32_MIN;
  for (int32_t y = top; y < bottom; ++y) {
    planes.wet->pb_get(static_cast<int16_t>(y), static_cast<int16_t>(left), static_cast<int16_t>(right - left),
                       row.data());
    for (int32_t x = left; x < right; ++x)
      if (is_wet(row[static_cast<size_t>(x - left)])) {
        t = std::min(t, y);
        b = std::max(b, y + 1);
        l = std::min(l, x);
        r = std::max(r, x + 1);
      }
  }
  if (t < b && l < r)
    found = union_rect(found, Rect{static_cast<int16_t>(t), static_cast<int16_t>(l), static_cast<int16_t>(b),
                                   static_cast<int16_t>(r)});
}

}  // namespace

void DirezazIda::SetWetRect(picture* p) {
  wet_rect_ = Rect{0, 0, 0, 0};
  const Planes planes = planes_of(p);
  if (!planes.wet || planes.width <= 0) return;
  std::vector<uint32_t> row;
  take_wet_pixels(planes, Rect{0, 0, static_cast<int16_t>(planes.height), static_cast<int16_t>(planes.width)},
                  wet_rect_, row);
}

void DirezazIda::SetWetRectAfterChange(picture* p, const Rect& changed) {
  const Planes planes = planes_of(p);
  Rect found{0, 0, 0, 0};
  if (planes.wet && planes.width > 0) {
    std::vector<uint32_t> row;
    take_wet_pixels(planes, changed, found, row);
    // Outside the change the plane is as it was, and its wet pixels all lay inside the wet area:
    // only the parts of that area around the change are read.
    const Rect w = wet_rect_, a = changed;
    if (empty_rect(a)) {
      take_wet_pixels(planes, w, found, row);
    } else if (!empty_rect(w)) {
      const int16_t middle_top = std::max(w.top, a.top), middle_bottom = std::min(w.bottom, a.bottom);
      take_wet_pixels(planes, Rect{w.top, w.left, std::min(w.bottom, a.top), w.right}, found, row);
      take_wet_pixels(planes, Rect{std::max(w.top, a.bottom), w.left, w.bottom, w.right}, found, row);
      take_wet_pixels(planes, Rect{middle_top, w.left, middle_bottom, std::min(w.right, a.left)}, found, row);
      take_wet_pixels(planes, Rect{middle_top, std::max(w.left, a.right), middle_bottom, w.right}, found, row);
    }
  }
  wet_rect_ = found;
}

void DirezazIda::Translate(int16_t h, int16_t v) {
  if (AllDry()) return;
  wet_rect_.left = static_cast<int16_t>(wet_rect_.left + h);
  wet_rect_.right = static_cast<int16_t>(wet_rect_.right + h);
  wet_rect_.top = static_cast<int16_t>(wet_rect_.top + v);
  wet_rect_.bottom = static_cast<int16_t>(wet_rect_.bottom + v);
}

void DirezazIda::ApplyEffects(picture* p, canvas*, const Rect& rect, bool, bool,
                              bool preserve_transparency) {
  const int passes = effects_pending, diffusion = diffusion_pending;
  if (!passes) return;
  effects_pending = 0;
  diffusion_pending = 0;
  if (intermediate_) return;
  Rect area = rect;
  for (int i = 0; i < passes + diffusion * kDiffusePassesPerStep; ++i) {
    const SpreadRule& rule = i < passes ? kSettle : kDiffuse;
    spread(p, area, preserve_transparency, rule.rate, rule.evaporation, rule.dithered ? i + 1 : 0);
    // A further pass reaches the pixels the last one wetted.
    area = union_rect(area, wet_rect_);
  }
}

void DirezazIda::AddWetRect(const Rect& r) { wet_rect_ = union_rect(wet_rect_, r); }

void DirezazIda::PostDiffuse(picture* p, canvas*, bool preserve_transparency) {
  if (intermediate_ || AllDry()) return;
  spread(p, wet_rect_, preserve_transparency, kSettle.rate, kSettle.evaporation, 0);
}

void DirezazIda::spread(picture* p, const Rect& area, bool preserve_transparency, double rate,
                        double evaporation, uint32_t dither_seed) {
  const Planes planes = planes_of(p);
  if (!planes.wet || empty_rect(area)) return;
  // The pass reaches one pixel beyond the area, since water runs into the neighbours.
  const int32_t top = std::max(0, area.top - 1), left = std::max(0, area.left - 1);
  const int32_t bottom = std::min(planes.height, area.bottom + 1);
  const int32_t right = std::min(planes.width, area.right + 1);
  const int32_t w = right - left, h = bottom - top;
  if (w <= 0 || h <= 0) return;
  std::vector<uint32_t> wet(static_cast<size_t>(w) * h), dry;
  for (int32_t y = 0; y < h; ++y)
    planes.wet->pb_get(static_cast<int16_t>(top + y), static_cast<int16_t>(left),
                       static_cast<int16_t>(w), wet.data() + static_cast<size_t>(y) * w);
  if (preserve_transparency && planes.colour) {
    dry.resize(wet.size());
    for (int32_t y = 0; y < h; ++y)
      planes.colour->pb_get(static_cast<int16_t>(top + y), static_cast<int16_t>(left),
                            static_cast<int16_t>(w), dry.data() + static_cast<size_t>(y) * w);
  }
  // Water and pigment mass per pixel; pigment travels with the water that moves.
  const size_t n = wet.size();
  std::vector<double> water(n, 0.0), mass(n * 3, 0.0);
  for (size_t i = 0; i < n; ++i) {
    if (!is_wet(wet[i])) continue;
    water[i] = wet[i] >> 24;
    for (int c = 0; c < 3; ++c) mass[i * 3 + c] = ((wet[i] >> (16 - 8 * c)) & 0xFF) * water[i];
  }
  std::vector<double> nwater = water, nmass = mass;
  auto open = [&](size_t i) { return dry.empty() || (dry[i] >> 24) != 255; };
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      if (water[i] <= 0) continue;
      const int32_t nx[4] = {x - 1, x + 1, x, x};
      const int32_t ny[4] = {y, y, y - 1, y + 1};
      for (int k = 0; k < 4; ++k) {
        if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
        const size_t j = static_cast<size_t>(ny[k]) * w + nx[k];
        if (!open(j) || water[j] >= water[i]) continue;
        const double flow = rate * (water[i] - water[j]) / 4.0;
        const double share = flow / water[i];
        nwater[i] -= flow;
        nwater[j] += flow;
        for (int c = 0; c < 3; ++c) {
          const double moved = mass[i * 3 + c] * share;
          nmass[i * 3 + c] -= moved;
          nmass[j * 3 + c] += moved;
        }
      }
    }
  Rect touched{0, 0, 0, 0};
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      double wt = nwater[i];
      // Whole units of water are kept. Plain rounding would hold a gently sloping wash still (each
      // pixel's small gain rounds away); a dither spread evenly over the pixels and passes keeps
      // the water moving on average.
      if (dither_seed) {
        const uint32_t h = mix_bits((static_cast<uint32_t>(top + y) << 16) ^ static_cast<uint32_t>(left + x) ^
                                    (dither_seed * 0x9E3779B9u));
        wt = std::floor(wt + (h >> 8) * (1.0 / 16777216.0));
      }
      if (wt < 0.5) {
        wet[i] = dry_value(planes.wet);
        continue;
      }
      uint32_t value = 0;
      for (int c = 0; c < 3; ++c) {
        const double density = std::clamp(std::round(nmass[i * 3 + c] / wt), 0.0, 255.0);
        value |= static_cast<uint32_t>(density) << (16 - 8 * c);
      }
      // Partial drying: water evaporates a little each pass; pigment stays until it dries.
      const double left_water = std::clamp(std::round(wt) - evaporation, 1.0, 254.0);
      wet[i] = (static_cast<uint32_t>(left_water) << 24) | value;
      touched = union_rect(touched, Rect{static_cast<int16_t>(top + y), static_cast<int16_t>(left + x),
                                         static_cast<int16_t>(top + y + 1),
                                         static_cast<int16_t>(left + x + 1)});
    }
  for (int32_t y = 0; y < h; ++y)
    planes.wet->pb_put(static_cast<int16_t>(top + y), static_cast<int16_t>(left),
                       static_cast<int16_t>(w), wet.data() + static_cast<size_t>(y) * w);
  // Inside the pass only the pixels still wet count, so the wet area shrinks as rows dry and
  // later passes no longer walk paint long dried; wet pixels outside the pass stay inside it.
  const Rect pass{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                  static_cast<int16_t>(right)};
  wet_rect_ = union_rect(outside_of(wet_rect_, pass), touched);
}

bool DirezazIda::MergeWetRows(IPictureDatabase* colour, IPictureDatabase* wet_plane, const Rect& area,
                              int32_t height, int32_t width, bool layer_form, int32_t fringe) {
  const int32_t top = std::max<int32_t>(0, area.top), left = std::max<int32_t>(0, area.left);
  const int32_t bottom = std::min<int32_t>(height, area.bottom), right = std::min<int32_t>(width, area.right);
  if (right <= left) return true;
  ITileManager& tiles = RIP_instance().GetTileManager();
  const uint32_t failed_before = tiles.get_failed_tile_accesses();
  const auto served = [&] { return tiles.get_failed_tile_accesses() == failed_before; };
  const int32_t w = right - left;
  const auto x = static_cast<int16_t>(left), n = static_cast<int16_t>(w);
  std::vector<uint32_t> row(static_cast<size_t>(w)), wet(static_cast<size_t>(w)),
      dry(static_cast<size_t>(w), dry_value(wet_plane));
  for (int32_t v = top; v < bottom; ++v) {
    const auto y = static_cast<int16_t>(v);
    // A row is dried only when both of its rows were read whole, and its wet paint taken off only
    // once the colour row holds it: the first row the tile engine cannot serve ends the drying
    // with every pixel either dried or still wet, none lost.
    colour->pb_get(y, x, n, row.data());
    wet_plane->pb_get(y, x, n, wet.data());
    if (!served()) return false;
    if (layer_form) ApplyWetPaintLayer(row.data(), wet.data(), w, fringe);
    else ApplyWetPaint(row.data(), wet.data(), w, fringe);
    colour->pb_put(y, x, n, row.data());
    if (!served()) return false;
    wet_plane->pb_put(y, x, n, dry.data());
    if (!served()) return false;
  }
  return true;
}

bool DirezazIda::DryAll(picture* p, int32_t fringe) {
  const Planes planes = planes_of(p);
  if (planes.wet && planes.colour && !AllDry() &&
      !MergeWetRows(planes.colour, planes.wet, wet_rect_, planes.height, planes.width, false, fringe))
    return false;
  const bool was_wet = !AllDry();
  wet_rect_ = Rect{0, 0, 0, 0};
  effects_pending = 0;
  diffusion_pending = 0;
  const auto& f = dabworks::Engine::instance().functions();
  if (was_wet && f.record_dry_callback) f.record_dry_callback();
  return true;
}

void DirezazIda::ActivateTransparency(picture* p, int16_t plane) {
  const Planes planes = planes_of(p, plane);
  if (!planes.wet || !planes.colour || AllDry()) return;
  const int32_t top = std::max<int32_t>(0, wet_rect_.top), left = std::max<int32_t>(0, wet_rect_.left);
  const int32_t bottom = std::min<int32_t>(planes.height, wet_rect_.bottom);
  const int32_t right = std::min<int32_t>(planes.width, wet_rect_.right);
  if (right <= left) return;
  const int32_t w = right - left;
  std::vector<uint32_t> row(static_cast<size_t>(w)), wet(static_cast<size_t>(w));
  for (int32_t y = top; y < bottom; ++y) {
    planes.colour->pb_get(static_cast<int16_t>(y), static_cast<int16_t>(left), static_cast<int16_t>(w), row.data());
    planes.wet->pb_get(static_cast<int16_t>(y), static_cast<int16_t>(left), static_cast<int16_t>(w), wet.data());
    for (int32_t x = 0; x < w; ++x) {
      if (!is_wet(wet[x])) continue;
      const uint32_t t = row[x] >> 24, water = wet[x] >> 24;
      row[x] = (row[x] & 0x00FFFFFFu) | ((t * (255 - water) / 255) << 24);
    }
    planes.colour->pb_put(static_cast<int16_t>(y), static_cast<int16_t>(left), static_cast<int16_t>(w), row.data());
  }
}
