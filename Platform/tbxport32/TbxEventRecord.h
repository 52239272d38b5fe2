// One event as the layer hands it to the program. Never stored in a file: for update and
// activate events the message is the window, so it is pointer-sized here.
#pragma once

#include <cstdint>

#include "ShortPoint.h"

// Event kinds.
constexpr uint16_t kTbxNullEvent = 0;
constexpr uint16_t kTbxMouseDown = 1;
constexpr uint16_t kTbxMouseUp = 2;
constexpr uint16_t kTbxKeyDown = 3;
constexpr uint16_t kTbxKeyUp = 4;
constexpr uint16_t kTbxAutoKey = 5;
constexpr uint16_t kTbxUpdateEvent = 6;
constexpr uint16_t kTbxDiskEvent = 7;
constexpr uint16_t kTbxActivateEvent = 8;
constexpr uint16_t kTbxOsEvent = 15;

// Event masks: bit n selects kind n.
constexpr uint16_t kTbxEveryEvent = 0xFFFF;
constexpr uint16_t tbx_event_mask_of(uint16_t kind) { return static_cast<uint16_t>(1u << kind); }

// Operating-system events: bits 24-31 of the message.
constexpr uint32_t kTbxMouseMovedMessage = 0xFAu << 24;

// Modifier bits.
constexpr uint16_t kTbxActiveFlag = 0x0001;
constexpr uint16_t kTbxButtonState = 0x0080;  // set while the button is up
constexpr uint16_t kTbxCmdKey = 0x0100;
constexpr uint16_t kTbxShiftKey = 0x0200;
constexpr uint16_t kTbxAlphaLock = 0x0400;
constexpr uint16_t kTbxOptionKey = 0x0800;
constexpr uint16_t kTbxControlKey = 0x1000;
// The keys a click or key press is told apart by; masked modifiers are compared with exact
// combinations of these, so that a held Caps Lock or the button state changes nothing.
constexpr uint16_t kTbxModifierMask = kTbxCmdKey | kTbxShiftKey | kTbxOptionKey | kTbxControlKey;

struct TbxEventRecord {
  uint16_t what = kTbxNullEvent;
  uintptr_t message = 0;  // keys: character in bits 0-7, key code in 8-15; updates: the window
  uint32_t when = 0;      // ticks
  ShortPoint where;       // global
  uint16_t modifiers = 0;
};
