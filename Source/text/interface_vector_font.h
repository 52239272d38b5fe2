// The interface's vector font: the one outline font the palettes measure and draw their texts
// with, made once per run from the interface font's name. Metrics come in 16.16 units per point
// (multiply by the size in points for pixels); outlines come in points, y down from the
// baseline. Characters are codes of the font's character set (see to_font_character_set).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "text/geometry/float_geometry.h"

class TQZFont;

class CFont {
 public:
  using Contour = std::vector<FloatPoint>;

  explicit CFont(TQZFont* face);

  // Kerning of the pair, 16.16 per point; 0 when the face has none.
  int32_t Kerning(uint16_t first, uint16_t second);
  // Horizontal and vertical advance of the character, 16.16 per point; false (both 0) when the
  // face has no glyph for it.
  bool Advance(uint16_t code, int32_t* horizontal, int32_t* vertical);
  // The character's outline as closed contours of straight edges, in points; false when the face
  // cannot give it.
  bool Outline(uint16_t code, std::vector<Contour>* contours);
  // The character's ready-made coverage image at a whole size in points: rows from the row of
  // top (relative to the baseline) and columns from left (relative to the pen), 0..0x10000 each.
  // Made on first use and kept.
  struct GlyphImage {
    int32_t left = 0, top = 0, width = 0, rows = 0;
    std::vector<int32_t> coverage;
  };
  const GlyphImage* Image(uint16_t code, int16_t size);

 private:
  struct Metrics {
    bool ok = false;
    int32_t horizontal = 0, vertical = 0;
    std::vector<Contour> contours;
  };
  const Metrics& Glyph(uint16_t code);

  TQZFont* face_;
  std::mutex mutex_;
  std::map<uint16_t, Metrics> glyphs_;
  std::map<uint32_t, GlyphImage> images_;
};

// The program-wide interface font; null when no font could be loaded.
CFont* interface_vector_font();

// The text's bytes in the font's character set, unless the system is Japanese (its texts are
// the fonts' own already).
uint16_t to_font_character_set(uint8_t byte);

// The contours' edges into the converter, each point p going to (a px + b py + tx, c px + d py + ty).
// Fonts wind their outer contours either way; the converter takes them clockwise on the target,
// so a glyph whose largest contour runs anticlockwise there is given reversed, holes and all.
class CScanConverterBase;
void add_contour_edges(CScanConverterBase& converter, const std::vector<CFont::Contour>& contours, double a, double b,
                       double c, double d, double tx, double ty);
