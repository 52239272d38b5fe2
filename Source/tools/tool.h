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
constexpr int16_t kLayerAdjusterTool = 2;
constexpr int16_t kTransformTool = 3;
constexpr int16_t kRectSelectionTool = 4;
constexpr int16_t kOvalSelectionTool = 5;
constexpr int16_t kLassoTool = 6;
constexpr int16_t kPolygonSelectionTool = 7;
constexpr int16_t kMagicWandTool = 8;
constexpr int16_t kCropTool = 9;
constexpr int16_t kSelectionAdjusterTool = 10;
constexpr int16_t kPenTool = 11;
constexpr int16_t kQuickCurveTool = 12;
constexpr int16_t kRectShapeTool = 13;
constexpr int16_t kOvalShapeTool = 14;
constexpr int16_t kTextTool = 15;
constexpr int16_t kShapeSelectionTool = 16;
constexpr int16_t kScissorsTool = 17;
constexpr int16_t kAddPointTool = 18;
constexpr int16_t kRemovePointTool = 19;
constexpr int16_t kCornerPointTool = 20;
constexpr int16_t kDodgeTool = 21;
constexpr int16_t kBurnTool = 22;
constexpr int16_t kGoldenTool = 23;
constexpr int16_t kProportionalGridTool = 24;
constexpr int16_t kPerspectiveGridTool = 25;
constexpr int16_t kClonerTool = 26;
constexpr int16_t kRubberStampTool = 27;
constexpr int16_t kEraserTool = 28;
constexpr int16_t kDropperTool = 29;
constexpr int16_t kFillTool = 30;
constexpr int16_t kMagnifierTool = 31;
constexpr int16_t kHandTool = 32;
constexpr int16_t kRotateTool = 33;
constexpr int16_t kShapeSelectionWholeTool = 34;  // the shape selection tool with Ctrl held
constexpr int16_t kFirstToolId = 1;
constexpr int16_t kLastToolId = 34;
// The command number of every guarded operation that is not a menu command.
constexpr int32_t kDocumentOperationCommand = 859;

// Cursor numbers of the cursor registry that several tools show.
constexpr int16_t kCrossCursor = 2;
constexpr int16_t kBusyCursor = 4;
constexpr int16_t kPickupCursor = 204;
constexpr int16_t kMoveCursor = 224;
constexpr int16_t kDragCopyCursor = 402;

// The keys as the tools name them.
constexpr uint32_t kCtrl = kTbxCmdKey;
constexpr uint32_t kShift = kTbxShiftKey;
constexpr uint32_t kAlt = kTbxOptionKey;

// The event's modifiers as every tool compares them.
inline uint32_t masked_modifiers(const DocMousePoint& point) { return point.modifiers & kTbxModifierMask; }

class CTool {
 public:
  explicit CTool(int16_t id) : tool_id(id) {}
  CTool(const CTool&) = delete;
  CTool& operator=(const CTool&) = delete;
  virtual ~CTool() = default;

  // The default puts the hover tracking into its drag mode.
  virtual void MouseDown(DocMousePoint& point);
  virtual void MouseMove(DocMousePoint& point);
  // The default puts the hover tracking back and ends every hover it recorded.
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
  // An event delegate pushed this tool for one mouse-down: the whole drag runs here.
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

  // The cursor over the handles of the current selection's outline, and off them by the
  // modifiers.
  void SetSelectionHandleCursor(DocMousePoint& point);
  // The cursor over the handles of the bounding box the view draws around the selection or the
  // current layer, and the move, copy and pick-up cursors elsewhere.
  void SetBoundsHandleCursor(DocMousePoint& point);
  // With exactly Alt held, starts the colour pick-up at the point (true); else changes nothing.
  bool TryColorPickup(DocMousePoint& point);
  // A press that may drag a bounding-box handle, pick up a colour or drag the selection or the
  // layer; nonzero when it took the drag.
  int32_t MouseDownOnSelection(DocMousePoint& point);

  int16_t id() const { return tool_id; }
  bool tracking() const { return tracking_flag != 0; }

  // Set just before SetBoundsHandleCursor or MouseDownOnSelection when the tool used Ctrl itself.
  uint8_t ctrl_consumed = 0;
  int16_t tool_id;
  // 1 while the tool tracks a drag: the view captures the mouse and the program counts as busy.
  uint8_t tracking_flag = 0;
};

}  // namespace Vantyr::Brisal::Tools
