// The tracker list file: an XML list of items, each with its category, name and locked state and
// the complete brush definition it was recorded with, embedded as the definition writer gives it.
#include <expat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/text/pstring_helpers.h"
#include "brushes/definition/definition_reader.h"
#include "brushes/definition/definition_writer.h"
#include "brushes/library/brush_library_state.h"
#include "content/xml_parsing.h"
#include "files/safe_file_write.h"
#include "Framework/CStringSubstitution.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"
#include "RarozOda/tracker/captured_dab_text.h"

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

// The captured dab's image of a variant of the current library: the user copy, else the
// application copy; false when neither opens.
bool read_captured_dab_image(const unsigned char* category, const unsigned char* variant, std::vector<uint8_t>& bytes) {
  for (int16_t base : {kUserBase, kApplicationBase}) {
    TQZStringUTF8 path;
    variant_picture_path(category, variant, path, base);
    if (!path_is_file(path)) continue;
    std::ifstream in(path.Bytes(), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
  }
  return false;
}

// The image travels with the entry so that it can be restored when the library has lost it.
void write_captured_dab(std::ostream& out, const BLTrackerItem& item) {
  if (item.record.dab_type != brush::kDabCaptured) return;
  std::vector<uint8_t> bytes;
  if (!read_captured_dab_image(item.category, item.name, bytes)) return;
  out << "\t<captured-dab size=\"" << static_cast<int32_t>(bytes.size()) << "\" data=\"\n\t\t"
      << captured_dab_text(bytes) << "\t\n\"></captured-dab>\n";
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
  bool hasCapturedDab = false;
  std::string capturedDabText;
  int32_t capturedDabSize = 0;

  void NextItem() {
    record.reset();
    recordRead = false;
    locked = false;
    hasCapturedDab = false;
    capturedDabText.clear();
    capturedDabSize = 0;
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
  collect_xml_attributes(attributes, &values);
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
  } else if (element == "captured-dab") {
    if (values.count("size")) c->capturedDabSize = static_cast<int32_t>(std::atol(values["size"].c_str()));
    if (values.count("data")) {
      c->capturedDabText = values["data"];
      c->hasCapturedDab = true;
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
  if (element == "brisal-tracker-list") {
    // A whole file was read: the tracker list shows it (the list being filled tells its own
    // listeners only when asked to).
    if (BLTrackerBuddy* tracker = *tracker_buddy_slot("main")) tracker->NotifyChanged();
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
    if (c->hasCapturedDab && c->capturedDabSize > 0)
      BLTrackerItem::RestoreCapturedDab(c->capturedDabText, c->capturedDabSize, c->category, variant);
    item->locked = c->locked;
    c->list->AddItem(item, false, false, false);
  }
  c->NextItem();
}

}  // namespace

void BLTrackerBuddy::Save() {
  // The list saved before stays until the new file is whole.
  write_stream_file_safely(FilePath().Bytes(), [&](std::ostream& out) {
    out << "<?xml version=\"1.0\"?>\n<brisal-tracker-list>\n";
    for (size_t i = 1; i <= Count(); ++i) {
      const BLTrackerItem* item = ItemAt(i);
      if (!item) continue;
      out << "<!-- Brisal 9 Tracker Item -->\n<brisal-tracker-item>\n";
      out << "\t<item-parameters brush-style=\"" << escaped(item->category) << "\" variant-name=\""
          << escaped(item->name) << "\" locked=\"" << (item->locked ? "true" : "false") << "\"/>\n";
      BrushVariantRecord record = item->record;
      write_definition(record, out, true);
      write_captured_dab(out, *item);
      out << "</brisal-tracker-item>\n";
    }
    out << "</brisal-tracker-list>\n";
    return true;
  });
}

void BLTrackerBuddy::Load(bool notify) {
  Clear(true);
  read_ = true;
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

void load_tracker_list() {
  program_tracker_list();
  if (BLTrackerBuddy* list = *tracker_buddy_slot("main")) list->Load(true);
}

void save_tracker_list() {
  if (BLTrackerBuddy* list = *tracker_buddy_slot("main")) list->Save();
}
