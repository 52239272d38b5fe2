/*
 * Blurs a picture with a radius looked up per pixel, and runs the command around that blur.
 * run_depth_of_field settles the target and the parameters, takes the undo checkpoint and calls
 * render_depth_of_field, which the dialog also calls for its preview. The renderer builds all its
 * kernels first, then for each row works out the amounts, gathers and weighs the neighbours of
 * each pixel, and writes the row to the preview pixmap or a scratch plane. A committed run copies
 * the scratch plane into the picture only after the last row is done. Both paths read the one
 * settings object behind depth_of_field_params, whose 16.16 radii must be up to date before
 * rendering starts.
 */
#include "effects/depth_of_field/depth_of_field.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/progress_stack.h"
#include "app/files/preferences.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "content/current_paper.h"
#include "dabworks.h"
#include "document/imaging/blur_kernel.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerMask.h"
#include "document/undo/undo_redo.h"
#include "effects/focus/blur_sharpen.h"
#include "effects/focus/focus_target.h"
#include "files/formats/foreign_formats.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/channels/channel_lookup.h"
#include "selection/ChannelEntry.h"
#include "selection/masks/mask_rows.h"
#include "tbx_memory.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr int32_t kBusyCursor = 4;
constexpr int32_t kNormalCursor = -1;
constexpr int32_t kKernelCount = 256;

// Side in pixels of the square that holds a circle of this 16.16 radius. The negated shift rounds
// the radius less a half upwards, so a radius of 0x10000 (1 pixel) gives n = 1 and side 3, 20
// pixels gives 41, and anything up to half a pixel gives 1.
int32_t kernel_side(int32_t radius) {
  const int32_t n = -((0x8000 - radius) >> 16);
  return 2 * n + 1;
}

// The 256 kernels of one run, their weight tables freed with them.
struct KernelSet {
  std::vector<blur_kernel> kernels;
};

// A block of the Toolbox layer for the length of a run.
struct Block {
  // Null when the allocation failed; the constructor does not report it, so the user of a Block
  // tests p before calling as.
  void* p = nullptr;
  explicit Block(size_t bytes) : p(tbx_alloc_block(static_cast<int32_t>(bytes))) {}
  ~Block() {
    if (p) tbx_free_block(p);
  }
  template <typename T>
  T* as() const {
    return static_cast<T*>(p);
  }
};

// Owns the scratch database, so each early return of the renderer disposes of it. A null db, as in
// a preview, is left alone.
struct ScratchPlane {
  IPictureDatabase* db = nullptr;
  ~ScratchPlane() {
    if (db) db->dispose_database();
  }
};

// Mask bytes of a channel entry's row in canvas coordinates, past the canvas's edges: the
// canvas's seamless tiling wraps them, otherwise the nearest edge value repeats. Indices are
// brought into the canvas by whole periods, so a reach wider than the canvas still lands inside.
void read_channel_row_extended(const canvas* c, const ChannelEntry* entry, int32_t row, int32_t column,
                               int32_t count, uint8_t* out, uint32_t* scratch) {
  const int32_t H = c->height, Wc = c->width;
  if (H <= 0 || Wc <= 0 || count <= 0) return;
  const bool tiles = c->wrap_around != 0;
  auto wrap = [](int32_t v, int32_t n) { return ((v % n) + n) % n; };
  row = tiles ? wrap(row, H) : std::clamp(row, 0, H - 1);
  // The part of the request inside the canvas is read in one call. With a canvas 100 wide, column
  // -3 and count 10, lo is 0 and hi is 7, so out[3] to out[9] are filled here and out[0] to out[2]
  // by the loop below. scratch needs room for count entries at most.
  const int32_t lo = std::max(column, 0), hi = std::min(column + count, Wc);
  if (hi > lo) {
    std::fill(scratch, scratch + (hi - lo), 0u);
    mask_channel_get_mask(entry->mask, static_cast<int16_t>(row), static_cast<int16_t>(lo),
                          static_cast<int16_t>(hi - lo), scratch, 0);
    for (int32_t x = lo; x < hi; ++x) out[x - column] = static_cast<uint8_t>(scratch[x - lo] & 0xFF);
  }
  for (int32_t i = 0; i < count; ++i) {
    const int32_t x = column + i;
    if (x >= lo && x < hi) continue;
    if (tiles) {
      uint32_t v = 0;
      mask_channel_get_mask(entry->mask, static_cast<int16_t>(row), static_cast<int16_t>(wrap(x, Wc)), 1, &v, 0);
      out[i] = static_cast<uint8_t>(v & 0xFF);
    } else if (hi > lo) {
      // The edge value is already in out, so repeating it needs no further read: in the example
      // above out[0] to out[2] copy out[3]. When the whole stretch lies off one side, hi is not
      // above lo, nothing was read, and the last branch fetches the edge column itself.
      out[i] = x < lo ? out[lo - column] : out[hi - 1 - column];
    } else {
      uint32_t v = 0;
      mask_channel_get_mask(entry->mask, static_cast<int16_t>(row), static_cast<int16_t>(x < 0 ? 0 : Wc - 1), 1, &v, 0);
      out[i] = static_cast<uint8_t>(v & 0xFF);
    }
  }
}

