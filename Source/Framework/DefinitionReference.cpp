// The localised-name reference of a brush definition, read without reading the definition.
#include <expat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "Framework/CStringSubstitution.h"
#include "QZStringUTF8.h"

namespace {

constexpr int kBlockBytes = 1024;

struct ReferenceRead {
  XML_Parser parser = nullptr;
  bool have_list = false, have_index = false;
  int16_t list = -1, index = -1;
};

// Expat passes attributes as alternating names and values ending in a null, hence the step of two.
// The flags and values persist between calls, so the two attributes may sit on different elements.
// A value without digits reads as 0 and still counts as found.
void XMLCALL start_element(void* data, const XML_Char*, const XML_Char** attributes) {
  auto* r = static_cast<ReferenceRead*>(data);
  for (int i = 0; attributes && attributes[i]; i += 2) {
    const char* name = attributes[i];
    const char* value = attributes[i + 1];
    if (std::strcmp(name, "substitution-table") == 0) {
      r->list = static_cast<int16_t>(std::atoi(value));
      r->have_list = true;
    } else if (std::strcmp(name, "substitution-index") == 0) {
      r->index = static_cast<int16_t>(std::atoi(value));
      r->have_index = true;
    }
  }
  // XML_FALSE makes the stop final, so XML_ParseBuffer reports an error and the read loop ends
  // without going through the rest of the file.
  if (r->have_list && r->have_index) XML_StopParser(r->parser, XML_FALSE);
}

}  // namespace

bool CStringSubstitution::ReadDefinitionReference(const TQZStringUTF8& path, int16_t* list, int16_t* index) {
  std::ifstream in(path.Bytes(), std::ios::binary);
  if (!in) return false;
  ReferenceRead r;
  r.parser = XML_ParserCreate("ISO-8859-1");
  if (!r.parser) return false;
  XML_SetUserData(r.parser, &r);
  XML_SetStartElementHandler(r.parser, start_element);
  for (;;) {
    void* buffer = XML_GetBuffer(r.parser, kBlockBytes);
    if (!buffer) break;
    in.read(static_cast<char*>(buffer), kBlockBytes);
    const auto got = static_cast<int>(in.gcount());
    // A short read marks the end: a file of 2048 bytes takes two full blocks and then an empty
    // third one that closes the parse.
    const bool last = got < kBlockBytes;
    if (XML_ParseBuffer(r.parser, got, last) != XML_STATUS_OK || last) break;
  }
  XML_ParserFree(r.parser);
  // The flags decide, not the parse status, because the deliberate stop also reports an error.
  if (!r.have_list || !r.have_index) return false;
  if (list) *list = r.list;
  if (index) *index = r.index;
  return true;
}

