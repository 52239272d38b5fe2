/*
 * Changes a picture's colouring by moving the mean and deviation of its Y, Cb and Cr channels
 * toward other statistics. The target's rectangle is converted into a separate YCbCr plane and
 * measured there; the goal is mixed from those figures and the source's or a scheme's; then the
 * same plane is remapped, turned back into RGB and written to the target or to preview rows. That
 * plane carries the pixels between the steps, so conversion must cover every pixel that is later
 * recoloured.
 */
#include "effects/statistics/colour_statistics_transfer.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "document/tree/document_changes.h"
#include "document/tree/picture.h"
#include "effects/cascade_filters.h"
#include "effects/smart_blur.h"
#include "PicDB/picture_database.h"
#include "rip.h"

namespace {

constexpr int16_t kProgressList = 400;
constexpr int16_t kMatchingTitle = 234;
constexpr int32_t kBusyCursor = 4;
constexpr uint32_t kPlaneFill = 0xFF000000u;

int32_t trunc_to_int(double v) { return static_cast<int32_t>(std::trunc(v)); }
uint32_t clamp_byte(int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); }

// Runs through the rectangle a row at a time, the row changed in place by the function.
template <typename Change>
void each_row(IPictureDatabase* from, IPictureDatabase* to, const ShortRect& rect, Change change) {
  // A row is read whole before it is written, so from and to may be the same database, as they are
  // in the in-place steps. An empty rectangle or a null database changes nothing.
  const int16_t width = static_cast<int16_t>(rect.right - rect.left);
  if (!from || !to || width <= 0) return;
  std::vector<uint32_t> row;
  try {
    row.resize(static_cast<size_t>(width));
  } catch (const std::bad_alloc&) {
    return;  // nothing written
  }
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    from->pb_get(y, rect.left, width, row.data());
    for (uint32_t& v : row) v = change(v);
    to->pb_put(y, rect.left, width, row.data());
  }
}

int shift_of(int channel) { return 24 - 8 * channel; }  // top byte, 16-23, 8-15, 0-7

// The plane has the picture's full size, not the rectangle's, so the same coordinates address
// both.
bool make_plane(picture* like, picture_database* out) {
  IPictureDatabase* db = IRIP::CreatePictureDatabase(like->width, like->height, kPlaneFill, tdt_pixel32, 0.0, 0.0);
  return db && out->adopt(db, nullptr);
}

// The Y, Cb and Cr channels only.
constexpr bool kColourChannels[4] = {false, true, true, true};

ChannelStatistics from_slots(const double s[8]) { return ChannelStatistics{s[2], s[3], s[4], s[5], s[6], s[7]}; }

// Slots 0 and 1 belong to the top byte. They are only placeholders, since kColourChannels switches
// that channel off.
void to_slots(const ChannelStatistics& c, double s[8]) {
  s[0] = s[1] = 0;
  s[2] = c.y_mean;
  s[3] = c.y_deviation;
  s[4] = c.cb_mean;
  s[5] = c.cb_deviation;
  s[6] = c.cr_mean;
  s[7] = c.cr_deviation;
}

// The transfer from the target's statistics to the new ones, back to pixels and into the target.
uint32_t* recolour(picture_database& plane, picture* target, const ShortRect& rect, const ChannelStatistics& old_stats,
                   const ChannelStatistics& new_stats, bool use_mask, uint32_t* preview, ResultRowProgress progress) {
  // plane must already hold YCbCr over rect. It holds RGB afterwards, so anything to be measured
  // has to be measured before this call. Note that the new slots go before the old ones in the
  // transfer.
  double old_slots[8], new_slots[8];
  to_slots(old_stats, old_slots);
  to_slots(new_stats, new_slots);
  transfer_channel_statistics(plane, rect, kColourChannels, new_slots, old_slots);
  ycbcr_to_rgb_rows(plane, rect);
  write_back_rows(plane, target, preview, rect, use_mask, progress);
  return preview;
}

bool contains(const ShortRect& outer, const ShortRect& inner) {
  return outer.top <= inner.top && outer.left <= inner.left && outer.bottom >= inner.bottom && outer.right >= inner.right;
}

