// The list control of the Selection List palette: the paths of the open selection library, each
// with its 30 by 30 thumbnail and its name, shown as rows (the list view) or as a grid of
// thumbnails. Picking a row makes its path the current library path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "palettes/list_buddy/CListBuddy.h"
#include "tbx_basics.h"

class quickdraw_rect_object;

constexpr int16_t kSelectionListView = kListBuddyListView;
constexpr int16_t kSelectionThumbnailView = kListBuddyThumbnailView;
constexpr int16_t kSelectionCellSize = kListBuddyCellSize;

// One listed path: its 'KWKT' id in the library, its name and its picture (owned).
struct CSelectionListItem {
  int16_t id = 0;
  unsigned char name[256] = {};
  TbxHandle picture = nullptr;
};

class CSelectionBuddy : public CListBuddy {
 public:
  // With use_workspace the rows follow the workspace's selection portfolio: its order, and the
  // paths it hides left out; the workspace's own list lists every path.
  explicit CSelectionBuddy(quickdraw_rect_object* area, bool use_workspace = true);
  ~CSelectionBuddy() override;

  // Lists the library's paths again; a path without its thumbnail is not listed.
  void LoadItems() override;
  // Loads the chosen path as the front document's selection, centred in the visible part of its
  // view; nothing without a front document or a chosen path.
  void DoubleClick() override;
  // The chosen row became the current library path: its name (its marker's text) shows in the
  // "Current Selection" field.
  void SelectionChanged() override;
  // The key the workspace keeps this list's arrangement under.
  static const char* GetWorkspaceKey() { return "selectionportfolio"; }
  // The chosen path's size in the front document's view, which the dragged outline takes; false
  // (nothing dragged) without a front document or a chosen path.
  bool GetDragSize(int16_t* height, int16_t* width) override;
  // Loads the chosen path into the document window under the screen point, centred there; the
  // document becomes the current one. Nothing outside a document window's content.
  void DropAt(ShortPoint screen) override;

  const std::vector<CSelectionListItem>& Items() const { return items_; }
  int32_t ItemCount() const override { return static_cast<int32_t>(items_.size()); }
  const unsigned char* ItemName(int32_t item) const override { return items_[static_cast<size_t>(item)].name; }
  TbxHandle ItemPicture(int32_t item) const override { return items_[static_cast<size_t>(item)].picture; }

 protected:
  TbxWindowRecord* PaletteWindow() const override;

 private:
  void FreeItems();
  // The rows in the order of the workspace's elements for them, those it hides freed and left
  // out; rows it has no element for follow in the library's order.
  void ArrangeByWorkspace();

  std::vector<CSelectionListItem> items_;
  bool use_workspace_ = true;
  // The chosen path's top-left (16.16 document units), from GetDragSize.
  int32_t drag_left_ = 0;
  int32_t drag_top_ = 0;
};
