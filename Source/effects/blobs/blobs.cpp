/*
 * Renders blobs by looking backwards: for each pixel of the target rectangle, render_blobs finds
 * the blob its point ends in and takes the colour from that blob or from the undisturbed picture.
 * run_blobs serves the dialog and script playback: it picks the target, gets the parameters, takes
 * an undo checkpoint, renders, and hands over the recording once the rows are done. The parameters
 * live in one shared record behind blobs_params, which the dialog edits, playback overwrites and
 * recording reads. Writers and readers of the script record must keep one field order: count,
 * minimum, maximum, subsample, method, seed.
 */
#include "effects/blobs/blobs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "app/values/random_numbers.h"
#include "color/colour_swatches.h"
#include "color/current_colours.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/focus/focus_target.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/private_clipboard.h"

namespace {

constexpr int16_t kBlobsTitle = 216;  // string list 1
constexpr int16_t kMessageList = 1;
constexpr int16_t kNoUndoMessage = 249;

// 2^31 - 1, so a state between 0 and this value comes out of next_random as 0 to 1.
constexpr double kRandomRange = 2147483647.0;
enum : int16_t { kCountLabel = 8, kMinimumLabel = 9, kMaximumLabel = 10, kSubsampleLabel = 11, kSeedLabel = 246 };

// What fills the blobs: a picture scaled to each blob's square, or none for the blob's colour.
struct BlobSource {
  const picture* p = nullptr;
  // Held in 16.16 so that a fraction of the size is at once a sampling coordinate.
  int32_t width = 0, height = 0;  // 16.16
};

// Steps the shared generator, so the number of calls and their order decide what a given seed
// produces.
double next_random() {
  advance_random_seed();
  return g_random_state / kRandomRange;
}

// Maps the offset from the blob's centre to the source picture: the square around the blob covers
// the whole picture. With radius 25, half_over_radius is 0.02, so dh = 10 gives 10 * 0.02 + 0.5 =
// 0.7, which is column 70 of a picture 100 wide. Without a picture the blob's own colour is the
// answer.
uint32_t source_point(const BlobSource& s, const Blob& b, float dh, float dv, bool nearest) {
  if (!s.p) return b.colour;
  const auto h = static_cast<int32_t>((dh * b.half_over_radius + 0.5) * s.width);
  const auto v = static_cast<int32_t>((dv * b.half_over_radius + 0.5) * s.height);
  if (nearest) return get_picture_pixel(s.p, static_cast<int16_t>(h >> 16), static_cast<int16_t>(v >> 16));
  return sample_database_bilinear(s.p, h, v);
}

// The colour at canvas point (h, v) of the target, through the blobs.
uint32_t blob_colour(const Blob* blobs, int32_t n, const BlobSource& s, const picture* target, float h, float v,
                     bool nearest, int32_t* index) {
  // h and v are changed here: from now on they are the point after the blobs' displacement, which
  // is what both lookups below need.
  const int32_t k = follow_blob_chain(blobs, n, &h, &v);
  if (index) *index = k;
  if (k >= 0) return source_point(s, blobs[k], h - blobs[k].centre_h, v - blobs[k].centre_v, nearest);
  // The blobs work in canvas pixels, while the target is sampled in its own, so its origin is
  // taken off.
  const float th = h - target->origin_h, tv = v - target->origin_v;
  // floor, not a plain cast, so that a point just left of or above the picture becomes -1 and does
  // not fold into row or column 0.
  if (nearest)
    return get_picture_pixel(target, static_cast<int16_t>(std::floor(th)), static_cast<int16_t>(std::floor(tv)));
  return sample_picture_bilinear(target, static_cast<int32_t>(std::trunc(th * 65536.0 + 0.5)),
                                 static_cast<int32_t>(std::trunc(tv * 65536.0 + 0.5)));
}

// Averages steps x steps nearest samples spread over one pixel's width around the point, each
// following the blob chain by itself, so a pixel on a border mixes the colours of both sides. The
// result has a zero top byte; the caller supplies that byte.
uint32_t supersampled(const Blob* blobs, int32_t n, const BlobSource& s, const picture* target, float h, float v,
                      int32_t steps) {
  // Up to 30000 x 30000 samples of 255 each: wider than 32 bits.
  uint64_t red = 0, green = 0, blue = 0;
  for (int32_t j = 0; j < steps; ++j)
    for (int32_t i = 0; i < steps; ++i) {
      // Centres of the sub-cells: for steps = 4 the offsets are -0.375, -0.125, 0.125 and 0.375.
      const float oh = (i + 0.5f) / steps - 0.5f, ov = (j + 0.5f) / steps - 0.5f;
      const uint32_t c = blob_colour(blobs, n, s, target, h + oh, v + ov, true, nullptr);
      red += c >> 16 & 0xFF;
      green += c >> 8 & 0xFF;
      blue += c & 0xFF;
    }
  // Adding k / 2 before the division rounds to nearest: with 16 samples a sum of 1000 gives 1008 /
  // 16 = 63, where plain division would give 62.
  const uint64_t k = static_cast<uint64_t>(steps) * static_cast<uint64_t>(steps);
  return static_cast<uint32_t>(((red + k / 2) / k) << 16 | ((green + k / 2) / k) << 8 | (blue + k / 2) / k);
}

// Writes the fields one by one in the order read_record takes them. They add up to 14 bytes, or 18
// with the seed, so the lengths 22 and 26 count 8 bytes of header as well. A zero seed is left
// out, and the shorter length tells the reader so.
void record_blobs(const BlobsParams& p) {
  const ScriptRecordHeader h{kBlobsOpcode, 0, p.seed ? kBlobsRecordLength : kBlobsUnseededLength};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(&p.count, 2, kScriptWords);
  record_to_all_sessions(&p.minimum_size, 4, kScriptFloats);
  record_to_all_sessions(&p.maximum_size, 4, kScriptFloats);
  record_to_all_sessions(&p.subsample, 2, kScriptWords);
  record_to_all_sessions(&p.method, 2, kScriptWords);
  if (p.seed) record_to_all_sessions(&p.seed, 4, kScriptLongs);
}

// The record's length decides which trailing fields are read; without a header the longest form is
// assumed. On false, p may be partly filled, so callers read into a local copy.
bool read_record(ScriptSession* session, const ScriptRecordHeader* h, BlobsParams* p) {
  const int32_t length = h ? h->length : kBlobsRecordLength;
  if (session_get_bytes(session, &p->count, 2, kScriptWords) != kSessionDelivered ||
      session_get_bytes(session, &p->minimum_size, 4, kScriptFloats) != kSessionDelivered ||
      session_get_bytes(session, &p->maximum_size, 4, kScriptFloats) != kSessionDelivered ||
      session_get_bytes(session, &p->subsample, 2, kScriptWords) != kSessionDelivered)
    return false;
  // Values for records that end early. A record without a method means the clipboard, which
  // differs from the default in BlobsParams.
  p->method = kBlobsClipboard;
  p->seed = 0;
  // Lengths 20 and 21 have no method; from 22 on it is there.
  if (length > kBlobsOldLength + 1 && session_get_bytes(session, &p->method, 2, kScriptWords) != kSessionDelivered)
    return false;
  return length < kBlobsRecordLength || session_get_bytes(session, &p->seed, 4, kScriptLongs) == kSessionDelivered;
}

}  // namespace

