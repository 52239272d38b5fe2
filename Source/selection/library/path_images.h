// The paths of a selection library as pictures: their bounds, the crossings of a scan line with
// their outlines, and the path filled into a rectangle, which makes the 30 by 30 thumbnails the
// Selection List shows. A stored path is a frisket list image, or (in older libraries) a plain
// array of 16.16 points.
#pragma once

#include <cstdint>
#include <functional>

#include "QZLongRect.h"
#include "ShortRect.h"
#include "tbx_basics.h"

constexpr uint32_t kPathResourceType = fourcc("KWKT");
constexpr uint32_t kThumbnailResourceType = fourcc("KWPI");
constexpr int16_t kThumbnailSide = 30;
// No scan line keeps more crossings than this.
constexpr int16_t kMostPathCrossings = 50;
// Thumbnail pixels: covered by the path, and not.
constexpr uint32_t kThumbnailInk = 0x00000000;
constexpr uint32_t kThumbnailPaper = 0xFFFFFFFF;

// The bounds (16.16) of the stored path's points.
void path_image_bounds(const uint8_t* data, int32_t size, LongRect& out);
// The crossings (16.16 x) of the scan line y (16.16) with the outlines of a frisket list image,
// in the outlines' order, at most 50; 0 and a beep for data that is not an image.
int16_t path_image_crossings(const uint8_t* data, int32_t size, int32_t* crossings, int32_t y);
// The path scaled to fit the target (the smaller scale, centred along the other axis) and filled
// row by row: span(row, first column, last column), both columns included.
void fill_path_image(const uint8_t* data, int32_t size, const ShortRect& target,
                     const std::function<void(int16_t, int16_t, int16_t)>& span);
// Draws the path filled into the current port; takes the resource handle over and frees it.
void draw_path_image(TbxHandle path, const ShortRect& target);
// The 30 by 30 thumbnail of a path's data (a small pixmap), or null without memory.
TbxHandle path_thumbnail_pixmap(const uint8_t* data, int32_t size);
// Builds the thumbnail of a loaded path resource and stores it in the current resource file as
// 'KWPI' with the path's id and name, replacing one of that name.
void make_path_thumbnail(TbxHandle path);
// True when the first word of the data is the frisket list image's check word.
bool is_frisket_list_image(const uint8_t* data, int32_t size);
