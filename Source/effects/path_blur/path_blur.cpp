/*
 * Blurs a picture along a path by averaging, for each pixel, samples at the offsets between the
 * path's points and a reference point. run_path_blur leads from the choice of target through the
 * dialog and the undo checkpoint to render_path_blur, then hands the outcome and record_path_blur
 * to finish_blur_pass. A played script record loads bias and path first and then runs the same
 * effect without the dialog. Path and bias live in function statics, so dialog, renderer and
 * recorder share one set of values. The words of a path are byte-swapped between memory and
 * record.
 */
#include "effects/path_blur/path_blur.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "app/values/fixed_math.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "effects/effect_target.h"
#include "effects/sampled_blur.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "Tiles/tile_manager.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int16_t kPathBlurTexts = 400;
constexpr int16_t kPathBlurProgressTitle = 7;
constexpr int16_t kBiasLabel = 134;
constexpr int32_t kBusyCursor = 4;
constexpr int32_t kNormalCursor = -1;
// Added to the block's size for the length in the record header: three points make a 24-byte block
// and a length of 48.
constexpr int32_t kRecordFixedBytes = 24;
// Blocks pass through the session in runs of at most this many bytes, so 70000 bytes go as 32000,
// 32000 and 6000. A recorded path of 500 points is 4000 bytes and fits in one run.
constexpr int32_t kPiece = 32000;
// Limits the size a record or a script line may ask for before memory is taken, and keeps the
// header's length sum within 32 bits.
constexpr int32_t kLargestBlock = 100000000;

// A scratch plane for the results, so that every sample reads the target as it was.

void put_block(ScriptSession* session, const uint8_t* block, int32_t size) {
  for (int32_t at = 0; at < size; at += kPiece) put_or_record(session, block + at, std::min(kPiece, size - at), kScriptRaw);
}

// The order bias, size, block is the one read_record expects, and describe relies on the bias
// being first. The session is the parser's own, or null when record_path_blur calls.
void write_path_blur_record(ScriptSession* session, const std::vector<uint8_t>& block, double bias) {
  const auto size = static_cast<int32_t>(block.size());
  const ScriptRecordHeader h{kPathBlurOpcode, 0, kRecordFixedBytes + size};
  put_or_record(session, &h, sizeof h, kScriptHeader);
  put_or_record(session, &bias, 8, kScriptExtended);
  put_or_record(session, &size, 4, kScriptLongs);
  put_block(session, block.data(), size);
}

