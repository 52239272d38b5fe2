/*
 * Writes and reads a small XML file that holds one value, the current variant of a brush category.
 * The reader feeds the file to expat block by block; the element handlers share a
 * CategoryDataReadState with it, tracking the nesting and storing the value. The result is handed
 * out only once the whole text has parsed, and parse errors or a missing value raise a read alert.
 */
#include "brushes/definition/category_data_file.h"

#include <algorithm>
#include <cstring>

#include "QZFile.h"
#include "app/text/pstring_helpers.h"
#include "brushes/definition/read_alerts.h"
#include "tbx_text.h"

namespace {

// These names must match the literals in write_category_data, or the reader will not find what the
// writer wrote.
constexpr char kRootElement[] = "brisal-brush-category-data";
constexpr char kStatusElement[] = "status-parameters";
constexpr char kCurrentVariant[] = "current-variant";
constexpr int16_t kNoValueMessage = 2;

// Closing the status element takes the state from 2 to 1, closing the root from 1 to 0.
void XMLCALL category_data_end_element(void* user, const XML_Char*) {
  if (auto* s = static_cast<CategoryDataReadState*>(user)) --s->state;
}

void show_problem(XML_Parser parser, const CategoryDataReadState& s, int16_t message_list, int16_t message) {
  show_read_alert(kCategoryDataMessageList, s.label, static_cast<int64_t>(XML_GetCurrentLineNumber(parser)),
                  static_cast<int64_t>(XML_GetCurrentColumnNumber(parser)), message_list, message);
}

}  // namespace

void write_category_data(FILE* file, const unsigned char* encoded_value) {
  unsigned char copy[256];
  char value[256];
  pstring_copy(copy, encoded_value);
  tbx_pstr_to_cstr(copy, value);
  std::fputs("<?xml version=\"1.0\"?>\n", file);
  std::fputs("<!-- Brisal 9 Brush Category Data -->\n", file);
  std::fputs("<brisal-brush-category-data>\n", file);
  std::fputs("\t<status-parameters\n", file);
  std::fprintf(file, "\t\tcurrent-variant=\"%s\">\n", value);
  std::fputs("\t</status-parameters>\n", file);
  std::fputs("</brisal-brush-category-data>\n", file);
}

void XMLCALL category_data_start_element(void* user, const XML_Char* name, const XML_Char** attributes) {
  auto* s = static_cast<CategoryDataReadState*>(user);
  if (!s) return;
  if (s->state == 0) {
    if (std::strcmp(name, kRootElement) == 0) s->state = 1;
    return;
  }
  if (s->state != 1 || std::strcmp(name, kStatusElement) != 0 || !attributes || !attributes[0]) return;
  s->state = 2;
  // Only the first attribute is looked at, so current-variant must stay first if the writer gains
  // others.
  if (std::strcmp(attributes[0], kCurrentVariant) != 0) return;
  // A value longer than any encoded name is cut to what the state holds.
  const size_t n = std::min<size_t>(std::strlen(attributes[1]), kCategoryDataValueLimit);
  // The value is kept as a length-prefixed string without a terminator, so the limit may not
  // exceed 255. A later status element under the root overwrites it.
  s->value[0] = static_cast<unsigned char>(n);
  std::memcpy(s->value + 1, attributes[1], n);
  s->found = true;
}

bool read_category_data(TQZFile* file, unsigned char* out, const char* label) {
  CategoryDataReadState s;
  std::strncpy(s.label, label ? label : "", sizeof s.label - 1);
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (!parser) return false;
  const int64_t length = file->GetLength();
  XML_SetElementHandler(parser, category_data_start_element, category_data_end_element);
  XML_SetUserData(parser, &s);
  bool result = false;
  int64_t remaining = length;
  for (;;) {
    void* buffer = XML_GetBuffer(parser, kCategoryDataBlockBytes);
    if (!buffer) {
      show_problem(parser, s, kXmlErrorMessageList, static_cast<int16_t>(XML_GetErrorCode(parser)));
      break;
    }
    const auto wanted = static_cast<uint32_t>(std::min<int64_t>(kCategoryDataBlockBytes, std::max<int64_t>(remaining, 0)));
    uint32_t got = 0;
    // The count starts at 0, so a read that leaves it untouched counts as the end of the text.
    file->Read(buffer, wanted, &got);
    remaining -= got;
    // A file that stops giving bytes before its length ends the text there.
    const bool last = remaining <= 0 || got < wanted;
    // An empty file still gets here with 0 bytes marked last, and expat reports the missing root
    // element.
    if (XML_ParseBuffer(parser, static_cast<int>(got), last ? XML_TRUE : XML_FALSE) == XML_STATUS_ERROR) {
      show_problem(parser, s, kXmlErrorMessageList, static_cast<int16_t>(XML_GetErrorCode(parser)));
      break;
    }
    if (!last) continue;
    // Reached only after the last block parsed, so broken XML behind a good value still fails and
    // leaves out unchanged.
    if (s.found) {
      pstring_copy(out, s.value);
      result = true;
    } else {
      show_problem(parser, s, kCategoryDataMessageList, kNoValueMessage);
    }
    break;
  }
  XML_ParserFree(parser);
  return result;
}
