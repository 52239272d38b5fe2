// JPEG files read into documents and memory blocks through the program's JPEG codec routines:
// the document open (with the file's resolution and embedded profile), the size probe of the
// open dialog, the JPEG preview's read-back, and the brush library's pictures. Only grey and
// colour images are taken; CMYK ones are refused with their message.
#pragma once

#include <cstdint>
#include <string>

#include "tbx_basics.h"

class canvas;

constexpr int16_t kJpegReadProgressItem = 444;

// Set by every jpeg_open_document: 0 gives colour pixels the mask byte 0xFF, else 0.
uint8_t& jpeg_high_byte_switch();

// The open of a JPEG file: none after the memory alert, a reported failure or a cancelled
// profile question, which cancelled (when given) tells apart.
canvas* jpeg_open_document(const std::string& path, bool into_current, uint8_t high_byte_switch, uint8_t profile_flag1,
                           uint8_t profile_flag2, bool* cancelled = nullptr);
canvas* jpeg_read_document(const std::string& path, bool into_current, uint8_t profile_flag1, uint8_t profile_flag2,
                           bool* cancelled = nullptr);
// Leaves both outputs as they were when the file cannot be decoded.
void jpeg_probe_size(const std::string& path, int16_t* height, int16_t* width);
// 0 with a new block of height x width grey bytes (colour by its luminance); 1 on failure.
int16_t jpeg_read_grey_handle(const std::string& path, int16_t* height, int16_t* width, TbxHandle* grey);
// 0 with a new block of height x width 0x00RRGGBB pixels (tbx_free_block); 1 on failure.
int16_t jpeg_read_pixels(const std::string& path, int16_t* height, int16_t* width, uint32_t** pixels);
