// Inside the layer: where drawing into a map lands while a picture is being recorded, and the
// pixel path that pictures and icons share.
#pragma once

#include <cstdint>
#include <vector>

#include "TbxBitMap.h"
#include "TbxCGrafPort.h"
#include "tbx_region_data.h"

namespace tbx {

// The recording canvas when the map is the one the recording port drew into before the
// recording began; otherwise the map itself.
TbxBitMap* recording_target(TbxBitMap* map);
// A port being closed ends its recording (the picture keeps just its header).
void forget_recording_port(TbxCGrafPort* port);

// An image as 0xAARRGGBB pixels, top row first, and which pixels are drawn at all.
struct ArgbImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> opaque;  // empty: every pixel is drawn
};

// Draws the image's src rectangle (image coordinates) scaled by nearest neighbour into dst
// (local coordinates) of the port, within its drawable region and, when given, the mask
// (local coordinates). With keep_alpha the top byte is written as it is, else cleared.
void draw_argb(TbxCGrafPort* port, const ArgbImage& image, const ShortRect& src, const ShortRect& dst,
               const TbxRegion* mask, bool keep_alpha);

}  // namespace tbx
