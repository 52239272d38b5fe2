/*
 * Moves a text layer's baseline curve between three forms: the big-endian block the layer's own
 * reader and writer use, the fields of a session-script record, and lines of script text.
 * Recording unpacks a block into a head and segments, and parsing builds the same two from text,
 * so both write through put_head and put_segment. Play-back packs the fields into a block again
 * before it looks for a layer. The record carries no field tags, so readers must take the fields
 * in the order the writers put them. Undo skips the script forms and trades blocks with the layer
 * directly.
 */
#include "text/text_curve_script.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/text_cruiser.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_memory.h"
#include "text/TextRecord.h"
#include "text/text_faults.h"
#include "text/text_script_records.h"

namespace {

// Three four-byte words: segment count, angle and centering.
constexpr int32_t kCurveHeaderBytes = 12;
// Seven four-byte words: six coordinates and the type. A curve of two segments takes 12 + 2 * 28 =
// 68 bytes.
constexpr int32_t kSegmentBytes = 28;
// The record holds the origin and the curve record's size before the curve record itself.
constexpr int32_t kRecordOverhead = 20;
// A line can name at most as many segments as a record's 32-bit length can carry.
constexpr int32_t kMostSegments = (0x7FFFFFFF - kRecordOverhead - kCurveHeaderBytes - 8) / kSegmentBytes;

// Labels of string list 24.
constexpr int16_t kOriginXLabel = 322;
constexpr int16_t kOriginYLabel = 323;
constexpr int16_t kSizeLabel = 51;
constexpr int16_t kCountLabel = 289;
constexpr int16_t kAngleLabel = 251;
constexpr int16_t kCenteringLabel = 380;
// Indexed in step with the six floats of a segment, so the order here must stay that of
// CurveSegmentFields::points.
constexpr int16_t kSegmentLabels[6] = {345, 346, 347, 348, 331, 332};
constexpr int16_t kTypeLabel = 299;

// The fixed part of a record, in the order it is written. size counts the curve record alone (its
// three header words and its segments), not the origin and not itself.
struct CurveHead {
  float origin[2] = {};
  int32_t size = 0;
  int32_t count = 0;
  float angle = 0;
  float centering = 0;
};

// points holds x and y in turn for the first control point, the second one and the end point, so
// points[2] is the x of the second control point.
struct CurveSegmentFields {
  float points[6] = {};
  int32_t type = 0;
};

// Null for a null item, a layer of another kind or a text layer that has no record, so callers
// need one test for all three.
TextRecord* record_of(cruiser* item) {
  auto* t = dynamic_cast<text_cruiser*>(item);
  return t ? t->text_record : nullptr;
}

// Built byte by byte, so the result does not depend on the machine's byte order: 00 00 01 02 gives
// 258.
uint32_t big_endian_word(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
void put_big_endian_word(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}
// Copies the bits where a cast would convert the number: 0x3F800000 becomes 1.0, not 1065353216.
float as_float(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
uint32_t as_bits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

// The layer's curve record in a block of its own; null when no memory could be had.
uint8_t* curve_block(const TextRecord& r, int32_t* size) {
  *size = r.curve_record_size();
  auto* block = static_cast<uint8_t*>(text_faults().alloc_block(*size));
  if (!block) return nullptr;
  // The writer gets a cursor of its own, so block still points at the start when it is returned.
  // The caller owns the block and frees it.
  uint8_t* w = block;
  r.write_curve_record(&w);
  return block;
}

// A null session sends the data to the sessions that are recording. The header's length is the
// curve record plus the overhead: a size of 68 gives 88.
void put_head(ScriptSession* session, const CurveHead& h) {
  const ScriptRecordHeader header{kTextCurveChangeOpcode, 0, h.size + kRecordOverhead};
  put_or_record(session, &header, sizeof header, kScriptHeader);
  put_or_record(session, h.origin, sizeof h.origin, kScriptFloats);
  const int32_t longs[2] = {h.size, h.count};
  put_or_record(session, longs, sizeof longs, kScriptLongs);
  const float floats[2] = {h.angle, h.centering};
  put_or_record(session, floats, sizeof floats, kScriptFloats);
}

void put_segment(ScriptSession* session, const CurveSegmentFields& s) {
  put_or_record(session, s.points, sizeof s.points, kScriptFloats);
  put_or_record(session, &s.type, sizeof s.type, kScriptLongs);
}

// Turns the session's answer into yes or no, so that reads can be chained with && and stop at the
// first one that fails.
bool get(ScriptSession* session, void* out, int32_t bytes, int16_t conversion) {
  return session_get_bytes(session, out, bytes, conversion) == kSessionDelivered;
}

bool get_segment(ScriptSession* session, CurveSegmentFields* s) {
  return get(session, s->points, sizeof s->points, kScriptFloats) && get(session, &s->type, sizeof s->type, kScriptLongs);
}

// Origin and size first: play-back obtains its block before it reads the curve.
bool get_origin_and_size(ScriptSession* session, CurveHead* h) {
  return get(session, h->origin, sizeof h->origin, kScriptFloats) && get(session, &h->size, sizeof h->size, kScriptLongs);
}
// Must follow get_origin_and_size on the same session, since these three fields come right after
// the size.
bool get_rest_of_head(ScriptSession* session, CurveHead* h) {
  return get(session, &h->count, sizeof h->count, kScriptLongs) && get(session, &h->angle, sizeof h->angle, kScriptFloats) &&
         get(session, &h->centering, sizeof h->centering, kScriptFloats);
}

// The size is left out of the text because parse works it out from n_beziers. Coordinates go out
// with two decimals, so 10.126 reads back as 10.13.
std::string head_line(const CurveHead& h) {
  char line[192];
  std::snprintf(line, sizeof line, "text_curve_change origin x %5.2f y %5.2f n_beziers %ld angle %5.2f centering %5.2f\n",
                static_cast<double>(h.origin[0]), static_cast<double>(h.origin[1]), static_cast<long>(h.count),
                static_cast<double>(h.angle), static_cast<double>(h.centering));
  return line;
}

std::string segment_line(const CurveSegmentFields& s) {
  char line[256];
  std::snprintf(line, sizeof line,
                " control_point_1 x %5.2f y %5.2f control_point_2 x %5.2f y %5.2f end_point x %5.2f y %5.2f "
                "bezier_type %ld\n",
                static_cast<double>(s.points[0]), static_cast<double>(s.points[1]), static_cast<double>(s.points[2]),
                static_cast<double>(s.points[3]), static_cast<double>(s.points[4]), static_cast<double>(s.points[5]),
                static_cast<long>(s.type));
  return line;
}

// Both numbers are read before either output is written, so a missing y leaves x untouched as
// well.
bool parse_point(ScriptTextCursor* cursor, float* x, float* y) {
  double vx = 0, vy = 0;
  if (!script_parse_double_arg(cursor, "x", &vx, 1, 0) || !script_parse_double_arg(cursor, "y", &vy, 1, 0)) return false;
  *x = static_cast<float>(vx);
  *y = static_cast<float>(vy);
  return true;
}

bool expect_word(ScriptTextCursor* cursor, const char* word) {
  if (script_match_keyword(cursor, word)) return true;
  set_script_error(kScriptErrorWrongKeyword, word);
  return false;
}

// Turns the head line and its continuation lines into a record. The count must be known and
// checked first, because the header written ahead of the segments already states the full length.
bool parse(ScriptSession* session, ScriptTextCursor* cursor) {
  CurveHead h;
  double angle = 0, centering = 0;
  if (!expect_word(cursor, "origin") || !parse_point(cursor, &h.origin[0], &h.origin[1]) ||
      !script_parse_long_arg(cursor, "n_beziers", &h.count, 1, 0) || !script_parse_double_arg(cursor, "angle", &angle, 1, 0) ||
      !script_parse_double_arg(cursor, "centering", &centering, 1, 0) || !script_expect_end_of_line(cursor))
    return false;
  // A negative or oversized count could make no record of a valid length.
  if (h.count < 0 || h.count > kMostSegments) {
    set_script_error(kScriptErrorWrongKeyword, "n_beziers");
    return false;
  }
  h.angle = static_cast<float>(angle);
  h.centering = static_cast<float>(centering);
  // The text names no size, so it follows from the count: n_beziers 3 gives 12 + 84 = 96.
  h.size = kCurveHeaderBytes + kSegmentBytes * h.count;
  ScriptSession* target = cursor->session ? cursor->session : session;
  put_head(target, h);
  for (int32_t k = 0; k < h.count; ++k) {
    CurveSegmentFields s;
    // Keywords are matched in exactly the order segment_line prints them, one continuation line
    // for each segment.
    if (!script_read_continuation_line(cursor, "control_point_1") || !parse_point(cursor, &s.points[0], &s.points[1]) ||
        !expect_word(cursor, "control_point_2") || !parse_point(cursor, &s.points[2], &s.points[3]) ||
        !expect_word(cursor, "end_point") || !parse_point(cursor, &s.points[4], &s.points[5]) ||
        !script_parse_long_arg(cursor, "bezier_type", &s.type, 1, 0) || !script_expect_end_of_line(cursor))
      return false;
    put_segment(target, s);
  }
  return true;
}

// The count in the head says how many segments to read. Each line is printed as soon as its data
// is in, so a record that ends early still shows the lines before the gap.
bool print(ScriptSession* session) {
  CurveHead h;
  if (!get_origin_and_size(session, &h) || !get_rest_of_head(session, &h)) return false;
  script_print_line(head_line(h));
  for (int32_t k = 0; k < h.count; ++k) {
    CurveSegmentFields s;
    if (!get_segment(session, &s)) return false;
    script_print_line(segment_line(s));
  }
  return true;
}

// Rebuilds the curve record from the session and hands it to the current text layer. The layer is
// not touched until the whole record has been read and packed.
bool play(ScriptSession* session) {
  CurveHead h;
  if (!get_origin_and_size(session, &h)) return false;
  // A smaller block could not hold the three header words written below.
  if (h.size < kCurveHeaderBytes) return false;
  auto* block = static_cast<uint8_t*>(text_faults().alloc_block(h.size));
  if (!block) return false;
  // The block was sized from size but the loop below runs by count, so the two must agree before
  // anything is written: a size of 68 needs a count of 2.
  bool read = get_rest_of_head(session, &h) && h.count >= 0 && h.size == kCurveHeaderBytes + kSegmentBytes * h.count;
  if (read) {
    // The curve record is big-endian, word by word, as the layer's reader takes it.
    put_big_endian_word(block, static_cast<uint32_t>(h.count));
    put_big_endian_word(block + 4, as_bits(h.angle));
    put_big_endian_word(block + 8, as_bits(h.centering));
    for (int32_t k = 0; k < h.count && read; ++k) {
      CurveSegmentFields s;
      // A failed read ends the loop after this pass, and the partly filled block is then freed
      // without reaching the layer.
      read = get_segment(session, &s);
      uint8_t* p = block + kCurveHeaderBytes + kSegmentBytes * k;
      for (int i = 0; i < 6; ++i) put_big_endian_word(p + 4 * i, as_bits(s.points[i]));
      put_big_endian_word(p + 24, static_cast<uint32_t>(s.type));
    }
  }
  if (!read) {
    tbx_free_block(block);
    return false;
  }
  canvas* c = nullptr;
  text_cruiser* layer = nullptr;
  // With no current text layer the record has still been consumed in full, so the command changes
  // nothing and reports success.
  if (current_text_layer(&c, &layer)) {
    TextRecord& r = *layer->text_record;
    const uint8_t* cursor = block;
    r.read_curve_record(&cursor, block + h.size);
    // The origin is not part of the curve record and is set separately, before the outlines are
    // rebuilt from both.
    r.set_origin(FloatPoint{h.origin[0], h.origin[1]});
    r.rebuild_outlines();
    r.refresh_layer();
    set_document_changed(c->document_changed, true);
    text_refresh_tail();
  }
  tbx_free_block(block);
  return true;
}

// Offsets count from the session's position at entry: the fixed fields fill bytes 0 to 23 and
// segments start at 24, so the second segment's type lies at 24 + 28 + 24 = 76.
bool describe(ScriptSession* session, ScriptRecordHeader* header) {
  const int32_t start = session_tell(session);
  describe_script_float_param(kOriginXLabel, start, 1, 0);
  describe_script_float_param(kOriginYLabel, start + 4, 1, 0);
  describe_script_long_param(kSizeLabel, start + 8, 1, 0);
  describe_script_long_param(kCountLabel, start + 12, 1, 0);
  describe_script_float_param(kAngleLabel, start + 16, 1, 0);
  describe_script_float_param(kCenteringLabel, start + 20, 1, 0);
  if (!header) return true;
  // Worked back from the length put_head stored: 88 gives (88 - 20 - 12) / 28 = 2 segments.
  const int32_t segments = (header->length - kRecordOverhead - kCurveHeaderBytes) / kSegmentBytes;
  for (int32_t k = 0; k < segments; ++k) {
    const int32_t at = start + 24 + kSegmentBytes * k;
    for (int i = 0; i < 6; ++i) describe_script_float_param(kSegmentLabels[i], at + 4 * i, 1, 0);
    describe_script_long_param(kTypeLabel, at + 24, 1, 0);
  }
  return true;
}

}  // namespace

// Reads the curve back out of the layer's written block instead of the live curve, so the session
// gets the same values that undo would keep. Nothing is allocated unless some session is
// recording.
void record_text_curve_change(cruiser* item) {
  TextRecord* r = record_of(item);
  if (!r || !any_session_recording()) return;
  int32_t size = 0;
  uint8_t* block = curve_block(*r, &size);
  if (!block) return;
  CurveHead h;
  FloatPoint origin;
  r->get_origin(&origin);
  h.origin[0] = origin.x;
  h.origin[1] = origin.y;
  h.size = size;
  h.count = static_cast<int32_t>(big_endian_word(block));
  h.angle = as_float(big_endian_word(block + 4));
  h.centering = as_float(big_endian_word(block + 8));
  put_head(nullptr, h);
  for (int32_t k = 0; k < h.count; ++k) {
    const uint8_t* p = block + kCurveHeaderBytes + kSegmentBytes * k;
    CurveSegmentFields s;
    for (int i = 0; i < 6; ++i) s.points[i] = as_float(big_endian_word(p + 4 * i));
    s.type = static_cast<int32_t>(big_endian_word(p + 24));
    put_segment(nullptr, s);
  }
  tbx_free_block(block);
}

bool text_curve_change_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return true;
    case kScriptParse:
      return parse(session, static_cast<ScriptTextCursor*>(argument));
    case kScriptPrint:
      return header && print(session);
    case kScriptPlay:
      return header && play(session);
    case kScriptDescribe:
      return describe(session, header);
    default:
      return true;
  }
}