BlobsParams& blobs_params() {
  static BlobsParams params;
  return params;
}

// Works from the finished picture back to the old one. A point at distance d outside a blob of
// radius r moves towards the centre, to distance (d2 - r2) / d: with r = 30 and d = 50, push is
// 1600 / 2500 = 0.64 and the new distance is 32. A point on the rim goes to the centre itself, so
// the picture seems squeezed out around the blob. Each blob tests the point as moved by those
// before it, so the first blob stays a true circle and later ones bend around earlier ones.
// Changing the order changes the picture.
int32_t follow_blob_chain(const Blob* blobs, int32_t n, float* h, float* v) {
  for (int32_t k = 0; k < n; ++k) {
    const Blob& b = blobs[k];
    const float dh = *h - b.centre_h, dv = *v - b.centre_v;
    const float d2 = dh * dh + dv * dv;
    // This test also guards the division below: with a radius above zero a point at the very
    // centre returns here, so d2 is not zero further on.
    if (d2 < b.radius_squared) return k;
    const float push = (d2 - b.radius_squared) / d2;
    *h = b.centre_h + dh * push;
    *v = b.centre_v + dv * push;
  }
  return -1;
}

// Computes the new rows into a buffer and writes them to the target at the end. An empty
// rectangle, a count of zero or a target without a colour plane counts as done and returns true.
bool render_blobs(picture* target, canvas* c, const ShortRect& rect, int16_t count, float minimum_size,
                  float maximum_size, int16_t subsample, int32_t seed, bool masked) {
  IPictureDatabase* pixels = target ? target->plane_database(plane_colour) : nullptr;
  const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (!pixels || !c || width <= 0 || height <= 0 || count <= 0) return true;
  set_cursor_by_id(kBusyCursor, 0);
  BlobSource source;
  // The method is not a parameter: it comes from the shared record, so a caller must have set
  // blobs_params() before calling.
  int16_t method = blobs_params().method;
  if (method == kBlobsClipboard) {
    const layer* clip = private_clipboard_layer();
    // If there is no usable picture, source.p stays null and source_point falls back to the blob's
    // colour. The stored method is left as chosen.
    if (clip && clip->kind == 0 && clip->width > 0 && clip->height > 0) {
      source.p = clip;
      source.width = clip->width << 16;
      source.height = clip->height << 16;
    } else {
      method = kBlobsColour;
    }
  } else if (method == kBlobsCloneSource) {
    if (clone_source && clone_source->width > 0 && clone_source->height > 0) {
      source.p = clone_source;
      source.width = clone_source->width << 16;
      source.height = clone_source->height << 16;
    } else {
      method = kBlobsColour;
    }
  }
  std::vector<Blob> blobs;
  std::vector<uint32_t> row, kept, result;
  std::vector<int16_t> index, above;
  // The buffers are taken before the random state or any pixel is touched, so running out of
  // memory leaves both as they were. result holds 4 bytes per pixel of the rectangle: 1000 x 1000
  // needs about 4 MB.
  try {
    blobs.resize(static_cast<size_t>(count));
    row.resize(static_cast<size_t>(width));
    if (masked) kept.resize(row.size());
    index.resize(row.size());
    above.resize(row.size());
    // The points outside the blobs sample the picture as it was: the new rows wait here until
    // every row is done, so that no sample reads a row already changed.
    result.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  } catch (const std::bad_alloc&) {
    set_cursor_by_id(kDefaultCursorId, 0);
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  // Restarting the generator here is what makes a seed repeatable: the same seed, rectangle and
  // sizes place the same blobs.
  g_random_state = seed;
  g_random_seeded = 1;
  // The colours' own sequence, away from the one that places the blobs: a blob's colour does not
  // follow its place.
  reseed_colour_variation(static_cast<uint32_t>(seed) * 2654435761u);
  // The sizes are diameters; the blobs need radii.
  const float low = minimum_size / 2, high = maximum_size / 2;
  for (Blob& b : blobs) {
    // Three draws per blob, in this order: horizontal place, vertical place, size. Adding,
    // dropping or swapping a draw would change the blobs of seeds already recorded.
    const double a = next_random(), d = next_random(), e = next_random();
    // A centre lies within the rectangle, but the blob may reach beyond it; only its part inside
    // is painted.
    b.centre_h = static_cast<float>(target->origin_h + rect.left + a * width);
    b.centre_v = static_cast<float>(target->origin_v + rect.top + d * height);
    // For sizes 50 to 70 the radius runs from 25 to 35, and e = 0.5 gives 30.
    const auto radius = static_cast<float>(low + e * (high - low));
    b.half_over_radius = 0.5f / radius;
    b.radius_squared = radius * radius;
    b.colour = current_paint_colour();  // each blob its own, as the brush varies each dab
  }
  unsigned char title[256] = {};
  get_indexed_pstring(title, kMessageList, kBlobsTitle);
  begin_progress(title);
  // At least one sample per edge pixel; zero steps would make supersampled divide by zero.
  const int32_t steps = std::max<int32_t>(subsample, 1);
  const auto n = static_cast<int16_t>(width);
  bool stopped = false;
  for (int16_t y = rect.top; y < rect.bottom && !stopped; ++y) {
    pixels->pb_get(y, rect.left, n, row.data());
    const float pv = static_cast<float>(y + target->origin_v);
    for (int32_t i = 0; i < width; ++i) {
      const float ph = static_cast<float>(rect.left + i + target->origin_h);
      int32_t k = -1;
      // The first pass takes one bilinear sample and notes which blob it came from, -1 for the
      // picture itself.
      uint32_t c_new = blob_colour(blobs.data(), count, source, target, ph, pv, false, &k);
      index[static_cast<size_t>(i)] = static_cast<int16_t>(k);
      // A pixel is on an edge when its blob differs from that of the left, upper or upper right
      // neighbour. Those indices are already known, so no second pass is needed; pixels in the
      // first row or column skip the neighbours they lack. With indices 3, 3, -1 in the top row,
      // the third pixel is refined.
      const bool edge = (i > 0 && k != index[static_cast<size_t>(i - 1)]) ||
                        (y > rect.top && (k != above[static_cast<size_t>(i)] ||
                                          (i + 1 < width && k != above[static_cast<size_t>(i + 1)])));
      if (edge) c_new = supersampled(blobs.data(), count, source, target, ph, pv, steps);
      // The target's top byte is kept and only the colour replaced.
      row[static_cast<size_t>(i)] = (row[static_cast<size_t>(i)] & 0xFF000000u) | (c_new & 0x00FFFFFFu);
    }
    // The row just finished becomes the upper neighbour of the next; the other buffer is
    // overwritten from its start.
    above.swap(index);
    std::copy(row.begin(), row.end(), result.begin() + static_cast<ptrdiff_t>(y - rect.top) * width);
    // Progress as a fraction of 65536: row 50 of 200 gives 16384.
    const auto done = static_cast<uint16_t>(std::min<int64_t>((static_cast<int64_t>(y - rect.top) << 16) / height, 0xFFFF));
    stopped = set_progress(done, true);
  }
  end_progress();
  set_cursor_by_id(kDefaultCursorId, 0);
  // No row has been written yet at this point; the undo takes back the caller's checkpoint, and
  // run_blobs allows for that.
  if (stopped) {
    undo_last_operation(true);
    return false;
  }
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    uint32_t* done_row = result.data() + static_cast<ptrdiff_t>(y - rect.top) * width;
    if (masked) {
      // The target still holds its old pixels here, so they can be read again as the other side of
      // the mask blend.
      pixels->pb_get(y, rect.left, n, kept.data());
      put_row_by_mask(target, y, rect.left, n, done_row, kept.data());
    } else {
      pixels->pb_put(y, rect.left, n, done_row);
    }
  }
  return true;
}

