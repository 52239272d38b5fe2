/*
 * Gives four script commands their text form, their binary record, their playback and their
 * parameter descriptions. A handler gets a mode and passes it on: parsing turns text into a
 * record, printing turns a record into text, playing applies it, and describing reports where each
 * parameter lies. The set_shape_attr record stores 13 presence flags and then only the fields
 * present; the defaults record always stores its fields in full. Playing first fills the shared
 * shape attribute parameters, and the record functions read their values back from there. The
 * order of fields therefore has to agree in parser, printer, reader, writer and describer.
 */
#include "shapes/shape_attr_scripts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "document/layers/layer_commands.h"
#include "document/layers/layer_controls.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "commands/control_binding.h"
#include "document/undo/undo_checkpoint.h"
#include "files/text_truncation.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "shapes/default_shape_attributes.h"
#include "shapes/shape_attributes.h"
#include "shapes/shape_geometry.h"
#include "tbx_fixed.h"

namespace {

using PutBytes = std::function<bool(const void*, int32_t, int16_t)>;

// One 16-bit flag for each of the 13 fields, 26 bytes in all; with the record header that makes
// 34.
constexpr int32_t kFlagsBytes = 2 * kShapeAttrFieldCount;
constexpr int32_t kSetShapeAttrBaseLength = kRecordHeaderBytes + kFlagsBytes;  // 34
// The header's 8 bytes plus 38 bytes of fields: five 16-bit values make 10 and seven 32-bit values
// make 28.
constexpr int32_t kSetDefShapeAttrLength = 46;
constexpr int32_t kBareRecordLength = kRecordHeaderBytes;

// The kind decides both the stored width and the conversion: switches and shorts take 16 bits,
// colours and fixed values 32, and a name as many bytes as its text needs.
enum class FieldKind { Switch, Colour, Fixed, Short, Name };

struct FieldRow {
  const char* keyword;
  FieldKind kind;
  // Used when text is parsed, for shorts, switches and fixed values; colours and names leave it at
  // 0 because their parsers ignore it.
  double most;  // the text's upper limit; the lower is 0
  // The number under which the parameter is described. The labels run on without gaps, and
  // describe_defaults counts on that.
  int16_t label;
};

// The record list's fields in their order; the order is stored in every record.
constexpr FieldRow kFields[kShapeAttrFieldCount] = {
    {"stroke", FieldKind::Switch, 1, 358},         {"stroke_color", FieldKind::Colour, 0, 359},
    {"stroke_width", FieldKind::Fixed, 50, 360},   {"stroke_opacity", FieldKind::Fixed, 1, 361},
    {"cap", FieldKind::Short, 2, 362},             {"join", FieldKind::Short, 2, 363},
    {"miter_limit", FieldKind::Fixed, 50, 364},    {"fill", FieldKind::Switch, 1, 365},
    {"fill_color", FieldKind::Colour, 0, 366},     {"fill_opacity", FieldKind::Fixed, 1, 367},
    {"even_odd_fill", FieldKind::Switch, 1, 368},  {"flatness", FieldKind::Fixed, 100, 369},
    {"shape_name", FieldKind::Name, 0, 370},
};

// The values of one record list as the record holds them: switches and shorts as 16 bits,
// colours and 16.16 values (opacities widened) as 32 bits, the name as its text.
struct FieldValues {
  int32_t value[kShapeAttrFieldCount] = {};
  std::string name;
};

bool short_field(int16_t field) { return kFields[field].kind == FieldKind::Switch || kFields[field].kind == FieldKind::Short; }

// The stored name: a length byte and the characters, padded to an even size.
std::vector<uint8_t> name_bytes(const std::string& name) {
  // One length byte allows 255 characters at most, and longer names are cut. "cap" takes 1 + 3 = 4
  // bytes without padding, "edge" takes 1 + 4 + 1 = 6.
  const size_t n = std::min<size_t>(name.size(), 255);
  std::vector<uint8_t> bytes(1 + n + (n % 2 == 0 ? 1 : 0), 0);
  bytes[0] = static_cast<uint8_t>(n);
  std::memcpy(bytes.data() + 1, name.data(), n);
  return bytes;
}

// Must agree with what put_field writes for the same field, because the record's length goes out
// in the header before any field does.
int32_t field_size(int16_t field, const FieldValues& v) {
  if (field == kFieldName) return static_cast<int32_t>(name_bytes(v.name).size());
  return short_field(field) ? 2 : 4;
}

// Passes on the conversion with the bytes, so the sink knows whether it gets words, longs, colours
// or raw text.
bool put_field(const PutBytes& put, int16_t field, const FieldValues& v) {
  if (field == kFieldName) {
    const std::vector<uint8_t> bytes = name_bytes(v.name);
    return put(bytes.data(), static_cast<int32_t>(bytes.size()), kScriptRaw);
  }
  if (short_field(field)) {
    const int16_t word = static_cast<int16_t>(v.value[field]);
    return put(&word, 2, kScriptWords);
  }
  const int16_t conversion = kFields[field].kind == FieldKind::Colour ? kScriptColours : kScriptLongs;
  return put(&v.value[field], 4, conversion);
}

// Works for a single session as well as for all recording ones, since the bytes go out through the
// given sink. With only stroke and stroke_width present the length is 34 + 2 + 4 = 40.
bool put_set_shape_attr(const PutBytes& put, const uint8_t present[kShapeAttrFieldCount], const FieldValues& v) {
  int32_t length = kSetShapeAttrBaseLength;
  int16_t flags[kShapeAttrFieldCount] = {};
  for (int16_t f = 0; f < kShapeAttrFieldCount; ++f) {
    // Flags are reduced to 0 or 1 here, so callers may pass any nonzero byte for a present field.
    flags[f] = present[f] ? 1 : 0;
    if (flags[f]) length += field_size(f, v);
  }
  const ScriptRecordHeader h{kSetShapeAttrOpcode, 0, length};
  if (!put(&h, sizeof h, kScriptHeader) || !put(flags, sizeof flags, kScriptWords)) return false;
  for (int16_t f = 0; f < kShapeAttrFieldCount; ++f)
    if (flags[f] && !put_field(put, f, v)) return false;
  return true;
}

// The counterpart of put_field: each call consumes exactly one field, so fields must be read in
// record order and absent ones not at all.
bool read_field(ScriptSession* session, int16_t field, FieldValues& v) {
  if (field == kFieldName) {
    uint8_t length = 0;
    if (session_get_bytes(session, &length, 1, kScriptRaw) != kSessionDelivered) return false;
    // The padding byte is read with the characters, otherwise the next read would start one byte
    // early. A length of 4 reads 5 bytes, a length of 3 reads 3; the resize then drops the
    // padding.
    std::string text(length + (length % 2 == 0 ? 1 : 0), '\0');
    if (session_get_bytes(session, text.data(), static_cast<int32_t>(text.size()), kScriptRaw) != kSessionDelivered)
      return false;
    text.resize(length);
    v.name = text;
    return true;
  }
  if (short_field(field)) {
    int16_t word = 0;
    if (session_get_bytes(session, &word, 2, kScriptWords) != kSessionDelivered) return false;
    v.value[field] = word;
    return true;
  }
  const int16_t conversion = kFields[field].kind == FieldKind::Colour ? kScriptColours : kScriptLongs;
  return session_get_bytes(session, &v.value[field], 4, conversion) == kSessionDelivered;
}

bool read_flags(ScriptSession* session, uint8_t present[kShapeAttrFieldCount]) {
  int16_t flags[kShapeAttrFieldCount] = {};
  if (session_get_bytes(session, flags, sizeof flags, kScriptWords) != kSessionDelivered) return false;
  for (int f = 0; f < kShapeAttrFieldCount; ++f) present[f] = flags[f] ? 1 : 0;
  return true;
}

// Gathers the current parameters in the form of a record. Opacities are widened without scaling,
// so a 16-bit 0xFFFF becomes 65535, just below 1.0 in 16.16, and still prints as 1.000.
FieldValues values_of_params() {
  const ShapeAttributeParams& p = shape_attr_params();
  FieldValues v;
  v.value[kFieldStroke] = p.stroke_on;
  v.value[kFieldStrokeColor] = static_cast<int32_t>(p.stroke_color);
  v.value[kFieldStrokeWidth] = p.stroke_width;
  v.value[kFieldStrokeOpacity] = p.stroke_opacity;
  v.value[kFieldCap] = p.cap;
  v.value[kFieldJoin] = p.join;
  v.value[kFieldMiterLimit] = p.miter_limit;
  v.value[kFieldFill] = p.fill_on;
  v.value[kFieldFillColor] = static_cast<int32_t>(p.fill_color);
  v.value[kFieldFillOpacity] = p.fill_opacity;
  v.value[kFieldEvenOdd] = p.even_odd;
  v.value[kFieldFlatness] = p.flatness;
  v.name = first_characters(p.name, kShapeAttrNameChars);
  return v;
}

// Keeps only the session pointer, so the sink must not be used longer than the session lives.
PutBytes to_session(ScriptSession* session) {
  return [session](const void* data, int32_t count, int16_t conversion) {
    return session_put_bytes(session, data, count, conversion);
  };
}

// Reports success for every write, because the recording call gives no result that is looked at
// here.
PutBytes to_recording_sessions() {
  return [](const void* data, int32_t count, int16_t conversion) {
    record_to_all_sessions(data, count, conversion);
    return true;
  };
}

// The colour is packed with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x336699
// gives "red 51 green 102 blue 153".
std::string channel_text(uint32_t colour) {
  char text[64];
  std::snprintf(text, sizeof text, "red %d green %d blue %d", static_cast<int>((colour >> 16) & 255),
                static_cast<int>((colour >> 8) & 255), static_cast<int>(colour & 255));
  return text;
}

// A real number at the cursor, read as far as it can continue a number: a value printed right
// before the next keyword (as "1.000cap") reads back whole.
bool parse_fixed_number(ScriptTextCursor* cursor, int32_t* out, double most) {
  script_skip_blanks(cursor);
  char text[64] = {};
  // The script text has a known end but is not taken to be zero-terminated, so up to 63 characters
  // are copied for strtod into a cleared buffer.
  const size_t n = std::min<size_t>(sizeof text - 1, static_cast<size_t>(cursor->end - cursor->position));
  std::memcpy(text, cursor->position, n);
  // strtod skips line ends as blanks, so without this cut a missing value would be taken from the
  // next line.
  for (size_t i = 0; i < n; ++i)
    if (text[i] == '\r' || text[i] == '\n') text[i] = 0;
  if (!text[0]) {
    set_script_error(kScriptErrorNoValue);
    return false;
  }
  char* stop = nullptr;
  const double v = std::strtod(text, &stop);
  // Infinity and NaN are words strtod accepts, and a huge number overflows to infinity; all of
  // them are refused here, before the clamp.
  if (stop == text || !std::isfinite(v)) {
    set_script_error(kScriptErrorNotANumber, script_next_word(cursor));
    return false;
  }
  // The cursor moves only once a number is accepted. Values out of range are clamped, not refused:
  // 75 with a limit of 50 gives 50, and -3 gives 0. Rounding is to the nearest 16.16 step, so 0.1
  // becomes 6554.
  cursor->position += stop - text;
  *out = static_cast<int32_t>(std::trunc(std::clamp(v, 0.0, most) * 65536.0 + 0.5));
  return true;
}

bool expect_keyword(ScriptTextCursor* cursor, const char* word) {
  if (script_match_keyword(cursor, word)) return true;
  // The error tells a line that ended too early from one with a different word in this place.
  set_script_error(script_at_end_of_line(cursor) ? kScriptErrorMissingKeyword : kScriptErrorWrongKeyword, word);
  return false;
}

bool parse_colour(ScriptTextCursor* cursor, int32_t* out) {
  uint32_t colour = 0;
  if (!script_parse_rgb_args(cursor, &colour)) return false;
  *out = static_cast<int32_t>(colour);
  return true;
}

bool parse_field(ScriptTextCursor* cursor, int16_t field, FieldValues& v) {
  const FieldRow& row = kFields[field];
  switch (row.kind) {
    case FieldKind::Switch:
    case FieldKind::Short: {
      int16_t word = 0;
      // No keyword is passed because the callers have already consumed it; the table's limit
      // narrows to 1 for switches and 2 for cap and join.
      if (!script_parse_short_arg(cursor, nullptr, &word, 0, static_cast<int16_t>(row.most))) return false;
      v.value[field] = word;
      return true;
    }
    case FieldKind::Colour:
      return parse_colour(cursor, &v.value[field]);
    case FieldKind::Fixed:
      return parse_fixed_number(cursor, &v.value[field], row.most);
    case FieldKind::Name:
      return script_parse_quoted_pstring(cursor, &v.name);
  }
  return false;
}

// Expects the 13 flags on the first line, then one line for each flag that is set, in table order
// and opened by the field's keyword, then the closing line. The record is written only after all
// of it was parsed, so a faulty text puts nothing into the session.
bool parse_set_shape_attr(ScriptSession* session, ScriptTextCursor* cursor) {
  if (!expect_keyword(cursor, "recordlist")) return false;
  uint8_t present[kShapeAttrFieldCount] = {};
  for (int16_t f = 0; f < kShapeAttrFieldCount; ++f) {
    int16_t flag = 0;
    if (!script_parse_short_arg(cursor, nullptr, &flag, 0, 1)) return false;
    present[f] = static_cast<uint8_t>(flag);
  }
  if (!script_expect_end_of_line(cursor)) return false;
  FieldValues v;
  for (int16_t f = 0; f < kShapeAttrFieldCount; ++f)
    if (present[f] && (!script_read_continuation_line(cursor, kFields[f].keyword) || !parse_field(cursor, f, v) ||
                       !script_expect_end_of_line(cursor)))
      return false;
  if (!script_read_continuation_line(cursor, "end_shape_attributes") || !script_expect_end_of_line(cursor)) return false;
  return put_set_shape_attr(to_session(session), present, v);
}

// Writes one field as parse_set_shape_attr reads it back. Lengths keep one decimal and opacities
// three, so the text can be coarser than the record: a width of 1.04 prints as 1.0.
std::string field_line(int16_t field, const FieldValues& v) {
  const FieldRow& row = kFields[field];
  char text[320];
  switch (field) {
    case kFieldStrokeColor:
    case kFieldFillColor:
      std::snprintf(text, sizeof text, "%s %s\n", row.keyword, channel_text(static_cast<uint32_t>(v.value[field])).c_str());
      break;
    case kFieldStrokeWidth:
    case kFieldMiterLimit:
    case kFieldFlatness:
      std::snprintf(text, sizeof text, "%s %4.1f\n", row.keyword, v.value[field] / 65536.0);
      break;
    case kFieldStrokeOpacity:
    case kFieldFillOpacity:
      std::snprintf(text, sizeof text, "%s %5.3f\n", row.keyword, v.value[field] / 65536.0);
      break;
    case kFieldName:
      return std::string(row.keyword) + " " + quoted_script_text(v.name) + "\n";
    default:
      std::snprintf(text, sizeof text, "%s %d\n", row.keyword, v.value[field]);
      break;
  }
  return text;
}

bool print_set_shape_attr(ScriptSession* session) {
  uint8_t present[kShapeAttrFieldCount] = {};
  if (!read_flags(session, present)) return false;
  std::string flags = "set_shape_attr recordlist";
  for (int f = 0; f < kShapeAttrFieldCount; ++f) flags += " " + std::to_string(present[f]);
  script_print_line(flags + "\n");
  FieldValues v;
  // The session is read forward, so each field is printed as soon as it has been read, and absent
  // fields must not be read.
  for (int16_t f = 0; f < kShapeAttrFieldCount; ++f) {
    if (!present[f]) continue;
    if (!read_field(session, f, v)) return false;
    script_print_line(field_line(f, v));
  }
  script_print_line("end_shape_attributes\n");
  return true;
}

// One field of the played record applied to the selected layers, with what each change must
// draw again.
void apply_field(int16_t field, const FieldValues& v) {
  ShapeAttributeParams& p = shape_attr_params();
  const int32_t value = v.value[field];
  // The functions passed on get only a layer and no value, so each case has to store the new value
  // in the parameters before its first pass.
  auto pass = [](void (*fn)(cruiser*)) { for_each_selected_layer(fn); };
  switch (field) {
    case kFieldStroke:
      p.stroke_on = value != 0;
      pass(apply_stroke_switch);
      pass(refresh_shape_bounds_and_view);
      break;
    case kFieldStrokeColor:
      p.stroke_color = static_cast<uint32_t>(value);
      pass(apply_stroke_color);
      pass(refresh_shape_view_deep);
      break;
    case kFieldStrokeWidth:
      p.stroke_width = value;
      pass(apply_stroke_width);
      // A different width changes how far the stroke reaches, so the bounds are refreshed as well
      // as the view; a colour needs only the view.
      pass(refresh_shape_bounds_and_view);
      set_shape_stroke_width(value);
      break;
    case kFieldStrokeOpacity:
      // The record holds 16.16 but the parameter a narrower opacity, hence the conversion before
      // the value is stored.
      p.stroke_opacity = shape_opacity_of_fixed(value);
      pass(apply_stroke_opacity);
      pass(refresh_shape_view_deep);
      break;
    case kFieldCap:
    case kFieldJoin:
      (field == kFieldCap ? p.cap : p.join) = static_cast<uint16_t>(value);
      // The view is refreshed once before the layers change and once more with the bounds
      // afterwards, because a new cap or join can alter the outline's extent.
      pass(refresh_shape_view_deep);
      pass(field == kFieldCap ? apply_cap : apply_join);
      pass(refresh_shape_bounds_and_view);
      break;
    case kFieldMiterLimit:
      p.miter_limit = value;
      pass(apply_miter_limit);
      pass(refresh_shape_bounds_and_view);
      break;
    case kFieldFill:
      p.fill_on = value != 0;
      pass(apply_fill_switch);
      pass(refresh_shape_bounds_and_view);
      // Takes the state from the parameter just set, so the bound controls show what was applied.
      set_bound_controls_bool(kShapeFillSwitchControl, p.fill_on != 0, false);
      break;
    case kFieldFillColor:
      p.fill_color = static_cast<uint32_t>(value);
      pass(apply_fill_color);
      pass(refresh_shape_view_deep);
      break;
    case kFieldFillOpacity:
      p.fill_opacity = shape_opacity_of_fixed(value);
      pass(apply_fill_opacity);
      pass(refresh_shape_view_deep);
      // The control gets the 16.16 value of the record, not the converted opacity.
      set_layer_opacity_control(value);
      break;
    case kFieldEvenOdd:
      p.even_odd = value != 0;
      pass(apply_fill_rule);
      pass(refresh_shape_view_deep);
      break;
    case kFieldFlatness:
      p.flatness = value;
      pass(apply_flatness);
      break;
    case kFieldName:
      p.name = first_characters(v.name, kShapeAttrNameChars);
      pass(apply_shape_name);
      break;
    default:
      break;
  }
}

bool play_set_shape_attr(ScriptSession* session) {
  uint8_t present[kShapeAttrFieldCount] = {};
  if (!read_flags(session, present)) return false;
  // The undo step has to begin before the first field is applied, so that it holds the attributes
  // as they were.
  begin_shape_attributes_undo(kSetShapeAttrOpcode);
  FieldValues v;
  for (int16_t f = 0; f < kShapeAttrFieldCount; ++f) {
    if (!present[f]) continue;
    if (!read_field(session, f, v)) return false;
    // A single FieldValues serves the whole loop; each pass uses only the entry that was read just
    // before.
    apply_field(f, v);
  }
  if (current_canvas) set_document_changed(current_canvas->document_changed, true);
  // Records the values from the parameters that apply_field has just filled, with the same
  // presence flags as the played record.
  record_set_shape_attr(present);
  return true;
}

// Reports one field's place and range, then reads past it so that the next call finds the next
// field.
bool describe_field(ScriptSession* session, int16_t field, FieldValues& v) {
  const int16_t label = kFields[field].label;
  // Taken before the read, because the description must point at the start of the field.
  const int32_t at = session_tell(session);
  switch (field) {
    case kFieldStroke:
    case kFieldFill:
    case kFieldEvenOdd:
      describe_script_flag_param(label, at);
      break;
    case kFieldStrokeColor:
    case kFieldFillColor:
      describe_script_color_param(label, at);
      break;
    case kFieldStrokeWidth:
      // Limits are in 16.16: 0x320000 is 50.0, and the ratio of 1 to 100 is a hundredth.
      describe_script_fixed_param(label, at, 0, 0x320000, tbx_fixed_ratio(1, 100), 2);
      break;
    case kFieldStrokeOpacity:
    case kFieldFillOpacity:
      describe_script_fixed_param(label, at, 0, 0x10000, tbx_fixed_ratio(1, 256), 0);
      break;
    case kFieldCap:
    case kFieldJoin:
      describe_script_short_param(label, at, 0, 2);
      break;
    case kFieldMiterLimit:
      describe_script_fixed_param(label, at, 0, 0x320000, tbx_fixed_ratio(1, 10), 2);
      break;
    case kFieldFlatness:
      describe_script_fixed_param(label, at, 0x10000, 0x640000, 0x10000, 1);
      break;
    case kFieldName: {
      // The name must be read first, since only its length byte tells how large the block is. The
      // size reported spans that byte and any padding: 6 for "edge".
      if (!read_field(session, field, v)) return false;
      describe_script_data_block(label, at, session_tell(session) - at);
      return true;
    }
    default:
      break;
  }
  return read_field(session, field, v);
}

bool describe_set_shape_attr(ScriptSession* session) {
  uint8_t present[kShapeAttrFieldCount] = {};
  if (!read_flags(session, present)) return false;
  FieldValues v;
  // Only fields that are present take up room in the record, so an absent one is neither described
  // nor skipped over.
  for (int16_t f = 0; f < kShapeAttrFieldCount; ++f)
    if (present[f] && !describe_field(session, f, v)) return false;
  return true;
}

// The colour commands: the default shape's colours to the selected shapes (not into the members
// of a selected group), one undo step, the bare record.
bool default_colours_command(int16_t mode, ScriptSession* session, void* argument, bool stroke) {
  const int16_t opcode = stroke ? kShapeStrokeColorOpcode : kShapeFillColorOpcode;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!script_expect_end_of_line(cursor)) return false;
      // No colour is stored, so the header is the whole record.
      const ScriptRecordHeader h{opcode, 0, kBareRecordLength};
      return session_put_bytes(session, &h, sizeof h, kScriptHeader);
    }
    case kScriptPrint:
      script_print_line(stroke ? "shape_stroke_color\n" : "shape_fill_color\n");
      return true;
    case kScriptPlay:
      // The colours are those of the defaults at the moment of playing, so the same script can
      // give different colours in different sessions.
      give_default_colours_to_selected_shapes(stroke);
      return true;
    default:
      return true;
  }
}

