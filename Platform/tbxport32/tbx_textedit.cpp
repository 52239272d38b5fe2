/*
 * Implements a single-line text field: its text lives in a resizable handle, with a selection, a
 * blinking caret and horizontal scrolling. Keys, cut and paste go through replace_selection, which
 * rebuilds the text as a string and writes it back with store; redraw then paints the result.
 * Measuring and drawing depend on the current port's font, so InPort puts the record's port and
 * font in place around them. A record either owns its handle or borrows one through text_attach,
 * and ownsText decides whether the handle is freed with it.
 */
#include "tbx_textedit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_scrap.h"
#include "tbx_window.h"

namespace {

// How far the pointer may move between the clicks of a double or triple click.
constexpr int kMultiClickSlop = 4;

// Ticks between caret blinks.
constexpr uint32_t kCaretTicks = 32;

// The bytes need not end in NUL, so readers take the length from teLength. A missing handle reads
// as empty text.
const char* bytes(TbxTextEditHandle te) { return te->hText && *te->hText ? *te->hText : ""; }

// Cuts text beyond kTbxTextMaxLength. On failure teLength keeps its old value; the selection is
// left for the caller to adjust after success.
bool store(TbxTextEditHandle te, const std::string& text) {
  int32_t n = static_cast<int32_t>(std::min<size_t>(text.size(), kTbxTextMaxLength));
  if (!te->hText) {
    te->hText = tbx_alloc_handle(n);
    if (!te->hText) return false;
  } else {
    tbx_set_handle_size(te->hText, n);
    if (tbx_last_memory_result() != kTbxNoErr) return false;
  }
  // The handle is dereferenced only here, after the resize, because resizing may move its block.
  if (n) std::memcpy(*te->hText, text.data(), static_cast<size_t>(n));
  te->teLength = static_cast<int16_t>(n);
  return true;
}

// Draws with the record's font in its port; restores the port afterwards.
class InPort {
 public:
  explicit InPort(TbxTextEditHandle te) {
    tbx_get_current_port(&saved_);
    // A record without a port of its own uses the current one. If there is none either, ok() is
    // false and nothing may be measured or drawn.
    port_ = te->inPort ? te->inPort : saved_;
    if (port_ != saved_) tbx_set_current_port(port_);
    if (!port_) return;
    font_ = port_->txFont;
    size_ = port_->txSize;
    face_ = port_->txFace;
    port_->txFont = te->txFont;
    port_->txSize = te->txSize;
    port_->txFace = te->txFace;
  }
  ~InPort() {
    // The font fields go back before the port is switched, so the port's own text settings survive
    // even when it was already current.
    if (port_) {
      port_->txFont = font_;
      port_->txSize = size_;
      port_->txFace = face_;
    }
    if (port_ != saved_) tbx_set_current_port(saved_);
  }
  bool ok() const { return port_ != nullptr; }

