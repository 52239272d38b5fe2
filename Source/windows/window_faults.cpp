/*
 * Supplies the calls that create document windows as two tables: a constant one with the real
 * calls, and a changeable one that starts as its copy.
 */
#include "windows/window_faults.h"

#include <new>

#include "app/frame/main_window_handlers.h"
#include "tbx_window.h"
#include "windows/BrslWinDocWindow.h"

namespace {

// With nothrow, a failed allocation yields null instead of an exception.
WindowHandlerRecord* allocate_handler_record() { return new (std::nothrow) WindowHandlerRecord(); }

BrslWinDocWindow* allocate_doc_window(TbxWindowRecord* window, canvas* c, bool brush_creator) {
  return new (std::nothrow) BrslWinDocWindow(window, c, brush_creator);
}

}  // namespace

const WindowFaults& default_window_faults() {
  static const WindowFaults faults{tbx_new_window, allocate_handler_record, allocate_doc_window};
  return faults;
}

WindowFaults& window_faults() {
  static WindowFaults faults = default_window_faults();
  return faults;
}