// Mix 0 keeps the target's figure and 1 takes the other one; the spread then scales the mixed
// deviation but not the mean. With mix 0.25, means 100 and 140 give 110, and deviations 20 and 40
// give 25, which a spread of 1.1 makes 27.5.
ChannelStatistics mixed(const ChannelStatistics& t, const ChannelStatistics& s, double luminance_mix,
                        double luminance_spread, double chroma_mix, double chroma_spread) {
  ChannelStatistics n;
  n.y_mean = t.y_mean + luminance_mix * (s.y_mean - t.y_mean);
  n.y_deviation = (t.y_deviation + luminance_mix * (s.y_deviation - t.y_deviation)) * luminance_spread;
  n.cb_mean = t.cb_mean + chroma_mix * (s.cb_mean - t.cb_mean);
  n.cb_deviation = (t.cb_deviation + chroma_mix * (s.cb_deviation - t.cb_deviation)) * chroma_spread;
  n.cr_mean = t.cr_mean + chroma_mix * (s.cr_mean - t.cr_mean);
  n.cr_deviation = (t.cr_deviation + chroma_mix * (s.cr_deviation - t.cr_deviation)) * chroma_spread;
  return n;
}

}  // namespace

// Channels are scaled to 0..1 first, then Y gets 219 steps above 16 and the differences 224 steps
// around 128. White 0xFFFFFFFF becomes 0xFFEB8080 (Y 235, both differences 128), and black has Y
// 16.
uint32_t rgb_to_ycbcr(uint32_t pixel) {
  const float r = static_cast<float>(pixel >> 16 & 0xFF) * 0.003921569f;
  const float g = static_cast<float>(pixel >> 8 & 0xFF) * 0.003921569f;
  const float b = static_cast<float>(pixel & 0xFF) * 0.003921569f;
  const float y = 0.299f * r + 0.5876f * g + 0.114f * b;
  const float cb = -0.169f * r - 0.331f * g + 0.5f * b;
  const float cr = 0.5f * r - 0.419f * g - 0.081f * b;
  const auto Y = static_cast<uint32_t>(trunc_to_int(static_cast<double>(y) * 219 + 0.5) + 16);
  const auto Cb = static_cast<uint32_t>(trunc_to_int(static_cast<double>(cb) * 224 + 0.5) + 128);
  const auto Cr = static_cast<uint32_t>(trunc_to_int(static_cast<double>(cr) * 224 + 0.5) + 128);
  return (pixel & 0xFF000000u) | (Y & 0xFF) << 16 | (Cb & 0xFF) << 8 | (Cr & 0xFF);
}

// 0.00456621 is 1/219 and 0.004464285 is 1/224, undoing the scaling of rgb_to_ycbcr. A transfer
// can push values outside the studio range, hence the clamping: with neutral differences, Y 0
// comes out near -18 and is stored as 0, while Y 235 gives 255.
uint32_t ycbcr_to_rgb(uint32_t value) {
  const float y = 0.9994f * static_cast<float>(static_cast<float>(static_cast<int32_t>(value >> 16 & 0xFF) - 16) * 0.00456621f);
  const float cb = static_cast<float>(static_cast<int32_t>(value >> 8 & 0xFF) - 128) * 0.004464285f;
  const float cr = static_cast<float>(static_cast<int32_t>(value & 0xFF) - 128) * 0.004464285f;
  const double r = static_cast<double>(y) - 0.0007 * cb + 1.4021 * cr;
  const double g = static_cast<double>(y) - 0.3435 * cb - 0.7137 * cr;
  const double b = static_cast<double>(y) + 1.7724 * cb + 0.0014 * cr;
  return (value & 0xFF000000u) | clamp_byte(trunc_to_int(r * 255 + 0.5)) << 16 |
         clamp_byte(trunc_to_int(g * 255 + 0.5)) << 8 | clamp_byte(trunc_to_int(b * 255 + 0.5));
}

