/*
 * Ties a rectangle of a window to a canvas shown at some zoom, rotation and scroll position. The
 * view state is bound by reference to the canvas's own record, or to a private substitute when
 * there is no canvas, so a change made here is seen by canvas code too. After the centre, zoom or
 * rotation changes, ComputeGeometry must run before mapping or painting: it rebuilds the
 * transform, then the scroll space, then the visible image rectangle that PaintSurround works
 * from. Scrolling takes the same path by moving the document centre. Repaint requests end as Win32
 * invalidation of the Toolbox window's native window.
 */
#include "windows/BrslEditArea.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/graphics/interface_drawing.h"
#include "app/graphics/packed_colours.h"
#include "RarozOda/BLEventHandler.h"
#include "brushes/auto_painting_palette.h"
#include "brushes/auto_painting_settings.h"
#include "brushes/method_categories.h"
#include "color/dropper.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "palettes/list_context_menus.h"
#include "paint/brush_host.h"
#include "paint/clone_use.h"
#include "selection/frisket_outlines.h"
#include "selection/marquee.h"
#include "selection/selection_outline.h"
#include "selection/operation_rect.h"
#include "tbx_draw.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "tools/tool_stack.h"
#include "view/current_grid.h"
#include "view/guides.h"
#include "view/rulers.h"
#include "win32_user.h"
#include "windows/BrslDocWindow.h"
#include "windows/controls/BrslDocScaleSlider.h"
#include "windows/edit_area_update.h"
#include "windows/edit_area_registry.h"
#include "windows/view/view_margins.h"
#include "windows/view_toggles.h"

namespace {

constexpr int32_t kLargestZoom = 0x100000;  // 16.0

// The zoom-level table of the views: 1/20 to 16 as ratios of two small integers.
struct ZoomRatio {
  int16_t numerator;
  int16_t denominator;
};
// The order must stay ascending, because NextZoomStep takes the first match from either end.
constexpr ZoomRatio kZoomRatios[] = {{1, 20}, {1, 10}, {1, 4}, {1, 3}, {1, 2}, {2, 3}, {3, 4},  {1, 1},  {3, 2},
                                     {2, 1},  {4, 1},  {5, 1}, {6, 1}, {8, 1}, {10, 1}, {12, 1}, {16, 1}};

// The limit is the same both ways: 40000 becomes 32767 and -40000 becomes -32767, where the bare
// cast would wrap round.
int16_t clamp16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32767, 32767)); }

ShortRect port_rect(TbxWindowRecord* window) { return window ? window->port.portRect : ShortRect{0, 0, 0, 0}; }

}  // namespace

// Members are initialised in declaration order, and noCanvas_ is declared ahead of the references,
// so they have something to bind to when c is null. The view fields written below belong to the
// canvas when there is one: building an edit area resets that canvas's zoom, centres and rotation.
BrslEditArea::BrslEditArea(const LongRect& r, canvas* c, TbxWindowRecord* window, bool brush_creator)
    : BrslView(r),
      window_(window),
      canvas_(c),
      viewState(c ? c->view : noCanvas_.view),
      rulers(c ? c->rulers : noCanvas_.rulers),
      guides(c ? c->guides : noCanvas_.guides),
      brushCreator(c ? c->brush_creator : noCanvas_.brush_creator),
      brushCreatorHandler(c ? c->brush_creator_handler : noCanvas_.brush_creator_handler) {
  edit_area_registry()[window] = this;
  brushCreator = brush_creator ? 1 : 0;
  const ViewMargins& m = view_margins(brush_creator);
  ShortRect v = port_rect(window);
  v.top = static_cast<int16_t>(v.top + m.top);
  v.left = static_cast<int16_t>(v.left + m.left);
  v.bottom = static_cast<int16_t>(v.bottom - (m.bottom + kScrollBarRoom));
  v.right = static_cast<int16_t>(v.right - (m.right + kScrollBarRoom));
  viewState.viewRect = v;
  viewState.viewCentre = edit_area_content_centre(this);
  // Half the size in 16.16: a width of 800 gives 800 * 32768 = 26214400, which is 400.0.
  viewState.docCentre = c ? FixedPoint{c->width * 32768, c->height * 32768} : FixedPoint{};
  viewState.zoom = 0x10000;
  const int32_t identity[4] = {0x10000, 0, 0, 0x10000};
  std::copy(identity, identity + 4, viewState.rotation);
  view_.doc = c;
  // The redraw's view record points at the transform instead of copying it, so a later Build is
  // seen through it.
  view_.view = &viewState.viewTransform;
  // Runs last because it reads the centres, zoom and rotation set above.
  if (c) ComputeGeometry();
}

