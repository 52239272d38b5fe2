// The glass distortion render: the image under the layer is copied into it, then every pixel is
// replaced by the colour found down the slope of the height map. Without softening the map is
// built and used row by row in place; with softening the whole map is built, blurred, and the
// output goes through the layer's work plane, since every sample must see the undisplaced image.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "plugins/integrated/floater_host_calls.h"
#include "plugins/integrated/glass_distortion_layer.h"
#include "plugins/suites/art_material_suite.h"
#include "tbx_memory.h"

namespace GlassDistortion {

namespace {

// A height is at most 255, so a scaled one is at most 255 * 64 = 16320. That still fits the 16-bit
// rows, and every height difference in DisplaceRow stays within int16_t.
constexpr int32_t kFieldScale = 64;  // six bits of fraction through the blur

// The row buffers of one render, shared with the height-row builder.
struct RenderBuffers {
  uint32_t* row = nullptr;    // the layer's own pixels of the row
  uint32_t* work = nullptr;   // the document row under the layer (the mask source)
  uint8_t* grain = nullptr;   // the paper source
  uint32_t* clone = nullptr;  // the clone source
  // Two neighbouring height rows of columns + 1 values. The loops swap the pointers after each
  // row, so neither name stays tied to one block.
  uint16_t* current = nullptr;
  uint16_t* previous = nullptr;
};
RenderBuffers buffers;

// The two requests of the art material reads; only their rectangles change per row.
ArtMaterialRequest paper_request;
ArtMaterialRequest clone_request;

const FloaterPluginGlobals& suites() { return frame().suites; }

template <typename T>
bool allocate(T*& into, int64_t bytes) {
  void* block = nullptr;
  if (bytes > INT32_MAX || suites().block->kmwAllocateBlock(static_cast<int32_t>(bytes), &block) != 0 || !block) {
    into = nullptr;
    return false;
  }
  into = static_cast<T*>(block);
  return true;
}

template <typename T>
void release(T*& block) {
  if (block) suites().block->kmwDisposeBlock(block);
  block = nullptr;
}

void release_buffers() {
  release(buffers.row), release(buffers.work), release(buffers.grain), release(buffers.clone);
  release(buffers.current), release(buffers.previous);
}

// The source buffer the map needs first, then the rows; false (all released) when any fails.
bool allocate_buffers(int16_t mapSource, int16_t columns) {
  // The slope at the last column reads one height further right, so a layer 100 wide gets 101
  // entries per row.
  const int64_t n = columns + 1;
  if (mapSource == kPaperGrain && !allocate(buffers.grain, n)) return false;
  if (mapSource == kCloneLuminance && !allocate(buffers.clone, n * 4)) return false;
  paper_request.buffer = buffers.grain;
  clone_request.buffer = buffers.clone;
  if (allocate(buffers.row, n * 4) && allocate(buffers.work, n * 4) && allocate(buffers.current, n * 2) &&
      allocate(buffers.previous, n * 2))
    return true;
  release_buffers();
  return false;
}

bool layer_picture(cruiser_plugin* layer, picture** p, int16_t* rows, int16_t* columns) {
  if (!layer) return false;
  ShortRect size{};
  if (kmwGetFloaterPicture(suites().picture, layer, p) != 0 || !*p) return false;
  if (suites().floater->kmwGetFloaterSize(layer, &size) != 0) return false;
  *rows = static_cast<int16_t>(size.bottom - size.top);
  *columns = static_cast<int16_t>(size.right - size.left);
  return true;
}

int32_t clamp_to_int32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The mean gradient length over rows of heights; the rows come from next(y, into).
template <typename NextRow>
float mean_gradient(int16_t rows, int16_t columns, bool from_row_zero, NextRow next) {
  float total = 0;
  next(-1, buffers.previous);
  for (int16_t y = 0; y < rows; ++y) {
    next(y, buffers.current);
    // Row 0 is compared with itself and has no vertical slope; from_row_zero decides whether its
    // horizontal slopes count. The divisor is rows * columns either way, so a one-row map measured
    // without row 0 gives 0.
    if (y > 0 || from_row_zero) {
      float row_sum = 0;
      for (int16_t x = 0; x < columns; ++x) {
        const float dx = static_cast<float>(buffers.current[x] - buffers.current[x + 1]);
        const float dy = static_cast<float>(buffers.previous[x] - buffers.current[x]);
        row_sum += std::sqrt(dx * dx + dy * dy);
      }
      total += row_sum;
    }
    std::swap(buffers.current, buffers.previous);
  }
  return static_cast<float>(static_cast<double>(total) / (static_cast<double>(rows) * columns));
}

// Row y (row 0 for -1) of the field narrowed to 16 bits and extended by its last value.
void field_row(const int32_t* field, int16_t columns, int16_t y, uint16_t* into) {
  const int32_t* row = field + static_cast<int64_t>(std::max<int16_t>(y, 0)) * columns;
  for (int16_t x = 0; x < columns; ++x) into[x] = static_cast<uint16_t>(row[x]);
  // The repeated value makes the horizontal slope zero at the last column.
  into[columns] = into[columns - 1];
}

// One line of the field through a box of 2r + 1 values, the ends repeated.
void box_line(int32_t* values, int64_t stride, int32_t count, int32_t r, int32_t* line) {
  if (r <= 0 || count <= 0) return;
  const int32_t width = 2 * r + 1;
  for (int32_t i = 0; i < count + 4 * r; ++i) {
    const int32_t j = std::clamp(i - 2 * r, 0, count - 1);
    line[i] = values[j * stride];
  }
  // line[k + 2r] is value k; the window of value k spans line[k + r .. k + 3r].
  int64_t sum = 0;
  for (int32_t i = r; i <= 3 * r; ++i) sum += line[i];
  for (int32_t k = 0; k < count; ++k) {
    values[k * stride] = static_cast<int32_t>(sum / width);
    // The running sum stays undivided, so the truncation in one output does not carry into the
    // next.
    if (k + 1 < count) sum += line[k + 3 * r + 1] - line[k + r];
  }
}

}  // namespace

// The weights add up to 100, which keeps the result within 0 to 255. The division truncates:
// 0xFF0000 gives 7650 / 100 = 76.
int32_t Luminance(uint32_t v) {
  return (30 * static_cast<int32_t>((v >> 16) & 0xFF) + 59 * static_cast<int32_t>((v >> 8) & 0xFF) +
          11 * static_cast<int32_t>(v & 0xFF)) / 100;
}

// Gives the displacement per unit of height difference in 16.16 fixed point, growing with the
// square of amount. An amount of 2 and a normalization of 8 give 0.5, stored as 32768.
// normalization must not be zero; both renders put in another value for that case.
int32_t StrengthFor(float amount, double normalization) {
  const double a = static_cast<double>(amount);
  return static_cast<int32_t>(std::trunc(a * a / normalization * 65536.0 + 0.5));
}

// Besides the heights, this loads buffers.row with the layer's pixels of the row, which
// RenderDirect hands on to DisplaceRow. The paper and clone rectangles start at the layer's first
// column, so they match the plane reads only while first is 0, as both renders pass it.
// allocate_buffers must have run with the same mapSource.
void BuildHeightRow(cruiser_plugin* layer, int16_t row, int16_t first, int16_t count, int16_t mapSource,
                    uint8_t invertMap, uint16_t* heights) {
  if (!layer || count <= 0) return;
  const FloaterPluginGlobals& g = suites();
  picture* p = nullptr;
  kmwGetFloaterPicture(g.picture, layer, &p);
  ShortRect size{}, bounds{};
  g.floater->kmwGetFloaterSize(layer, &size);
  g.floater->kmwGetFloaterBounds(layer, &bounds);
  const int16_t columns = static_cast<int16_t>(size.right - size.left);
  // Row -1 becomes row 0, which leaves the first row without a vertical slope.
  row = std::max<int16_t>(row, 0);
  // RenderDirect asks for one height more than the layer has columns. The last pixel is then
  // repeated instead of read, so an image luminance map is level at the right edge.
  if (count <= columns) {
    g.picture->kmwGetPlaneRow(p, kPictureSuiteColour, row, first, count, buffers.row);
  } else {
    g.picture->kmwGetPlaneRow(p, kPictureSuiteColour, row, first, static_cast<int16_t>(count - 1), buffers.row);
    buffers.row[count - 1] = count >= 2 ? buffers.row[count - 2] : 0;
  }
  switch (mapSource) {
    case kPaperGrain:
      paper_request.rect = ShortRect{row, 0, static_cast<int16_t>(row + 1), count};
      paper_request.buffer = buffers.grain;
      g.art_material->kmwGetPaperGrainRect(&paper_request);
      // The paper has the opposite sense to the other sources: without invertMap a grain of 200
      // gives height 55, with it 200.
      for (int16_t x = 0; x < count; ++x)
        heights[x] = static_cast<uint16_t>(invertMap ? buffers.grain[x] : 255 - buffers.grain[x]);
      break;
    case kDocumentMask:
      g.picture->kmwGetPlaneRow(p, kPictureSuiteDocument, row, first, count, buffers.work);
      for (int16_t x = 0; x < count; ++x) {
        const uint16_t mask = static_cast<uint16_t>(buffers.work[x] >> 24);
        heights[x] = invertMap ? static_cast<uint16_t>(255 - mask) : mask;
      }
      break;
    case kImageLuminance:
      for (int16_t x = 0; x < count; ++x) {
        const int32_t l = Luminance(buffers.row[x]);
        heights[x] = static_cast<uint16_t>(invertMap ? 255 - l : l);
      }
      break;
    case kCloneLuminance:
      clone_request.rect = ShortRect{static_cast<int16_t>(bounds.top + row), bounds.left,
                                     static_cast<int16_t>(bounds.top + row + 1), static_cast<int16_t>(bounds.left + count)};
      clone_request.buffer = buffers.clone;
      if (kmwGetCloneLuminanceRect(g.art_material, &clone_request) != 0) return;
      for (int16_t x = 0; x < count; ++x) {
        const int32_t l = Luminance(buffers.clone[x]);
        heights[x] = static_cast<uint16_t>(invertMap ? 255 - l : l);
      }
      break;
    default:
      // Not a source the dialog offers: a flat map, which displaces nothing.
      std::fill(heights, heights + count, uint16_t{0});
      break;
  }
}

// The heights must be in the scale that strength was worked out for, and current needs columns + 1
// of them. row supplies just the top byte of each pixel, which is kept. The colours come from the
// picture, so p must not hold the new row y yet.
void DisplaceRow(picture* p, int16_t y, const uint16_t* current, const uint16_t* previous, uint32_t* row,
                 int16_t columns, int32_t strength, int16_t samples) {
  const PictureSuite* ps = suites().picture;
  auto read = [&](int64_t h, int64_t v) {
    uint32_t value = 0;
    kmwGetPixel(ps, p, kPictureSuiteColour, &value, static_cast<int32_t>(std::clamp<int64_t>(h, INT16_MIN, INT16_MAX)),
                static_cast<int32_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)));
    return value;
  };
  for (int16_t x = 0; x < columns; ++x) {
    // A height that falls to the right gives a positive dx and a sample further right; one that
    // falls downwards gives a positive dy and a sample further down.
    const auto dx = static_cast<int16_t>(current[x] - current[x + 1]);
    const auto dy = static_cast<int16_t>(previous[x] - current[x]);
    const int32_t ex = clamp_to_int32(static_cast<int64_t>(dx) * strength);
    const int32_t ey = clamp_to_int32(static_cast<int64_t>(dy) * strength);
    const int64_t h0 = static_cast<int64_t>(x) * 65536, v0 = static_cast<int64_t>(y) * 65536;
    uint32_t colour = 0;
    if (samples <= 1) {
      // Adding 32768 before the shift rounds to the nearest pixel. At x = 10 with dx = 3 and
      // strength 32768, ex is 98304, or 1.5 pixels, and 11.5 reads column 12.
      colour = read((h0 + ex + 32768) >> 16, (v0 + ey + 32768) >> 16) & 0x00FFFFFF;
    } else {
      int32_t red = 0, green = 0, blue = 0;
      // The samples lie at one, two and up to samples times the displacement, so a higher count
      // also reaches further out.
      for (int32_t k = 1; k <= samples; ++k) {
        const uint32_t v = read((h0 + static_cast<int64_t>(k) * ex + 32768) >> 16, (v0 + static_cast<int64_t>(k) * ey + 32768) >> 16);
        red += (v >> 16) & 0xFF, green += (v >> 8) & 0xFF, blue += v & 0xFF;
      }
      const int32_t half = samples / 2;
      colour = static_cast<uint32_t>((red + half) / samples) << 16 | static_cast<uint32_t>((green + half) / samples) << 8 |
               static_cast<uint32_t>((blue + half) / samples);
    }
    row[x] = (row[x] & 0xFF000000) | colour;
  }
}

