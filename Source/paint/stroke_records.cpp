/*
 * Turns brush strokes into script records and back. Live points gather in one shared buffer,
 * rounded while a session records to what a record can hold, and go out as a run when the buffer
 * fills or the stroke ends. The text parser fills the same buffer, so both routes use one encoder.
 * On playback the start record prepares the brush and checks the document, point records are
 * decoded and handed to the stroke loop, and the end record finishes the stroke. PlaybackState
 * carries the open, first-point and skip flags from one record to the next.
 */
#include "paint/stroke_records.h"

#include <algorithm>

#include "app/dialogs/alerts.h"
#include "brush_variant_record.h"
#include "brushes/brush_building.h"
#include "brushes/method_categories.h"
#include "commands/control_binding.h"
#include "content/loaded_nozzle.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_commit.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "effects/liquid_ink_layer.h"
#include "files/movies/frame_navigation.h"
#include "paint/brush_host.h"
#include "paint/brush_plugins.h"
#include "paint/brush_substitution.h"
#include "paint/captured_dab.h"
#include "paint/dab_rebuild.h"
#include "paint/paint_target.h"
#include "paint/stroke_loop.h"
#include "paint/water_color_layer.h"
#include "plugins/plugin_flags.h"
#include "scripts/script_text.h"
#include "selection/channel_list.h"
#include "tbx_event.h"

// Filled by the live stroke and by the text parser, each of which empties it at a stroke's start.
// Between calls count stays below kRecordingBufferPoints, because whoever fills the last slot
// writes the run and sets count back to 0.
RecordingBuffer recording_buffer;

