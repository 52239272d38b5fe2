// Recolouring by statistics: pixels go to studio-range YCbCr, the mean and spread of the
// brightness (Y) and of the two colour differences (Cb, Cr) are measured, each channel is
// shifted and stretched toward new statistics, and the pixels come back. Match Palette takes the
// new statistics from another document; the top byte of every pixel passes through unchanged.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "document/tree/picture_database.h"
#include "effects/statistics/ChannelStatistics.h"
#include "effects/statistics/ColorSchemeEntry.h"

class picture;

// One pixel 0xAARRGGBB to 0xAAYYBBRR (Y in bits 16-23, Cb in 8-15, Cr in 0-7) and back.
uint32_t rgb_to_ycbcr(uint32_t pixel);
uint32_t ycbcr_to_rgb(uint32_t value);

// The rectangle of the source picture's colour plane into the YCbCr plane at the same place.
void rgb_to_ycbcr_rows(const picture_database& source, const picture_database& destination, const ShortRect& rect);
// The statistics of the enabled channels (top byte, bits 16-23, 8-15, 0-7) into their slots
// (mean and deviation of each, in that order); nothing for an empty rectangle.
void measure_channel_statistics(const picture_database& plane, const ShortRect& rect, const bool channels[4],
                                double slots[8]);
// Each enabled channel's values remapped from the old mean and deviation to the new ones.
void transfer_channel_statistics(const picture_database& plane, const ShortRect& rect, const bool channels[4],
                                 const double new_values[8], const double old_values[8]);
void ycbcr_to_rgb_rows(const picture_database& plane, const ShortRect& rect);

using ResultRowProgress = void (*)(float fraction);

// The statistics of Y, Cb and Cr of the rectangle of a picture.
ChannelStatistics picture_statistics(picture* p, const ShortRect& rect, picture_database* ycbcr_out);

// The Match Palette engine: the target's statistics over the rectangle moved toward those of
// the whole source by the luminance weight d and the chroma weight f, their spreads scaled by
// e and g, all times the amount h.
void match_palette_render(picture* source, picture* target, const ShortRect& rect, bool use_mask, bool preview,
                          bool progress, double luminance_weight, double luminance_spread, double chroma_weight,
                          double chroma_spread, double amount);
// The target takes the source's statistics, mixed and spread by the four factors.
void match_color_statistics(picture* source, picture* target, const ShortRect& rect, bool use_mask,
                            double luminance_spread, double chroma_spread, double luminance_mix, double chroma_mix);

// The rectangle of the target moved towards a built-in scheme's statistics, by its mixes and
// spreads; nothing without a target or an empty rectangle.
void apply_builtin_color_scheme(const ColorSchemeEntry& entry, picture* target, const ShortRect& rect, bool use_mask);
