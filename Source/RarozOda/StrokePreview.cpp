/*
 * Paints a recorded stroke into a small picture that the object owns. SetStroke copies the samples
 * out of the resource, so Draw needs no resource file. Draw repaints the background and then
 * stamps dabs along the fitted path, reading the current brush and paint colour from globals at
 * that moment. Settings may therefore come in any order, but they show only after the next Draw.
 */
#include "RarozOda/StrokePreview.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "brush_variant_record.h"
#include "dabworks.h"
#include "paint/brush_host.h"
#include "paint/captured_dab.h"
#include "paint/stroke_loop.h"
#include "palettes/small_pixmap.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

constexpr int32_t kSampleBytes = 32;
constexpr int32_t kLegacySampleBytes = 28;
constexpr double kMargin = 3.0;

}  // namespace

StrokePreview::StrokePreview(int16_t width, int16_t height, double, int32_t)
    : width_(width), height_(height), picture_(new_small_pixmap(height, width)) {}

StrokePreview::~StrokePreview() {
  if (picture_) tbx_free_handle(picture_);
}

void StrokePreview::SetColors(uint32_t paper, uint32_t border, int16_t) {
  paper_ = paper;
  border_ = border;
}

namespace {

// The stroke's resource from the file (-1: the resource chain); the caller puts the current file
// back.
TbxHandle find_stroke(int16_t id, int16_t resource_file) {
  if (resource_file != -1) tbx_select_resource_file(resource_file);
  return resource_file != -1 ? tbx_find_resource_in_current_file(kStrokeResourceType, id)
                             : tbx_find_resource(kStrokeResourceType, id);
}

}  // namespace

// The old points go first, so a stroke that is not found leaves an empty path and Draw shows just
// the background. True means the resource was found, not that samples were read.
bool StrokePreview::SetStroke(int16_t id, int16_t resource_file, bool centre, int16_t, int16_t) {
  centre_ = centre;
  strokeId_ = id;
  resourceFile_ = resource_file;
  points_.clear();
  // find_stroke may change the selected resource file, so the caller's choice is saved here and
  // put back on the way out.
  const int16_t saved = tbx_selected_resource_file();
  TbxHandle stroke = find_stroke(id, resource_file);
  if (stroke) {
    tbx_load_resource_data(stroke);
    const int32_t size = tbx_resource_data_size(stroke);
    if (*stroke && size >= 2) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(*stroke);
      uint16_t count = 0;
      // The size tells the two forms apart: ten samples in 322 bytes are 32 bytes each, and any
      // other size is read as 28-byte samples.
      std::memcpy(&count, bytes, 2);
      // The legacy form has seven words a sample.
      const int32_t sample = size == 2 + kSampleBytes * int32_t{count} ? kSampleBytes : kLegacySampleBytes;
      // The second condition stops at the last whole sample when the data is shorter than the
      // count claims.
      for (int32_t i = 0; i < count && 2 + (i + 1) * sample <= size; ++i) {
        // Zeroed first, because a legacy sample fills only 28 bytes.
        BrushSavePnt p{};
        std::memcpy(&p, bytes + 2 + i * sample, static_cast<size_t>(sample));
        points_.push_back(p);
      }
    }
    tbx_release_resource_memory(stroke);
  }
  tbx_select_resource_file(saved);
  return stroke != nullptr;
}

// A step below 1 would keep the loop in Draw from moving forward.
void StrokePreview::SetStep(int16_t step) { step_ = std::max<int16_t>(step, 1); }