namespace {

// The picture whose plug-in was locked for a played stroke (unlocked at its end).
picture* locked_plugin_picture = nullptr;

void unlock_locked_plugin() {
  // dynamic_cast of a null pointer gives null, so a call with nothing locked does nothing.
  // Clearing the pointer keeps a second call from unlocking twice.
  if (auto* d = dynamic_cast<cruiser_plugin*>(locked_plugin_picture)) unlock_layer_plugin(d);
  locked_plugin_picture = nullptr;
}

// How many 32-bit values the first point of each record form carries.
int first_point_values(int16_t opcode) {
  // The six values are h, v, time, pressure, tilt and bearing; the seventh is wheel and the eighth
  // rotation.
  switch (opcode) {
    case kOpPnt:
    case kOpPntRun: return 6;
    case kOpPnt6:
    case kOpPnt6Run: return 7;
    default: return 8;
  }
}

bool is_run(int16_t opcode) { return opcode == kOpPntRun || opcode == kOpPnt6Run || opcode == kOpPnt9Run; }

// The values left out of the shorter forms: wheel 1.0 and rotation 0.
BrushSavePnt point_from_values(const int32_t* v, int values) {
  BrushSavePnt p{v[0], v[1], v[2], v[3], v[4], v[5], 0x10000, 0};
  if (values >= 7) p.wheel = v[6];
  if (values >= 8) p.rotation = v[7];
  return p;
}

// Fits a 16.16 value from 0 to 1.0 into 16 bits. 1.0 is 0x10000, one more than fits, so it is
// stored as 0xFFFF and from16 turns that back into 1.0. Negative values become 0.
uint16_t limit16(int32_t value) { return static_cast<uint16_t>(std::clamp<int32_t>(value, 0, 0xFFFF)); }
int32_t from16(uint16_t value) { return value == 0xFFFF ? 0x10000 : value; }
// Keeps the high byte only: 0.5 (0x8000) becomes 0x80 and reads back as 0x8000, while 1.0 becomes
// 0xFF, which from_pressure_byte turns back into 1.0.
uint8_t pressure_byte(int32_t pressure) { return static_cast<uint8_t>(limit16(pressure) >> 8); }
int32_t from_pressure_byte(uint8_t b) { return b == 0xFF ? 0x10000 : b * 256; }
// The low 16 bits of the tick step, at most one byte's worth.
uint8_t time_step(int32_t from, int32_t to) {
  // The 16-bit unsigned subtraction survives a carry out of the low half: from 0xFFF0 to 0x10005
  // gives 21. A gap of 300 ticks gives 255.
  const auto dt = static_cast<uint16_t>(static_cast<uint16_t>(to) - static_cast<uint16_t>(from));
  return static_cast<uint8_t>(std::min<uint16_t>(dt, 255));
}

void put16(ScriptSession* out, int32_t value) {
  // Keeps the low 16 bits, so results of limit16 above 0x7FFF go out with their bits unchanged and
  // get16 reads them back as unsigned.
  const int16_t v = static_cast<int16_t>(value);
  session_put_bytes(out, &v, 2, kScriptWords);
}
void put32(ScriptSession* out, int32_t value) { session_put_bytes(out, &value, 4, kScriptLongs); }

bool get16(ScriptSession* s, uint16_t* v) { return session_get_bytes(s, v, 2, kScriptWords) == 0; }
bool get32(ScriptSession* s, int32_t* v) { return session_get_bytes(s, v, 4, kScriptLongs) == 0; }

// Whether a step between neighbours is too large for a narrow delta.
bool wide_step(int32_t from, int32_t to) {
  // Taken in 64 bits because two int32 positions can lie further apart than an int32 holds. The
  // limit 0x7FFFFE shifted right by 8 gives 0x7FFF, the largest signed 16-bit delta.
  const int64_t d = static_cast<int64_t>(to) - from;
  return d < -kNarrowDeltaLimit || d > kNarrowDeltaLimit;
}

// Each value with two decimals where they read back as the value itself, and with as many more
// as it takes where they do not (a position between hundredths of a pixel, a pressure byte), so
// that the text plays the very stroke the binary record plays.
void print_point(const BrushSavePnt& p) {
  // Writes the same keyword and all eight fields whichever record form the point came from, in the
  // order parse_point_line expects them.
  script_print_line("pnt x " + script_fixed_text(p.h, 7, 2) + " y " + script_fixed_text(p.v, 7, 2) + " time " +
                    std::to_string(p.time) + " prs " + script_fixed_text(p.pressure, 4, 2) + " tlt " +
                    script_fixed_text(p.tilt, 4, 2) + " brg " + script_fixed_text(p.bearing, 4, 2) + " whl " +
                    script_fixed_text(p.wheel, 4, 2) + " rot " + script_fixed_text(p.rotation, 4, 2) + "\n");
}

// Parses one "pnt" line (the keyword already read) into the buffer of the session being built.
bool parse_point_line(ScriptTextCursor* cursor, ScriptSession* session) {
  // Values for the fields a line leaves out: full pressure and 0 for the rest. Only x, y and time
  // are required.
  BrushSavePnt p{0, 0, 0, 0x10000, 0, 0, 0, 0};
  constexpr double kNone = 1.0, kNoneMax = 0.0;  // minimum above maximum: no limits
  if (!script_parse_fixed_arg(cursor, "x", &p.h, kNone, kNoneMax)) return false;
  if (!script_parse_fixed_arg(cursor, "y", &p.v, kNone, kNoneMax)) return false;
  if (!script_parse_long_arg(cursor, "time", &p.time, 1, 0)) return false;
  bool ok = true;
  // Runs once; the loop is there so that break can leave it. A line may end after time, prs, brg
  // or whl, but tlt must be followed by brg, and nothing may follow rot.
  do {
    if (script_at_end_of_line(cursor)) break;
    if (!script_parse_fixed_arg(cursor, "prs", &p.pressure, 0.0, 1.0)) return false;
    if (script_at_end_of_line(cursor)) break;
    if (!script_parse_fixed_arg(cursor, "tlt", &p.tilt, 0.0, 1.0)) return false;
    if (!script_parse_fixed_arg(cursor, "brg", &p.bearing, 0.0, 1.0)) return false;
    if (script_at_end_of_line(cursor)) break;
    if (!script_parse_fixed_arg(cursor, "whl", &p.wheel, kNone, kNoneMax)) return false;
    if (script_at_end_of_line(cursor)) break;
    if (!script_parse_fixed_arg(cursor, "rot", &p.rotation, kNone, kNoneMax)) return false;
    ok = script_expect_end_of_line(cursor);
  } while (false);
  if (!ok) return false;
  RecordingBuffer& b = recording_buffer;
  // Writing as soon as the last slot fills keeps a slot free for the next line. A shorter rest
  // waits for the stroke_end line or for write_parsed_points.
  b.points[b.count++] = p;
  if (b.count >= kRecordingBufferPoints) {
    write_buffered_points(session);
    b.count = 0;
  }
  return true;
}

PlaybackState* playback_state(void* argument) { return static_cast<PlaybackState*>(argument); }

// Hands one played point to the stroke calls.
bool play_point(BrushSavePnt p, PlaybackState* state) {
  if (state->mapping_active) {
    const int32_t in[2] = {p.h, p.v};
    int32_t out[2];
    map_recorded_fixed_point(state, in, out);
    p.h = out[0];
    p.v = out[1];
  }
  // The origin is in whole pixels and is added after the mapping, so an origin of 10 moves the
  // mapped point by 655360 in 16.16.
  p.h += paint_target_origin_h() * 65536;
  p.v += paint_target_origin_v() * 65536;
  // The first point starts the stroke, and only when the engine has its buffers. Otherwise the
  // flag stays set and the false result goes back through the play handler.
  if (state->first_point_pending) {
    if (!stroke_engine().test_brush_buffers_allocated()) {
      error_alert(kOutOfMemoryAlert);
      return false;
    }
    stroke_first_point(&p);
    state->first_point_pending = 0;
  } else {
    stroke_next_point(&p);
  }
  return true;
}

// A movie plays on by one frame while the strokes of a long run play.
void advance_frame_if_due(PlaybackState* state) {
  if (!save_frames) return;
  const uint32_t now = tbx_ticks_since_start();
  // Unsigned subtraction gives the right elapsed time even when the tick counter wraps between the
  // two readings.
  if (now - state->last_frame_ticks < static_cast<uint32_t>(frame_interval_ticks)) return;
  // The checkpoint ends before the frame changes and a new one begins after it, so no checkpoint
  // spans two frames.
  end_undo_checkpoint();
  movie_advance_frame(false);
  begin_stroke_undo(kStrokeStartOpcode);
  if (state->mapping_active) restore_frame_selection();
  state->last_frame_ticks = now;
}

bool point_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  // What argument points to depends on the mode: a text cursor when parsing, the PlaybackState
  // when playing.
  switch (mode) {
    case kScriptRegister:
      return true;
    case kScriptParse:
      return parse_point_line(static_cast<ScriptTextCursor*>(argument), session);
    case kScriptPrint: {
      std::vector<BrushSavePnt> points;
      if (!header || !read_point_record(session, *header, &points)) return false;
      for (const BrushSavePnt& p : points) print_point(p);
      return true;
    }
    case kScriptPlay: {
      std::vector<BrushSavePnt> points;
      // The whole record is read before the skip test, so that a skipped stroke still leaves the
      // session at the next record.
      if (!header || !read_point_record(session, *header, &points)) return false;
      PlaybackState* state = playback_state(argument);
      if (!state || state->skip_painting) return true;
      for (size_t i = 0; i < points.size(); ++i) {
        if (!play_point(points[i], state)) return false;
        // Frames advance only between the points of a run, not after its last point and not for
        // single-point records.
        if (is_run(header->opcode) && i + 1 < points.size()) advance_frame_if_due(state);
      }
      return true;
    }
    default: {  // the body is passed over by its length
      if (!header) return false;
      // The length counts the 8-byte header, which is already behind the read position: a kOpPnt9
      // record of length 40 skips 32 bytes. The lower bound keeps a length under 8 from moving the
      // position back.
      session->read_position += static_cast<size_t>(std::max<int32_t>(header->length - 8, 0));
      return true;
    }
  }
}