 private:
  TbxCGrafPort* saved_ = nullptr;
  TbxCGrafPort* port_ = nullptr;
  int16_t font_ = 0, size_ = 0;
  uint8_t face_ = 0;
};

// Measures with the current port's font, so callers need an InPort alive or must have set the font
// themselves. line_left, offset_at and draw_caret inherit this condition.
int16_t width_to(TbxTextEditHandle te, int16_t offset) {
  return tbx_text_width(bytes(te), std::clamp<int32_t>(offset, 0, te->teLength));
}

// The h coordinate of the start of the line.
int16_t line_left(TbxTextEditHandle te) {
  const ShortRect& d = te->destRect;
  int16_t w = width_to(te, te->teLength);
  // Left and right alignment keep one pixel free. In a rectangle from 0 to 100, text 40 wide
  // starts at 1, 30 or 59 for left, centre or right, before scrolling is taken off.
  int32_t left = d.left + 1;
  if (te->just == kTbxTextJustCenter)
    left = d.left + (d.right - d.left - w) / 2;
  else if (te->just == kTbxTextJustRight)
    left = d.right - 1 - w;
  return static_cast<int16_t>(left - te->scroll);
}

int16_t offset_at(TbxTextEditHandle te, int16_t h) {
  int16_t left = line_left(te);
  for (int16_t i = 0; i < te->teLength; ++i) {
    int16_t a = width_to(te, i), b = width_to(te, static_cast<int16_t>(i + 1));
    // The middle of each character is the dividing line. With the line at 10 and a first character
    // 8 wide, h 13 gives offset 0 and h 14 gives offset 1. A point past the last middle gives the
    // end of the text.
    if (h < left + (a + b) / 2) return i;
  }
  return te->teLength;
}

// Scrolls the line so that the caret (the selection's end) is inside the view.
void keep_caret_in_view(TbxTextEditHandle te) {
  if (!te->autoView) {
    te->scroll = 0;
    return;
  }
  int16_t w = te->viewRect.right - te->viewRect.left - 2;
  int16_t caret = width_to(te, te->selEnd);
  int16_t total = width_to(te, te->teLength);
  // Only left-aligned text wider than the view scrolls. This return also guarantees that the upper
  // bound of the clamp below is positive, as std::clamp requires ordered bounds.
  if (te->just != kTbxTextJustLeft || total <= w) {
    te->scroll = 0;
    return;
  }
  // With 100 usable pixels, a line of 250 and the caret at 180, scroll goes from 0 to 80. Moving
  // the caret back to 30 then sets it to 30.
  if (caret - te->scroll > w) te->scroll = static_cast<int16_t>(caret - w);
  if (caret - te->scroll < 0) te->scroll = caret;
  te->scroll = std::clamp<int16_t>(te->scroll, 0, static_cast<int16_t>(total - w));
}

// Inverts pixels, so a second call at the same place removes the caret. caretOn has to change in
// step with each call outside a full redraw.
void draw_caret(TbxTextEditHandle te) {
  TbxFontInfo fi;
  tbx_get_font_info(&fi);
  int16_t h = static_cast<int16_t>(line_left(te) + width_to(te, te->selStart));
  ShortRect caret{te->viewRect.top, h, static_cast<int16_t>(te->viewRect.top + fi.ascent + fi.descent + 1),
                  static_cast<int16_t>(h + 1)};
  ShortRect clipped;
  if (tbx_intersect_rect(&caret, &te->viewRect, &clipped)) tbx_invert_rect(&clipped);
}

// What a key or click changes reaches the screen at once: the record's window is often not the
// current port when the event loop next presents (a palette field typed into while a document is
// in front), and it would stay unshown until something else redrew that window.
void show_drawn() {
  tbx::note_port_drawn(tbx_current_port());
  tbx::present_drawn_windows();
}

// present: false for the redraws of a window's own drawing pass, which shows when it ends.
void redraw(TbxTextEditHandle te, bool present = true) {
  // Stays alive through the presenting below, so that the current port noted as drawn is the
  // record's own.
  InPort p(te);
  if (!p.ok()) return;
  tbx::draw_text_edit(te);
  if (present) show_drawn();
  else tbx::note_port_drawn(tbx_current_port());
}

void replace_selection(TbxTextEditHandle te, const std::string& with) {
  std::string t = tbx::text_edit_text(te);
  size_t a = static_cast<size_t>(std::min(te->selStart, te->selEnd));
  size_t b = static_cast<size_t>(std::max(te->selStart, te->selEnd));
  // Shortens the new text, not the existing text, when space runs out. If the field is 10 bytes
  // below the limit and 4 are selected, 14 bytes fit.
  std::string room = with.substr(0, static_cast<size_t>(kTbxTextMaxLength) - (t.size() - (b - a)));
  t.replace(a, b - a, room);
  // If storing fails, the selection is not collapsed to a position the stored text might not have.
  if (!store(te, t)) return;
  te->selStart = te->selEnd = te->clickAnchor = static_cast<int16_t>(a + room.size());
}

}  // namespace

