// The pointer-event record that a tool's mouse and key operations receive: the document view
// builds it from an event, the pointer position or a document point; tools read and copy it.
// It carries no tablet values: the brush tool reads the tablet's packets itself.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "TbxEventRecord.h"
#include "win32_types.h"

class canvas;
class BrslDocWindow;
class BrslEditArea;
struct TbxWindowRecord;

namespace Vantyr::Brisal::Tools {

struct DocMousePoint {
  canvas* doc = nullptr;           // null when the point is over no document
  BrslEditArea* view = nullptr;    // the view under the point
  TbxWindowRecord* port = nullptr;  // the view's Toolbox window
  int32_t doc_h = 0, doc_v = 0;        // whole document pixels
  int32_t window_h = 0, window_v = 0;  // window-local
  int32_t global_h = 0, global_v = 0;  // screen
  // The event record's modifier bits, compared under kTbxModifierMask: kTbxCmdKey is the Ctrl
  // key, kTbxOptionKey the Alt key, kTbxControlKey a release of the secondary button.
  uint32_t modifiers = 0;
  uint32_t ticks = 0;
  uint8_t played_back = 0;  // script playback made the record

  DocMousePoint() = default;
  // The record of a document window (null: the current edit area's): its canvas, view and
  // window, the time now, every point 0.
  explicit DocMousePoint(BrslDocWindow* window);
  // The same at the pointer's present position, with the modifier keys held now in the record's
  // own bits (Ctrl 0x0100 alone, as a record made from a message has it).
  static DocMousePoint FromPointer(BrslDocWindow* window);
  // From a Toolbox event: the edit area under the event's point (else the current one), its
  // points, modifiers and time.
  void InitFromEvent(const TbxEventRecord& event);
  // local: (h, v) is the window-local point, else the global one; the other point and the
  // document point follow through the view.
  void SetFromPoint(int32_t h, int32_t v, bool local);
  // A record is handed on only when its canvas, view and window are all set.
  bool usable() const { return doc && view && port; }

  // Made by the document windows (their pointer record): from a mouse message of any window of
  // a document window (flags its wParam, point its lParam in that window's client coordinates),
  // from the current message position, for a Toolbox window (null: the current edit area's),
  // from one point (local or global), from a Toolbox event; and back into an event record.
  void InitFromMouseMessage(HWND window, WPARAM flags, LPARAM point);
  void InitFromMessagePos();
  // The document window under a screen point (as the pointer there would find it); without one,
  // the current document with neither window nor edit area.
  void InitFromScreenPoint(int32_t h, int32_t v);
  void InitForWindow(TbxWindowRecord* window);
  ShortPoint SetPoint(int32_t x, int32_t y, bool isLocal);
  void InitFromEvent(const TbxEventRecord& event, bool isLocal, bool useCurrentCanvas);
  void ToEventRecord(TbxEventRecord& out, bool useLocal) const;
  BrslDocWindow* GetDocWindow() const;
};

}  // namespace Vantyr::Brisal::Tools