// False means that the layer has no picture or size to offer. A layer without pixels, or no memory
// for the row, ends with true and nothing drawn.
bool RenderFloater(cruiser_plugin* layer, const GlassDistortionParams& record) {
  picture* p = nullptr;
  int16_t rows = 0, columns = 0;
  if (!layer_picture(layer, &p, &rows, &columns)) return false;
  const FloaterPluginGlobals& g = suites();
  if (rows < 1 || columns < 1) return true;
  uint32_t* below = nullptr;
  uint32_t* top_bytes = nullptr;
  if (!allocate(below, (columns + 1) * 4)) return true;
  picture* source = nullptr;
  if (record.hasSource) {
    kmwGetFloaterSourcePicture(g.picture, layer, &source);
    if (source && !allocate(top_bytes, (columns + 1) * 4)) source = nullptr;
  }
  // The copy must be complete before either render starts, because both take their colours from
  // the layer's own plane.
  for (int16_t y = 0; y < rows; ++y) {
    kmwGetBackdropRow(g.picture, layer, y, 0, columns, below);
    // The source picture gives only the top byte of each pixel. Without a source, or when its row
    // cannot be read, that byte becomes 0.
    if (source && top_bytes && g.picture->kmwGetPlaneRow(source, kPictureSuiteColour, y, 0, columns, top_bytes) == 0) {
      for (int16_t x = 0; x < columns; ++x) below[x] = (top_bytes[x] & 0xFF000000) | (below[x] & 0x00FFFFFF);
    } else {
      for (int16_t x = 0; x < columns; ++x) below[x] &= 0x00FFFFFF;
    }
    g.picture->kmwPutPlaneRow(p, kPictureSuiteColour, y, 0, columns, below);
  }
  release(below);
  release(top_bytes);
  if (record.softness > 0)
    RenderSoftened(layer, record);
  else
    RenderDirect(layer, record);
  return true;
}

