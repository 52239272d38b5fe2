// The Layers palette's list: one row per item the layer-list walk visits (top of the stack
// first, the canvas row last), drawn into the palette area bound to the list control, and the
// mouse on it: the eye column shows and hides rows (dragging over several), the lock box locks,
// a group's square opens and closes it, a click selects (shift adds or takes away) and a drag
// moves the item to another place in the stack.
#pragma once

#include <cstdint>

#include "palettes/CThumbListBrisal.h"
#include "ShortPoint.h"
#include "ShortRect.h"

class canvas;
class cruiser;
class palette_obj;
class quickdraw_rect_object;
class scroll_bar_object;
class ToolSuspendGuard;
struct TbxCGrafPort;
struct TbxControlRecord;
struct TbxEventRecord;

// The geometry of a row, shared by drawing and the mouse.
constexpr int16_t kEyeColumnWidth = 19;
constexpr int16_t kThumbInsetTop = 3;
constexpr int16_t kThumbLeft = 22;
constexpr int16_t kRowExtra = 6;  // row height = thumbnail size + 6
constexpr int16_t kSmallThumbnail = 20;
constexpr uint32_t kRowSeparatorColour = 0x00808080;

// Pictures of the list.
constexpr int16_t kEyePicture = 128;
constexpr int16_t kLockPicture = 130;
constexpr int16_t kImageLayerPicture = 131;
constexpr int16_t kWatercolourPicture = 132;
constexpr int16_t kLiquidInkPicture = 133;
constexpr int16_t kPluginLayerPicture = 135;
constexpr int16_t kTextPicture = 136;
constexpr int16_t kShapePicture = 137;
constexpr int16_t kNoItemPicture = 138;
constexpr int16_t kReferencePicture = 139;
constexpr int16_t kAbsorbingLayerPicture = 140;
constexpr int16_t kMemberLayerPicture = 141;
constexpr int16_t kClosedGroupPicture = 142;
constexpr int16_t kOpenGroupPicture = 143;
constexpr int16_t kCloneSourcePicture = 158;

struct LayerRowParts {
  ShortRect line;
  ShortRect eye;
  ShortRect thumb;
  ShortRect lock_mark;
  ShortRect lock_box;  // where a click locks, one pixel right of the mark
  ShortRect kind_icon;
  int16_t name_left = 0;
};

// The height in pixels of the palette area that shows the list, set when the area is read and at
// every draw; every copy of the list reads it.
extern int16_t layer_list_visible_height;

class CFloThumbList : public CThumbListBrisal {
 public:
  static CFloThumbList& Instance();

  // The list as a control of its palette area: drawing comes from the base, a press and a help
  // tag are the list's own.
  bool Click(TbxCGrafPort* port, const ShortRect& area, const ShortPoint* point, uint32_t ticks,
             uint16_t modifiers) override;
  bool GetTooltip(const ShortRect& area, const ShortPoint* point, unsigned char* text) override;
  int16_t CellHeight() const override { return RowHeight(); }
  int32_t FirstIndex() const override { return FirstVisibleLine(); }
  int32_t EndIndex() const override { return TotalRows(); }
  int32_t ItemCount() const override { return TotalRows(); }
  bool NeedsDraw(int32_t row) const override { return RowNeedsRefresh(row); }
  bool TakesRow(int32_t row) const override { return RowIsListed(row); }
  bool DrawItem(int32_t row, const ShortRect& cells, TbxCGrafPort* port) override { return DrawRow(row, cells, port); }
  void SetViewHeight(int16_t pixels) override { SetHeight(pixels); }
  // The palette's pop-ups, opacity box and the list's scroll bar keep the width they are laid out
  // for: the window is made no narrower than shows them whole.
  void GetSizeLimits(int16_t* min_width, int16_t* max_width, int16_t* min_height, int16_t* max_height) override;

  int16_t ThumbSize() const;
  int16_t RowHeight() const { return static_cast<int16_t>(ThumbSize() + kRowExtra); }
  // Rows of the current canvas, the canvas row included; 0 without a canvas.
  int32_t TotalRows() const;
  int32_t ListedRows() const;
  int32_t LineToRow(int32_t line) const;
  bool RowIsListed(int32_t row) const;
  // The current canvas's first visible line; 0 without a canvas.
  int32_t FirstVisibleLine() const;
  void SetFirstVisibleLine(int32_t line);
  // Pulls the first visible line back when the list's end came into view; never forward.
  void SetHeight(int16_t pixels);
  int16_t Height() const { return layer_list_visible_height; }

  // The parts of the row shown on the line of the list rectangle, for an item at the depth.
  LayerRowParts RowParts(const ShortRect& list, int32_t line, int16_t depth) const;
  // The row on the line under a point of the list rectangle, -1 past the rows.
  int32_t RowAt(const ShortRect& list, ShortPoint point) const;
  static int16_t KindIconId(const cruiser* item);
  // The help tag of the row under the point (local to the list's port): the canvas row's label or
  // the item's name, at most 32 characters, length-prefixed; false off the rows or for an item
  // without a name.
  bool GetHelpText(const ShortRect& list, ShortPoint point, unsigned char* text) const;
  // Whether the row's thumbnail (or its layer mask's) must be made anew at the current size;
  // never for a group, always without an item or a thumbnail cache.
  bool RowNeedsRefresh(int32_t row) const;

  // The row's thumbnail square and, one column right, its layer mask's.
  ShortRect ThumbRect(const cruiser* item, const LayerRowParts& parts) const;
  ShortRect MaskThumbRect(const cruiser* item, const LayerRowParts& parts) const;
  void DrawKindIcon(const cruiser* item, const ShortRect& box, TbxCGrafPort* port) const;
  // A group's square: its open or closed picture in a light frame; the name's left.
  int16_t DrawGroupRow(const cruiser* group, const LayerRowParts& parts, bool selected, TbxCGrafPort* port) const;

