/*
 * Provides the steps of a blur that replaces each pixel by the mean of points sampled around it.
 * The mode from sampled_blur_mode runs through them all and decides which bytes are read, averaged
 * and written back. BlurSamples gathers points with add, and mean turns the sums into a pixel and
 * clears them for the next. Finished rows come back from a scratch plane through
 * copy_blur_scratch_back, so the target can still be sampled unblurred until then.
 * finish_blur_pass closes the undo step or takes the pass back.
 */
#include "effects/sampled_blur.h"

#include <algorithm>
#include <new>

#include "app/dialogs/alerts.h"
#include "app/files/preferences.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/MaskChannel.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/selection_state.h"
#include "selection/ChannelEntry.h"
#include "Tiles/tile_manager.h"

namespace {

// The Channels palette's selected row of the current canvas.
ChannelEntry* selected_channel() {
  const canvas* c = current_canvas;
  return c ? c->current_channel : nullptr;
}

// A mask value 16 times over (0 to 4080) at a 16.16 point of the target, bilinear between the
// four values around it, pixel centres at half-pixel positions, clamped to the mask.
int32_t sample_mask_value(const BlurMaskPlane& m, int32_t x, int32_t y) {
  if (!m.db || m.width <= 0 || m.height <= 0) return 0;
  // Subtracting half a pixel puts pixel centres on whole indices, and dh and dv move the point
  // into the mask. With dh 2, x = 3.5 (0x38000) becomes 0x50000, which is column 5 with no
  // fraction. The sums are 64-bit so that the shifted offset cannot overflow.
  const int64_t fx = int64_t{x} - 0x8000 + (int64_t{m.dh} << 16), fy = int64_t{y} - 0x8000 + (int64_t{m.dv} << 16);
  auto split = [](int64_t f, int16_t size, int16_t* at, int32_t* frac) {
    int64_t whole = f >> 16;
    *frac = static_cast<int32_t>(f & 0xFFFF);
    if (whole < 0) {
      whole = 0;
      *frac = 0;
    }
    // On the last column or row there is no further neighbour to blend with, so the fraction is
    // dropped and the edge value counts alone.
    if (whole >= size - 1) {
      whole = size - 1;
      *frac = 0;
    }
    *at = static_cast<int16_t>(whole);
  };
  int16_t c = 0, r = 0;
  int32_t wx = 0, wy = 0;
  split(fx, m.width, &c, &wx);
  split(fy, m.height, &r, &wy);
  uint8_t upper[2] = {}, lower[2] = {};
  // Only one column is read at the right edge; its value is doubled below so that the blend needs
  // no special case.
  const int16_t n = c + 1 < m.width ? 2 : 1;
  m.db->pb_get_mask_packed(r, c, n, upper, false);
  if (r + 1 < m.height) m.db->pb_get_mask_packed(static_cast<int16_t>(r + 1), c, n, lower, false);
  else std::copy(upper, upper + 2, lower);
  if (n == 1) {
    upper[1] = upper[0];
    lower[1] = lower[0];
  }
  const int64_t top = int64_t{upper[0]} * (65536 - wx) + int64_t{upper[1]} * wx;
  const int64_t bottom = int64_t{lower[0]} * (65536 - wx) + int64_t{lower[1]} * wx;
  // The weights of each axis add up to 65536, so the blend carries a factor of 2^32. Multiplying
  // by 16 before the shift keeps four fraction bits: 255 comes out as 4080.
  return static_cast<int32_t>(((top * (65536 - wy) + bottom * wy) * 16) >> 32);
}

}  // namespace

// The selected channel's kind takes precedence over the target's transparency, and a null target
// can never give the transparency mode.
SampledBlurMode sampled_blur_mode(const picture* target) {
  const ChannelEntry* entry = selected_channel();
  const uint32_t kind = entry ? entry->kind : 0;
  if (kind >= 2 && kind <= 4) return SampledBlurMode::mask_channel;
  if (kind == 1) return SampledBlurMode::top_byte;
  if (target && target->layer_flag && target->transparency_flag() && !preserve_transparency_on())
    return SampledBlurMode::transparency;
  return SampledBlurMode::colour;
}

BlurMaskPlane blur_mask_plane(const picture* target) {
  BlurMaskPlane m;
  ChannelEntry* entry = selected_channel();
  if (!entry || !entry->mask || !target) return m;
  m.db = entry->mask->mask_plane.database();
  const ShortRect at = mask_bounds_in_canvas(*entry->mask);
  // The offsets turn a target row or column into one of the mask: with the target's origin_v at 10
  // and the mask's top at 4, dv is 6 and target row 0 is mask row 6.
  m.dv = static_cast<int16_t>(target->origin_v - at.top);
  m.dh = static_cast<int16_t>(target->origin_h - at.left);
  m.height = static_cast<int16_t>(at.bottom - at.top);
  m.width = static_cast<int16_t>(at.right - at.left);
  return m;
}

