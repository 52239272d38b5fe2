// The brush tool, the tool that paints, and the base of every tool that paints with a brush: a
// press checks that the brush can paint where the document says it should, prepares the brush
// and takes the first tablet or mouse sample; while the button is held every tablet packet is
// smoothed, optionally constrained to a straight direction, given cubic intermediate points and
// passed through the align-to-path and point-merging filters to the stroke loop; the release
// ends the stroke. Around that: straight-line polylines, stroke playback clicks, the colour
// pick-up, brush resizing, the Ctrl-click selection and layer handling and the clone reference
// points.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "brush_save_pnt.h"
#include "tools/tool.h"

struct BrushVariantRecord;

namespace Vantyr::Brisal::Tools {

// What a press means, from the modifier keys.
enum BrushClickMode : int16_t {
  kBrushPaint = 0,
  kBrushCommandClick = 1,
  kBrushColorPickup = 2,
  kBrushResize = 3,
  kBrushCloneSource = 4,
  kBrushCloneDestination = 5,
};

// The clone reference point sets the routines below take.
constexpr int16_t kCloneSourceSet = 1;
constexpr int16_t kCloneDestinationSet = 0;

// Cursors and alerts of the brush tools.
constexpr int16_t kBrushGhostCursor = 155;
constexpr int16_t kPaintingBlockedCursor = 160;
constexpr int16_t kAlertNoCloneSource = 30;
constexpr int16_t kAlertWatercolourOnEntry = 218;
constexpr int16_t kMessageDepthOnWatercolour = 641;
constexpr int16_t kAlertNotWatercolourBrush = 130;
constexpr int16_t kMessageLiquidInkOnEntry = 625;
constexpr int16_t kMessageNotLiquidInkBrush = 627;
constexpr int16_t kMessageMethodOnEntry = 643;
constexpr int16_t kMessageEntryNotShown = 301;
constexpr int16_t kAlertNoNozzle = 136;
constexpr int16_t kAlertLayerGroup = 219;
constexpr int16_t kMessagePaintingBlocked = 606;
constexpr int16_t kMessagePluginBrushOnCanvas = 588;

// A packet within this distance of the constraint's origin (in window pixels, squared) paints
// nothing while the direction is not yet chosen.
constexpr int32_t kConstraintStartDistance2 = 100;
// The damping used for any damping value of 1.0 or more.
constexpr int32_t kLargestDamping = 0xF800;

class CBrushTool : public CTool {
 public:
  explicit CBrushTool(int16_t id);
  ~CBrushTool() override;

  void MouseDown(DocMousePoint& point) override;
  void MouseMove(DocMousePoint& point) override;
  void MouseUp(DocMousePoint& point) override;
  void AdjustCursor(DocMousePoint& point) override;
  void Activate(int16_t previous) override;
  void Deactivate(int16_t next) override;
  void HideFeedback(BrslEditArea* view, bool leaving) override;
  void DrawOverlay(BrslWinDocWindow* window) override;
  void EndStroke() override;
  void DocumentChanged() override;
  bool EnterKey() override;
  bool IsBrushTool() override { return true; }

  // What a press or a cursor update with these modifiers means.
  int16_t ClickMode(const DocMousePoint& point) const;
  // The index of the point of the set (kCloneSourceSet or kCloneDestinationSet) within 10 window
  // pixels of the event's point, the later one on equal distances; -1 when none.
  int32_t find_clone_point(const DocMousePoint& point, int16_t set) const;
  // Draws the set's markers inverted; with flash, draws them, waits 3 ticks and draws them
  // again, so that the view ends unchanged.
  void draw_clone_markers(int16_t set, bool flash);
  // The number of a point (1 to 4) drawn beside it in the current port, away from the reference.
  static void draw_clone_point_label(int16_t number, bool inverted, ShortPoint point, ShortPoint reference);

  // Set while a stroke paints with an eraser dab switched to a liquid-ink dab.
  uint8_t m_liquidInkEraserSwap = 0;

 protected:
  // True: the stroke is being tracked.
  bool BeginStroke(DocMousePoint& point);
  void StrokeStep(DocMousePoint& point);
  void FinishStroke(DocMousePoint& point);
  void draw_rubber_line(DocMousePoint& point);

 private:
  bool PaintChecksPass(DocMousePoint& point);
  // Takes every waiting tablet packet as a sample (without a tablet, the event's point as one);
  // the number of packets read.
  int32_t DrainPackets(DocMousePoint& point);
  void StraightLineStart(DocMousePoint& point, bool* tracked);
  void TakeSample(DocMousePoint& point, BrushSavePnt sample);
  void OfferToFilters(int32_t h, int32_t v, const BrushSavePnt& sample, bool align);
  void ConstrainPoint(DocMousePoint& point, int32_t doc[2]);
  bool AlignFlag(const DocMousePoint& point);
  void ShowGhostPenState(DocMousePoint& point, const BrushSavePnt& sample);
  void LiquidInkEraserRestore();
  void UnlockPluginLayer();
  // The clone reference points' press, drag and drag end.
  void ClonePointPress(DocMousePoint& point, int16_t set);
  void ClonePointDrag(DocMousePoint& point);
  void ClonePointDragEnd(DocMousePoint& point);
  // Hides a set of markers shown while the mode is not its own; in modes 4 and 5 shows that
  // set's markers and the cursor over its points.
  void CloneMarkerDisplay(DocMousePoint& point, int16_t mode);
  void HideCloneMarkers();
  // The window point (16-bit) of the event.
  static ShortPoint window_point(const DocMousePoint& point);
};

// Invalidates the 13 by 13 pixel square around the polyline's start marker in the view when it
// is shown, and forgets it.
void erase_polyline_marker(BrslEditArea* view);

// Whether the brush clones: its method is of the cloning category, or it uses the clone colour.
bool brush_is_cloning();
// The variant the brush decisions read: the tool's substitute when one is set and not swapped
// in, else the current brush.
const BrushVariantRecord& decision_variant();

}  // namespace Vantyr::Brisal::Tools
