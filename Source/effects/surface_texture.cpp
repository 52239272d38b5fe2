#include "effects/surface_texture.h"

#include <cmath>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "content/current_paper.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "effects/emap_impasto.h"
#include "PicDB/picture_database.h"
#include "photvecent.h"

namespace {

constexpr int16_t kOutOfMemoryAlert = 11;
constexpr float kFlatRelief = 1.0e-10f;

int16_t luminance(uint32_t pixel) {
  const int32_t r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
  return static_cast<int16_t>((r * 30 + g * 59 + b * 11) / 100);
}

// The rows one pass works on: the pixels, the untouched pixels for merging, the grain and the
// two relief rows, all the area's width plus the right neighbour.
struct PassRows {
  std::vector<uint32_t> colour, second;
  std::vector<uint8_t> grain;
  std::vector<int16_t> current, upper;
  bool Allocate(size_t n) {
    try {
      colour.assign(n, 0);
      second.assign(n, 0);
      grain.assign(n, 0);
      current.assign(n, 0);
      upper.assign(n, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
};

PassRows*& running_rows() {
  static PassRows* rows = nullptr;
  return rows;
}

}  // namespace

SurfaceTextureSettings& surface_texture_settings() {
  static SurfaceTextureSettings settings;
  return settings;
}

CEmap* surface_texture_map() {
  static emap_impasto* map = new (std::nothrow) emap_impasto();
  return map;
}

void sample_relief_row(picture* target, int16_t row, int16_t column, int16_t count, int16_t using_source,
                       int16_t* relief, uint32_t* colour, bool inv) {
  PassRows* rows = running_rows();
  IPictureDatabase* db = target ? target->plane_database(plane_colour) : nullptr;
  if (!rows || !db || count <= 0 || !relief || !colour) return;
  const bool tiles = target->wrap_around != 0;
  if (row < 0) row = tiles ? static_cast<int16_t>(target->height - 1) : 0;
  if (column + count <= target->width) {
    db->pb_get(row, column, count, colour);
  } else {
    db->pb_get(row, column, static_cast<int16_t>(count - 1), colour);
    uint32_t wrapped = colour[count - 2 >= 0 ? count - 2 : 0];
    if (tiles) db->pb_get(row, 0, 1, &wrapped);
    colour[count - 1] = wrapped;
  }
  if (using_source == kReliefLuminance) {
    for (int16_t i = 0; i < count; ++i) {
      const int16_t l = luminance(colour[i]);
      relief[i] = inv ? static_cast<int16_t>(255 - l) : l;
    }
    return;
  }
  // The paper grain, read where the picture lies in its canvas.
  read_paper_grain_row(static_cast<int16_t>(row + target->bounds.top), static_cast<int16_t>(column + target->bounds.left),
                       count, rows->grain.data());
  for (int16_t i = 0; i < count; ++i)
    relief[i] = inv ? static_cast<int16_t>(rows->grain[i] - 255) : static_cast<int16_t>(255 - rows->grain[i]);
}

float render_surface_texture(picture* target, const ShortRect& area, int16_t amount, int16_t using_source, bool merge,
                             const float* zscale, bool inv) {
  IPictureDatabase* db = target ? target->plane_database(plane_colour) : nullptr;
  CEmap* map = surface_texture_map();
  const int32_t w = area.right - area.left, h = area.bottom - area.top;
  if (!db || !map || w <= 0 || h <= 0) return 0.0f;
  PassRows rows;
  if (!rows.Allocate(static_cast<size_t>(w) + 1)) {
    error_alert(kOutOfMemoryAlert);
    return 0.0f;
  }
  running_rows() = &rows;
  const int16_t count = static_cast<int16_t>(w + 1);
  auto sample = [&](int16_t y, std::vector<int16_t>& into) {
    sample_relief_row(target, y, area.left, count, using_source, into.data(), rows.colour.data(), inv);
  };
  float mean = zscale && *zscale != 0.0f ? *zscale : 0.0f;
  if (mean == 0.0f) {
    double sum = 0.0;
    sample(static_cast<int16_t>(area.top - 1), rows.upper);
    for (int16_t y = area.top; y < area.bottom; ++y) {
      sample(y, rows.current);
      for (int32_t i = 0; i < w; ++i) {
        const float dx = static_cast<int16_t>(rows.current[i + 1] - rows.current[i]);
        const float dy = static_cast<int16_t>(rows.upper[i] - rows.current[i]);
        sum += std::sqrt(dx * dx + dy * dy);
      }
      rows.current.swap(rows.upper);
    }
    mean = static_cast<float>(sum / (static_cast<double>(w) * h));
    if (mean == 0.0f) mean = kFlatRelief;
  }
  SurfaceTextureSettings& settings = surface_texture_settings();
  const float s = static_cast<float>((0.25f / mean) * (amount / 100.0));
  settings.relief_scale = s;
  photvecent material;
  material.picture = settings.picture;
  material.shine = settings.shine;
  material.refl = settings.refl;
  sample(static_cast<int16_t>(area.top - 1), rows.upper);
  for (int16_t y = area.top; y < area.bottom; ++y) {
    sample(y, rows.current);
    if (merge) db->pb_get(y, area.left, static_cast<int16_t>(w), rows.second.data());
    for (int32_t i = 0; i < w; ++i) {
      const float p = static_cast<float>(rows.current[i + 1] - rows.current[i]) * s;
      const float q = static_cast<float>(rows.upper[i] - rows.current[i]) * s;
      const float k = 4096.0f / std::sqrt(1.0f + p * p + q * q);
      const int16_t normal[2] = {static_cast<int16_t>(p * k), static_cast<int16_t>(q * k)};
      const uint32_t pixel = rows.colour[i];
      const uint16_t colour[3] = {static_cast<uint16_t>((pixel >> 16 & 0xFF) * 16),
                                  static_cast<uint16_t>((pixel >> 8 & 0xFF) * 16), static_cast<uint16_t>((pixel & 0xFF) * 16)};
      const uint32_t shaded = map->xrender_shade(normal, &material, colour);
      rows.colour[i] = (pixel & 0xFF000000u) | (shaded & 0x00FFFFFFu);
    }
    if (merge) merge_row_by_mask(target, y, area.left, static_cast<int16_t>(w), rows.colour.data(), rows.second.data(), false);
    db->pb_put(y, area.left, static_cast<int16_t>(w), rows.colour.data());
    rows.current.swap(rows.upper);
  }
  running_rows() = nullptr;
  return mean;
}

bool apply_surface_texture_to_picture(picture* target) {
  if (!target) return false;
  CEmap* map = surface_texture_map();
  if (!map) {
    error_alert(kOutOfMemoryAlert);
    return true;
  }
  map->init_lightvec();
  map->compute_map();  // a failure was shown; the map stays as it is
  SurfaceTextureSettings& settings = surface_texture_settings();
  int16_t using_source = settings.using_source;
  // Sources this build cannot read (the clone source, channels) give the paper grain.
  if (using_source != kReliefLuminance) using_source = kReliefPaperGrain;
  const ShortRect whole{0, 0, target->height, target->width};
  render_surface_texture(target, whole, settings.amount, using_source, false, &settings.zscale, settings.inv != 0);
  return true;
}

void apply_surface_texture_to_canvas(canvas* target) {
  if (!target || !apply_surface_texture_to_picture(target)) return;
  target->invalidate_rect(target->operation_rect);
  set_document_changed(target->document_changed, true);
}
