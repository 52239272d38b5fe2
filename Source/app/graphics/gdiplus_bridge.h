// The program's use of GDI+: starting and stopping it, and the few drawing routines that the
// interface toolkit's controls, its windows and the native pictures share. Everything made
// here is premultiplied ARGB drawn with high-quality smoothing and bicubic interpolation; the
// caller owns (and deletes) what a routine returns.
#pragma once

#include <cstdint>

#include "app/graphics/PackedRgb.h"
#include "gdiplus.h"

// 0 while GDI+ is not started.
extern ULONG_PTR gdiplus_token;
// Version 1, no debug callback, background thread and external codecs not suppressed.
extern const Gdiplus::GdiplusStartupInput gdiplus_startup_input;

// Starts GDI+ once; later calls do nothing until gdiplus_shutdown.
void gdiplus_startup();
// After this no GDI+ object may be used or deleted.
void gdiplus_shutdown();

// With an out pointer: a new bitmap of the (truncated) size goes through it and a new drawing
// context on it is returned. With null: null, nothing made.
Gdiplus::Graphics* create_bitmap_with_graphics(float width, float height, Gdiplus::Bitmap** out);

// Draws the source rectangle into the destination with every pixel's alpha multiplied by the
// opacity; the status is also left as the context's last status.
Gdiplus::Status draw_image_with_opacity(Gdiplus::Graphics* graphics, Gdiplus::Bitmap* image,
                                        const Gdiplus::RectF& destination, float source_x,
                                        float source_y, float source_width, float source_height,
                                        Gdiplus::Unit source_unit, float opacity);

// The outline of a rounded rectangle (corner ellipses 2rx x 2ry); a zero radius draws a plain
// rectangle. A failing call's status is left as the context's last status.
void draw_rounded_rect(Gdiplus::Graphics* graphics, float x, float y, float width, float height,
                       float rx, float ry, const Gdiplus::Pen* pen);
// The same outline as one closed figure of a new path (alternate fill).
Gdiplus::GraphicsPath* make_rounded_rect_path(float x, float y, float width, float height, float rx,
                                              float ry);

// A copy of the same size with its alpha multiplied by the opacity; null for null.
Gdiplus::Bitmap* copy_bitmap_with_opacity(Gdiplus::Bitmap* image, float opacity);

// A soft coloured glow: the image shrunk to `inner_scale` of its size and tinted by the colour,
// then enlarged to `outer_scale` of the original size. Null for null or when the first drawing
// fails. gamma > 0 also applies that gamma.
Gdiplus::Bitmap* make_glow_bitmap(Gdiplus::Bitmap* image, float inner_scale, float outer_scale,
                                  PackedRgb color, float gamma);
Gdiplus::Bitmap* make_blue_glow_bitmap(Gdiplus::Bitmap* image);
Gdiplus::Bitmap* make_orange_glow_bitmap(Gdiplus::Bitmap* image);

// A bitmap holding width x height pixels in the GDI byte order (blue, green, red, fourth byte),
// rows top-down, taken as GDI+ takes a GDI bitmap.
Gdiplus::Bitmap* bitmap_from_raw_pixels(int32_t width, int32_t height, const uint32_t* pixels);
