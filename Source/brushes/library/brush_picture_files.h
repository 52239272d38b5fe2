// The small pictures beside the variant definitions, all JPEG files whatever their extension: a
// variant's captured dab (".jpg", grey), its 30 x 30 icon (".nib") and 151 x 24 stroke preview
// (".stk"), and a category's icon. Before a picture is decoded or encoded the tile engine is
// asked for room; without it the user is told (message 11) and nothing is read or written. A
// picture replaces its old file only once it is written whole.
#pragma once

#include <cstdint>

#include "QZStringUTF8.h"
#include "tbx_basics.h"

constexpr uint64_t kBrushPictureMemory = 2097152;
constexpr int16_t kVariantIconSide = 30;
constexpr int16_t kStrokePreviewRows = 24;
constexpr int16_t kStrokePreviewColumns = 151;
// A legacy picture record: a 20-byte header of 16-bit fields (height, width, ...) then the grey
// values, row after row.
constexpr int32_t kLegacyPictureHeaderBytes = 20;

// Asks the tile engine for 2 MB; shows message 11 and answers false when it cannot give them.
bool brush_picture_memory_ready();

// The writers. The 32-bit and legacy ones answer nothing their callers use; the grey one 0 when
// written. A file that cannot be made shows the "File could not be created" message with the
// path.
void write_pixels_as_jpeg_file(int16_t height, int16_t width, const uint32_t* pixels, const TQZStringUTF8& path);
void write_legacy_picture_file(TbxHandle record, const TQZStringUTF8& path);
int16_t write_grey_pixels_as_jpeg_file(int16_t height, int16_t width, const uint8_t* pixels,
                                       const TQZStringUTF8& path);

// The readers: 0 and a new picture, 1 when the tile engine could not make room (nothing read),
// else the JPEG reader's code. 32-bit pixels come in a block freed with tbx_free_block, grey
// values in a handle.
int16_t read_pixel_file(int16_t* height, int16_t* width, uint32_t** pixels, const TQZStringUTF8& path, int16_t flag);
int16_t read_grey_pixel_file(int16_t* height, int16_t* width, TbxHandle* pixels, const TQZStringUTF8& path);
