// The base of every tool of the toolbox. Exactly one tool is current at a time (the tool stack
// owns it); the document view turns canvas events into calls on it, document operations ask it
// whether it must commit or step aside first, and the compositor asks it to draw its overlay.
// The defaults here are what a tool without an opinion of its own does.
#pragma once

#include <cstdint>

#include "tools/DocMousePoint.h"

class BrslEditArea;
class BrslWinDocWindow;

namespace Vantyr::Brisal::Tools {

// Tool identifiers that other areas test.
constexpr int16_t kBrushTool = 1;
constexpr int16_t kFirstToolId = 1;
constexpr int16_t kLastToolId = 34;
// The command number of every guarded operation that is not a menu command.
constexpr int32_t kDocumentOperationCommand = 859;

class CTool {
 public:
  explicit CTool(int16_t id) : tool_id(id) {}
  CTool(const CTool&) = delete;
  CTool& operator=(const CTool&) = delete;
  virtual ~CTool() = default;

  virtual void MouseDown(DocMousePoint& point);
  virtual void MouseMove(DocMousePoint& point);
  virtual void MouseUp(DocMousePoint& point);
  virtual void AdjustCursor(DocMousePoint& point);
  // previous: the identifier of the tool this one replaces, 0 when there was none.
  virtual void Activate(int16_t previous);
  // true: the guarded operation with this command number needs the tool ready and suspended.
  virtual bool IsAffectedBy(int32_t command);
  // A tool with pending work commits it here; false vetoes the change or the operation.
  virtual bool ReadyToLeave();
  // true: the tool keeps its state, without Deactivate and Activate, while `pushed` is pushed.
  virtual bool StaysActiveUnder(int16_t pushed);
  virtual void Deactivate(int16_t next);
  virtual void TrackDrag(DocMousePoint& point);
  // Removes the cursor feedback the tool draws in the view; leaving: the pointer leaves it or
  // the cursor changes.
  virtual void HideFeedback(BrslEditArea* view, bool leaving);
  virtual void DrawOverlay(BrslWinDocWindow* window);
  virtual void ViewWillCommit(BrslEditArea* view);
  // The stroke loop finishes a brush stroke (also when the user stops it with Escape).
  virtual void EndStroke();
  virtual void EndTracking();
  virtual void DocumentChanged();
  virtual void Suspend();
  virtual void Resume();
  virtual void ResetTool();
  virtual bool EnterKey();
  virtual bool EscapeKey();
  virtual bool AllowsBackgroundErase();
  virtual void KeyDown(DocMousePoint& point);
  virtual void KeyUp(DocMousePoint& point);
  virtual bool IsBrushTool();
  virtual bool IsSubstitutedBrushTool();
  virtual void Commit();
  virtual void Cancel();

  int16_t id() const { return tool_id; }
  bool tracking() const { return tracking_flag != 0; }

  // Set just before SetBoundsHandleCursor or MouseDownOnSelection when the tool used Ctrl itself.
  uint8_t ctrl_consumed = 0;
  int16_t tool_id;
  // 1 while the tool tracks a drag: the view captures the mouse and the program counts as busy.
  uint8_t tracking_flag = 0;
};

}  // namespace Vantyr::Brisal::Tools
