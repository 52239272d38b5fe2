/*
 * Turns rows of map values into displacements and resamples the target's pixels through them. For
 * each row a caller reads the map, which also loads the unprocessed pixels, and then has the
 * output row distorted from that map row and the one above it. Row sums give the mean that the
 * strength is divided by. Buffers and direction tables are program-wide state: the buffers must be
 * set before a map row is read, and the direction prepared before map kinds 2 and 3 are distorted.
 * The current channel decides which bytes of a pixel change.
 */
#include "effects/glass/glass_kernel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/files/preferences.h"
#include "content/current_paper.h"
#include "effects/focus/blur_sharpen.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerMask.h"
#include "document/tree/MaskChannel.h"
#include "document/tree/picture.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "selection/ChannelEntry.h"
#include "selection/channels/channel_lookup.h"
#include "selection/masks/mask_pixel.h"
#include "selection/masks/mask_rows.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"

namespace {

constexpr int32_t kTurn = 411776;  // 2 pi in 16.16
// One table entry for each 8-bit map value. The shift by 8 that builds the angles and the modulo
// 256 that looks them up both depend on this number.
constexpr int kAngleSteps = 256;

// Accepts null, so callers can pass the current entry unchecked. A layer entry is not a mask here:
// its values are the top bytes of the target's own pixels.
bool is_mask_entry(const ChannelEntry* e) {
  return e && (e->kind == kChannelEntryCanvasMask || e->kind == kChannelEntryLayerMaskChannel ||
               e->kind == kChannelEntryLayerMask);
}

const ChannelEntry* current_entry() { return current_canvas ? current_canvas->current_channel : nullptr; }

// The weights add up to 100, so the result stays within 0 to 255 and white gives exactly 255. The
// division drops the fraction: pure green gives 15045 / 100 = 150.
int32_t luminance(uint32_t p) {
  return (30 * static_cast<int32_t>(p >> 16 & 0xFF) + 59 * static_cast<int32_t>(p >> 8 & 0xFF) +
          11 * static_cast<int32_t>(p & 0xFF)) / 100;
}

// The 2.30 fraction as 16.16.
int32_t fixed_of_fract(int32_t f) { return f >> 14; }

// Products and sums of displacements wrap as the 32-bit arithmetic they are kept in.
int32_t wrap_mul(int32_t a, int32_t b) {
  // Multiplying as unsigned makes the wrap well defined; a signed overflow would be undefined
  // behaviour.
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// The target's row into the pixel-row buffer, with the edge rules: a row above the first is the
// last of a pattern, else the first; the entry past the right edge is column 0 of a pattern,
// else a repeat.
void read_pixel_row(picture* target, int16_t row, int16_t first_column, int16_t count, uint32_t* out) {
  IPictureDatabase* db = target->plane_database(plane_colour);
  if (!db || count <= 0) return;
  const bool pattern = picture_tiles(*target);
  if (row < 0) row = pattern ? static_cast<int16_t>(target->height - 1) : 0;
  if (row >= target->height) row = static_cast<int16_t>(target->height - 1);
  if (first_column + count <= target->width) {
    db->pb_get(row, first_column, count, out);
    return;
  }
  // Just one entry may lie past the right edge. With width 100, first column 0 and count 101, 100
  // pixels are read and entry 100 becomes column 0 of a pattern, or else a copy of entry 99.
  const auto read = static_cast<int16_t>(count - 1);
  if (read > 0) db->pb_get(row, first_column, read, out);
  if (pattern)
    out[read] = first_column == 0 && read > 0 ? out[0] : db->GetPixel(row, 0);
  else
    out[read] = read > 0 ? out[read - 1] : db->GetPixel(row, std::max<int16_t>(0, static_cast<int16_t>(first_column - 1)));
}

// A mask channel's values along a canvas row. A canvas channel covers the canvas: rows beyond it
// read its nearest row, and columns beyond it wrap on a pattern canvas and repeat the nearest
// value read otherwise. A layer's masks go with the layer, which can lie partly off the canvas:
// they are read where they lie, a layer mask taking its fill value beyond its rectangle and a
// layer's channel its nearest value beyond its own bounds.
void read_channel_row(const ChannelEntry* e, int16_t row, int16_t column, int16_t count, uint32_t* out) {
  const canvas* c = current_canvas;
  if (!c || count <= 0) return;
  if (e->kind == kChannelEntryLayerMask) {
    std::vector<uint8_t> values(static_cast<size_t>(count));
    layer_mask_get_row(static_cast<const LayerMask*>(e->mask), row, column, count, values.data());
    // The value goes to the top byte, where the caller looks for it whichever kind of mask was
    // read.
    for (int16_t i = 0; i < count; ++i) out[i] = uint32_t{values[static_cast<size_t>(i)]} << 24;
    return;
  }
  const bool own_bounds = e->kind == kChannelEntryLayerMaskChannel && e->mask;
  const ShortRect extent = own_bounds ? mask_bounds_in_canvas(*e->mask) : ShortRect{0, 0, c->height, c->width};
  if (extent.bottom <= extent.top) {
    std::fill(out, out + count, 0u);
    return;
  }
  // The clamp needs at least one row between the limits, which is why an extent without height has
  // already returned zeros.
  row = std::clamp<int16_t>(row, extent.top, static_cast<int16_t>(extent.bottom - 1));
  const bool pattern = !own_bounds && picture_tiles(*c);
  const auto first = std::max<int16_t>(column, extent.left);
  const auto last = static_cast<int16_t>(std::min<int32_t>(column + count, extent.right));
  // Only the overlap with the extent is read, and it lands at its own place in the row: with
  // column -3 and extent.left 0, the first value goes to out[3]. The loop below fills the rest.
  if (last > first) mask_channel_get_mask(e->mask, row, first, static_cast<int16_t>(last - first), out + (first - column), 3);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t x = column + i;
    if (x >= first && x < last) continue;
    if (pattern) {
      // The remainder of a negative column is negative, hence the added width: column -1 of a
      // canvas 100 wide becomes 99.
      const auto wrapped = static_cast<int16_t>(((x % c->width) + c->width) % c->width);
      mask_channel_get_mask(e->mask, row, wrapped, 1, out + i, 3);
    } else if (last > first) {
      out[i] = out[(x < first ? first : last - 1) - column];
    } else {
      out[i] = 0;
    }
  }
}

// Adds up the four bytes of packed pixels separately, so that no byte carries into its neighbour
// while several samples are averaged.
struct Sum4 {
  uint32_t b[4] = {0, 0, 0, 0};
  void add(uint32_t v) {
    for (int k = 0; k < 4; ++k) b[k] += v >> (8 * k) & 0xFF;
  }
  uint32_t average(uint32_t n) const {
    uint32_t out = 0;
    // Adding half of n rounds to nearest: a sum of 7 over 2 samples gives (7 + 1) / 2 = 4.
    for (int k = 0; k < 4; ++k) out |= ((b[k] + n / 2) / n & 0xFF) << (8 * k);
    return out;
  }
};

}  // namespace

