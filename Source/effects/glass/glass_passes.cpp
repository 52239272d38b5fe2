#include "effects/glass/glass_passes.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "document/tree/MaskChannel.h"
#include "document/tree/document_changes.h"
#include "document/tree/picture.h"
#include "effects/focus/blur_sharpen.h"
#include "effects/glass/glass_kernel.h"
#include "effects/surface_texture_soften.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr int16_t kMessageList = 1;
constexpr int16_t kSofteningTitle = 94, kDistortingTitle = 177, kMeasuringTitle = 178;
constexpr int32_t kBusyCursor = 4;
constexpr int32_t kArrowCursor = -1;
constexpr uint32_t kScratchFill = 0xFF000000u;

// The softened pass keeps its map in the target's fifth plane. A plane that was there (the
// wet paint of a watercolour layer) is set aside for the pass and put back after it, so that the
// pass loses nothing of the picture.
struct MapPlaneScope {
  picture* target;
  picture_database kept;
  bool made = false;
  explicit MapPlaneScope(picture* t) : target(t), kept(t->planes[plane_wet_2]) {
    picture_database& member = target->planes[plane_wet_2];
    member.release();
    IPictureDatabase* db = IRIP::CreatePictureDatabase(target->width, target->height, 0, tdt_pixel32, 0.0, 0.0);
    made = db && member.adopt(db, target);
  }
  ~MapPlaneScope() {
    target->planes[plane_wet_2].release();
    target->planes[plane_wet_2] = kept;
  }
};

// The buffers, tables and planes of one pass; whatever way the pass ends, they go.
struct PassResources {
  std::vector<uint32_t> pixel, second;
  std::vector<uint8_t> bytes;
  std::vector<uint16_t> map_a, map_b;
  picture_database scratch;
  bool progress = false;
  bool busy = false;

