#include "files/formats/foreign_formats.h"
#include "files/printing/print_job.h"
#include "files/printing/print_settings.h"

#include <cmath>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "app/dialogs/alerts.h"
#include "files/doc_file_types.h"
#include "files/formats/bmp/bmp_files.h"
#include "files/formats/pcx/pcx_files.h"
#include "files/formats/pict/pict_reader.h"
#include "files/formats/pict/pict_writer.h"
#include "files/formats/psd/psd_reader.h"
#include "files/formats/psd/psd_writer.h"
#include "files/formats/tga/tga_files.h"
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

namespace {

constexpr int16_t kCannotReadMessage = 19;

// libpng's messages go nowhere: a failure ends in the caller's jump and the flow's message.
[[noreturn]] void quiet_png_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quiet_png_warning(png_structp, png_const_charp) {}

// A canvas of the size, made new or out of the current one.
canvas* target_canvas(int16_t h, int16_t w, const std::string& path, bool into_current) {
  if (h < 1 || w < 1 || h > kMaxCanvasSide || w > kMaxCanvasSide) return nullptr;
  return into_current ? reset_canvas_picture(h, w, true) : create_canvas(h, w, path, 0x00FFFFFF, true);
}

void put_row(canvas* c, int16_t y, std::vector<uint32_t>& row) {
  c->plane_database(plane_colour)->pb_put(y, 0, c->width, row.data());
}

// The flattened document, row by row: 0x00RRGGBB with the transparency of the layers laid over
// the paper in the top byte.
void composite_row(canvas* c, int16_t y, std::vector<uint32_t>& row) {
  get_composited_row(c, y, 0, c->width, row.data(), 0, 1, 1);
}

// ---- PNG ----

void png_read_data(png_structp png, png_bytep data, png_size_t length) {
  auto* in = static_cast<std::istream*>(png_get_io_ptr(png));
  in->read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(length));
  if (!*in) png_error(png, "short file");
}

void png_write_data(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::ostream*>(png_get_io_ptr(png))->write(reinterpret_cast<const char*>(data),
                                                          static_cast<std::streamsize>(length));
}
void png_flush(png_structp) {}

canvas* read_png(std::istream& in, const std::string& path, bool into_current) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_png_error, quiet_png_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }
  canvas* volatile c = nullptr;
  std::vector<uint8_t>* rgba = new std::vector<uint8_t>;
  std::vector<uint32_t>* row = new std::vector<uint32_t>;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    delete rgba;
    delete row;
    if (c && !into_current) release_cruiser(c);
    return nullptr;
  }
  png_set_read_fn(png, &in, png_read_data);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  c = target_canvas(static_cast<int16_t>(h > 0x7FFF ? 0 : h), static_cast<int16_t>(w > 0x7FFF ? 0 : w), path,
                    into_current);
  if (!c) png_error(png, "no canvas");
  rgba->resize(size_t(w) * h * 4);
  std::vector<png_bytep> rows(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = rgba->data() + size_t(y) * w * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  row->resize(w);
  for (png_uint_32 y = 0; y < h; ++y) {
    const uint8_t* p = rows[y];
    for (png_uint_32 x = 0; x < w; ++x, p += 4) (*row)[x] = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    put_row(c, static_cast<int16_t>(y), *row);
  }
  png_uint_32 res_x = 0, res_y = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &res_x, &res_y, &unit) && unit == PNG_RESOLUTION_METER)
    c->resolution = static_cast<float>(res_x * 0.0254);
  png_destroy_read_struct(&png, &info, nullptr);
  delete rgba;
  delete row;
  return c;
}