void rgb_to_ycbcr_rows(const picture_database& source, const picture_database& destination, const ShortRect& rect) {
  each_row(source.database(), destination.database(), rect, rgb_to_ycbcr);
}

void ycbcr_to_rgb_rows(const picture_database& plane, const ShortRect& rect) {
  each_row(plane.database(), plane.database(), rect, ycbcr_to_rgb);
}

// Reads the rectangle twice, since the squared distances need the finished means. The sum is
// divided by the full pixel count: values 10 and 20 give mean 15 and deviation sqrt(50 / 2) = 5.
// Slots of disabled channels, and all slots for an empty rectangle, keep what the caller put
// there.
void measure_channel_statistics(const picture_database& plane, const ShortRect& rect, const bool channels[4],
                                double slots[8]) {
  IPictureDatabase* db = plane.database();
  const int16_t width = static_cast<int16_t>(rect.right - rect.left);
  if (!db || width <= 0 || rect.bottom <= rect.top) return;
  std::vector<uint32_t> row(static_cast<size_t>(width));
  double sums[4] = {}, squares[4] = {};
  double count = 0;
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    db->pb_get(y, rect.left, width, row.data());
    for (uint32_t v : row)
      for (int c = 0; c < 4; ++c)
        if (channels[c]) sums[c] += static_cast<double>(v >> shift_of(c) & 0xFF);
    count += width;
  }
  double means[4] = {};
  for (int c = 0; c < 4; ++c) means[c] = sums[c] / count;
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    db->pb_get(y, rect.left, width, row.data());
    for (uint32_t v : row)
      for (int c = 0; c < 4; ++c)
        if (channels[c]) {
          const double d = static_cast<double>(v >> shift_of(c) & 0xFF) - means[c];
          squares[c] += d * d;
        }
  }
  for (int c = 0; c < 4; ++c)
    if (channels[c]) {
      slots[2 * c] = means[c];
      slots[2 * c + 1] = std::sqrt(squares[c] / count);
    }
}

void transfer_channel_statistics(const picture_database& plane, const ShortRect& rect, const bool channels[4],
                                 const double new_values[8], const double old_values[8]) {
  double ratio[4] = {};
  for (int c = 0; c < 4; ++c) {
    // A flat channel has deviation 0 and would divide by zero. With 1.0 instead, pixels equal to
    // the old mean simply land on the new one.
    const double old_deviation = old_values[2 * c + 1] < 0.00001 ? 1.0 : old_values[2 * c + 1];
    ratio[c] = new_values[2 * c + 1] / old_deviation;
  }
  each_row(plane.database(), plane.database(), rect, [&](uint32_t v) {
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
      const int shift = shift_of(c);
      uint32_t byte = v >> shift & 0xFF;
      // From mean 100, deviation 10 to mean 120, deviation 20, the ratio is 2 and byte 110 becomes
      // 120 + 10 * 2 = 140. A disabled channel's byte is copied as it is.
      if (channels[c])
        byte = clamp_byte(trunc_to_int(0.5 + new_values[2 * c] + (static_cast<double>(byte) - old_values[2 * c]) * ratio[c]));
      out |= byte << shift;
    }
    return out;
  });
}

// Hands the converted plane out through ycbcr_out, so the caller can recolour it without
// converting again. If no plane can be made, the result is all zeros and ycbcr_out stays
// untouched, which is why callers test their plane before using the figures.
ChannelStatistics picture_statistics(picture* p, const ShortRect& rect, picture_database* ycbcr_out) {
  picture_database plane;
  if (!p || !make_plane(p, &plane)) return {};
  rgb_to_ycbcr_rows(p->planes[plane_colour], plane, rect);
  double slots[8] = {};
  measure_channel_statistics(plane, rect, kColourChannels, slots);
  if (ycbcr_out) *ycbcr_out = plane;
  return from_slots(slots);
}

