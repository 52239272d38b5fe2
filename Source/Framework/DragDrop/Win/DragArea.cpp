/*
 * Connects OLE drag and drop to the toolkit's own targets and sources. On the receiving side,
 * DragEnter reads the dragged block into a fresh data object and asks the target whether it
 * accepts; accepting_ keeps that answer for the DragOver and Drop calls that follow. On the
 * sending side, DoOleDrag flattens the data into global memory, builds a cursor from the picture
 * and blocks in DoDragDrop until the drag ends. Both sides share drag_drop_format, so a block
 * written by one is recognised by the other.
 */
#include "Framework/DragDrop/Win/DragArea.h"

#include <memory>

#include "Framework/Win/OleDataObjects.h"
#include "app/graphics/gdiplus_bridge.h"
#include "gdi.h"
#include "gdiplus.h"
#include "kernel_memory.h"
#include "palettes/NativePicture.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework::DragDrop::Win {

FORMATETC drag_drop_format() { return FORMATETC{kDragDropFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

DWORD effect_rule(DWORD offered) {
  if (offered & DROPEFFECT_MOVE) return DROPEFFECT_MOVE;
  if (offered & DROPEFFECT_COPY) return DROPEFFECT_COPY;
  return DROPEFFECT_NONE;
}

DragArea::DragArea(Vantyr::Brisal::Framework::Win::IWinObject* window_object) : window_object_(window_object) {}

void DragArea::SetTarget(ITarget* target) {
  // The target is stored before registration, so it is in place when OLE starts calling. OLE takes
  // a reference while registering; as the count starts at 0, revoking the registration can release
  // the last one and destroy the area.
  target_ = target;
  if (window_object_) RegisterDragDrop(window_object_->GetHandle(), this);
}

HRESULT DragArea::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
    AddRef();
    *out = static_cast<IDropTarget*>(this);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG DragArea::AddRef() { return ++references_; }

ULONG DragArea::Release() {
  const uint32_t left = --references_;
  // The delete goes through IArea because that base has a virtual destructor. The count is
  // returned from a local, since the member is gone by then.
  if (left == 0) delete static_cast<IArea*>(this);
  return left;
}

LongPoint DragArea::ToClient(POINTL point) const {
  POINT p{point.x, point.y};
  if (window_object_) ScreenToClient(window_object_->GetHandle(), &p);
  return LongPoint{static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)};
}

// Callers check target_ first, as it is used here without a test. A block is read only if its size
// equals that of the target's empty object, so ReadFrom gets neither a shorter nor a longer one.
// When a check fails, the unique_ptr deletes the object and the result is null.
IData* DragArea::ReadDraggedData(IDataObject* data) {
  FORMATETC format = drag_drop_format();
  STGMEDIUM medium{};
  const bool got = data && data->GetData(&format, &medium) == S_OK;
  std::unique_ptr<IData> made(target_->CreateData());
  IData* result = nullptr;
  if (got && made && medium.tymed == TYMED_HGLOBAL && GlobalSize(medium.hGlobal) == made->GetSize()) {
    if (const void* block = GlobalLock(medium.hGlobal)) {
      made->ReadFrom(block);
      GlobalUnlock(medium.hGlobal);
      result = made.release();
    }
  }
  // A successful GetData hands the medium to the caller, so it is released even when the block was
  // rejected.
  if (got) ReleaseStgMedium(&medium);
  return result;
}

void DragArea::TellLeft() {
  if (target_) target_->DragOver(LongPoint{kNoPoint, kNoPoint});
}

HRESULT DragArea::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  FORMATETC format = drag_drop_format();
  DWORD answer = DROPEFFECT_NONE;
  accepting_ = false;
  if (data && data->QueryGetData(&format) == S_OK && target_) {
    accepting_ = true;
    std::unique_ptr<IData> dragged(ReadDraggedData(data));
    // The target gets null here when the block could not be read, and must not keep the pointer,
    // because the object is deleted at the end of this branch.
    if (target_->CanAccept(dragged.get()))
      answer = effect ? effect_rule(*effect) : DROPEFFECT_NONE;
    else
      accepting_ = false;
  }
  // On entry *effect holds the effects the source offers, so it is overwritten only after
  // effect_rule has read it. An offer of move and copy is answered with move.
  if (effect) *effect = answer;
  return S_OK;
}

HRESULT DragArea::DragOver(DWORD, POINTL point, DWORD* effect) {
  DWORD answer = DROPEFFECT_NONE;
  if (accepting_ && target_ && target_->DragOver(ToClient(point)))
    answer = effect ? effect_rule(*effect) : DROPEFFECT_NONE;
  if (effect) *effect = answer;
  return S_OK;
}

HRESULT DragArea::DragLeave() {
  TellLeft();
  return S_OK;
}