CBrushGhost* BrslEditArea::GetBrushGhost() {
  // The preference is read at each call, so a change of ghost kind takes effect at the next
  // request.
  return brush_ghost_for(ghost_, &view_, brush_ghost_preferences().enhanced != 0);
}

BrslEditArea::~BrslEditArea() {
  edit_area_registry().erase(window_);
  forget_frisket_outlines_of(this);
  release_brush_ghost(ghost_);
  zoomLevels.clear();
}

bool BrslEditArea::IsCurrent() const { return current_edit_area() == this; }

bool BrslEditArea::AllowsRecoveryCopy() const {
  return canvas_ && !brushCreator && !(canvas_->flags & kCloneSourceFlag);
}

bool BrslEditArea::IsFullScreen() { return full_screen_flag() != 0; }

BrslDocScaleSlider* BrslEditArea::GetScaleSlider() {
  // Null when the root of the view tree is no document window; the slider is null then as well.
  BrslDocWindow* w = GetDocWindow();
  return w ? w->scaleSlider : nullptr;
}

LegacySlider* BrslEditArea::GetZoomSlider() {
  if (brushCreator) return brushCreatorHandler ? brushCreatorHandler->ZoomSlider() : nullptr;
  BrslDocScaleSlider* scale = GetScaleSlider();
  return scale ? scale->GetZoomSlider() : nullptr;
}

// ---- Slots --------------------------------------------------------------------------------------

int32_t BrslEditArea::InvalidateRect(const LongRect& r) {
  if (!canvas_) return 0;
  // The rectangle is the window's: the canvas is updated over the part of it the rectangle
  // shows, and the whole rectangle is drawn again, the surround within it too.
  const ShortRect window = rect_from_win32_rect(r);
  ShortRect shown;
  WindowRectToDocBounds(window, shown);
  update_canvas_area(canvas_, shown);
  InvalidateArea(window);
  return 0;
}

// The document window's native window is its Toolbox window's.
HWND BrslEditArea::NativeWindow() const { return window_ ? tbx_get_native_window(window_) : nullptr; }

int32_t BrslEditArea::Invalidate() {
  HWND native = NativeWindow();
  if (!native) return 0;
  // FALSE asks Windows not to erase the background before the repaint.
  const RECT r{rect.left, rect.top, rect.right, rect.bottom};
  return ::InvalidateRect(native, &r, FALSE);
}

void BrslEditArea::StartHoverTimer() {}

// Relies on the visibleImageRect of the last geometry update. On return the window's port is
// current and its fore colour is packed colour 0.
void BrslEditArea::PaintSurround() {
  if (!window_) return;
  const ShortRect& v = viewState.viewRect;
  const ShortRect& i = viewState.visibleImageRect;
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&window_->port);
  reset_port_colors();
  tbx_reset_pen();
  set_fore_color_packed(surround_color());
  // UpdateVisibleImageRect stores an all-zero rectangle when no part of the image is in view; the
  // surround then fills the whole view.
  if (i.top == 0 && i.left == 0 && i.bottom == 0 && i.right == 0) {
    tbx_fill_rect(&v);
  } else {
    // The side bands take the full height and the top and bottom ones only the image's width, so
    // no pixel is filled twice. With a view of (0, 0, 100, 200) and an image of (20, 30, 80, 150),
    // both as top, left, bottom, right, the bands are (0, 0, 100, 30), (0, 150, 100, 200), (0, 30,
    // 20, 150) and (80, 30, 100, 150).
    const ShortRect bands[4] = {{v.top, v.left, v.bottom, i.left},
                                {v.top, i.right, v.bottom, v.right},
                                {v.top, i.left, i.top, i.right},
                                {i.bottom, i.left, v.bottom, i.right}};
    const bool wanted[4] = {i.left > v.left, i.right < v.right, i.top > v.top, i.bottom < v.bottom};
    for (int k = 0; k < 4; ++k)
      if (wanted[k]) tbx_fill_rect(&bands[k]);
  }
  set_fore_color_packed(0);
  (void)saved;  // the previous port is not restored
}

void BrslEditArea::SetTag(int32_t value) { tag = value; }

int32_t BrslEditArea::GetTag() { return tag; }

void BrslEditArea::ScrollContent(const ShortRect&, int16_t, int16_t) {}