bool write_png(std::ostream& out, canvas* c, bool alpha) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_png_error, quiet_png_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<uint32_t>* row = new std::vector<uint32_t>(static_cast<size_t>(c->width));
  std::vector<uint8_t>* bytes = new std::vector<uint8_t>(static_cast<size_t>(c->width) * 4);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    delete row;
    delete bytes;
    return false;
  }
  png_set_write_fn(png, &out, png_write_data, png_flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(c->width), static_cast<png_uint_32>(c->height), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  const png_uint_32 per_metre = static_cast<png_uint_32>(c->resolution / 0.0254 + 0.5);
  png_set_pHYs(png, info, per_metre, per_metre, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  for (int16_t y = 0; y < c->height; ++y) {
    composite_row(c, y, *row);
    uint8_t* p = bytes->data();
    for (uint32_t v : *row) {
      *p++ = static_cast<uint8_t>(v >> 16);
      *p++ = static_cast<uint8_t>(v >> 8);
      *p++ = static_cast<uint8_t>(v);
      if (alpha) *p++ = static_cast<uint8_t>(255 - (v >> 24));
    }
    png_write_row(png, bytes->data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  delete row;
  delete bytes;
  return !out.fail();
}

// ---- JPEG ----

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};
[[noreturn]] void jpeg_error_exit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void jpeg_no_message(j_common_ptr) {}

canvas* read_jpeg(std::istream& in, const std::string& path, bool into_current) {
  std::vector<unsigned char>* bytes = new std::vector<unsigned char>((std::istreambuf_iterator<char>(in)),
                                                                     std::istreambuf_iterator<char>());
  jpeg_decompress_struct cinfo;
  JpegError error;
  cinfo.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpeg_error_exit;
  error.manager.output_message = jpeg_no_message;
  canvas* volatile c = nullptr;
  std::vector<uint8_t>* scan = new std::vector<uint8_t>;
  std::vector<uint32_t>* row = new std::vector<uint32_t>;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&cinfo);
    delete bytes;
    delete scan;
    delete row;
    if (c && !into_current) release_cruiser(c);
    return nullptr;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes->data(), static_cast<unsigned long>(bytes->size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const JDIMENSION w = cinfo.output_width, h = cinfo.output_height;
  c = target_canvas(static_cast<int16_t>(h > 0x7FFF ? 0 : h), static_cast<int16_t>(w > 0x7FFF ? 0 : w), path,
                    into_current);
  if (!c) std::longjmp(error.jump, 1);
  scan->resize(size_t(w) * 3);
  row->resize(w);
  for (JDIMENSION y = 0; y < h; ++y) {
    JSAMPROW rows[1] = {scan->data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    for (JDIMENSION x = 0; x < w; ++x)
      (*row)[x] = (uint32_t((*scan)[3 * x]) << 16) | (uint32_t((*scan)[3 * x + 1]) << 8) | (*scan)[3 * x + 2];
    put_row(c, static_cast<int16_t>(y), *row);
  }
  if (cinfo.density_unit == 1 && cinfo.X_density > 0) c->resolution = cinfo.X_density;
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  delete bytes;
  delete scan;
  delete row;
  return c;
}

bool write_jpeg(std::ostream& out, canvas* c) {
  jpeg_compress_struct cinfo;
  JpegError error;
  cinfo.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpeg_error_exit;
  error.manager.output_message = jpeg_no_message;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<uint32_t>* row = new std::vector<uint32_t>(static_cast<size_t>(c->width));
  std::vector<uint8_t>* scan = new std::vector<uint8_t>(static_cast<size_t>(c->width) * 3);
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    delete row;
    delete scan;
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(c->width);
  cinfo.image_height = static_cast<JDIMENSION>(c->height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, static_cast<int>(std::lround(std::clamp(jpeg_export_quality(), 0.0f, 1.0f) * 100.0f)), TRUE);
  cinfo.density_unit = 1;
  cinfo.X_density = cinfo.Y_density = static_cast<UINT16>(c->resolution + 0.5f);
  jpeg_start_compress(&cinfo, TRUE);
  for (int16_t y = 0; y < c->height; ++y) {
    composite_row(c, y, *row);
    for (size_t x = 0; x < row->size(); ++x) {
      (*scan)[3 * x] = static_cast<uint8_t>((*row)[x] >> 16);
      (*scan)[3 * x + 1] = static_cast<uint8_t>((*row)[x] >> 8);
      (*scan)[3 * x + 2] = static_cast<uint8_t>((*row)[x]);
    }
    JSAMPROW rows[1] = {scan->data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  out.write(reinterpret_cast<const char*>(buffer), static_cast<std::streamsize>(size));
  std::free(buffer);
  delete row;
  delete scan;
  return !out.fail();
}

}  // namespace

uint32_t foreign_file_type(int16_t code) {
  for (const DocFileTypeRow& row : kDocFileTypes)
    if (row.code == code) return row.os_type;
  return 0;
}

canvas* read_foreign_document(int16_t code, std::istream& in, const std::string& path, bool into_current,
                              uint8_t read_option2, uint8_t read_option3, bool for_place, bool report_errors) {
  canvas* c = nullptr;
  switch (code) {
    // The layered reader shows what went wrong itself.
    case kDocFilePsd:
      return read_psd_file(in, path, into_current, read_option2 != 0, for_place, read_option3 != 0, report_errors);
    case kDocFilePng: c = read_png(in, path, into_current); break;
    case kDocFileJpeg: c = read_jpeg(in, path, into_current); break;
    // These readers tell what went wrong themselves.
    case kDocFileGif: return gif_read_document(in, path, into_current, true);
    case kDocFileBmp: return read_bmp_file(in, path, into_current, for_place);
    case kDocFilePcx: return read_pcx_file(in, path, into_current, for_place);
    case kDocFileTga: return read_tga_file(in, path, into_current, for_place);
    case kDocFilePict: return read_pict_file(in, path, into_current, for_place);
    // The TIFF reader tells what went wrong itself; a script being replayed asks nothing.
    case kDocFileTiff:
      return read_tiff_file(in, path, into_current, for_place, for_place, report_errors && read_option2 == 0);
    default: break;
  }
  // The reader reports its own failure: the file is not an image of the type it claims, or its
  // type is one this build does not read.
  if (!c && report_errors) error_alert(kCannotReadMessage);
  return c;
}

int16_t write_foreign_document(int16_t code, canvas* c, int16_t alpha, bool interactive, bool confirm,
                               const std::string& name) {
  switch (code) {
    case kDocFileGif: return gif_save_document(c, interactive, c ? c->file_name : std::string());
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
  if (!c || (code != kDocFilePng && code != kDocFileJpeg)) return -1;
  const int64_t estimate = int64_t(c->width) * c->height * 4 + 4096;
  std::ostream* out = create_document_output_file(c, static_cast<int32_t>(std::min<int64_t>(estimate, INT32_MAX)),
                                                  foreign_file_type(code), kProgramCreator);
  if (!out) return 1;
  bool ok = false;
  if (code == kDocFilePng) ok = write_png(*out, c, alpha != 0);
  else ok = write_jpeg(*out, c);
  // A failed write leaves nothing: the partial file goes with the stream.
  ok = ok && commit_document_output(out);
  release_document_output(out);
  return ok ? 0 : 1;
}

bool browse_for_document(int16_t, uint32_t, bool, unsigned char*) {
  // The thumbnail browser lists nothing here: the open dialog comes back.
  return false;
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