void read_blur_base_row(const picture* target, SampledBlurMode mode, const BlurMaskPlane& mask, int16_t y,
                        const ShortRect& area, const ShortRect& source_area, uint32_t* row) {
  IPictureDatabase* db = target->plane_database(plane_colour);
  const int32_t w = area.right - area.left;
  if (mode == SampledBlurMode::transparency || mode == SampledBlurMode::top_byte) {
    // A row outside source_area borrows the nearest row inside it, with the top byte forced to
    // 255. source_area must hold at least one row, or the clamp's limits would cross.
    const int16_t from = std::clamp<int16_t>(y, source_area.top, static_cast<int16_t>(source_area.bottom - 1));
    db->pb_get(from, area.left, static_cast<int16_t>(w), row);
    if (from != y)
      for (int32_t i = 0; i < w; ++i) row[i] |= 0xFF000000u;
    // Columns beside source_area take the colour of its nearest column, again with top byte 255.
    // If first is 3, entries 0 to 2 copy the colour of entry 3. The tests on first and last keep
    // the index inside the row when source_area lies wholly to one side.
    const int32_t first = source_area.left - area.left, last = source_area.right - 1 - area.left;
    for (int32_t i = 0; i < w; ++i) {
      if (i < first && first < w) row[i] = (row[first] & 0xFFFFFFu) | 0xFF000000u;
      if (i > last && last >= 0) row[i] = (row[last] & 0xFFFFFFu) | 0xFF000000u;
    }
    return;
  }
  // In the mask mode the mask's values are fetched into the same buffer, so the colour must be
  // read first.
  db->pb_get(y, area.left, static_cast<int16_t>(w), row);
  if (mode == SampledBlurMode::mask_channel && mask.db)
    mask.db->pb_get_mask(static_cast<int16_t>(y + mask.dv), static_cast<int16_t>(area.left + mask.dh),
                         static_cast<int16_t>(w), row, 0, false);
}

BlurSamples::BlurSamples(const picture* target, SampledBlurMode mode, const BlurMaskPlane& mask)
    : target_(target), mode_(mode), mask_(mask), opacity_sense_(target && target->transparency_inverted() != 0) {}

// Sums are kept at 16 times the 8-bit scale, and mean removes that factor, so rounding happens
// once per result and not once per sample.
void BlurSamples::add(int32_t x, int32_t y) {
  if (mode_ == SampledBlurMode::mask_channel) {
    value_ += sample_mask_value(mask_, x, y);
    return;
  }
  if (mode_ == SampledBlurMode::colour) {
    int16_t rgb[3] = {};
    sample_picture_channels(target_, x, y, rgb);
    red_ += rgb[0];
    green_ += rgb[1];
    blue_ += rgb[2];
    return;
  }
  // The picture sampler gives no top byte: the top-byte mode averages the layer sampler's.
  TwelveBitColor t{};
  sample_layer_channels(target_, x, y, &t);
  if (mode_ == SampledBlurMode::top_byte) {
    value_ += t.top;
  } else if (mode_ == SampledBlurMode::transparency) {
    // The weight is high where the point is opaque, whichever way the top byte is stored. Colours
    // are summed multiplied by it, so clear points do not tint the mean.
    const int32_t wt = opacity_sense_ ? t.top : 4080 - t.top;
    red_ += (t.red * wt + 2048) >> 12;
    green_ += (t.green * wt + 2048) >> 12;
    blue_ += (t.blue * wt + 2048) >> 12;
    weight_ += wt;
  }
}

// px supplies the bytes that the mode does not change. n is the number of points added and must
// not be zero, as it divides.
uint32_t BlurSamples::mean(uint32_t px, int32_t n) {
  // Rounds twice, to the mean and then down to 8 bits: samples of 4080 and 0 give (4080 + 1) / 2 =
  // 2040, then 2048 >> 4 = 128.
  auto average = [n](int64_t sum) {
    return static_cast<uint32_t>(std::min<int64_t>(((sum + n / 2) / n + 8) >> 4, 255));
  };
  uint32_t out = px;
  switch (mode_) {
    case SampledBlurMode::colour:
      out = (px & 0xFF000000u) | average(red_) << 16 | average(green_) << 8 | average(blue_);
      break;
    case SampledBlurMode::mask_channel:
      out = (px & 0xFFFFFF00u) | average(value_);
      break;
    case SampledBlurMode::top_byte:
      // The colour under the changed top byte is kept.
      out = (px & 0x00FFFFFFu) | average(value_) << 24;
      break;
    case SampledBlurMode::transparency: {
      // The sums were divided by 4096 in add; dividing the weight by 64 here and multiplying by 64
      // below makes up for that. A weight under 64 leaves no usable divisor, so the pixel becomes
      // black with top byte 255.
      const int64_t d = weight_ >> 6;
      if (d == 0) {
        out = 0xFF000000u;
        break;
      }
      // The clamp is needed because d is cut short: one opaque sample of 4080 sums to 4064, d is
      // 63, and the result of 258 is limited to 255.
      auto channel = [d](int64_t sum) {
        return static_cast<uint32_t>(std::clamp<int64_t>(((sum * 64 + d / 2) / d + 8) >> 4, 0, 255));
      };
      // The weight is averaged over all n points, clear ones included, and turned back into the
      // sense in which the target stores it.
      const uint32_t a = average(weight_);
      out = (opacity_sense_ ? a : 255 - a) << 24 | channel(red_) << 16 | channel(green_) << 8 | channel(blue_);
      break;
    }
  }
  red_ = green_ = blue_ = weight_ = value_ = 0;
  return out;
}

