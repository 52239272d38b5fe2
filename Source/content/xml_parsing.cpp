/*
 * Feeds a file through Expat block by block and supplies the text helpers that go with it. The
 * parse function only moves bytes and reports success, so results travel through the caller's
 * handlers and user data. A start handler can pass its attribute array to a collecting function,
 * which copies the texts out into a map. The entity functions work on plain strings and share no
 * state with the parser.
 */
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
    // A short read marks the end, so a 2048-byte file takes three calls: two full blocks, then an
    // empty one that carries the final flag.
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

int collect_xml_attributes(const XML_Char** attributes, std::map<std::string, std::string>* map) {
  int count = 0;
  for (int i = 0; attributes && attributes[i]; i += 2) {
    if (!attributes[i + 1]) continue;
    // Without a map the pairs are still counted.
    if (map) map->emplace(attributes[i], attributes[i + 1]);
    ++count;
  }
  return count;
}

int collect_xml_attributes_wide(const XML_Char** attributes, std::map<std::wstring, std::wstring>* map) {
  int count = 0;
  for (int i = 0; attributes && attributes[i]; i += 2) {
    if (!attributes[i + 1]) continue;
    if (map) map->emplace(utf8_to_w(attributes[i]), utf8_to_w(attributes[i + 1]));
    ++count;
  }
  return count;
}

void xml_replace_entities(std::string& text, bool encode) {
  struct Row {
    const char* entity;
    const char* character;
  };
  static constexpr Row kRows[5] = {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&apos;", "'"}, {"&quot;", "\""}};
  auto replace_all = [&text](const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text. Encoding "a&b" puts "&amp;" at 1 and goes on at
    // 6, so the new ampersand is not found again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  };
  if (encode) {
    for (const Row& row : kRows) replace_all(row.character, row.entity);
  } else {
    // With this order "&amp;lt;" decodes to "&lt;" and not on to "<".
    for (int i = 1; i < 5; ++i) replace_all(kRows[i].entity, kRows[i].character);
    replace_all(kRows[0].entity, kRows[0].character);
  }
}

std::string xml_escaped(const std::string& text) {
  std::string out;
  // One pass into a new string, so inserted entities are not scanned again. Apostrophes pass
  // through unchanged.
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
