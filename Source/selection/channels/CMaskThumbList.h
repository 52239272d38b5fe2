// The Channels palette's list control: a row for the composite image, the current layer's layer
// mask, the layer's mask channels and the canvas's mask channels, each with its eye box, its
// thumbnail and its name. A click beside the eye selects the channel, one on the eye shows or
// hides it, a double click on a mask channel opens its attributes.
#pragma once

#include <cstdint>

#include "palettes/CPalettedBuddy.h"

class canvas;
class quickdraw_rect_object;
class scroll_bar_object;
struct TbxEventRecord;
struct TbxControlRecord;
struct ChannelEntry;

// The eye column of a row, from the list's left.
constexpr int16_t kChannelEyeLeft = 1;
constexpr int16_t kChannelEyeRight = 17;
// The palette and its resource.
constexpr int16_t kChannelsPalette = 31;
constexpr int16_t kChannelsPaletteResource = 31;

// The height in pixels of the palette area that shows the list, set when the area is read and at
// every draw.
extern int16_t channels_list_height;
// The rows of the given height the list shows.
int16_t channel_rows_in_view();

class CMaskThumbList : public CPalettedBuddy {
 public:
  CMaskThumbList() = default;

  // The thumbnail side (from the list settings) and the row: the side and 6 pixels.
  static int16_t ThumbnailSize();
  static int16_t RowHeight() { return static_cast<int16_t>(ThumbnailSize() + 6); }
  int32_t FirstVisibleRow() const;
  int32_t RowCount() const;
  int16_t VisibleRows() const;
  // A new height keeps the current document's first row such that the rows below it fill the
  // view where there are enough, and redraws the list.
  void SetListHeight(int16_t pixels);
  // The row under a point of the list rectangle (bottom and right edges one pixel in), -1 for none.
  int32_t RowAt(const ShortRect& area, ShortPoint point) const;

  bool Click(TbxCGrafPort* port, const ShortRect& area, const ShortPoint* point, uint32_t ticks,
             uint16_t modifiers) override;
  void Draw(TbxCGrafPort* port, const ShortRect& area) override;
  // Draws again only the rows that may show a thumbnail that was not drawn yet, and of them only
  // the thumbnails: backgrounds, eyes and names stay as they are on screen.
  void DrawUncachedOnly(TbxCGrafPort* port, const ShortRect& area);
  // Whether the row is drawn in such a pass: a row without an entry; the composite's and a
  // layer's when the document's cache has no thumbnail of the list's size for it; every mask's.
  bool CanDrawRow(int32_t index) const;
  bool PartialUpdate() const { return partial_update_ != 0; }
  bool GetTooltip(const ShortRect& area, const ShortPoint* point, unsigned char* text) override;

 private:
  void DrawRow(TbxCGrafPort* port, const ShortRect& area, int32_t index);

  // Set only while DrawUncachedOnly draws.
  uint8_t partial_update_ = 0;
  uint32_t last_click_ = 0;
  int32_t last_row_ = -1;
  ShortPoint last_point_{};
};

// The list of the Channels palette, or null.
CMaskThumbList* find_channels_list();
// The Channels window (palette 31), made hidden at start-up from its palette resource.
bool open_channels_palette();
// The idle step's upkeep of the list: while the Channels palette shows, the thumbnails a change
// made stale are drawn again at once, the composite's and the masks' (the rows' other parts do
// not change with a stroke).
void refresh_channel_list_idle();
// The click procedure of the list's area: the press goes to the list with the palette window's
// port, the area's rectangle and the event's point, time and modifiers; 0 without the list.
int32_t channel_list_click(quickdraw_rect_object* area, const TbxEventRecord* event);
void close_channels_palette();
// The list's scroll bar: its range (0 to the rows), the first row shown and the rows in view; and
// a press in it. Registered once at start-up.
void channels_scroll_info(scroll_bar_object* bar, int32_t* minimum, int32_t* maximum, int32_t* value, int32_t* page);
int32_t channels_scroll_click(scroll_bar_object* bar, const TbxEventRecord* event);
// Called while an arrow or the bar beside the thumb is held: each call for the pressed part moves
// the bar and the document's first row by the part's step, within the bar's range.
void channels_scroll_action(TbxControlRecord* bar, int16_t part);
// The draw procedure of the list's area: the list drawn into its palette window.
int32_t mask_list_area_draw(quickdraw_rect_object* area);
void register_channels_list_areas();