// Returns false, as error does, so that a check can show its message and fail in one statement.
bool alert(int16_t number) {
  show_alert(number);
  return false;
}

bool error(int16_t number) {
  error_alert(number);
  return false;
}

}  // namespace

void encode_stroke_points(const BrushSavePnt* points, int16_t n, ScriptSession* out) {
  if (n <= 0 || !points || !out) return;
  // A lone point needs no count or deltas: 8 bytes of header and 32 for its eight values make the
  // length of 40.
  if (n == 1) {
    const ScriptRecordHeader h{kOpPnt9, 0, 40};
    session_put_bytes(out, &h, sizeof h, kScriptHeader);
    session_put_bytes(out, &points[0], sizeof(BrushSavePnt), kScriptLongs);
    return;
  }
  int16_t sub = 0;
  const BrushSavePnt& first = points[0];
  // Each bit speaks for the whole run. A single wide h step makes every h delta 32 bits, and a
  // tilt that differs once is written for every point after the first.
  for (int16_t i = 1; i < n; ++i) {
    if (wide_step(points[i - 1].h, points[i].h)) sub |= kRunWideH;
    if (wide_step(points[i - 1].v, points[i].v)) sub |= kRunWideV;
    if (points[i].tilt != first.tilt) sub |= kRunTilt;
    if (points[i].bearing != first.bearing) sub |= kRunBearing;
    if (points[i].rotation != first.rotation) sub |= kRunRotation;
    if (points[i].wheel != first.wheel) sub |= kRunWheel;
  }
  // Six bytes are two 16-bit deltas, a time byte and a pressure byte. Each bit adds two, by
  // widening a delta or adding a 16-bit field. The fixed 42 is the header (8), the count (2) and
  // the first point (32), so three points with changing tilt take 42 + 2 * 8 = 58.
  int32_t step = 6;
  for (int16_t bit : {kRunWideH, kRunWideV, kRunTilt, kRunBearing, kRunRotation, kRunWheel})
    if (sub & bit) step += 2;
  const ScriptRecordHeader h{kOpPnt9Run, sub, 42 + (n - 1) * step};
  session_put_bytes(out, &h, sizeof h, kScriptHeader);
  put16(out, n);
  session_put_bytes(out, &first, sizeof(BrushSavePnt), kScriptLongs);
  // Narrow deltas are taken from the rebuilt position, so their rounding never adds up.
  int32_t rebuilt_h = first.h, rebuilt_v = first.v;
  for (int16_t i = 1; i < n; ++i) {
    const BrushSavePnt& p = points[i];
    // A wide delta is taken modulo 2^32 and the reader adds it the same way, so the position comes
    // back exactly even where the difference does not fit an int32.
    if (sub & kRunWideH) {
      put32(out, static_cast<int32_t>(static_cast<uint32_t>(p.h) - static_cast<uint32_t>(rebuilt_h)));
      rebuilt_h = p.h;
    } else {
      // The shift rounds down to 1/256 pixel: a step of 300 is stored as 1, the rebuilt position
      // moves by 256, and the remaining 44 joins the next delta.
      const auto d = static_cast<int16_t>((static_cast<int64_t>(p.h) - rebuilt_h) >> 8);
      put16(out, d);
      rebuilt_h += d * 256;
    }
    if (sub & kRunWideV) {
      put32(out, static_cast<int32_t>(static_cast<uint32_t>(p.v) - static_cast<uint32_t>(rebuilt_v)));
      rebuilt_v = p.v;
    } else {
      const auto d = static_cast<int16_t>((static_cast<int64_t>(p.v) - rebuilt_v) >> 8);
      put16(out, d);
      rebuilt_v += d * 256;
    }
    const uint8_t bytes[2] = {time_step(points[i - 1].time, p.time), pressure_byte(p.pressure)};
    session_put_bytes(out, bytes, 2, kScriptRaw);
    // The order of these fields is part of the format and read_point_record repeats it. Rotation
    // comes before wheel, although its bit is the higher one.
    if (sub & kRunTilt) put16(out, limit16(p.tilt));
    if (sub & kRunBearing) put16(out, limit16(p.bearing));
    if (sub & kRunRotation) put16(out, limit16(p.rotation));
    if (sub & kRunWheel) put16(out, limit16(p.wheel));
  }
}