// How the run blurs, worked out once from the Channels palette and the target.
struct DepthModes {
  bool mask_channel = false;  // the selected mask's values
  bool layer_entry = false;   // the top byte only
  bool coverage = false;      // a layer's colour weighed by its coverage, coverage blurred too
  bool coverage_direct = false;
};

// At most one of mask_channel, layer_entry and coverage is set, since coverage asks for the other
// two to be off. With no canvas or no current entry the kind counts as the canvas entry. The
// command and the renderer each call this, so both must see the same palette selection for the
// spread area to suit the blur.
DepthModes depth_modes(const picture* target) {
  DepthModes m;
  const canvas* c = current_canvas;
  const ChannelEntry* e = c ? c->current_channel : nullptr;
  const uint32_t kind = e ? e->kind : kChannelEntryCanvas;
  m.mask_channel = e && (kind == kChannelEntryCanvasMask || kind == kChannelEntryLayerMaskChannel ||
                         kind == kChannelEntryLayerMask);
  m.layer_entry = e && kind == kChannelEntryLayer;
  m.coverage = target->layer_flag && !m.mask_channel && !m.layer_entry && !preserve_transparency_on() &&
               target->transparency_flag();
  m.coverage_direct = target->transparency_inverted() != 0;
  return m;
}

void begin_depth_progress() {
  set_cursor_by_id(kBusyCursor, 0);
  // A Pascal string holds a length byte and up to 255 characters, hence 256 bytes.
  unsigned char title[256] = {0};
  get_indexed_pstring(title, kDepthOfFieldTexts, kDepthProgressTitle);
  begin_progress(title);
}

}  // namespace

DepthOfFieldParams& depth_of_field_params() {
  static DepthOfFieldParams params;
  return params;
}

// 0.1 becomes 6553.6 + 0.5, cut to 6554. The cast cuts toward zero, so this rounds to nearest for
// radii of zero and above.
int32_t depth_fixed(double pixels) { return static_cast<int32_t>(pixels * 65536 + 0.5); }

// Kernel 0 has exactly the minimum radius, while kernel 255 stops one 256th of the range short of
// the maximum: from 1 to 20 pixels it gets 65536 + 1240320 = 1305856, about 19.93 pixels. A
// minimum above the maximum makes the step negative and the radii shrink as k grows.
int32_t depth_kernel_radius(int32_t minimum_fixed, int32_t maximum_fixed, int32_t k) {
  // Signed 32-bit as the radii have always been worked out: the range wraps beyond 128 pixels
  // of difference, so the product is taken in 64 bits and the radius kept non-negative.
  const int64_t step = (int64_t{maximum_fixed} - minimum_fixed) * k + 128;
  return static_cast<int32_t>(std::max<int64_t>(0, minimum_fixed + (step >> 8)));
}

