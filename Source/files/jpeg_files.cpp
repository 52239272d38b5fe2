/*
 * Checks the arguments and reduces the codec's results to the codes of the header: a nonzero
 * result becomes kJpegCannotDecode from a reader and kJpegCannotWrite from a writer, so the
 * codec's own reason is not passed on.
 */
#include "files/jpeg_files.h"

#include <string>

#include "files/web/jpeg_export.h"
#include "files/web/jpeg_reading.h"

// The brush library's pictures go through the web export's JPEG readers and writers, which
// share one codec layer with the document files.

int16_t read_jpeg_file_pixels(const char* path, int16_t* height, int16_t* width, TbxHandle* pixels) {
  if (!path) return kJpegCannotOpen;
  return jpeg_read_grey_handle(path, height, width, pixels) == 0 ? 0 : kJpegCannotDecode;
}

int16_t read_jpeg_file_pixels32(const char* path, int16_t* height, int16_t* width, uint32_t** pixels, int16_t) {
  if (!path) return kJpegCannotOpen;
  return jpeg_read_pixels(path, height, width, pixels) == 0 ? 0 : kJpegCannotDecode;
}

int16_t write_jpeg_file_pixels32(const char* path, int16_t width, int16_t height, const uint32_t* pixels) {
  // The picture is tested before the path, so a call with both wrong reports kJpegEncodingError.
  // Neither refusal reaches the codec.
  if (!pixels || width <= 0 || height <= 0) return kJpegEncodingError;
  if (!path) return kJpegCannotWrite;
  return jpeg_write_pixels(path, width, height, pixels) == 0 ? 0 : kJpegCannotWrite;
}

int16_t write_jpeg_file_grey(const char* path, int16_t width, int16_t height, const uint8_t* pixels) {
  if (!pixels || width <= 0 || height <= 0) return kJpegEncodingError;
  if (!path) return kJpegCannotWrite;
  return jpeg_write_grey(path, width, height, pixels) == 0 ? 0 : kJpegCannotWrite;
}
