/*
 * Turns rows of relief values into surface slopes and shades the picture's pixels from them.
 * run_surface_texture picks the target and area, shows the dialog unless played back, takes an
 * undo checkpoint and hands over to a pass. The pass walks the area once to measure the mean
 * gradient, unless it is given, and once more to shade. sample_relief_row fills shared rows that
 * allocate_relief_rows must have made first, and the shading works in that same colour row. The
 * settings and the lighting map are single static objects, so the dialog's changes reach the
 * passes without being handed over.
 */
#include "effects/surface_texture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "content/current_paper.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/effect_target.h"
#include "effects/emap_impasto.h"
#include "effects/surface_texture_dialog.h"
#include "effects/surface_texture_scripts.h"
#include "effects/surface_texture_soften.h"
#include "PicDB/picture_database.h"
#include "selection/ChannelEntry.h"
#include "selection/channels/channel_lookup.h"
#include "selection/masks/mask_rows.h"

namespace {

// Stands in for a measured mean of 0, so that 0.25 / mean stays finite and the returned value is
// not mistaken for "not measured". On a flat relief the differences are 0, so the huge factor
// still gives no slope.
constexpr float kFlatRelief = 1.0e-10f;
constexpr int32_t kBusyCursor = 4;
constexpr int32_t kNormalCursor = -1;

int32_t luminance(uint32_t pixel) {
  const int32_t r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
  // The weights add up to 100, so white gives exactly 255; pure red gives 7650 / 100 = 76.
  return (r * 30 + g * 59 + b * 11) / 100;
}

// The shared rows of the running pass.
struct ReliefRows {
  std::vector<uint32_t> colour, second;
  std::vector<uint8_t> grain;
};

// Null except between allocate_relief_rows and free_relief_rows, which is how the sampling knows
// whether a pass is running.
ReliefRows*& shared_rows() {
  static ReliefRows* rows = nullptr;
  return rows;
}

// The mask channel or layer-transparency relief of a channel entry, as source 5.
ChannelEntry* relief_channel(int16_t using_source) {
  // Source 6 is channel entry 1, source 7 entry 2; source 5 and below give null.
  return using_source > kReliefNoSource ? nth_channel_entry(using_source - kReliefNoSource, false) : nullptr;
}

}  // namespace

SurfaceTextureSettings& surface_texture_settings() {
  static SurfaceTextureSettings settings;
  return settings;
}

// The allocation is tried once, on the first call. If it fails, null comes back on every later
// call too, so callers test the result.
CEmap* surface_texture_map() {
  static emap_impasto* map = new (std::nothrow) emap_impasto();
  return map;
}

// True says only that a map object exists, not that its table was computed.
bool prepare_surface_texture_map() {
  CEmap* map = surface_texture_map();
  if (!map) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  map->init_lightvec();
  map->compute_map();  // a failure was shown; the map stays as it is
  return true;
}

// The map object is overwritten in place rather than replaced, so pointers already handed out by
// surface_texture_map stay valid.
void forget_surface_texture_memory() {
  surface_texture_settings() = SurfaceTextureSettings{};
  auto* map = static_cast<emap_impasto*>(surface_texture_map());
  if (!map) return;
  // A copy shares the table, and a fresh map has none: the old one goes first, and the next
  // use builds one for the fresh lights.
  const emap_impasto fresh;
  delete[] map->table;
  *map = fresh;
}

// Source 5 names no entry and so becomes the grain as well. Sources below 5 pass unchanged:
// whether a clone source is set is not looked at here, but when the dialog opens.
int16_t validated_relief_source(int16_t using_source) {
  if (using_source >= kReliefNoSource && !relief_channel(using_source)) return kReliefPaperGrain;
  return using_source;
}

// Rows left from an earlier pass are freed first, so there is one set at a time. The pointer is
// published only after all three vectors have their size, so no reader meets a half-built set.
bool allocate_relief_rows(int32_t count) {
  free_relief_rows();
  ReliefRows* rows = new (std::nothrow) ReliefRows();
  if (!rows) return false;
  try {
    rows->colour.assign(static_cast<size_t>(count), 0);
    rows->second.assign(static_cast<size_t>(count), 0);
    rows->grain.assign(static_cast<size_t>(count), 0);
  } catch (const std::bad_alloc&) {
    delete rows;
    return false;
  }
  shared_rows() = rows;
  return true;
}

