// Small 32-bit pictures for previews and cursor ghosts: one relocatable block holding the bounds
// (top 0, left 0, bottom = rows, right = columns) followed by the pixels, row after row.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "TbxCGrafPort.h"
#include "TbxGDevice.h"
#include "TbxPixMap.h"
#include "tbx_basics.h"

class quickdraw_rect_object;

struct SmallPixmapHeader {
  ShortRect bounds;
};

// Blocks are had once the tile engine has made room for them (null when it refuses), and its
// desired free memory is restored afterwards.
TbxHandle alloc_with_room(int32_t bytes);
// Null when the size is not positive or the block cannot be had; the pixels start as zero.
TbxHandle new_small_pixmap(int16_t rows, int16_t columns);
// A byte-for-byte copy of the block (a pixmap, a mask or an icon); null for none, an empty one
// or when memory is short.
TbxHandle copy_small_pixmap_handle(TbxHandle handle);
// Makes the resource's data present, room made for it first; false for null or when it stays
// out of memory.
bool load_resource_with_room(TbxHandle resource);
// A picture set up for drawing into: white, ready for the dab preview.
TbxHandle new_drawing_pixmap(int16_t rows, int16_t columns);
// The same handle when it already has that size; else a new picture of that size holding the old
// pixels resampled (nearest pixel), or null. The old picture stays the caller's to free.
TbxHandle resize_small_pixmap(TbxHandle pixmap, int16_t rows, int16_t columns);
// Moves the red, green and blue bytes of every pixel of the rectangle towards the colour
// (0x00RRGGBB) by weight / 65536; the top byte stays.
void tint_small_pixmap_rect(TbxHandle pixmap, const ShortRect* rect, uint32_t colour, int32_t weight);

// Copies the picture into the rectangle of the current port (nothing without one).
void draw_small_pixmap_dithered(TbxHandle pixmap, const ShortRect& to);
// The picture an area of a palette shows, made by fill in a pixmap of the area's size and drawn
// in the area's port; 0 when there is no area, it is empty or memory runs out, else 1.
using AreaPixelFill = void (*)(uint32_t* pixels, int32_t rows, int32_t columns);
int32_t draw_pixels_in_area(quickdraw_rect_object* area, AreaPixelFill fill);

int16_t small_pixmap_rows(TbxHandle pixmap);
int16_t small_pixmap_columns(TbxHandle pixmap);
// Whether the block holds every pixel its header names. One read from a file can be cut short or
// be other data under the same type; its pixels are not to be read then.
bool small_pixmap_is_whole(TbxHandle pixmap);
// The first pixel; valid until the block is resized or freed.
uint32_t* small_pixmap_pixels(TbxHandle pixmap);

// A port that draws into a small picture's own pixels for as long as it lives, current and
// clipped to the picture; the previous port is current again afterwards. Open() is false when
// the picture is empty or no pixel map can be had (then nothing is to be drawn).
class SmallPixmapPort {
 public:
  explicit SmallPixmapPort(TbxHandle pixmap);
  ~SmallPixmapPort();
  SmallPixmapPort(const SmallPixmapPort&) = delete;
  SmallPixmapPort& operator=(const SmallPixmapPort&) = delete;
  bool Open() const { return map_ != nullptr; }
  const ShortRect& Bounds() const { return bounds_; }

 private:
  TbxHandle pixmap_;
  TbxPixMapHandle map_ = nullptr;
  TbxGDHandle device_ = nullptr;
  TbxCGrafPort* saved_ = nullptr;
  TbxCGrafPort port_{};
  ShortRect bounds_{};
};
