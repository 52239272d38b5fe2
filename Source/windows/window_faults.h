// The calls of the document windows that can fail, gathered in one table so that tests can make
// them fail. Production code never changes the table; its defaults are the real calls.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class BrslWinDocWindow;
class canvas;
struct TbxWindowRecord;
struct WindowHandlerRecord;

struct WindowFaults {
  // The Toolbox window of a new document window (null when it cannot be made).
  TbxWindowRecord* (*new_window)(const ShortRect* bounds, const unsigned char* title, bool visible,
                                 int16_t definition, TbxWindowRecord* behind, bool close_box,
                                 int32_t reference);
  // The handler record of a new document window (null without memory).
  WindowHandlerRecord* (*new_handler_record)();
  // The document window object over a Toolbox window (null without memory).
  BrslWinDocWindow* (*new_doc_window)(TbxWindowRecord* window, canvas* c, bool brush_creator);
};

WindowFaults& window_faults();
const WindowFaults& default_window_faults();
