#include "files/jpeg_files.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include <jpeglib.h>

#include "tbx_memory.h"

namespace {

constexpr int kQuality = 92;

// libjpeg's error exit may not return: it jumps back to the routine that set the buffer. Only C
// frames of the library lie between, and the routines keep nothing with a destructor.
struct JumpingErrors {
  jpeg_error_mgr manager;
  std::jmp_buf back;
};

void jump_back(j_common_ptr info) {
  auto* errors = reinterpret_cast<JumpingErrors*>(info->err);
  std::longjmp(errors->back, 1);
}

void keep_quiet(j_common_ptr, int) {}

// What a decode leaves for its caller: the block made, its kind, and the size.
struct Decoded {
  void* block = nullptr;
  bool relocatable = false;
  int16_t height = 0;
  int16_t width = 0;
};

void free_decoded(Decoded& d) {
  if (!d.block) return;
  if (d.relocatable) tbx_free_handle(static_cast<TbxHandle>(d.block));
  else tbx_free_block(d.block);
  d.block = nullptr;
}

// One routine decodes both forms: grey bytes into a handle, or 32-bit pixels into a block.
int16_t decode(FILE* file, bool grey, Decoded* out) {
  jpeg_decompress_struct info;
  JumpingErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jump_back;
  errors.manager.emit_message = keep_quiet;
  if (setjmp(errors.back)) {
    jpeg_destroy_decompress(&info);
    free_decoded(*out);
    return kJpegCannotDecode;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  if (info.num_components < 1 || info.num_components > 3 || info.image_width > 32767 ||
      info.image_height > 32767) {
    jpeg_destroy_decompress(&info);
    return kJpegCannotDecode;
  }
  info.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&info);
  const int32_t width = static_cast<int32_t>(info.output_width);
  const int32_t height = static_cast<int32_t>(info.output_height);
  const int32_t count = width * height;
  if (grey) {
    out->relocatable = true;
    out->block = tbx_alloc_handle(count > 0 ? count : 1);
  } else {
    out->block = tbx_alloc_block(count > 0 ? count * 4 : 4);
  }
  if (!out->block) {
    jpeg_destroy_decompress(&info);
    return kJpegNoMemory;
  }
  JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                             static_cast<JDIMENSION>(width * info.output_components), 1);
  while (info.output_scanline < info.output_height) {
    const int32_t y = static_cast<int32_t>(info.output_scanline);
    jpeg_read_scanlines(&info, row, 1);
    if (grey) {
      uint8_t* target = reinterpret_cast<uint8_t*>(*static_cast<TbxHandle>(out->block)) + y * width;
      std::memcpy(target, row[0], static_cast<size_t>(width));
    } else {
      uint32_t* target = static_cast<uint32_t*>(out->block) + y * width;
      const JSAMPLE* s = row[0];
      for (int32_t x = 0; x < width; ++x, s += 3)
        target[x] = (static_cast<uint32_t>(s[0]) << 16) | (static_cast<uint32_t>(s[1]) << 8) | s[2];
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  out->width = static_cast<int16_t>(width);
  out->height = static_cast<int16_t>(height);
  return 0;
}

int16_t decode_file(const char* path, bool grey, Decoded* out) {
  FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) return kJpegCannotOpen;
  const int16_t result = decode(file, grey, out);
  std::fclose(file);
  return result;
}

// The rows come from the caller's pixels, one converted row at a time.
int16_t encode(FILE* file, int16_t width, int16_t height, const void* pixels, bool grey_source) {
  jpeg_compress_struct info;
  JumpingErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jump_back;
  errors.manager.emit_message = keep_quiet;
  if (setjmp(errors.back)) {
    jpeg_destroy_compress(&info);
    return kJpegEncodingError;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, kQuality, TRUE);
  jpeg_start_compress(&info, TRUE);
  JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                             static_cast<JDIMENSION>(width) * 3, 1);
  while (info.next_scanline < info.image_height) {
    const int32_t y = static_cast<int32_t>(info.next_scanline);
    JSAMPLE* d = row[0];
    for (int32_t x = 0; x < width; ++x, d += 3) {
      if (grey_source) {
        const uint8_t g = static_cast<const uint8_t*>(pixels)[y * width + x];
        d[0] = d[1] = d[2] = g;
      } else {
        const uint32_t p = static_cast<const uint32_t*>(pixels)[y * width + x];
        d[0] = static_cast<JSAMPLE>(p >> 16);
        d[1] = static_cast<JSAMPLE>(p >> 8);
        d[2] = static_cast<JSAMPLE>(p);
      }
    }
    jpeg_write_scanlines(&info, row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return 0;
}

// The picture goes to a partial file beside the path, which takes the path's name only once it
// is complete: a failed write leaves an earlier picture as it was.
int16_t encode_file(const char* path, int16_t width, int16_t height, const void* pixels, bool grey_source) {
  if (!pixels || width <= 0 || height <= 0) return kJpegEncodingError;
  if (!path) return kJpegCannotWrite;
  const std::string partial = std::string(path) + ".part";
  FILE* file = std::fopen(partial.c_str(), "wb");
  if (!file) return kJpegCannotWrite;
  int16_t result = encode(file, width, height, pixels, grey_source);
  if (std::fflush(file) != 0 && result == 0) result = kJpegCannotWrite;
  if (std::fclose(file) != 0 && result == 0) result = kJpegCannotWrite;
  if (result == 0 && std::rename(partial.c_str(), path) != 0) result = kJpegCannotWrite;
  if (result != 0) std::remove(partial.c_str());
  return result;
}

}  // namespace

int16_t read_jpeg_file_pixels(const char* path, int16_t* height, int16_t* width, TbxHandle* pixels) {
  Decoded d;
  const int16_t result = decode_file(path, true, &d);
  if (pixels) *pixels = static_cast<TbxHandle>(d.block);
  else free_decoded(d);
  if (height) *height = d.height;
  if (width) *width = d.width;
  return result;
}

int16_t read_jpeg_file_pixels32(const char* path, int16_t* height, int16_t* width, uint32_t** pixels, int16_t) {
  Decoded d;
  const int16_t result = decode_file(path, false, &d);
  if (pixels) *pixels = static_cast<uint32_t*>(d.block);
  else free_decoded(d);
  if (height) *height = d.height;
  if (width) *width = d.width;
  return result;
}

int16_t write_jpeg_file_pixels32(const char* path, int16_t width, int16_t height, const uint32_t* pixels) {
  return encode_file(path, width, height, pixels, false);
}

int16_t write_jpeg_file_grey(const char* path, int16_t width, int16_t height, const uint8_t* pixels) {
  return encode_file(path, width, height, pixels, true);
}