void free_relief_rows() {
  delete shared_rows();
  shared_rows() = nullptr;
}

uint32_t* relief_colour_row() { return shared_rows() ? shared_rows()->colour.data() : nullptr; }
uint32_t* relief_second_row() { return shared_rows() ? shared_rows()->second.data() : nullptr; }

// Handles a row above the picture and an overrun of one column, which is what asking for the
// area's width + 1 can cause. For a width of 100, column 0 and count 101, it reads 100 pixels and
// then fills out[100] from out[99], or from column 0 when the picture tiles. Rows past the bottom
// are not adjusted.
int16_t read_edged_row(picture* target, int16_t row, int16_t column, int16_t count, uint32_t* out,
                       const std::function<void(int16_t, int16_t, int16_t, uint32_t*)>& read) {
  const bool tiles = target->wrap_around != 0;
  if (row < 0) row = tiles ? static_cast<int16_t>(target->height - 1) : 0;
  if (column + count <= target->width) {
    read(row, column, count, out);
    return row;
  }
  read(row, column, static_cast<int16_t>(count - 1), out);
  // A count of 1 has no left neighbour to repeat, so it gets 0; on a tiling picture the next read
  // replaces either value.
  out[count - 1] = count >= 2 ? out[count - 2] : 0;
  if (tiles) read(row, 0, 1, &out[count - 1]);
  return row;
}

// The colour row is loaded whatever the source, because measure_and_shade_relief shades and writes
// back that row after sampling. The relief values then come from the colour row itself, the second
// row or the grain row.
void sample_relief_row(picture* target, int16_t row, int16_t column, int16_t count, int16_t using_source,
                       int32_t* relief, bool inv) {
  ReliefRows* rows = shared_rows();
  IPictureDatabase* db = target ? target->plane_database(plane_colour) : nullptr;
  // On any of these conditions relief keeps its old contents. The size test keeps a count larger
  // than the allocated rows from writing past their end.
  if (!rows || !db || count <= 0 || !relief || static_cast<size_t>(count) > rows->colour.size()) return;
  const bool tiles = target->wrap_around != 0;
  uint32_t* colour = rows->colour.data();
  uint32_t* second = rows->second.data();
  // The row is replaced by the one really read, so the clone, mask and grain reads below follow
  // the same edge rule as the picture.
  row = read_edged_row(target, row, column, count, colour,
                       [db](int16_t y, int16_t at, int16_t n, uint32_t* out) { db->pb_get(y, at, n, out); });
  const int16_t v = target->origin_v, h = target->origin_h;
  const int16_t canvas_row = static_cast<int16_t>(row + v), canvas_column = static_cast<int16_t>(column + h);
  switch (using_source) {
    case kReliefCloneDifference:
      clone_get(canvas_row, canvas_column, count, second);
      for (int16_t i = 0; i < count; ++i) {
        const uint32_t a = colour[i], b = second[i];
        // d adds up three channel differences and runs from 0 to 765. The inverted form takes a
        // third of it to stay within 0 to 255: a difference of 255 in one channel gives 255, or
        // 255 - 85 = 170 inverted.
        const int32_t d = std::abs(static_cast<int32_t>(a >> 16 & 0xFF) - static_cast<int32_t>(b >> 16 & 0xFF)) +
                          std::abs(static_cast<int32_t>(a >> 8 & 0xFF) - static_cast<int32_t>(b >> 8 & 0xFF)) +
                          std::abs(static_cast<int32_t>(a & 0xFF) - static_cast<int32_t>(b & 0xFF));
        relief[i] = inv ? 255 - d / 3 : d;
      }
      return;
    case kReliefLuminance:
      for (int16_t i = 0; i < count; ++i) relief[i] = inv ? 255 - luminance(colour[i]) : luminance(colour[i]);
      return;
    case kReliefCloneLuminance:
      clone_get_lum(canvas_row, canvas_column, count, second);
      for (int16_t i = 0; i < count; ++i) relief[i] = inv ? 255 - luminance(second[i]) : luminance(second[i]);
      return;
    default:
      break;
  }
  // Kinds 2 to 4 read the entry's mask, kind 1 takes the top byte of the target's own pixels, and
  // other kinds are flat. Without an entry, as for source 5, control falls through to the paper
  // grain.
  if (using_source >= kReliefNoSource) {
    ChannelEntry* entry = relief_channel(using_source);
    const uint32_t kind = entry ? entry->kind : 0;
    if (kind >= 2 && kind <= 4) {
      auto read_mask = [&](int16_t at, int16_t n, uint32_t* out) {
        mask_channel_get_mask(entry->mask, canvas_row, at, n, out, 3);
      };
      // The edge is tested in canvas columns against the target's width, as the grain is.
      if (canvas_column + count <= target->width) {
        read_mask(canvas_column, count, second);
      } else {
        read_mask(canvas_column, static_cast<int16_t>(count - 1), second);
        second[count - 1] = count >= 2 ? second[count - 2] : 0;
        if (tiles) read_mask(h, 1, &second[count - 1]);
      }
      for (int16_t i = 0; i < count; ++i) {
        const int32_t top = static_cast<int32_t>(second[i] >> 24);
        relief[i] = inv ? 255 - top : top;
      }
      return;
    }
    if (kind == 1) {
      for (int16_t i = 0; i < count; ++i) {
        // The colour row already went through read_edged_row, so its extra column needs no
        // handling here.
        const int32_t top = static_cast<int32_t>(colour[i] >> 24);
        relief[i] = inv ? 255 - top : top;
      }
      return;
    }
    if (entry) {  // a channel that holds no relief values: a flat surface
      for (int16_t i = 0; i < count; ++i) relief[i] = 0;
      return;
    }
  }
  // The paper grain, read where the picture lies in its canvas.
  read_paper_grain_row(canvas_row, canvas_column, count, rows->grain.data());
  // The inverted grain is the negated relief, not its mirror within 0 to 255: a grain byte of 55
  // gives 200, or -200 inverted. Only differences between neighbours are used for slopes, so the
  // sign change alone turns heights into hollows.
  for (int16_t i = 0; i < count; ++i) relief[i] = inv ? rows->grain[i] - 255 : 255 - rows->grain[i];
}