void RenderDirect(cruiser_plugin* layer, const GlassDistortionParams& record) {
  picture* p = nullptr;
  int16_t rows = 0, columns = 0;
  if (!layer_picture(layer, &p, &rows, &columns) || rows < 1 || columns < 1) return;
  if (!allocate_buffers(record.mapSource, columns)) return;
  const int16_t count = static_cast<int16_t>(columns + 1);
  auto build = [&](int16_t y, uint16_t* into) { BuildHeightRow(layer, y, 0, count, record.mapSource, record.invertMap, into); };
  int32_t strength = 0;
  if (record.normalization == 0) {
    // Row -1 (that is, row 0) is the first previous row.
    const float measured = mean_gradient(rows, columns, false, build);
    // A measured mean of 0 cannot be a divisor, so 1.0 stands in for it.
    strength = measured == 0 ? StrengthFor(record.amount, 1.0) : StrengthFor(record.amount, measured);
  } else {
    strength = StrengthFor(record.amount, record.normalization);
  }
  // After measuring, buffers.previous holds the last row, and without measuring it holds nothing
  // yet, so row 0 is loaded in both cases.
  build(-1, buffers.previous);
  for (int16_t y = 0; y < rows; ++y) {
    // Row y is read before it is overwritten and put back only when all its pixels are done.
    // Samples that fall in rows above y see what earlier turns of this loop wrote.
    build(y, buffers.current);
    DisplaceRow(p, y, buffers.current, buffers.previous, buffers.row, columns, strength, record.samples);
    suites().picture->kmwPutPlaneRow(p, kPictureSuiteColour, y, 0, columns, buffers.row);
    std::swap(buffers.current, buffers.previous);
  }
  release_buffers();
}

