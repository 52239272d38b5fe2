// The OLE side of the toolkit's drags: the drop target a drop-capable control inherits, which
// forwards to the control's own target, and the one call that runs a drag for a source.
#pragma once

#include <cstdint>

#include "Framework/DragDrop/DragDrop.h"
#include "Framework/Win/IWinObject.h"
#include "win32_ole.h"

namespace Vantyr::Brisal::Framework::DragDrop::Win {

// The private clipboard format every toolkit drag carries its flat data in.
constexpr CLIPFORMAT kDragDropFormat = 0x0200;
// That format as content, index -1, no device, in global memory.
FORMATETC drag_drop_format();

// Of the offered effects: move, else copy, else none (never link or scroll).
DWORD effect_rule(DWORD offered);

class DragArea : public IDropTarget, public IArea {
 public:
  // The window object's window is the area's window; it is not owned.
  explicit DragArea(Vantyr::Brisal::Framework::Win::IWinObject* window_object);

  // Registers the area as the drop target of its window (the owner revokes it before the
  // window goes).
  void SetTarget(ITarget* target) override;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  // The last release destroys the owning object.
  ULONG Release() override;

  HRESULT DragEnter(IDataObject* data, DWORD key_state, POINTL point, DWORD* effect) override;
  HRESULT DragOver(DWORD key_state, POINTL point, DWORD* effect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(IDataObject* data, DWORD key_state, POINTL point, DWORD* effect) override;

  bool Accepting() const { return accepting_; }
  ITarget* Target() const { return target_; }

 private:
  // The screen point in the client coordinates of the area's window.
  LongPoint ToClient(POINTL point) const;
  // The target's data read from the drag's block, or null; the caller deletes it.
  IData* ReadDraggedData(IDataObject* data);
  void TellLeft();

  uint32_t references_ = 0;
  bool accepting_ = false;
  ITarget* target_ = nullptr;
  Vantyr::Brisal::Framework::Win::IWinObject* window_object_;
};

// Runs one drag of the data for the source, its cursor made from the picture (the default
// cursors without one); true when the data was dropped with an effect. The source hears of a
// cancelled or ineffective drag.
bool DoOleDrag(ISource* source, IData* data, NativePicture* picture);

}  // namespace Vantyr::Brisal::Framework::DragDrop::Win