// The defaults record: fields in order, 16-bit switches and shorts, 32-bit colours and 16.16.
struct DefaultsRecord {
  // This struct must not be written as one block: where 32-bit values are aligned to 4 bytes it
  // has gaps after some 16-bit fields and takes 44 bytes instead of the record's 38.
  int16_t stroke = 0;
  int32_t s_color = 0;
  int32_t s_width = 0;
  int32_t s_opacity = 0;
  int16_t cap = 0;
  int16_t join = 0;
  int32_t m_limit = 0;
  int16_t fill = 0;
  int32_t f_color = 0;
  int32_t f_opacity = 0;
  int16_t eo_fill = 0;
  int32_t flatness = 0;
};

// Each field with its width and conversion, in record order, for the reader and the writers.
template <typename Fn>
bool each_defaults_field(DefaultsRecord& r, Fn&& fn) {
  // Hands out addresses, so one list serves reading and writing alike. The chain stops at the
  // first field whose call fails, and the later fields keep their zeros when reading.
  return fn(&r.stroke, 2, kScriptWords) && fn(&r.s_color, 4, kScriptColours) && fn(&r.s_width, 4, kScriptLongs) &&
         fn(&r.s_opacity, 4, kScriptLongs) && fn(&r.cap, 2, kScriptWords) && fn(&r.join, 2, kScriptWords) &&
         fn(&r.m_limit, 4, kScriptLongs) && fn(&r.fill, 2, kScriptWords) && fn(&r.f_color, 4, kScriptColours) &&
         fn(&r.f_opacity, 4, kScriptLongs) && fn(&r.eo_fill, 2, kScriptWords) && fn(&r.flatness, 4, kScriptLongs);
}