bool read_point_record(ScriptSession* session, const ScriptRecordHeader& header,
                       std::vector<BrushSavePnt>* out) {
  // The header has been read already and the session stands at the record's body. After a false
  // result out may hold the points read so far, so callers must not use it.
  out->clear();
  const int values = first_point_values(header.opcode);
  int16_t n = 1;
  if (is_run(header.opcode)) {
    uint16_t count = 0;
    if (!get16(session, &count)) return false;
    n = static_cast<int16_t>(count);
    // Bounds the loop by what a writer can produce. A stored count above 0x7FFF turns negative in
    // the cast and fails here too.
    if (n < 1 || n > kRecordingBufferPoints) return false;
  }
  int32_t v[8] = {};
  if (session_get_bytes(session, v, values * 4, kScriptLongs) != 0) return false;
  // p is carried from point to point: deltas are added to it, and a field whose bit is clear keeps
  // the first point's value throughout the run.
  BrushSavePnt p = point_from_values(v, values);
  out->push_back(p);
  const int16_t sub = header.sub_code;
  for (int16_t i = 1; i < n; ++i) {
    uint16_t w = 0;
    int32_t l = 0;
    if (sub & kRunWideH) {
      if (!get32(session, &l)) return false;
      p.h = static_cast<int32_t>(static_cast<uint32_t>(p.h) + static_cast<uint32_t>(l));
    } else {
      if (!get16(session, &w)) return false;
      p.h += static_cast<int16_t>(w) * 256;
    }
    if (sub & kRunWideV) {
      if (!get32(session, &l)) return false;
      p.v = static_cast<int32_t>(static_cast<uint32_t>(p.v) + static_cast<uint32_t>(l));
    } else {
      if (!get16(session, &w)) return false;
      p.v += static_cast<int16_t>(w) * 256;
    }
    uint8_t bytes[2];
    if (session_get_bytes(session, bytes, 2, kScriptRaw) != 0) return false;
    p.time += bytes[0];
    p.pressure = from_pressure_byte(bytes[1]);
    if (sub & kRunTilt) {
      if (!get16(session, &w)) return false;
      p.tilt = from16(w);
    }
    if (sub & kRunBearing) {
      if (!get16(session, &w)) return false;
      p.bearing = from16(w);
    }
    if (sub & kRunRotation) {
      if (!get16(session, &w)) return false;
      p.rotation = from16(w);
    }
    if (sub & kRunWheel) {
      if (!get16(session, &w)) return false;
      p.wheel = from16(w);
    }
    out->push_back(p);
  }
  return true;
}