void RenderSoftened(cruiser_plugin* layer, const GlassDistortionParams& record) {
  picture* p = nullptr;
  int16_t rows = 0, columns = 0;
  if (!layer_picture(layer, &p, &rows, &columns) || rows < 1 || columns < 1) return;
  if (!allocate_buffers(record.mapSource, columns)) return;
  const PictureSuite* ps = suites().picture;
  const bool plane = kmwCreateFloaterWorkPlane(ps, p, 0) == 0;
  auto* field = reinterpret_cast<int32_t*>(tbx_alloc_block(static_cast<int32_t>(4 * static_cast<int64_t>(columns) * rows + 1)));
  if (!plane || !field) {
    if (plane) kmwDisposeFloaterWorkPlane(ps, p);
    if (field) tbx_free_block(field);
    release_buffers();
    return;
  }
  for (int16_t y = 0; y < rows; ++y) {
    // columns heights are enough here, because field_row adds the extra one after the blur.
    BuildHeightRow(layer, y, 0, columns, record.mapSource, record.invertMap, buffers.current);
    int32_t* out = field + static_cast<int64_t>(y) * columns;
    // Scaling before the blur keeps fractions of a height that the integer division in box_line
    // would drop.
    for (int16_t x = 0; x < columns; ++x) out[x] = buffers.current[x] * kFieldScale;
  }
  SoftenHeightField(field, ShortRect{0, 0, rows, columns}, record.softness);
  int32_t strength = 0;
  if (record.normalization != 0) {
    strength = StrengthFor(record.amount, record.normalization);
  } else {
    // The mean is taken in the scaled units that DisplaceRow also gets, so the factor of 64
    // cancels out in the strength.
    float measured = mean_gradient(rows, columns, true, [&](int16_t y, uint16_t* into) { field_row(field, columns, y, into); });
    if (measured == 0) measured = 1e-10f;
    strength = StrengthFor(record.amount, measured);
  }
  field_row(field, columns, 0, buffers.previous);
  for (int16_t y = 0; y < rows; ++y) {
    field_row(field, columns, y, buffers.current);
    // buffers.row still holds the last row read for the map, so row y is read again for its top
    // bytes.
    ps->kmwGetPlaneRow(p, kPictureSuiteColour, y, 0, columns, buffers.row);
    buffers.row[columns] = buffers.row[columns - 1];
    DisplaceRow(p, y, buffers.current, buffers.previous, buffers.row, columns, strength, record.samples);
    ps->kmwPutPlaneRow(p, kPictureSuiteWet, y, 0, columns, buffers.row);
    std::swap(buffers.current, buffers.previous);
  }
  for (int16_t y = 0; y < rows; ++y) {
    ps->kmwGetPlaneRow(p, kPictureSuiteWet, y, 0, columns, buffers.row);
    ps->kmwPutPlaneRow(p, kPictureSuiteColour, y, 0, columns, buffers.row);
  }
  release_buffers();
  kmwDisposeFloaterWorkPlane(ps, p);
  tbx_free_block(field);
}