bool put_defaults(const PutBytes& put, DefaultsRecord& r) {
  // The length is fixed because no field is optional; adding one here means changing
  // kSetDefShapeAttrLength too.
  const ScriptRecordHeader h{kSetDefShapeAttrOpcode, 0, kSetDefShapeAttrLength};
  return put(&h, sizeof h, kScriptHeader) &&
         each_defaults_field(r, [&put](void* data, int32_t count, int16_t conversion) { return put(data, count, conversion); });
}

bool read_defaults(ScriptSession* session, DefaultsRecord& r) {
  return each_defaults_field(r, [session](void* data, int32_t count, int16_t conversion) {
    return session_get_bytes(session, data, count, conversion) == kSessionDelivered;
  });
}

// Copies the shared parameters into record form; opacities keep their 16-bit scale, as in
// values_of_params.
DefaultsRecord defaults_of_params() {
  const ShapeAttributeParams& p = shape_attr_params();
  DefaultsRecord r;
  r.stroke = p.stroke_on;
  r.s_color = static_cast<int32_t>(p.stroke_color);
  r.s_width = p.stroke_width;
  r.s_opacity = p.stroke_opacity;
  r.cap = static_cast<int16_t>(p.cap);
  r.join = static_cast<int16_t>(p.join);
  r.m_limit = p.miter_limit;
  r.fill = p.fill_on;
  r.f_color = static_cast<int32_t>(p.fill_color);
  r.f_opacity = p.fill_opacity;
  r.eo_fill = p.even_odd;
  r.flatness = p.flatness;
  return r;
}

