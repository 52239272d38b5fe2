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
// The key the workspace keeps the selection portfolio's arrangement under.
constexpr const char* kSelectionPortfolioKey = "selectionportfolio";
constexpr int16_t kSelectionThumbnailView = kListBuddyThumbnailView;

// One listed path: its 'KWKT' id in the library, its name and its picture (owned).
class CSelectionListItem : public CListItem {
 public:
  CSelectionListItem(TbxHandle picture, const unsigned char* item_name, int16_t item_id)
      : CListItem(picture, item_name), id(item_id) {}
  ~CSelectionListItem() override;
  int16_t id = 0;
};

class CSelectionBuddy : public CListBuddy {
 public:
  // workspace_order: the workspace's selection portfolio arranges the rows (its order, the paths
  // it hides left out; the workspace's own list lists every path). The items are loaded by
  // LoadItems, after the stored mode was restored.
  explicit CSelectionBuddy(quickdraw_rect_object* area, bool workspace_order = false);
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
  const char* GetWorkspaceKey() const override { return kSelectionPortfolioKey; }
  // The chosen path's size in the front document's view, which the dragged outline takes; false
  // (nothing dragged) without a front document or a chosen path.
  bool GetDragSize(int16_t* height, int16_t* width) override;
  // Loads the chosen path into the document window under the screen point, centred there; the
  // document becomes the current one. Nothing outside a document window's content.
  void DropAt(ShortPoint screen) override;

  // The listed path (from 0), or null.
  const CSelectionListItem* Item(int32_t index) const;

 protected:
  TbxWindowRecord* PaletteWindow() const override;

 private:
  // The rows in the order of the workspace's elements for them, those it hides freed and left
  // out; rows it has no element for follow in the library's order.
  void ArrangeByWorkspace();

  bool use_workspace_ = false;
  // The chosen path's top-left (16.16 document units), from GetDragSize.
  int32_t drag_left_ = 0;
  int32_t drag_top_ = 0;
};
