/*
 * Moves a text layer's attributes in and out of a fixed-layout script record. Recording captures
 * the layer and writes the record; compiling parses seven lines of script text and puts the same
 * fields in the same order; printing and playing both start by reading a record back. The field
 * table is shared by writing, reading and describing, so its order and sizes are the record's
 * layout. On play-back the font is found again by name, the attributes go into the current text
 * layer, and then outlines are rebuilt before the layer's rectangle is refreshed.
 */
#include "text/text_parameter_command.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/text/string_lists.h"
#include "document/tree/text_cruiser.h"
#include "QZFont.h"
#include "QZString.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_text.h"
#include "text/TextAttributes.h"
#include "text/TextRecord.h"
#include "text/text_script_records.h"
#include "text/text_snapshots.h"

namespace {

// Bytes the font name takes in the record, terminator included, so 63 are left for the name. The
// body is 8 bytes of origin, 64 of name and 92 of table fields, 164 together; the declared length
// of 172 leaves 8 for the header.
constexpr size_t kFontNameField = 64;
constexpr int16_t kDefaultFontList = 400;
constexpr int16_t kDefaultFontItem = 125;
// Labels of string list 24, in record order.
constexpr int16_t kOriginXLabel = 322, kOriginYLabel = 323, kFontLabel = 350, kCodeLabel = 299, kSizeLabel = 51,
                  kRatioLabel = 83, kAngleLabel = 55, kSlantLabel = 371, kTrackingLabel = 174, kLeadingLabel = 175,
                  kShadowMethodLabel = 185, kCenteringLabel = 134, kColourLabel = 65, kOpacityLabel = 62,
                  kMethodLabel = 227, kBlurLabel = 416, kDirectionLabel = 320, kOffsetXLabel = 259, kOffsetYLabel = 260;

// One field of the record: how it is stored and what it is reported as.
enum class Field : uint8_t { kFloat, kLong, kShort, kColour };

// The record's fields after the font name, in order, with their places in a TextAttributes.
struct FieldRow {
  // Decides both the byte count and the conversion, so it must match the type of the member at the
  // offset.
  Field kind;
  int16_t label;
  size_t offset;
};

// The offset is taken from the member itself, so reordering TextAttributes does not change the
// record; changing a member's type does call for another kind here.
#define TEXT_FIELD(kind, label, member) FieldRow{Field::kind, label, offsetof(TextAttributes, member)}
// The row order is the order in the record. compile() puts rows by index (0, 1 to 7, 8 to 12, 13
// to 17, 18 to 21, 22 and 23), so a row added, removed or moved means changing those ranges, the
// parser, the printer and the record length together.
const FieldRow kFields[] = {
    TEXT_FIELD(kLong, kCodeLabel, justification),
    TEXT_FIELD(kFloat, kSizeLabel, point_size),
    TEXT_FIELD(kFloat, kRatioLabel, ratio),
    TEXT_FIELD(kFloat, kAngleLabel, angle),
    TEXT_FIELD(kFloat, kSlantLabel, slant),
    TEXT_FIELD(kFloat, kTrackingLabel, tracking),
    TEXT_FIELD(kFloat, kLeadingLabel, leading),
    TEXT_FIELD(kLong, kShadowMethodLabel, shadow_method),
    TEXT_FIELD(kLong, kCodeLabel, curve_mode),
    TEXT_FIELD(kFloat, kCenteringLabel, centering),
    TEXT_FIELD(kColour, kColourLabel, colour),
    TEXT_FIELD(kFloat, kOpacityLabel, opacity),
    TEXT_FIELD(kShort, kMethodLabel, composite_method),
    TEXT_FIELD(kFloat, kBlurLabel, blur),
    TEXT_FIELD(kLong, kCodeLabel, blur_method),
    TEXT_FIELD(kFloat, kDirectionLabel, motion_direction),
    TEXT_FIELD(kColour, kColourLabel, shadow_colour),
    TEXT_FIELD(kFloat, kOpacityLabel, shadow_opacity),
    TEXT_FIELD(kShort, kMethodLabel, shadow_composite_method),
    TEXT_FIELD(kFloat, kBlurLabel, shadow_blur),
    TEXT_FIELD(kLong, kCodeLabel, shadow_blur_method),
    TEXT_FIELD(kFloat, kDirectionLabel, shadow_motion_direction),
    TEXT_FIELD(kFloat, kOffsetXLabel, shadow_offset.x),
    TEXT_FIELD(kFloat, kOffsetYLabel, shadow_offset.y),
};
#undef TEXT_FIELD

// The conversion handed to the session with a field's bytes. Writing and reading both ask here, so
// a field is converted the same way in both directions. The return after the switch covers a value
// outside the enumeration.
int16_t conversion_of(Field kind) {
  switch (kind) {
    case Field::kFloat:
      return kScriptFloats;
    case Field::kShort:
      return kScriptWords;
    case Field::kColour:
      return kScriptColours;
    case Field::kLong:
      return kScriptLongs;
  }
  return kScriptLongs;
}
// Fields are packed without padding: counted from the origin, composite_method lies at 120 and
// takes two bytes, so blur follows at 122.
int32_t size_of(Field kind) { return kind == Field::kShort ? 2 : 4; }

// Takes a mutable reference because read_record stores through the pointer; put_fields merely
// reads through it.
void* at(TextAttributes& a, const FieldRow& f) { return reinterpret_cast<uint8_t*>(&a) + f.offset; }

// A missing font gives an empty name, which find_font_by_name answers with the default font on
// play-back.
std::string font_name_of(const TQZFont* font) {
  std::string name = font ? font->Name().SystemBytes() : std::string();
  if (name.size() > kFontNameField - 1) name.resize(kFontNameField - 1);
  return name;
}

// The fields after the header, from the origin on.
void put_origin_and_font(ScriptSession* session, const TextAttributes& a, const std::string& font) {
  // The two floats go out as one block, x first, as read_record takes them and describe() labels
  // them.
  const float origin[2] = {a.origin.x, a.origin.y};
  put_or_record(session, origin, sizeof origin, kScriptFloats);
  // Zero-filled, so the bytes after a short name are zeros in the record. The copy is limited
  // again because compile() can hand over a name of up to 255 bytes.
  char name[kFontNameField] = {};
  std::memcpy(name, font.data(), std::min(font.size(), kFontNameField - 1));
  put_or_record(session, name, sizeof name, kScriptRaw);
}

// Puts the rows from first up to but not including end, which lets compile() write the record in
// pieces.
void put_fields(ScriptSession* session, TextAttributes& a, size_t first, size_t end) {
  for (size_t i = first; i < end; ++i) put_or_record(session, at(a, kFields[i]), size_of(kFields[i].kind), conversion_of(kFields[i].kind));
}

// Writes a complete record in one go. The recorder passes a null session here.
void put_record(ScriptSession* session, TextAttributes& a, const std::string& font) {
  const ScriptRecordHeader h{kTextParameterChangeOpcode, 0, kTextParameterChangeLength};
  put_or_record(session, &h, sizeof h, kScriptHeader);
  put_origin_and_font(session, a, font);
  put_fields(session, a, 0, std::size(kFields));
}

// Reads what follows the header, which the caller already has. Reading stops at the first block
// that is not delivered; the attributes may then be partly filled, and the caller drops them.
bool read_record(ScriptSession* session, TextAttributes& a, std::string& font) {
  float origin[2];
  char name[kFontNameField];
  if (session_get_bytes(session, origin, sizeof origin, kScriptFloats) != kSessionDelivered ||
      session_get_bytes(session, name, sizeof name, kScriptRaw) != kSessionDelivered)
    return false;
  a.origin = FloatPoint{origin[0], origin[1]};
  // The field is read raw and could fill all 64 bytes, so the terminator is set before it is used
  // as a C string.
  name[kFontNameField - 1] = 0;
  font = name;
  for (const FieldRow& f : kFields)
    if (session_get_bytes(session, at(a, f), size_of(f.kind), conversion_of(f.kind)) != kSessionDelivered) return false;
  return true;
}

// Red is at shift 16, green at 8 and blue at 0: 0x00FF8040 gives 255, 128 and 64.
int channel(uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

// Prints the form compile() reads, so keywords, their order and the line breaks must change in
// both together. Floats are printed with two decimals: an opacity of 0.333 comes back from the
// text as 0.33.
std::string print_record(const TextAttributes& a, const std::string& font) {
  const std::string quoted = quoted_script_text(font);
  char lines[1600];
  std::snprintf(lines, sizeof lines,
                "text_parameter_change origin x %5.2f y %5.2f font %s justification %ld point_size %5.2f\n"
                "  ratio %5.2f angle %5.2f slant %5.2f tracking %5.2f leading %5.2f shadow_method %ld\n"
                "  curve_mode %ld centering %5.2f color red %d green %d blue %d opacity %5.2f composite_method %d\n"
                "  blur %5.2f blur_method %ld motion_dir %5.2f shadow_color red %d green %d blue %d shadow_opacity "
                "%5.2f\n"
                "  shadow_composite_method %d shadow_blur %5.2f shadow_blur_method %ld shadow_motion_dir %5.2f\n"
                "  shadow_offset x %5.2f y %5.2f\n"
                "end_text_parameter_change\n",
                a.origin.x, a.origin.y, quoted.c_str(), static_cast<long>(a.justification), a.point_size, a.ratio,
                a.angle, a.slant, a.tracking, a.leading, static_cast<long>(a.shadow_method),
                static_cast<long>(a.curve_mode), a.centering, channel(a.colour, 16), channel(a.colour, 8), channel(a.colour, 0), a.opacity,
                a.composite_method, a.blur, static_cast<long>(a.blur_method), a.motion_direction,
                channel(a.shadow_colour, 16), channel(a.shadow_colour, 8), channel(a.shadow_colour, 0), a.shadow_opacity,
                a.shadow_composite_method, a.shadow_blur, static_cast<long>(a.shadow_blur_method),
                a.shadow_motion_direction, a.shadow_offset.x, a.shadow_offset.y);
  return lines;
}

// The default limits keep a value well inside the range of float, so the narrowing cast cannot
// overflow. A null keyword is passed where the line reader has already matched it. On failure the
// target keeps its value.
bool parse_float(ScriptTextCursor* c, const char* keyword, float* out, double lo = -1e30, double hi = 1e30) {
  double v = 0;
  if (!script_parse_double_arg(c, keyword, &v, lo, hi)) return false;
  *out = static_cast<float>(v);
  return true;
}

bool parse_long(ScriptTextCursor* c, const char* keyword, int32_t* out) {
  return script_parse_long_arg(c, keyword, out, INT32_MIN, INT32_MAX);
}

// The seven lines; each line's fields go into the session as soon as the line has been read.
bool compile(ScriptTextCursor* c, ScriptSession* session) {
  TextAttributes a;
  // A Pascal string: one length byte and up to 255 characters. The C copy below needs room for
  // those and a terminator.
  unsigned char name[256] = {};
  if (!script_match_keyword(c, "origin") || !parse_float(c, "x", &a.origin.x) || !parse_float(c, "y", &a.origin.y) ||
      !script_match_keyword(c, "font") || !script_parse_quoted_pstring(c, name) ||
      !parse_long(c, "justification", &a.justification) || !parse_float(c, "point_size", &a.point_size) ||
      !script_expect_end_of_line(c))
    return false;
  char font[257] = {};
  tbx_pstr_to_cstr(name, font);
  // The header goes out once the first line has parsed, so an error in that line puts nothing into
  // the session.
  const ScriptRecordHeader h{kTextParameterChangeOpcode, 0, kTextParameterChangeLength};
  put_or_record(session, &h, sizeof h, kScriptHeader);
  put_origin_and_font(session, a, font);
  // Row 0, justification, goes alone; the point size from the same line waits for the next call,
  // which still keeps the record's order.
  put_fields(session, a, 0, 1);
  // Line 2 onwards: each begins with its first field's keyword.
  if (!script_read_continuation_line(c, "ratio") || !parse_float(c, nullptr, &a.ratio) ||
      !parse_float(c, "angle", &a.angle) || !parse_float(c, "slant", &a.slant) ||
      !parse_float(c, "tracking", &a.tracking) || !parse_float(c, "leading", &a.leading) ||
      !parse_long(c, "shadow_method", &a.shadow_method) || !script_expect_end_of_line(c))
    return false;
  // Rows 1 to 7: the point size held over from the first line, then ratio to shadow_method.
  put_fields(session, a, 1, 8);
  if (!script_read_continuation_line(c, "curve_mode") || !parse_long(c, nullptr, &a.curve_mode) ||
      !parse_float(c, "centering", &a.centering) || !script_match_keyword(c, "color") || !script_parse_rgb_args(c, &a.colour) ||
      !parse_float(c, "opacity", &a.opacity, 0, 1) ||
      !script_parse_short_arg(c, "composite_method", &a.composite_method, INT16_MIN, INT16_MAX) ||
      !script_expect_end_of_line(c))
    return false;
  put_fields(session, a, 8, 13);
  if (!script_read_continuation_line(c, "blur") || !parse_float(c, nullptr, &a.blur) ||
      !parse_long(c, "blur_method", &a.blur_method) || !parse_float(c, "motion_dir", &a.motion_direction) ||
      !script_match_keyword(c, "shadow_color") || !script_parse_rgb_args(c, &a.shadow_colour) ||
      !parse_float(c, "shadow_opacity", &a.shadow_opacity, 0, 1) || !script_expect_end_of_line(c))
    return false;
  // Rows 13 to 17, blur to shadow_opacity.
  put_fields(session, a, 13, 18);
  if (!script_read_continuation_line(c, "shadow_composite_method") ||
      !script_parse_short_arg(c, nullptr, &a.shadow_composite_method, INT16_MIN, INT16_MAX) ||
      !parse_float(c, "shadow_blur", &a.shadow_blur) || !parse_long(c, "shadow_blur_method", &a.shadow_blur_method) ||
      !parse_float(c, "shadow_motion_dir", &a.shadow_motion_direction) || !script_expect_end_of_line(c))
    return false;
  put_fields(session, a, 18, 22);
  if (!script_read_continuation_line(c, "shadow_offset") || !parse_float(c, "x", &a.shadow_offset.x) ||
      !parse_float(c, "y", &a.shadow_offset.y) || !script_expect_end_of_line(c))
    return false;
  put_fields(session, a, 22, 24);
  return script_read_continuation_line(c, "end_text_parameter_change") && script_expect_end_of_line(c);
}

// Computes positions instead of reading, so the session must stand at the origin, just after the
// header. From a start of p, justification is described at p + 72 and point_size at p + 76.
void describe(ScriptSession* session) {
  int32_t position = session_tell(session);
  describe_script_float_param(kOriginXLabel, position, 1, 0);
  describe_script_float_param(kOriginYLabel, position + 4, 1, 0);
  describe_script_data_block(kFontLabel, position + 8, static_cast<int32_t>(kFontNameField));
  position += 8 + static_cast<int32_t>(kFontNameField);
  for (const FieldRow& f : kFields) {
    switch (f.kind) {
      case Field::kFloat:
        describe_script_float_param(f.label, position, 1, 0);
        break;
      case Field::kLong:
        describe_script_long_param(f.label, position, 1, 0);
        break;
      case Field::kShort:
        describe_script_short_param(f.label, position, 1, 0);
        break;
      case Field::kColour:
        describe_script_color_param(f.label, position);
        break;
    }
    position += size_of(f.kind);
  }
}

}  // namespace

// A null name is looked up as an empty one. The result is null when there is no font list or it is
// empty; the last resort, the first installed font, may be of any type.
TQZFont* find_font_by_name(const char* name) {
  TFontList* list = TFontList::GetFontList();
  if (!list) return nullptr;
  const TQZString wanted(name ? name : "");
  for (size_t i = 0; i < list->Count(); ++i) {
    TQZFont* font = list->At(i);
    if (font && (font->FontType() == TQZFont::kTrueType || font->FontType() == TQZFont::kType1) &&
        font->Name() == wanted)
      return font;
  }
  // The default font: the one named by the string table, else the first installed.
  TQZString fallback;
  TQZFont* found = nullptr;
  if (get_indexed_qzstring(fallback, kDefaultFontList, kDefaultFontItem) && list->FindFont(fallback, -1, 0, 0, &found, 0) &&
      found)
    return found;
  return list->Count() > 0 ? list->At(0) : nullptr;
}

void record_text_parameter_change(text_cruiser* layer) {
  // Checked before the capture, so that nothing is gathered when no session is recording.
  if (!layer || !layer->text_record || !any_session_recording()) return;
  TextAttributes a;
  capture_text_attributes(layer, &a);
  put_record(nullptr, a, font_name_of(layer->text_record->font));
}

bool text_parameter_change_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return true;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // The cursor's own session takes precedence; the argument is used when the cursor has none.
      return compile(cursor, cursor->session ? cursor->session : session);
    }
    case kScriptPrint:
    case kScriptPlay: {
      TextAttributes a;
      std::string font;
      if (!header || !read_record(session, a, font)) return false;
      // Printing ends here, before a font is looked up or a layer is touched.
      if (mode == kScriptPrint) {
        script_print_line(print_record(a, font));
        return true;
      }
      a.font = find_font_by_name(font.c_str());
      canvas* c = nullptr;
      text_cruiser* layer = nullptr;
      // Without a current text layer the command still succeeds; the record has been read to its
      // end by now, so the session stands after it.
      if (!current_text_layer(&c, &layer)) return true;
      swap_text_attributes(layer, &a);
      // rebuild_outlines brings the placement's bounds up to date, and refresh_layer copies those
      // bounds into the layer's rectangle, so the order matters.
      layer->text_record->rebuild_outlines();
      layer->text_record->refresh_layer();
      text_refresh_tail();
      return true;
    }
    case kScriptDescribe:
      describe(session);
      return true;
    default:
      return true;
  }
}
