// A window of the layer. It begins with its graphics port, so a window is also a port; the
// program reads the kind, the visible and highlighted bytes, the next-window link and the
// port's visible region. Regions of the window are global; the port's are local.
#pragma once

#include <cstdint>

#include "TbxCGrafPort.h"
#include "win32_types.h"

// Window kinds the layer gives (the dialog layer gives kTbxDialogKind).
constexpr int16_t kTbxDialogKind = 2;
constexpr int16_t kTbxUserKind = 8;

// Frame definitions.
constexpr int16_t kTbxDocumentProc = 0;
constexpr int16_t kTbxPopupProc = 1;  // no frame: the invisible 1 x 1 pop-up window
constexpr int16_t kTbxPlainBoxProc = 2;
constexpr int16_t kTbxShadowBoxProc = 3;
constexpr int16_t kTbxNoGrowDocProc = 4;
constexpr int16_t kTbxZoomDocProc = 8;
constexpr int16_t kTbxPaletteFrameProc = 48;
constexpr int16_t kTbxPaletteBarProc = 1993;

struct TbxWindowBacking;

struct TbxWindowRecord {
  TbxCGrafPort port;
  int16_t windowKind = kTbxUserKind;
  uint8_t visible = 0;
  uint8_t hilited = 0;
  uint8_t goAwayFlag = 0;
  uint8_t spareFlag = 0;  // the frame has a zoom box
  TbxRgnHandle strucRgn = nullptr;
  TbxRgnHandle contRgn = nullptr;
  TbxRgnHandle updateRgn = nullptr;
  int16_t definition = kTbxDocumentProc;
  unsigned char title[256] = {};
  TbxWindowRecord* nextWindow = nullptr;
  int32_t refCon = 0;
  void* object = nullptr;  // the program's object for the window; below 256 means none
  uint8_t zoomed = 0;      // in the zoomed-out (standard) state
  HWND nativeWindow = nullptr;
  TbxWindowBacking* backing = nullptr;  // the layer's back buffer
  ShortRect userState{};                // the program's rectangle to restore the window to
};
