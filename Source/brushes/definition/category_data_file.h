// "CategoryData.xml": the small document in each brush category folder that remembers which
// variant was current when the user last left the category. The brush library opens and closes
// the file and encodes the name (each byte as two letters from 'a' to 'p'); this is the document.
#pragma once

#include <expat.h>

#include <cstdint>
#include <cstdio>

class TQZFile;

constexpr int32_t kCategoryDataBlockBytes = 1024;
// The encoded value of a name of at most 63 characters.
constexpr int32_t kCategoryDataValueLimit = 126;

// The reader's state, the parser's user data.
struct CategoryDataReadState {
  int16_t state = 0;  // 0 before the root element, 1 inside it, 2 inside status-parameters
  bool found = false;
  unsigned char value[kCategoryDataValueLimit + 1] = {};  // length-prefixed, still encoded
  char label[256] = {};                                   // the caller's name for the file
};

// Writes the seven lines naming the encoded value (a length-prefixed string) as the current
// variant. The caller opens the stream for writing as text and closes it; nothing is checked.
void write_category_data(FILE* file, const unsigned char* encoded_value);

// Parses the open file in 1024-byte blocks; true with the encoded value copied to out (a
// length-prefixed buffer of 256 bytes) when the file names a current variant, an empty value
// included. A malformed file or one without a value shows alert 540 with the label, line and
// column and gives false, out unchanged.
bool read_category_data(TQZFile* file, unsigned char* out, const char* label);

void XMLCALL category_data_start_element(void* state, const XML_Char* name, const XML_Char** attributes);
