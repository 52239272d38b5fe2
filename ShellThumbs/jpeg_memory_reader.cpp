/*
 * Feeds a JPEG block in memory to libjpeg and hands out decoded rows. Opening sets up the error
 * handling, the source and the decompression; rows are then read one by one, and closing releases
 * everything, also after a failed open. libjpeg reports fatal errors by calling jump_back, which
 * jumps to the point set last, so each function that calls into the library sets its own.
 */
#include "jpeg_memory_reader.h"

#include <cstdlib>
#include <new>

#include <jerror.h>

namespace {

// The manager must stay the first member: the library keeps a pointer to it, and the callbacks
// cast that pointer back to the whole structure.
struct MemorySource {
  jpeg_source_mgr manager;
  const uint8_t* block;
  int32_t length;
  boolean start_of_file;
};

// Handed over once the block is used up; the caller's block is never written.
const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

// libjpeg requires that its error_exit does not return. The cast works because the manager is the
// first member of JpegErrorJump.
[[noreturn]] void jump_back(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrorJump*>(info->err);
  std::longjmp(errors->jump, 1);
}

// A thumbnail reader shows no messages.
void stay_silent(j_common_ptr) {}

void init_source(j_decompress_ptr info) {
  reinterpret_cast<MemorySource*>(info->src)->start_of_file = TRUE;
}

// The first call hands over the whole block, and later calls hand over the two marker bytes. An
// empty block is a fatal error, and ERREXIT leaves through jump_back. Returning TRUE each time
// means the library is not suspended waiting for data.
boolean fill_input_buffer(j_decompress_ptr info) {
  auto* src = reinterpret_cast<MemorySource*>(info->src);
  if (src->start_of_file && src->length > 0) {
    src->manager.next_input_byte = src->block;
    src->manager.bytes_in_buffer = static_cast<size_t>(src->length);
    src->start_of_file = FALSE;
    return TRUE;
  }
  if (src->start_of_file) ERREXIT(info, JERR_INPUT_EMPTY);
  WARNMS(info, JWRN_JPEG_EOF);
  src->manager.next_input_byte = kEndOfImage;
  src->manager.bytes_in_buffer = sizeof kEndOfImage;
  return TRUE;
}

void skip_input_data(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  auto* src = reinterpret_cast<MemorySource*>(info->src);
  // A skip may run past the block. With 3 bytes left and a count of 5, 2 remain after the first
  // pass, and they are taken from the end marker.
  while (count > static_cast<long>(src->manager.bytes_in_buffer)) {
    count -= static_cast<long>(src->manager.bytes_in_buffer);
    fill_input_buffer(info);
  }
  src->manager.next_input_byte += count;
  src->manager.bytes_in_buffer -= static_cast<size_t>(count);
}

void term_source(j_decompress_ptr) {}

}  // namespace

void jpeg_memory_src(jpeg_decompress_struct* decompress, const uint8_t* block, int32_t length) {
  if (!decompress->src) {
    // Allocated from the library's permanent pool, so it is released with the decompressor and
    // must not be freed separately.
    decompress->src = static_cast<jpeg_source_mgr*>((*decompress->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(decompress), JPOOL_PERMANENT, sizeof(MemorySource)));
  }
  auto* src = reinterpret_cast<MemorySource*>(decompress->src);
  src->manager.init_source = init_source;
  src->manager.fill_input_buffer = fill_input_buffer;
  src->manager.skip_input_data = skip_input_data;
  src->manager.resync_to_restart = jpeg_resync_to_restart;
  src->manager.term_source = term_source;
  src->block = block;
  src->length = length;
  // An empty buffer makes the library call fill_input_buffer before it reads anything.
  src->manager.next_input_byte = nullptr;
  src->manager.bytes_in_buffer = 0;
}

JpegMemoryReader* open_jpeg_memory_reader(const uint8_t* block, int32_t length) {
  auto* reader = new JpegMemoryReader;
  reader->decompress = static_cast<jpeg_decompress_struct*>(std::calloc(1, sizeof(jpeg_decompress_struct)));
  reader->errors = static_cast<JpegErrorJump*>(std::calloc(1, sizeof(JpegErrorJump)));
  if (!reader->decompress || !reader->errors) {
    reader->error = true;
    return reader;
  }
  jpeg_decompress_struct* info = reader->decompress;
  info->err = jpeg_std_error(&reader->errors->manager);
  reader->errors->manager.error_exit = jump_back;
  reader->errors->manager.output_message = stay_silent;
  // Set before the first library call that can fail. The reader and info are assigned earlier and
  // not changed afterwards, so they still hold their values after a jump.
  if (setjmp(reader->errors->jump)) {
    reader->error = true;
    return reader;
  }
  jpeg_create_decompress(info);
  jpeg_memory_src(info, block, length);
  jpeg_read_header(info, TRUE);
  // The library's own output order for blue, green, red and a fourth byte; a composite it cannot
  // convert (four-component) fails here and the preview is used instead.
  info->out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(info);
  reader->output_width = info->output_width;
  reader->output_height = info->output_height;
  return reader;
}

int read_jpeg_row(JpegMemoryReader* reader, uint8_t* row) {
  if (!reader || reader->error) return -1;
  jpeg_decompress_struct* info = reader->decompress;
  if (info->output_scanline >= info->output_height) return 1;
  // The point set while opening belongs to a function that has returned, so jumping to it would be
  // undefined; each row sets a new one.
  if (setjmp(reader->errors->jump)) {
    reader->error = true;
    return -1;
  }
  JSAMPROW rows[1] = {row};
  jpeg_read_scanlines(info, rows, 1);
  return 0;
}

void close_jpeg_memory_reader(JpegMemoryReader* reader) {
  if (!reader) return;
  if (reader->decompress && reader->errors && reader->decompress->err) {
    jpeg_decompress_struct* info = reader->decompress;
    // Finishing fails when rows were left unread, so destroying has its own jump point and still
    // runs after that error.
    if (!setjmp(reader->errors->jump)) jpeg_finish_decompress(info);
    if (!setjmp(reader->errors->jump)) jpeg_destroy_decompress(info);
  }
  std::free(reader->decompress);
  std::free(reader->errors);
  delete reader;
}
