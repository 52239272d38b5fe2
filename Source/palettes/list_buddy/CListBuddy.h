// The list of pictures and names shown inside a palette's owner-drawn area by the list palettes
// (the image portfolio, the selection portfolio): its items as one column of rows with a picture
// and a name (list mode) or as a grid of pictures (grid mode), one chosen item, scrolling by
// whole rows, double clicks, an item dragged out of the palette with an outline of its size
// following the pointer, and the mode remembered for each list in a small settings resource.
// Subclasses fill the items and say what choosing, double-clicking and dropping one do.
#pragma once

#include <cstdint>
#include <vector>

#include "palettes/CDropDownListControl.h"
#include "palettes/CPalettedBuddy.h"
#include "ShortPoint.h"
#include "ShortRect.h"
#include "tbx_basics.h"
#include "TbxEventRecord.h"
#include "TbxPixMap.h"

class BrslEditArea;
class quickdraw_rect_object;
struct TbxWindowRecord;

constexpr int16_t kListBuddyListView = 1;
constexpr int16_t kListBuddyThumbnailView = 2;
// The strip at the right of the area that belongs to the list's scroll bar, not to the list.
constexpr int16_t kListBuddyScrollStrip = 11;
// The settings resource of a list's mode: one 16-bit mode in the processor's order.
constexpr uint32_t kListModeResourceType = fourcc("PRTS");

// The two modes' layouts: columns, the side of a cell (neighbouring cells share a pixel) and the
// rows in view.
struct ListModeLayout {
  int16_t mode;
  int32_t columns;
  int32_t cell_size;
  int32_t visible_rows;
};
constexpr ListModeLayout kListModeLayouts[] = {
    {kListBuddyListView, 1, 25, 5},
    {kListBuddyThumbnailView, 5, 35, 4},
};

class CListBuddy : public CPalettedBuddy {
 public:
  // list_control and preview_control: the controls redrawn when the chosen item changes;
  // workspace_order: the workspace arranges the items when they are loaded.
  CListBuddy(quickdraw_rect_object* area, int16_t list_control, int16_t preview_control, bool workspace_order = false);
  // Deletes every item.
  ~CListBuddy() override;

  bool Click(TbxCGrafPort* port, const ShortRect& area, const ShortPoint* point, uint32_t ticks,
             uint16_t modifiers) override;
  void Draw(TbxCGrafPort* port, const ShortRect& area) override;
  bool GetTooltip(const ShortRect& area, const ShortPoint* point, unsigned char* text) override;

  // After a subclass filled the items: the workspace arranges them when asked, the choice is
  // kept within the list (the first item when there is one), scrolled to the middle of the view,
  // and SelectionChanged follows.
  virtual void LoadItems();
  virtual void SelectionChanged() {}
  virtual void SetFirstRow(int32_t row);
  // 0, the rows of the list, the first visible row and the rows in view.
  virtual void GetScrollRange(int32_t* minimum, int32_t* maximum, int32_t* value, int32_t* page) const;
  // Draws item n (from 1) where it shows in the area; inside_area keeps the scroll strip free.
  // The item's whole rectangle goes to item_rect (may be null); nothing is drawn for an item
  // scrolled out of view.
  virtual void DrawItem(TbxPixMapHandle header, int32_t item, TbxCGrafPort* port, const ShortRect& area,
                        bool selected, bool inside_area, ShortRect* item_rect);
  // The first item of that name (length-prefixed, letter case counts) alone in the rectangle,
  // with its label; false when there is none.
  virtual bool DrawItemByName(const unsigned char* name, TbxCGrafPort* port, const ShortRect& rect, bool selected);
  // Its picture centred in the rectangle: natural size, doubled (scaling 1) or filling it (2).
  virtual bool DrawItemPictureByName(const unsigned char* name, TbxCGrafPort* port, const ShortRect& rect,
                                     int16_t scaling);
  // 1 when the mode changed (1 list, 2 grid); the mode is stored unless it was the current one.
  virtual int16_t SetMode(int16_t mode);
  virtual TbxHandle GetSelectedPicture() const;
  // The stored mode, or the default one.
  virtual void RestoreMode();
  virtual void StoreMode();
  virtual int16_t DefaultMode() const { return kListBuddyThumbnailView; }
  // The key the workspace keeps this list's arrangement under; empty here.
  virtual const char* GetWorkspaceKey() const;
  // The item's name after string substitution (index from 0).
  virtual void GetItemLabel(int32_t index, unsigned char* text) const;
  // The size in the front document's view of the outline a drag shows; false: none.
  virtual bool GetDragSize(int16_t* height, int16_t* width);
  // Puts the chosen item where it was dropped (a screen point outside the palette).
  virtual void DropAt(ShortPoint) {}
  virtual void DoubleClick() {}
  // A Control-click's menu; 0: none was shown.
  virtual int32_t ContextMenu(const TbxEventRecord* event, int16_t flag);