void write_buffered_points(ScriptSession* session) {
  // Count is not reset here; a caller that goes on adding points must set it to 0, or the same
  // points are written again.
  encode_stroke_points(recording_buffer.points, recording_buffer.count, session);
}

void write_parsed_points(ScriptSession* session) {
  if (recording_buffer.count <= 0) return;
  write_buffered_points(session);
  recording_buffer.count = 0;
}

void flush_recorded_points() {
  if (recording_buffer.count <= 0 || !any_session_recording()) return;
  // Encoded once into a scratch session, whose finished bytes then go out as they are, so every
  // recording session gets the same run.
  ScriptSession encoded;
  write_buffered_points(&encoded);
  record_to_all_sessions(encoded.bytes.data(), static_cast<int32_t>(encoded.bytes.size()), kScriptRaw);
}

void record_painted_points() {
  if (recording_buffer.count <= 0 || !any_session_recording()) return;
  flush_recorded_points();
  // The next point starts a new run and is stored whole, so its position does not build on the run
  // before the break.
  recording_buffer.count = 0;
}

void begin_recorded_stroke() {
  // Points left over from earlier use must not enter this stroke's first run.
  recording_buffer.count = 0;
  record_opcode(kOpStrokeStart);
}

void round_to_run_precision(const BrushSavePnt& first, const BrushSavePnt& previous, BrushSavePnt* p) {
  // Narrow steps are floored to 1/256 pixel from the point before, as the writer does; a wide
  // step is kept whole.
  auto narrow = [](int32_t from, int32_t* to) {
    // Both writer and rounding floor the step: from 1000 to 1300 the step of 300 becomes 256 and
    // the point moves to 1256. A position rounded this way is rebuilt exactly from its record.
    if (!wide_step(from, *to)) *to = from + static_cast<int32_t>(((static_cast<int64_t>(*to) - from) >> 8) * 256);
  };
  narrow(previous.h, &p->h);
  narrow(previous.v, &p->v);
  // The point before is already rounded, so ticks cut off at 255 are made up by later steps:
  // points at 0, 300 and 310 are kept as 0, 255 and 310.
  p->time = previous.time + time_step(previous.time, p->time);
  p->pressure = from_pressure_byte(pressure_byte(p->pressure));
  // A pen value that never leaves the run's first is not written, and so stays whole.
  for (auto field : {&BrushSavePnt::tilt, &BrushSavePnt::bearing, &BrushSavePnt::rotation, &BrushSavePnt::wheel})
    if (p->*field != first.*field) p->*field = from16(limit16(p->*field));
}

