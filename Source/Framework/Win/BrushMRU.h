// The "brush-mru" element on Win32: an owner-drawn static window inside a control host, on
// which the two rounded areas are painted behind the buttons (the recent variants above, the
// favourites below), and which takes dragged brush variants: dropped on the favourites they are
// added where they land. A favourite dragged out of it is no longer a favourite.
#pragma once

#include "Framework/Controls/BrushMRU.h"
#include "Framework/Win/ControlHost.h"
#include "Framework/Win/IWinObject.h"
#include "win32_ole.h"

namespace Vantyr::Brisal::Framework::Win {

class Brush_MRU;

// The element's drop target: what OLE reports of a drag over its window, handed to the element.
class BrushMRUDropTarget final : public IDropTarget {
 public:
  explicit BrushMRUDropTarget(Brush_MRU* owner) : owner_(owner) {}
  HRESULT QueryInterface(REFIID iid, void** out) override;
  // The element owns the target; OLE's references never delete it.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT DragEnter(IDataObject* data, DWORD key_state, POINTL point, DWORD* effect) override;
  HRESULT DragOver(DWORD key_state, POINTL point, DWORD* effect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(IDataObject* data, DWORD key_state, POINTL point, DWORD* effect) override;

 private:
  Brush_MRU* owner_;
  bool accepting_ = false;
};

class Brush_MRU : public Framework::Brush_MRU, public IWinObject, public IHostedControl {
 public:
  static constexpr float kCornerRadius = 10.0f;

  // The recent area's fill lies half way between the button face and 252.
  explicit Brush_MRU(IFrameworkObject* parent);
  // The window and its drop target, the host, then the element (which saves the favourites).
  ~Brush_MRU() override;

  // The buttons' windows are children of the bar's own window.
  HWND GetHandle() override { return control_; }
  HWND GetControlHandle() override { return control_; }
  // The host at the element's place, the owner-drawn window in it and its drop target.
  void Bind() override;
  void SetBounds(int32_t new_x, int32_t new_y, int32_t new_width, int32_t new_height) override;
  void Invalidate() override;
  bool HandleHostMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

  // In the favourites area: strictly inside it, above the remove button's row while a
  // favourite is dragged out. Points in screen coordinates when screen is set.
  bool IsInFavoritesZone(int32_t px, int32_t py, bool screen) override;
  // The favourites row under the point, 0 (the top one) to the last shown.
  int32_t FavoriteRowAt(int32_t px, int32_t py, bool screen) override;
  int32_t GetContentOriginX() override { return 0; }
  int32_t GetContentOriginY() override { return 0; }
  // While the drawer is open: the favourite leaves its list, its row stays as an empty row and
  // the bottom button shows "remove" until the move drag ends.
  void BeginButtonDrag(Button* button) override;

  // The drop side, screen coordinates.
  void DropDataAt(IDataObject* data, int32_t px, int32_t py);
  bool CanAcceptData(IDataObject* data);
  bool DragOverAt(int32_t px, int32_t py);

  // The two areas as the window shows them.
  void Paint(HDC dc);

 private:
  POINT ToClient(int32_t px, int32_t py, bool screen) const;

  BrushMRUDropTarget dropTarget_{this};
  HWND control_ = nullptr;
  HWND parentWindow_ = nullptr;
  bool dropRegistered_ = false;
  ControlHost host_;
};

}  // namespace Vantyr::Brisal::Framework::Win
