// The common base of the palettes' thumbnail lists (the Layers list and the Channels list): the
// list is a column of equal cells inside the control's rectangle. The base asks the list which
// items are in view and lets it draw each one, paints the rows below the last item, tells double
// clicks, and offers the pieces the lists put their cells together from: the visibility box, the
// thumbnail well, a picture, a frame, the cell's fill and the name.
#pragma once

#include <cstdint>
#include <string>

#include "app/graphics/PackedRgb.h"
#include "palettes/CPalettedBuddy.h"
#include "tbx_region.h"

struct TbxPixMap;

// The current port and its clip saved, the port made current and clipped to the rectangle (or,
// without one, left as it is); both come back when the scope ends. Without a region to save the
// clip in, the scope changes nothing.
class PortClipScope {
 public:
  PortClipScope(TbxCGrafPort* port, const ShortRect& clip);
  PortClipScope();
  ~PortClipScope();
  PortClipScope(const PortClipScope&) = delete;
  PortClipScope& operator=(const PortClipScope&) = delete;

 private:
  TbxCGrafPort* saved_port_ = nullptr;
  TbxRgnHandle saved_clip_ = nullptr;
};

// The list's colours.
constexpr PackedRgb kThumbListGrey = 0x00808080;
constexpr PackedRgb kThumbListLightGrey = 0x00C0C0C0;
constexpr PackedRgb kThumbListDarkGrey = 0x00404040;
constexpr PackedRgb kThumbListNearBlack = 0x00020202;
constexpr PackedRgb kThumbListWell = 0x00787878;
constexpr int16_t kVisibleEyePicture = 128;
constexpr int16_t kHiddenEyePicture = 129;
constexpr int16_t kVisibilityBoxWidth = 19;

class CThumbListBrisal : public CPalettedBuddy {
 public:
  CThumbListBrisal() = default;

  // The whole list: every item in view, then white rows below the last one.
  void Draw(TbxCGrafPort* port, const ShortRect& area) override;
  // Draws only the items the list says must be drawn (their thumbnails were not rendered yet);
  // the others stay as they are on screen.
  void DrawUncachedOnly(TbxCGrafPort* port, const ShortRect& area);
  bool UncachedOnly() const { return uncached_only_ != 0; }
  // Within the system's double-click time of the last click, within 2 pixels of it both ways and
  // on the same item; the click is remembered either way.
  // now: the click's time in ticks, the current tick count when not given.
  bool IsDoubleClick(ShortPoint point, int16_t item, uint32_t now = 0);
  // The next click is a first click whatever came before it.
  void ForgetLastClick() { last_click_ = UINT32_MAX; }

  virtual int16_t CellHeight() const = 0;
  virtual int32_t FirstIndex() const = 0;
  virtual int32_t EndIndex() const = 0;
  virtual int32_t ItemCount() const = 0;
  virtual bool NeedsDraw(int32_t) const { return true; }
  virtual bool TakesRow(int32_t) const { return true; }
  // cells: the list rectangle rounded up to whole cells.
  virtual bool DrawItem(int32_t index, const ShortRect& cells, TbxCGrafPort* port) = 0;
  // Before every draw, so that the list can pull its scroll position back.
  virtual void SetViewHeight(int16_t pixels) = 0;

  static void FillCell(bool selected, const ShortRect& rect);
  // The box at the rectangle's left; the rectangle becomes the eye picture's.
  static void DrawVisibilityBox(TbxCGrafPort* port, ShortRect* rect, bool selected, bool visible);
  // The dark-rimmed well of the size with its top-left at the point, the picture (or none)
  // centred in it unscaled.
  static void DrawThumbnail(TbxPixMap** picture, int16_t size, ShortPoint top_left, TbxCGrafPort* port);
  static void DrawPicture(int16_t id, const ShortRect& rect, TbxCGrafPort* port);
  // A frame over the rectangle, dark (two near-black pixels) or bevelled; filled, the inside takes
  // the cell's fill.
  static void DrawFrameBox(const ShortRect& rect, bool selected, bool dark, bool filled);
  static void DrawLabel(const std::string& utf8, bool selected, const ShortRect& rect);

 private:
  uint32_t last_click_ = UINT32_MAX;
  ShortPoint last_point_{};
  int16_t last_item_ = -1;
  // Set only while DrawUncachedOnly draws.
  uint8_t uncached_only_ = 0;
};