GlassRowBuffers& glass_row_buffers() {
  static GlassRowBuffers buffers;
  return buffers;
}

GlassDirection& glass_direction() {
  static GlassDirection direction;
  return direction;
}

// Drops the previous state first, so repeated calls do not leak tables. Map kinds other than 2 and
// 3 need no direction and succeed with everything zero.
bool prepare_glass_direction(int16_t map, int32_t direc) {
  GlassDirection& d = glass_direction();
  release_glass_direction();
  if (map == 2) {
    d.sin = fixed_of_fract(tbx_fixed_sin(direc));
    d.cos = fixed_of_fract(tbx_fixed_cos(direc));
  } else if (map == 3) {
    // The quotient is a 16.16 fraction of a turn, and the shift leaves 256ths. A quarter turn,
    // 102944, gives 16384 and then 64; the mask brings negative angles into 0 to 255.
    d.angle_offset = (tbx_fixed_div(direc, kTurn) >> 8) & 0xFF;
    d.angle_sin = reinterpret_cast<int32_t*>(tbx_alloc_block(kAngleSteps * sizeof(int32_t)));
    d.angle_cos = reinterpret_cast<int32_t*>(tbx_alloc_block(kAngleSteps * sizeof(int32_t)));
    if (!d.angle_sin || !d.angle_cos) {
      release_glass_direction();
      return false;
    }
    for (int32_t i = 0; i < kAngleSteps; ++i) {
      const int32_t angle = static_cast<int32_t>((int64_t{i} * kTurn) >> 8);
      d.angle_sin[i] = 100 * fixed_of_fract(tbx_fixed_sin(angle));
      d.angle_cos[i] = 100 * fixed_of_fract(tbx_fixed_cos(angle));
    }
  }
  return true;
}