namespace tbx {

std::string text_edit_text(TbxTextEditHandle te) {
  return te ? std::string(bytes(te), static_cast<size_t>(te->teLength)) : std::string();
}

// Draws with whatever font the current port holds; redraw supplies the record's font through
// InPort.
void draw_text_edit(TbxTextEditHandle te) {
  TbxCGrafPort* port = tbx_current_port();
  if (!port) return;
  TbxRgnHandle saved = tbx_new_region();
  tbx_get_clip_region(saved);
  TbxRgnHandle view = tbx_new_region();
  tbx_rect_region(view, &te->viewRect);
  TbxRgnHandle clip = tbx_new_region();
  // Intersecting with the old clip keeps drawing inside both the view and whatever area the caller
  // had allowed.
  tbx_intersect_region(saved, view, clip);
  tbx_set_clip_region(clip);
  tbx_erase_rect(&te->viewRect);
  // Must come before line_left is used, which subtracts the scroll set here.
  keep_caret_in_view(te);
  TbxFontInfo fi;
  tbx_get_font_info(&fi);
  tbx_move_pen_to(line_left(te), static_cast<int16_t>(te->destRect.top + fi.ascent));
  tbx_draw_text(bytes(te), te->teLength);
  if (te->active) {
    if (te->selStart != te->selEnd) {
      int16_t a = std::min(te->selStart, te->selEnd), b = std::max(te->selStart, te->selEnd);
      ShortRect sel{te->destRect.top, static_cast<int16_t>(line_left(te) + width_to(te, a)),
                    static_cast<int16_t>(te->destRect.top + fi.ascent + fi.descent + fi.leading),
                    static_cast<int16_t>(line_left(te) + width_to(te, b))};
      // Inverting marks the selection, so it has to follow the text. An inactive field shows
      // neither selection nor caret.
      tbx_invert_rect(&sel);
    } else if (te->caretOn) {
      draw_caret(te);
    }
  }
  // The old clip is put back before the temporary regions are freed.
  tbx_set_clip_region(saved);
  tbx_free_region(clip);
  tbx_free_region(view);
  tbx_free_region(saved);
}

// The caller keeps ownership of the handle, but edits go straight into it: store resizes and
// overwrites the attached block. A handle the record owned before is freed, and the caret goes to
// the end.
void text_attach(TbxTextEditHandle te, TbxHandle text, const ShortRect* rect) {
  if (!te) return;
  if (te->ownsText && te->hText) tbx_free_handle(te->hText);
  te->hText = text;
  te->ownsText = 0;
  te->teLength = static_cast<int16_t>(text ? std::min<int32_t>(tbx_get_handle_size(text), kTbxTextMaxLength) : 0);
  if (rect) te->destRect = te->viewRect = *rect;
  te->selStart = te->selEnd = te->clickAnchor = te->teLength;
  te->scroll = 0;
}

// Leaves the borrowed handle to its owner and gives the record an empty one. A record that already
// owns its text is left alone, so its handle is not lost. Should the allocation fail, bytes reads
// as empty and store tries again on the next edit.
void text_detach(TbxTextEditHandle te) {
  if (!te || te->ownsText) return;
  te->hText = tbx_alloc_handle(0);
  te->ownsText = 1;
  te->teLength = te->selStart = te->selEnd = te->clickAnchor = 0;
}

}  // namespace tbx

void tbx_init_text_edit() {}

TbxTextEditHandle tbx_text_new(const ShortRect* destination, const ShortRect* view) {
  if (!destination || !view) return nullptr;
  auto* te = new (std::nothrow) TbxTextEditRecord;
  if (!te) return nullptr;
  te->destRect = *destination;
  te->viewRect = *view;
  te->hText = tbx_alloc_handle(0);
  if (!te->hText) {
    delete te;
    return nullptr;
  }
  // The port is kept as a plain pointer and must outlive its use by the record. Its font settings
  // are copied, so later changes to the port's font do not reach this field.
  te->inPort = tbx_current_port();
  if (te->inPort) {
    te->txFont = te->inPort->txFont;
    te->txSize = te->inPort->txSize;
    te->txFace = te->inPort->txFace;
  }
  return te;
}

void tbx_text_dispose(TbxTextEditHandle te) {
  if (!te) return;
  // A borrowed handle is not freed here; its owner still has it.
  if (te->ownsText && te->hText) tbx_free_handle(te->hText);
  delete te;
}

void tbx_text_activate(TbxTextEditHandle te) {
  if (!te || te->active) return;
  te->active = 1;
  te->caretOn = 1;
  // Restarting the blink interval leaves the caret visible for a full period after activation.
  te->caretTime = tbx_ticks_since_start();
  redraw(te);
}

void tbx_text_deactivate(TbxTextEditHandle te) {
  if (!te || !te->active) return;
  te->active = 0;
  te->caretOn = 0;
  redraw(te);
}

