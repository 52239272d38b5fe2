// The folder browser of File > Open: every image or movie of a folder as a cell of a scrolling
// grid (its stored preview, its name, its pixel size and kind), names in the program's order;
// the person picks one.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

class TQZStringUTF8;

// What a folder's file is, as the browser lists it.
struct ImageFileInfo {
  uint32_t type = 0;  // four-character file type
  int16_t width = 0;
  int16_t height = 0;
};

// The grid's cell geometry.
constexpr int16_t kBrowseCellWidth = 127;
constexpr int16_t kBrowseCellTextHeight = 34;
constexpr int16_t kBrowseCellTextHeightJapanese = 32;
// A cell's data: the information, 4 spare bytes, then the length-prefixed name.
constexpr int16_t kBrowseCellHeaderBytes = 12;

// The folder's chosen file name into name; false on Cancel or Escape and on every failure. With
// native_only only the program's own documents are listed.
bool browse_image_folder(int16_t volume, uint32_t directory, TQZStringUTF8& name, bool native_only);
// The file's type (resolved by its extension), width and height; a size the file's probe cannot
// read is 0 x 0. False when the file cannot be located or opened.
bool read_image_file_info(ImageFileInfo* info, uint32_t type, const unsigned char* name, int16_t volume,
                          uint32_t directory);
// True when the type is one the browser lists (native_only: the native type alone).
bool is_browsed_file_type(uint32_t type, bool native_only);
// The grid's order: byte by byte as signed bytes (so bytes from 0x80 sort before ASCII), a name
// that is a prefix of another first. Both are length-prefixed.
bool browse_name_after(const unsigned char* a, const unsigned char* b);
