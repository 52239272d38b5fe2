/*
 * Keeps, draws and tracks the controls of the layer's windows. Each window has a linked list of
 * its controls in creation order, which governs hit testing, and a separate set of live pointers
 * tells whether an address is a control. Drawing goes from tbx_draw_control through ControlPort,
 * which switches to the owner's port and restores it, to draw_one, which branches on the control's
 * kind. A click goes through tbx_handle_control_click, which tracks the mouse, finds the part
 * still under the pointer at release and changes the value to match. The last part is the colour
 * chooser, which can be answered by a prepared answer instead of a person.
 */
#include "tbx_control.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "TbxWindowRecord.h"
#include "tbx_control_internal.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_text.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_list_view.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
#include "tbx_picture.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "tbx_resource.h"
#include "tbx_theme.h"
#include "tbx_window.h"
#include "tbx_globals.h"
#include "user_answers.h"
#include "win32_comdlg.h"
#include "win32_strings.h"

namespace {

// Scroll-bar geometry: arrows are squares of the bar's thickness, the thumb at least this long.
constexpr int16_t kMinThumb = 8;
constexpr int16_t kTabHeight = 18;
constexpr int16_t kCheckSize = 12;
// Ticks between action calls while an arrow or page part stays pressed.
constexpr uint32_t kRepeatTicks = 4;

// Maps a window to the head of its control list. tbx_dispose_control drops the entry with the last
// control, so a window without controls has none.
std::unordered_map<TbxWindowRecord*, TbxControlRecord*>& lists() {
  static std::unordered_map<TbxWindowRecord*, TbxControlRecord*> m;
  return m;
}

// Holds the addresses of controls made and not yet disposed of. A lookup here compares addresses
// without reading through them, so a stale pointer can be asked about too.
std::unordered_set<const void*>& live() {
  static std::unordered_set<const void*> s;
  return s;
}

constexpr RgbColor16 kBlack{0, 0, 0};
constexpr RgbColor16 kGrey{0x8080, 0x8080, 0x8080};
constexpr RgbColor16 kLight{0xDDDD, 0xDDDD, 0xDDDD};

// Draws in the control's window with the colours and pen restored afterwards.
class ControlPort {
 public:
  // A control without an owner has no port: nothing is switched then, ok() is false, and callers
  // must not draw.
  explicit ControlPort(TbxControlHandle c) {
    tbx_get_current_port(&saved_);
    port_ = c->contrlOwner ? &c->contrlOwner->port : nullptr;
    if (!port_) return;
    tbx_set_current_port(port_);
    fg_ = port_->rgbFgColor;
    bk_ = port_->rgbBkColor;
    mode_ = port_->pnMode;
    size_ = port_->pnSize;
    loc_ = port_->pnLoc;
    // Erasing paints with the port's back colour, so it is set to the layer's background first.
    RgbColor16 back = tbx::background_color();
    tbx_set_back_color(&back);
    tbx_set_pen_mode(kTbxPatCopy);
    tbx_set_pen_size(1, 1);
  }
  ~ControlPort() {
    if (port_) {
      port_->rgbFgColor = fg_;
      port_->rgbBkColor = bk_;
      port_->pnMode = mode_;
      port_->pnSize = size_;
      port_->pnLoc = loc_;
    }
    tbx_set_current_port(saved_);
  }
  bool ok() const { return port_ != nullptr; }