// Resetting the state also nulls the table pointers, so a second call frees nothing twice and the
// distortion sees that there are no tables.
void release_glass_direction() {
  GlassDirection& d = glass_direction();
  if (d.angle_sin) tbx_free_block(d.angle_sin);
  if (d.angle_cos) tbx_free_block(d.angle_cos);
  d = GlassDirection{};
}

// The channel selection comes before the layer's properties: a selected mask or layer transparency
// is the target whatever the layer allows. Alpha changes along with colour only on a layer that
// has transparency and does not preserve it.
GlassTarget glass_target_kind(const picture* target) {
  const ChannelEntry* e = current_entry();
  if (is_mask_entry(e)) return GlassTarget::mask;
  if (e && e->kind == kChannelEntryLayer) return GlassTarget::transparency;
  if (target && target->layer_flag && !preserve_transparency_on() && target->transparency_flag())
    return GlassTarget::colour_and_alpha;
  return GlassTarget::colour;
}

MaskChannel* glass_mask_channel() {
  const ChannelEntry* e = current_entry();
  return is_mask_entry(e) ? e->mask : nullptr;
}

int32_t glass_strength(float scale, double mean) {
  const double s = scale;
  // A mean of zero leaves out the division. Scale 2 with mean 8 gives 4 / 8 in 16.16, which is
  // 32768; the added half makes the truncation round to nearest.
  const double v = mean != 0.0 ? s * s / mean * 65536.0 + 0.5 : s * s * 65536.0 + 0.5;
  return static_cast<int32_t>(std::trunc(v));
}

void read_glass_map_row(picture* target, int16_t row, int16_t first_column, int16_t count, int16_t using_source,
                        uint8_t inv, uint16_t* out) {
  GlassRowBuffers& b = glass_row_buffers();
  if (!b.pixel || !b.second || !b.bytes || !target || !out || count <= 0) return;
  const ChannelEntry* entry = nullptr;
  // A setting of 7 looks up channel entry 2 and then takes the common channel case below.
  if (using_source > kGlassChannel) {
    entry = nth_channel_entry(using_source - kGlassChannel, false);
    using_source = kGlassChannel;
  }
  // Loaded for every source, even those that do not use it, because the pass takes this buffer as
  // its unprocessed output row. The row to be distorted must therefore be the last one read.
  read_pixel_row(target, row, first_column, count, b.pixel);
  // Paper, clone source and channels are addressed in canvas coordinates, so the target's origin
  // is added.
  const auto canvas_row = static_cast<int16_t>(row + target->origin_v);
  const auto canvas_column = static_cast<int16_t>(first_column + target->origin_h);
  const auto put = [&](int32_t i, int32_t value) { out[i] = static_cast<uint16_t>(inv ? 255 - value : value); };
  switch (using_source) {
    case kGlassPaperGrain:
      read_paper_grain_row(canvas_row, canvas_column, count, b.bytes);
      // The grain's high values are the paper's valleys: uninverted it is turned over.
      for (int16_t i = 0; i < count; ++i) out[i] = static_cast<uint16_t>(inv ? b.bytes[i] : 255 - b.bytes[i]);
      return;
    case kGlassCloneDifference:
      clone_get(canvas_row, canvas_column, count, b.second);
      for (int16_t i = 0; i < count; ++i) {
        const uint32_t p = b.pixel[i], q = b.second[i];
        int32_t d = 0;
        for (int shift : {16, 8, 0})
          d += std::abs(static_cast<int32_t>(p >> shift & 0xFF) - static_cast<int32_t>(q >> shift & 0xFF));
        put(i, d / 3);
      }
      return;
    case kGlassLuminance:
      for (int16_t i = 0; i < count; ++i) put(i, luminance(b.pixel[i]));
      return;
    case kGlassCloneLuminance:
      clone_get_lum(canvas_row, canvas_column, count, b.second);
      for (int16_t i = 0; i < count; ++i) put(i, luminance(b.second[i]));
      return;
    case kGlassChannel:
      if (is_mask_entry(entry)) {
        read_channel_row(entry, canvas_row, canvas_column, count, b.second);
        for (int16_t i = 0; i < count; ++i) put(i, static_cast<int32_t>(b.second[i] >> 24));
      } else if (entry && entry->kind == kChannelEntryLayer) {
        for (int16_t i = 0; i < count; ++i) put(i, static_cast<int32_t>(b.pixel[i] >> 24));
      }
      return;
    default:
      return;
  }
}