// ---- Mapping ------------------------------------------------------------------------------------

void BrslEditArea::WindowPointToDocFixed(ShortPoint in, FixedPoint& out) const {
  // The mappings in this section use the transform as ComputeGeometry last built it; a new zoom,
  // centre or rotation has no effect on them until it runs again.
  viewState.viewTransform.WindowPointToDocFixed(in, out);
}
void BrslEditArea::WindowPointToDoc(ShortPoint in, ShortPoint& out) const {
  viewState.viewTransform.WindowPointToDoc(in, out);
}
void BrslEditArea::WindowFixedToDocFixed(const FixedPoint& in, FixedPoint& out) const {
  viewState.viewTransform.WindowFixedToDocFixed(in, out);
}
void BrslEditArea::WindowVectorToDoc(const FixedPoint& in, FixedPoint& out) const {
  viewState.viewTransform.WindowVectorToDoc(in, out);
}
void BrslEditArea::WindowRectToDocBounds(const ShortRect& in, ShortRect& out) const {
  viewState.viewTransform.WindowRectToDocBounds(in, out);
}
void BrslEditArea::DocPointToWindowFixed(ShortPoint in, FixedPoint& out) const {
  viewState.viewTransform.DocPointToWindowFixed(in, out);
}
void BrslEditArea::DocPointToWindow(ShortPoint in, ShortPoint& out) const {
  viewState.viewTransform.DocPointToWindow(in, out);
}
ShortPoint BrslEditArea::DocPointToWindow(ShortPoint in) const {
  ShortPoint out;
  DocPointToWindow(in, out);
  return out;
}
void BrslEditArea::DocFixedToWindowPoint(const FixedPoint& in, ShortPoint& out) const {
  viewState.viewTransform.DocFixedToWindowPoint(in, out);
}
void BrslEditArea::DocFixedToWindowFixed(const FixedPoint& in, FixedPoint& out) const {
  viewState.viewTransform.DocFixedToWindowFixed(in, out);
}
void BrslEditArea::DocRectToWindowCorners(const ShortRect& in, FixedPoint out[4]) const {
  viewState.viewTransform.DocRectToWindowCorners(in, out);
}
void BrslEditArea::DocRectToWindowBounds(const ShortRect& in, ShortRect& out) const {
  viewState.viewTransform.DocRectToWindowBounds(in, out);
}

// ---- Geometry -----------------------------------------------------------------------------------

void BrslEditArea::DocFixedToScrollPoint(const FixedPoint& p, int32_t out[2]) const {
  canvas_->doc_point_to_window_about_centre(p, out);
}

bool BrslEditArea::DocRectToVisibleWindowRect(const ShortRect* doc, ShortRect& out) const {
  // The canvas is used without a null test here and in the short calls around it, so the caller
  // must know there is one. The result is written even when it is empty.
  out = canvas_->doc_rect_to_visible_window_rect(doc);
  return !tbx_empty_rect(out);
}

int32_t BrslEditArea::DocStepPerScreenPixel() const { return canvas_->doc_step_per_screen_pixel(); }

int32_t BrslEditArea::InverseZoom() const { return canvas_->inverse_zoom(); }

int16_t BrslEditArea::ScaleByZoom(int16_t& a, int16_t& b) const {
  // The canvas scales the pair in place, so both arguments come back changed; the return value
  // only repeats a.
  int16_t pair[2] = {b, a};
  canvas_->scale_by_zoom(pair);
  b = pair[0];
  a = pair[1];
  return a;
}

