/*
 * Reads a brush definition by pushing its text through expat and letting the element handlers
 * store attributes as they arrive. A read begins with begin_definition_parse, which ties record,
 * parser and context together, and ends with finish_definition, which fills in defaults and
 * decides whether the result is usable. In between, the context tracks the nesting level, the
 * current section and one bit for each attribute met. The record's parser slot is what lets the
 * value parsers, which are given only the record, report a problem with its position.
 */
#include "brushes/definition/definition_reader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "app/values/fixed_math.h"
#include "brush_parameters.h"
#include "brushes/brush_size.h"
#include "brushes/definition/brush_names.h"
#include "brushes/definition/definition_attributes.h"
#include "brushes/definition/read_alerts.h"
#include "brushes/definition/record_fields.h"
#include "brushes/definition/value_parsers.h"
#include "paint/brush_host.h"

namespace {

constexpr char kRootElement[] = "brisal-brush-definition";
constexpr int16_t kLastSectionWithOwnMessage = 10;
constexpr int16_t kOldLayoutVersion = 8;
// Both are values of the record's angle_animator; finish_definition replaces the first by the
// second for old flat brushes.
constexpr int8_t kExpressionNone = 1;
constexpr int8_t kExpressionBearing = 7;
// Flat, LiquidInkFlat, WaterColorFlat and BlendFlat: before layout 8 their angle followed the
// pen's bearing without saying so.
constexpr int32_t kFlatDabTypes[] = {6, 15, 20, 25};

BrushDefinitionParseContext* context_of(void* user) { return static_cast<BrushDefinitionParseContext*>(user); }

// Eight codes share a byte, lowest bit first: code 10 is bit 2 of byte 1. The code must lie
// between 0 and 159.
bool seen_bit(const uint8_t seen[20], int16_t code) { return (seen[code / 8] >> (code % 8)) & 1; }

void mark_seen(uint8_t seen[20], int16_t code) {
  if (code >= 0 && code < kDefinitionCodeCount) seen[code / 8] |= static_cast<uint8_t>(1u << (code % 8));
}

// Text values come from the parser as UTF-8 of text it decoded as ISO-8859-1; turning them back
// into those bytes keeps names byte for byte as they were written. A character beyond
// ISO-8859-1 (only a character reference can give one) becomes '?'. The field keeps at most
// capacity characters.
void store_text(uint8_t* field, size_t capacity, const char* utf8) {
  size_t n = 0;
  // The bytes are read as unsigned so that the comparisons with 0x80 and above work where plain
  // char is signed.
  for (const auto* c = reinterpret_cast<const unsigned char*>(utf8); *c && n < capacity;) {
    uint32_t code = *c++;
    if (code >= 0x80) {
      int more = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : 1;
      // Strips the length marker from the lead byte. For C3 A9 one more byte follows, so C3 is
      // masked with 1F to 3, and 3 shifted by six bits plus 29 gives E9, a single ISO-8859-1 byte.
      code &= 0x3F >> more;
      for (; more > 0 && (*c & 0xC0) == 0x80; --more) code = code << 6 | (*c++ & 0x3F);
    }
    field[1 + n++] = code <= 0xFF ? static_cast<uint8_t>(code) : '?';
  }
  // The length goes in last, when the count is known. Bytes of the field beyond it keep their
  // former content, so texts must be compared by length and not over the whole field.
  field[0] = static_cast<uint8_t>(n);
}

// The radius as the logarithmic size control reproduces it. Read into the current brush it
// moves that control; a definition read for a look at it (a menu's variants, a tool's own
// variant, a dragged brush) leaves the control on the size the brush paints with.
void quantise_radius(BrushVariantRecord& record) {
  const double log_radius = std::log(static_cast<double>(record.radius));
  // The level is the natural logarithm in 65536ths: a radius of 10 gives 2.302585 times 65536,
  // stored as 150902. A radius of 0 or below has no finite logarithm, and converting that to an
  // integer would be undefined, hence the fixed lowest level.
  const int32_t level = std::isfinite(log_radius)
                            ? static_cast<int32_t>(std::trunc(log_radius * 65536.0 + 0.5))
                            : INT32_MIN;
  if (&record == &current_brush_variant) brush_size_state().size_log = level;
  record.radius = static_cast<float>(fixed_exp(level)) * (1.0f / 65536.0f);
}

// T must have exactly the size of the field. Copying through a local avoids any demand on the
// field's alignment, and the parser starts from the old value, so one that leaves it untouched on
// failure changes nothing.
template <typename T, typename Parse>
bool parse_field(BrushVariantRecord& record, const BrushParameter& field, Parse parse) {
  T value;
  std::memcpy(&value, field_bytes(record, field), sizeof value);
  const bool ok = parse(&value);
  std::memcpy(field_bytes(record, field), &value, sizeof value);
  return ok;
}

// Expat passes names and values alternately, ended by a null name. An unknown name is reported and
// skipped, while the stopping attribute drops everything after it in the same element but keeps
// what was stored before.
void handle_attributes(BrushDefinitionParseContext& context, const XML_Char** attributes) {
  BrushVariantRecord& record = *context.record;
  for (const XML_Char** a = attributes; a && a[0]; a += 2) {
    if (!definition_attribute_code(record, a[0], context.section, &context.attribute_code)) continue;
    if (context.attribute_code == kStopsElementCode) return;
    set_definition_attribute(record, context.attribute_code, a[1]);
    // Marked even when the value did not convert, so a bad value is neither replaced by the
    // default nor reported again as missing.
    mark_seen(context.seen, context.attribute_code);
  }
}

// Frees a parser this reader made, whatever way the read ends.
struct OwnedParser {
  BrushVariantRecord& record;
  ~OwnedParser() {
    if (record.xml_parser) XML_ParserFree(static_cast<XML_Parser>(record.xml_parser));
    record.xml_parser = nullptr;
  }
};

}  // namespace

