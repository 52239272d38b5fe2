// JPEG files of the small pictures the program keeps beside its content (brush icons, stroke
// previews, captured dabs): decoded into grey bytes or 32-bit pixels and encoded from them, over
// the JPEG library. Pixels are 0x00RRGGBB, row after row with nothing between rows.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

// Results other than 0.
constexpr int16_t kJpegCannotOpen = 1;
constexpr int16_t kJpegCannotDecode = 2;
constexpr int16_t kJpegEncodingError = 3;
constexpr int16_t kJpegNoMemory = 4;
constexpr int16_t kJpegCannotWrite = 5;

// A file of one to three components as one grey value per pixel (colour reduced to its
// luminance) in a new relocatable block of height x width bytes. On failure the handle is null.
int16_t read_jpeg_file_pixels(const char* path, int16_t* height, int16_t* width, TbxHandle* pixels);
// A file as height x width 32-bit pixels in a new block that the caller frees with
// tbx_free_block. The flag is the caller's and is not used. On failure the block is null.
int16_t read_jpeg_file_pixels32(const char* path, int16_t* height, int16_t* width, uint32_t** pixels,
                                int16_t flag);
// Writes the file at the path (truncating what was there).
int16_t write_jpeg_file_pixels32(const char* path, int16_t width, int16_t height, const uint32_t* pixels);
// Each grey value becomes a pixel whose three channels all carry it.
int16_t write_jpeg_file_grey(const char* path, int16_t width, int16_t height, const uint8_t* pixels);