  bool make(size_t count) {
    try {
      pixel.assign(count, 0);
      second.assign(count, 0);
      bytes.assign(count, 0);
      map_a.assign(count, 0);
      map_b.assign(count, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    glass_row_buffers() = GlassRowBuffers{pixel.data(), second.data(), bytes.data()};
    return true;
  }
  void start_progress(int16_t title) {
    end_progress_if_open();
    begin_titled_progress(kMessageList, title);
    progress = true;
  }
  void end_progress_if_open() {
    if (progress) end_progress();
    progress = false;
  }
  ~PassResources() {
    end_progress_if_open();
    glass_row_buffers() = GlassRowBuffers{};
    release_glass_direction();
    if (busy) set_cursor_by_id(kArrowCursor, 0);
  }
};

// The rows of the results: for a mask target the low byte is the mask value.
bool make_scratch(picture* target, PassResources& r) {
  IPictureDatabase* db = IRIP::CreatePictureDatabase(target->width, target->height, kScratchFill, tdt_pixel32, 0.0, 0.0);
  return db && r.scratch.adopt(db, nullptr);
}

// The unprocessed row as the kernel expects it in the output row: for a mask target the
// mask's values in the low byte.
void load_mask_row(picture* target, const ChannelChoice& channel, int16_t row, int16_t left, int16_t count,
                   uint32_t* out) {
  if (!channel.mask) return;
  row = std::clamp<int16_t>(row, 0, static_cast<int16_t>(target->height - 1));
  const auto n = static_cast<int16_t>(std::min<int32_t>(count, target->width - left));
  if (n > 0)
    channel.mask->pb_get_mask(static_cast<int16_t>(row - channel.mask_row), static_cast<int16_t>(left - channel.mask_column),
                              n, out, 0, false);
  for (int32_t i = std::max<int16_t>(n, 0); i < count; ++i) out[i] = n > 0 ? out[n - 1] : 0;
}

// The rows of one pass after its mean: the kernel over each row into the scratch plane (or the
// preview), then the scratch into the target. reader fills the current map row (and the
// unprocessed row); false after a user abort.
template <typename Reader>
bool distort_rows(picture* target, const ShortRect& rect, const GlassPassInput& in, int32_t strength, int32_t soften,
                  PassResources& r, Reader read) {
  const auto w = static_cast<int16_t>(rect.right - rect.left), h = static_cast<int16_t>(rect.bottom - rect.top);
  const GlassTarget kind = glass_target_kind(target);
  const ChannelChoice channel = channel_choice(target);
  uint32_t* preview_row = nullptr;
  if (in.preview) {
    if (kind == GlassTarget::mask) set_preview_mask_mode(0);
    preview_row = fill_preview_source_pixmap();
    if (!preview_row) return false;
  } else {
    r.start_progress(kDistortingTitle);
  }
  uint16_t* above = r.map_a.data();
  uint16_t* current = r.map_b.data();
  read(static_cast<int16_t>(rect.top - 1), above);
  std::vector<uint32_t> out_buffer;
  for (int16_t i = 0; i < h; ++i) {
    const auto y = static_cast<int16_t>(rect.top + i);
    read(y, current);
    if (kind == GlassTarget::mask) load_mask_row(target, channel, y, rect.left, static_cast<int16_t>(w + 1), r.pixel.data());
    uint32_t* out = in.preview ? preview_row : r.pixel.data();
    if (in.preview) std::copy(r.pixel.begin(), r.pixel.begin() + w, out);
    if (in.merge_by_mask) std::copy(out, out + w + (in.preview ? 0 : 1), r.second.begin());
    glass_distort_row(target, rect.left * 65536, y * 65536, current, above, out, w, strength, in.nsamples, in.map,
                      in.quality, in.preview, soften, in.behind);
    if (in.merge_by_mask)
      merge_row_by_mask(target, y, rect.left, w, out, r.second.data(),
                        kind == GlassTarget::transparency || kind == GlassTarget::colour_and_alpha);
    if (in.preview) {
      for (int16_t k = 0; k < w; ++k)
        if (kind == GlassTarget::mask) out[k] = (out[k] & 0xFF) * 0x010101u;
        else if (kind == GlassTarget::transparency) out[k] = (out[k] >> 24) * 0x010101u;
      preview_row += fill_row_tail_white(out, w);
    } else {
      r.scratch.database()->pb_put(y, rect.left, w, out);
      if (set_progress_fraction(static_cast<float>(i + 1) / h, true)) return false;
    }
    std::swap(above, current);
  }
  if (in.preview) {
    copy_preview_source_rows(preview_row, h);
    return true;
  }
  r.end_progress_if_open();
  IPictureDatabase* scratch = r.scratch.database();
  IPictureDatabase* pixels = target->plane_database(plane_colour);
  try {
    out_buffer.assign(static_cast<size_t>(w), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    scratch->pb_get(y, rect.left, w, out_buffer.data());
    if (kind == GlassTarget::mask) {
      if (channel.mask)
        channel.mask->pb_put_mask(static_cast<int16_t>(y - channel.mask_row),
                                  static_cast<int16_t>(rect.left - channel.mask_column), w, out_buffer.data(), 0, false);
    } else if (pixels) {
      pixels->pb_put(y, rect.left, w, out_buffer.data());
    }
  }
  return true;
}

// The map's mean over the rectangle's rows; negative after a user abort.
template <typename Reader>
double measure_mean(const ShortRect& rect, const GlassPassInput& in, PassResources& r, int16_t title, bool first_row,
                    Reader read) {
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (!in.preview) r.start_progress(title);
  uint16_t* above = r.map_a.data();
  uint16_t* current = r.map_b.data();
  read(static_cast<int16_t>(rect.top - 1), above);
  if (!first_row) {
    read(rect.top, current);
    std::swap(above, current);
  }
  double total = 0;
  for (int32_t i = first_row ? 0 : 1; i < h; ++i) {
    read(static_cast<int16_t>(rect.top + i), current);
    total += sum_glass_map_row(current, above, static_cast<int16_t>(w), in.map);
    std::swap(above, current);
    if (!in.preview && set_progress_fraction(static_cast<float>(i + 1) / h, true)) return -1.0;
  }
  r.end_progress_if_open();
  if (first_row) return static_cast<float>(total / (static_cast<double>(h) * w));
  return h <= 1 ? 0.0 : total / (static_cast<double>(h) * w);
}

}  // namespace

float glass_distortion_pass(picture* target, picture* owner, const ShortRect& rect, const GlassPassInput& in) {
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (!target || !owner || w <= 0 || h <= 0) return 0.0f;
  PassResources r;
  if (!make_scratch(target, r)) return 0.0f;
  if (!prepare_glass_direction(in.map, in.direc)) return 0.0f;
  if (!r.make(static_cast<size_t>(w) + 1)) return 0.0f;
  set_cursor_by_id(kBusyCursor, 0);
  r.busy = true;
  const auto read = [&](int16_t row, uint16_t* out) {
    read_glass_map_row(target, row, rect.left, static_cast<int16_t>(w + 1), in.using_source, in.inv, out);
  };
  double mean = in.normalize ? *in.normalize : 0.0f;
  if (mean == 0.0) {
    mean = measure_mean(rect, in, r, kMeasuringTitle, false, read);
    if (mean < 0) return 0.0f;
  }
  if (!distort_rows(target, rect, in, glass_strength(in.scale, mean), 0, r, read)) return 0.0f;
  return static_cast<float>(mean);
}

void read_softened_map_row(picture* target, int16_t rect_height, int16_t rect_width, int16_t count, uint16_t* out,
                           int16_t row, int16_t first_column) {
  IPictureDatabase* map = target ? target->planes[plane_wet_2].database() : nullptr;
  GlassRowBuffers& b = glass_row_buffers();
  if (!map || !b.pixel || !target || count <= 0) return;
  const bool pattern = picture_tiles(*target);
  auto map_row = row >= 0 ? row : static_cast<int16_t>(pattern ? rect_height - 1 : 0);
  map_row = std::min<int16_t>(map_row, static_cast<int16_t>(target->height - 1));
  std::vector<uint32_t>& values = [] () -> std::vector<uint32_t>& {
    static std::vector<uint32_t> v;
    return v;
  }();
  values.resize(static_cast<size_t>(count));
  if (first_column + count > rect_width) {
    const auto read = static_cast<int16_t>(count - 1);
    if (read > 0) map->pb_get(map_row, first_column, read, values.data());
    if (pattern)
      values[read] = first_column == 0 && read > 0 ? values[0] : map->GetPixel(map_row, 0);
    else
      values[read] = read > 0 ? values[read - 1] : 0;
  } else {
    map->pb_get(map_row, first_column, count, values.data());
  }
  for (int16_t i = 0; i < count; ++i) out[i] = static_cast<uint16_t>(values[i]);
  // The unprocessed row with the target's own edges.
  const auto pixel_row = static_cast<int16_t>(row >= 0 ? row : (pattern ? target->height - 1 : 0));
  IPictureDatabase* pixels = target->plane_database(plane_colour);
  if (!pixels) return;
  const auto n = static_cast<int16_t>(std::min<int32_t>(count, target->width - first_column));
  const auto y = std::min<int16_t>(pixel_row, static_cast<int16_t>(target->height - 1));
  if (n > 0) pixels->pb_get(y, first_column, n, b.pixel);
  for (int32_t i = std::max<int16_t>(n, 0); i < count; ++i)
    b.pixel[i] = pattern ? pixels->GetPixel(y, 0) : (n > 0 ? b.pixel[n - 1] : 0);
}

bool soften_map_plane(const ShortRect& rect, int32_t soften, bool wrap, picture* target, uint8_t preview) {
  // The same box blur as the softened surface relief, over the same plane; a map source never
  // reads the channel edge value, so the source given is one that clamps.
  return blur_relief_plane(rect, soften, wrap, target, preview != 0, kGlassPaperGrain, false);
}

int32_t glass_softened_reach(int32_t soften) {
  // A softened value reads the map up to the margin around it; nearer the softened area's ends
  // the blur reads values its first pass left unblurred, and the map repeats there. One more for
  // the row above and the column after that each distorted pixel reads.
  return static_cast<int32_t>(soften_margin(soften)) + 1;
}

float glass_distortion_softened_pass(picture* target, picture* owner, const ShortRect& area, const GlassPassInput& in,
                                     const ShortRect* shown) {
  // The map is softened over area; the mean and the distorted rows cover the shown part.
  const ShortRect rect = preview_shown_part(area, in.preview ? shown : nullptr);
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (!target || !owner || w <= 0 || h <= 0) return 0.0f;
  PassResources r;
  if (!make_scratch(target, r)) return 0.0f;
  if (!prepare_glass_direction(in.map, in.direc)) return 0.0f;
  MapPlaneScope map_scope(target);
  IPictureDatabase* db = target->planes[plane_wet_2].database();
  if (!map_scope.made || !db) {
    error_alert(kOutOfMemoryAlert);
    return 0.0f;
  }
  const int16_t m = soften_margin(in.soften);
  const ShortRect g{static_cast<int16_t>(std::max(0, area.top - m)), static_cast<int16_t>(std::max(0, area.left - m)),
                    static_cast<int16_t>(std::min<int32_t>(target->height, area.bottom + m)),
                    static_cast<int16_t>(std::min<int32_t>(target->width, area.right + m))};
  const int32_t wg = g.right - g.left;
  if (!r.make(static_cast<size_t>(std::max(wg + 1, w + 1)))) {
    error_alert(kOutOfMemoryAlert);
    return 0.0f;
  }
  set_cursor_by_id(kBusyCursor, 0);
  r.busy = true;
  if (!in.preview) r.start_progress(kSofteningTitle);
  std::vector<uint32_t> values(static_cast<size_t>(wg));
  for (int16_t y = g.top; y < g.bottom; ++y) {
    read_glass_map_row(target, y, g.left, static_cast<int16_t>(wg), in.using_source, in.inv, r.map_a.data());
    for (int32_t i = 0; i < wg; ++i) values[static_cast<size_t>(i)] = static_cast<uint32_t>(r.map_a[static_cast<size_t>(i)]) * 64;
    db->pb_put(y, g.left, static_cast<int16_t>(wg), values.data());
    if (!in.preview && set_progress_fraction(static_cast<float>(y - g.top + 1) / (g.bottom - g.top), true)) return 0.0f;
  }
  r.end_progress_if_open();
  const bool wrap = area.bottom - area.top == target->height && area.right - area.left == target->width &&
                    picture_tiles(*target);
  if (!soften_map_plane(area, in.soften, wrap, target, in.preview)) return 0.0f;
  // The map's ends repeat at the softened area's, as over the whole area applied.
  const auto rh = static_cast<int16_t>(area.bottom), rw = static_cast<int16_t>(area.right);
  const auto read = [&](int16_t row, uint16_t* out) {
    read_softened_map_row(target, rh, rw, static_cast<int16_t>(w + 1), out, row, rect.left);
  };
  double mean = in.normalize ? *in.normalize : 0.0f;
  if (mean == 0.0) {
    mean = measure_mean(rect, in, r, kSofteningTitle, true, read);
    if (mean < 0) return 0.0f;
    if (static_cast<float>(mean) == 0.0f) mean = 1.0e-10f;
  }
  if (!distort_rows(target, rect, in, glass_strength(in.scale, mean), in.soften, r, read)) return 0.0f;
  return static_cast<float>(mean);
}