void BrslEditArea::ComputeGeometry() {
  if (!canvas_) return;
  CanvasViewState& s = viewState;
  // Built first, since the pixel mapping in UpdateVisibleImageRect goes through this transform.
  s.viewTransform.Build(s.docCentre, s.viewCentre, s.zoom, s.rotation);
  // The scroll space is measured in the room the image has: beside the rulers when they show.
  ShortRect content;
  edit_area_content_rect(this, content);
  const int16_t view_w = static_cast<int16_t>(content.right - content.left);
  const int16_t view_h = static_cast<int16_t>(content.bottom - content.top);
  // Room of four fifths of the view is added on each side of the image, so it can be scrolled
  // mostly out of view. A view 500 high gives a margin of 400, and an image 1000 high on screen
  // then gets a scroll extent of 1000 + 2 * 400 = 1800.
  s.marginV = (4 * view_h) / 5;
  s.marginH = (4 * view_w) / 5;
  // The image's scroll bounds are measured about a provisional extent.
  s.scrollExtent.bottom = 30000;
  s.scrollExtent.right = 30000;
  int32_t b[4];
  canvas_->doc_rect_to_window_bounds_about_centre(nullptr, b);
  // The bounds come as top, left, bottom, right, so b[2] - b[0] is the height and b[3] - b[1] the
  // width.
  s.scrollExtent = LongBounds{0, 0, (b[2] - b[0]) + 2 * s.marginV, (b[3] - b[1]) + 2 * s.marginH};
  // Scroll-bar positions count in steps of this many pixels, which keeps the longer extent within
  // 16 bits. An extent of 100000 gives 100000 / 32767 + 1 = 4, so 25000 steps; an extent of 1800
  // gives 1.
  s.scrollStep = static_cast<int16_t>(std::max(s.scrollExtent.right, s.scrollExtent.bottom) / 32767 + 1);
  int32_t c[2];
  DocFixedToScrollPoint(s.docCentre, c);
  // The scroll rectangle is centred on the document centre but never starts before 0. A centre at
  // 900 in a view 500 high gives top 650 and bottom 1150.
  s.scrollRect.top = std::max(0, c[0] - view_h / 2);
  s.scrollRect.left = std::max(0, c[1] - view_w / 2);
  s.scrollRect.bottom = s.scrollRect.top + view_h;
  // Past the far end the rectangle is shifted back whole, keeping its size. The margins alone add
  // about 1.6 view heights to the extent, so the shift does not push top below 0.
  if (s.scrollRect.bottom > s.scrollExtent.bottom) {
    const int32_t excess = s.scrollRect.bottom - s.scrollExtent.bottom;
    s.scrollRect.top -= excess;
    s.scrollRect.bottom -= excess;
  }
  s.scrollRect.right = s.scrollRect.left + view_w;
  if (s.scrollRect.right > s.scrollExtent.right) {
    const int32_t excess = s.scrollRect.right - s.scrollExtent.right;
    s.scrollRect.left -= excess;
    s.scrollRect.right -= excess;
  }
  // Needs the final scrollRect, so it must follow both end corrections above.
  UpdateVisibleImageRect();
  // The rectangle selection's window rectangle follows the view.
  if (canvas_) {
    CanvasSelectionState& sel = canvas_->selection_state;
    // The return value is ignored on purpose of the data: an empty result must replace the old
    // window rectangle too.
    DocRectToVisibleWindowRect(&sel.marquee, sel.window_marquee);
  }
}

void BrslEditArea::UpdateVisibleImageRect() {
  if (!canvas_) return;
  CanvasViewState& s = viewState;
  int32_t b[4];
  canvas_->doc_rect_to_window_bounds_about_centre(nullptr, b);
  // Subtracting the scroll rectangle's corner turns scroll-space positions into offsets within the
  // view. They are limited here because a large image at high zoom can reach far beyond 16 bits.
  int32_t top = std::clamp(b[0] - s.scrollRect.top, -32767, 32767);
  int32_t left = std::clamp(b[1] - s.scrollRect.left, -32767, 32767);
  int32_t bottom = std::clamp(b[2] - s.scrollRect.top, -32767, 32767);
  int32_t right = std::clamp(b[3] - s.scrollRect.left, -32767, 32767);
  // Noted before the content offset is added, while a limited edge still equals the limit exactly.
  // Such an edge is not the image's true edge, so the rounding step below leaves that direction
  // alone.
  const bool clipped_h = left <= -32767 || right >= 32767;
  const bool clipped_v = top <= -32767 || bottom >= 32767;
  // The scroll rectangle is shown from the content rectangle's corner: past the window margins
  // (the brush creator's) and the rulers.
  ShortRect content;
  edit_area_content_rect(this, content);
  top += content.top;
  bottom += content.top;
  left += content.left;
  right += content.left;
  const ShortRect image{clamp16(top), clamp16(left), clamp16(bottom), clamp16(right)};
  if (!tbx_intersect_rect(&image, &s.viewRect, &s.visibleImageRect)) s.visibleImageRect = ShortRect{};
  // Zoomed out and upright: the visible rectangle ends where the pixel rounding puts the image's
  // far edges.
  if (s.zoom < 0x10000 && s.rotationAngle == 0 && canvas_) {
    const int16_t w = canvas_->width, h = canvas_->height;
    ShortPoint last;
    // Points are given as v, h, so this is the window position of the image's last row and last
    // column.
    DocPointToWindow(ShortPoint{static_cast<int16_t>(h - 1), static_cast<int16_t>(w - 1)}, last);
    ShortRect& v = s.visibleImageRect;
    // Only when the last column lies strictly inside the visible rectangle is the image's right
    // edge in view; otherwise the view's own edge is the right limit and must stay.
    if (!clipped_h && v.left < last.h && last.h < v.right) {
      ShortPoint edge;
      // Column w is one past the last, so its position is the exclusive right edge.
      DocPointToWindow(ShortPoint{static_cast<int16_t>(h - 1), w}, edge);
      v.right = edge.h;
    }
    if (!clipped_v && v.top < last.v && last.v < v.bottom) {
      ShortPoint edge;
      DocPointToWindow(ShortPoint{h, static_cast<int16_t>(w - 1)}, edge);
      v.bottom = edge.v;
    }
  }
  // The redraw reads its rectangles from view_, so they are copied again whenever the visible
  // rectangle is worked out.
  view_.canvas_area = s.viewRect;
  view_.client = s.viewRect;
}

