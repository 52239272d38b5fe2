#include "text/CTextPlacement.h"

#include <algorithm>

#include "QZFont.h"

namespace {

// What a glyph outline walk needs to report the advance alone.
int32_t no_move(const TOutlinePoint&, int32_t, void*) { return 0; }
int32_t no_line(const TOutlinePoint&, void*) { return 0; }
int32_t no_quad(const TOutlinePoint&, const TOutlinePoint&, void*) { return 0; }
int32_t no_cubic(const TOutlinePoint&, const TOutlinePoint&, const TOutlinePoint&, void*) { return 0; }
int32_t no_close(void*) { return 0; }

// Without a font a character is a little over half as wide as the text is high.
constexpr float kFallbackAdvance = 0.6f;

float advance_of(TQZFont* font, uint16_t code, float scale, float pixel_size) {
  if (!font || font->UnitsPerEm() <= 0) return pixel_size * kFallbackAdvance;
  TQZFont::SetCallBacks(font, no_move, no_line, no_quad, no_cubic, no_close);
  TQZCharacterMetrics m;
  if (TQZFont::BuildOutline(font, code, &m, nullptr) != 0) return pixel_size * kFallbackAdvance;
  return m.m1 * scale;
}

}  // namespace

void CTextPlacement::SetSelection(int32_t start, int32_t end) {
  const int32_t n = character_count();
  selection_start = std::clamp(start, 0, n);
  selection_end = std::clamp(end, 0, n);
  if (selection_end < selection_start) std::swap(selection_start, selection_end);
}

void CTextPlacement::SetCaret(int32_t index) { SetSelection(index, index); }

void CTextPlacement::DeleteSelection() {
  glyphs.erase(glyphs.begin() + selection_start, glyphs.begin() + selection_end);
  selection_end = selection_start;
}

void CTextPlacement::TypeCharacter(uint16_t code) {
  DeleteSelection();
  PlacedGlyph g;
  g.code = code;
  glyphs.insert(glyphs.begin() + selection_start, g);
  SetCaret(selection_start + 1);
}

std::string CTextPlacement::GetText() const {
  std::string text;
  for (const PlacedGlyph& g : glyphs) {
    if (g.code > 0xFF) text.push_back(static_cast<char>(g.code >> 8));
    text.push_back(static_cast<char>(g.code & 0xFF));
  }
  return text;
}

void CTextPlacement::BuildOutlines(TQZFont* font, float pixel_size, float ratio, float tracking, float leading) {
  const int32_t units = font ? font->UnitsPerEm() : 0;
  // The ratio shares the size between the two directions; 0.5 leaves the glyphs undistorted.
  const float scale = units > 0 ? pixel_size * 2.0f * ratio / static_cast<float>(units) : 0.0f;
  float x = 0, line = 0;
  for (PlacedGlyph& g : glyphs) {
    if (g.code == kLineBreak) {
      g.x = x;
      g.line = line;
      g.advance = 0;
      x = 0;
      line += pixel_size * leading;
      continue;
    }
    g.advance = advance_of(font, g.code, scale, pixel_size);
    g.x = x;
    g.line = line;
    x += g.advance + tracking;
  }
}

void CTextPlacement::RestartCaretBlink(uint32_t now) {
  caret_shown = 1;
  next_blink = now + kCaretBlinkTicks;
}

bool CTextPlacement::text_bounds(float bounds[4], float pixel_size) const {
  if (glyphs.empty()) return false;
  float right = 0, bottom = 0;
  for (const PlacedGlyph& g : glyphs) {
    right = std::max(right, g.x + g.advance);
    bottom = std::max(bottom, g.line);
  }
  // From the ascent of the first line to the descent of the last.
  bounds[0] = origin[0];
  bounds[1] = origin[1] - pixel_size;
  bounds[2] = origin[0] + right;
  bounds[3] = origin[1] + bottom + pixel_size * 0.25f;
  return true;
}