void append_recorded_point(BrushSavePnt* p) {
  RecordingBuffer& b = recording_buffer;
  if (b.count >= kRecordingBufferPoints) b.count = 0;
  // While a session records, the stroke paints the values its record keeps, so that playing
  // the script paints the same pixels; the run's first point is written whole.
  if (b.count > 0 && any_session_recording()) round_to_run_precision(b.points[0], b.points[b.count - 1], p);
  // Stored after rounding, because the next point's step is measured from this stored value.
  b.points[b.count++] = *p;
  // The buffer is emptied even when no session records; the flush then returns at once and the
  // points are simply dropped.
  if (b.count >= kRecordingBufferPoints) {
    flush_recorded_points();
    b.count = 0;
  }
}

void end_recorded_stroke() {
  flush_recorded_points();
  recording_buffer.count = 0;
  record_opcode(kOpStrokeEnd);
}

bool pnt_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  // Each opcode has a handler function of its own, but the work is shared: point_command tells the
  // forms apart by the opcode in the header.
  return point_command(mode, session, header, argument);
}
bool pnt6_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  return point_command(mode, session, header, argument);
}
bool pnt9_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  return point_command(mode, session, header, argument);
}
bool pnt_run_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  return point_command(mode, session, header, argument);
}
bool pnt6_run_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  return point_command(mode, session, header, argument);
}
bool pnt9_run_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  return point_command(mode, session, header, argument);
}

