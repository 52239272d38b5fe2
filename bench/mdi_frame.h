// The program's main window with its MDI client, so that the documents opened next are its
// children, whose ports draw straight into the window's pixels, as the program runs.
#pragma once

#include "tbx_globals.h"
#include "TbxInitRecord.h"
#include "win32_user.h"

namespace bench {

// record holds the layer's set-up when the layer was not set up yet; false when it cannot be.
inline bool open_mdi_frame(int width, int height, TbxInitRecord& record) {
  WNDCLASSA frame_class{};
  frame_class.lpfnWndProc = DefWindowProcA;
  frame_class.lpszClassName = "BrisalBenchFrame";
  RegisterClassA(&frame_class);
  HWND frame = CreateWindowExA(0, frame_class.lpszClassName, "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                               width, height, nullptr, nullptr, nullptr, nullptr);
  CLIENTCREATESTRUCT client_create{nullptr, 0};
  HWND client = CreateWindowExA(0, "mdiclient", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                0, 0, width, height, frame, nullptr, nullptr, &client_create);
  ShowWindow(frame, SW_SHOW);
  if (!tbx_init_record()) tbx_init_layer(&record);
  TbxInitRecord* init = tbx_init_record();
  if (!init) return false;
  init->mainWindow = frame;
  init->clientWindow = client;
  init->optionFlags |= kTbxInitOptionMdi;
  return true;
}

}  // namespace bench