bool read_definition(BrushVariantRecord& record, std::istream& in, const char* label) {
  BrushDefinitionParseContext context;
  if (!begin_definition_parse(record, context, label)) return false;
  // Declared after the context and therefore destroyed before it, so the parser never outlives its
  // user data.
  OwnedParser owned{record};
  auto parser = static_cast<XML_Parser>(record.xml_parser);
  int64_t taken = 0;
  for (;;) {
    void* buffer = XML_GetBuffer(parser, kDefinitionBlockBytes);
    if (!buffer) {
      report_definition_error(record, 0);
      return false;
    }
    const auto wanted = static_cast<std::streamsize>(std::min<int64_t>(kDefinitionBlockBytes, kMaxDefinitionBytes - taken));
    in.read(static_cast<char*>(buffer), wanted);
    const auto got = static_cast<int>(in.gcount());
    taken += got;
    // A short read sets the fail bit. A text of exactly 2048 bytes fills two blocks without that,
    // and a third read of 0 bytes then closes the document.
    const bool last = in.fail() || in.bad() || taken >= kMaxDefinitionBytes;
    // The final flag makes expat insist on a complete document, so text cut off in the middle is
    // an error here.
    if (XML_ParseBuffer(parser, got, last ? XML_TRUE : XML_FALSE) == XML_STATUS_ERROR) {
      report_definition_error(record, 0);
      return false;
    }
    if (last) return finish_definition(record, context);
  }
}

bool begin_definition_parse(BrushVariantRecord& record, BrushDefinitionParseContext& context, const char* label,
                            XML_Parser shared_parser) {
  context.record = &record;
  std::strncpy(context.name, label ? label : "", kDefinitionLabelBytes - 1);
  // strncpy adds no terminator when the label fills the buffer.
  context.name[kDefinitionLabelBytes - 1] = '\0';
  XML_Parser parser = shared_parser;
  if (!parser) {
    parser = XML_ParserCreate("ISO-8859-1");
    if (!parser) {
      record.xml_parser = nullptr;
      return false;
    }
    XML_SetElementHandler(parser, definition_start_element, definition_end_element);
  }
  record.xml_parser = parser;
  // For a shared parser this replaces the caller's user data, so its own handlers must expect this
  // context from here on.
  XML_SetUserData(parser, &context);
  std::memset(context.seen, 0, sizeof context.seen);
  context.level = 0;
  context.content_read = 0;
  context.problems_shown = 0;
  return true;
}

// Level 0 is outside the root, 1 directly inside it and 2 inside a section. Elements at other
// places, and unknown names within the root, are passed over without a message.
void XMLCALL definition_start_element(void* user, const XML_Char* name, const XML_Char** attributes) {
  BrushDefinitionParseContext* context = context_of(user);
  if (!context) return;
  if (context->level == 0) {
    if (std::strcmp(name, kRootElement) == 0) context->level = 1;
    return;
  }
  if (context->level != 1) return;
  for (int16_t s = 0; s < kDefinitionSectionCount; ++s) {
    if (std::strcmp(name, kDefinitionSectionNames[s]) != 0) continue;
    context->section = s;
    // Set before the attributes are handled, because a problem among them clears it again. A later
    // section sets it anew, so an unknown attribute is forgiven unless it stands in the last
    // section read.
    context->content_read = 1;
    context->level = 2;
    handle_attributes(*context, attributes);
    return;
  }
}

void XMLCALL definition_end_element(void* user, const XML_Char*) {
  // Every end tag counts, also those of elements the start handler passed over: an unknown
  // element inside the root thus puts every later section out of reach.
  if (BrushDefinitionParseContext* context = context_of(user)) --context->level;
}