bool check_stroke_can_paint(StrokeCheckCaller caller, uint8_t* skip_painting) {
  // The checks can change the document by adding or converting a layer, so their order matters:
  // the layer is settled first and the paint target set after it. skip_painting is only ever set
  // here, so the caller must clear it beforehand.
  const bool playback = caller == StrokeCheckCaller::playback;
  const BrushVariantRecord& b = current_brush_variant;
  canvas* c = current_canvas;
  if (!c) return error(kErrorNoPaintTarget);
  const int16_t method_category = get_method_category();
  const int32_t channel_kind = channel_entry_kind(c->current_channel);
  const bool mask_channel = channel_kind >= 1 && channel_kind <= 4;
  cruiser* item = c->current_layer;
  // Without a current layer the canvas counts as an image layer in the kind tests below.
  const int16_t layer_kind = item ? item->kind : static_cast<int16_t>(kind_image_layer);

  // 1. a clone brush needs its source
  if ((method_category == kMethodCategorySelection || b.clone_sample) && !clone_source) {
    if (!playback) return alert(30);
    // Answer 2 stops all playback. Any other answer passes over this stroke only, and the
    // remaining checks still run.
    if (show_alert(kAlertNeedsCloneSource) == 2) {
      stop_all_playback = 1;
      return false;
    }
    *skip_painting = 1;
  }
  // 2. watercolour brushes paint watercolour layers only
  const bool watercolour = (b.dab_type >= 19 && b.dab_type <= 23) ||
                           (b.dab_type < 4 && b.pen_type >= 22 && b.pen_type <= 24);
  if (watercolour) {
    if (mask_channel) return alert(kAlertWatercolourOnChannel);
    // A layer of another kind is not refused: a new watercolour layer is made for the stroke, and
    // only a failure to make it stops here. Liquid-ink brushes are treated the same way below.
    if (layer_kind != kind_watercolour_layer && !new_water_color_layer(!playback)) return false;
  } else if (layer_kind == kind_watercolour_layer) {
    return alert(kAlertNotWatercolourBrush);
  }
  // 3. liquid-ink brushes paint liquid-ink layers only
  if (b.dab_type != brush::kDabEraser) {
    // The eraser never gets here, so this step does not refuse it on a liquid-ink layer.
    const bool liquid_ink = b.dab_type >= 14 && b.dab_type <= 18;
    if (liquid_ink) {
      if (mask_channel) return error(kErrorLiquidInkOnChannel);
      if (layer_kind != kind_liquid_ink_layer && !new_liquid_ink_layer(!playback, false)) return false;
    } else if (layer_kind == kind_liquid_ink_layer) {
      return error(kErrorNotLiquidInkBrush);
    }
  }
  // 4. to 7.
  if (b.pen_type >= 35 && b.pen_type <= 39 && mask_channel) return error(kErrorPenOnChannel);
  if (c->current_channel && channel_kind != 1 && !channel_entry_paintable(c->current_channel))
    return error(kErrorChannelNotPaintable);
  if (b.stroke_type == brush::kStrokeImageHose && !nozzle_params.nozzle) {
    if (show_alert_style2(kAlertNoNozzle) != 1) return false;
    // Loading must also leave a nozzle in place; success alone is not enough to go on.
    if (!load_current_nozzle() || !nozzle_params.nozzle) return false;
  }
  // Read again because the steps above may have made a new current layer.
  item = c->current_layer;
  if (item && item->kind == kind_group) return error(kErrorGroupLayer);
  // Shapes and texts become image layers before they can be a target.
  if (item && !c->current_channel && (item->kind == kind_shape || item->kind == kind_text)) {
    // Playback commits without asking, and a failure does not stop it: the layer keeps its kind,
    // and the test below marks the stroke to be skipped. Outside playback a refusal ends the
    // check.
    const bool converted = playback ? commit_layer(item) : confirm_commit_layer(item);
    if (!converted && !playback) return false;
    item = c->current_layer;
    if (!item || item->kind != kind_image_layer) *skip_painting = 1;
  }
  // 8.
  if (!set_paint_target()) return error(kErrorNoPaintTarget);
  picture* p = current_paint_picture();
  stroke_engine().set_pen_type();
  if (p && p->kind == kind_dynamic_layer) {
    if (dynamic_layer_painted_by_plugin) {
      if (auto* d = dynamic_cast<cruiser_plugin*>(p)) lock_layer_plugin(d);
      // Remembered so that the stroke's end, or finish_open_stroke, can release the lock.
      locked_plugin_picture = p;
    } else {
      const bool converted = playback ? commit_layer(p) : confirm_commit_layer(p);
      if (!converted && !playback) return false;
      // Committing may replace the picture the target was set to, so the target is set and read
      // once more.
      if (!set_paint_target()) return error(kErrorNoPaintTarget);
      p = current_paint_picture();
      if (!p || p->kind != kind_image_layer) *skip_painting = 1;
    }
  }
  if (plugin_brush_active() && p &&
      is_pixel_layer_kind(p->kind) &&
      channel_kind != 0)
    return error(kErrorPluginBrushOnChannel);
  return true;
}

