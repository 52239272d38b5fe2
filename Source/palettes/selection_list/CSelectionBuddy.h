// The list control of the Selection List palette: the paths of the open selection library, each
// with its 30 by 30 thumbnail and its name, shown as rows (the list view) or as a grid of
// thumbnails. Picking a row makes its path the current library path.
#pragma once

#include <cstdint>
#include <vector>

#include "palettes/CPalettedBuddy.h"
#include "tbx_basics.h"

class quickdraw_rect_object;

constexpr int16_t kSelectionListView = 1;
constexpr int16_t kSelectionThumbnailView = 2;
// The side of a thumbnail cell, and the height of a row of the list view.
constexpr int16_t kSelectionCellSize = 35;

// One listed path: its 'KWKT' id in the library, its name and its picture (owned).
struct CSelectionListItem {
  int16_t id = 0;
  unsigned char name[256] = {};
  TbxHandle picture = nullptr;
};

class CSelectionBuddy : public CPalettedBuddy {
 public:
  explicit CSelectionBuddy(quickdraw_rect_object* area);
  ~CSelectionBuddy() override;

  // Lists the library's paths again; a path without its thumbnail is not listed.
  void LoadItems();
  // The first row (of the view's lines) that shows, kept within the list.
  void SetFirstRow(int32_t row);
  // Minimum 0, the lines of the list, the first visible line and the lines in view.
  void GetScrollInfo(int32_t* minimum, int32_t* maximum, int32_t* value, int32_t* visible) const;
  // True when the view changed (1 list, 2 thumbnails; other values change nothing).
  bool SetViewMode(int16_t mode);
  // The chosen path's thumbnail, or null when no row is chosen.
  TbxHandle SelectedPicture() const;
  // Loads the chosen path as the front document's selection, centred in the visible part of its
  // view; nothing without a front document or a chosen path.
  void DoubleClick();
  // The chosen row became the current library path: its name (its marker's text) shows in the
  // "Current Selection" field.
  void SelectionChanged();
  // The key the workspace keeps this list's arrangement under.
  static const char* GetWorkspaceKey() { return "selectionportfolio"; }
  // The chosen path's size in the front document's view, which the dragged outline takes; false
  // (nothing dragged) without a front document or a chosen path.
  bool GetDragSize(int16_t* height, int16_t* width);
  // Loads the chosen path into the document window under the screen point, centred there; the
  // document becomes the current one. Nothing outside a document window's content.
  void DropAt(ShortPoint screen);

  bool Click(TbxCGrafPort* port, const ShortRect& area, const ShortPoint* point, uint32_t ticks,
             uint16_t modifiers) override;
  void Draw(TbxCGrafPort* port, const ShortRect& area) override;
  bool GetTooltip(const ShortRect& area, const ShortPoint* point, unsigned char* text) override;

  const std::vector<CSelectionListItem>& Items() const { return items_; }
  // One-based, 0 when no row is chosen.
  int32_t Selection() const { return selection_; }
  int16_t ViewMode() const { return mode_; }
  int32_t FirstRow() const { return first_row_; }
  // The item under a point of the area (window coordinates), -1 for none.
  int32_t ItemAt(const ShortRect& area, ShortPoint point) const;
  // Where the item shows in the area; empty when it is scrolled out of view.
  ShortRect ItemRect(const ShortRect& area, int32_t item) const;

 private:
  void FreeItems();
  // Follows the pointer from a press on a row until the release, dropping the path there when
  // the release is outside the palette.
  void TrackDrag(TbxCGrafPort* port);
  int16_t Columns() const;
  int32_t Lines() const;
  int16_t VisibleLines() const;

  quickdraw_rect_object* area_;
  std::vector<CSelectionListItem> items_;
  int32_t first_row_ = 0;
  int32_t selection_ = 1;
  // The last click, for telling a double click on the same path.
  uint32_t last_click_ = 0;
  int32_t last_item_ = -1;
  int16_t mode_ = kSelectionThumbnailView;
  // The chosen path's top-left (16.16 document units) and its size in the view, from GetDragSize.
  int32_t drag_left_ = 0;
  int32_t drag_top_ = 0;
  int16_t drag_height_ = -1;
  int16_t drag_width_ = -1;
  int16_t cell_size_ = kSelectionCellSize;
};

// Copies a small 32-bit picture into the rectangle of the current port.
void draw_selection_thumbnail(TbxHandle pixmap, const ShortRect& to);