bool finish_definition(BrushVariantRecord& record, BrushDefinitionParseContext& context) {
  if (!context.content_read) {
    report_definition_error(record, kNoSectionReadMessage);
    return false;
  }
  // Also stores the defaults, so it has to run before the record is used.
  if (complete_definition_fields(record, context.seen) >= 0) {
    report_definition_error(record, kMissingAttributeMessage);
    return false;
  }
  // Tested only now because both attributes are required: before completion the record might still
  // hold values from an earlier brush. A file of version 7 with dab type 6 and animator 1 ends up
  // with 7; the same file at version 8 keeps 1.
  if (record.version_number < kOldLayoutVersion && record.angle_animator == kExpressionNone &&
      std::find(std::begin(kFlatDabTypes), std::end(kFlatDabTypes), record.dab_type) != std::end(kFlatDabTypes))
    record.angle_animator = kExpressionBearing;
  return true;
}

// Name and section must both match, so a known attribute in the wrong section counts as unknown.
// The code is written only on success.
bool definition_attribute_code(BrushVariantRecord& record, const char* name, int16_t section, int16_t* code) {
  for (const DefinitionAttribute& a : definition_attributes()) {
    if (a.section == section && std::strcmp(a.name, name) == 0) {
      *code = a.code;
      return true;
    }
  }
  report_definition_error(record, static_cast<int16_t>(kFirstUnknownAttributeMessage +
                                                       std::min(section, kLastSectionWithOwnMessage)));
  return false;
}

bool set_definition_attribute(BrushVariantRecord& record, int16_t code, const char* value) {
  const DefinitionAttribute* a = definition_attribute_by_code(code);
  // Returns without a message, so "brush-hash" can stand in a file unnoticed.
  if (!a || !has_record_field(*a)) return false;
  const BrushParameter& field = definition_field(*a);
  uint8_t* bytes = field_bytes(record, field);
  switch (a->form) {
    case DefinitionForm::kInteger:
    case DefinitionForm::kVersion:
      return parse_field<int16_t>(record, field, [&](int16_t* v) { return parse_short_value(record, value, v); });
    case DefinitionForm::kReal:
    case DefinitionForm::kDegrees: {
      const bool ok = parse_field<float>(record, field, [&](float* v) {
        return parse_real_value(record, value, v, a->form == DefinitionForm::kDegrees);
      });
      // Only a converted radius is adjusted, and after storing, since the adjustment reads it from
      // the record.
      if (ok && code == kRadiusCode) quantise_radius(record);
      return ok;
    }
    case DefinitionForm::kBoolean:
      return parse_field<uint8_t>(record, field, [&](uint8_t* v) { return parse_boolean_value(record, value, v); });
    case DefinitionForm::kNames: {
      int32_t parsed = 0;
      const bool ok = parse_brush_name(record, brush_name_table(a->names), value, &parsed);
      // Stored whether or not the names were recognised; parsed starts at 0 so that something
      // defined is written in either case.
      set_field_number(record, field, parsed);
      return ok;
    }
    case DefinitionForm::kText:
      store_text(bytes, field_size(field) - 1u, value);
      return true;
    case DefinitionForm::kColor:
      return parse_field<uint32_t>(record, field, [&](uint32_t* v) { return parse_color_value(record, value, v); });
    case DefinitionForm::kCode:
      return parse_field<uint32_t>(record, field, [&](uint32_t* v) { return parse_four_char_code(record, value, v); });
    case DefinitionForm::kHexData:
      return parse_hex_data(record, bytes, static_cast<int16_t>(field_size(field)), value);
    case DefinitionForm::kIgnored:
    case DefinitionForm::kStopsElement: return false;
  }
  return false;
}

// Goes by code and not by table order. When "radius", code 10, is missing, it returns at once and
// "substitution-table", code 143, gets no default, so a refused record is only partly filled.
int16_t complete_definition_fields(BrushVariantRecord& record, const uint8_t seen[20]) {
  for (int16_t code = 0; code < kDefinitionCodeCount; ++code) {
    if (seen_bit(seen, code)) continue;
    const DefinitionAttribute* a = definition_attribute_by_code(code);
    if (!a || !has_record_field(*a)) continue;
    if (a->required) return code;
    set_field_number(record, definition_field(*a), a->fallback);
  }
  return -1;
}

void report_definition_error(BrushVariantRecord& record, int16_t message) {
  auto parser = static_cast<XML_Parser>(record.xml_parser);
  if (!parser) return;
  BrushDefinitionParseContext* context = context_of(XML_GetUserData(parser));
  if (!context) return;
  // Cleared before the limit is tested, so problems that are no longer shown still count against
  // the definition.
  context->content_read = 0;
  if (context->problems_shown >= kMaxShownReadProblems) return;
  ++context->problems_shown;
  const int64_t line = static_cast<int64_t>(XML_GetCurrentLineNumber(parser));
  const int64_t column = static_cast<int64_t>(XML_GetCurrentColumnNumber(parser));
  if (message == 0)
    show_read_alert(kDefinitionMessageList, context->name, line, column, kXmlErrorMessageList,
                    static_cast<int16_t>(XML_GetErrorCode(parser)));
  else
    show_read_alert(kDefinitionMessageList, context->name, line, column, kDefinitionMessageList, message);
}
