// The view of a document window in which its canvas is shown and painted. The view state itself
// (zoom, rotation, centres, scroll space, rectangles and transform) is the canvas's; the edit
// area reads and changes it, maps between window and document coordinates, scrolls, paints the
// area around the image, owns the brush ghost and writes the window's title. Every edit area is
// registered under its Toolbox window while it exists; one of them is the current one.
#pragma once

#include <cstdint>
#include <vector>

#include "document/compositing/redraw.h"
#include "document/tree/FixedPoint.h"
#include "paint/brush_ghost.h"
#include "ShortPoint.h"
#include "ShortRect.h"
#include "tools/DocMousePoint.h"
#include "windows/BrslView.h"
#include "windows/view/CanvasViewState.h"
#include "windows/view_settings.h"

class canvas;
class BLEventHandler;
class BrslDocScaleSlider;
struct LegacySlider;
struct GuideSet;
struct RulerRecord;
class IEventDelegate;
struct TbxWindowRecord;

using DocMousePoint = Vantyr::Brisal::Tools::DocMousePoint;

class BrslEditArea : public BrslView {
 public:
  // rect: the view's rectangle in the window; window may be null (no point ever hits it).
  BrslEditArea(const LongRect& rect, canvas* c, TbxWindowRecord* window, bool brushCreator);
  // The window's registry entry goes, with the ghost and the zoom levels. The current edit area
  // is the document code's to change.
  ~BrslEditArea() override;

  // Slot 2: the canvas is updated over a window rectangle (left, top, right, bottom).
  int32_t InvalidateRect(const LongRect& r) override;
  // Slot 3: the view's whole rectangle of the document window is marked for repaint.
  int32_t Invalidate() override;
  virtual void StartHoverTimer();
  // The view outside the image in the surround colour, through the Toolbox layer.
  virtual void PaintSurround();
  // The view's ghost of the kind the preferences name, made on demand.
  virtual CBrushGhost* GetBrushGhost();
  virtual void SetTag(int32_t value);
  virtual int32_t GetTag();
  // Moves the pixels already shown inside area by (-dh, -dv); nothing here.
  virtual void ScrollContent(const ShortRect& area, int16_t dh, int16_t dv);

  canvas* GetCanvas() const { return canvas_; }
  TbxWindowRecord* GetToolboxWindow() const { return window_; }
  // The native window of the Toolbox window (the document window's); null without one.
  HWND NativeWindow() const;
  bool IsCurrent() const;
  bool IsBrushCreator() const { return brushCreator != 0; }
  // The document window's zoom control; null in the brush creator's window.
  BrslDocScaleSlider* GetScaleSlider();
  // The slider that shows this view's zoom: the brush creator's own, or the one inside the
  // scale slider; null without one.
  LegacySlider* GetZoomSlider();
  static bool IsFullScreen();
  // The crash-recovery code may save a copy of a changed document: never of the brush creator's
  // scratch pad, nor of a private copy.
  bool AllowsRecoveryCopy() const;
  // What the redraw reads of this view.
  EditAreaView& GetView() { return view_; }
  CanvasViewState& ViewState() { return viewState; }
  const ShortRect& ViewRect() const { return viewState.viewRect; }

  // ---- Mapping through the view transform -------------------------------------------------
  void WindowPointToDocFixed(ShortPoint in, FixedPoint& out) const;
  void WindowPointToDoc(ShortPoint in, ShortPoint& out) const;
  void WindowFixedToDocFixed(const FixedPoint& in, FixedPoint& out) const;
  void WindowVectorToDoc(const FixedPoint& in, FixedPoint& out) const;
  void WindowRectToDocBounds(const ShortRect& in, ShortRect& out) const;
  void DocPointToWindowFixed(ShortPoint in, FixedPoint& out) const;
  void DocPointToWindow(ShortPoint in, ShortPoint& out) const;
  ShortPoint DocPointToWindow(ShortPoint in) const;
  void DocFixedToWindowPoint(const FixedPoint& in, ShortPoint& out) const;
  void DocFixedToWindowFixed(const FixedPoint& in, FixedPoint& out) const;
  void DocRectToWindowCorners(const ShortRect& in, FixedPoint out[4]) const;
  void DocRectToWindowBounds(const ShortRect& in, ShortRect& out) const;

