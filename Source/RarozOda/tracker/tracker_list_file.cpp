// The tracker list file: an XML list of items, each with its category, name and locked state and
// the complete brush definition it was recorded with, embedded as the definition writer gives it.
#include <expat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/text/pstring_helpers.h"
#include "brushes/definition/definition_reader.h"
#include "brushes/definition/definition_writer.h"
#include "content/xml_parsing.h"
#include "Framework/CStringSubstitution.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"

namespace {

constexpr size_t kMaxReadVariantName = 64;

// Names are written as their bytes with the XML specials as entities, so any name reads back.
std::string escaped(const unsigned char* name) { return xml_escaped(pstr_bytes(name)); }

// The parser hands ISO-8859-1 text on as UTF-8: back to one byte a character.
std::string latin1_bytes(const char* utf8) {
  std::string out;
  for (const auto* p = reinterpret_cast<const unsigned char*>(utf8); *p; ++p) {
    if (*p < 0x80) {
      out += static_cast<char>(*p);
    } else if ((*p & 0xE0) == 0xC0 && p[1]) {
      out += static_cast<char>(((*p & 0x1F) << 6) | (p[1] & 0x3F));
      ++p;
    }
  }
  return out;
}

}  // namespace

// What the reader keeps while it reads one file; each item starts afresh.
struct TrackerListParseContext {
  BLTrackerBuddy* list = nullptr;
  XML_Parser parser = nullptr;
  BrushDefinitionParseContext definition;
  std::unique_ptr<BrushVariantRecord> record;
  bool readingDefinition = false;
  bool recordRead = false;
  std::string variantName;
  PStr255 category = {};
  bool locked = false;

  void NextItem() {
    record.reset();
    recordRead = false;
    locked = false;
    variantName.clear();
    category[0] = 0;
  }
};

namespace {

void XMLCALL tracker_list_start_element(void* user, const XML_Char* name, const XML_Char** attributes) {
  auto* c = static_cast<TrackerListParseContext*>(user);
  const std::string element = name;
  if (c->readingDefinition) {
    definition_start_element(&c->definition, name, attributes);
    return;
  }
  std::map<std::string, std::string> values;
  xml_attributes_to_map(attributes, values);
  if (element == "brisal-tracker-item") {
    c->NextItem();
  } else if (element == "item-parameters") {
    if (values.count("brush-style")) pstr_from_bytes(latin1_bytes(values["brush-style"].c_str()), c->category);
    if (values.count("variant-name"))
      c->variantName = latin1_bytes(values["variant-name"].c_str()).substr(0, kMaxReadVariantName);
    c->locked = values.count("locked") && values["locked"] == "true";
  } else if (element == "brisal-brush-definition") {
    c->record = std::make_unique<BrushVariantRecord>();
    c->definition = BrushDefinitionParseContext{};
    if (begin_definition_parse(*c->record, c->definition, c->variantName.c_str(), c->parser)) {
      // The definition reader took the parser's user data; its events still come here first.
      XML_SetUserData(c->parser, c);
      c->readingDefinition = true;
      definition_start_element(&c->definition, name, attributes);
    } else {
      c->record.reset();
    }
  }
}

void XMLCALL tracker_list_end_element(void* user, const XML_Char* name) {
  auto* c = static_cast<TrackerListParseContext*>(user);
  const std::string element = name;
  if (c->readingDefinition) {
    definition_end_element(&c->definition, name);
    if (element == "brisal-brush-definition") {
      c->readingDefinition = false;
      c->recordRead = c->record && finish_definition(*c->record, c->definition);
      if (c->record) c->record->xml_parser = nullptr;
      if (!c->recordRead) c->record.reset();
    }
    return;
  }
  if (element != "brisal-tracker-item") return;
  if (c->recordRead && c->record) {
    PStr255 variant = {};
    pstr_from_bytes(c->variantName, variant);
    PStr255 display = {};
    if (!CStringSubstitution::Instance()->GetIndString(c->record->substitution_table, c->record->substitution_index,
                                                       variant, display))
      pstring_copy(display, variant);
    auto* item = new BLTrackerItem(c->category, variant, display, *c->record);
    item->locked = c->locked;
    c->list->AddItem(item, false, false, false);
  }
  c->NextItem();
}

}  // namespace

void BLTrackerBuddy::Save() {
  std::ofstream out(FilePath().Bytes(), std::ios::out | std::ios::trunc);
  if (!out) return;
  out << "<?xml version=\"1.0\"?>\n<brisal-tracker-list>\n";
  for (const auto& item : items_) {
    if (!item) continue;
    out << "<!-- Brisal 9 Tracker Item -->\n<brisal-tracker-item>\n";
    out << "\t<item-parameters brush-style=\"" << escaped(item->category) << "\" variant-name=\"" << escaped(item->name)
        << "\" locked=\"" << (item->locked ? "true" : "false") << "\"/>\n";
    BrushVariantRecord record = item->record;
    write_definition(record, out, true);
    out << "</brisal-tracker-item>\n";
  }
  out << "</brisal-tracker-list>\n";
}

void BLTrackerBuddy::Load(bool notify) {
  Clear(true);
  XML_Parser parser = XML_ParserCreate("ISO-8859-1");
  if (parser) {
    TrackerListParseContext context;
    context.list = this;
    context.parser = parser;
    parse_xml_file(parser, FilePath(), tracker_list_start_element, tracker_list_end_element, &context);
    XML_ParserFree(parser);
  }
  if (notify) NotifyChanged();
}