  // One-based, 0 when no item is chosen.
  int32_t Selection() const { return selection_; }
  int16_t Mode() const { return mode_; }
  int32_t FirstRow() const { return first_row_; }
  int32_t Columns() const { return columns_; }
  int32_t CellSize() const { return cell_size_; }
  int32_t VisibleRows() const { return visible_rows_; }
  int32_t ItemCount() const { return static_cast<int32_t>(items.size()); }
  // Length-prefixed; empty for a missing item.
  const unsigned char* ItemName(int32_t index) const;
  TbxHandle ItemPicture(int32_t index) const;
  // The item (from 0) under a point of the area (window coordinates), -1 for none.
  int32_t ItemAt(const ShortRect& area, ShortPoint point) const;
  // The item's whole rectangle in the area (index from 0); empty when it is scrolled out of view.
  ShortRect ItemRect(const ShortRect& area, int32_t index) const;

  std::vector<CListItem*> items;
  int16_t mode_resource_id = 0;
  int16_t label_margin = 0;
  int32_t reserved = 0;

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
  void DeleteItems();

  quickdraw_rect_object* area_;
  int32_t selection_ = 0;
  // The outline's size from GetDragSize (-1 before it was asked).
  int16_t drag_height_ = -1;
  int16_t drag_width_ = -1;

 private:
  // The first row that puts the choice near the middle of the view without scrolling past the
  // end.
  int32_t CentredFirstRow() const;
  // The first item of the name (length-prefixed, letter case counts), -1 for none.
  int32_t IndexOfName(const unsigned char* name) const;
  // Follows the pointer from a press on an item until the release; true when it was let go
  // outside the palette (then at *screen).
  bool TrackDrag(TbxCGrafPort* port, ShortPoint* screen);

  int16_t list_control_;
  int16_t preview_control_;
  uint32_t last_click_time_ = 0;
  ShortPoint last_click_point_{16000, 16000};
  bool whole_picture_ = false;
  bool workspace_order_ = false;

 protected:
  // The layout: a list with a mode of its own sets these as its mode needs.
  int32_t first_row_ = 0;
  int32_t visible_rows_ = 4;
  int32_t columns_ = 5;
  int16_t mode_ = kListBuddyThumbnailView;
  int32_t cell_size_ = 35;
};

// How a palette's list is reached: the first owner-drawn object of the numbered palette whose
// control name is the name (length-prefixed), or null; then the list it hosts.
quickdraw_rect_object* find_list_area(int16_t palette, const unsigned char* name);
CListBuddy* find_list_buddy(int16_t palette, const unsigned char* name);
// The list fills its items again and its control is redrawn at once.
void reload_list(CListBuddy* list, int16_t list_control);
// 1 rows, 2 thumbnails; the list's control is redrawn when the view changed.
void set_list_view(CListBuddy* list, int16_t view, int16_t list_control);
// The list's minimum, maximum, first visible row and rows in view; all 0 without a list.
void list_scroll_info(const CListBuddy* list, int32_t* minimum, int32_t* maximum, int32_t* value, int32_t* visible);
// A press in the scroll bar of a list in the numbered palette: a page is the rows in view, at
// most half the range and at least 2. 1 when the click was taken.
int32_t list_scroll_click(CListBuddy* list, int16_t palette, const TbxEventRecord* event, int16_t list_control);

// The list's chosen picture inside the rectangle of the current port, framed in grey; the frame
// alone without a list or a choice. 1 when the picture was drawn.
int32_t draw_chosen_list_picture(const CListBuddy* list, const ShortRect& rect);

// Copies a small 32-bit picture into the rectangle of the current port.
void draw_list_thumbnail(TbxHandle pixmap, const ShortRect& to);
