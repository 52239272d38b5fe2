/*
 * Sends a brush variant's record through an OLE drag as a plain copy in global memory, and reads
 * it back from such a block on the receiving side.
 */
#include "Framework/Win/DrawerDragDrop.h"

#include <cstring>
#include <memory>

#include "brushes/library/category_data.h"
#include "gdiplus.h"
#include "kernel_memory.h"
#include "palettes/NativePicture.h"

namespace Vantyr::Brisal::Framework::Win {

void start_brush_drag(const BrushDragRecord& record, bool copy) {
  STGMEDIUM medium{};
  medium.tymed = TYMED_HGLOBAL;
  medium.pUnkForRelease = nullptr;
  medium.hGlobal = GlobalAlloc(GMEM_FIXED, sizeof(BrushDragRecord));
  if (!medium.hGlobal) return;
  if (void* block = GlobalLock(medium.hGlobal)) {
    std::memcpy(block, &record, sizeof record);
    GlobalUnlock(medium.hGlobal);
  }
  FORMATETC format{kBrushDragFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  auto* source = new CDrawerDropSource;
  std::unique_ptr<NativePicture> icon(load_variant_nib_picture(nullptr, record.categoryName, record.variantName));
  HICON cursor = nullptr;
  // Without a picture, a bitmap or a converted icon the drag still runs, just with no icon given
  // to the source.
  if (icon && icon->GetBitmap() && icon->GetBitmap()->GetHICON(&cursor) == Gdiplus::Ok && cursor)
    source->SetCursorIcon(cursor);
  auto* data = new CDrawerDataObject(&format, &medium, 1);
  DWORD effect = DROPEFFECT_NONE;
  // Blocks until the drop or a cancel, so the references and the medium are let go only
  // afterwards.
  DoDragDrop(data, source, copy ? DROPEFFECT_COPY : DROPEFFECT_MOVE, &effect);
  source->Release();
  data->Release();
  ReleaseStgMedium(&medium);
}

bool read_brush_drag_record(BrushDragRecord& destination, HGLOBAL block) {
  // The size test comes before the copy, which would otherwise read past a shorter block.
  if (!block || GlobalSize(block) != sizeof(BrushDragRecord)) return false;
  const void* bytes = GlobalLock(block);
  if (!bytes) return false;
  std::memcpy(&destination, bytes, sizeof destination);
  GlobalUnlock(block);
  return true;
}

}  // namespace Vantyr::Brisal::Framework::Win
