// The layout of a text layer's characters: the glyphs in order with their places along the
// baseline, the caret and the selection, and the origin the text is anchored at. Character codes
// are single bytes, or lead byte x 256 + trail byte for a double-byte character.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TQZFont;

struct PlacedGlyph {
  uint16_t code = 0;
  uint8_t flags = 0;
  float x = 0;        // pen position of the glyph on its line, pixels from the origin
  float line = 0;     // baseline offset of its line, pixels down from the origin
  float advance = 0;  // pixels
};

constexpr uint16_t kLineBreak = 13;
// Ticks of 1/60 s between two phases of the caret.
constexpr uint32_t kCaretBlinkTicks = 30;

class CTextPlacement {
 public:
  bool IsEmpty() const { return glyphs.empty(); }
  int32_t character_count() const { return static_cast<int32_t>(glyphs.size()); }
  // Both ends clamped to the character count.
  void SetSelection(int32_t start, int32_t end);
  void SetCaret(int32_t index);
  // The selected characters go; the caret stays where they began.
  void DeleteSelection();
  // Replaces the selection by the character and puts the caret after it.
  void TypeCharacter(uint16_t code);
  // The characters as bytes of the system code page (double-byte codes as two bytes).
  std::string GetText() const;
  // Places every glyph again with the font at the size (pixels), the tracking and the leading.
  void BuildOutlines(TQZFont* font, float pixel_size, float ratio, float tracking, float leading);
  void RestartCaretBlink(uint32_t now);
  // The pixel rectangle the text covers around its origin (left, top, right, bottom); empty
  // without characters.
  bool text_bounds(float bounds[4], float pixel_size) const;

  std::vector<PlacedGlyph> glyphs;
  int32_t selection_start = 0;
  int32_t selection_end = 0;
  uint8_t caret_shown = 0;
  uint32_t next_blink = 0;
  float origin[2] = {0.0f, 0.0f};  // document pixels: the start of the first baseline
};