// The caller owns the returned block. origin is filled only when a block was had, so a null result
// leaves it as it was.
void* save_text_curve_undo(cruiser* item, float origin[2]) {
  TextRecord* r = record_of(item);
  if (!r) return nullptr;
  int32_t size = 0;
  uint8_t* block = curve_block(*r, &size);
  if (block && origin) {
    FloatPoint o;
    r->get_origin(&o);
    origin[0] = o.x;
    origin[1] = o.y;
  }
  return block;
}

void swap_text_curve_undo(cruiser* item, void** block, float origin[2]) {
  TextRecord* r = record_of(item);
  if (!r || !block || !*block || !origin) return;
  // The layer's present curve is saved before anything changes, so when memory is refused both the
  // layer and the undo data keep what they had.
  int32_t size = 0;
  uint8_t* fresh = curve_block(*r, &size);
  if (!fresh) return;
  FloatPoint kept;
  r->get_origin(&kept);
  const auto* old = static_cast<const uint8_t*>(*block);
  // The block was written by the same reader's writer, so its own count gives its end.
  const int32_t old_size = kCurveHeaderBytes + kSegmentBytes * static_cast<int32_t>(big_endian_word(old));
  // The old block must be read before it is freed; old is a cursor into it, which is why its end
  // was worked out beforehand.
  r->read_curve_record(&old, old + old_size);
  tbx_free_block(*block);
  *block = fresh;
  r->set_origin(FloatPoint{origin[0], origin[1]});
  r->rebuild_outlines();
  r->refresh_layer();
  // Handing back the former origin completes the trade, so calling this again with the same block
  // and origin undoes the swap; undo and redo can share it.
  origin[0] = kept.x;
  origin[1] = kept.y;
}