void StrokePreview::Draw() {
  if (!picture_) return;
  uint32_t* pixels = small_pixmap_pixels(picture_);
  if (!pixels) return;
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x) {
      uint32_t& out = pixels[y * width_ + x];
      if (checkerSize_ > 0) {
        // Adding 1 shortens the first square: with size 4, pixels 0 to 2 fall in square 0 and
        // pixels 3 to 6 in square 1.
        const bool odd_row = ((y + 1) / checkerSize_) % 2 != 0, odd_column = ((x + 1) / checkerSize_) % 2 != 0;
        out = odd_row == odd_column ? checker1_ : checker2_;
      } else {
        out = (y == 0 || x == 0 || y == height_ - 1 || x == width_ - 1) ? border_ : paper_;
      }
    }
  if (points_.empty()) return;

  // The path's points, fitted into the picture with a margin.
  double left = 1e30, top = 1e30, right = -1e30, bottom = -1e30;
  for (const BrushSavePnt& p : points_) {
    left = std::min(left, p.h / 65536.0);
    right = std::max(right, p.h / 65536.0);
    top = std::min(top, p.v / 65536.0);
    bottom = std::max(bottom, p.v / 65536.0);
  }
  // A path with no width or height would divide by zero, so that axis takes scale 1. For a width
  // of 100, a path 47 wide gives (100 - 6) / 47 = 2.
  const double sx = right > left ? (width_ - 2 * kMargin) / (right - left) : 1.0;
  const double sy = bottom > top ? (height_ - 2 * kMargin) / (bottom - top) : 1.0;
  // One scale for both axes keeps the stroke's proportions.
  const double scale = std::min(sx, sy);
  const double ox = centre_ ? (width_ - (right - left) * scale) / 2 : kMargin;
  const double oy = centre_ ? (height_ - (bottom - top) * scale) / 2 : kMargin;

  const BrushVariantRecord& b = current_brush_variant;
  const double radius = std::max(0.5, static_cast<double>(b.radius));
  // The low bit makes the side odd, so the dab has a middle pixel: radius 5 gives 14, then 15, and
  // side / 2 = 7 is the centre.
  const int32_t side = static_cast<int32_t>(std::ceil(radius * 2 + 4)) | 1;
  std::vector<uint32_t> dab(static_cast<size_t>(side) * side);
  // Dabs lie at least one pixel apart, however small the radius or advance.
  const double spacing = std::max(1.0, radius * std::max(0.1, static_cast<double>(b.advance)));
  auto stamp = [&](double x, double y, double pressure) {
    // Each dab varies the paint's colour as the brush's dabs on the canvas do: a preview in the
    // plain colour would show a brush with colour variability darker or lighter than it paints.
    const uint32_t ink = varied_paint_colour(brush_host_globals.painting_colour[0]);
    // White means no coverage, so pixels the dab leaves alone are skipped below.
    std::fill(dab.begin(), dab.end(), 0x00FFFFFFu);
    // Pressure 0 gives half the radius and pressure 1 all of it, in 16.16 fixed point: radius 4 at
    // pressure 0.5 gives 3.0, or 196608.
    const int32_t size = static_cast<int32_t>(std::lround(radius * (0.5 + 0.5 * pressure) * 65536.0));
    display_brush_dab(the_captured_dab.handle ? static_cast<void*>(&the_captured_dab.handle) : nullptr, size,
                      static_cast<int32_t>(std::lround(b.base_angle * 65536.0)), dab.data(),
                      static_cast<int16_t>(side), static_cast<int16_t>(side), static_cast<int16_t>(side * 4));
    const int32_t x0 = static_cast<int32_t>(std::lround(x)) - side / 2;
    const int32_t y0 = static_cast<int32_t>(std::lround(y)) - side / 2;
    for (int32_t dy = 0; dy < side; ++dy) {
      const int32_t py = y0 + dy;
      // Dabs stay off the outermost pixel on each side, which keeps the border whole and the index
      // inside the picture.
      if (py < 1 || py >= height_ - 1) continue;
      for (int32_t dx = 0; dx < side; ++dx) {
        const int32_t px = x0 + dx;
        if (px < 1 || px >= width_ - 1) continue;
        const uint32_t d = dab[static_cast<size_t>(dy) * side + dx];
        uint32_t& out = pixels[py * width_ + px];
        // Paint darkens: each channel takes the darker of picture and dab, in the paint's colour
        // weight (the dab's coverage).
        const uint32_t cover = 255 - std::min({(d >> 16) & 0xFF, (d >> 8) & 0xFF, d & 0xFF});
        if (!cover) continue;
        uint32_t mixed = 0;
        for (int shift = 16; shift >= 0; shift -= 8) {
          const uint32_t c = (out >> shift) & 0xFF;
          const uint32_t channel = (ink >> shift) & 0xFF;
          // A weighted mean, with 127 added for rounding: white 255 under black ink at cover 127
          // gives (255 * 128 + 127) / 255 = 128.
          mixed |= ((c * (255 - cover) + channel * cover + 127) / 255) << shift;
        }
        out = mixed;
      }
    }
  };
  auto place = [&](const BrushSavePnt& p) {
    return std::pair<double, double>{ox + (p.h / 65536.0 - left) * scale, oy + (p.v / 65536.0 - top) * scale};
  };
  auto [px, py] = place(points_.front());
  stamp(px, py, points_.front().pressure / 65536.0);
  double to_next = spacing;
  // Samples between steps are passed over, even at the end: ten points with step 4 use 0, 4 and 8.
  for (size_t i = static_cast<size_t>(step_); i < points_.size(); i += static_cast<size_t>(step_)) {
    const auto [qx, qy] = place(points_[i]);
    const double length = std::hypot(qx - px, qy - py);
    const double p0 = points_[i - static_cast<size_t>(step_)].pressure / 65536.0, p1 = points_[i].pressure / 65536.0;
    double at = to_next;
    for (; at <= length; at += spacing) {
      const double t = length > 0 ? at / length : 1.0;
      stamp(px + (qx - px) * t, py + (qy - py) * t, p0 + (p1 - p0) * t);
    }
    // The rest of the spacing carries over the corner, so dabs stay even. With spacing 4 and a
    // segment of 10, dabs fall at 4 and 8, and the next segment starts with one at 2.
    to_next = at - length;
    px = qx;
    py = qy;
  }
}

// The size is kept at 1 or more, so after this call Draw always takes the checkerboard branch and
// never divides by zero.
void StrokePreview::SetBackground(uint32_t colour_1, uint32_t colour_2, int16_t size) {
  checker1_ = colour_1 & 0x00FFFFFF;
  checker2_ = colour_2 & 0x00FFFFFF;
  checkerSize_ = std::max<int16_t>(size, 1);
}

// Reads the resource again instead of counting points_, so the result is what the resource claims,
// even where SetStroke stopped early on short data.
int16_t StrokePreview::GetStrokePointCount() const {
  const int16_t saved = tbx_selected_resource_file();
  int16_t count = 0;
  if (TbxHandle stroke = find_stroke(strokeId_, resourceFile_)) {
    tbx_load_resource_data(stroke);
    if (*stroke && tbx_resource_data_size(stroke) >= 2) std::memcpy(&count, *stroke, 2);
    tbx_release_resource_memory(stroke);
  }
  tbx_select_resource_file(saved);
  return count;
}
