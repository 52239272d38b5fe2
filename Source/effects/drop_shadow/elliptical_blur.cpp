/*
 * Averages the top byte of the pixels in a rectangle over a tilted ellipse and writes the result
 * back over the source. The ellipse is first cut into horizontal runs, one for each row offset it
 * covers. The blur keeps a running sum per run and slides it one pixel at a time, so the work for
 * a pixel grows with the rows of the ellipse and not with its area. A ring of unblurred source
 * rows feeds the sums, because rows already written can no longer serve as input.
 */
#include "effects/drop_shadow/elliptical_blur.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "document/tree/layer.h"
#include "PicDB/picture_database.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr int16_t kMessages = 1;
constexpr int16_t kBlurTitle = 188;
constexpr int32_t kWatchCursor = 4;
constexpr uint32_t kTransparent = 0xFF000000;

// Rounding down as the kernel needs it, also for negative values.
float floor_of(float value) {
  const auto truncated = static_cast<float>(static_cast<int32_t>(value));
  return truncated > value ? truncated - 1.0f : truncated;
}

uint32_t mask_of(uint32_t pixel) { return pixel >> 24; }

}  // namespace

// Solves the ellipse equation for the columns at each row offset j: q*j is the middle of the run
// and the square root of d its half-width. With radius 4, angle 0 and thinness 0.5, d is 16 -
// 4*j*j, so row 0 runs from -4 to 4, rows -1 and 1 from -4 to 3, and rows -2 and 2 hold column 0
// alone, 27 pixels in all.
bool build_ellipse_kernel(float radius, float angle, float thinness, EllipseKernel* kernel) {
  *kernel = EllipseKernel{};
  const auto whole = static_cast<int16_t>(floor_of(radius));
  const float c = std::cos(angle), s = std::sin(angle);
  const float f = s / thinness, m = c / thinness;
  const float a = c * c + f * f;
  // A thinness of zero makes f infinite or not a number, and a carries that here.
  if (a == 0.0f || !std::isfinite(a)) return false;
  const float span_square = radius * radius / a;
  const float w = c * m + s * f;
  const float rq = w * w / (a * a);
  const float q = -(c * -s + f * m) / a;
  bool any = false;
  for (int32_t j = -whole; j <= whole; ++j) {
    const float d = span_square - rq * static_cast<float>(j) * static_cast<float>(j);
    // d shrinks as j leaves 0, so the rows kept are contiguous and include row 0, which the blur
    // needs to find its centre row.
    if (d < 0.0f) continue;
    const float e = std::sqrt(d);
    const auto start = static_cast<int16_t>(floor_of(q * static_cast<float>(j) - e));
    const auto end = static_cast<int16_t>(floor_of(q * static_cast<float>(j) + e));
    EllipseKernelRow row{static_cast<int16_t>(j), start, static_cast<int16_t>(end - start + 1)};
    kernel->rows.push_back(row);
    kernel->count += row.span;
    if (!any) {
      kernel->first = row.row;
      kernel->lo = start;
      kernel->hi = end;
      any = true;
    }
    kernel->last = row.row;
    kernel->lo = std::min(kernel->lo, start);
    kernel->hi = std::max(kernel->hi, end);
  }
  // A negative radius keeps no row: the pixel itself is its neighbourhood.
  if (kernel->rows.empty()) {
    kernel->rows.push_back(EllipseKernelRow{0, 0, 1});
    kernel->count = 1;
  }
  return true;
}

