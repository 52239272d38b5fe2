// The interface's vector font: the one outline font the palettes measure and draw their texts
// with, found once per run in the font collection by the interface font's name. Its glyphs
// come in em units (multiply by the size in points for pixels), y down from the baseline.
// Characters are codes of the font's character set (see to_font_character_set).
#pragma once

#include <cstdint>
#include <vector>

#include "text/fonts/CFont.h"

// The program-wide interface font; null when no font could be loaded.
CFont* interface_vector_font();

// The text's bytes in the font's character set, unless the system is Japanese (its texts are
// the fonts' own already).
uint16_t to_font_character_set(uint8_t byte);

// A glyph's ready-made coverage image at a whole size in points: rows from the row of top
// (relative to the baseline) and columns from left (relative to the pen), 0..0x10000 each.
// Made on first use and kept for the run; null when the font has no entry for the code.
struct GlyphImage {
  int32_t left = 0, top = 0, width = 0, rows = 0;
  std::vector<int32_t> coverage;
};
const GlyphImage* interface_glyph_image(CFont* font, uint16_t code, int16_t size);

// The contours' edges into the converter, their curves flattened, each point p going to
// (a px + b py + tx, c px + d py + ty).
class ScanConverter;
void add_contour_edges(ScanConverter& converter, const OutlineList& contours, double a, double b, double c, double d,
                       double tx, double ty);