void begin_relief_progress(int16_t title_item) {
  unsigned char title[256] = {0};
  get_indexed_pstring(title, 1, title_item);
  begin_progress(title);
}

bool report_relief_progress(int32_t k, int32_t n) {
  // The fraction done as a 16-bit value: row 50 of 200 gives 16384. The 64-bit product keeps rows
  // above 32767 from overflowing, and the clamp covers k equal to n, which would give 65536. An n
  // of 0 or less reports 0.
  const int64_t value = n > 0 ? int64_t{k} * 65536 / n : 0;
  return set_progress(static_cast<uint16_t>(value > 0xFFFF ? 0xFFFF : value), true);
}

photvecent surface_texture_material() {
  const SurfaceTextureSettings& settings = surface_texture_settings();
  photvecent material;
  material.picture = settings.picture;
  material.shine = settings.shine;
  material.refl = settings.refl;
  return material;
}

// current must hold count + 1 values, because each pixel's horizontal slope needs its right
// neighbour; upper needs count. relief_scale must already be set for this pass, as
// measure_and_shade_relief does before its first row.
void shade_relief_row(const int32_t* current, const int32_t* upper, uint32_t* pixels, int32_t count) {
  CEmap* map = surface_texture_map();
  if (!map || !current || !upper || !pixels) return;
  const float s = surface_texture_settings().relief_scale;
  const photvecent material = surface_texture_material();
  for (int32_t i = 0; i < count; ++i) {
    const float p = static_cast<float>(current[i + 1] - current[i]) * s;
    const float q = static_cast<float>(upper[i] - current[i]) * s;
    // Scales the vector (p, q, 1) to a length of 4096, of which the first two parts are handed on.
    // Slopes p = 1, q = 0 give k = 2896 and a normal of {2896, 0}; a flat spot gives {0, 0}.
    // Neither part can exceed 4096 in size, so int16_t holds both.
    const float k = 4096.0f / std::sqrt(1.0f + p * p + q * q);
    const int16_t normal[2] = {static_cast<int16_t>(p * k), static_cast<int16_t>(q * k)};
    const uint32_t pixel = pixels[i];
    // Widens each 8-bit channel by a factor of 16, so 255 becomes 4080.
    const uint16_t colour[3] = {static_cast<uint16_t>((pixel >> 16 & 0xFF) * 16),
                                static_cast<uint16_t>((pixel >> 8 & 0xFF) * 16), static_cast<uint16_t>((pixel & 0xFF) * 16)};
    const uint32_t shaded = map->xrender_shade(normal, &material, colour);
    // The top byte stays the pixel's own; only the three colour bytes come from the shading.
    pixels[i] = (pixel & 0xFF000000u) | (shaded & 0x00FFFFFFu);
  }
}

