// The pictures of palette widgets: 'J3PC' resources (a small pixmap whose pixels are 0xTTRRGGBB,
// TT the transparency), looked up by number when a widget is read and loaded when it draws.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

constexpr uint32_t kPalettePictureType = fourcc("J3PC");
constexpr int16_t kNoPalettePicture = -1;

// The picture of the number in the current resource file, its data not yet loaded; null for
// -1, and null with the message "J3PC loaded failed, id = N" when there is none.
TbxHandle find_palette_picture(int16_t number);
// The same for another picture type of the palettes (their 'J3P8' masks); the message names the
// number in the same words.
TbxHandle find_palette_resource(uint32_t type, int16_t number);
// Makes the picture's data present, with the palette's resource file selected (-1: the current
// one); false when there is nothing to draw.
bool load_palette_picture(TbxHandle picture, int16_t resource_file);
// A resource gives its memory back; a picture of the program's own is freed. Null is skipped.
void free_palette_picture(TbxHandle picture);
// Stores the picture as a 'J3PC' resource of the current resource file under the number (-1:
// the next of this run's own numbers, counted from 0), in place of one stored there before, and
// answers the number, or -1 for no picture. The handle stays the caller's. A failed store says so
// in a message.
int16_t store_palette_picture_resource(TbxHandle picture, int16_t number, const unsigned char* name);