const std::vector<int32_t>& BrslEditArea::ZoomLevels() {
  if (zoomLevels.empty())
    for (const ZoomRatio& r : kZoomRatios)
      zoomLevels.push_back(r.denominator == 1 ? r.numerator * 0x10000 : tbx_fixed_ratio(r.numerator, r.denominator));
  return zoomLevels;
}

// A level within 8 units of the current zoom counts as the current one, so a small rounding
// difference does not use up a step. From 0x10000, in gives 0x18000 (3/2) and out gives 0xC000
// (3/4); from 0x9000, between two levels, out gives 0x8000.
int32_t BrslEditArea::NextZoomStep(bool in) {
  const int32_t z = viewState.zoom;
  const std::vector<int32_t>& levels = ZoomLevels();
  int32_t result = z;
  if (in) {
    for (int32_t level : levels)
      if (level > z + 8) {
        result = level;
        break;
      }
    // With no higher level the zoom stays as it is, but a value above 16.0 comes back as 16.0.
    return std::min(result, kLargestZoom);
  }
  for (auto it = levels.rbegin(); it != levels.rend(); ++it)
    if (*it < z - 8) {
      result = *it;
      break;
    }
  // Below the smallest level of 1/20 there is nothing to step to, so the current zoom is returned,
  // raised to 1/100 if it is lower.
  return std::max(result, tbx_fixed_ratio(1, 100));
}

// ---- Redraw and scrolling -----------------------------------------------------------------------

void BrslEditArea::RefreshView() {
  ComputeGeometry();
  Invalidate();
  invalidate_marquee_bitmap();
}

void BrslEditArea::InvalidateArea(const ShortRect& window_rect) {
  HWND native = NativeWindow();
  if (!native) return;
  const RECT own{rect.left, rect.top, rect.right, rect.bottom};
  const RECT asked{window_rect.left, window_rect.top, window_rect.right, window_rect.bottom};
  RECT common{};
  // Without an overlap the result is an empty rectangle, so nothing is marked. The global
  // InvalidateRect has to be named with :: because the member of that name hides it.
  IntersectRect(&common, &own, &asked);
  ::InvalidateRect(native, &common, FALSE);
}

void BrslEditArea::ScrollBy(int32_t dh, int32_t dv) {
  CanvasViewState& s = viewState;
  // The request is cut to what is left to scroll: with top at 30, a dv of -50 becomes -30. A
  // request cut to nothing in both directions returns before anything is touched.
  if (s.scrollRect.top + dv < 0) dv = -s.scrollRect.top;
  if (s.scrollRect.left + dh < 0) dh = -s.scrollRect.left;
  if (s.scrollRect.bottom + dv > s.scrollExtent.bottom) dv = s.scrollExtent.bottom - s.scrollRect.bottom;
  if (s.scrollRect.right + dh > s.scrollExtent.right) dh = s.scrollExtent.right - s.scrollRect.right;
  if (dh == 0 && dv == 0) return;
  invalidate_marquee_bitmap();
  FixedPoint moved;
  // The movement is a window vector, so it has to pass through the transform to follow zoom and
  // rotation. At zoom 2.0 and unrotated, 10 window pixels move the centre by 5 document pixels.
  WindowVectorToDoc(FixedPoint{dh * 65536, dv * 65536}, moved);
  s.docCentre.x += moved.x;
  s.docCentre.y += moved.y;
  // Taken before ComputeGeometry replaces it; the union below then covers where the image was as
  // well as where it is now.
  ShortRect repaint = s.visibleImageRect;
  if ((canvas_ && canvas_->current_layer) || perspective_horizon_shown()) repaint = s.viewRect;
  ComputeGeometry();
  const int32_t width = s.viewRect.right - s.viewRect.left, height = s.viewRect.bottom - s.viewRect.top;
  // Only a move shorter than the view leaves old pixels that can be shifted. A longer one in
  // either direction goes through the member InvalidateRect, which also updates the canvas.
  if (std::abs(dv) < height && std::abs(dh) < width) {
    tbx_union_rect(&repaint, &s.visibleImageRect, &repaint);
    // A negative inset grows the rectangle by one pixel on each side.
    tbx_inset_rect(&repaint, -1, -1);
    ScrollContent(repaint, static_cast<int16_t>(dh), static_cast<int16_t>(dv));
  } else {
    InvalidateRect(LongRect{s.viewRect.left, s.viewRect.top, s.viewRect.right, s.viewRect.bottom});
  }
}

