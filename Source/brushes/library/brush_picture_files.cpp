/*
 * Writes brush pictures as JPEG files and reads them back. Each writer wraps its pixels in an
 * encoder callback for write_picture, which checks for memory, lets the callback fill a temporary
 * file and reports a failure with the final path. The readers make the same memory check, then
 * hand the path straight to the JPEG reader.
 */
#include "brushes/library/brush_picture_files.h"

#include <cstring>
#include <string>

#include "app/dialogs/alerts.h"
#include "brushes/brush_library_faults.h"
#include "files/jpeg_files.h"
#include "files/safe_file_write.h"
#include "tbx_memory.h"

namespace {

// Stands for a failure that has no encoder code of its own.
constexpr int16_t kNotWritten = 1;

// The common steps of every writer: room first, then the picture into a new file that replaces
// the old one.
template <class Encode>
int16_t write_picture(const TQZStringUTF8& path, Encode encode) {
  if (!brush_picture_memory_ready()) return kNotWritten;
  // Starts as a failure, so a write that ends before the encoder is called cannot look like
  // success.
  int16_t encoded = kNotWritten;
  const SafeWriteResult result = write_file_safely(path.Bytes(), [&](const std::string& temporary) {
    encoded = encode(temporary.c_str());
    return encoded == 0;
  });
  if (result == SafeWriteResult::kWritten) return 0;
  report_file_not_created(path.Bytes());
  // The encoder's own code is passed on when it failed. If it returned 0 but the file still could
  // not be put in place, the answer is 1, so 0 is returned only for a written file.
  return encoded != 0 ? encoded : kNotWritten;
}

}  // namespace

bool brush_picture_memory_ready() {
  if (brush_library_faults().memory_prep(kBrushPictureMemory)) return true;
  error_alert(kOutOfMemoryAlert);
  return false;
}

void write_pixels_as_jpeg_file(int16_t height, int16_t width, const uint32_t* pixels, const TQZStringUTF8& path) {
  write_picture(path, [&](const char* file) { return write_jpeg_file_pixels32(file, width, height, pixels); });
}

int16_t write_grey_pixels_as_jpeg_file(int16_t height, int16_t width, const uint8_t* pixels,
                                       const TQZStringUTF8& path) {
  return write_picture(path, [&](const char* file) { return write_jpeg_file_grey(file, width, height, pixels); });
}

void write_legacy_picture_file(TbxHandle record, const TQZStringUTF8& path) {
  if (!record || !*record || tbx_get_handle_size(record) < kLegacyPictureHeaderBytes) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*record);
  int16_t height = 0, width = 0;
  // Copied out byte by byte because the record carries no promise of alignment. A record of 24
  // rows by 151 columns must hold at least 20 + 3624 = 3644 bytes; the largest 16-bit sides give a
  // product that still fits in 32 bits.
  std::memcpy(&height, bytes, 2);
  std::memcpy(&width, bytes + 2, 2);
  // A record shorter than its header says is not read past its end.
  if (height <= 0 || width <= 0 ||
      tbx_get_handle_size(record) < kLegacyPictureHeaderBytes + int32_t{height} * int32_t{width})
    return;
  write_picture(path, [&](const char* file) {
    return write_jpeg_file_grey(file, width, height, bytes + kLegacyPictureHeaderBytes);
  });
}

int16_t read_pixel_file(int16_t* height, int16_t* width, uint32_t** pixels, const TQZStringUTF8& path, int16_t flag) {
  // Cleared before the memory check, so a caller that gets 1 back finds null here, while height
  // and width keep their old values.
  if (pixels) *pixels = nullptr;
  if (!brush_picture_memory_ready()) return 1;
  return read_jpeg_file_pixels32(path.StrGet(), height, width, pixels, flag);
}

int16_t read_grey_pixel_file(int16_t* height, int16_t* width, TbxHandle* pixels, const TQZStringUTF8& path) {
  if (pixels) *pixels = nullptr;
  if (!brush_picture_memory_ready()) return 1;
  return read_jpeg_file_pixels(path.StrGet(), height, width, pixels);
}