// Uses the same differences as shade_relief_row, but unscaled. A value of 10 with 13 to its right
// and 14 above adds sqrt(9 + 16) = 5. current needs count + 1 values here too.
float sum_gradient_magnitudes(const int32_t* current, const int32_t* upper, int32_t count) {
  float sum = 0.0f;
  for (int32_t i = 0; i < count; ++i) {
    const float dx = static_cast<float>(current[i + 1] - current[i]);
    const float dy = static_cast<float>(upper[i] - current[i]);
    sum += std::sqrt(dx * dx + dy * dy);
  }
  return sum;
}

bool allocate_pass_rows(int32_t count, std::vector<int32_t>& current, std::vector<int32_t>& upper) {
  bool allocated = allocate_relief_rows(count);
  if (allocated) {
    try {
      current.assign(static_cast<size_t>(count), 0);
      upper.assign(static_cast<size_t>(count), 0);
    } catch (const std::bad_alloc&) {
      allocated = false;
    }
  }
  // The shared rows may have succeeded while the two relief rows failed, so they are freed in
  // either case and the caller has nothing to clean up.
  if (!allocated) {
    free_relief_rows();
    error_alert(kOutOfMemoryAlert);
  }
  return allocated;
}

// Expects the rows from allocate_pass_rows, a target with a colour plane and an area that is not
// empty, since the mean divides by its size. It frees the shared rows on every way out; the caller
// must not.
float measure_and_shade_relief(picture* target, const ShortRect& area, int16_t amount, bool merge, bool preview,
                               const float* zscale, bool quiet, const ReliefRowReader& read,
                               std::vector<int32_t>& current, std::vector<int32_t>& upper) {
  IPictureDatabase* db = target->plane_database(plane_colour);
  const int32_t w = area.right - area.left, h = area.bottom - area.top;
  // Rows shaded before the abort are already in the picture. run_surface_texture takes them back
  // through undo.
  auto fail = [&] {
    if (!preview) end_progress();
    free_relief_rows();
    return 0.0f;
  };
  float mean = zscale && *zscale != 0.0f ? *zscale : 0.0f;
  if (mean == 0.0f) {
    if (!preview) {
      if (!quiet) set_cursor_by_id(kBusyCursor, 0);
      begin_relief_progress(kMeasuringReliefTitle);
    }
    float sum = 0.0f;
    // The first row needs the one above it, which may be row -1; read_edged_row turns that into a
    // row of the picture.
    read(static_cast<int16_t>(area.top - 1), upper.data());
    for (int16_t y = area.top; y < area.bottom; ++y) {
      read(y, current.data());
      sum += sum_gradient_magnitudes(current.data(), upper.data(), w);
      if (!preview && report_relief_progress(y - area.top, h)) return fail();
      // The row just read is the upper row of the next one, so swapping the vectors saves reading
      // it twice.
      current.swap(upper);
    }
    mean = sum / static_cast<float>(static_cast<int64_t>(w) * h);
    if (mean == 0.0f) mean = kFlatRelief;
    if (!preview) end_progress();
  }
  // Scales the relief so that its mean gradient becomes a slope of 0.25 at 100 percent. With a
  // mean of 10 and an amount of 100 the factor is 0.025; an amount of 200 doubles it. It goes into
  // the settings because shade_relief_row reads it there.
  surface_texture_settings().relief_scale = static_cast<float>((0.25f / mean) * (amount / 100.0));
  uint32_t* out = nullptr;
  if (preview) {
    // Without a pixmap nothing is shaded, but the mean is still returned, so the preview's stored
    // zscale stays usable.
    out = fill_preview_source_pixmap();
    if (!out) {
      free_relief_rows();
      return mean;
    }
  } else {
    begin_relief_progress(kShadingReliefTitle);
  }
  uint32_t* colour = relief_colour_row();
  uint32_t* second = relief_second_row();
  int16_t rows_written = 0;
  // Measuring left other rows in the vectors, so the upper row is read again. From here on it
  // comes from the swap, with values taken before that row was shaded and written; reading it back
  // from the picture would make a luminance relief feed on its own result.
  read(static_cast<int16_t>(area.top - 1), upper.data());
  for (int16_t y = area.top; y < area.bottom; ++y) {
    read(y, current.data());
    // The colour row holds the target's row as read; the preview shades its own copy.
    uint32_t* pixels = preview ? out : colour;
    // The copy must come after the read, which may have used the second row for clone or mask
    // data, and before the shading overwrites the pixels that the merge needs untouched.
    if (merge) std::copy(pixels, pixels + w, second);
    shade_relief_row(current.data(), upper.data(), pixels, w);
    if (merge) merge_row_by_mask(target, y, area.left, static_cast<int16_t>(w), pixels, second, false);
    if (preview) {
      out += fill_row_tail_white(out, static_cast<int16_t>(w));
      ++rows_written;
    } else {
      // Writes w pixels; the extra column served only as a right neighbour and is left alone.
      db->pb_put(y, area.left, static_cast<int16_t>(w), colour);
      if (report_relief_progress(y - area.top, h)) return fail();
    }
    current.swap(upper);
  }
  if (preview) {
    copy_preview_source_rows(out, rows_written);
  } else {
    end_progress();
    if (!quiet) set_cursor_by_id(kNormalCursor, 0);
  }
  free_relief_rows();
  return mean;
}

