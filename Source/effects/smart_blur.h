// The edge-keeping smoothing of the photo panel: only the luma (BT.601) of the rectangle is
// smoothed, by total-variation flow (the luma moves along the divergence of its normalised
// gradient), so noise and small texture flatten while edges keep their place; each pixel keeps
// its chroma and its top byte.
#pragma once

#include "ShortRect.h"
#include "document/tree/picture_database.h"

class picture;

using SmartBlurProgress = void (*)(float fraction);

// The rectangle of the picture's colour plane smoothed and written back (merged by the
// selection mask with merge, into the effect preview with preview); progress shows a bar. The
// amount sets the flow's length: 32 times the amount in at least four steps.
void smart_blur(picture* target, const ShortRect* rect, bool merge, bool preview, bool progress, float amount);

// The row passes of the flow over the rectangle, each reporting the share of its rows done.
void luminance_from_rgb(const picture_database& pixels, const picture_database& luma, const ShortRect& rect,
                        SmartBlurProgress progress);
void horizontal_derivative(const picture_database& source, const picture_database& destination, const ShortRect& rect,
                           SmartBlurProgress progress);
void vertical_derivative(const picture_database& source, const picture_database& destination, const ShortRect& rect,
                         SmartBlurProgress progress);
// The luma plane is overwritten with the pixels it gives with each source pixel's chroma.
void rgb_from_luminance(const picture_database& pixels, const picture_database& luma, const ShortRect& rect,
                        SmartBlurProgress progress);
// The rectangle of the source pixels into the target's colour plane (merged through the
// selection mask with merge), or, when preview is set, into the preview's rows, preview then
// left at the row after the last one written.
void write_back_rows(const picture_database& source, picture* target, uint32_t*& preview, const ShortRect& rect,
                     bool merge, SmartBlurProgress progress);
