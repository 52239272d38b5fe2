// A single-line edit record: one line of text in a view rectangle, with a selection (start ==
// end is the caret) that the keys and clicks move.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "TbxCGrafPort.h"
#include "tbx_basics.h"

// Alignment of the line in its destination rectangle.
constexpr int16_t kTbxTextJustLeft = 0;
constexpr int16_t kTbxTextJustCenter = 1;
constexpr int16_t kTbxTextJustRight = -1;

struct TbxTextEditRecord {
  ShortRect destRect;
  ShortRect viewRect;
  int16_t selStart = 0;
  int16_t selEnd = 0;
  int16_t teLength = 0;
  TbxHandle hText = nullptr;  // the bytes of the line, teLength of them
  int16_t just = kTbxTextJustLeft;
  int16_t txFont = 0;
  int16_t txSize = 0;
  uint8_t txFace = 0;
  uint8_t active = 0;
  uint8_t caretOn = 0;   // the caret is drawn at the moment
  uint8_t autoView = 0;  // the line scrolls to keep the caret in view
  uint32_t caretTime = 0;  // ticks of the last caret change
  int16_t clickAnchor = 0;  // the fixed end of a selection being extended
  uint32_t clickTime = 0;   // ticks of the last click, for double and triple clicks
  ShortPoint clickPoint{};  // where it was
  int16_t clickCount = 0;   // 1, 2 or 3 clicks in a row
  int16_t scroll = 0;       // pixels the line is moved left to keep the caret in view
  TbxCGrafPort* inPort = nullptr;
  uint8_t ownsText = 1;  // the record frees hText when it goes
};

// The style of tbx_text_get_style / tbx_text_set_style.
struct TbxTextStyle {
  int16_t font = 0;
  uint8_t face = 0;
  int16_t size = 0;
  RgbColor16 color;
};