// Blurs the field in place. softness is a radius in 16.16 fixed point: 655360 gives r1 = 10 and r2
// = 7. A radius below 1 or a failed allocation leaves the field as it is.
void SoftenHeightField(int32_t* field, const ShortRect& rect, int32_t softness) {
  const int32_t rows = rect.bottom - rect.top, columns = rect.right - rect.left;
  if (!field || rows <= 0 || columns <= 0) return;
  const auto r1 = static_cast<int32_t>(std::floor(static_cast<float>(softness) / 65536.0f));
  const int32_t r2 = r1 > 2 ? r1 * 71 / 100 : 0;
  if (r1 <= 0) return;
  // Room for the longer of a row and a column with 4 * r1 of padding. r2 is smaller than r1, so
  // both passes fit.
  const int64_t length = std::max(columns, rows) + 4 * static_cast<int64_t>(r1) + 2 * r2;
  int32_t* line = nullptr;
  if (!allocate(line, length * 4 + 64)) return;
  for (int32_t r : {r1, r2}) {
    if (r <= 0) continue;
    for (int32_t y = 0; y < rows; ++y) box_line(field + static_cast<int64_t>(y) * columns, 1, columns, r, line);
    for (int32_t x = 0; x < columns; ++x) box_line(field + x, columns, rows, r, line);
  }
  release(line);
}

}  // namespace GlassDistortion