void BrslEditArea::ScrollBySteps(int32_t h, int32_t v) {
  // The bar units are turned into pixels with the sign reversed: at a step of 4, an h of -3
  // scrolls by 12 to the right.
  ScrollBy(-h * viewState.scrollStep, -v * viewState.scrollStep);
  if (!brushCreator) return;
  // The brush creator's scratch pad is drawn again at once.
  if (canvas_ && rulers_shown(canvas_)) draw_rulers(this);
  if (window_) tbx_set_current_port(&window_->port);
  PaintSurround();
  redraw_canvas_rect(canvas_, nullptr, nullptr);
  draw_view_overlays(this);
}

// ---- Documents and input ------------------------------------------------------------------------

void BrslEditArea::SetActive(bool active) {
  if (!canvas_) return;
  if (!active) {
    // The auto-painting settings in use are shared, and each canvas keeps its own copy. The
    // outgoing area must therefore store them before the incoming one loads its own over them.
    AutoPaintingSettings::Snapshot(canvas_->auto_paint_state);
  } else {
    AutoPaintingSettings::load_from(canvas_->auto_paint_state);
  }
  canvas_->use_as_clone_source(active);
}

void BrslEditArea::OnContextClick(const DocMousePoint& point) {
  if (brushCreator) return;
  if (CBrushGhost* ghost = GetBrushGhost()) ghost->Erase();
  ListContextMenuHolder holder;
  holder.PopupToolMenu(point, current_tool_id());
}

int32_t BrslEditArea::HandleColorPickClick(const DocMousePoint& point) {
  ShortRect content = port_rect(point.port);
  content.right = static_cast<int16_t>(content.right - kScrollBarRoom);
  content.bottom = static_cast<int16_t>(content.bottom - kScrollBarRoom);
  // window_v goes first because ShortPoint is ordered vertical, then horizontal.
  const ShortPoint local{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
  if (!tbx_point_in_rect(local, &content)) return 1;
  // The tests below compare the whole masked set, not single bits, so an extra key rules the pick
  // out: with the brush, Option picks but Option with Shift does not.
  const uint32_t m = point.modifiers & kTbxModifierMask;
  bool pick = false, multi = false;
  switch (current_tool_id()) {
    case 1:  // brush
      // Option is left to the brush's own use when it paints with clone colour or belongs to the
      // cloning category; the click then returns 1.
      pick = m == kTbxOptionKey && !brush_uses_clone_colour() && get_method_category() != kMethodCategoryCloning;
      multi = pick && use_multi_color_loading();
      break;
    case 2:  // layer adjuster
      pick = m == (kTbxOptionKey | kTbxShiftKey);
      break;
    case 9:  // crop
      pick = m == kTbxOptionKey;
      break;
    case 13:
    case 14:
    case 15:
    case 30:  // rectangle, oval, text, paint bucket
      pick = m == kTbxOptionKey || m == kTbxCmdKey;
      break;
    case 29:  // dropper
      pick = true;
      break;
    default:
      break;
  }
  if (!pick) return 1;
  // The dropper works on a copy, so the caller's point stays as it was.
  DocMousePoint press = point;
  dropper_mouse_down(press, multi);
  return 0;
}

BrslEditArea* edit_area_at_point(ShortPoint global) {
  for (auto& [window, area] : edit_area_registry()) {
    // An area built without a window is registered under null and has no port rectangle to test.
    if (!window) continue;
    if (tbx_point_in_rect(global, &window->port.portRect)) return area;
  }
  return nullptr;
}