void match_color_statistics(picture* source, picture* target, const ShortRect& rect, bool use_mask,
                            double luminance_spread, double chroma_spread, double luminance_mix, double chroma_mix) {
  if (!source || !target || rect.right <= rect.left || rect.bottom <= rect.top) return;
  const ChannelStatistics s = picture_statistics(source, ShortRect{0, 0, source->height, source->width}, nullptr);
  picture_database plane;
  const ChannelStatistics t = picture_statistics(target, rect, &plane);
  if (!plane.database()) return;
  // Here the spreads are direct factors, so 1 leaves the mixed deviation alone, unlike in
  // match_palette_render.
  recolour(plane, target, rect, t, mixed(t, s, luminance_mix, luminance_spread, chroma_mix, chroma_spread), use_mask,
           nullptr, nullptr);
}

void apply_builtin_color_scheme(const ColorSchemeEntry& e, picture* target, const ShortRect& rect, bool use_mask) {
  if (!target || rect.right <= rect.left || rect.bottom <= rect.top) return;
  picture_database plane;
  const ChannelStatistics t = picture_statistics(target, rect, &plane);
  if (!plane.database()) return;
  // The scheme's stored figures stand in for a measured source; the rest is the path of
  // match_color_statistics.
  const ChannelStatistics s{e.y_mean, e.y_deviation, e.cb_mean, e.cb_deviation, e.cr_mean, e.cr_deviation};
  recolour(plane, target, rect, t, mixed(t, s, e.luminance_mix, e.luminance_spread, e.chroma_mix, e.chroma_spread),
           use_mask, nullptr, nullptr);
}

void match_palette_render(picture* source, picture* target, const ShortRect& rect, bool use_mask, bool preview,
                          bool progress, double luminance_weight, double luminance_spread, double chroma_weight,
                          double chroma_spread, double amount) {
  if (!source || !target || rect.right <= rect.left || rect.bottom <= rect.top) return;
  uint32_t* preview_rows = nullptr;
  if (preview) {
    preview_rows = fill_preview_source_pixmap();
    // Leaves before begin_progress, so no bar is left open.
    if (!preview_rows) return;
  }
  const bool shown = !preview && progress;
  if (shown) {
    set_cursor_by_id(kBusyCursor, 0);
    unsigned char title[256] = {};
    get_indexed_pstring(title, kProgressList, kMatchingTitle);
    begin_progress(title);
    scaled_progress_offset() = 0.0f;
    scaled_progress_scale() = 1.0f;
  }
  const ChannelStatistics s = picture_statistics(source, ShortRect{0, 0, source->height, source->width}, nullptr);
  // A preview shows only part of the area, yet how each pixel moves depends on the statistics
  // of the whole area: measured over that part alone, the preview would not show what OK does.
  ShortRect measured = rect;
  const EffectPreviewState& shown_by = effect_preview_state();
  // Widened only if the previewed area contains rect. picture_statistics converts just the
  // rectangle it measures, so otherwise recolour would work on pixels of rect that were never
  // converted.
  if (preview && shown_by.previewed == target && contains(shown_by.source_rect, rect)) measured = shown_by.source_rect;
  picture_database plane;
  const ChannelStatistics t = picture_statistics(target, measured, &plane);
  uint32_t* after = preview_rows;
  if (plane.database()) {
    // The amount scales the mixes and also the spreads' distance from 1, so amount 0 leaves the
    // target's statistics as they are. Weight 0.5, spread 0.2 and amount 0.5 give mix 0.25 and
    // factor 1.1.
    const double luminance_mix = luminance_weight * amount, chroma_mix = chroma_weight * amount;
    after = recolour(plane, target, rect, t,
                     mixed(t, s, luminance_mix, luminance_spread * amount + 1, chroma_mix, chroma_spread * amount + 1),
                     use_mask, preview_rows, shown ? report_scaled_progress : nullptr);
  }
  // A pointer still equal to preview_rows counts as no finished rows, as when the plane could not
  // be made; a moved one counts as the full height of rect.
  if (preview) copy_preview_source_rows(after, static_cast<int16_t>(after == preview_rows ? 0 : rect.bottom - rect.top));
  if (shown) {
    end_progress();
    set_cursor_by_id(kDefaultCursorId, 0);
  }
}
