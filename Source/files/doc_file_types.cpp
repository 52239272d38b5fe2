#include "files/doc_file_types.h"

#include "tbx_basics.h"

const DocFileTypeRow kDocFileTypes[12] = {
    {1, fourcc("RIFF"), ".rif", true},  {2, fourcc("TIFF"), ".tif", true},
    {3, fourcc("PNGf"), ".png", true},  {4, fourcc("8BPS"), ".psd", true},
    {5, fourcc("BMP "), ".bmp", true},  {6, fourcc("PCX "), ".pcx", true},
    {7, fourcc("TPIC"), ".tga", true},  {8, fourcc("GIFf"), ".gif", true},
    {9, fourcc("JPEG"), ".jpg", true},  {10, fourcc("EPSF"), ".eps", false},
    {11, fourcc("PICT"), ".pct", false}, {12, fourcc("XKD "), ".xkd", true},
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