bool parse_short(ScriptTextCursor* cursor, const char* keyword, int16_t* out, int16_t most) {
  return script_parse_short_arg(cursor, keyword, out, 0, most);
}

// Keyword and number are separate steps, so a wrong word is reported as such and not as a bad
// number.
bool parse_real(ScriptTextCursor* cursor, const char* keyword, int32_t* out, double most) {
  return expect_keyword(cursor, keyword) && parse_fixed_number(cursor, out, most);
}

bool parse_defaults(ScriptSession* session, ScriptTextCursor* cursor) {
  DefaultsRecord r;
  // The operands run from left to right and stop at the first failure, so their order is the order
  // of the text. It is spread over five lines: the continuation words end in 2, 3 and 4, and the
  // last line is the closing word alone.
  const bool parsed =
      parse_short(cursor, "stroke", &r.stroke, 1) && expect_keyword(cursor, "s_color") && parse_colour(cursor, &r.s_color) &&
      script_expect_end_of_line(cursor) && script_read_continuation_line(cursor, "set_def_shape_attr2") &&
      parse_real(cursor, "s_width", &r.s_width, 50) && parse_real(cursor, "s_opacity", &r.s_opacity, 1) &&
      parse_short(cursor, "cap", &r.cap, 2) && parse_short(cursor, "join", &r.join, 2) &&
      parse_real(cursor, "m_limit", &r.m_limit, 50) && parse_short(cursor, "fill", &r.fill, 1) &&
      script_expect_end_of_line(cursor) && script_read_continuation_line(cursor, "set_def_shape_attr3") &&
      expect_keyword(cursor, "f_color") && parse_colour(cursor, &r.f_color) && script_expect_end_of_line(cursor) &&
      script_read_continuation_line(cursor, "set_def_shape_attr4") && parse_real(cursor, "f_opacity", &r.f_opacity, 1) &&
      parse_short(cursor, "eo_fill", &r.eo_fill, 1) && parse_real(cursor, "flatness", &r.flatness, 100) &&
      script_expect_end_of_line(cursor) && script_read_continuation_line(cursor, "end_def_shape_attr") &&
      script_expect_end_of_line(cursor);
  // Nothing reaches the session unless the whole text was parsed.
  return parsed && put_defaults(to_session(session), r);
}

