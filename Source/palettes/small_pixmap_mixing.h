// How palette objects compose their little images: fills, tints, blends that weigh the source
// by its transparency byte (0 opaque, 255 clear), cross-fades, shadows through a small mask and
// plain copies between small pixmaps, and the one scratch pixmap they share.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "TbxPixMap.h"
#include "tbx_basics.h"

struct ScanBitmap;

// Lent to one user at a time, kept for the whole run; its capacity starts at this many bytes
// and halves while the block cannot be had.
constexpr int32_t kScratchPixmapCapacity = 314984;

// The scratch pixmap with its bounds set to the size; null while it is lent, when the size needs
// more than its capacity or when no block can be had.
TbxHandle borrow_scratch_pixmap(int16_t rows, int16_t columns);
void release_scratch_pixmap();
// Frees the block at the end of the run; a later borrowing allocates it anew at full capacity.
void free_scratch_pixmap();
// The capacity left after the first borrowing (halved while memory was short).
int32_t scratch_pixmap_capacity();

void small_pixmap_bounds(TbxHandle pixmap, ShortRect* bounds);

// The operations act only when each rectangle lies inside its pixmap and, between two pixmaps,
// both rectangles have the same size; otherwise they do nothing. Amounts and strengths are
// 16.16 fractions.
void fill_small_pixmap_rect(TbxHandle pixmap, const ShortRect& rect, uint32_t value);
// The source laid over the destination by its opacity times the strength; clear pixels skipped.
void blend_small_pixmap(TbxHandle source, const ShortRect& from, TbxHandle target, const ShortRect& to,
                        int32_t strength);
// The same at full strength; opaque pixels are copied as they are.
void composite_small_pixmap(TbxHandle source, const ShortRect& from, TbxHandle target, const ShortRect& to);
// The destination moves towards the source by the amount, transparency ignored.
void crossfade_small_pixmap(TbxHandle source, const ShortRect& from, TbxHandle target, const ShortRect& to,
                            int32_t amount);
// Darkens the destination where the mask is below 255 (0: the full strength of the shadow).
void apply_shadow_mask(TbxHandle mask, const ShortRect& from, TbxHandle target, const ShortRect& to,
                       int32_t strength);
void copy_small_pixmap_rect(TbxHandle source, const ShortRect& from, TbxHandle target, const ShortRect& to);

// Draw into the current port. With a mask (a small pixmap whose low byte is the coverage
// complement) the source shows through it, and the mask is freed when free_mask says so;
// without one the source is copied.
void draw_pixmap_masked(TbxPixMapHandle source, const ShortRect& to, TbxHandle mask, bool free_mask);
void draw_small_pixmap_masked(TbxHandle pixmap, const ShortRect& to, TbxHandle mask, bool free_mask);

// The pixmap's pixels as the scan converter fills them: 32 bits, top row first, not owned.
void describe_small_pixmap(TbxHandle pixmap, ScanBitmap* bitmap);
