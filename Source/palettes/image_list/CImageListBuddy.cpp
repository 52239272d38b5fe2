/*
 * Fills a list with the top-level images of the portfolio library and places the chosen one in a
 * document. LoadItems turns library records into items holding a picture, a name and the record's
 * key; the size and the record itself are read again through that key when an image is dragged or
 * placed. A drop and a double click both end in PlaceAt. Each method frees the records it has read
 * before it returns.
 */
#include "palettes/image_list/CImageListBuddy.h"

#include <algorithm>
#include <cstring>

#include "content/image_portfolio.h"
#include "content/image_portfolio_palette.h"
#include "content/portfolio_place.h"
#include "document/tree/canvas.h"
#include "palettes/small_pixmap.h"
#include "tbx_memory.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

// The zoom is 16.16 fixed point, and adding 0x8000 rounds to the nearest pixel: 101 at zoom 0x8000
// (one half) gives 51. The 64-bit product cannot overflow before the shift.
int16_t in_view(int16_t size, int32_t zoom) {
  return static_cast<int16_t>((static_cast<int64_t>(size) * zoom + 0x8000) >> 16);
}

// The 30 by 30 picture the list shows: the top-left of the stored 32 by 32 thumbnail.
TbxHandle list_picture(const uint32_t* thumbnail) {
  TbxHandle picture = new_small_pixmap(kImageListPictureSide, kImageListPictureSide);
  if (!picture) return nullptr;
  uint32_t* to = small_pixmap_pixels(picture);
  // The two pictures differ in row length, so rows are copied singly: row 1 comes from pixel 32
  // and goes to pixel 30.
  for (int32_t row = 0; row < kImageListPictureSide; ++row)
    std::memcpy(to + row * kImageListPictureSide, thumbnail + row * kItemThumbnailSide, kImageListPictureSide * 4);
  return picture;
}

}  // namespace

CImageListBuddy::CImageListBuddy(quickdraw_rect_object* area, bool workspace_order)
    : CListBuddy(area, kImageListControl, kCurrentImageControl, workspace_order) {
  mode_resource_id = 1;
  selection_ = 1;
}

CImageListBuddy::~CImageListBuddy() = default;

CImageListItem::~CImageListItem() {
  if (icon) tbx_free_handle(icon);
}

// The cast relies on the list holding CImageListItem objects, which is what LoadItems puts in.
const CImageListItem* CImageListBuddy::Item(int32_t index) const {
  if (index < 0 || index >= ItemCount()) return nullptr;
  return static_cast<const CImageListItem*>(items[static_cast<size_t>(index)]);
}

void CImageListBuddy::LoadItems() {
  // The old items go first, so a missing or empty library leaves an empty list.
  DeleteItems();
  ItemLibraryFile* library = image_portfolio_items();
  if (library && library->header.items > 0) {
    rewind_library_records(library);
    uint32_t type = 0;
    ItemRef at;
    while (TbxHandle record = next_library_record(library, &type, &at)) {
      const auto* body = reinterpret_cast<const uint8_t*>(*record);
      uint32_t flags = 0;
      std::memcpy(&flags, body + kItemFlagsAt, 4);
      if (type == kItemRecordType && (flags & kItemTopLevel)) {
        ItemRef thumbnail_at;
        std::memcpy(&thumbnail_at.block, body + kItemThumbnailRefAt, 4);
        std::memcpy(&thumbnail_at.offset, body + kItemThumbnailRefAt + 4, 4);
        uint32_t thumbnail_type = 0;
        TbxHandle thumbnail = read_library_record(library, thumbnail_at, &thumbnail_type);
        // list_picture reads as far as pixel 29 * 32 + 30 = 958, so a short record must be refused
        // before it is called.
        if (thumbnail && thumbnail_type == kThumbnailRecordType && tbx_get_handle_size(thumbnail) >= kItemThumbnailBytes) {
          unsigned char name[256] = {};
          const int n = std::min<int>(body[kItemNameAt], kItemNameLimit);
          name[0] = static_cast<unsigned char>(n);
          std::memcpy(name + 1, body + kItemNameAt + 1, static_cast<size_t>(n));
          // The key kept is that of the image's record, not of its thumbnail. Without memory for
          // the picture the image is left out.
          if (TbxHandle picture = list_picture(reinterpret_cast<const uint32_t*>(*thumbnail)))
            items.push_back(new CImageListItem(picture, name, at));
        }
        // The list picture is a copy, so the thumbnail can go, whatever type it turned out to
        // have.
        if (thumbnail) tbx_free_handle(thumbnail);
      }
      tbx_free_handle(record);
    }
  }
  CListBuddy::LoadItems();
}

void CImageListBuddy::SelectionChanged() {
  if (!HasSelection()) return;
  const CImageListItem& item = *Item(SelectedIndex());
  set_current_portfolio_image(item.key);
  ShowChosenName(item.name);
}

TbxWindowRecord* CImageListBuddy::PaletteWindow() const {
  TbxWindowRecord* window = nullptr;
  ShortRect rect{};
  image_portfolio_palette_rect(&window, &rect);
  return window;
}

// On false the two outputs keep what they had.
bool CImageListBuddy::GetDragSize(int16_t* height, int16_t* width) {
  BrslEditArea* view = current_edit_area();
  if (!view || !height || !width || !HasSelection()) return false;
  uint32_t type = 0;
  TbxHandle record = read_library_record(image_portfolio_items(), Item(SelectedIndex())->key, &type);
  if (!record) return false;
  const bool image = type == kItemRecordType;
  if (image) {
    int16_t stored_height = 0, stored_width = 0;
    std::memcpy(&stored_height, *record + kItemHeightAt, 2);
    std::memcpy(&stored_width, *record + kItemWidthAt, 2);
    drag_height_ = in_view(stored_height, view->Zoom());
    drag_width_ = in_view(stored_width, view->Zoom());
    *height = drag_height_;
    *width = drag_width_;
  }
  tbx_free_handle(record);
  return image;
}

// The chosen item is used unchecked, so callers must have made sure of a selection.
void CImageListBuddy::PlaceAt(BrslEditArea* view, ShortPoint window_point) {
  const CImageListItem& item = *Item(SelectedIndex());
  uint32_t type = 0;
  TbxHandle record = read_library_record(image_portfolio_items(), item.key, &type);
  if (!record) return;
  if (type == kItemRecordType) {
    const auto* name = reinterpret_cast<const unsigned char*>(*record) + kItemNameAt;
    place_portfolio_image(view->WindowPointToDoc(window_point), name, item.key);
  }
  // The name passed on points into this record, which therefore has to last until the placing is
  // done.
  tbx_free_handle(record);
}

void CImageListBuddy::DropAt(ShortPoint screen) {
  if (!HasSelection()) return;
  ShortPoint local{};
  if (BrslEditArea* view = DropTarget(screen, &local)) PlaceAt(view, local);
}

void CImageListBuddy::DoubleClick() {
  BrslEditArea* view = current_edit_area();
  if (!view || !view->GetCanvas() || !HasSelection()) return;
  int16_t height = 0, width = 0;
  if (!GetDragSize(&height, &width)) return;
  // Centred in the view the document shows.
  const ShortRect& shown = view->ViewRect();
  // GetDragSize has already applied the zoom, so both sizes are in view pixels: an image 100 high
  // in a view from 0 to 400 starts at 200 - 50 = 150.
  PlaceAt(view, ShortPoint{static_cast<int16_t>((shown.top + shown.bottom) / 2 - height / 2),
                           static_cast<int16_t>((shown.left + shown.right) / 2 - width / 2)});
}