// Spreads the single blurred byte over red, green and blue to show it as grey, so 0x80 becomes
// 0x808080.
uint32_t blur_preview_value(SampledBlurMode mode, uint32_t v) {
  if (mode == SampledBlurMode::mask_channel) return (v & 0xFF) * 0x010101u;
  if (mode == SampledBlurMode::top_byte) return (v >> 24) * 0x010101u;
  return v;
}

// The members of by are distances outward on each side. Limits are applied in 32 bits before
// narrowing, so a sum past the short range is cut to limit and does not wrap.
ShortRect grown_by(const ShortRect& r, const ShortRect& by, const ShortRect& limit) {
  return ShortRect{static_cast<int16_t>(std::max<int32_t>(r.top - by.top, limit.top)),
                   static_cast<int16_t>(std::max<int32_t>(r.left - by.left, limit.left)),
                   static_cast<int16_t>(std::min<int32_t>(r.bottom + by.bottom, limit.bottom)),
                   static_cast<int16_t>(std::min<int32_t>(r.right + by.right, limit.right))};
}

// The plane is owned here, so it is released however the pass ends.
BlurScratchPlane::~BlurScratchPlane() {
  if (db) db->dispose_database();
}

bool take_blur_buffers(const picture* target, int32_t width, bool preview, BlurScratchPlane* scratch,
                       std::vector<uint32_t>* row, std::vector<uint32_t>* copy) {
  // A preview gets no scratch plane, so copy_blur_scratch_back must not follow one.
  if (!preview) scratch->db = IRIP::CreatePictureDatabase(target->width, target->height, 0xFF000000u, tdt_pixel32, 0.0, 0.0);
  IRIP::GetTileManager().memory_prep(static_cast<uint64_t>(width) * 9);
  try {
    row->assign(static_cast<size_t>(width), 0);
    copy->assign(static_cast<size_t>(width), 0);
  } catch (const std::bad_alloc&) {
    // Emptying row marks the failure for the test below, even when it was copy that could not be
    // allocated.
    row->clear();
  }
  if (row->empty() || (!preview && !scratch->db)) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  return true;
}

void copy_blur_scratch_back(const BlurScratchPlane& scratch, picture* target, SampledBlurMode mode,
                            const BlurMaskPlane& mask, const ShortRect& area, uint32_t* row) {
  IPictureDatabase* db = target->plane_database(plane_colour);
  const auto w = static_cast<int16_t>(area.right - area.left);
  for (int16_t y = area.top; y < area.bottom; ++y) {
    scratch.db->pb_get(y, area.left, w, row);
    if (mode == SampledBlurMode::mask_channel)
      mask.db->pb_put_mask(static_cast<int16_t>(y + mask.dv), static_cast<int16_t>(area.left + mask.dh), w, row, 0,
                           false);
    else
      db->pb_put(y, area.left, w, row);
  }
}

void spread_blur_area(canvas* c, picture* target, ShortRect* area, const ShortRect& by) {
  const ShortRect local{0, 0, target->height, target->width};
  // With a mask selection the blurred area stays within its bounds; otherwise the blur may spill
  // over by the given distances, up to the target's edges.
  if (!c->selection_state.mask_selection) *area = grown_by(*area, by, local);
  if (target != c) {
    // op_rect_local is in the target's own coordinates, while operation_rect and bounds are
    // limited by its place in the canvas: an origin_v of 10 and a height of 50 give rows 10 to 60.
    const ShortRect extent{target->origin_v, target->origin_h, static_cast<int16_t>(target->origin_v + target->height),
                           static_cast<int16_t>(target->origin_h + target->width)};
    target->op_rect_local = grown_by(target->op_rect_local, by, local);
    target->operation_rect = grown_by(target->operation_rect, by, extent);
    target->bounds = grown_by(target->bounds, by, extent);
  }
  c->operation_rect = grown_by(c->operation_rect, by, ShortRect{0, 0, c->height, c->width});
}

void finish_blur_pass(canvas* c, const TileLossWatch& watch, bool rendered, void (*record)()) {
  if (!rendered) {
    // A pass that did not finish is undone, and neither recorded nor marked as a change.
    watch.take_back();
  } else if (!watch.take_back_if_lost()) {
    // Reached only when no tiles were lost. The area redrawn is the canvas's operation_rect, so
    // any spreading must have been applied before this call.
    end_undo_checkpoint();
    record();
    update_canvas_area(c, c->operation_rect);
    set_document_changed(c->document_changed, true);
    update_menu_state();
  }
}