 private:
  TbxCGrafPort* saved_ = nullptr;
  TbxCGrafPort* port_ = nullptr;
  RgbColor16 fg_, bk_;
  int16_t mode_ = 0;
  ShortPoint size_, loc_;
};

void fore(const RgbColor16& c) { tbx_set_fore_color(&c); }

int16_t width_of(const ShortRect& r) { return static_cast<int16_t>(r.right - r.left); }
int16_t height_of(const ShortRect& r) { return static_cast<int16_t>(r.bottom - r.top); }

bool dimmed(TbxControlHandle c) { return c->contrlHilite == kTbxHiliteDimmed; }

// Works on a copy because the truncation shortens the text in place. The line is centred
// vertically by font metrics: between top 10 and bottom 30, with ascent 12 and descent 3, the
// baseline is 10 + (20 - 15) / 2 + 12 = 24.
void draw_title(TbxControlHandle c, int16_t left, int16_t right, int16_t top, int16_t bottom, bool centred) {
  unsigned char t[256];
  std::memcpy(t, c->contrlTitle, c->contrlTitle[0] + 1u);
  tbx_truncate_text(t, static_cast<int16_t>(std::max(0, right - left)));
  TbxFontInfo fi;
  tbx_get_font_info(&fi);
  int16_t w = tbx_pstr_width(t);
  int16_t h = centred ? static_cast<int16_t>(left + (right - left - w) / 2) : left;
  int16_t v = static_cast<int16_t>(top + (bottom - top - (fi.ascent + fi.descent)) / 2 + fi.ascent);
  tbx_move_pen_to(h, v);
  tbx_draw_pstr(t);
}

// Geometry of a scroll bar along its long side.
struct BarGeometry {
  bool vertical = true;
  int16_t start = 0, end = 0;  // the track between the arrows
  int16_t thumb_start = 0, thumb_end = 0;
};

// Drawing, hit testing and thumb dragging all take their positions from here, so they agree. A bar
// 16 wide and 116 tall at top 0 has its track from 16 to 100, 84 long. With range 0 to 30, view
// size 10 and value 15, the thumb is 84 * 10 / 40 = 21 long, its offset is 63 * 15 / 30 = 31, and
// it covers 47 to 68. A square bar counts as vertical.
BarGeometry bar_geometry(TbxControlHandle c) {
  BarGeometry g;
  const ShortRect& r = c->contrlRect;
  g.vertical = height_of(r) >= width_of(r);
  int16_t thick = g.vertical ? width_of(r) : height_of(r);
  int16_t lo = g.vertical ? r.top : r.left, hi = g.vertical ? r.bottom : r.right;
  g.start = static_cast<int16_t>(lo + thick);
  g.end = static_cast<int16_t>(hi - thick);
  int32_t track = std::max(0, g.end - g.start);
  // An empty or reversed range counts as 0; the thumb then fills the track and its offset stays 0,
  // which also avoids a division by zero.
  int32_t range = std::max(0, c->contrlMax - c->contrlMin);
  int32_t thumb = track;
  if (range > 0) {
    // Without a view size the thumb is as long as the bar is thick. The product is formed in 64
    // bits because the view size is a 32-bit value.
    thumb = c->viewSize > 0 ? int32_t(int64_t(track) * c->viewSize / (c->viewSize + range)) : thick;
    // On a track shorter than the minimum thumb the lower limit drops to the track's length, so
    // the limits of the clamp never cross.
    thumb = std::clamp<int32_t>(thumb, std::min<int32_t>(kMinThumb, track), track);
  }
  int32_t pos = range > 0 ? int32_t(int64_t(track - thumb) * (c->contrlValue - c->contrlMin) / range) : 0;
  g.thumb_start = static_cast<int16_t>(g.start + pos);
  g.thumb_end = static_cast<int16_t>(g.thumb_start + thumb);
  return g;
}

// The slice of the bar from a to b along its long side, at the bar's full thickness.
ShortRect along(const TbxControlHandle c, bool vertical, int16_t a, int16_t b) {
  ShortRect r = c->contrlRect;
  if (vertical) {
    r.top = a;
    r.bottom = b;
  } else {
    r.left = a;
    r.right = b;
  }
  return r;
}

int16_t tab_count(TbxControlHandle c) { return std::max<int16_t>(0, c->contrlMax); }

// Parts count from 1. The width is divided in whole pixels and the remainder stays at the right
// end: three tabs in 100 pixels are 33 wide each, tab 2 runs from 33 to 66, and the last column
// belongs to no tab.
ShortRect tab_rect(TbxControlHandle c, int16_t part) {
  int16_t n = tab_count(c);
  const ShortRect& r = c->contrlRect;
  int16_t w = n ? static_cast<int16_t>(width_of(r) / n) : 0;
  ShortRect t{r.top, static_cast<int16_t>(r.left + (part - 1) * w), static_cast<int16_t>(r.top + kTabHeight),
              static_cast<int16_t>(r.left + part * w)};
  return t;
}

void draw_scroll_bar(TbxControlHandle c) {
  const ShortRect& r = c->contrlRect;
  BarGeometry g = bar_geometry(c);
  fore(kLight);
  tbx_fill_rect(&r);
  fore(kBlack);
  tbx_frame_rect(&r);
  ShortRect up = along(c, g.vertical, g.vertical ? r.top : r.left, g.start);
  ShortRect down = along(c, g.vertical, g.end, g.vertical ? r.bottom : r.right);
  for (auto [rect, part] : {std::pair{up, kTbxInUpButton}, std::pair{down, kTbxInDownButton}}) {
    tbx_frame_rect(&rect);
    // Only the arrows show a press; a held page part or thumb leaves the bar's look as it is.
    if (c->contrlHilite == part) {
      ShortRect in = rect;
      tbx_inset_rect(&in, 1, 1);
      tbx_invert_rect(&in);
    }
  }
  // A bar that cannot scroll, or is dimmed, is drawn without a thumb.
  if (!dimmed(c) && c->contrlMax > c->contrlMin) {
    ShortRect thumb = along(c, g.vertical, g.thumb_start, g.thumb_end);
    fore(kGrey);
    tbx_fill_rect(&thumb);
    fore(kBlack);
    tbx_frame_rect(&thumb);
  }
}

void draw_tabs(TbxControlHandle c) {
  const ShortRect& r = c->contrlRect;
  ShortRect content;
  tbx_get_tab_content_rect(c, &content);
  // The content rectangle begins one pixel below the tabs, so going back by one puts the frame's
  // top edge right at their bottom.
  ShortRect frame{static_cast<int16_t>(content.top - 1), r.left, r.bottom, r.right};
  fore(kBlack);
  tbx_frame_rect(&frame);
  for (int16_t part = 1; part <= tab_count(c); ++part) {
    ShortRect t = tab_rect(c, part);
    const TbxControlExtra* x = c->extra;
    bool chosen = part == c->contrlValue;
    fore(chosen ? kLight : tbx::background_color());
    tbx_fill_rect(&t);
    fore(kBlack);
    tbx_frame_rect(&t);
    if (x && part <= static_cast<int16_t>(x->tabs.size())) {
      // draw_title takes its text from contrlTitle, so that field serves as scratch space for each
      // tab's name and is emptied after the loop. A tab control therefore keeps no title of its
      // own.
      std::memcpy(c->contrlTitle, x->tabs[part - 1].name, x->tabs[part - 1].name[0] + 1u);
      fore(dimmed(c) ? kGrey : kBlack);
      draw_title(c, static_cast<int16_t>(t.left + 2), static_cast<int16_t>(t.right - 2), t.top, t.bottom, true);
    }
  }
  c->contrlTitle[0] = 0;
}

// A picture button's picture ('PICT' of the id in its maximum) centred in the button at its own
// size, or shrunk to fit; dimmed buttons draw it over a grey wash.
void draw_button_picture(TbxControlHandle c, const ShortRect& button) {
  TbxHandle picture = tbx_find_resource(fourcc("PICT"), c->contrlMax);
  if (!picture || !*picture || tbx_get_handle_size(picture) < kTbxPictureHeaderBytes) return;
  TbxPictureHeader header;
  std::memcpy(&header, *picture, sizeof header);
  ShortRect room = button;
  tbx_inset_rect(&room, 3, 3);
  // Width and height are limited separately, so the proportions can change: a picture of 100 by 20
  // in a room of 40 by 30 is drawn at 40 by 20.
  int16_t w = std::min<int16_t>(width_of(header.picFrame), width_of(room));
  int16_t h = std::min<int16_t>(height_of(header.picFrame), height_of(room));
  if (w <= 0 || h <= 0) return;
  int16_t left = static_cast<int16_t>(room.left + (width_of(room) - w) / 2);
  int16_t top = static_cast<int16_t>(room.top + (height_of(room) - h) / 2);
  ShortRect at{top, left, static_cast<int16_t>(top + h), static_cast<int16_t>(left + w)};
  tbx_draw_picture_in_rect(picture, &at);
  if (dimmed(c)) {
    static const TbxPattern kHalf{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
    fore(kLight);
    tbx_fill_rect_with_pattern(&at, &kHalf);
  }
}

void draw_one(TbxControlHandle c) {
  if (c->procID == kTbxListViewProc) {
    tbx::draw_list_view(c);
    return;
  }
  ShortRect r = c->contrlRect;
  // Separators and tabs are not erased first: their rectangle may enclose other content, and they
  // paint just their line, or their tabs and frame.
  if (c->procID != kTbxSeparatorProc && c->procID != kTbxSmallTabsProc) tbx_erase_rect(&r);
  // The dimmed state shares the field with the pressed part and is not zero either, so it has to
  // be excluded here.
  bool pressed = c->contrlHilite != 0 && !dimmed(c);
  const RgbColor16& ink = dimmed(c) ? kGrey : kBlack;
  switch (c->procID) {
    case kTbxPushButtonProc:
    case kTbxPictureButtonProc:
      fore(ink);
      tbx_frame_round_rect(&r, 8, 8);
      if (c->procID == kTbxPushButtonProc)
        draw_title(c, static_cast<int16_t>(r.left + 4), static_cast<int16_t>(r.right - 4), r.top, r.bottom, true);
      else
        draw_button_picture(c, r);
      if (pressed) {
        ShortRect in = r;
        tbx_inset_rect(&in, 2, 2);
        tbx_invert_rect(&in);
      }
      break;
    case kTbxCheckBoxProc:
    case kTbxRadioButtonProc: {
      // The box is centred vertically at the left edge: in a control 16 tall at top 0 it runs from
      // 2 to 14, and the title starts 4 pixels to its right.
      int16_t top = static_cast<int16_t>(r.top + (height_of(r) - kCheckSize) / 2);
      ShortRect box{top, r.left, static_cast<int16_t>(top + kCheckSize), static_cast<int16_t>(r.left + kCheckSize)};
      fore(ink);
      if (c->procID == kTbxCheckBoxProc) {
        tbx_frame_rect(&box);
        if (pressed) {
          ShortRect in = box;
          tbx_inset_rect(&in, 1, 1);
          tbx_frame_rect(&in);
        }
        if (c->contrlValue) {
          tbx_move_pen_to(static_cast<int16_t>(box.left + 2), static_cast<int16_t>(box.top + 2));
          tbx_draw_line_to(static_cast<int16_t>(box.right - 3), static_cast<int16_t>(box.bottom - 3));
          tbx_move_pen_to(static_cast<int16_t>(box.right - 3), static_cast<int16_t>(box.top + 2));
          tbx_draw_line_to(static_cast<int16_t>(box.left + 2), static_cast<int16_t>(box.bottom - 3));
        }
      } else {
        tbx_frame_oval(&box);
        if (pressed) {
          ShortRect in = box;
          tbx_inset_rect(&in, 1, 1);
          tbx_frame_oval(&in);
        }
        if (c->contrlValue) {
          ShortRect dot = box;
          tbx_inset_rect(&dot, 3, 3);
          tbx_fill_oval(&dot);
        }
      }
      draw_title(c, static_cast<int16_t>(box.right + 4), r.right, r.top, r.bottom, false);
      break;
    }
    case kTbxScrollBarProc:
      draw_scroll_bar(c);
      break;
    case kTbxSmallTabsProc:
      draw_tabs(c);
      break;
    case kTbxSeparatorProc: {
      fore(kGrey);
      bool vertical = height_of(r) > width_of(r);
      ShortRect line = r;
      if (vertical) line.right = static_cast<int16_t>(line.left + 1);
      else line.bottom = static_cast<int16_t>(line.top + 1);
      tbx_fill_rect(&line);
      break;
    }
    case kTbxPopupButtonProc: {
      fore(ink);
      tbx_frame_rect(&r);
      unsigned char text[256] = {};
      if (c->extra && c->extra->menu && c->contrlValue > 0) tbx_get_menu_item_text(c->extra->menu, c->contrlValue, text);
      // The chosen item's text stands in for the title while draw_title runs, then the whole title
      // buffer is put back. The text stops 16 pixels before the right edge to leave room for the
      // arrow.
      unsigned char saved[256];
      std::memcpy(saved, c->contrlTitle, 256);
      std::memcpy(c->contrlTitle, text, text[0] + 1u);
      draw_title(c, static_cast<int16_t>(r.left + 4), static_cast<int16_t>(r.right - 16), r.top, r.bottom, false);
      std::memcpy(c->contrlTitle, saved, 256);
      // The arrow that marks a pop-up.
      int16_t mid = static_cast<int16_t>(r.top + height_of(r) / 2 - 2);
      // Four rows, one pixel high and 8, 6, 4 and 2 pixels wide, form a triangle pointing down.
      for (int16_t i = 0; i < 4; ++i) {
        ShortRect row{static_cast<int16_t>(mid + i), static_cast<int16_t>(r.right - 12 + i),
                      static_cast<int16_t>(mid + i + 1), static_cast<int16_t>(r.right - 4 - i)};
        tbx_fill_rect(&row);
      }
      if (pressed) {
        ShortRect in = r;
        tbx_inset_rect(&in, 1, 1);
        tbx_invert_rect(&in);
      }
      break;
    }
    default:
      fore(ink);
      tbx_frame_rect(&r);
      break;
  }
}

void redraw(TbxControlHandle c) {
  if (c->contrlVis) tbx_draw_control(c);
}

// The part at a point for a control that takes presses (visible and not dimmed).
int16_t part_at(TbxControlHandle c, ShortPoint p) {
  if (!tbx_point_in_rect(p, &c->contrlRect)) return kTbxNoPart;
  switch (c->procID) {
    case kTbxPushButtonProc:
    case kTbxPictureButtonProc:
    case kTbxPopupButtonProc:
      return kTbxInButton;
    case kTbxCheckBoxProc:
    case kTbxRadioButtonProc:
      return kTbxInCheckBox;
    case kTbxSeparatorProc:
      return kTbxNoPart;
    case kTbxSmallTabsProc:
      for (int16_t part = 1; part <= tab_count(c); ++part) {
        ShortRect t = tab_rect(c, part);
        if (tbx_point_in_rect(p, &t)) return part;
      }
      return kTbxNoPart;
    case kTbxScrollBarProc: {
      // The arrows are tested before the range, so they answer even when there is nothing to
      // scroll. With the track from 16 to 100 and the thumb from 47 to 68, position 20 is page up,
      // 50 the thumb, 99 page down and 100 the down arrow.
      BarGeometry g = bar_geometry(c);
      int16_t at = g.vertical ? p.v : p.h;
      if (at < g.start) return kTbxInUpButton;
      if (at >= g.end) return kTbxInDownButton;
      if (c->contrlMax <= c->contrlMin) return kTbxNoPart;
      if (at < g.thumb_start) return kTbxInPageUp;
      if (at >= g.thumb_end) return kTbxInPageDown;
      return kTbxInThumb;
    }
    default:
      return kTbxInButton;
  }
}

// Stores the value within the range without redrawing. When the maximum lies below the minimum,
// the minimum is used for both limits, because std::clamp requires them in order; the value then
// becomes the minimum.
void set_value_quiet(TbxControlHandle c, int32_t v) {
  c->contrlValue = static_cast<int16_t>(std::clamp<int32_t>(v, c->contrlMin, std::max(c->contrlMin, c->contrlMax)));
}

// The thumb follows the pointer; the value follows the thumb.
int16_t track_thumb(TbxControlHandle c, ShortPoint start, TbxControlActionProc action) {
  // Geometry and value are taken once at the press, and each position is measured from the
  // starting point, so rounding does not add up over the drag. With 63 pixels of free track and a
  // range of 30, moving 21 pixels adds 21 * 30 / 63 = 10 to the value.
  BarGeometry g0 = bar_geometry(c);
  int16_t value0 = c->contrlValue;
  int32_t track = (g0.end - g0.start) - (g0.thumb_end - g0.thumb_start);
  int32_t range = c->contrlMax - c->contrlMin;
  ShortPoint p = start;
  while (tbx_mouse_still_down()) {
    tbx_mouse_position(&p);
    int32_t moved = g0.vertical ? p.v - start.v : p.h - start.h;
    int16_t before = c->contrlValue;
    // A thumb that fills the track has no room to move; the test also keeps the division away from
    // zero.
    if (track > 0) set_value_quiet(c, value0 + int64_t(moved) * range / track);
    // Small moves that leave the value unchanged cause neither a redraw nor an action call.
    if (c->contrlValue != before) {
      redraw(c);
      if (action) action(c, kTbxInThumb);
    }
  }
  return kTbxInThumb;
}

}  // namespace

namespace tbx {

TbxControlHandle first_control(TbxWindowRecord* window) {
  auto it = lists().find(window);
  return it == lists().end() ? nullptr : it->second;
}

bool is_control(const void* pointer) { return pointer && live().count(pointer); }

// The extra data is made at first use and belongs to the control, which deletes it on disposal.
// Code that only reads checks c->extra for null instead.
TbxControlExtra* extra_of(TbxControlHandle c) {
  if (!c->extra) c->extra = new TbxControlExtra;
  return c->extra;
}

}  // namespace tbx

TbxControlHandle tbx_new_control(TbxWindowRecord* window, const ShortRect* rect, const unsigned char* title,
                                 bool visible, int16_t value, int16_t min, int16_t max, int16_t kind,
                                 int32_t reference) {
  if (!window || !rect) return nullptr;
  // The result is null both for missing arguments and when memory runs out, so callers must check
  // it.
  auto* c = new (std::nothrow) TbxControlRecord;
  if (!c) return nullptr;
  c->contrlOwner = window;
  live().insert(c);
  c->contrlRect = *rect;
  c->contrlVis = visible ? 1 : 0;
  c->contrlMin = min;
  c->contrlMax = max;
  c->procID = kind;
  c->contrlRfCon = reference;
  if (title) std::memcpy(c->contrlTitle, title, title[0] + 1u);
  // A picture button's range is the picture's (min the mode, max the id), not a value range.
  if (kind == kTbxPictureButtonProc) c->contrlValue = value;
  else set_value_quiet(c, value);
  if (kind == kTbxSmallTabsProc) {
    // Keeps one tabs entry for each part up to the maximum. tbx_set_control_data relies on this
    // when it indexes with a checked part number.
    tbx::extra_of(c)->tabs.resize(static_cast<size_t>(std::max<int16_t>(0, max)));
    // Tab values are part numbers, so a control that has tabs always starts with one of them
    // chosen.
    if (c->contrlValue < 1 && max > 0) c->contrlValue = 1;
  }
  // Appended, so that the first made is the first found and drawn.
  TbxControlRecord*& head = lists()[window];
  // Walks by the address of the link, so an empty list and the end of a longer one are handled
  // alike.
  TbxControlRecord** at = &head;
  while (*at) at = &(*at)->nextControl;
  *at = c;
  if (visible) tbx_draw_control(c);
  return c;
}

void tbx_dispose_control(TbxControlHandle c) {
  if (!c) return;
  // The control is unlinked first, then its area is erased while the record still exists, and the
  // memory goes last. A visible control leaves a blank rectangle; whatever lay beneath it is not
  // redrawn here.
  auto it = lists().find(c->contrlOwner);
  if (it != lists().end()) {
    TbxControlRecord** at = &it->second;
    while (*at && *at != c) at = &(*at)->nextControl;
    if (*at) *at = c->nextControl;
    if (!it->second) lists().erase(it);
  }
  if (c->contrlVis && c->contrlOwner) {
    ControlPort p(c);
    tbx_erase_rect(&c->contrlRect);
  }
  live().erase(c);
  if (c->procID == kTbxListViewProc) tbx::forget_list_view(c);
  delete c->extra;
  delete c;
}

void tbx_dispose_window_controls(TbxWindowRecord* window) {
  while (TbxControlHandle c = tbx::first_control(window)) {
    // Marked as hidden first, so that disposal erases nothing in the window. The loop ends because
    // each disposal takes the head off the list.
    c->contrlVis = 0;
    tbx_dispose_control(c);
  }
}

void tbx_draw_control(TbxControlHandle c) {
  if (!c || !c->contrlVis) return;
  ControlPort p(c);
  if (p.ok()) draw_one(c);
}


void tbx_move_control(TbxControlHandle c, int16_t left, int16_t top) {
  if (!c) return;
  // Hiding erases the old rectangle, so it must come before the change, and showing draws at the
  // new place. A hidden control only has its rectangle changed. tbx_size_control works the same
  // way and treats a negative size as 0.
  bool shown = c->contrlVis;
  if (shown) tbx_hide_control(c);
  tbx_offset_rect(&c->contrlRect, static_cast<int16_t>(left - c->contrlRect.left),
                  static_cast<int16_t>(top - c->contrlRect.top));
  if (shown) tbx_show_control(c);
}

void tbx_size_control(TbxControlHandle c, int16_t width, int16_t height) {
  if (!c) return;
  bool shown = c->contrlVis;
  if (shown) tbx_hide_control(c);
  c->contrlRect.right = static_cast<int16_t>(c->contrlRect.left + std::max<int16_t>(0, width));
  c->contrlRect.bottom = static_cast<int16_t>(c->contrlRect.top + std::max<int16_t>(0, height));
  if (shown) tbx_show_control(c);
}

void tbx_show_control(TbxControlHandle c) {
  if (!c || c->contrlVis) return;
  c->contrlVis = 1;
  tbx_draw_control(c);
}

void tbx_hide_control(TbxControlHandle c) {
  if (!c || !c->contrlVis) return;
  // Only a visible control reaches this point, so hiding twice does not erase what has since been
  // drawn in its place.
  c->contrlVis = 0;
  ControlPort p(c);
  if (p.ok()) tbx_erase_rect(&c->contrlRect);
}

void tbx_set_control_visibility(TbxControlHandle c, bool shown, bool redraw_now) {
  if (!c) return;
  if (redraw_now) {
    shown ? tbx_show_control(c) : tbx_hide_control(c);
  } else {
    // Changes just the flag: what is on screen stays until something else draws or erases there.
    c->contrlVis = shown ? 1 : 0;
  }
}

int16_t tbx_get_control_value(TbxControlHandle c) { return c ? c->contrlValue : 0; }

void tbx_set_control_value(TbxControlHandle c, int16_t value) {
  if (!c) return;
  int16_t before = c->contrlValue;
  // A picture button's minimum and maximum do not limit its value, so it is stored as given.
  if (c->procID == kTbxPictureButtonProc) c->contrlValue = value;
  else set_value_quiet(c, value);
  if (c->contrlValue != before) redraw(c);
}

int16_t tbx_get_control_min(TbxControlHandle c) { return c ? c->contrlMin : 0; }
int16_t tbx_get_control_max(TbxControlHandle c) { return c ? c->contrlMax : 0; }


void tbx_set_control_max(TbxControlHandle c, int16_t value) {
  if (!c) return;
  c->contrlMax = value;
  if (c->procID == kTbxSmallTabsProc) {
    // Shrinking drops the surplus tabs, and a choice beyond the new end moves to the last one:
    // with tab 5 chosen and the maximum cut to 3, tab 3 becomes the choice. With no tabs left the
    // value is 0.
    tbx::extra_of(c)->tabs.resize(static_cast<size_t>(std::max<int16_t>(0, value)));
    c->contrlValue = std::clamp<int16_t>(c->contrlValue, std::min<int16_t>(1, value), std::max<int16_t>(0, value));
  } else if (c->procID != kTbxPictureButtonProc) {
    set_value_quiet(c, c->contrlValue);
  }
  redraw(c);
}

void tbx_set_control_highlight(TbxControlHandle c, int16_t state) {
  if (!c) return;
  uint8_t s = static_cast<uint8_t>(std::clamp<int16_t>(state, 0, 255));
  // The tracking loop calls this on every pass; leaving early on an unchanged state means one
  // redraw per change.
  if (s == c->contrlHilite) return;
  c->contrlHilite = s;
  redraw(c);
}

void tbx_set_control_title(TbxControlHandle c, const unsigned char* title) {
  if (!c) return;
  // Emptied before the copy, so a null title clears the old one.
  c->contrlTitle[0] = 0;
  if (title) std::memcpy(c->contrlTitle, title, title[0] + 1u);
  redraw(c);
}

void tbx_get_control_title(TbxControlHandle c, unsigned char* out) {
  if (!out) return;
  out[0] = 0;
  if (c) std::memcpy(out, c->contrlTitle, c->contrlTitle[0] + 1u);
}

TbxResult tbx_set_control_data(TbxControlHandle c, int16_t part, uint32_t tag, int32_t size, const void* data) {
  if (!c || !data || tag != kTbxTabInfoTag || c->procID != kTbxSmallTabsProc) return kTbxParamErr;
  if (part < 1 || part > tab_count(c) || size < 4) return kTbxParamErr;
  TbxTabInfo info;
  std::memcpy(&info, data, static_cast<size_t>(std::min<int32_t>(size, sizeof info)));
  // A title whose length runs past what was handed over is cut to it.
  int32_t room = std::max<int32_t>(0, std::min<int32_t>(size, sizeof info) - 5);
  // Five bytes come before the name's characters, the last of them its length byte. From 12 bytes
  // handed over, at most 12 - 5 = 7 characters are taken, even if the length byte says 20.
  if (info.name[0] > room) info.name[0] = static_cast<unsigned char>(room);
  tbx::extra_of(c)->tabs[static_cast<size_t>(part - 1)] = info;
  redraw(c);
  return kTbxNoErr;
}

void tbx_get_tab_content_rect(TbxControlHandle c, ShortRect* out) {
  if (!out) return;
  *out = ShortRect{};
  if (!c) return;
  *out = c->contrlRect;
  // For a control from 0, 0 to 100 down and 200 across, the content is top 19, left 1, bottom 99,
  // right 199. The limits keep the rectangle from turning inside out when the control is shorter
  // than its tabs.
  out->top = static_cast<int16_t>(std::min<int32_t>(out->bottom, out->top + kTabHeight + 1));
  tbx_inset_rect(out, 1, 0);
  out->bottom = static_cast<int16_t>(std::max(out->top, static_cast<int16_t>(out->bottom - 1)));
}

void tbx_set_control_view_size(TbxControlHandle c, int32_t size) {
  if (!c) return;
  // A size of 0 means the view is unknown: the thumb gets its fixed length and a page click moves
  // by one.
  c->viewSize = std::max<int32_t>(0, size);
  redraw(c);
}

int16_t tbx_test_control(TbxControlHandle c, ShortPoint point) {
  // Hidden and dimmed controls answer no part, and that keeps tracking from starting on them.
  if (!c || !c->contrlVis || dimmed(c)) return kTbxNoPart;
  return part_at(c, point);
}

int16_t tbx_find_control(ShortPoint point, TbxWindowRecord* window, TbxControlHandle* out) {
  if (out) *out = nullptr;
  // The first visible control in creation order whose rectangle holds the point ends the search,
  // even if it is dimmed or has no part there. The caller then gets that control together with no
  // part, and overlapping controls made later are not considered.
  for (TbxControlHandle c = tbx::first_control(window); c; c = c->nextControl) {
    if (!c->contrlVis || !tbx_point_in_rect(point, &c->contrlRect)) continue;
    if (out) *out = c;
    return tbx_test_control(c, point);
  }
  return kTbxNoPart;
}

int16_t tbx_track_mouse_in_control(TbxControlHandle c, ShortPoint point, TbxControlActionProc action) {
  // The part pressed first is the only one that counts for the whole press. The action runs inside
  // the loop, and the control is used again after it, so an action must not dispose of the
  // control.
  int16_t pressed = tbx_test_control(c, point);
  if (!pressed) return kTbxNoPart;
  if (pressed == kTbxInThumb) return track_thumb(c, point, action);
  // Arrows and pages repeat while held; buttons call the action as the pointer moves.
  bool repeats = c->procID == kTbxScrollBarProc;
  int16_t under = pressed;
  uint32_t last = 0;
  ShortPoint p = point;
  bool first = true;
  for (;;) {
    // The first pass uses the point of the click itself, and the button is checked only at the end
    // of a pass, so even a very short click is shown and calls the action once.
    if (!first) tbx_mouse_position(&p);
    // The part is worked out afresh on each pass. When a page action moves the thumb under the
    // pointer, the part is no longer the pressed one and the paging stops.
    under = part_at(c, p) == pressed ? pressed : kTbxNoPart;
    tbx_set_control_highlight(c, under);
    uint32_t now = tbx_ticks_since_start();
    // The unsigned difference stays correct when the tick counter wraps around.
    if (action && under && (first || !repeats || now - last >= kRepeatTicks)) {
      action(c, under);
      last = now;
    }
    first = false;
    if (!tbx_mouse_still_down()) break;
  }
  tbx_set_control_highlight(c, 0);
  // The click's action comes next and may open a nested dialog or work for long: the control is
  // shown let go first, not left as the tracking last presented it.
  ControlPort port(c);
  tbx::present_drawn_windows();
  // The part at the last position: letting go elsewhere gives no part, and the caller then changes
  // nothing.
  return under;
}

int16_t tbx_handle_control_click(TbxControlHandle c, ShortPoint point, uint16_t modifiers, TbxControlActionProc action) {
  if (!c) return kTbxNoPart;
  if (c->procID == kTbxListViewProc) return tbx::click_list_view(c, point, modifiers);
  if (c->procID == kTbxPopupButtonProc && tbx_test_control(c, point) && c->extra && c->extra->menu) {
    ShortPoint corner{c->contrlRect.top, c->contrlRect.left};
    {
      // The conversion to screen coordinates uses the current port, so the control's own port is
      // made current just for it.
      ControlPort p(c);
      tbx_port_to_screen_point(&corner);
    }
    tbx_set_control_highlight(c, kTbxInButton);
    int32_t choice = tbx_track_popup_menu(c->extra->menu, corner.v, corner.h, c->contrlValue);
    tbx_set_control_highlight(c, 0);
    // The low word of the choice is the item number and 0 means nothing was chosen: 0x00810003
    // selects item 3. The value is still kept within the control's range.
    if (choice & 0xFFFF) tbx_set_control_value(c, static_cast<int16_t>(choice & 0xFFFF));
    return (choice & 0xFFFF) ? kTbxInButton : kTbxNoPart;
  }
  int16_t part = tbx_track_mouse_in_control(c, point, action);
  if (!part) return kTbxNoPart;
  switch (c->procID) {
    case kTbxCheckBoxProc:
      // Any value other than 0 counts as checked and turns to 0.
      tbx_set_control_value(c, c->contrlValue ? 0 : 1);
      break;
    case kTbxRadioButtonProc:
      // Only this button is switched on; turning off the others of its group is left to the
      // caller.
      tbx_set_control_value(c, 1);
      break;
    case kTbxSmallTabsProc:
      tbx_set_control_value(c, part);
      break;
    case kTbxScrollBarProc: {
      int32_t page = c->viewSize > 0 ? c->viewSize : 1;
      // The step is made once, at release, so a held arrow without an action moves the bar a
      // single time. With a view size of 10 and a maximum of 30, a page down from 15 gives 25 and
      // the next one stops at 30. The thumb has step 0 because track_thumb has already set the
      // value.
      int32_t step = part == kTbxInUpButton ? -1 : part == kTbxInDownButton ? 1 : part == kTbxInPageUp ? -page
                     : part == kTbxInPageDown ? page : 0;
      if (step) tbx_set_control_value(c, static_cast<int16_t>(std::clamp<int32_t>(c->contrlValue + step, INT16_MIN, INT16_MAX)));
      break;
    }
    default:
      break;
  }
  return part;
}

int16_t tbx_track_control_click(TbxControlHandle c, ShortPoint point, uint16_t modifiers, TbxControlActionProc action) {
  return tbx_handle_control_click(c, point, modifiers, action);
}

namespace {

// What the chooser's hook needs of the call: the prompt for its title and where it goes.
struct PickerPlacement {
  std::wstring title;
  ShortPoint where{};
  bool placed = false;
};

UINT_PTR CALLBACK place_color_chooser(HWND dialog, UINT message, WPARAM, LPARAM lp) {
  // Only the opening message is handled, where lp points to the CHOOSECOLORW structure given to
  // the call. Returning 0 leaves all processing to the standard dialog.
  if (message != WM_INITDIALOG) return 0;
  const auto* cc = reinterpret_cast<const CHOOSECOLORW*>(lp);
  const auto* placement = cc ? reinterpret_cast<const PickerPlacement*>(cc->lCustData) : nullptr;
  if (!placement) return 0;
  // Without a prompt the chooser keeps its own caption.
  if (!placement->title.empty()) SetWindowTextW(dialog, placement->title.c_str());
  if (placement->placed)
    SetWindowPos(dialog, nullptr, placement->where.h, placement->where.v, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}

// The colours a person put into the chooser's custom row stay for the rest of the run.
COLORREF* picker_custom_colors() {
  static COLORREF colors[16] = {};
  return colors;
}

}  // namespace

// Returns false when the choice is cancelled, and out is then left as it was. A null start begins
// with the default RgbColor16.
bool tbx_pick_color(ShortPoint where, const unsigned char* prompt, const RgbColor16* start, RgbColor16* out) {
  std::string text = prompt ? std::string(reinterpret_cast<const char*>(prompt + 1), prompt[0]) : std::string();
  RgbColor16 initial = start ? *start : RgbColor16{};
  tbx::ModalAnswer answer;
  // A prepared answer is taken before any window opens; an item other than 1 means cancelled.
  if (tbx::take_answer("color", 0, text, &answer)) {
    if (answer.item != 1) return false;
    if (out) *out = answer.color;
    return true;
  }
  // In an unattended run nobody could close the chooser, so it is reported as unexpected unless an
  // answer for the common dialogs is waiting.
  if (tbx::unattended() && plat::common_dialog_answers().pending() == 0) tbx::unexpected_modal("color", 0, text);
  // The layer's colour chooser, opened fully so that the red, green and blue fields show with
  // their names beside the swatches; the prompt is its title. Its channels are 8-bit.
  PickerPlacement placement;
  placement.title = plat::widen(text);
  placement.where = where;
  // A point of 0, 0 or one with a negative coordinate leaves the position to the system.
  placement.placed = where.v >= 0 && where.h >= 0 && (where.v != 0 || where.h != 0);
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  TbxInitRecord* init = tbx_init_record();
  cc.hwndOwner = init ? init->mainWindow : nullptr;
  // Dividing by 257 maps 0xFFFF to 255, and multiplying by 257 maps it back exactly. Values in
  // between lose their finer steps: 0x8000 becomes 127 and returns as 0x7F7F.
  cc.rgbResult = RGB(initial.red / 257, initial.green / 257, initial.blue / 257);
  cc.lpCustColors = picker_custom_colors();
  cc.Flags = CC_FULLOPEN | CC_RGBINIT | CC_ENABLEHOOK;
  // The hook reads the placement through this pointer. It may be a local because ChooseColorW does
  // not return before the dialog is closed.
  cc.lCustData = reinterpret_cast<LPARAM>(&placement);
  cc.lpfnHook = place_color_chooser;
  TbxCGrafPort* saved = nullptr;
  // The chooser runs its own message loop, in which the program's windows may be drawn and change
  // the current port, so the port is put back afterwards.
  tbx_get_current_port(&saved);
  const BOOL chosen = ChooseColorW(&cc);
  tbx_set_current_port(saved);
  if (!chosen) return false;
  if (out)
    *out = RgbColor16{static_cast<uint16_t>(GetRValue(cc.rgbResult) * 257), static_cast<uint16_t>(GetGValue(cc.rgbResult) * 257),
                      static_cast<uint16_t>(GetBValue(cc.rgbResult) * 257)};
  return true;
}
