// What the main dispatcher asks of the shell: whether a quit may run now, the pop-up window's
// key filter and the bounds within which windows are dragged.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "TbxEventRecord.h"

struct WindowHandlerRecord;

// Set by the run loop just before it waits and cleared while an event is handled, so that a
// quit requested in the middle of a command waits for the run loop.
uint8_t& safe_to_quit();
// Offers a key to the object that owns the pop-up window (named by the record's reference); true
// when it took the key.
bool find_popup_owner_key_filter(WindowHandlerRecord* record, const TbxEventRecord* event);
// The desktop inset by 4 pixels on each side, measured when first asked.
const ShortRect& window_drag_bounds();
