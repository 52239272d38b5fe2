#include "content/xml_parsing.h"

#include <cstdio>

#include "QZCharset.h"

namespace {

constexpr size_t kBlockSize = 1024;

}  // namespace

bool parse_xml_file(XML_Parser parser, const TQZStringUTF8& path, XML_StartElementHandler start,
                    XML_EndElementHandler end, void* user_data) {
  std::FILE* file = std::fopen(path.Bytes().c_str(), "rb");
  if (!file) return false;
  const bool own_parser = parser == nullptr;
  if (own_parser) parser = XML_ParserCreate("ISO-8859-1");
  if (!parser) {
    std::fclose(file);
    return false;
  }
  XML_SetUserData(parser, user_data);
  XML_SetElementHandler(parser, start, end);
  bool ok = true;
  char block[kBlockSize];
  for (;;) {
    const size_t n = std::fread(block, 1, sizeof block, file);
    const bool last = n < sizeof block;
    if (XML_Parse(parser, block, static_cast<int>(n), last ? 1 : 0) == XML_STATUS_ERROR) {
      ok = false;
      break;
    }
    if (last) break;
  }
  std::fclose(file);
  // A parser made here is freed whatever the outcome.
  if (own_parser) XML_ParserFree(parser);
  return ok;
}

int xml_attributes_to_map(const XML_Char** attributes, std::map<std::string, std::string>& map) {
  int count = 0;
  for (int i = 0; attributes && attributes[i]; i += 2, ++count)
    map.emplace(attributes[i], attributes[i + 1] ? attributes[i + 1] : "");
  return count;
}

int xml_attributes_to_wide_map(const XML_Char** attributes, std::map<std::wstring, std::wstring>& map) {
  int count = 0;
  for (int i = 0; attributes && attributes[i]; i += 2, ++count)
    map.emplace(utf8_to_w(attributes[i]), utf8_to_w(attributes[i + 1] ? attributes[i + 1] : ""));
  return count;
}

std::string xml_escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c; break;
    }
  }
  return out;
}