  // ---- Geometry and zoom levels --------------------------------------------------------------
  void ComputeGeometry();
  // visibleImageRect from the current scroll rectangle (after a change of viewRect).
  void UpdateVisibleImageRect();
  // The scroll-space point of a 16.16 document point: out[0] vertical, out[1] horizontal.
  void DocFixedToScrollPoint(const FixedPoint& p, int32_t out[2]) const;
  // A document rectangle (null: the whole image) in window coordinates, clipped to viewRect;
  // true when the result is not empty.
  bool DocRectToVisibleWindowRect(const ShortRect* doc, ShortRect& out) const;
  int32_t DocStepPerScreenPixel() const;
  int32_t InverseZoom() const;
  // b first, then a, each (length * zoom + 0x8000) >> 16; returns the new a.
  int16_t ScaleByZoom(int16_t& a, int16_t& b) const;
  const std::vector<int32_t>& ZoomLevels();
  // The zoom one level in or out from the current one; changes nothing.
  int32_t NextZoomStep(bool in);

  // The document's name and zoom, or the frame stack's name and frame, as the window's text.
  void UpdateWindowTitle();

  // ---- Redraw and scrolling -----------------------------------------------------------------
  void RefreshView();
  // The part of a window rectangle inside the view is marked for repaint.
  void InvalidateArea(const ShortRect& window_rect);
  // Positive values move the view right and down over the image.
  void ScrollBy(int32_t dh, int32_t dv);
  // Scroll-bar units: ScrollBy(-h * step, -v * step).
  void ScrollBySteps(int32_t h, int32_t v);

  // ---- Documents and input ------------------------------------------------------------------
  // Called for the edit area that stops being current (false), then for the new one (true).
  void SetActive(bool active);
  void OnContextClick(const DocMousePoint& point);
  // 0 when the click took a colour (and is used up), 1 otherwise.
  int32_t HandleColorPickClick(const DocMousePoint& point);

  TbxWindowRecord* window_;
  canvas* canvas_;
  BrushGhostSlot ghost_;  // brushGhost and ghostIsEnhanced

  // The same mappings returning their result, as the tools use them.
  ShortPoint WindowPointToDoc(ShortPoint window_point) const;
  FixedPoint WindowFixedToDocFixed(FixedPoint window_point) const;
  FixedPoint WindowPointToDocFixed(ShortPoint window_point) const;
  FixedPoint DocFixedToWindowFixed(FixedPoint document_point) const;
  ShortPoint DocFixedToWindowPoint(FixedPoint document_point) const;
  // The zoom (16.16, 1.0 = 0x10000) and the rotation of the view (16.16 radians, 0 unrotated).
  int32_t Zoom() const;
  int32_t RotationAngle() const;
  // Sets the rotation and the view's 2 by 2 matrix from it (as the rotation readout does); the
  // view is not recomputed.
  void SetRotationAngle(int32_t angle);
  // The document point (16.16) shown at the view's centre, the rotation centre: docCentre.
  FixedPoint ViewCentre() const;

  // The one event delegate of the view: an effect dialog's receiver of canvas clicks.
  void SetDelegate(IEventDelegate* delegate) { delegate_ = delegate; }
  IEventDelegate* GetDelegate() const { return delegate_; }
  // The first byte of the view-state record: set, a scroll repaints the view's margins and
  // overlays, and the magnifier leaves Ctrl+Shift clicks to zooming.
  uint8_t view_state = 0;

 private:
  // What the references below stand for while the view has no canvas (a window measured alone).
  struct NoCanvas {
    CanvasViewState view;
    RulerRecord* rulers = nullptr;
    GuideSet* guides = nullptr;
    uint8_t brush_creator = 0;
    BLEventHandler* brush_creator_handler = nullptr;
  } noCanvas_;

 public:
  CanvasViewState& viewState;
  RulerRecord*& rulers;
  GuideSet*& guides;
  uint8_t& brushCreator;
  BLEventHandler*& brushCreatorHandler;
  int32_t tag = 0;
  std::vector<int32_t> zoomLevels;
  // While a repaint draws only parts of the view: those parts (window coordinates, apart from each
  // other), which the surround is painted within as well. None: the whole view is drawn.
  std::vector<ShortRect> repaintAreas;

 protected:
  EditAreaView view_;
  IEventDelegate* delegate_ = nullptr;
};

// The first edit area, in the registry's order, whose window's port rectangle (global) holds
// the point; null when none does.
BrslEditArea* edit_area_at_point(ShortPoint global);