void tbx_text_click(ShortPoint point, bool extend, TbxTextEditHandle te) {
  if (!te) return;
  {
    InPort p(te);
    if (!p.ok()) return;
    int16_t at = offset_at(te, point.h);
    const uint32_t now = tbx_ticks_since_start();
    // Time and distance are measured from the previous click, not the first of the series. An
    // extending click starts a new count, and the unsigned subtraction stays right when the tick
    // counter wraps.
    const bool again = !extend && te->clickCount > 0 && now - te->clickTime <= tbx_double_click_ticks() &&
                       std::abs(point.h - te->clickPoint.h) <= kMultiClickSlop &&
                       std::abs(point.v - te->clickPoint.v) <= kMultiClickSlop;
    // Stays at 3, so further quick clicks keep the whole line selected.
    te->clickCount = again ? static_cast<int16_t>(std::min(te->clickCount + 1, 3)) : int16_t{1};
    te->clickTime = now;
    te->clickPoint = point;
    if (te->clickCount == 3) {
      // A third click takes the whole line, so that what is typed next replaces it.
      te->clickAnchor = te->selStart = 0;
      te->selEnd = te->teLength;
    } else if (te->clickCount == 2) {
      const std::string t = tbx::text_edit_text(te);
      // Only spaces separate words, so punctuation is selected along with them. In "say hello", a
      // click at offset 6 moves a back to 4 and b on to 9.
      const auto word = [&](size_t i) { return i < t.size() && t[i] != ' '; };
      size_t a = static_cast<size_t>(at), b = static_cast<size_t>(at);
      while (a > 0 && word(a - 1)) --a;
      while (word(b)) ++b;
      te->clickAnchor = te->selStart = static_cast<int16_t>(a);
      te->selEnd = static_cast<int16_t>(b);
    } else {
      // An extending click keeps the anchor: with anchor 5, a click at 2 selects 2 to 5, and one
      // at 9 then selects 5 to 9.
      if (!extend) te->clickAnchor = at;
      te->selStart = std::min(te->clickAnchor, at);
      te->selEnd = std::max(te->clickAnchor, at);
    }
  }
  te->caretOn = 1;
  te->caretTime = tbx_ticks_since_start();
  redraw(te);
}

void tbx_text_key(int16_t character, TbxTextEditHandle te) {
  if (!te) return;
  // Only the low byte of the code counts.
  uint8_t c = static_cast<uint8_t>(character);
  int16_t a = std::min(te->selStart, te->selEnd), b = std::max(te->selStart, te->selEnd);
  switch (c) {
    case 8:
      // With nothing selected, the range is widened one position to the left, so the same
      // replacement deletes either the selection or what precedes the caret. Code 127 does this to
      // the right.
      if (a == b && a > 0) --a;
      te->selStart = a;
      te->selEnd = b;
      replace_selection(te, "");
      break;
    case 127:
      if (a == b && b < te->teLength) ++b;
      te->selStart = a;
      te->selEnd = b;
      replace_selection(te, "");
      break;
    case 28:
      // With a selection, this only collapses it to its left edge; without one, the caret moves
      // one position left. Code 29 mirrors this at the right edge.
      te->selStart = te->selEnd = te->clickAnchor = (a == b && a > 0) ? static_cast<int16_t>(a - 1) : a;
      break;
    case 29:
      te->selStart = te->selEnd = te->clickAnchor = (a == b && b < te->teLength) ? static_cast<int16_t>(b + 1) : b;
      break;
    case 1:
    case 30:
      te->selStart = te->selEnd = te->clickAnchor = 0;
      break;
    case 4:
    case 31:
      te->selStart = te->selEnd = te->clickAnchor = te->teLength;
      break;
    default:
      // One line: returns, tabs and the other control characters are not text.
      if (c < 32) return;
      replace_selection(te, std::string(1, static_cast<char>(c)));
      break;
  }
  te->caretOn = 1;
  te->caretTime = tbx_ticks_since_start();
  redraw(te);
}

void tbx_text_idle(TbxTextEditHandle te) {
  if (!te || !te->active || te->selStart != te->selEnd) return;
  uint32_t now = tbx_ticks_since_start();
  // Clicks and keys also reset caretTime, so the caret stays lit during typing.
  if (now - te->caretTime < kCaretTicks) return;
  te->caretTime = now;
  InPort p(te);
  if (!p.ok()) return;
  // Flipped together with the inversion, so the flag matches the screen and a full redraw shows
  // the same caret state.
  te->caretOn = !te->caretOn;
  draw_caret(te);
  show_drawn();
}

void tbx_text_update(const ShortRect* rect, TbxTextEditHandle te) {
  if (!te) return;
  ShortRect both;
  // A null rectangle redraws unconditionally; otherwise any overlap with the view repaints all of
  // it.
  if (rect && !tbx_intersect_rect(rect, &te->viewRect, &both)) return;
  redraw(te, false);
}