float sum_glass_map_row(const uint16_t* c, const uint16_t* a, int16_t count, int16_t map) {
  if (!c || !a) return 0.0f;
  float sum = 0.0f;
  for (int16_t j = 0; j < count; ++j) {
    switch (map) {
      case 1: {
        const auto down = static_cast<float>(static_cast<int16_t>(a[j] - c[j]));
        // Reads one entry beyond count, so the current row needs count + 1 values. With 13 above,
        // 10 here and 6 to the right, the slope is sqrt(9 + 16) = 5.
        const auto across = static_cast<float>(static_cast<int16_t>(c[j] - c[j + 1]));
        sum += std::sqrt(down * down + across * across);
        break;
      }
      case 2:
        sum += static_cast<float>(c[j]);
        break;
      case 3:
        sum += static_cast<float>(c[j] >> 6);
        break;
      default:
        break;
    }
  }
  return sum;
}

// Works out a displacement for each pixel, averages the samples taken along it and merges the
// result into the bytes that the target kind allows. The current map row needs width + 1 entries
// for map kind 1. Missing rows, a missing mask or a quality other than 1 or 2 leave the output as
// it was.
void glass_distort_row(picture* target, int32_t x0, int32_t y, const uint16_t* c, const uint16_t* a, uint32_t* out,
                       int16_t width, int32_t strength, int16_t nsamples, int16_t map, int16_t quality, uint8_t,
                       int32_t soften, uint8_t behind) {
  if (!c || !a || !out || !target) return;
  if (quality != 1 && quality != 2) return;
  const GlassTarget kind = glass_target_kind(target);
  const MaskChannel* mask = kind == GlassTarget::mask ? glass_mask_channel() : nullptr;
  if (kind == GlassTarget::mask && !mask) return;
  // A mask's values start where its database lies in the target (a layer mask at the corner of
  // the layer and the canvas together), as the rows it is read from and written back to do.
  const ChannelChoice where = mask ? channel_choice(target) : ChannelChoice{};
  // With behind set, samples come from the canvas, and the offsets turn target positions into
  // canvas positions. A mask is always sampled from itself.
  const bool from_canvas = behind && kind != GlassTarget::mask && current_canvas;
  const picture* source = from_canvas ? current_canvas : target;
  const int32_t offset_h = from_canvas ? target->origin_h : 0, offset_v = from_canvas ? target->origin_v : 0;
  const GlassDirection& d = glass_direction();
  const int32_t samples = nsamples >= 2 ? nsamples : 1;

  // One reading at a 16.16 point in the target's coordinates.
  const auto sample = [&](int32_t h, int32_t v) -> uint32_t {
    if (quality == 1) {
      // Adding half before the shift picks the nearest pixel: 2.5, or 163840, becomes 196608 >> 16
      // = 3.
      const auto ph = static_cast<int16_t>(((h + 0x8000) >> 16) + offset_h);
      const auto pv = static_cast<int16_t>(((v + 0x8000) >> 16) + offset_v);
      return mask ? mask_pixel_at(target, mask, ph, pv, where.mask_row, where.mask_column)
                  : get_picture_pixel(source, ph, pv);
    }
    // The picture samplers put pixel centres half a pixel in; the map's positions are centres.
    const int32_t sh = h + offset_h * 65536 + 0x8000, sv = v + offset_v * 65536 + 0x8000;
    if (mask) return sample_mask_bilinear(target, mask, sh, sv, where.mask_row, where.mask_column);
    if (kind == GlassTarget::colour) return sample_database_bilinear(source, sh, sv);
    if (kind == GlassTarget::colour_and_alpha && !from_canvas) return sample_picture_bilinear_rows(source, sh, sv);
    return sample_picture_bilinear(source, sh, sv);
  };

  int32_t x = x0;
  for (int16_t n = 0; n < width; ++n, x += 65536) {
    int32_t dx = 0, dy = 0;
    switch (map) {
      case 1:
        // The slope moves the pixel, so a flat map moves nothing. Values 120 and 110 at strength
        // 16384 give 163840, or 2.5 pixels across.
        dx = wrap_mul(strength, static_cast<int16_t>(c[n] - c[n + 1]));
        dy = wrap_mul(strength, static_cast<int16_t>(a[n] - c[n]));
        break;
      case 2: {
        // Softened values are 64 times larger, but so is the measured mean in the strength, and
        // the factor cancels. At scale 1, value 128 with mean 64 and value 8192 with mean 4096
        // both give 131072, or 2 pixels.
        const int32_t length = wrap_mul(c[n], strength);
        dx = tbx_fixed_mul(length, d.cos);
        dy = tbx_fixed_mul(length, d.sin);
        break;
      }
      case 3:
        if (d.angle_sin && d.angle_cos) {
          // Both forms give the same index: with offset 64 and map value 200, (64 + 200) % 256 =
          // 8, and softened, (4096 + 12800) % 16384 / 64 = 8. The map value sets only the
          // direction; the length is 100 times the strength.
          const int32_t i = soften > 0 ? ((d.angle_offset * 64 + c[n]) % 16384) / 64 : (d.angle_offset + c[n]) % 256;
          dx = tbx_fixed_mul(d.angle_cos[i], strength);
          dy = tbx_fixed_mul(d.angle_sin[i], strength);
        }
        break;
      default:
        break;
    }
    Sum4 sum;
    uint32_t single = 0;
    // Starts at 1, so the undisplaced point is not sampled. With 3 samples and a displacement of 2
    // pixels, the readings lie 2, 4 and 6 pixels away.
    for (int32_t k = 1; k <= samples; ++k) {
      const uint32_t v = sample(static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(wrap_mul(k, dx))),
                                static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(wrap_mul(k, dy))));
      if (samples == 1) single = v;
      else sum.add(v);
    }
    const uint32_t s = samples == 1 ? single : sum.average(static_cast<uint32_t>(samples));
    // Taken before the write, since out holds the unprocessed pixel and the cases below keep the
    // bytes they do not own.
    const uint32_t kept = out[n];
    switch (kind) {
      case GlassTarget::mask:
        // A mask sample carries its value in the top byte, while the output row keeps it in the
        // low byte.
        out[n] = (kept & 0xFFFFFF00u) | (s >> 24);
        break;
      case GlassTarget::transparency:
        out[n] = (kept & 0x00FFFFFFu) | (s & 0xFF000000u);
        break;
      case GlassTarget::colour_and_alpha:
        out[n] = s;
        break;
      case GlassTarget::colour:
        out[n] = (kept & 0xFF000000u) | (s & 0x00FFFFFFu);
        break;
    }
  }
}
