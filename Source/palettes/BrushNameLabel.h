// The brush selector's two-line label of the current brush: the category's name above the
// variant's, with a thin line between them. One process-wide label, made on first use, that the
// brush library updates whenever the category or the variant changes.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_basics.h"

struct TbxCGrafPort;

class BrushNameLabel {
 public:
  static BrushNameLabel& Instance();

  // Kept for the owner: drawing takes its rectangle as an argument.
  void SetBounds(const ShortRect& rect, int32_t value);
  // A null text changes nothing.
  void SetFirstLine(const unsigned char* text);
  void SetSecondLine(const unsigned char* text);
  // Draws into the current port; the caller makes the port current.
  void Draw(TbxCGrafPort* port, const ShortRect& rect, bool erase) const;

  ShortRect bounds{};
  int32_t tag = 0;
  PStr255 first_line = {};
  PStr255 second_line = {};
};
