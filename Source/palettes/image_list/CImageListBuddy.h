// The list control of the Image Portfolio palette: the images of the current image-portfolio
// library, each with its 30 by 30 thumbnail and its name, shown as rows or as a grid of
// thumbnails. Choosing one makes it the current portfolio image and shows its name in the
// "Current Image" field; a double click places it in the front document, and one dragged out of
// the palette onto a document window is placed where it is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "content/item_library_file.h"
#include "palettes/list_buddy/CListBuddy.h"
#include "tbx_basics.h"

class quickdraw_rect_object;

constexpr int16_t kImageListView = kListBuddyListView;
constexpr int16_t kImageThumbnailView = kListBuddyThumbnailView;
// The side of a listed thumbnail.
constexpr int16_t kImageListPictureSide = 30;

// One listed image: its name, its thumbnail (owned) and the key of its record in the library.
class CImageListItem : public CListItem {
 public:
  CImageListItem(TbxHandle picture, const unsigned char* item_name, ItemRef item_key)
      : CListItem(picture, item_name), key(item_key) {}
  ~CImageListItem() override;
  ItemRef key;
};

class CImageListBuddy : public CListBuddy {
 public:
  // workspace_order: the workspace arranges the items when they are loaded. The items are
  // loaded by LoadItems, after the stored mode was restored.
  explicit CImageListBuddy(quickdraw_rect_object* area, bool workspace_order = false);
  ~CImageListBuddy() override;

  // Lists the library's top-level images again; one whose thumbnail is missing is not listed.
  void LoadItems() override;
  void SelectionChanged() override;
  // The key the workspace keeps this list's arrangement under.
  const char* GetWorkspaceKey() const override { return "imageportfolio"; }
  // The chosen image's size in the front document's view; false without a front document or a
  // chosen image.
  bool GetDragSize(int16_t* height, int16_t* width) override;
  // Places the chosen image in the document window under the screen point, its corner where the
  // outline's was; the document becomes the current one. Nothing outside a document window.
  void DropAt(ShortPoint screen) override;
  // Places the chosen image in the middle of the front document's view.
  void DoubleClick() override;

  // The listed image (from 0), or null.
  const CImageListItem* Item(int32_t index) const;

 protected:
  TbxWindowRecord* PaletteWindow() const override;

 private:
  // Places the chosen image with its top-left at the window point of the view.
  void PlaceAt(class BrslEditArea* view, ShortPoint window_point);

};
