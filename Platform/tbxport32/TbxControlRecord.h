// A control in a window: buttons, check boxes, radio buttons, scroll bars, picture buttons,
// small tabs and separator lines. The window keeps its controls in a list.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_basics.h"

struct TbxWindowRecord;
struct TbxControlRecord;
struct TbxControlExtra;

// Called while a part of the control is pressed, with the part under the pointer.
using TbxControlActionProc = void (*)(TbxControlRecord* control, int16_t part);

struct TbxControlRecord {
  TbxControlRecord* nextControl = nullptr;
  TbxWindowRecord* contrlOwner = nullptr;
  ShortRect contrlRect;
  uint8_t contrlVis = 0;
  uint8_t contrlHilite = 0;  // 0 active, 255 dimmed, otherwise the part drawn pressed
  int16_t contrlValue = 0;
  int16_t contrlMin = 0;
  int16_t contrlMax = 0;
  int16_t procID = 0;  // the kind
  TbxControlActionProc contrlAction = nullptr;
  int32_t contrlRfCon = 0;
  unsigned char contrlTitle[256] = {};
  int32_t viewSize = 0;  // scroll bars: the visible amount, which sizes the thumb
  TbxControlExtra* extra = nullptr;  // the layer's (tab titles)
};

// The tab information record of tag 'tabi'.
struct TbxTabInfo {
  int16_t version = 0;
  int16_t iconSuiteID = 0;
  unsigned char name[256] = {};
};
static_assert(sizeof(TbxTabInfo) == 260);
