// The Transform tool: it lifts the pixels of the current layer (or of the canvas, or of the
// selection's bounds) into a live preview with four corner handles, an edge handle on each side
// and a centre, and moves, scales, rotates, skews and distorts them by dragging. A pending
// transformation is committed (one undo step, one "transform" script command) or cancelled
// (the pixels go back). While one is pending the other document windows are disabled.
#pragma once

#include <cstdint>

#include "tools/tool.h"
#include "transform/tool/distort_handles.h"
#include "transform/tool/distort_preview.h"

class BrslEditArea;
class canvas;
class cruiser;
class picture;

enum TransformMode : int32_t {
  PersDistort = 0,
  Distort = 1,
  Skew = 2,
  Rotate = 3,
  Scale = 4,
  Move = 5,
};

constexpr int32_t kNoHeldMode = 999;

namespace Vantyr::Brisal::Tools {

class CTransformTool : public CTool {
 public:
  using DragHandler = bool (CTransformTool::*)(const HandlePoint& start, const HandlePoint& current, bool edge);

  explicit CTransformTool(int16_t id);

  void MouseDown(DocMousePoint& point) override;
  void AdjustCursor(DocMousePoint& point) override;
  void UpdateCursor(DocMousePoint& point);
  void Activate(int16_t previous) override;
  bool IsAffectedBy(int32_t command) override;
  bool ReadyToLeave() override;
  bool GetReady();
  bool StaysActiveUnder(int16_t pushed) override;
  bool StayActiveUnder(int16_t pushed);
  void Deactivate(int16_t next) override;
  void DrawOverlay(BrslWinDocWindow* window) override;
  void DrawOverlay(BrslEditArea* area);
  void Suspend() override;
  void Resume() override;
  bool EnterKey() override;
  bool EscapeKey() override;
  bool OnReturnKey();
  bool OnEscapeKey();
  void KeyDown(DocMousePoint& point) override;
  void KeyUp(DocMousePoint& point) override;
  void Commit() override;
  void Cancel() override;
  void ResetCentre();

  bool CanTransform() const;
  bool MakeTransformable();
  void TrackDrag(DocMousePoint& point) override;
  void ApplyTransformation(bool redraw);
  void SetMode(int32_t mode);

  // The drag handlers of the modes and of the centre.
  bool DragPerspective(const HandlePoint& start, const HandlePoint& current, bool edge);
  bool DragDistort(const HandlePoint& start, const HandlePoint& current, bool edge);
  bool DragSkew(const HandlePoint& start, const HandlePoint& current, bool edge);
  bool DragRotate(const HandlePoint& start, const HandlePoint& current, bool edge);
  bool DragScale(const HandlePoint& start, const HandlePoint& current, bool edge);
  bool DragMove(const HandlePoint& start, const HandlePoint& current, bool edge);
  bool DragCentre(const HandlePoint& start, const HandlePoint& current, bool edge);

  // Picks the roles, the edge flag and the handler for a press at the window point; false when
  // the press is on nothing the mode can drag.
  bool ChooseDrag(const WindowHandles& window, ShortPoint window_point, ShortPoint document_point, bool* edge,
                  DragHandler* handler, bool* scaled_in_move);
  // The first change of a transformation: the other windows stop reacting, the marquee hides.
  void StartTransformation();
  // Puts the handles on the area to transform and lifts it into the preview.
  void InitialiseHandles(bool keep_source_request);
  void Bind();

  BrslEditArea* view = nullptr;
  canvas* doc = nullptr;
  // The current layer of any kind, or the canvas: a text or shape layer is no picture, yet it is
  // what the tool offers to convert.
  cruiser* target = nullptr;
  CHandles handles;
  CPreview preview;
  int32_t mode = Move;
  int32_t held_mode = kNoHeldMode;
  DragHandler drag_handler = &CTransformTool::DragMove;
  bool started = false;
  bool busy = false;
  bool marquee_flag = false;
  bool undo_flag = false;
  bool dragging = false;

 private:
  void EnableOtherWindows(bool enable);
  void PublishState();
};

// The handler of a mode; Move for a value outside 0 to 5.
CTransformTool::DragHandler transform_mode_handler(int32_t mode);
// The current tool when it is the transform tool.
CTransformTool* current_transform_tool();

}  // namespace Vantyr::Brisal::Tools

// The Transform Duplicate command: the tool is selected so that it lifts a copy.
void transform_duplicate_command();
bool transform_duplicate_requested();
// A played-back "transform": the handles of the current transform tool go to the corners and
// the transformation is committed; a copy's leaves the area it was lifted from as it was.
void play_transform_record(bool option, const HandlePoint& centre, const double xs[4], const double ys[4],
                           bool copy = false);