void tbx_text_set_selection(int32_t start, int32_t end, TbxTextEditHandle te) {
  if (!te) return;
  // Clamps first, then orders: for text of length 5, a request from 9 to 2 selects 2 to 5.
  // tbx_text_copy relies on the start not being after the end.
  start = std::clamp<int32_t>(start, 0, te->teLength);
  end = std::clamp<int32_t>(end, 0, te->teLength);
  te->selStart = static_cast<int16_t>(std::min(start, end));
  te->selEnd = static_cast<int16_t>(std::max(start, end));
  te->clickAnchor = te->selStart;
  if (te->active) redraw(te);
}

void tbx_text_set_alignment(int16_t just, TbxTextEditHandle te) {
  if (!te) return;
  // Nothing is drawn here; the new alignment shows at the next redraw.
  te->just = just;
  te->scroll = 0;
}

void tbx_text_get_style(int16_t, TbxTextStyle* style, int16_t* line_height, int16_t* ascent,
                        TbxTextEditHandle te) {
  if (!te) return;
  TbxFontInfo fi;
  {
    // Line height and ascent belong to the record's font, so that font must be in the port while
    // it is measured.
    InPort p(te);
    if (p.ok()) tbx_get_font_info(&fi);
  }
  if (style) {
    style->font = te->txFont;
    style->face = te->txFace;
    style->size = te->txSize;
    if (te->inPort) style->color = te->inPort->rgbFgColor;
  }
  if (line_height) *line_height = static_cast<int16_t>(fi.ascent + fi.descent + fi.leading);
  if (ascent) *ascent = fi.ascent;
}

void tbx_text_set_style(int16_t mode, const TbxTextStyle* style, bool redraw_now, TbxTextEditHandle te) {
  if (!te || !style) return;
  // Each bit of mode copies one field, leaving the others as they were.
  if (mode & kTbxStyleFont) te->txFont = style->font;
  if (mode & kTbxStyleFace) te->txFace = style->face;
  if (mode & kTbxStyleSize) te->txSize = style->size;
  if (redraw_now) redraw(te);
}

void tbx_text_auto_view(bool on, TbxTextEditHandle te) {
  if (!te) return;
  te->autoView = on ? 1 : 0;
  // Turning it on takes effect at the next drawing, where keep_caret_in_view works out the scroll.
  if (!on) te->scroll = 0;
}

void tbx_text_set_text(const void* text, int32_t length, TbxTextEditHandle te) {
  // Null text is accepted only with length 0, which empties the field. No redraw follows.
  if (!te || length < 0 || (!text && length)) return;
  // The text is copied into a string before store resizes the handle, so it may point into the
  // field's own text.
  if (store(te, std::string(static_cast<const char*>(text ? text : ""), static_cast<size_t>(length))))
    te->selStart = te->selEnd = te->clickAnchor = te->teLength;
}


void tbx_text_copy(TbxTextEditHandle te) {
  if (!te || te->selStart == te->selEnd) return;
  std::string sel = tbx::text_edit_text(te).substr(static_cast<size_t>(te->selStart),
                                       static_cast<size_t>(te->selEnd - te->selStart));
  // New data is put only after the old contents were cleared; access is ended either way. An empty
  // selection returns earlier and leaves the clipboard as it was.
  if (tbx_clear_scrap() == 0) tbx_put_scrap(static_cast<int32_t>(sel.size()), kTbxScrapText, sel.data());
  tbx_end_clipboard_access();
}

void tbx_text_cut(TbxTextEditHandle te) {
  if (!te || te->selStart == te->selEnd) return;
  // Copying has to come first, as the replacement removes the text and collapses the selection.
  tbx_text_copy(te);
  replace_selection(te, "");
  redraw(te);
}

void tbx_text_paste(TbxTextEditHandle te) {
  if (!te) return;
  // The first call, without a handle, only asks for the size; the second fetches the data.
  int32_t n = tbx_get_scrap(nullptr, kTbxScrapText, nullptr);
  if (n <= 0) return;
  TbxHandle h = tbx_alloc_handle(n + 1);
  if (!h) return;
  int32_t got = tbx_get_scrap(h, kTbxScrapText, nullptr);
  if (got > 0) {
    // Bounded by the handle's size, so the string does not read past the block whatever count was
    // reported.
    std::string t(*h, static_cast<size_t>(std::min(got, tbx_get_handle_size(h))));
    // One line: the pasted text ends at its first line break.
    t = t.substr(0, t.find_first_of(std::string("\r\n\0", 3)));
    replace_selection(te, t);
    redraw(te);
  }
  tbx_free_handle(h);
}