// Must produce the words in the order parse_defaults expects, with line ends in the same places.
// Several calls build one line, so only the last piece of a line carries the line end.
void print_defaults(const DefaultsRecord& r) {
  char text[160];
  auto line = [&text](const char* format, auto... values) {
    std::snprintf(text, sizeof text, format, values...);
    script_print_line(text);
  };
  script_print_line("set_def_shape_attr ");
  line("stroke %d ", r.stroke);
  line("s_color %s\n", channel_text(static_cast<uint32_t>(r.s_color)).c_str());
  script_print_line("set_def_shape_attr2 ");
  line("s_width %4.1f ", r.s_width / 65536.0);
  // No blank after the opacity: the number reader stops before "cap".
  line("s_opacity %5.3f", r.s_opacity / 65536.0);
  line("cap %d ", r.cap);
  line("join %d ", r.join);
  line("m_limit %4.1f ", r.m_limit / 65536.0);
  line("fill %d\n", r.fill);
  script_print_line("set_def_shape_attr3 ");
  line("f_color %s\n", channel_text(static_cast<uint32_t>(r.f_color)).c_str());
  script_print_line("set_def_shape_attr4 ");
  line("f_opacity %5.3f ", r.f_opacity / 65536.0);
  line("eo_fill %d ", r.eo_fill);
  // Printed without decimals, so a flatness of 2.4 comes back as 2 when the text is parsed again.
  line("flatness %3.0f\n", r.flatness / 65536.0);
  script_print_line("end_def_shape_attr\n");
}