void run_blobs(bool from_script) {
  canvas* c = current_canvas;
  if (!c) return;
  FocusTarget t;
  if (!choose_focus_target(from_script, &t)) return;
  BlobsParams& p = blobs_params();
  if (!from_script) {
    // Each opening of the dialog offers a fresh seed, which the user may replace. Script playback
    // comes here with its seed already set.
    advance_random_seed();
    p.seed = g_random_state;
    if (!blobs_dialog(&p)) return;
  }
  // The checkpoint must come before the rendering, since it is what a stop or an undo returns to.
  checkpoint_focus_target(t, kBlobsOpcode);
  // Kept for the comparison at the end: a stop has already undone this record inside render_blobs,
  // whereas a failed allocation leaves it on top, to be taken back there. Without the check, a
  // stop would undo the user's previous step too.
  const UndoRecord* newest = newest_undo_record(c);
  if (!newest || newest->operation != kBlobsOpcode) {
    error_alert(kNoUndoMessage);
    return;
  }
  // A layer's rows go through the canvas's selection as the canvas's do: a shaped selection's
  // bounding rectangle is not what it selects.
  const bool masked = !t.plain;
  // Cleared before the run so that an earlier stop request does not end it, and reset afterwards
  // so that this one does not reach the next command.
  clear_user_abort();
  const bool completed = render_blobs(t.target, c, t.area, p.count, p.minimum_size, p.maximum_size, p.subsample,
                                      p.seed, masked);
  user_abort_requested = 0;
  if (completed) {
    finish_focus_run(t, false, [] { record_blobs(blobs_params()); });
    return;
  }
  // A stop has taken the rows back, and a run that could not have its buffers changed nothing:
  // neither leaves a step, nor a record that would play blobs the document never kept.
  if (newest_undo_record(c) == newest) undo_last_operation(true);
}

