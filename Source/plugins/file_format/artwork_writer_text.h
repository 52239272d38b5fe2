// The text the vector artwork writer produces: numbers in their short form, the header and
// trailer of the file, and one line per segment, colour and stroke setting. Every line ends with
// CR alone and is written whole.
#pragma once

#include <cstdint>

#include "plugins/suites/path_style_records.h"
#include "tbx_basics.h"

namespace FileFormatAI {

// Lines are built in a buffer of this size.
constexpr int32_t kArtworkOutputLine = 1024;

// A 16.16 value as the file writes numbers: at most four fraction digits, no trailing zeros, no
// leading zero before the point (".5", "-2.25", "0"); out holds at least 16 bytes.
void format_fixed(Fixed value, char* out);

// The text as it stands; 0 or the write's failure.
int32_t write_artwork_text(int16_t file, const char* text);

int32_t write_eps_header(int16_t file, const KmwFixedRect& bounds, const char* title);
int32_t write_eps_trailer(int16_t file);

// Grey (as a lightness) with "g", four-colour with "k"; other kinds write nothing.
int32_t write_fill_color(int16_t file, const AIColor& color);
// Join, cap and width where they differ from previous (all of them without one), then always the
// stroke colour.
int32_t write_stroke_attributes(int16_t file, const KmwPathStyle& stroke, const KmwPathStyle* previous);
// Before a path: its fill colour when it fills with another colour than the last written, its
// stroke attributes when it strokes with other ones; last follows what was written.
int32_t write_style_changes(int16_t file, const KmwPathStyle& style, KmwPathStyle& last);

int32_t write_moveto(int16_t file, const KmwPathSegment& first);
// Each segment with the one before it (before for the first): a line, or a curve in the
// shortest of its forms; the upper-case operator on a corner point. The first failure.
int32_t write_segments(int16_t file, const KmwPathSegment* segments, int32_t count, const KmwPathSegment& before);
// The paint line of a path: "b", "f", "s" or "n" closed, upper case open.
int32_t write_paint_operator(int16_t file, const KmwPathStyle& style, bool closed);

}  // namespace FileFormatAI
