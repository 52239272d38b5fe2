// The view of a document window in which its canvas is shown and painted. The view state itself
// (zoom, rotation, centres, the view rectangle and the transform) is the canvas's; the edit area
// reads and changes it, hands the redraw what it needs of the view, and owns the brush ghost.
// Every edit area is registered under its Toolbox window while it exists.
#pragma once

#include <cstdint>

#include "document/compositing/redraw.h"
#include "document/tree/FixedPoint.h"
#include "paint/brush_ghost.h"
#include "ShortPoint.h"
#include "ShortRect.h"
#include "windows/BrslView.h"

class canvas;
class IEventDelegate;
struct TbxWindowRecord;

class BrslEditArea : public BrslView {
 public:
  // rect: the view's rectangle in the window; window may be null (nothing is ever shown).
  BrslEditArea(const LongRect& rect, canvas* c, TbxWindowRecord* window, bool brush_creator);
  ~BrslEditArea() override;

  canvas* GetCanvas() const { return canvas_; }
  TbxWindowRecord* GetToolboxWindow() const { return window_; }
  // The edit area of the brush creator's scratch pad.
  bool IsBrushCreator() const { return brush_creator_ != 0; }
  bool IsCurrent() const;
  // The crash-recovery code may save a copy of a changed document: not of the brush creator's
  // scratch pad, which is never offered for saving, nor of a private copy.
  bool AllowsRecoveryCopy() const;
  // What the redraw reads of this view: the canvas, the native window and its rectangles.
  EditAreaView& GetView() { return view_; }

  // The ghost of the current kind (the enhanced-ghost preference), made on first request and
  // replaced when the preference changed; null when none can be made.
  CBrushGhost* GetBrushGhost();

  // Marks the view's whole rectangle of the document window for repaint, without erasing.
  int32_t Invalidate() override;
  // Marks the part of a window rectangle that lies in the view.
  void InvalidateArea(const ShortRect& window_rect);
  // After a change of zoom, rotation, centre or canvas size: the transform is built again and
  // the view repainted.
  void RefreshView();
  // The document's name and zoom, or the frame stack's name and frame, as the window's text.
  void UpdateWindowTitle();

  // Mappings through the canvas's view transform.
  ShortPoint DocPointToWindow(ShortPoint document_point) const;
  int32_t InverseZoom() const;
  // Document pixels one screen pixel covers (16.16), at least one.
  int32_t DocStepPerScreenPixel() const;
  // The window rectangle bounding a document rectangle's corners through the view.
  ShortRect DocRectToWindowBounds(const ShortRect& document_rect) const;
  // The view rectangle in window coordinates.
  const ShortRect& ViewRect() const;

  // The tools' mappings between window and document points, whole pixels or 16.16.
  ShortPoint WindowPointToDoc(ShortPoint window_point) const;
  FixedPoint WindowFixedToDocFixed(FixedPoint window_point) const;
  FixedPoint WindowPointToDocFixed(ShortPoint window_point) const;
  FixedPoint DocFixedToWindowFixed(FixedPoint document_point) const;
  ShortPoint DocFixedToWindowPoint(FixedPoint document_point) const;
  // The zoom (16.16, 1.0 = 0x10000) and the rotation of the view (16.16 radians, 0 unrotated).
  int32_t Zoom() const;
  int32_t RotationAngle() const;
  // Sets the rotation and the view's 2 by 2 matrix from it; the view is not recomputed.
  void SetRotationAngle(int32_t angle);
  // The document point (16.16) shown at the view's centre, the rotation centre.
  FixedPoint ViewCentre() const;

  // The one event delegate of the view: an effect dialog's receiver of canvas clicks.
  void SetDelegate(IEventDelegate* delegate) { delegate_ = delegate; }
  IEventDelegate* GetDelegate() const { return delegate_; }
  // The first byte of the view-state record: set, a scroll repaints the view's margins and
  // overlays, and the magnifier leaves Ctrl+Shift clicks to zooming.
  uint8_t view_state = 0;

 private:
  canvas* canvas_;
  TbxWindowRecord* window_;
  uint8_t brush_creator_;
  BrushGhostSlot ghost_;
  EditAreaView view_;
  IEventDelegate* delegate_ = nullptr;
};
