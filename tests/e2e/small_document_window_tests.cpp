// A new window for a small image, in the whole program where document windows are children of
// the frame's document area with the system's own caption: wide enough for its whole title
// beside the caption's buttons, the image still centred.
#include <gtest/gtest.h>

#include <string>

#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "gdi.h"
#include "program_run.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/document_lifecycle.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;

struct Seen {
  bool opened = false;
  bool captioned = false;
  long frame_width = 0;
  long needed = 0;
  FixedPoint centre{};
};

Seen open_small_image(const char* name) {
  Seen seen;
  if (!new_document(40, 30, 72.0, 1, 1, 1, 0xFFFFFFFFu, 0, name) || !current_canvas || !current_canvas->window)
    return seen;
  seen.opened = true;
  HWND native = tbx_get_native_window(current_canvas->window->GetToolboxWindow());
  seen.captioned = (GetWindowLongPtrW(native, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
  wchar_t text[256] = {};
  const int length = GetWindowTextW(native, text, 256);
  HDC dc = GetWindowDC(native);
  SIZE title{};
  GetTextExtentPoint32W(dc, text, length, &title);
  ReleaseDC(native, dc);
  RECT frame{};
  GetWindowRect(native, &frame);
  seen.frame_width = frame.right - frame.left;
  // The title, the caption's three buttons and the frame's edges.
  seen.needed = title.cx + 3 * GetSystemMetrics(SM_CXSIZE) + 2 * GetSystemMetrics(SM_CXFRAME);
  seen.centre = current_canvas->view.docCentre;
  return seen;
}

TEST_F(ProgramRun, ASmallImagesNewWindowIsWideEnoughForItsWholeTitle) {
  Seen seen;
  bool up = false;
  Ticker::start(200, [&] {
    HWND main = main_window();
    if (!main || up) return;
    up = true;
    seen = open_small_image("Checked-out pattern");
    quit_saving_nothing(main, 2);
  });
  run_afresh();
  Ticker::stop();
  ASSERT_TRUE(seen.opened);
  EXPECT_TRUE(seen.captioned);
  EXPECT_GT(seen.frame_width, 100);
  EXPECT_GE(seen.frame_width, seen.needed);
  EXPECT_EQ(seen.centre, (FixedPoint{20 << 16, 15 << 16}));
}

}  // namespace
