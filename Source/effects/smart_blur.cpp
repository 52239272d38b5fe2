#include "effects/smart_blur.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/dialogs/effect_preview.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/picture.h"
#include "effects/cascade_filters.h"
#include "effects/statistics/colour_statistics_transfer.h"
#include "PicDB/picture_database.h"
#include "rip.h"

namespace {

constexpr int16_t kProgressList = 400;
constexpr int16_t kSmoothingTitle = 234;

int channel_distance(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    most = std::max(most, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
  return most;
}

// The blurred rows of the rectangle into the plane; the rows above and below the rectangle that
// the radius reaches are read from the picture (clamped to it), so a band keeps its borders.
void blur_into(IPictureDatabase* source, IPictureDatabase* out, const ShortRect& rect, int16_t width_limit,
               int16_t height_limit, int radius, int tolerance) {
  const int16_t left = static_cast<int16_t>(std::max(0, rect.left - radius));
  const int16_t right = static_cast<int16_t>(std::min<int>(width_limit, rect.right + radius));
  const int16_t span = static_cast<int16_t>(right - left);
  const int window = 2 * radius + 1;
  std::vector<std::vector<uint32_t>> rows(window, std::vector<uint32_t>(span));
  const auto load = [&](int y, std::vector<uint32_t>& row) {
    source->pb_get(static_cast<int16_t>(std::clamp(y, 0, height_limit - 1)), left, span, row.data());
  };
  std::vector<uint32_t> result(rect.right - rect.left);
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    for (int k = 0; k < window; ++k) load(y - radius + k, rows[k]);
    for (int16_t x = rect.left; x < rect.right; ++x) {
      const int cx = x - left;
      const uint32_t centre = rows[radius][cx];
      uint32_t sums[3] = {0, 0, 0};
      uint32_t count = 0;
      for (int k = 0; k < window; ++k) {
        for (int dx = std::max(0, cx - radius); dx <= std::min<int>(span - 1, cx + radius); ++dx) {
          const uint32_t v = rows[k][dx];
          if (channel_distance(v, centre) > tolerance) continue;
          sums[0] += v >> 16 & 0xFF;
          sums[1] += v >> 8 & 0xFF;
          sums[2] += v & 0xFF;
          ++count;
        }
      }
      result[x - rect.left] = (centre & 0xFF000000u) | ((sums[0] + count / 2) / count) << 16 |
                              ((sums[1] + count / 2) / count) << 8 | ((sums[2] + count / 2) / count);
    }
    out->pb_put(y, rect.left, static_cast<int16_t>(result.size()), result.data());
  }
}

}  // namespace

void smart_blur_pass(picture* target, const ShortRect& rect, bool use_mask, bool preview, bool progress, float amount) {
  if (!target || amount <= 0.0f || rect.right <= rect.left || rect.bottom <= rect.top) return;
  IPictureDatabase* source = target->plane_database(plane_colour);
  if (!source) return;
  uint32_t* preview_rows = nullptr;
  if (preview) {
    preview_rows = fill_preview_source_pixmap();
    if (!preview_rows) return;
  }
  picture_database plane;
  IPictureDatabase* db =
      IRIP::CreatePictureDatabase(target->width, target->height, 0xFF000000u, tdt_pixel32, 0.0, 0.0);
  if (!db || !plane.adopt(db, nullptr)) return;
  const float a = std::min(amount, 1.0f);
  const int radius = 1 + static_cast<int>(std::lround(a * 4.0f));
  const int tolerance = 8 + static_cast<int>(std::lround(a * 56.0f));
  blur_into(source, db, rect, target->width, target->height, radius, tolerance);
  const bool shown = !preview && progress;
  if (shown) {
    unsigned char title[256] = {};
    get_indexed_pstring(title, kProgressList, kSmoothingTitle);
    begin_progress(title);
    scaled_progress_offset() = 0.0f;
    scaled_progress_scale() = 1.0f;
  }
  uint32_t* after = write_result_rows(plane, target, rect, use_mask, preview_rows, shown ? report_scaled_progress : nullptr);
  if (preview) finish_preview_output(after, static_cast<int16_t>(after == preview_rows ? 0 : rect.bottom - rect.top));
  if (shown) end_progress();
}