bool stroke_start_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse:
      if (!script_expect_end_of_line(static_cast<ScriptTextCursor*>(argument))) return false;
      // Points of an earlier stroke whose stroke_end line never came are dropped here.
      recording_buffer.count = 0;
      session_put_opcode(session, kOpStrokeStart);
      return true;
    case kScriptPrint:
      script_print_line("stroke_start\n");
      return true;
    case kScriptPlay: {
      PlaybackState* state = playback_state(argument);
      if (!state) return false;
      // Set before anything below can fail, so that finish_open_stroke can still close the stroke.
      state->stroke_open = 1;
      state->first_point_pending = 1;
      state->skip_painting = 0;
      // The substitution comes before the dab and paint checks so that they judge the brush the
      // stroke is played with. stroke_end_command swaps it out again.
      the_brush_substitution().swap_in();
      if (dab_needs_rebuild()) {
        build_brush_with_name(the_captured_dab.handle, true);
        rebuild_brush_if_dab_changed(true);
        enable_bound_controls(false, kBoundControlsBrush, false);
        // A dab that still needs rebuilding cannot paint this stroke, so its points are read but
        // passed over.
        if (dab_needs_rebuild()) state->skip_painting = 1;
      }
      return check_stroke_can_paint(StrokeCheckCaller::playback, &state->skip_painting);
    }
    default:
      return true;
  }
}

bool stroke_end_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse:
      if (!script_expect_end_of_line(static_cast<ScriptTextCursor*>(argument))) return false;
      // Fewer than twenty points may still be waiting; they have to be written before the end
      // opcode to belong to this stroke.
      if (recording_buffer.count > 0) write_buffered_points(session);
      recording_buffer.count = 0;
      session_put_opcode(session, kOpStrokeEnd);
      return true;
    case kScriptPrint:
      script_print_line("stroke_end\n");
      return true;
    case kScriptPlay: {
      PlaybackState* state = playback_state(argument);
      if (!state) return false;
      state->stroke_open = 0;
      // A skipped stroke handed no points to the stroke loop, so there is nothing to finish. The
      // unlock and the swap still run, since the start record may have locked and swapped before
      // the skip was decided.
      if (!state->skip_painting) finish_stroke();
      unlock_locked_plugin();
      the_brush_substitution().swap_out();
      return true;
    }
    default:
      return true;
  }
}

void finish_open_stroke(PlaybackState* state) {
  // Stands in for the end record when playback breaks off within a stroke. Clearing stroke_open
  // makes a second call do nothing.
  if (!state || !state->stroke_open) return;
  state->stroke_open = 0;
  if (!state->skip_painting) finish_stroke();
  unlock_locked_plugin();
}

bool register_stroke_records() {
  struct Row {
    int16_t opcode;
    const char* keyword;
    ScriptCommandHandler handler;
    uint16_t flags;
  };
  // Runs have no keyword because script text holds their points as separate pnt lines.
  static const Row rows[] = {
      {kOpStrokeStart, "stroke_start", stroke_start_command, kStrokeRecordFlags},
      {kOpStrokeEnd, "stroke_end", stroke_end_command, kStrokeEndFlags},
      {kOpPnt, "pnt", pnt_command, kStrokeRecordFlags},
      {kOpPnt6, "pnt6", pnt6_command, kStrokeRecordFlags},
      {kOpPnt9, "pnt9", pnt9_command, kStrokeRecordFlags},
      {kOpPntRun, nullptr, pnt_run_command, kStrokeRecordFlags},
      {kOpPnt6Run, nullptr, pnt6_run_command, kStrokeRecordFlags},
      {kOpPnt9Run, nullptr, pnt9_run_command, kStrokeRecordFlags},
  };
  bool ok = true;
  for (const Row& r : rows) {
    // An opcode that already has its handler is passed over, so registering again does no harm. A
    // failed row does not stop the others; it only makes the result false.
    if (script_opcode_handler(r.opcode) == r.handler) continue;
    if (register_script_opcode(r.opcode, r.handler, r.flags) != 0) ok = false;
    if (r.keyword && register_script_command_name(r.keyword, r.handler) != 0) ok = false;
    // Every pointer is null in this call, so a handler must return from this mode without using
    // them.
    r.handler(kScriptRegister, nullptr, nullptr, nullptr);
  }
  return ok;
}
