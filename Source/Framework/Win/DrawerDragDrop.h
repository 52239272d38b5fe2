// Brush variants dragged out of the drawer: the drag's data is one BrushDragRecord in a fixed
// global block of the private format, carried by the drawer's drop source and data object.
#pragma once

#include "Framework/BrushDragRecord.h"
#include "Framework/Win/OleDataObjects.h"

namespace Vantyr::Brisal::Framework::Win {

// The drag's one format: private, whole content, a global block of the record's size.
constexpr CLIPFORMAT kBrushDragFormat = 0x0200;

class CDrawerDropSource final : public IDropSourceImplement {
 public:
  ~CDrawerDropSource() override = default;
};

class CDrawerDataObject final : public IDataObjectImplement {
 public:
  using IDataObjectImplement::IDataObjectImplement;
  ~CDrawerDataObject() override = default;
};

// A modal drag of the record (which stays the caller's), offered as a copy or a move, with the
// variant's icon as the cursor when it has one.
void start_brush_drag(const BrushDragRecord& record, bool copy);
// The record out of a dropped block; false (destination untouched) for a block of another size.
bool read_brush_drag_record(BrushDragRecord& destination, HGLOBAL block);

}  // namespace Vantyr::Brisal::Framework::Win
