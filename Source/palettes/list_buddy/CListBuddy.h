// The list of pictures and names shown inside a palette's owner-drawn area by the library
// palettes (the image portfolio, the selection portfolio): its items as rows with a picture and a
// name (the list view) or as a grid of pictures, one chosen item, scrolling by whole lines, double
// clicks, and an item dragged out of the palette with an outline of its size following the
// pointer. Subclasses hold the items and say what choosing, double-clicking and dropping one do.
#pragma once

#include <cstdint>

#include "palettes/CPalettedBuddy.h"
#include "ShortPoint.h"
#include "ShortRect.h"
#include "tbx_basics.h"
#include "TbxEventRecord.h"

class BrslEditArea;
class quickdraw_rect_object;
struct TbxWindowRecord;

constexpr int16_t kListBuddyListView = 1;
constexpr int16_t kListBuddyThumbnailView = 2;
// The side of a thumbnail cell, and the height of a row of the list view.
constexpr int16_t kListBuddyCellSize = 35;

class CListBuddy : public CPalettedBuddy {
 public:
  // list_control and preview_control: the controls redrawn when the chosen item changes.
  CListBuddy(quickdraw_rect_object* area, int16_t list_control, int16_t preview_control);

  // Fills the items again; the base keeps the choice inside the list (the first item when there
  // is one) and the first line within range.
  virtual void LoadItems();
  // The chosen item changed: subclasses act on it.
  virtual void SelectionChanged() {}
  // The size in the front document's view of the outline a drag shows; false: nothing is dragged.
  virtual bool GetDragSize(int16_t* height, int16_t* width);
  // Puts the chosen item where it was dropped (a screen point outside the palette).
  virtual void DropAt(ShortPoint) {}
  virtual void DoubleClick() {}

  // The first line (of the view's lines) that shows, kept within the list.
  void SetFirstRow(int32_t row);
  // Minimum 0, the lines of the list, the first visible line and the lines in view.
  void GetScrollInfo(int32_t* minimum, int32_t* maximum, int32_t* value, int32_t* visible) const;
  // True when the view changed (1 list, 2 thumbnails; other values change nothing).
  bool SetViewMode(int16_t mode);
  // The chosen item's picture, or null when none is chosen.
  TbxHandle SelectedPicture() const;

  bool Click(TbxCGrafPort* port, const ShortRect& area, const ShortPoint* point, uint32_t ticks,
             uint16_t modifiers) override;
  void Draw(TbxCGrafPort* port, const ShortRect& area) override;
  bool GetTooltip(const ShortRect& area, const ShortPoint* point, unsigned char* text) override;

  // One-based, 0 when no item is chosen.
  int32_t Selection() const { return selection_; }
  int16_t ViewMode() const { return mode_; }
  int32_t FirstRow() const { return first_row_; }
  // The item under a point of the area (window coordinates), -1 for none.
  int32_t ItemAt(const ShortRect& area, ShortPoint point) const;
  // Where the item shows in the area; empty when it is scrolled out of view.
  ShortRect ItemRect(const ShortRect& area, int32_t item) const;

  virtual int32_t ItemCount() const = 0;
  // Length-prefixed.
  virtual const unsigned char* ItemName(int32_t item) const = 0;
  // A small pixmap.
  virtual TbxHandle ItemPicture(int32_t item) const = 0;

 protected:
  // The palette window the list lies in, where a drag starts.
  virtual TbxWindowRecord* PaletteWindow() const = 0;
  // The document window's view under a screen point, its document made the current one, and the
  // point in that window moved up and left by half the drag outline (so the outline's corner);
  // null outside a document window's content.
  BrslEditArea* DropTarget(ShortPoint screen, ShortPoint* local) const;
  // The name (a marker's text in its place) becomes the text of every control bound to the
  // preview control.
  void ShowChosenName(const unsigned char* name) const;
  bool HasSelection() const { return selection_ >= 1 && selection_ <= ItemCount(); }
  // The chosen item from 0.
  int32_t SelectedIndex() const { return selection_ - 1; }

  quickdraw_rect_object* area_;
  // The outline's size from GetDragSize (-1 before it was asked).
  int16_t drag_height_ = -1;
  int16_t drag_width_ = -1;

 private:
  // Follows the pointer from a press on an item until the release, dropping the item there when
  // the release is outside the palette.
  void TrackDrag(TbxCGrafPort* port);
  int16_t Columns() const;
  int32_t Lines() const;
  int16_t VisibleLines() const;

  int16_t list_control_;
  int16_t preview_control_;
  int32_t first_row_ = 0;
  int32_t selection_ = 1;
  // The last click, for telling a double click on the same item.
  uint32_t last_click_ = 0;
  int32_t last_item_ = -1;
  int16_t mode_ = kListBuddyThumbnailView;
  int16_t cell_size_ = kListBuddyCellSize;
};

// How a palette's list is reached: the first owner-drawn object of the numbered palette whose
// control name is the name (length-prefixed), or null; then the list it hosts.
quickdraw_rect_object* find_list_area(int16_t palette, const unsigned char* name);
CListBuddy* find_list_buddy(int16_t palette, const unsigned char* name);
// The list fills its items again and its control is redrawn at once.
void reload_list(CListBuddy* list, int16_t list_control);
// 1 rows, 2 thumbnails; the list's control is redrawn when the view changed.
void set_list_view(CListBuddy* list, int16_t view, int16_t list_control);
// The list's minimum, maximum, first visible line and lines in view; all 0 without a list.
void list_scroll_info(const CListBuddy* list, int32_t* minimum, int32_t* maximum, int32_t* value, int32_t* visible);
// A press in the scroll bar of a list in the numbered palette: a page is the lines in view, at
// most half the range and at least 2. 1 when the click was taken.
int32_t list_scroll_click(CListBuddy* list, int16_t palette, const TbxEventRecord* event, int16_t list_control);

// The list's chosen picture inside the rectangle of the current port, framed in grey; the frame
// alone without a list or a choice. 1 when the picture was drawn.
int32_t draw_chosen_list_picture(const CListBuddy* list, const ShortRect& rect);

// Copies a small 32-bit picture into the rectangle of the current port.
void draw_list_thumbnail(TbxHandle pixmap, const ShortRect& to);