float render_surface_texture(picture* target, const ShortRect& area, int16_t amount, int16_t using_source, bool merge,
                             bool preview, const float* zscale, bool inv, bool quiet) {
  IPictureDatabase* db = target ? target->plane_database(plane_colour) : nullptr;
  const int32_t w = area.right - area.left, h = area.bottom - area.top;
  if (!db || !surface_texture_map() || w <= 0 || h <= 0) return 0.0f;
  std::vector<int32_t> current, upper;
  // One value more than the area is wide, so that the last column has a right neighbour.
  if (!allocate_pass_rows(w + 1, current, upper)) return 0.0f;
  const int16_t count = static_cast<int16_t>(w + 1);
  const ReliefRowReader read = [&](int16_t y, int32_t* into) {
    sample_relief_row(target, y, area.left, count, using_source, into, inv);
  };
  return measure_and_shade_relief(target, area, amount, merge, preview, zscale, quiet, read, current, upper);
}

float render_surface_texture_pass(picture* target, const ShortRect& area, bool merge, bool preview, const float* zscale,
                                  bool quiet) {
  const SurfaceTextureSettings& s = surface_texture_settings();
  if (s.soften > 0)
    return render_softened_surface_texture(target, area, s.amount, s.using_source, merge, preview, zscale, s.soften,
                                           s.inv != 0, quiet);
  return render_surface_texture(target, area, s.amount, s.using_source, merge, preview, zscale, s.inv != 0, quiet);
}

// A null zscale forces measuring. The value stored here is then what run_surface_texture shades
// with after OK, so the picture gets the strength seen in the preview.
void render_surface_texture_preview() {
  picture* previewed = nullptr;
  ShortRect rect;
  preview_source_rect(&previewed, &rect, false);
  if (!previewed) return;
  surface_texture_settings().zscale =
      render_surface_texture_pass(previewed, rect, surface_texture_dialog_merges(), true, nullptr, false);
}

