// The "distort" session command: the layer's rectangle, the four corners and the midpoints of
// the quad on two continuation lines, and whether the pixels are oversampled.
#include <cstdio>

#include "commands/menu_state.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "effects/quad_distort/quad_distort.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"

namespace {

// String list 24: the corners' labels, then the rectangle's and the flag's.
constexpr int16_t kFirstCornerLabel = 74;
constexpr int16_t kFirstRectLabel = 82;
// The sides take labels 82 to 85 in the order top, left, bottom, right, so the flag's label
// follows directly.
constexpr int16_t kOversampledLabel = 86;
constexpr int kCornerValues = 8;

// Entry i names corners[i] of the record, and the table below does the same for midpoints, so the
// order here has to follow the record's.
const char* const kCornerWords[] = {"p0X", "p0Y", "p1X", "p1Y", "p2X", "p2Y", "p3X", "p3Y"};
const char* const kMidpointWords[] = {"p01X", "p01Y", "p12X", "p12Y", "p23X", "p23Y", "p30X", "p30Y"};

// Flattens the record to 33 doubles: 8 corners, 8 midpoints, 8 forward and 9 inverse. record_of,
// print and describe all count on this order. The source pointer is left out, so a stored record
// names no layer.
ScriptQuadBlock block_of(const QuadDistortRecord& r) {
  ScriptQuadBlock b;
  double* v = b.values;
  for (double x : r.corners) *v++ = x;
  for (double x : r.midpoints) *v++ = x;
  for (double x : r.forward) *v++ = x;
  for (double x : r.inverse) *v++ = x;
  return b;
}

// The reverse of block_of, in the same order. source stays null until play sets it.
void record_of(const ScriptQuadBlock& b, QuadDistortRecord* r) {
  const double* v = b.values;
  for (double& x : r->corners) x = *v++;
  for (double& x : r->midpoints) x = *v++;
  for (double& x : r->forward) x = *v++;
  for (double& x : r->inverse) x = *v++;
}

bool get(ScriptSession* s, void* out, int32_t n, int16_t type) { return session_get_bytes(s, out, n, type) == kSessionDelivered; }

// Takes the fields in the order put_all writes them, stopping at the first that is not delivered.
// The header is not read here.
bool read_all(ScriptSession* s, ScriptQuadBlock* b, int16_t rect[4], int16_t* flag) {
  return get(s, b, sizeof *b, kScriptQuadBlock) && get(s, rect, 8, kScriptWords) && get(s, flag, 2, kScriptWords);
}

// As a parameter rect is only a pointer, so its size is written out as 8 bytes; sizeof would
// measure the pointer.
bool put_all(ScriptSession* s, const ScriptQuadBlock& b, const int16_t rect[4], int16_t flag) {
  const ScriptRecordHeader h{kQuadDistortOpcode, 0, kQuadDistortRecordLength};
  return session_put_bytes(s, &h, sizeof h, kScriptHeader) && session_put_bytes(s, &b, sizeof b, kScriptQuadBlock) &&
         session_put_bytes(s, rect, 8, kScriptWords) && session_put_bytes(s, &flag, 2, kScriptWords);
}

// Reads the three lines that print writes, and puts a record only once all of them have parsed, so
// a bad line leaves nothing in the session.
bool parse(ScriptSession* session, ScriptTextCursor* cursor) {
  int16_t rect[4] = {};
  const char* const sides[] = {"top", "left", "bottom", "right"};
  for (int i = 0; i < 4; ++i) {
    // Read wide, so that a value beyond 16 bits is held at the limit instead of refused.
    int32_t value = 0;
    if (!script_parse_long_arg(cursor, sides[i], &value, -32767, 32767)) return false;
    rect[i] = static_cast<int16_t>(value);
  }
  // The word is optional, and a line without it means plain sampling.
  const int16_t oversampled = script_match_keyword(cursor, "oversampled") ? 1 : 0;
  if (!script_expect_end_of_line(cursor)) return false;
  QuadDistortRecord r;
  // Unclamped: a minimum above the maximum takes any value.
  if (!script_read_continuation_line(cursor, "quad1")) return false;
  for (int i = 0; i < kCornerValues; ++i)
    if (!script_parse_double_arg(cursor, kCornerWords[i], &r.corners[i], 1, 0)) return false;
  if (!script_expect_end_of_line(cursor) || !script_read_continuation_line(cursor, "quad2")) return false;
  for (int i = 0; i < kCornerValues; ++i)
    if (!script_parse_double_arg(cursor, kMidpointWords[i], &r.midpoints[i], 1, 0)) return false;
  if (!script_expect_end_of_line(cursor)) return false;
  // The coefficients are worked out again when the record plays.
  std::fill(std::begin(r.forward), std::end(r.forward), 0.0);
  std::fill(std::begin(r.inverse), std::end(r.inverse), 0.0);
  return put_all(session, block_of(r), rect, oversampled);
}

// Writes the text form that parse reads. The coefficients are left out, since they follow from the
// corners.
bool print(ScriptSession* session) {
  ScriptQuadBlock b;
  int16_t rect[4] = {}, flag = 0;
  if (!read_all(session, &b, rect, &flag)) return false;
  char line[512];
  std::snprintf(line, sizeof line, "distort top %d left %d bottom %d right %d%s\n", rect[0], rect[1], rect[2], rect[3],
                flag ? " oversampled" : "");
  script_print_line(line);
  const double* v = b.values;
  // Three decimals keep a corner to a thousandth of a pixel: 12.3456 is printed as 12.346.
  std::snprintf(line, sizeof line,
                "quad1 p0X %8.3f p0Y %8.3f p1X %8.3f p1Y %8.3f p2X %8.3f p2Y %8.3f p3X %8.3f p3Y %8.3f\n", v[0], v[1],
                v[2], v[3], v[4], v[5], v[6], v[7]);
  script_print_line(line);
  // Steps over the eight corners to the midpoints, which follow them in the block.
  v += kCornerValues;
  std::snprintf(line, sizeof line,
                "quad2 p01X %8.3f p01Y %8.3f p12X %8.3f p12Y %8.3f p23X %8.3f p23Y %8.3f p30X %8.3f p30Y %8.3f\n", v[0],
                v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  script_print_line(line);
  return true;
}

// The whole record is read before anything can return early, so even a playback with no current
// layer consumes it, and that case counts as success.
bool play(ScriptSession* session, const PlaybackNode* node) {
  ScriptQuadBlock b;
  int16_t words[4] = {}, flag = 0;
  if (!read_all(session, &b, words, &flag)) return false;
  QuadDistortRecord r;
  record_of(b, &r);
  ShortRect rect{words[0], words[1], words[2], words[3]};
  // The rectangle and the corners go through the same mapping, because the shift below subtracts
  // one from the other. The midpoints are not mapped, as they are computed again from the corners.
  if (node && node->mapping_active) {
    map_recorded_rect(node, &rect);
    for (int i = 0; i < 4; ++i) map_recorded_double_point(node, &r.corners[2 * i]);
  }
  canvas* c = current_canvas;
  // Null both when nothing is current and when the current item is not a layer.
  auto* l = c ? dynamic_cast<layer*>(c->current_layer) : nullptr;
  if (!l) return true;
  r.source = l;
  // The quad was drawn over the layer recorded at rect: it goes where this layer is now.
  for (int i = 0; i < 4; ++i) {
    // A shift only, with no scaling to the layer's size: a corner at x 15 recorded over a
    // rectangle starting at 10 lands at 105 on a layer whose left is 100.
    r.corners[2 * i] += l->bounds.left - rect.left;
    r.corners[2 * i + 1] += l->bounds.top - rect.top;
  }
  // Has to follow the shift, since it works from the final corners. It replaces the coefficients
  // read from the record, which are zero when the record came from text.
  compute_quad_coefficients(r, l->bounds.right - l->bounds.left, l->bounds.bottom - l->bounds.top);
  // The record made again over the layer's own rectangle, so that it replays on this layer.
  const ScriptRecordHeader h{kQuadDistortOpcode, 0, kQuadDistortRecordLength};
  // The block and the bounds are copied before the run, so they describe the layer as it was
  // before being distorted.
  const ScriptQuadBlock again = block_of(r);
  const int16_t bounds[4] = {l->bounds.top, l->bounds.left, l->bounds.bottom, l->bounds.right};
  // Any nonzero flag is recorded as 1.
  const int16_t oversampled = flag ? 1 : 0;
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(&again, sizeof again, kScriptQuadBlock);
  record_to_all_sessions(bounds, 8, kScriptWords);
  record_to_all_sessions(&oversampled, 2, kScriptWords);
  run_quad_distort(r, flag != 0);
  rebuild_channels_list();
  refresh_layer_controls(true);
  update_menu_state();
  return true;
}

// Walks the record field by field. The position is asked for before each read, because the read
// moves the session past the field being described.
bool describe(ScriptSession* session) {
  int32_t field = 0;
  if (!get(session, &field, 4, kScriptLongs)) return false;
  for (int i = 0; i < kCornerValues; ++i) {
    double v = 0;
    describe_script_extended_param(static_cast<int16_t>(kFirstCornerLabel + i), session_tell(session), 1, 0, 0, 0);
    if (!get(session, &v, 8, kScriptExtended)) return false;
  }
  // Midpoints and coefficients get no description because they are derived from the corners, but
  // they still have to be read to reach the rectangle.
  for (int i = kCornerValues; i < kQuadBlockDoubles; ++i) {
    double v = 0;
    if (!get(session, &v, 8, kScriptExtended)) return false;
  }
  for (int i = 0; i < 4; ++i) {
    int16_t v = 0;
    describe_script_short_param(static_cast<int16_t>(kFirstRectLabel + i), session_tell(session), 1, 0);
    if (!get(session, &v, 2, kScriptWords)) return false;
  }
  int16_t flag = 0;
  describe_script_flag_param(kOversampledLabel, session_tell(session));
  return get(session, &flag, 2, kScriptWords);
}

}  // namespace

// The type of argument depends on the mode: a text cursor when parsing, a playback node, possibly
// null, when playing. Other modes ignore it, and an unknown mode succeeds without doing anything.
bool distort_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse:
      return parse(session, static_cast<ScriptTextCursor*>(argument));
    case kScriptPrint:
      return print(session);
    case kScriptPlay:
      return play(session, static_cast<const PlaybackNode*>(argument));
    case kScriptDescribe:
      return describe(session);
    default:
      return true;
  }
}
