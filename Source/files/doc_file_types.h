// The file formats a document can be opened from and saved as, by their DocFileType code.
#pragma once

#include <cstdint>

constexpr int16_t kDocFileNative = 1;
constexpr int16_t kDocFileEps = 10;

struct DocFileTypeRow {
  int16_t code;
  uint32_t os_type;       // the four-character type
  const char* extension;  // with its leading "."
  bool open_dialog;       // offered by the open dialog
};

// Codes 1 to 12 in order.
extern const DocFileTypeRow kDocFileTypes[12];

// The code whose four-character type equals type, else -1.
int16_t doc_file_type_of_ostype(uint32_t type);
// The extension of a code 1 to 12; "" for any other.
const char* doc_file_type_extension(int16_t code);