// The bias, the size and the point block of a record.
bool read_record(ScriptSession* session, double* bias, std::vector<uint8_t>* block) {
  int32_t size = 0;
  // The size is checked before it is used for an allocation. Zero passes and gives an empty block,
  // with which load_blur_path keeps the current path.
  if (session_get_bytes(session, bias, 8, kScriptExtended) != kSessionDelivered ||
      session_get_bytes(session, &size, 4, kScriptLongs) != kSessionDelivered || size < 0 || size > kLargestBlock)
    return false;
  IRIP::GetTileManager().memory_prep(static_cast<uint64_t>(size));
  try {
    block->assign(static_cast<size_t>(size), 0);
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  // One short read fails the whole record; the callers then drop the partly filled block.
  for (int32_t at = 0; at < size; at += kPiece)
    if (session_get_bytes(session, block->data() + at, std::min(kPiece, size - at), kScriptRaw) != kSessionDelivered)
      return false;
  return true;
}

// Nothing is written until the whole command has parsed, so a mistake in the hex lines leaves no
// half record behind.
bool parse(ScriptSession* session, ScriptTextCursor* cursor) {
  double bias = 0;
  int32_t size = 0;
  if (!script_parse_double_arg(cursor, "bias", &bias, 0.0, 1.0) ||
      !script_parse_long_arg(cursor, "size", &size, 0, kLargestBlock) || !script_expect_end_of_line(cursor))
    return false;
  IRIP::GetTileManager().memory_prep(static_cast<uint64_t>(size));
  std::vector<uint8_t> block;
  try {
    block.assign(static_cast<size_t>(size), 0);
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  // With size 0 no hex lines may follow, and the end of the first line has already closed the
  // command.
  if (size > 0 && (!script_read_hex_lines(cursor, block.data(), block.size()) || !script_expect_end_of_line(cursor)))
    return false;
  write_path_blur_record(session, block, bias);
  return true;
}

bool print(ScriptSession* session) {
  double bias = 0;
  std::vector<uint8_t> block;
  if (!read_record(session, &bias, &block)) return false;
  char line[96];
  std::snprintf(line, sizeof line, "path_blur bias %8.5f size %ld\n", bias, static_cast<long>(block.size()));
  script_print_line(line);
  script_print_hex_lines(block.data(), block.size());
  return true;
}

bool play(ScriptSession* session) {
  double bias = 0;
  std::vector<uint8_t> block;
  if (!read_record(session, &bias, &block)) return false;
  // Bias and path replace the program-wide values and stay after the run, so the next dialog opens
  // with them.
  path_blur_bias() = bias;
  load_blur_path(block.data(), static_cast<int32_t>(block.size()));
  // The run records the played command once it has done its work.
  run_path_blur(true);
  return true;
}

bool describe(ScriptSession* session) {
  // The position is taken before the read below moves past the bias.
  describe_script_extended_param(kBiasLabel, session_tell(session), 0.0, 1.0, 0.01, 0);
  double bias = 0;
  return session_get_bytes(session, &bias, 8, kScriptExtended) == kSessionDelivered;
}

// How far the path carries colour: the extents of every point's offset from the reference
// point, in whole pixels on each side (top, left, bottom, right).
ShortRect path_growth(const BlurPath& path) {
  if (path.count <= 0) return ShortRect{};
  const BlurPathPoint r = path.points[blur_path_reference(path.count, path_blur_bias())];
  // Starting from zero counts the reference point itself, so no extent is negative even when the
  // whole path lies to one side.
  int64_t lo_x = 0, lo_y = 0, hi_x = 0, hi_y = 0;
  for (int16_t i = 0; i < path.count; ++i) {
    // The renderer samples at reference minus point, so colour travels by point minus reference,
    // the sign used here. The 64-bit difference cannot overflow for points far apart.
    const int64_t dx = int64_t{path.points[i].x} - r.x, dy = int64_t{path.points[i].y} - r.y;
    lo_x = std::min(lo_x, dx);
    hi_x = std::max(hi_x, dx);
    lo_y = std::min(lo_y, dy);
    hi_y = std::max(hi_y, dy);
  }
  // Rounds up to whole pixels, so 2.25 (0x24000) becomes 3, and the upper limit keeps the result
  // within 16 bits.
  const auto whole = [](int64_t f) { return static_cast<int16_t>(std::clamp<int64_t>((f + 0xFFFF) >> 16, 0, 32000)); };
  return ShortRect{whole(-lo_y), whole(-lo_x), whole(hi_y), whole(hi_x)};
}

}  // namespace

// A failed allocation returns null and is tried again at the next call. The first success sets one
// point at the origin, whose offset from itself is zero, so the path has a reference point before
// the user draws anything.
BlurPath* blur_path() {
  static BlurPath path;
  if (!path.points) {
    path.points = reinterpret_cast<BlurPathPoint*>(tbx_alloc_block(kMostBlurPathPoints * sizeof(BlurPathPoint)));
    if (!path.points) return nullptr;
    path.points[0] = BlurPathPoint{};
    path.count = 1;
  }
  return &path;
}

double& path_blur_bias() {
  static double bias = 0.1;
  return bias;
}

int16_t blur_path_reference(int16_t count, double bias) {
  if (count <= 0) return 0;
  // Rounds to the nearest index: 500 points at 0.1 give 49.9 + 0.5, so 50. The clamp matters
  // because play does not check the range of a record's bias; 1.5 with 11 points gives 15 and is
  // cut to 10.
  const auto r = static_cast<int32_t>((count - 1) * bias + 0.5);
  return static_cast<int16_t>(std::clamp<int32_t>(r, 0, count - 1));
}

bool render_path_blur(picture* target, const ShortRect& area, const ShortRect& source_area, bool masked, bool preview) {
  BlurPath* path = blur_path();
  IPictureDatabase* db = target ? target->plane_database(plane_colour) : nullptr;
  const int32_t w = area.right - area.left, h = area.bottom - area.top;
  if (!db || !path || w <= 0 || h <= 0) return false;
  const SampledBlurMode mode = sampled_blur_mode(target);
  const BlurMaskPlane mask = mode == SampledBlurMode::mask_channel ? blur_mask_plane(target) : BlurMaskPlane{};
  if (mode == SampledBlurMode::mask_channel && !mask.db) return false;
  const float step = 1.0f / static_cast<float>(h);
  // A preview has no checkpoint behind it, so an undo there would take back an earlier step of the
  // user's.
  const auto fail = [preview] {
    if (!preview) undo_last_operation(true);
    return false;
  };
  BlurScratchPlane scratch;
  std::vector<uint32_t> row, saved;
  if (!take_blur_buffers(target, w, preview, &scratch, &row, &saved)) return fail();
  uint32_t* out = nullptr;
  if (preview) {
    out = fill_preview_source_pixmap();
    if (!out) return true;
  } else {
    set_cursor_by_id(kBusyCursor, 0);
    unsigned char title[256] = {0};
    get_indexed_pstring(title, kPathBlurTexts, kPathBlurProgressTitle);
    begin_progress(title);
  }
  // The offsets of the points from the reference point; a path never holds fewer than one.
  const int16_t n = std::max<int16_t>(path->count, 1);
  // The offsets start at zero, so a path with a count of 0 still gives one sample at the pixel
  // itself.
  std::vector<BlurPathPoint> offsets(static_cast<size_t>(n));
  if (path->count > 0) {
    const BlurPathPoint r = path->points[blur_path_reference(path->count, path_blur_bias())];
    for (int16_t i = 0; i < n; ++i)
      offsets[static_cast<size_t>(i)] = BlurPathPoint{r.x - path->points[i].x, r.y - path->points[i].y};
  }
  // These are the two modes for which run_path_blur grows the area.
  const bool edged = mode == SampledBlurMode::transparency || mode == SampledBlurMode::top_byte;
  BlurSamples samples(target, mode, mask);
  float fraction = 0.0f;
  for (int16_t y = area.top; y < area.bottom; ++y) {
    read_blur_base_row(target, mode, mask, y, area, source_area, row.data());
    // The merge needs the row as it was, and the loop below overwrites it in place.
    if (masked) saved = row;
    for (int32_t i = 0; i < w; ++i) {
      // Sample positions are 16.16: pixel 10 is 655360, and an offset of 1.5 (98304) makes it
      // 753664, or 11.5.
      const int32_t x = (area.left + i) * 65536, yy = y * 65536;
      for (const BlurPathPoint& d : offsets) samples.add(x + d.x, yy + d.y);
      // The divisor n matches the number of samples added, since offsets holds n entries. The
      // row's old value goes in as the base.
      row[static_cast<size_t>(i)] = samples.mean(row[static_cast<size_t>(i)], n);
    }
    if (masked) merge_row_by_mask(target, y, area.left, static_cast<int16_t>(w), row.data(), saved.data(), edged);
    if (preview) {
      for (int32_t i = 0; i < w; ++i) out[i] = blur_preview_value(mode, row[static_cast<size_t>(i)]);
      // Moves out past the row's padding to the start of the next row; without it the rows would
      // slant.
      out += fill_row_tail_white(out, static_cast<int16_t>(w));
      continue;
    }
    scratch.db->pb_put(y, area.left, static_cast<int16_t>(w), row.data());
    fraction += step;
    // The results so far are in the scratch plane, so the target's pixels are still untouched when
    // the user stops here.
    if (set_progress_fraction(fraction, true)) {
      end_progress();
      set_cursor_by_id(kNormalCursor, 0);
      return fail();
    }
  }
  if (preview) {
    copy_preview_source_rows(out, static_cast<int16_t>(h));
    return true;
  }
  end_progress();
  // Copied back after the last row, since an earlier copy would feed blurred pixels into later
  // samples.
  copy_blur_scratch_back(scratch, target, mode, mask, area, row.data());
  set_cursor_by_id(kNormalCursor, 0);
  return true;
}

void run_path_blur(bool play_back) {
  // Makes sure the points exist, because the growth step below dereferences the path without a
  // check.
  if (!blur_path()) return;
  BrslEditArea* view = current_edit_area();
  canvas* c = view ? view->GetCanvas() : nullptr;
  if (!c) return;
  EffectTarget chosen;
  if (!choose_effect_target(c, play_back, &chosen)) return;
  const bool masked = !chosen.plain;
  picture* target = chosen.target;
  ShortRect area = chosen.area;
  const SampledBlurMode mode = sampled_blur_mode(target);
  // The dialog comes before the checkpoint, so Cancel leaves no undo step.
  if (!play_back && !run_path_blur_dialog(target, area, masked, view)) return;
  clear_user_abort();
  // Kept from before the growth, so the renderer can tell the original area from the added margin.
  const ShortRect source_area = area;
  if (mode == SampledBlurMode::transparency || mode == SampledBlurMode::top_byte) {
    const ShortRect by = path_growth(*blur_path());
    spread_blur_area(c, target, &area, by);
  }
  // Made ahead of the checkpoint, so that checkpoint and render both fall within its life.
  const TileLossWatch watch;
  if (target != c) {
    checkpoint_current_layer(c, &target->op_rect_local, kPathBlurOpcode);
    if (mode == SampledBlurMode::top_byte)
      if (UndoRecord* r = newest_undo_record(c)) r->selection = 1;
  } else {
    checkpoint_canvas_rect(c, area, mode == SampledBlurMode::mask_channel, kPathBlurOpcode);
  }
  // The render runs first, as an argument, and its result tells finish_blur_pass whether the blur
  // completed.
  finish_blur_pass(c, watch, render_path_blur(target, area, source_area, masked, false), record_path_blur);
  clear_user_abort();
}

void load_blur_path(const uint8_t* block, int32_t size) {
  BlurPath* path = blur_path();
  // A tail of less than 8 bytes is dropped: 20 bytes give two points. The upper limit is the room
  // blur_path allocates.
  const int32_t points = std::min<int32_t>(size / 8, kMostBlurPathPoints);
  if (!path || !block || points <= 0) return;
  // The swap works in place, so it is done on a copy and the caller's block stays as it was.
  std::vector<uint8_t> words(block, block + static_cast<size_t>(points) * 8);
  tbx_swap32_buffer(words.data(), static_cast<int32_t>(words.size()));
  for (int32_t i = 0; i < points; ++i) {
    int32_t xy[2];
    std::memcpy(xy, words.data() + static_cast<size_t>(i) * 8, 8);
    path->points[i] = BlurPathPoint{xy[0], xy[1]};
  }
  path->count = static_cast<int16_t>(points);
}

void record_path_blur() {
  const BlurPath* path = blur_path();
  if (!path) return;
  IRIP::GetTileManager().memory_prep(static_cast<uint64_t>(8) * path->count);
  std::vector<uint8_t> block;
  try {
    block.resize(static_cast<size_t>(path->count) * 8);
  } catch (const std::bad_alloc&) {
    // The blur itself stands; what is lost is its script record.
    return;
  }
  for (int16_t i = 0; i < path->count; ++i) {
    const int32_t xy[2] = {path->points[i].x, path->points[i].y};
    std::memcpy(block.data() + static_cast<size_t>(i) * 8, xy, 8);
  }
  tbx_swap32_buffer(block.data(), static_cast<int32_t>(block.size()));
  write_path_blur_record(nullptr, block, path_blur_bias());
}

// The argument is a text cursor for parsing and is ignored by the other modes. A mode not listed
// here counts as success.
bool path_blur_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse:
      return parse(session, static_cast<ScriptTextCursor*>(argument));
    case kScriptPrint:
      return print(session);
    case kScriptPlay:
      return play(session);
    case kScriptDescribe:
      return describe(session);
    default:
      return true;
  }
}
