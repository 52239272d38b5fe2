// The fill kernels: paint a rectangle, or the pixels marked in the fill bitmap, of the fill's
// target (the canvas or a layer) with a source, as one undo checkpoint. On the canvas the top
// byte is the selection mask and stays; on a layer it is the transparency (0 opaque), and paint
// laid over it is re-expressed against white. Rectangles are in the target's coordinates.
#pragma once

#include <cstdint>
#include <functional>

#include "ShortRect.h"

class picture;

// The undo step of the paint bucket's fills.
constexpr int16_t kPaintBucketUndo = 117;

// Produces count source pixels (0x00RRGGBB) of row y from column left, in target coordinates.
using FillSourceRow = std::function<void(int16_t y, int16_t left, int16_t count, uint32_t* out)>;

// The clone source's colours of a run of the target, read at the run's place in the canvas
// (rectangle fills) or at the target's own coordinates (region fills).
FillSourceRow clone_fill_source_row(const picture* target, bool in_canvas);

// The grey value a colour (0x00RRGGBB) becomes in a mask: (30 R + 59 G + 11 B + 50) / 100.
uint32_t fill_grey(uint32_t colour);
// The new top byte (transparency) of a layer pixel filled with the grey g, by the layer's three
// mask flags: replaced (flag A set, B clear), multiplied (A clear, or all three set) or screened
// (A and B set, C clear).
uint32_t layer_top_byte_from_grey(uint32_t g, uint32_t t, const uint8_t flags[3]);
// One pixel painted over a layer's pixel at coverage l (0 to 255).
uint32_t paint_over_layer_pixel(uint32_t source, uint32_t old, int32_t coverage);
// One pixel of fill_rect_masked: m is the selection-mask byte that weighs it, op16 the opacity
// (0 to 65535); layer: the target is a layer whose transparency is not preserved.
uint32_t masked_fill_pixel(uint32_t source, uint32_t old, uint32_t m, uint32_t op16, bool layer);

// False, with nothing changed, when a row buffer cannot be had. opacity 0 to 1. With preview the
// picture stays as it is and no undo step opens: the rows go into the effect preview over the
// part of the target it shows, and the preview is built again (false when no preview is up).
bool fill_rect(const ShortRect& rect, const FillSourceRow& source, double opacity, int16_t undo_kind,
               bool preview = false);
// Weighted by the canvas's selection mask (its inverse with invert).
bool fill_rect_masked(const ShortRect& rect, const FillSourceRow& source, bool invert, double opacity,
                      int16_t undo_kind, bool preview = false);
// Grey values of the source into the mask of the fill's channel row (with the fill state's
// channel_target), else into the target's top bytes (on the canvas its selection mask, on a
// layer its transparency by the layer's mask flags); masked: weighted by the canvas's selection.
// A preview shows the new mask values as grey.
bool fill_channel(const ShortRect& rect, const FillSourceRow& source, double opacity, int16_t undo_kind,
                  bool masked, bool preview = false);
// The fill's area minus the inner rectangle, at full strength.
bool fill_outside_rect(const ShortRect& inner, const FillSourceRow& source);
// The pixels marked in the fill bitmap within the fill's area (with channel_target, their grey
// values into the channel row's mask).
bool fill_region(const FillSourceRow& source);
// The marked pixels weighted by their colour distance from the clicked colour (with the
// tolerance and feather); with antialiasing the region first grows by a pixel and its border is
// blended too.
bool fill_region_feathered(const FillSourceRow& source, bool antialias);
// The marked pixels, each colour scaled by the pixel's top byte.
bool fill_region_scaled_by_mask(const FillSourceRow& source);
// Grows the marks by one pixel across and down (within the fill's bounds) and the fill's area
// by two pixels where the picture leaves room.
void dilate_fill_bitmap();