void play_defaults(const DefaultsRecord& r) {
  ShapeAttributeParams& p = shape_attr_params();
  p.stroke_on = r.stroke != 0;
  p.stroke_color = static_cast<uint32_t>(r.s_color);
  p.stroke_width = r.s_width;
  // An opacity of 1.0 is 0x10000 and does not fit 16 bits: the cast alone would make it 0, fully
  // transparent. It becomes 0xFFFF instead, while 0.5 passes unchanged as 0x8000.
  p.stroke_opacity = r.s_opacity == 0x10000 ? 0xFFFF : static_cast<uint16_t>(r.s_opacity);
  p.cap = static_cast<uint16_t>(r.cap);
  p.join = static_cast<uint16_t>(r.join);
  p.miter_limit = r.m_limit;
  p.fill_on = r.fill != 0;
  p.fill_color = static_cast<uint32_t>(r.f_color);
  p.fill_opacity = r.f_opacity == 0x10000 ? 0xFFFF : static_cast<uint16_t>(r.f_opacity);
  p.flatness = r.flatness;
  p.even_odd = r.eo_fill != 0;
  // Comes after all parameters are set, and so does the recording below, which reads them back.
  apply_default_shape_attributes();
  record_set_def_shape_attr();
}

bool describe_defaults(ScriptSession* session) {
  DefaultsRecord r;
  // Counts up by one with each field visited. The defaults have the same order as kFields without
  // the name, so stroke gets 358 and flatness, handled by the default case, 369.
  int16_t label = 358;
  return each_defaults_field(r, [session, &label](void* data, int32_t count, int16_t conversion) {
    // The position is noted before the read at the end moves the session on to the next field.
    const int32_t at = session_tell(session);
    switch (label) {
      case 358: case 365: case 368: describe_script_flag_param(label, at); break;
      case 359: case 366: describe_script_color_param(label, at); break;
      case 360: describe_script_fixed_param(label, at, 0, 0x320000, tbx_fixed_ratio(1, 100), 2); break;
      case 361: case 367: describe_script_fixed_param(label, at, 0, 0x10000, tbx_fixed_ratio(1, 256), 0); break;
      case 362: case 363: describe_script_short_param(label, at, 0, 2); break;
      case 364: describe_script_fixed_param(label, at, 0, 0x320000, tbx_fixed_ratio(1, 10), 2); break;
      default: describe_script_fixed_param(label, at, 0x10000, 0x640000, 0x10000, 1); break;
    }
    ++label;
    return session_get_bytes(session, data, count, conversion) == kSessionDelivered;
  });
}

}  // namespace

