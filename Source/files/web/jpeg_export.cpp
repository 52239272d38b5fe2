#include "files/web/jpeg_export.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "document/tree/canvas.h"
#include "PicDB/picture_database.h"

namespace {

constexpr size_t kChunk = 16384;

struct StreamDestination {
  jpeg_destination_mgr manager;
  std::iostream* out;
  std::vector<JOCTET> buffer;
};

void init_destination(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<StreamDestination*>(cinfo->dest);
  d->manager.next_output_byte = d->buffer.data();
  d->manager.free_in_buffer = d->buffer.size();
}

boolean empty_output_buffer(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<StreamDestination*>(cinfo->dest);
  d->out->write(reinterpret_cast<const char*>(d->buffer.data()), static_cast<std::streamsize>(d->buffer.size()));
  d->manager.next_output_byte = d->buffer.data();
  d->manager.free_in_buffer = d->buffer.size();
  return TRUE;
}

void term_destination(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<StreamDestination*>(cinfo->dest);
  const size_t used = d->buffer.size() - d->manager.free_in_buffer;
  d->out->write(reinterpret_cast<const char*>(d->buffer.data()), static_cast<std::streamsize>(used));
  d->out->flush();
}

struct ErrorExit {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void error_exit(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<ErrorExit*>(cinfo->err);
  std::longjmp(e->jump, 1);
}

void no_message(j_common_ptr) {}

}  // namespace

bool export_jpeg_to_stream(std::iostream& out, canvas* c, float quality, float chroma_quality) {
  IPictureDatabase* db = c ? c->plane_database(plane_colour) : nullptr;
  if (!db || c->width <= 0 || c->height <= 0) return false;
  const int width = c->width, height = c->height;
  std::vector<uint32_t> pixels(static_cast<size_t>(width));
  std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
  StreamDestination destination;
  destination.out = &out;
  destination.buffer.resize(kChunk);
  destination.manager.init_destination = init_destination;
  destination.manager.empty_output_buffer = empty_output_buffer;
  destination.manager.term_destination = term_destination;
  jpeg_compress_struct cinfo;
  ErrorExit error;
  cinfo.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = error_exit;
  error.manager.output_message = no_message;
  // Only plain data lives across the jump: the encoder's own records and the vectors above.
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  cinfo.dest = &destination.manager;
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, static_cast<int>(quality * 100.0f + 0.5f), TRUE);
  if (chroma_quality >= 0.5f) {
    cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  for (int y = 0; y < height; ++y) {
    db->pb_get(static_cast<int16_t>(y), 0, static_cast<int16_t>(width), pixels.data());
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(x)];
      row[3 * static_cast<size_t>(x)] = static_cast<JSAMPLE>(p >> 16);
      row[3 * static_cast<size_t>(x) + 1] = static_cast<JSAMPLE>(p >> 8);
      row[3 * static_cast<size_t>(x) + 2] = static_cast<JSAMPLE>(p);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return !out.fail();
}

float& jpeg_export_quality() {
  static float quality = 0.65f;
  return quality;
}