HRESULT DragArea::Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  if (!accepting_) {
    if (effect) *effect = DROPEFFECT_NONE;
    TellLeft();
    return S_OK;
  }
  if (target_) {
    const LongPoint where = ToClient(point);
    // The data is read anew, as the object from DragEnter is gone. It may be null, and it is
    // deleted once the target's Drop returns, so the target has to copy what it needs.
    std::unique_ptr<IData> dragged(ReadDraggedData(data));
    target_->Drop(where, dragged.get());
  }
  if (effect) *effect = effect_rule(*effect);
  return S_OK;
}

namespace {

// The picture at half opacity with the arrow cursor's corner at its centre, as an icon; null
// without a picture or when a layer cannot be made.
HICON make_drag_cursor(NativePicture* picture) {
  Gdiplus::Bitmap* bitmap = picture ? picture->GetBitmap() : nullptr;
  if (!bitmap) return nullptr;
  const int32_t w = static_cast<int32_t>(bitmap->GetWidth());
  const int32_t h = static_cast<int32_t>(bitmap->GetHeight());
  if (w <= 0 || h <= 0) return nullptr;
  Gdiplus::Bitmap* arrow_layer = nullptr;
  std::unique_ptr<Gdiplus::Graphics> arrow_graphics(
      create_bitmap_with_graphics(static_cast<float>(w), static_cast<float>(h), &arrow_layer));
  std::unique_ptr<Gdiplus::Bitmap> arrow_owner(arrow_layer);
  if (!arrow_graphics) return nullptr;
  if (HDC dc = arrow_graphics->GetHDC()) {
    // DrawIcon places the arrow's upper left corner at the point given: for a picture of 64 by 48
    // that is 32, 24. The device context must be released before the Graphics is used again.
    DrawIcon(dc, w / 2, h / 2, LoadCursorA(nullptr, IDC_ARROW));
    arrow_graphics->ReleaseHDC(dc);
  }
  arrow_graphics.reset();
  Gdiplus::Bitmap* icon_layer = nullptr;
  std::unique_ptr<Gdiplus::Graphics> icon_graphics(
      create_bitmap_with_graphics(static_cast<float>(w), static_cast<float>(h), &icon_layer));
  std::unique_ptr<Gdiplus::Bitmap> icon_owner(icon_layer);
  if (!icon_graphics) return nullptr;
  const auto fw = static_cast<float>(w);
  const auto fh = static_cast<float>(h);
  draw_image_with_opacity(icon_graphics.get(), bitmap, Gdiplus::RectF(0, 0, fw, fh), 0, 0, fw, fh,
                          Gdiplus::UnitPixel, 0.5f);
  // The arrow comes from its own layer and is drawn after the picture, so it lies on top and keeps
  // its full opacity while the picture is faded.
  icon_graphics->DrawImage(arrow_layer, 0, 0);
  icon_graphics.reset();
  HICON icon = nullptr;
  if (icon_layer->GetHICON(&icon) != Gdiplus::Ok) return nullptr;
  return icon;
}

}  // namespace

bool DoOleDrag(ISource* source, IData* data, NativePicture* picture) {
  if (!data) return false;
  FORMATETC format = drag_drop_format();
  STGMEDIUM medium{};
  medium.tymed = TYMED_HGLOBAL;
  medium.pUnkForRelease = nullptr;
  medium.hGlobal = GlobalAlloc(GMEM_FIXED, data->GetSize());
  if (!medium.hGlobal) return false;
  if (void* block = GlobalLock(medium.hGlobal)) {
    data->WriteTo(block);
    GlobalUnlock(medium.hGlobal);
  }
  auto* drop_source = new Vantyr::Brisal::Framework::Win::IDropSourceImplement;
  drop_source->SetCursorIcon(make_drag_cursor(picture));
  auto* data_object = new Vantyr::Brisal::Framework::Win::IDataObjectImplement(&format, &medium, 1);
  DWORD effect = DROPEFFECT_NONE;
  // Only a move is offered, so a DragArea at the other end can answer just move or none. The call
  // returns when the drag is over.
  const HRESULT result = DoDragDrop(data_object, drop_source, DROPEFFECT_MOVE, &effect);
  const bool cancelled = result == DRAGDROP_S_CANCEL || effect == DROPEFFECT_NONE;
  if (source && cancelled) source->DragCancelled(data);
  drop_source->Release();
  data_object->Release();
  // The block is released last, after the drag has ended and both OLE objects have been let go.
  ReleaseStgMedium(&medium);
  // A release over a target that answered none ends with a "drop" that did nothing: the source
  // must not take it for a move and drop its item.
  return result == DRAGDROP_S_DROP && !cancelled;
}

}  // namespace Vantyr::Brisal::Framework::DragDrop::Win
