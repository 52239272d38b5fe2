// The file formats a document can be opened from and saved as, by their DocFileType code, with
// their four-character types and extensions, and the type lists the open and save dialogs get.
#pragma once

#include <cstdint>

constexpr int16_t kDocFileNative = 1;
constexpr int16_t kDocFileTiff = 2;
constexpr int16_t kDocFilePng = 3;
constexpr int16_t kDocFilePsd = 4;
constexpr int16_t kDocFileBmp = 5;
constexpr int16_t kDocFilePcx = 6;
constexpr int16_t kDocFileTga = 7;
constexpr int16_t kDocFileGif = 8;
constexpr int16_t kDocFileJpeg = 9;
constexpr int16_t kDocFileEps = 10;
constexpr int16_t kDocFilePict = 11;
constexpr int16_t kDocFileXkd = 12;
// Vector artwork, read and written by its file-format plug-in; offered once the plug-in
// registered a writer for it.
constexpr int16_t kDocFileArtwork = 13;

struct DocFileTypeRow {
  int16_t code;
  uint32_t os_type;       // the four-character type
  const char* extension;  // with its leading "."
  bool open_dialog;       // offered by the open dialog
  bool save_dialog;       // offered by the save dialog
  bool readable;
  bool writable;
};

// Codes 1 to 13 in order.
extern const DocFileTypeRow kDocFileTypes[13];

// The code whose four-character type equals type, else -1 (never 0).
int16_t doc_file_type_of_ostype(uint32_t type);
// The extension of a code 1 to 13; "" for any other.
const char* doc_file_type_extension(int16_t code);

// The save dialog's type list, built once: the ten types, their codes, their count; the types
// of file-format plug-ins' writers follow when the plug-ins register them.
struct ExportTypeTable {
  static constexpr int16_t kRoom = 16;
  uint32_t types[kRoom];
  int16_t codes[kRoom];
  int16_t count;
};
extern ExportTypeTable export_type_table;
void build_export_type_table();
// Offers the type of a document file type row in the save dialog; a type listed already, or one
// without a row, is not added again.
void add_export_type(uint32_t type);
// The index of a code in the table, -1 when it is not there.
int16_t export_type_index(int16_t code);

// The open dialog's type list: up to 15 types; frozen once built, so that showing the dialog
// again does not list them twice.
struct OpenTypeList {
  void Add(uint32_t type) {
    if (frozen || count >= 15) return;
    types[count++] = type;
  }
  uint32_t types[15] = {};
  int16_t count = 0;
  uint8_t frozen = 0;
};
// The open dialog's types in order, then the movie types that only whole opens offer.
inline constexpr uint32_t kOpenDialogTypes[10] = {0x52494646 /*RIFF*/, 0x54494646 /*TIFF*/, 0x38425053 /*8BPS*/,
                                                  0x584B4420 /*XKD */, 0x424D5020 /*BMP */, 0x50435820 /*PCX */,
                                                  0x54504943 /*TPIC*/, 0x47494666 /*GIFf*/, 0x4A504547 /*JPEG*/,
                                                  0x504E4766 /*PNGf*/};
inline constexpr uint32_t kOpenDialogMovieTypes[3] = {0x4B574653 /*KWFS*/, 0x4D6F6F56 /*MooV*/, 0x41564920 /*AVI */};
