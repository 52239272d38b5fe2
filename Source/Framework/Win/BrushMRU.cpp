/*
 * Paints the two rounded areas behind the bar's buttons and turns drags over them into changes of
 * the favourites. OLE reports a drag to the drop target, which asks the element whether the data
 * fits, has it show an empty row under the pointer and, on a drop there, insert the variant at
 * that row. The way out starts at a button: the favourite leaves its list, a drag runs, and the
 * same drop target may take it back. Bind makes the windows that painting and dropping depend on,
 * and the destructor undoes this in reverse.
 */
#include "Framework/Win/BrushMRU.h"

#include <memory>

#include "document/compositing/selection_blends.h"
#include "Framework/BrushDragRecord.h"
#include "Framework/ItemFactory.h"
#include "Framework/Win/DrawerDragDrop.h"
#include "Framework/Win/WinElement.h"
#include "gdiplus.h"
#include "QZPlatform.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"

namespace Vantyr::Brisal::Framework::Win {

namespace {

constexpr uint32_t kHalfWay = 0x8000;
// Each channel is 252, so at half way a button face of 240 gives a fill of about 246.
constexpr uint32_t kRecentTarget = 0x00FCFCFC;

// A COLORREF keeps red in its lowest byte while Gdiplus::Color keeps blue there, so the channels
// are passed one by one.
Gdiplus::Color opaque(uint32_t colorref) {
  return Gdiplus::Color(255, GetRValue(colorref), GetGValue(colorref), GetBValue(colorref));
}

// The eight segments of a rounded rectangle with corners of radius r, from the left edge down:
// four edges, each followed by the corner arc after it. Each arc runs against the figure's
// direction, so in one path the segments are joined by chords; only the fill takes them as
// one path, which the chords leave rounded.
struct RoundedSegments {
  struct Edge {
    float x1, y1, x2, y2;
  };
  // The top left of the square around the whole circle, not the corner's centre, and the start
  // angle in degrees, clockwise from the right.
  struct Corner {
    float x, y, start;
  };
  Edge edges[4];
  Corner corners[4];
  float diameter;
};

// With x = y = 0, w = 100, h = 60 and r = 10, the left edge runs from (0, 10) to (0, 50). Its arc
// lies in the square at (0, 40) with side 20, starting at (10, 60) and ending at (0, 50). Both w
// and h need to be at least 2 * r, or the edges run backwards.
RoundedSegments rounded_segments(float x, float y, float w, float h, float r) {
  return RoundedSegments{{{x, y + r, x, y + h - r},
                          {x + r, y + h, x + w - r, y + h},
                          {x + w, y + h - r, x + w, y + r},
                          {x + w - r, y, x + r, y}},
                         {{x, y + h - 2 * r, 90.0f},
                          {x + w - 2 * r, y + h - 2 * r, 0.0f},
                          {x + w - 2 * r, y, 270.0f},
                          {x, y, 180.0f}},
                         2 * r};
}

void fill_and_outline(Gdiplus::Graphics& g, float x, float y, float w, float h, uint32_t fill, uint32_t outline,
                      float pen_width) {
  const RoundedSegments segments = rounded_segments(x, y, w, h, Brush_MRU::kCornerRadius);
  const float d = segments.diameter;
  Gdiplus::GraphicsPath area;
  for (int i = 0; i < 4; ++i) {
    const auto& edge = segments.edges[i];
    const auto& corner = segments.corners[i];
    area.AddLine(edge.x1, edge.y1, edge.x2, edge.y2);
    area.AddArc(corner.x, corner.y, d, d, corner.start, 90.0f);
  }
  area.CloseFigure();
  Gdiplus::SolidBrush brush(opaque(fill));
  g.FillPath(&brush, &area);
  // The outline one segment at a time, without the chords.
  Gdiplus::Pen pen(opaque(outline), pen_width);
  for (int i = 0; i < 4; ++i) {
    const auto& edge = segments.edges[i];
    const auto& corner = segments.corners[i];
    g.DrawLine(&pen, edge.x1, edge.y1, edge.x2, edge.y2);
    g.DrawArc(&pen, corner.x, corner.y, d, d, corner.start, 90.0f);
  }
}

// The record of a drag's block; false for another format or a block of another size.
bool read_dragged(IDataObject* data, BrushDragRecord& record) {
  if (!data) return false;
  FORMATETC format{kBrushDragFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  // A failed GetData leaves nothing to release; after a successful one the medium is released
  // whether or not the record could be read.
  if (data->GetData(&format, &medium) != S_OK) return false;
  const bool read = read_brush_drag_record(record, medium.hGlobal);
  ReleaseStgMedium(&medium);
  return read;
}

}  // namespace

// The pointer goes out without a counted reference, since AddRef and Release count nothing here.
HRESULT BrushMRUDropTarget::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
    *out = static_cast<IDropTarget*>(this);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

// The data is judged once, here, and the answer kept in accepting_, because OLE hands DragOver no
// data object. A refused drag stops at the && and so opens no empty row.
HRESULT BrushMRUDropTarget::DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  accepting_ = owner_->CanAcceptData(data);
  const bool here = accepting_ && owner_->DragOverAt(point.x, point.y);
  if (effect) *effect = here ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT BrushMRUDropTarget::DragOver(DWORD, POINTL point, DWORD* effect) {
  const bool here = accepting_ && owner_->DragOverAt(point.x, point.y);
  if (effect) *effect = here ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT BrushMRUDropTarget::DragLeave() {
  accepting_ = false;
  owner_->HideDropPlaceholder();
  return S_OK;
}

// A drag over the window ends in either DragLeave or Drop, so both clear accepting_. The zone is
// tested again at the point of the drop, and a drop outside it still has to take the empty row
// away.
HRESULT BrushMRUDropTarget::Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  const bool take = accepting_ && owner_->IsInFavoritesZone(point.x, point.y, true);
  accepting_ = false;
  if (take)
    owner_->DropDataAt(data, point.x, point.y);
  else
    owner_->HideDropPlaceholder();
  if (effect) *effect = take ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return S_OK;
}

Brush_MRU::Brush_MRU(IFrameworkObject* parent) : Framework::Brush_MRU(parent) {
  trackerFill = blend_rgb(GetSysColor(COLOR_BTNFACE), kRecentTarget, kHalfWay);
}

Brush_MRU::~Brush_MRU() {
  if (control_) {
    // Revoked before DestroyWindow, because OLE finds the registration through a live window
    // handle.
    if (dropRegistered_) RevokeDragDrop(control_);
    DestroyWindow(control_);
    control_ = nullptr;
  }
}

void Brush_MRU::Bind() {
  const int32_t w = width == unset ? 0 : width, h = height == unset ? 0 : height;
  parentWindow_ = parent_window_of(this);
  // A second call keeps the windows already made, and without a parent window none are made.
  if (!parentWindow_ || control_) return;
  if (!host_.Create(this, parentWindow_, x == unset ? 0 : x, y == unset ? 0 : y, w, h)) return;
  // The control fills its host from (0, 0), so the host alone carries the element's position;
  // SetBounds relies on this and only resizes the control.
  control_ = CreateWindowExA(WS_EX_NOPARENTNOTIFY, "Static", "", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, 0, 0, w, h,
                             host_.GetHandle(), nullptr, TWIN_QZGlobals::ghInstance, nullptr);
  // The bar takes drops on its own window; a drag elsewhere never reaches it.
  if (control_) dropRegistered_ = RegisterDragDrop(control_, &dropTarget_) == S_OK;
}

void Brush_MRU::SetBounds(int32_t new_x, int32_t new_y, int32_t new_width, int32_t new_height) {
  Object::SetBounds(new_x, new_y, new_width, new_height);
  const int32_t w = width == unset ? 0 : width, h = height == unset ? 0 : height;
  if (HWND host = host_.GetHandle()) SetWindowPos(host, nullptr, x, y, w, h, SWP_NOZORDER);
  if (control_) SetWindowPos(control_, nullptr, 0, 0, w, h, SWP_NOZORDER | SWP_NOMOVE);
}

// No erase is asked for, because Paint covers the whole window with the button face first.
void Brush_MRU::Invalidate() {
  if (control_) InvalidateRect(control_, nullptr, FALSE);
}

bool Brush_MRU::HandleHostMessage(UINT message, WPARAM, LPARAM lparam, LRESULT*) {
  if (message == WM_DRAWITEM)
    if (const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam); item && item->itemID != static_cast<UINT>(-1))
      Paint(item->hDC);
  return false;
}

void Brush_MRU::Paint(HDC dc) {
  Gdiplus::Graphics g(dc);
  // One less than the size, so that a one-pixel outline lands inside the window: for a width of
  // 100, W is 99, the last column.
  const float W = static_cast<float>((width == unset ? 0 : width) - 1);
  const float H = static_cast<float>((height == unset ? 0 : height) - 1);
  Gdiplus::SolidBrush face(opaque(GetSysColor(COLOR_BTNFACE)));
  g.FillRectangle(&face, 0.0f, 0.0f, W + 1, H + 1);
  fill_and_outline(g, 0.0f, 0.0f, W, static_cast<float>(GetTrackerZoneHeight()), trackerFill, outline, 1.0f);
  const float zone = static_cast<float>(GetFavoritesZoneHeight());
  float left = 0.0f, zone_width = W, pen = 1.0f;
  // Tested before drawerOpen, because BeginButtonDrag starts a drag only with the drawer open and
  // the other order would hide this case. The three-pixel line is centred on its edge, so the area
  // moves in by one on both sides.
  if (dragState == 1) {
    pen = 3.0f, left = 1.0f, zone_width = W - 2;
  } else if (drawerOpen) {
    pen = 2.0f, left = 1.0f, zone_width = W - 1;
  }
  fill_and_outline(g, left, H - zone, zone_width, zone, favoritesFill, outline, pen);
}

POINT Brush_MRU::ToClient(int32_t px, int32_t py, bool screen) const {
  POINT p{px, py};
  if (screen && control_) ScreenToClient(control_, &p);
  return p;
}

bool Brush_MRU::IsInFavoritesZone(int32_t px, int32_t py, bool screen) {
  const POINT p = ToClient(px, py, screen);
  const int32_t w = width == unset ? 0 : width, h = height == unset ? 0 : height;
  // Outside add mode the bottom button's row is cut off. With a height of 400, a zone of 150 and a
  // row step of 35, y may be 251 to 399 in add mode and 251 to 364 otherwise.
  const int32_t excluded = addMode ? 0 : cellSize + yButtonOffset;
  return p.x > 0 && p.x < w && p.y > h - GetFavoritesZoneHeight() && p.y < h - excluded;
}

int32_t Brush_MRU::FavoriteRowAt(int32_t px, int32_t py, bool screen) {
  const POINT p = ToClient(px, py, screen);
  const int32_t h = height == unset ? 0 : height;
  const int32_t step = cellSize + yButtonOffset;
  // With a height of 400, a zone of 150 and a step of 35, y = 290 gives 40 / 35, row 1. The upper
  // limit is applied before the lower one, so that with no favourites shown the result is 0 and
  // not -1.
  int32_t row = step > 0 ? (p.y + GetFavoritesZoneHeight() - h) / step : 0;
  if (row > favoritesShown - 1) row = favoritesShown - 1;
  return row < 0 ? 0 : row;
}

bool Brush_MRU::DragOverAt(int32_t px, int32_t py) {
  if (!IsInFavoritesZone(px, py, true)) {
    HideDropPlaceholder();
    return false;
  }
  ShowDropPlaceholder(FavoriteRowAt(px, py, true));
  // The bar and then its buttons are repainted at once, so that the moved row shows during the
  // drag instead of waiting for the message queue to empty.
  if (control_) UpdateWindow(control_);
  for (size_t i = 0; i < slotButtons.size() && i < static_cast<size_t>(capacity); ++i)
    if (auto* window = dynamic_cast<IWinObject*>(slotButtons[i]))
      if (HWND handle = window->GetHandle()) UpdateWindow(handle);
  return true;
}

// A variant that is already a favourite is refused, which keeps duplicates out.
bool Brush_MRU::CanAcceptData(IDataObject* data) {
  BrushDragRecord record;
  return read_dragged(data, record) && record.IsNotInFavorites();
}

void Brush_MRU::DropDataAt(IDataObject* data, int32_t px, int32_t py) {
  BrushDragRecord record;
  if (read_dragged(data, record)) {
    // The variant lands on the empty row that shows where it would go. The row under the point
    // is no guide while that row stands: it grew the area by a row itself.
    const int32_t row = dropRow >= 0 ? dropRow : FavoriteRowAt(px, py, true);
    // The empty row goes before the insertion, and only after the row has been read from it.
    HideDropPlaceholder();
    record.InsertIntoFavorites(row);
    return;
  }
  HideDropPlaceholder();
}

void Brush_MRU::BeginButtonDrag(Button* button) {
  if (!drawerOpen || !button) return;
  const auto* ref = static_cast<const TrackerItemRef*>(button->GetItem());
  // Entry 0 of the list cannot be dragged; entry 1 is the top row, hence index - 1 below.
  if (!ref || ref->index <= 0 || !ref->list) return;
  BLTrackerBuddy* list = ref->list;
  const int32_t index = ref->index;
  BLTrackerItem* item = list->ItemAt(static_cast<size_t>(index));
  if (!item) return;
  dragState = 1;
  BrushDragRecord record;
  // The record is filled while the item is still in the list. Taking the item out before the drag
  // also lets CanAcceptData accept it if it comes back.
  record.AssignFromTrackerItem(*item);
  list->DeleteItemAt(static_cast<size_t>(index));
  ShowDropPlaceholder(index - 1);
  // Leaving add mode also shrinks the zone in IsInFavoritesZone, so a drop on the bottom button is
  // not taken as a favourite. Nothing here puts the item back: it returns only through a drop.
  SetAddMode(false);
  start_brush_drag(record, false);
  SetAddMode(true);
  HideDropPlaceholder();
  dragState = 0;
}

namespace {

ObjectCreator<Brush_MRU> brush_mru_creator;

// The creator is defined above this, so it is constructed before its address is registered during
// static initialization.
[[maybe_unused]] const bool registered = [] {
  ItemFactory::Instance()->Register("brush-mru", &brush_mru_creator);
  return true;
}();

}  // namespace

}  // namespace Vantyr::Brisal::Framework::Win