  // In an uncached-only pass (DrawUncachedOnly) only the row's thumbnail squares are drawn:
  // backgrounds, eyes, icons and names stay as they are on screen.
  bool DrawRow(int32_t row, const ShortRect& list, TbxCGrafPort* port);
  // The row of a wet watercolour layer drawn again with the animation's frame as its kind icon,
  // when it is on a visible line.
  void RedrawRowWithIcon(TbxCGrafPort* port, const ShortRect& list, int16_t icon, int32_t row);
  // point is local to the list's port; when (in ticks) tells a double click, which opens the
  // item's dialog.
  bool Click(const ShortRect& list, ShortPoint point, uint16_t modifiers, TbxCGrafPort* port, uint32_t when = 0);
  // A Control-click (no other modifier) pops up the list's context menu for the row, or the layer
  // mask's when it lands on the mask thumbnail of a selected layer with a mask; true when the
  // modifiers ask for it.
  bool TryContextMenu(ShortPoint point, uint16_t modifiers, cruiser* item, const LayerRowParts& parts);
  // A Command-click right of the eye column loads the item's transparency (the merged one of
  // the selected layers when there are two or more) into the selection: true when it did.
  // The current tool is asked through the press's guard before the load.
  bool TryLoadTransparency(ShortPoint point, uint16_t modifiers, cruiser* item, const LayerRowParts& parts,
                           ToolSuspendGuard& guard);
  // A press in the eye column: after the release every row from the pressed one to the
  // release's that showed as the pressed one did takes the other state. False for a press
  // elsewhere.
  bool TrackEyeColumn(cruiser* item, const LayerRowParts& parts, ShortPoint point, const ShortRect& list,
                      TbxCGrafPort* port);
  // The lock box toggles the item's lock, and its members'; the group's picture opens or closes
  // it. True when the press was there.
  bool TryToggleLock(cruiser* item, const LayerRowParts& parts, ShortPoint point);
  bool TryToggleGroupOpen(cruiser* item, const LayerRowParts& parts, ShortPoint point);
  // On a selected row with a layer mask, a press on the square that painting does not go into
  // makes it the target: the layer's pixels (the list's first channel) or its mask, whose view
  // over the document goes off; the choice is recorded. True when the target changed.
  bool TryTakeEditingTarget(cruiser* item, const LayerRowParts& parts, ShortPoint point);

 private:
  // The drag of a pressed row: the item moves row by row as the pointer does, as one undo step
  // (none when it ends where it started), recorded once at the release.
  void DragRows(const ShortRect& list, TbxCGrafPort* port, cruiser* item, int32_t row);
  // The thumbnail squares of a large row: the item's and, when it has a layer mask, the mask's,
  // crossed out while the mask is off; the darker frame marks the one painting goes into. The
  // columns they take.
  int16_t DrawThumbnails(cruiser* item, const LayerRowParts& parts, TbxCGrafPort* port) const;
  // On a small row, the same for a layer mask: the layer's column and the mask's icon framed.
  int16_t DrawSmallMaskColumn(const cruiser* item, const LayerRowParts& parts, TbxCGrafPort* port) const;

  // While a row is drawn for the watercolour animation, the frame its layer shows; -1 otherwise.
  int16_t water_colour_icon_ = -1;
};

// Scrolls the list so that the canvas's current layer (the canvas row for none, or for one inside
// a closed group) is on a visible line; true when the first visible line changed.
bool refresh_layer_list(canvas* c);
// Pulls the first visible line back after the list became shorter, and lists the layers again.
void clamp_layer_list_scroll();
// After a stroke only thumbnails changed: while the Layers palette shows, its list draws again
// the thumbnails that went stale.
void refresh_layer_list_thumbnails();

// The list's scroll range: minimum 0, maximum the lines of the current canvas's list, the first
// visible line and the visible lines as a page (maximum and value 0 without a canvas).
void layer_list_scroll_info(int32_t* minimum, int32_t* maximum, int32_t* value, int32_t* page);

// What a Command-click at the point of the list would load into the selection: 0 replace, 1 add,
// 2 subtract, 3 intersect; kNoLayerMaskOp outside the rows' names or without Command.
constexpr int16_t kNoLayerMaskOp = 4;
int16_t layer_list_mask_op_at(const ShortRect& list, ShortPoint point, uint16_t modifiers);
// The cursor over the list that tells which of those loads a Command-click would make (407 to
// 410), -1 (the ordinary cursor) where it would make none.
int16_t layer_list_hover_cursor(const ShortRect& list, ShortPoint point, uint16_t modifiers);

// The procedures of the palette area that shows the list, and of its scroll bar.
int32_t layer_list_area_click(quickdraw_rect_object* area, const TbxEventRecord* event);
int32_t layer_list_area_draw(quickdraw_rect_object* area);
void layer_list_scroll_values(palette_obj* bar, int32_t* view_size, int32_t* content_size, int32_t* value,
                              int32_t* visible_size);
// Arrows scroll by a line, the page parts by the visible lines less one (at most half the list,
// at least two rows), the thumb follows the pointer.
int32_t layer_list_scroll_bar_click(scroll_bar_object* bar, const TbxEventRecord* event);
// The repeat action of such a press: the remembered part moves the value by its step within the
// bar's range, and a new value becomes the first visible line and redraws the list at once.
void layer_list_scroll_step(TbxControlRecord* control, int16_t part);
int16_t layer_list_page_step(int32_t visible_rows, int32_t maximum);
void register_layers_palette_areas();
