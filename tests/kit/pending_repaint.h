// Whether a document window will paint again what it shows of a document rectangle: the way a
// test sees that a change reaches the screen without painting the window itself.
#pragma once

#include <gtest/gtest.h>

#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"

namespace testkit {

// Validates the view's window, so that only what comes after asks for painting.
inline bool forget_pending_repaint(BrslEditArea* view) {
  HWND native = view ? tbx_get_native_window(view->GetToolboxWindow()) : nullptr;
  return native && ValidateRect(native, nullptr);
}

// Success when the window's pending update holds the part of the view that shows doc_rect.
inline ::testing::AssertionResult repaint_covers(BrslEditArea* view, const ShortRect& doc_rect) {
  HWND native = view ? tbx_get_native_window(view->GetToolboxWindow()) : nullptr;
  if (!native) return ::testing::AssertionFailure() << "no window shows the document";
  ShortRect shown{};
  if (!view->DocRectToVisibleWindowRect(&doc_rect, shown))
    return ::testing::AssertionFailure() << "the rectangle is out of view";
  RECT update{};
  if (!GetUpdateRect(native, &update, FALSE)) return ::testing::AssertionFailure() << "nothing waits to be painted";
  if (update.left > shown.left || update.top > shown.top || update.right < shown.right || update.bottom < shown.bottom)
    return ::testing::AssertionFailure() << "the update (" << update.left << ", " << update.top << ", " << update.right
                                         << ", " << update.bottom << ") leaves out part of (" << shown.left << ", "
                                         << shown.top << ", " << shown.right << ", " << shown.bottom << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace testkit