namespace {

// Grows the layer's areas by g for the softened relief's reach, clipped to the layer.
void grow_layer_area(canvas* c, picture* layer_target, int16_t g) {
  auto grow = [g](ShortRect& r, const ShortRect& limit) {
    r.top = static_cast<int16_t>(std::max<int32_t>(r.top - g, limit.top));
    r.left = static_cast<int16_t>(std::max<int32_t>(r.left - g, limit.left));
    r.bottom = static_cast<int16_t>(std::min<int32_t>(r.bottom + g, limit.bottom));
    r.right = static_cast<int16_t>(std::min<int32_t>(r.right + g, limit.right));
  };
  const ShortRect local{0, 0, layer_target->height, layer_target->width};
  const ShortRect extent{layer_target->origin_v, layer_target->origin_h,
                         static_cast<int16_t>(layer_target->origin_v + layer_target->height),
                         static_cast<int16_t>(layer_target->origin_h + layer_target->width)};
  grow(layer_target->op_rect_local, local);
  grow(layer_target->operation_rect, extent);
  grow(layer_target->bounds, extent);
  grow(c->operation_rect, ShortRect{0, 0, c->height, c->width});
}

}  // namespace

// Leaving through the dialog's Cancel happens before the checkpoint, so it adds no undo step. The
// run is recorded and the document marked changed only after the abort and lost-tile tests have
// passed.
void run_surface_texture(bool play_back) {
  if (!prepare_surface_texture_map()) return;
  canvas* c = current_canvas;
  if (!c) return;
  EffectTarget chosen;
  if (!choose_effect_target(c, play_back, &chosen)) return;
  picture* target = chosen.target;
  ShortRect area = chosen.area;
  const bool on_a_layer = target != c;
  const bool merge = !chosen.plain || (on_a_layer && c->selection_active);
  if (!play_back && !run_surface_texture_dialog(target, area, merge)) return;
  // An abort left over from earlier would otherwise be taken below for one of this pass, and the
  // work undone.
  clear_user_abort();
  SurfaceTextureSettings& settings = surface_texture_settings();
  if (on_a_layer && settings.soften > 0) {
    // Rounds the softening radius and adds 2: a soften of 2.5 (163840) gives 3 + 2 = 5 pixels. The
    // area is grown before the checkpoint, so undo covers every pixel the pass may write.
    grow_layer_area(c, target, static_cast<int16_t>(std::floor(settings.soften / 65536.0 + 0.5) + 2));
    area = target->op_rect_local;
  }
  const TileLossWatch watch;
  if (on_a_layer) checkpoint_current_layer(c, &area, kSurfaceTextureUndoKind);
  else checkpoint_canvas_pixels(c, area, kSurfaceTextureUndoKind);
  settings.using_source = validated_relief_source(settings.using_source);
  render_surface_texture_pass(target, area, merge, false, &settings.zscale, false);
  // The flag is tested rather than the pass's result, because 0 also comes back when memory was
  // lacking.
  if (user_abort_requested) {
    undo_last_operation(true);
    clear_user_abort();
    return;
  }
  // Rows the tile engine could not hold would leave the texture in bands: taken back whole.
  if (watch.take_back_if_lost()) return;
  end_undo_checkpoint();
  record_surface_texture();
  update_canvas_area(c, c->operation_rect);
  set_document_changed(c->document_changed, true);
  update_menu_state();
}

// Also returns true when the map could not be made, so the result tells only whether there was a
// picture.
bool apply_surface_texture_to_picture(picture* target) {
  if (!target) return false;
  if (!prepare_surface_texture_map()) return true;
  SurfaceTextureSettings& settings = surface_texture_settings();
  settings.using_source = validated_relief_source(settings.using_source);
  const ShortRect whole{0, 0, target->height, target->width};
  render_surface_texture_pass(target, whole, false, false, &settings.zscale, true);
  return true;
}

void apply_surface_texture_to_canvas(canvas* target) {
  if (!target || !apply_surface_texture_to_picture(target)) return;
  update_canvas_area(target, target->operation_rect);
  set_document_changed(target->document_changed, true);
}