// The 9 bytes per column are the renderer's two 32-bit rows and its row of byte amounts; each tap
// takes 4 bytes in a weight table, and the gather block is sized for the largest kernel. The
// dialog's slider limit rests on this sum, so a buffer added to the renderer has to be added here
// too.
uint64_t depth_of_field_memory(int32_t minimum_fixed, int32_t maximum_fixed, int32_t w) {
  uint64_t total = 0, largest = 0;
  for (int32_t k = 0; k < kKernelCount; ++k) {
    const uint64_t side = static_cast<uint64_t>(kernel_side(depth_kernel_radius(minimum_fixed, maximum_fixed, k)));
    total += 4 * side * side;
    largest = std::max(largest, side * side);
  }
  return 9 * static_cast<uint64_t>(std::max(w, 0)) + 4 * largest + total;
}

bool render_depth_of_field(picture* target, const ShortRect& area, const ShortRect& inner, bool merge_by_mask,
                           bool preview) {
  canvas* c = current_canvas;
  IPictureDatabase* db = target ? target->plane_database(plane_colour) : nullptr;
  const int32_t W = area.right - area.left, rows = area.bottom - area.top;
  if (!db || !c || W <= 0 || rows <= 0) return false;
  // Every failure of a committed run rolls back the checkpoint its command opened.
  bool done = false;
  // Holds done by reference, so the value at the moment of return decides. A preview opens no
  // checkpoint and must not undo one.
  struct Rollback {
    const bool& done;
    bool preview;
    ~Rollback() {
      if (!done && !preview) undo_last_operation(true);
    }
  } rollback{done, preview};

  const DepthOfFieldParams& params = depth_of_field_params();
  const DepthModes modes = depth_modes(target);
  // Every channel entry shares the separator's case in the switch below; which entry it is comes
  // from the unclamped value, so a source of 7 means the second entry.
  const int16_t source = std::min<int16_t>(params.using_source, kDepthChannelSeparator);
  const ChannelChoice channel = modes.mask_channel ? channel_choice(target) : ChannelChoice{};
  if (modes.mask_channel && !channel.mask) return false;

  // Results go to a scratch plane first, so that every kernel sees unblurred neighbours.
  ScratchPlane scratch;
  if (!preview) {
    scratch.db = IRIP::CreatePictureDatabase(target->width, target->height, 0xFF000000u, tdt_pixel32, 0.0, 0.0);
    if (!scratch.db) {
      error_alert(kOutOfMemoryAlert);
      return false;
    }
  }
  // Constructing the kernels only collects their sizes. The tile engine is then asked once for the
  // sum of all weight tables before the first is built.
  KernelSet set;
  set.kernels.reserve(kKernelCount);
  uint64_t kernel_bytes = 0;
  int32_t largest_area = 1;
  for (int32_t k = 0; k < kKernelCount; ++k) {
    set.kernels.emplace_back(depth_kernel_radius(params.minimum_fixed, params.maximum_fixed, k));
    const int32_t taps = set.kernels.back().tap_count();
    kernel_bytes += 4 * static_cast<uint64_t>(taps);
    largest_area = std::max(largest_area, taps);
  }
  ITileManager& tiles = IRIP::GetTileManager();
  tiles.memory_prep(kernel_bytes);
  for (blur_kernel& k : set.kernels)
    if (!k.build_weights()) {
      error_alert(kOutOfMemoryAlert);
      return false;
    }
  tiles.memory_prep(9 * static_cast<uint64_t>(W) + 4 * static_cast<uint64_t>(largest_area));
  // block receives the neighbours of one pixel, row the pixels being worked on, amount the kernel
  // choice of each column. second serves in turn as clone-source row, as scratch for channel reads
  // and as the unblurred copy for the mask merge.
  const Block gather_block(4 * static_cast<size_t>(largest_area)), source_row(4 * static_cast<size_t>(W)),
      second_row(4 * static_cast<size_t>(W)), amount_row(static_cast<size_t>(W));
  if (!gather_block.p || !source_row.p || !second_row.p || !amount_row.p) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  uint32_t* block = gather_block.as<uint32_t>();
  uint32_t* row = source_row.as<uint32_t>();
  uint32_t* second = second_row.as<uint32_t>();
  uint8_t* amount = amount_row.as<uint8_t>();
  const ChannelEntry* entry =
      params.using_source > kDepthChannelSeparator ? nth_channel_entry(params.using_source - kDepthChannelSeparator, false)
                                                   : nullptr;

  uint32_t* out = nullptr;
  if (preview) {
    out = fill_preview_source_pixmap();
    if (!out) return false;
  } else {
    begin_depth_progress();
  }
  // Declared after rollback and therefore destroyed before it: the progress ends and the cursor
  // returns before the undo runs.
  struct Progress {
    bool on;
    ~Progress() {
      if (on) {
        end_progress();
        set_cursor_by_id(kNormalCursor, 0);
      }
    }
  } progress{!preview};

  const bool edged = modes.coverage || modes.layer_entry;
  const int16_t canvas_v = target->origin_v, canvas_h = target->origin_h;
  int16_t rows_written = 0;
  for (int16_t y = area.top; y < area.bottom; ++y) {
    if (edged) {
      // Rows and columns outside inner repeat its nearest pixel with the top byte set to 255. With
      // area.left 10 and inner.left 15, first is 5 and columns 0 to 4 copy column 5. This row
      // feeds the amounts and the merge; the kernels gather from the picture itself.
      const int16_t from = std::clamp<int16_t>(y, inner.top, static_cast<int16_t>(inner.bottom - 1));
      db->pb_get(from, area.left, static_cast<int16_t>(W), row);
      if (from != y)
        for (int32_t i = 0; i < W; ++i) row[i] |= 0xFF000000u;
      const int32_t first = inner.left - area.left, last = inner.right - 1 - area.left;
      for (int32_t i = 0; i < W; ++i) {
        if (i < first && first < W) row[i] = row[first] | 0xFF000000u;
        if (i > last && last >= 0) row[i] = row[last] | 0xFF000000u;
      }
    } else {
      db->pb_get(y, area.left, static_cast<int16_t>(W), row);
    }
    // Grain, clone source and channels are addressed in canvas coordinates, so their pattern stays
    // in place on the canvas wherever a layer's origin lies.
    const int16_t cy = static_cast<int16_t>(y + canvas_v), cx = static_cast<int16_t>(area.left + canvas_h);
    switch (source) {
      case kDepthUniform:
        std::fill(amount, amount + W, uint8_t{255});
        break;
      case kDepthPaperGrain:
        read_paper_grain_row(cy, cx, static_cast<int16_t>(W), amount);
        break;
      case kDepthImageLuminance:
        grey_row_from_rgb(amount, W, row);
        break;
      case kDepthCloneLuminance:
        clone_get_lum(cy, cx, static_cast<int16_t>(W), second);
        grey_row_from_rgb(amount, W, second);
        break;
      case kDepthChannelSeparator: {
        const uint32_t kind = entry ? entry->kind : kChannelEntryCanvas;
        if (entry && kind >= kChannelEntryCanvasMask && kind <= kChannelEntryLayerMask && entry->mask) {
          read_channel_row_extended(c, entry, cy, cx, W, amount, second);
        } else if (entry && kind == kChannelEntryLayer) {
          for (int32_t i = 0; i < W; ++i) amount[i] = static_cast<uint8_t>(row[i] >> 24);
        } else {
          // No entry, or one with neither a mask nor the layer kind, ends the run as a failure.
          return false;
        }
        break;
      }
      default:
        break;  // no such source: the amounts of the row before stay
    }
    // Comes after the switch because the luminance source needs the picture's colours in row. From
    // here row holds the mask's own values, read at the mask's offset.
    if (modes.mask_channel)
      channel.mask->pb_get_mask(static_cast<int16_t>(y - channel.mask_row),
                                static_cast<int16_t>(area.left - channel.mask_column), static_cast<int16_t>(W), row, 0,
                                false);
    // Also has to wait for the switch, which may use second for itself.
    if (merge_by_mask) std::copy(row, row + W, second);
    for (int32_t i = 0; i < W; ++i) {
      const blur_kernel& k = set.kernels[static_cast<size_t>(255 - amount[i])];
      const int16_t x = static_cast<int16_t>(area.left + i);
      if (modes.mask_channel) {
        k.gather(target, channel.mask, static_cast<int16_t>(y - channel.mask_row),
                 static_cast<int16_t>(x - channel.mask_column), block);
      } else {
        k.gather(target, nullptr, y, x, block);
      }
      const uint32_t v = k.apply(block, modes.coverage, modes.coverage_direct, modes.mask_channel,
                                 modes.layer_entry);
      // An edged run takes the whole pixel, top byte included, from the kernel; otherwise the
      // pixel keeps the top byte it had.
      row[i] = edged ? v : (row[i] & 0xFF000000u) | v;
    }
    if (merge_by_mask) merge_row_by_mask(target, y, area.left, static_cast<int16_t>(W), row, second, edged);
    if (preview) {
      for (int32_t i = 0; i < W; ++i) {
        const uint32_t v = row[i];
        // Mask values and top bytes are shown as grey by repeating the byte in all three colours:
        // 0x80 becomes 0x808080.
        out[i] = modes.mask_channel ? (v & 0xFF) * 0x010101u : modes.layer_entry ? (v >> 24) * 0x010101u : v;
      }
      out += fill_row_tail_white(out, static_cast<int16_t>(W));
      ++rows_written;
      continue;
    }
    scratch.db->pb_put(y, area.left, static_cast<int16_t>(W), row);
    // A cancel here leaves the picture's pixels as they were, since the results so far are only in
    // the scratch plane.
    if (set_progress_fraction(static_cast<float>(y - area.top) / static_cast<float>(rows), true)) return false;
  }
  if (preview) {
    copy_preview_source_rows(out, rows_written);
    done = true;
    return true;
  }
  // The write-back does not ask for a cancel, so once begun it covers every row.
  for (int16_t y = area.top; y < area.bottom; ++y) {
    scratch.db->pb_get(y, area.left, static_cast<int16_t>(W), row);
    if (modes.mask_channel)
      channel.mask->pb_put_mask(static_cast<int16_t>(y - channel.mask_row),
                                static_cast<int16_t>(area.left - channel.mask_column), static_cast<int16_t>(W), row, 0,
                                false);
    else
      db->pb_put(y, area.left, static_cast<int16_t>(W), row);
  }
  done = true;
  return true;
}