// Parse turns a text line into a record, print turns a record into text, play runs it and describe
// reports where each parameter sits. Other modes are accepted without doing anything.
bool blobs_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  BlobsParams p;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      double minimum = 0, maximum = 0;
      // The lower bound lies a little under the dialog's 0.1, so a size written as 0.1 is not lost
      // to rounding.
      if (!script_parse_short_arg(cursor, "n", &p.count, 1, 30000) ||
          !script_parse_double_arg(cursor, "min_size", &minimum, 0.0999, 1000) ||
          !script_parse_double_arg(cursor, "max_size", &maximum, 0.0999, 1000) ||
          !script_parse_short_arg(cursor, "subsample", &p.subsample, 1, 30000))
        return false;
      p.minimum_size = static_cast<float>(minimum);
      p.maximum_size = static_cast<float>(maximum);
      p.method = kBlobsClipboard;
      p.seed = 0;
      // method and seed are optional, but a seed can only follow a method. A line without them
      // means the clipboard and no fixed seed.
      if (!script_at_end_of_line(cursor)) {
        if (!script_parse_short_arg(cursor, "method", &p.method, 1, 3)) return false;
        // A maximum below the minimum: the seed is taken as written.
        if (!script_at_end_of_line(cursor) && !script_parse_long_arg(cursor, "seed", &p.seed, 1, 0)) return false;
      }
      if (!script_expect_end_of_line(cursor)) return false;
      // The method is written even when the line left it out, so the text form yields records of
      // 22 or 26 bytes, not 20.
      const ScriptRecordHeader h{kBlobsOpcode, 0, p.seed ? kBlobsRecordLength : kBlobsUnseededLength};
      return session_put_bytes(session, &h, sizeof h, kScriptHeader) &&
             session_put_bytes(session, &p.count, 2, kScriptWords) &&
             session_put_bytes(session, &p.minimum_size, 4, kScriptFloats) &&
             session_put_bytes(session, &p.maximum_size, 4, kScriptFloats) &&
             session_put_bytes(session, &p.subsample, 2, kScriptWords) &&
             session_put_bytes(session, &p.method, 2, kScriptWords) &&
             (!p.seed || session_put_bytes(session, &p.seed, 4, kScriptLongs));
    }
    case kScriptPrint: {
      if (!read_record(session, header, &p)) return false;
      char line[160];
      if (p.seed)
        std::snprintf(line, sizeof line, "blobs n %d min_size %10.5f max_size %10.5f subsample %d method %d seed %ld\n",
                      p.count, p.minimum_size, p.maximum_size, p.subsample, p.method, static_cast<long>(p.seed));
      else
        std::snprintf(line, sizeof line, "blobs n %d min_size %10.5f max_size %10.5f subsample %d method %d\n", p.count,
                      p.minimum_size, p.maximum_size, p.subsample, p.method);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      if (!read_record(session, header, &p)) return false;
      // A record without a seed gets new blobs each time it is played. The drawn seed goes into
      // the shared record, so a recording of this run can repeat it.
      if (!p.seed) {
        advance_random_seed();
        p.seed = g_random_state;
      }
      blobs_params() = p;
      run_blobs(true);
      return true;
    case kScriptDescribe: {
      const int32_t length = header ? header->length : kBlobsRecordLength;
      // session_tell comes before each read, so that the position reported is that of the field
      // itself and not of the one after it.
      describe_script_short_param(kCountLabel, session_tell(session), 1, 30000);
      if (session_get_bytes(session, &p.count, 2, kScriptWords) != kSessionDelivered) return false;
      describe_script_float_param(kMinimumLabel, session_tell(session), 0.1f, 1000.0f);
      if (session_get_bytes(session, &p.minimum_size, 4, kScriptFloats) != kSessionDelivered) return false;
      describe_script_float_param(kMaximumLabel, session_tell(session), 0.1f, 1000.0f);
      if (session_get_bytes(session, &p.maximum_size, 4, kScriptFloats) != kSessionDelivered) return false;
      describe_script_short_param(kSubsampleLabel, session_tell(session), 1, 30000);
      if (session_get_bytes(session, &p.subsample, 2, kScriptWords) != kSessionDelivered) return false;
      // Fields the record does not contain are not described, by the same length rule as in
      // read_record.
      if (length > kBlobsOldLength + 1) {
        describe_script_menu_param(kBlobsMethodMenu, session_tell(session), 0);
        if (session_get_bytes(session, &p.method, 2, kScriptWords) != kSessionDelivered) return false;
      }
      if (length == kBlobsRecordLength) {
        describe_script_long_param(kSeedLabel, session_tell(session), 1, 0);
        if (session_get_bytes(session, &p.seed, 4, kScriptLongs) != kSessionDelivered) return false;
      }
      return true;
    }
    default:
      return true;
  }
}