bool elliptical_transparency_blur(layer* target, const ShortRect& rect, float radius, float angle, float thinness) {
  IPictureDatabase* pixels = target ? target->plane_database(plane_colour) : nullptr;
  if (!pixels || rect.bottom <= rect.top || rect.right <= rect.left) return false;
  EllipseKernel kernel;
  if (!build_ellipse_kernel(radius, angle, thinness, &kernel)) return false;
  const int32_t width = rect.right - rect.left;
  const int32_t ring_rows = kernel.last - kernel.first + 1;
  // One column more than the widest reach: the slide after the last pixel still reads the column
  // entering on the right.
  const int32_t ring_width = width + kernel.hi - kernel.lo + 1;
  const int64_t needed = 4LL * ring_rows * ring_width + 4LL * width + 24LL * ring_rows + 129036;
  if (!ITileManager::instance().memory_prep(static_cast<uint64_t>(needed))) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  std::vector<std::vector<uint32_t>> ring;
  std::vector<uint32_t> out;
  try {
    ring.assign(static_cast<size_t>(ring_rows), std::vector<uint32_t>(static_cast<size_t>(ring_width)));
    out.resize(static_cast<size_t>(width));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  // A source row clamped into the layer, transparent beyond its left and right edges.
  const auto fetch = [&](std::vector<uint32_t>& slot, int32_t row) {
    row = std::clamp<int32_t>(row, 0, target->height - 1);
    const int32_t from = rect.left + kernel.lo;
    // The fill comes first because the read below covers only the columns inside the layer.
    std::fill(slot.begin(), slot.end(), kTransparent);
    const int32_t begin = std::max<int32_t>(from, 0);
    const int32_t end = std::min<int32_t>(from + ring_width, target->width);
    if (end > begin)
      pixels->pb_get(static_cast<int16_t>(row), static_cast<int16_t>(begin), static_cast<int16_t>(end - begin),
                     slot.data() + (begin - from));
  };
  set_cursor_by_id(kWatchCursor, 0);
  unsigned char title[256] = {};
  get_indexed_pstring(title, kMessages, kBlurTitle);
  begin_progress(title);
  for (int32_t k = 0; k < ring_rows; ++k) fetch(ring[static_cast<size_t>(k)], rect.top + kernel.first + k);
  int32_t oldest = 0;
  const size_t kernel_rows = kernel.rows.size();
  std::vector<const uint32_t*> leaving(kernel_rows);
  std::vector<int32_t> sums(kernel_rows);
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    for (size_t k = 0; k < kernel_rows; ++k) {
      const EllipseKernelRow& row = kernel.rows[k];
      // The slot of a row offset counts from the oldest one: with first -2, five rows and oldest
      // 3, offset 0 is in slot (3 + 2) % 5 = 0.
      const auto& slot = ring[static_cast<size_t>((oldest + row.row - kernel.first) % ring_rows)];
      leaving[k] = slot.data() + (row.start - kernel.lo);
      int32_t sum = 0;
      for (int16_t i = 0; i < row.span; ++i) sum += static_cast<int32_t>(mask_of(leaving[k][i]));
      sums[k] = sum;
    }
    const auto& centre = ring[static_cast<size_t>((oldest - kernel.first) % ring_rows)];
    // The division is repeated only after some sum has changed, which spares it across even
    // stretches of mask.
    bool changed = true;
    uint32_t average = 0;
    for (int32_t x = 0; x < width; ++x) {
      if (changed) {
        int64_t total = 0;
        for (int32_t sum : sums) total += sum;
        // Half the count is added to round to nearest: a total of 100 over 27 pixels gives 113 /
        // 27 = 4.
        average = static_cast<uint32_t>((total + kernel.count / 2) / kernel.count);
        changed = false;
      }
      out[static_cast<size_t>(x)] = average << 24 | (centre[static_cast<size_t>(x - kernel.lo)] & 0x00FFFFFF);
      for (size_t k = 0; k < kernel_rows; ++k) {
        const uint32_t gone = mask_of(*leaving[k]), come = mask_of(leaving[k][kernel.rows[k].span]);
        if (gone != come) {
          sums[k] += static_cast<int32_t>(come) - static_cast<int32_t>(gone);
          changed = true;
        }
        ++leaving[k];
      }
    }
    pixels->pb_put(static_cast<int16_t>(y), rect.left, static_cast<int16_t>(width), out.data());
    // Rows above y are never read again, so the oldest slot takes the next row below.
    fetch(ring[static_cast<size_t>(oldest)], y + kernel.last + 1);
    oldest = (oldest + 1) % ring_rows;
    const int64_t done = static_cast<int64_t>(y - rect.top) * 65536 / (rect.bottom - rect.top);
    // The check follows the write, so a stop falls between whole rows.
    if (set_progress(static_cast<uint16_t>(std::min<int64_t>(done, 0xFFFF)), true)) {
      end_progress();
      return false;
    }
  }
  end_progress();
  return true;
}