// The argument is a text cursor in parse mode and is not used in the others. Modes not listed
// succeed without doing anything.
bool set_shape_attr_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse:
      return parse_set_shape_attr(session, static_cast<ScriptTextCursor*>(argument));
    case kScriptPrint:
      return print_set_shape_attr(session);
    case kScriptPlay:
      return play_set_shape_attr(session);
    case kScriptDescribe:
      return describe_set_shape_attr(session);
    default:
      return true;
  }
}

bool shape_stroke_color_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return default_colours_command(mode, session, argument, true);
}

bool shape_fill_color_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return default_colours_command(mode, session, argument, false);
}

bool set_def_shape_attr_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse:
      return parse_defaults(session, static_cast<ScriptTextCursor*>(argument));
    case kScriptPrint: {
      DefaultsRecord r;
      // A record that cannot be read in full is refused before anything is printed; playing does
      // the same before it touches the parameters.
      if (!read_defaults(session, r)) return false;
      print_defaults(r);
      return true;
    }
    case kScriptPlay: {
      DefaultsRecord r;
      if (!read_defaults(session, r)) return false;
      play_defaults(r);
      return true;
    }
    case kScriptDescribe:
      return describe_defaults(session);
    default:
      return true;
  }
}

// The values come from the shared parameters, not from a layer, so these must be up to date when
// this is called. It returns early when nothing records, which saves building the record.
void record_set_shape_attr(const uint8_t present[kShapeAttrFieldCount]) {
  if (!any_session_recording()) return;
  put_set_shape_attr(to_recording_sessions(), present, values_of_params());
}

void record_shape_stroke_color() {
  if (!any_session_recording()) return;
  // Only the command is recorded; the colour itself is looked up when the record is played.
  const ScriptRecordHeader h{kShapeStrokeColorOpcode, 0, kBareRecordLength};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
}

void record_shape_fill_color() {
  if (!any_session_recording()) return;
  const ScriptRecordHeader h{kShapeFillColorOpcode, 0, kBareRecordLength};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
}

void record_set_def_shape_attr() {
  if (!any_session_recording()) return;
  // A local copy is needed because each_defaults_field hands out writable addresses even when the
  // fields are only written out.
  DefaultsRecord r = defaults_of_params();
  put_defaults(to_recording_sessions(), r);
}
