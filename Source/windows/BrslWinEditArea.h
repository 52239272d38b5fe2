// The edit area with a Win32 child window of its own (class "BrisalEditArea"), which receives
// the pointer and keyboard input over the canvas, paints the canvas through the edit area and
// keeps the brush ghost alive with a timer.
#pragma once

#include "win32_types.h"
#include "windows/BrslEditArea.h"

class BrslWinEditArea : public BrslEditArea {
 public:
  BrslWinEditArea(const LongRect& rect, canvas* c, TbxWindowRecord* window, bool brushCreator);
  // The child window goes with its parent frame window; when the edit area goes first, the
  // window no longer refers to it and its last messages go to the default procedure.
  ~BrslWinEditArea() override;

  // Registers the window class once and makes the child window.
  void Attached() override;
  // The child window follows the view's rectangle, without repainting.
  void RectChanged() override;
  void StartHoverTimer() override;
  // The same bands as the Toolbox version, with GDI in the child window.
  void PaintSurround() override;
  void ScrollContent(const ShortRect& area, int16_t dh, int16_t dv) override;

  HWND GetChildWindow() const { return child; }

  static LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static void HoverTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

  HWND child = nullptr;
};

constexpr char kEditAreaWindowClass[] = "BrisalEditArea";
// Window long of the child window that holds the object.
constexpr int kEditAreaObjectLong = 4;
// What the child window answers to the tablet's system-gesture status query: press-and-hold,
// tap and barrel feedback, the touch interface, flicks and their fallback keys all off.
constexpr LRESULT kTabletGestureStatus = 0x198319;
