/*
 * Output goes section by section: the table rows flagged as written are gathered, value_text turns
 * each row's record field into text by the row's form, and line puts it on the stream. Clearing of
 * the plug-in blocks is woven into the row loop, so the record changes partway through and each
 * value reflects its state at that moment.
 */
#include "brushes/definition/definition_writer.h"

#include <string>
#include <vector>

#include "app/text/ClassicLocaleScope.h"
#include "brush_parameters.h"
#include "brushes/definition/brush_value_text.h"
#include "brushes/definition/definition_attributes.h"
#include "brushes/definition/record_fields.h"
#include "content/xml_parsing.h"
#include "brushes/definition/variant_record.h"

namespace {

// π as the single-precision number the angles are converted with.
constexpr float kPi = 3.1415927f;
constexpr int16_t kFloaterIdentifierCode = 100;
constexpr int16_t kBrushIdentifierCode = 103;

// The steps through int64_t and uint32_t keep the low 32 bits of an unsigned field too large for
// int32_t: 4278190080 becomes -16777216, and the casts back to uint32_t for colours and codes
// restore 0xFF000000.
int32_t whole_value(const BrushVariantRecord& record, const BrushParameter& field) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(field_number(record, field))));
}

// The formatters share one local buffer, which must fit the longest text any of them makes; the
// result is copied into the returned string before the buffer goes out of scope.
std::string value_text(const BrushVariantRecord& record, const DefinitionAttribute& a) {
  const BrushParameter& field = definition_field(a);
  const uint8_t* bytes = field_bytes(record, field);
  char buffer[kBrushNameTextBytes];
  switch (a.form) {
    case DefinitionForm::kInteger: return std::to_string(whole_value(record, field));
    // The record's own version field is not consulted here.
    case DefinitionForm::kVersion: return std::to_string(kWrittenVersionNumber);
    case DefinitionForm::kReal:
      return format_float_trimmed(static_cast<float>(field_number(record, field)), a.format, buffer);
    case DefinitionForm::kDegrees: {
      const float radians = static_cast<float>(field_number(record, field));
      return format_float_trimmed(radians * 180.0f / kPi, a.format, buffer);
    }
    case DefinitionForm::kBoolean: return format_bool(whole_value(record, field), buffer);
    case DefinitionForm::kNames: return brush_name_text(brush_name_table(a.names), whole_value(record, field));
    case DefinitionForm::kText: return pstring_to_text(bytes, buffer);
    case DefinitionForm::kColor: return format_color(static_cast<uint32_t>(whole_value(record, field)), buffer);
    case DefinitionForm::kCode: return format_res_type(static_cast<uint32_t>(whole_value(record, field)), buffer);
    case DefinitionForm::kHexData:
      return format_hex_bytes(bytes, static_cast<int16_t>(field_size(field)), buffer);
    case DefinitionForm::kIgnored:
    case DefinitionForm::kStopsElement: break;
  }
  return std::string();
}

void line(std::ostream& out, const std::string& text) {
  out << text << '\n';
  out.flush();
}

}  // namespace

void write_definition(BrushVariantRecord& record, std::ostream& out, bool without_declaration) {
  ClassicLocaleScope classic;
  if (!without_declaration) line(out, "<?xml version=\"1.0\"?>");
  line(out, "<!-- Brisal 10 Brush Definition -->");
  line(out, "<brisal-brush-definition>");
  const auto attributes = definition_attributes();
  for (int16_t section = 0; section < kWrittenSectionCount; ++section) {
    // Gathering the rows first shows which one is last, and that row must carry the ">" that ends
    // the start tag, so a section needs at least one written row.
    std::vector<const DefinitionAttribute*> rows;
    for (const DefinitionAttribute& a : attributes)
      if (a.section == section && a.written) rows.push_back(&a);
    line(out, std::string("\t<") + kDefinitionSectionNames[section]);
    for (size_t i = 0; i < rows.size(); ++i) {
      // Clearing has to come before value_text reads this row, or leftover bytes of an uncarried
      // plug-in would be written.
      if (rows[i]->code == kFloaterIdentifierCode) clear_floater_plugin_data(record);
      if (rows[i]->code == kBrushIdentifierCode) clear_brush_plugin_data(record);
      std::string text = std::string("\t\t") + rows[i]->name + "=\"" + xml_escaped(value_text(record, *rows[i])) + "\"";
      if (i + 1 == rows.size()) text += ">";
      line(out, text);
    }
    line(out, std::string("\t</") + kDefinitionSectionNames[section] + ">");
  }
  line(out, "</brisal-brush-definition>");
}
