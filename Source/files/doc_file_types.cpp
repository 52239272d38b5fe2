/*
 * One constant table of formats answers lookups by type or code and feeds the save dialog's list.
 * That list is filled from the table during static initialisation, and later calls append to it;
 * list positions and format codes are therefore separate numbers.
 */
#include "files/doc_file_types.h"

#include "tbx_basics.h"

const DocFileTypeRow kDocFileTypes[13] = {
    {1, fourcc("RIFF"), ".rif", true, true, true, true},     {2, fourcc("TIFF"), ".tif", true, true, true, true},
    {3, fourcc("PNGf"), ".png", true, true, true, true},     {4, fourcc("8BPS"), ".psd", true, true, true, true},
    {5, fourcc("BMP "), ".bmp", true, true, true, true},     {6, fourcc("PCX "), ".pcx", true, true, true, true},
    {7, fourcc("TPIC"), ".tga", true, true, true, true},     {8, fourcc("GIFf"), ".gif", true, true, true, true},
    {9, fourcc("JPEG"), ".jpg", true, true, true, true},     {10, fourcc("EPSF"), ".eps", false, true, false, true},
    {11, fourcc("PICT"), ".pct", false, false, true, true}, {12, fourcc("XKD "), ".xkd", true, false, true, false},
    {13, fourcc("ART5"), ".ai", false, false, false, true},
};

int16_t doc_file_type_of_ostype(uint32_t type) {
  for (const DocFileTypeRow& row : kDocFileTypes)
    if (row.os_type == type) return row.code;
  return -1;
}

const char* doc_file_type_extension(int16_t code) {
  for (const DocFileTypeRow& row : kDocFileTypes)
    if (row.code == code) return row.extension;
  return "";
}

ExportTypeTable export_type_table{};

// Replaces the whole list, so types appended by add_export_type are lost if it runs again.
void build_export_type_table() {
  ExportTypeTable t{};
  for (const DocFileTypeRow& row : kDocFileTypes) {
    // EPS, code 10, lands at index 9; artwork, code 13, takes index 10 if it is the first type
    // added.
    if (!row.save_dialog) continue;
    t.types[t.count] = row.os_type;
    t.codes[t.count] = row.code;
    ++t.count;
  }
  export_type_table = t;
}

// The row's save_dialog flag is not consulted, which is how a type left out of the built list can
// still join it.
void add_export_type(uint32_t type) {
  ExportTypeTable& t = export_type_table;
  const int16_t code = doc_file_type_of_ostype(type);
  if (code < 0 || t.count >= ExportTypeTable::kRoom) return;
  for (int16_t i = 0; i < t.count; ++i)
    if (t.types[i] == type) return;
  t.types[t.count] = type;
  t.codes[t.count] = code;
  ++t.count;
}

int16_t export_type_index(int16_t code) {
  for (int16_t i = 0; i < export_type_table.count; ++i)
    if (export_type_table.codes[i] == code) return i;
  return -1;
}

namespace {
// Built once, before the program runs.
const bool g_export_table_built = [] {
  build_export_type_table();
  return true;
}();
}  // namespace