void depth_of_field_menu_action(int16_t played_back) { run_depth_of_field(played_back); }

void run_depth_of_field(int16_t played_back) {
  if (!current_canvas) return;
  DepthOfFieldParams& params = depth_of_field_params();
  if (!clone_source && params.using_source == kDepthCloneLuminance) params.using_source = kDepthImageLuminance;
  FocusTarget t;
  if (!choose_focus_target(played_back != 0, &t)) return;
  params.merge_by_mask = t.plain ? 0 : 1;
  // Playback sets only the pixel values, so the 16.16 copies are worked out here for both paths,
  // ahead of the sliders and the renderer that use them.
  params.maximum_fixed = depth_fixed(params.maximum);
  params.minimum_fixed = depth_fixed(params.minimum);
  if (!played_back && !run_depth_of_field_dialog(t.target, t.area)) return;
  clear_user_abort();
  // Copied before the spread, which works on t: the renderer needs both the original area and the
  // spread one.
  const ShortRect inner = t.area;
  const DepthModes modes = depth_modes(t.target);
  if (modes.coverage || modes.layer_entry)
    spread_focus_area(t, static_cast<int16_t>(std::min(std::ceil(params.maximum), 32000.0)), !t.has_selection);
  checkpoint_focus_target(t, kDepthOfFieldOpcode);
  // The renderer has dealt with its own checkpoint by the time it returns false, so only the abort
  // state is cleared and nothing is recorded.
  if (!render_depth_of_field(t.target, t.area, inner, params.merge_by_mask != 0, false)) {
    clear_user_abort();
    return;
  }
  finish_focus_run(t, false, record_depth_of_field);
  clear_user_abort();
}
