#include "files/formats/foreign_formats.h"
#include "files/browse/image_browser.h"
#include "files/printing/print_job.h"
#include "files/printing/print_settings.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "app/dialogs/alerts.h"
#include "files/doc_file_types.h"
#include "files/formats/bmp/bmp_files.h"
#include "files/formats/pcx/pcx_files.h"
#include "files/formats/png/png_files.h"
#include "files/formats/pict/pict_reader.h"
#include "files/formats/pict/pict_writer.h"
#include "files/formats/psd/psd_reader.h"
#include "files/formats/psd/psd_writer.h"
#include "files/formats/raster/raster_file_frame.h"
#include "files/formats/tga/tga_files.h"
#include "files/formats/xkd/xkd_files.h"
#include "files/native/native_records.h"
#include "files/native/riff_format.h"
#include "files/output_file.h"
#include "files/formats/tiff/tiff_reader.h"
#include "files/formats/tiff/tiff_writer.h"
#include "files/web/gif_export.h"
#include "files/web/gif_reader.h"
#include "app/text/string_lists.h"
#include "QZStringUTF8.h"
#include "PicDB/picture_database.h"
#include "tbx_basics.h"
#include "files/web/jpeg_export.h"
#include "files/web/jpeg_reading.h"

namespace {

constexpr int16_t kCannotReadMessage = 19;

// The size a PNG's header gives, whatever the reader made of it: 0 x 0 when it has no header.
void png_header_size(std::istream& in, int64_t* height, int64_t* width) {
  static constexpr unsigned char kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  unsigned char b[24] = {};
  *height = *width = 0;
  in.clear();
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(b), sizeof b) || std::memcmp(b, kStart, sizeof kStart) != 0) return;
  const auto be32 = [&](int at) { return int64_t(b[at]) << 24 | int64_t(b[at + 1]) << 16 | int64_t(b[at + 2]) << 8 | b[at + 3]; };
  *width = be32(16);
  *height = be32(20);
}

}  // namespace

uint32_t foreign_file_type(int16_t code) {
  for (const DocFileTypeRow& row : kDocFileTypes)
    if (row.code == code) return row.os_type;
  return 0;
}

canvas* read_foreign_document(int16_t code, std::istream& in, const std::string& path, bool into_current,
                              uint8_t read_option2, uint8_t read_option3, bool for_place, bool report_errors,
                              bool* cancelled) {
  canvas* c = nullptr;
  bool asked_and_cancelled = false;
  if (!cancelled) cancelled = &asked_and_cancelled;
  *cancelled = false;
  switch (code) {
    // The layered reader shows what went wrong itself.
    case kDocFilePsd:
      return read_psd_file(in, path, into_current, read_option2 != 0, for_place, read_option3 != 0, report_errors,
                           cancelled);
    // A script being replayed asks nothing about the file's profile.
    case kDocFilePng:
      c = png_read_document(in, TQZStringUTF8(path), into_current, for_place, for_place ? 1 : 0,
                            report_errors && read_option2 == 0 ? 1 : 0, cancelled);
      if (!c && !*cancelled && report_errors) {
        int64_t height = 0, width = 0;
        png_header_size(in, &height, &width);
        if (refuse_image_larger_than_a_canvas(height, width)) return nullptr;
      }
      break;
    // The JPEG reader reads the file itself and shows its own messages; a script being replayed
    // asks nothing about the file's profile.
    case kDocFileJpeg:
      return jpeg_open_document(path, into_current, 0, for_place ? 1 : 0, report_errors && read_option2 == 0 ? 1 : 0,
                                cancelled);
    // These readers tell what went wrong themselves.
    case kDocFileGif: return gif_read_document(in, path, into_current, true);
    case kDocFileBmp: return read_bmp_file(in, path, into_current, for_place);
    case kDocFilePcx: return read_pcx_file(in, path, into_current, for_place);
    case kDocFileTga: return read_tga_file(in, path, into_current, for_place);
    case kDocFilePict: return read_pict_file(in, path, into_current, for_place);
    // The TIFF reader tells what went wrong itself; a script being replayed asks nothing.
    case kDocFileTiff:
      return read_tiff_file(in, path, into_current, for_place, for_place, report_errors && read_option2 == 0,
                            cancelled);
    // The layered-image reader tells what went wrong itself.
    case kDocFileXkd: return xkd_read_document(path.c_str(), TQZStringUTF8(path), into_current, for_place);
    default: break;
  }
  // The file is not an image of the type it claims, or its type is one this build does not read.
  // The artist who cancelled a question about the file knows why nothing opened.
  if (!c && !*cancelled && report_errors) error_alert(kCannotReadMessage);
  return c;
}

int16_t write_foreign_document(int16_t code, canvas* c, int16_t alpha, bool interactive, bool confirm,
                               const std::string& name) {
  switch (code) {
    case kDocFileGif: return gif_save_document(c, interactive, c ? c->file_name : std::string());
    case kDocFileJpeg: return jpeg_save_document(c, interactive, c ? c->file_name : std::string());
    case kDocFileTiff: return write_tiff_file(c, alpha != 0, interactive);
    case kDocFilePsd: return c ? write_psd_document(c, alpha, 1, 0) : -1;
    // The flat raster writers tell what went wrong themselves.
    case kDocFileBmp: return write_bmp_file(c, confirm);
    case kDocFilePcx: return write_pcx_file(c, confirm);
    // The document's own name, not the temporary one it is written under.
    case kDocFileTga: return write_tga_file(c, alpha != 0, confirm, name);
    case kDocFilePict: return write_pict_file(c, confirm);
    default: break;
  }
  if (!c || code != kDocFilePng) return -1;
  return png_write_document(c, alpha != 0, 0);
}

bool browse_for_document(int16_t volume, uint32_t folder_id, bool native_only, unsigned char* name_out) {
  TQZStringUTF8 name;
  name_out[0] = 0;
  if (!browse_image_folder(volume, folder_id, name, native_only)) return false;
  name.ToPPtr(name_out);
  return name_out[0] != 0;
}

bool print_current_document(bool with_setup) {
  if (with_setup && page_setup(true) != 0) return false;
  return print_document(true, true) == 0;
}

const char* get_postscript_line(int16_t n) {
  static std::string buffer;
  TQZStringUTF8 text;
  buffer = get_indexed_qzstring(text, kPostScriptTextList, n) ? text.Bytes() : std::string();
  return buffer.c_str();
}

void grey_row_from_rgb(uint8_t* out, int32_t n, const uint32_t* pixels) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t p = pixels[i];
    out[i] = static_cast<uint8_t>(((p >> 16 & 0xFF) * 30 + (p >> 8 & 0xFF) * 59 + (p & 0xFF) * 11) / 100);
  }
}
