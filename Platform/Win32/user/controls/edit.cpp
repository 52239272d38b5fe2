// The "Edit" class: single-line and multi-line text fields with a selection, one level of undo,
// the clipboard, a text limit and the EN_ notifications. The text is the window text itself, so
// WM_GETTEXT answers what the field shows. Lines of a multi-line field end with "\r\n"; without
// ES_AUTOHSCROLL they wrap at the field's width.
#include <algorithm>
#include <cwctype>

#include "controls.h"
#include "win32_kernel.h"
#include "win32_strings.h"

namespace plat::user::controls {

namespace {

// Runs a text field from the messages its window gets: edit_proc hands keys, characters, painting
// and clipboard commands to helpers that work on the window's EditState. Typing, pasting, deleting
// and EM_REPLACESEL go through replace_selection, which saves the undo text, edits the window
// text, lays it out again, scrolls to the caret, redraws and tells the parent. Positions are
// character indexes into that text; layout, pos_to_point and point_to_pos turn them into lines and
// pixels and back. After a change of text, font, size or margins, relayout must run before the
// lines are read again.
constexpr size_t kDefaultLimit = 32767;

// One displayed row. A wrapped paragraph gives several rows, and the next row's start then equals
// this row's start plus length. After a real line break it lies two further on: "ab\r\ncd" gives
// {0,2} and {4,2}.
struct Line {
  size_t start = 0;   // index of the first character
  size_t length = 0;  // characters shown (without the line break)
};

// Per-window state, made in WM_NCCREATE and dropped in WM_NCDESTROY. The text itself is not here
// but in the Window, so anchor, caret and lines must be brought back in step whenever that text
// changes.
struct EditState : ControlState {
  // The anchor stays put while the selection is extended and may lie after the caret. Use
  // sel_start and sel_end where order matters; equal values mean nothing is selected.
  size_t anchor = 0;  // selection: from anchor to caret
  size_t caret = 0;
  // Bounds what the user types or pastes. WM_SETTEXT and EM_REPLACESEL may leave a longer text.
  size_t limit = kDefaultLimit;
  bool modified = false;
  bool focused = false;
  bool dragging = false;
  // The whole text before the last undoable replacement; no value means there is nothing to undo.
  // An empty string is a valid entry, so test the optional and not the string.
  std::optional<std::wstring> undo_text;
  size_t undo_anchor = 0, undo_caret = 0;
  wchar_t password = L'*';
  int left_margin = 1, right_margin = 1;
  int x_offset = 0;           // horizontal scroll in pixels
  size_t first_line = 0;      // multi-line: top line shown
  // Set by EM_SETRECT or EM_SETRECTNP. While it has a value, it replaces the rectangle worked out
  // from the client area, so margins and window size no longer affect the layout.
  std::optional<RECT> format_rect;
  // Holds at least one entry once layout has run, even for an empty text. Much of the code indexes
  // it without checking for that.
  std::vector<Line> lines;    // multi-line layout, remade on every change
};

// Callers test the result for null, since messages can arrive when the window has no state.
EditState* st(HWND h) { return state<EditState>(h); }
bool multiline(HWND h) { return (style_of(h) & ES_MULTILINE) != 0; }
bool read_only(HWND h) { return (style_of(h) & ES_READONLY) != 0; }
// Gives a live reference to the window text, so an assignment through it changes what the window
// holds. It does not update lines or the selection; the caller does that.
std::wstring& text_ref(HWND h) {
  static std::wstring none;
  Window* w = win(h);
  return w ? w->text : none;
}

size_t sel_start(const EditState& s) { return std::min(s.anchor, s.caret); }
size_t sel_end(const EditState& s) { return std::max(s.anchor, s.caret); }

// What the field shows for its text: password characters instead of the text itself.
std::wstring shown(HWND h, const std::wstring& t) {
  if (!multiline(h) && (style_of(h) & ES_PASSWORD)) {
    EditState* s = st(h);
    // One mask character per text character, so an index into the masked string is also an index
    // into the real text. That lets measuring and hit testing work on what is shown.
    return std::wstring(t.size(), s && s->password ? s->password : L'*');
  }
  return t;
}

RECT format_rect(HWND h, const EditState& s) {
  if (s.format_rect) return *s.format_rect;
  RECT r = client_rect(h);
  r.left += s.left_margin;
  r.right -= s.right_margin;
  // Margins wider than the client area give a rectangle of width zero, not a negative one.
  if (r.right < r.left) r.right = r.left;
  return r;
}

// Pixel x of each character boundary of a piece of text: x[i] is where character i starts.
std::vector<int> boundaries(HDC dc, std::wstring_view text) {
  // One entry more than there are characters: x[0] stays 0 and the last entry is the width of the
  // whole piece.
  std::vector<int> x(text.size() + 1, 0);
  // Measures growing prefixes instead of adding up single characters, so the boundaries agree with
  // the prefix widths that pos_to_point and show_caret get from the same call.
  for (size_t i = 1; i <= text.size(); ++i) {
    SIZE sz{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(i), &sz);
    x[i] = sz.cx;
  }
  return x;
}

int line_height(HDC dc) {
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  // At least 1, because callers divide by the line height.
  return std::max<int>(1, tm.tmHeight);
}

// A DC of the field with its font, for measuring.
class MeasureDc {
 public:
  explicit MeasureDc(HWND h) : h_(h), dc_(GetDC(h)) { old_ = dc_ ? SelectObject(dc_, font_of(h)) : nullptr; }
  ~MeasureDc() {
    if (dc_) {
      SelectObject(dc_, old_);
      ReleaseDC(h_, dc_);
    }
  }
  HDC get() const { return dc_; }

 private:
  HWND h_;
  HDC dc_;
  HGDIOBJ old_;
};

void layout(HWND h, EditState& s, HDC dc) {
  s.lines.clear();
  const std::wstring& t = text_ref(h);
  if (!multiline(h)) {
    // A single-line field is one row over the whole text, whatever its width; the part that does
    // not fit is reached through x_offset.
    s.lines.push_back({0, t.size()});
    return;
  }
  bool wrap = !(style_of(h) & ES_AUTOHSCROLL);
  RECT fr = format_rect(h, s);
  // At least one pixel, so a field without room still gets a layout.
  int width = std::max<int>(1, fr.right - fr.left);
  // Each round handles one paragraph up to the next "\r\n". A text ending in a break gets a final
  // empty row for the caret: "ab\r\n" gives {0,2} and {4,0}.
  size_t i = 0;
  for (;;) {
    size_t end = t.find(L"\r\n", i);
    size_t para_end = end == std::wstring::npos ? t.size() : end;
    size_t start = i;
    // An empty paragraph goes to the other branch, as the wrapping loop would add no row for it.
    if (wrap && para_end > start) {
      while (start < para_end) {
        std::wstring_view rest(t.data() + start, para_end - start);
        std::vector<int> x = boundaries(dc, rest);
        // Starts from the whole rest and shrinks until it fits, but keeps at least one character,
        // so a very narrow field still makes progress.
        size_t fit = rest.size();
        while (fit > 1 && x[fit] > width) --fit;
        // With "aaa bbb" and room for three characters, fit is 3 and the search from index 3 finds
        // the space there. The row becomes "aaa " and the next starts at "bbb"; the space may hang
        // over the edge.
        if (fit < rest.size()) {
          // Break after the last space that fits, or mid-word when a word is wider than the line.
          size_t space = rest.rfind(L' ', fit);
          if (space != std::wstring_view::npos && space > 0) fit = space + 1;
        }
        s.lines.push_back({start, std::min(fit, rest.size())});
        start += std::max<size_t>(fit, 1);
      }
    } else {
      s.lines.push_back({start, para_end - start});
    }
    if (end == std::wstring::npos) break;
    // Skips both characters of the break, so they belong to no row's length.
    i = end + 2;
  }
  if (s.lines.empty()) s.lines.push_back({0, 0});
}

// Rebuilds the rows but neither scrolls nor repaints; callers add show_caret and redraw as they
// need.
void relayout(HWND h) {
  EditState* s = st(h);
  if (!s) return;
  MeasureDc m(h);
  layout(h, *s, m.get());
}

// Searches from the last row back for the first one starting at or before pos. A position where a
// wrapped row ends and the next begins therefore counts as the next row's start, while one inside
// a line break stays with the row before it.
size_t line_of(const EditState& s, size_t pos) {
  for (size_t i = s.lines.size(); i-- > 0;)
    if (s.lines[i].start <= pos) return i;
  return 0;
}

// Screen position of a character in client coordinates, before scrolling is applied.
POINT pos_to_point(HWND h, EditState& s, HDC dc, size_t pos) {
  size_t li = line_of(s, pos);
  const Line& l = s.lines[li];
  const std::wstring& t = text_ref(h);
  // Stops at the row's visible end, so a position inside the line break measures like the end of
  // the row.
  std::wstring piece = shown(h, t.substr(l.start, std::min(pos, l.start + l.length) - l.start));
  SIZE sz{};
  GetTextExtentPoint32W(dc, piece.c_str(), static_cast<int>(piece.size()), &sz);
  int lh = line_height(dc);
  // The y already counts from first_line, but x is only the width from the row's start. Callers
  // add the format rectangle, text_top and line_origin, and subtract x_offset.
  return POINT{sz.cx, static_cast<LONG>((static_cast<int>(li) - static_cast<int>(s.first_line)) * lh)};
}

// The x where a line's text starts, by alignment (single-line fields that fit, and wrapped
// multi-line fields).
int line_origin(HWND h, EditState& s, HDC dc, const Line& l) {
  DWORD style = style_of(h);
  DWORD align = style & (ES_CENTER | ES_RIGHT);
  if (!align) return 0;
  RECT fr = format_rect(h, s);
  std::wstring piece = shown(h, text_ref(h).substr(l.start, l.length));
  SIZE sz{};
  GetTextExtentPoint32W(dc, piece.c_str(), static_cast<int>(piece.size()), &sz);
  int room = (fr.right - fr.left) - sz.cx;
  // Text as wide as the field or wider starts at the left edge, whatever the alignment, and is
  // moved by x_offset instead.
  if (room <= 0) return 0;
  // With 100 pixels of room and text 40 wide, centred text starts at 30 and right-aligned text at
  // 60. When both style bits are set, centring wins.
  return (align & ES_CENTER) ? room / 2 : room;
}

int text_top(HWND h, HDC dc) {
  RECT rc = client_rect(h);
  // Leaves one pixel above the text when the field is at least two pixels taller than a line.
  return (rc.bottom - rc.top) >= line_height(dc) + 2 ? 1 : 0;
}

// Turns a client point into the nearest character position. Points outside the text are drawn to
// the closest row and to that row's start or end, so a drag may leave the field.
size_t point_to_pos(HWND h, EditState& s, HDC dc, POINT p) {
  RECT fr = format_rect(h, s);
  int lh = line_height(dc);
  long row = multiline(h) ? static_cast<long>(s.first_line) + (p.y - fr.top - text_top(h, dc)) / lh : 0;
  // Integer division rounds towards zero, so a point just above the text would count as the first
  // visible row. Taking the row before it lets an upward drag scroll.
  if (p.y - fr.top - text_top(h, dc) < 0 && multiline(h)) row = static_cast<long>(s.first_line) - 1;
  // Relies on lines holding at least one row; otherwise the upper bound would be -1.
  row = std::clamp<long>(row, 0, static_cast<long>(s.lines.size()) - 1);
  const Line& l = s.lines[static_cast<size_t>(row)];
  int x = p.x - fr.left + s.x_offset - line_origin(h, s, dc, l);
  std::vector<int> b = boundaries(dc, shown(h, text_ref(h).substr(l.start, l.length)));
  size_t best = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    if (b[i] <= x) best = i;
    if (i + 1 < b.size() && x >= b[i] && x < b[i + 1]) {
      // The nearer edge of the character wins. For one from x 10 to 18, a click at 13 gives the
      // position before it and a click at 14 the one after it.
      best = (x - b[i]) * 2 >= (b[i + 1] - b[i]) ? i + 1 : i;
      break;
    }
  }
  return l.start + std::min(best, l.length);
}

// Scrolls so that the caret shows.
void show_caret(HWND h, EditState& s) {
  MeasureDc m(h);
  HDC dc = m.get();
  RECT fr = format_rect(h, s);
  int width = fr.right - fr.left;
  size_t li = line_of(s, s.caret);
  if (multiline(h)) {
    int lh = line_height(dc);
    // Counts whole rows, at least one. With 5 visible and the caret on row 7, first_line becomes
    // 3, which puts the caret on the bottom row.
    size_t visible = static_cast<size_t>(std::max(1, static_cast<int>((fr.bottom - fr.top) / lh)));
    if (li < s.first_line) s.first_line = li;
    else if (li >= s.first_line + visible) s.first_line = li - visible + 1;
  }
  const Line& l = s.lines[li];
  std::wstring piece = shown(h, text_ref(h).substr(l.start, s.caret - l.start));
  SIZE sz{};
  GetTextExtentPoint32W(dc, piece.c_str(), static_cast<int>(piece.size()), &sz);
  int x = sz.cx;
  // Scrolls a quarter of the width further than needed, so that typing at the edge does not scroll
  // on each key. With width 100, offset 0 and x 130 the offset becomes 55, and the caret stands at
  // 75.
  if (x - s.x_offset > width) s.x_offset = x - width + std::max(1, width / 4);
  if (x < s.x_offset) s.x_offset = std::max(0, x - std::max(1, width / 4));
  // In such a field typed and pasted text is cut to the width in replace_selection, so it is not
  // scrolled.
  if (!multiline(h) && !(style_of(h) & ES_AUTOHSCROLL)) s.x_offset = 0;
}

void redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

// Sets both ends, scrolls to the caret and repaints. Positions past the end are cut to the text
// length, so callers may pass large values; anchor may be greater than caret.
void set_selection(HWND h, size_t anchor, size_t caret) {
  EditState* s = st(h);
  if (!s) return;
  size_t n = text_ref(h).size();
  anchor = std::min(anchor, n);
  caret = std::min(caret, n);
  // A position never falls between the two characters of a line break.
  auto fix = [&](size_t p) {
    const std::wstring& t = text_ref(h);
    return (p > 0 && p < t.size() && t[p - 1] == L'\r' && t[p] == L'\n') ? p - 1 : p;
  };
  s->anchor = fix(anchor);
  s->caret = fix(caret);
  show_caret(h, *s);
  redraw(h);
}

void notify_change(HWND h) {
  // The parent may destroy the window while it handles EN_UPDATE, hence the check before
  // EN_CHANGE.
  notify_parent(h, EN_UPDATE);
  if (IsWindow(h)) notify_parent(h, EN_CHANGE);
}

// Must run before the text and selection change. It overwrites the earlier entry, which is why
// there is one level of undo.
void remember_undo(HWND h, EditState& s) {
  s.undo_text = text_ref(h);
  s.undo_anchor = s.anchor;
  s.undo_caret = s.caret;
}

// Replaces the selection with text as the user does it: the limit holds, the style's case and
// digit rules apply and the parent hears of the change. False when nothing could be inserted.
bool replace_selection(HWND h, std::wstring text, bool can_undo, bool user) {
  EditState* s = st(h);
  if (!s) return false;
  DWORD style = style_of(h);
  if (!multiline(h)) {
    // A single line takes the pasted text up to its first line break.
    size_t br = text.find_first_of(L"\r\n");
    if (br != std::wstring::npos) text.resize(br);
  }
  // Case is changed before the width is measured below, since capitals and small letters differ in
  // width. ES_NUMBER is not looked at here: char_typed and paste filter digits themselves.
  if (style & ES_UPPERCASE) for (auto& c : text) c = static_cast<wchar_t>(std::towupper(c));
  if (style & ES_LOWERCASE) for (auto& c : text) c = static_cast<wchar_t>(std::towlower(c));
  std::wstring& t = text_ref(h);
  size_t a = sel_start(*s), b = sel_end(*s);
  // The length left once the selection is gone. With limit 10, 9 characters and 2 of them
  // selected, 7 remain, so 3 of the new characters fit.
  size_t after = t.size() - (b - a);
  bool truncated = false;
  if (user && after + text.size() > s->limit) {
    text.resize(s->limit > after ? s->limit - after : 0);
    truncated = true;
  }
  if (user && !multiline(h) && !(style & ES_AUTOHSCROLL)) {
    // Without horizontal scrolling the text may not grow wider than the field.
    MeasureDc m(h);
    RECT fr = format_rect(h, *s);
    while (!text.empty()) {
      std::wstring next = shown(h, t.substr(0, a) + text + t.substr(b));
      SIZE sz{};
      GetTextExtentPoint32W(m.get(), next.c_str(), static_cast<int>(next.size()), &sz);
      if (sz.cx <= fr.right - fr.left) break;
      // Drops characters from the end of the new text, one at a time, until the whole line fits;
      // the existing text is not shortened.
      text.pop_back();
      truncated = true;
    }
  }
  // Returns before the undo entry is saved, so a refused key does not cost the user the last undo.
  // With a selection the replacement goes on, because deleting is still a change.
  if (truncated && text.empty() && a == b) {
    notify_parent(h, EN_MAXTEXT);
    return false;
  }
  if (can_undo) remember_undo(h, *s);
  t = t.substr(0, a) + text + t.substr(b);
  // Puts the caret behind the inserted text with nothing selected. This comes before relayout and
  // show_caret, which need the new text and the new caret.
  s->anchor = s->caret = a + text.size();
  s->modified = true;
  relayout(h);
  if ((s = st(h))) show_caret(h, *s);
  redraw(h);
  notify_change(h);
  // EN_MAXTEXT follows the change messages when part of the text went in. The window is checked
  // again because their handlers may have destroyed it.
  if (truncated && IsWindow(h)) notify_parent(h, EN_MAXTEXT);
  return true;
}

std::wstring selected_text(HWND h) {
  EditState* s = st(h);
  if (!s) return {};
  return text_ref(h).substr(sel_start(*s), sel_end(*s) - sel_start(*s));
}

void copy(HWND h) {
  // Keeps the hidden text of a password field off the clipboard.
  if (style_of(h) & ES_PASSWORD) return;
  std::wstring t = selected_text(h);
  if (t.empty()) return;
  if (!OpenClipboard(h)) return;
  EmptyClipboard();
  std::u16string u = to_utf16(t);
  // CF_UNICODETEXT holds two-byte units with a closing zero, hence one unit more than the text.
  // The text is converted first and written byte by byte, low byte first, so the result does not
  // depend on the size of wchar_t.
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, (u.size() + 1) * 2);
  if (auto* p = static_cast<uint8_t*>(GlobalLock(g))) {
    for (size_t i = 0; i <= u.size(); ++i) {
      char16_t c = i < u.size() ? u[i] : 0;
      p[i * 2] = static_cast<uint8_t>(c & 0xFF);
      p[i * 2 + 1] = static_cast<uint8_t>(c >> 8);
    }
    GlobalUnlock(g);
    // The clipboard takes over the block here, so it is unlocked first and not freed by this
    // function.
    SetClipboardData(CF_UNICODETEXT, g);
  }
  CloseClipboard();
}

void paste(HWND h) {
  if (read_only(h) || !OpenClipboard(h)) return;
  std::wstring t;
  if (HANDLE g = GetClipboardData(CF_UNICODETEXT)) {
    SIZE_T n = GlobalSize(g);
    if (auto* p = static_cast<const uint8_t*>(GlobalLock(g))) {
      std::u16string u;
      // Reads whole two-byte units only and stops at a zero or at the end of the block, whichever
      // comes first, so data without a closing zero is not read past its end.
      for (SIZE_T i = 0; i + 1 < n; i += 2) {
        char16_t c = static_cast<char16_t>(p[i] | (p[i + 1] << 8));
        if (!c) break;
        u += c;
      }
      GlobalUnlock(g);
      t = from_utf16(u);
    }
  }
  // Closed before the text is inserted, because replace_selection calls the parent, whose handlers
  // may want the clipboard themselves.
  CloseClipboard();
  if (style_of(h) & ES_NUMBER) {
    // Pasting keeps no characters that could not be typed.
    t.erase(std::remove_if(t.begin(), t.end(), [](wchar_t c) { return c < L'0' || c > L'9'; }), t.end());
  }
  if (!t.empty()) replace_selection(h, t, true, true);
}

void clear(HWND h) {
  EditState* s = st(h);
  // Without this check an empty selection would still save an undo entry and report a change.
  if (!s || read_only(h) || sel_start(*s) == sel_end(*s)) return;
  replace_selection(h, L"", true, true);
}

bool is_word_char(wchar_t c) { return std::iswalnum(c) || c == L'_'; }

// Skips separators first and then the word, so it lands on a word's start. In "foo bar" it goes
// from 7 to 4 and from 4 to 0.
size_t word_left(const std::wstring& t, size_t p) {
  while (p > 0 && !is_word_char(t[p - 1])) --p;
  while (p > 0 && is_word_char(t[p - 1])) --p;
  return p;
}
// Skips the rest of the word and then the separators, landing on the start of the next word: from
// 0 to 4 in "foo bar".
size_t word_right(const std::wstring& t, size_t p) {
  while (p < t.size() && is_word_char(t[p])) ++p;
  while (p < t.size() && !is_word_char(t[p])) ++p;
  return p;
}

void undo(HWND h) {
  EditState* s = st(h);
  if (!s || !s->undo_text) return;
  // Text and selection are copied before they are overwritten, because they become the new undo
  // entry further down.
  std::wstring cur = text_ref(h);
  size_t ca = s->anchor, cc = s->caret;
  text_ref(h) = *s->undo_text;
  s->anchor = s->undo_anchor;
  s->caret = s->undo_caret;
  // Undoing again redoes.
  s->undo_text = cur;
  s->undo_anchor = ca;
  s->undo_caret = cc;
  s->modified = true;
  relayout(h);
  if ((s = st(h))) show_caret(h, *s);
  redraw(h);
  notify_change(h);
}

// Handles navigation, deleting and the Insert shortcuts. Characters, Backspace and Enter arrive
// through char_typed instead.
void key_down(HWND h, WPARAM vk) {
  EditState* s = st(h);
  if (!s) return;
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  const std::wstring& t = text_ref(h);
  size_t caret = s->caret;
  size_t li = line_of(*s, caret);
  // With Shift the anchor stays and the selection grows or shrinks; without it both ends move and
  // the selection collapses.
  auto move = [&](size_t to) { set_selection(h, shift ? s->anchor : to, to); };
  // Finds the caret's pixel position, shifts it by whole rows and asks point_to_pos for the
  // character there, so the caret keeps roughly its column even with proportional fonts.
  auto vertical = [&](long lines) {
    MeasureDc m(h);
    POINT p = pos_to_point(h, *s, m.get(), caret);
    long target = std::clamp<long>(static_cast<long>(li) + lines, 0, static_cast<long>(s->lines.size()) - 1);
    RECT fr = format_rect(h, *s);
    int lh = line_height(m.get());
    // Aims at the middle of the target row, so rounding cannot pick a neighbour. Adding
    // line_origin and subtracting x_offset reverses what point_to_pos does with them.
    POINT at{p.x + fr.left - s->x_offset + line_origin(h, *s, m.get(), s->lines[li]),
             static_cast<LONG>(fr.top + text_top(h, m.get()) + (target - static_cast<long>(s->first_line)) * lh + lh / 2)};
    move(point_to_pos(h, *s, m.get(), at));
  };
  switch (vk) {
    case VK_LEFT:
      // An arrow without Shift or Ctrl first collapses a selection to the edge on that side;
      // otherwise it steps one character, taking "\r\n" as one.
      if (!shift && sel_start(*s) != sel_end(*s) && !ctrl) move(sel_start(*s));
      else move(ctrl ? word_left(t, caret) : caret > 0 ? (caret >= 2 && t[caret - 1] == L'\n' && t[caret - 2] == L'\r' ? caret - 2 : caret - 1) : 0);
      break;
    case VK_RIGHT:
      if (!shift && sel_start(*s) != sel_end(*s) && !ctrl) move(sel_end(*s));
      else move(ctrl ? word_right(t, caret) : caret < t.size() ? (t[caret] == L'\r' && caret + 1 < t.size() && t[caret + 1] == L'\n' ? caret + 2 : caret + 1) : t.size());
      break;
    case VK_HOME: move(ctrl ? 0 : s->lines[li].start); break;
    case VK_END: move(ctrl ? t.size() : s->lines[li].start + s->lines[li].length); break;
    case VK_UP:
      if (multiline(h)) vertical(-1);
      else move(ctrl ? word_left(t, caret) : caret > 0 ? caret - 1 : 0);
      break;
    case VK_DOWN:
      if (multiline(h)) vertical(1);
      else move(ctrl ? word_right(t, caret) : std::min(caret + 1, t.size()));
      break;
    case VK_PRIOR:
    case VK_NEXT:
      if (multiline(h)) {
        MeasureDc m(h);
        RECT fr = format_rect(h, *s);
        long page = std::max<long>(1, (fr.bottom - fr.top) / line_height(m.get()));
        vertical(vk == VK_PRIOR ? -page : page);
      }
      break;
    case VK_DELETE:
      if (read_only(h)) break;
      if (shift) {
        copy(h);
        clear(h);
      } else if (sel_start(*s) == sel_end(*s)) {
        if (caret < t.size()) {
          size_t n = (t[caret] == L'\r' && caret + 1 < t.size() && t[caret + 1] == L'\n') ? 2 : 1;
          // Selects the character after the caret, or both halves of a line break, so that the
          // normal replacement deletes it with undo, limits and messages handled in one place.
          s->anchor = caret + n;
          replace_selection(h, L"", true, true);
        }
      } else {
        clear(h);
      }
      break;
    case VK_INSERT:
      if (ctrl) copy(h);
      else if (shift) paste(h);
      break;
    default: break;
  }
}

// Control codes are dealt with first, since Ctrl with a letter arrives as a code below 32. What is
// left is checked and inserted as ordinary text.
void char_typed(HWND h, wchar_t c) {
  EditState* s = st(h);
  if (!s) return;
  DWORD style = style_of(h);
  switch (c) {
    case 1: set_selection(h, 0, text_ref(h).size()); return;  // Ctrl+A
    case 3: copy(h); return;                                  // Ctrl+C
    case 22: paste(h); return;                                // Ctrl+V
    case 24:                                                  // Ctrl+X
      if (!read_only(h)) {
        copy(h);
        clear(h);
      }
      return;
    case 26: undo(h); return;  // Ctrl+Z
    case 8: {                  // Backspace
      if (read_only(h)) return MessageBeep(0), void();
      if (sel_start(*s) == sel_end(*s)) {
        if (s->caret == 0) return;
        const std::wstring& t = text_ref(h);
        size_t n = (s->caret >= 2 && t[s->caret - 1] == L'\n' && t[s->caret - 2] == L'\r') ? 2 : 1;
        // Extends an empty selection back over one character, or over a whole "\r\n", and lets
        // replace_selection delete it.
        s->anchor = s->caret - n;
      }
      replace_selection(h, L"", true, true);
      return;
    }
    case 13:
      if (!multiline(h) || read_only(h)) return MessageBeep(0), void();
      replace_selection(h, L"\r\n", true, true);
      return;
    case 9:
      if (multiline(h) && !read_only(h)) replace_selection(h, L"\t", true, true);
      return;
    default: break;
  }
  // Drops the control codes that no case above took, so they do not end up in the text.
  if (c < 32 || c == 127) return;
  if (read_only(h)) return MessageBeep(0), void();
  if ((style & ES_NUMBER) && (c < L'0' || c > L'9')) return MessageBeep(0), void();
  if (!replace_selection(h, std::wstring(1, c), true, true)) MessageBeep(0);
}

// Paints background, selection, text and caret in that order, each over the one before.
// WM_ERASEBKGND does nothing because the whole client area is filled here.
void paint(HWND h, HDC given) {
  EditState* s = st(h);
  ControlDc cdc(h, true, given);
  HDC dc = cdc.dc();
  if (!dc || !s) return;
  bool enabled = IsWindowEnabled(h) != 0;
  HBRUSH bg = control_brush(h, dc, (read_only(h) || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  RECT rc = client_rect(h);
  FillRect(dc, &rc, bg ? bg : GetSysColorBrush(COLOR_WINDOW));
  // Read after control_brush has had the DC, so a text colour set on it there is used. A disabled
  // field shows grey regardless.
  COLORREF text_colour = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  RECT fr = format_rect(h, *s);
  int lh = line_height(dc);
  int top = fr.top + text_top(h, dc);
  bool show_sel = s->focused || (style_of(h) & ES_NOHIDESEL);
  size_t a = sel_start(*s), b = sel_end(*s);
  const std::wstring& t = text_ref(h);
  SetBkMode(dc, TRANSPARENT);
  // Limits drawing to the format rectangle sideways, so text scrolled by x_offset does not run
  // into the margins.
  HRGN clip = CreateRectRgn(fr.left, rc.top, fr.right, rc.bottom);
  SelectClipRgn(dc, clip);
  size_t count = multiline(h) ? s->lines.size() : 1;
  for (size_t li = multiline(h) ? s->first_line : 0; li < count; ++li) {
    int y = top + static_cast<int>(li - (multiline(h) ? s->first_line : 0)) * lh;
    if (y >= rc.bottom) break;
    const Line& l = s->lines[li];
    std::wstring piece = shown(h, t.substr(l.start, l.length));
    int x0 = fr.left - s->x_offset + line_origin(h, *s, dc, l);
    std::vector<int> bx = boundaries(dc, piece);
    if (show_sel && a != b && a < l.start + l.length + (li + 1 < count ? 1 : 0) && b > l.start) {
      size_t from = std::max(a, l.start) - l.start, to = std::min(b, l.start + l.length) - l.start;
      // A selected line break shows as four extra pixels, which also makes an empty selected row
      // visible. With "ab\r\ncd" and 1 to 5 selected, row 0 highlights "b" plus the four pixels
      // and row 1 highlights "c".
      RECT sr{x0 + bx[from], y, x0 + bx[to] + (b > l.start + l.length && li + 1 < count ? 4 : 0), y + lh};
      FillRect(dc, &sr, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    // Tabs show as space; everything else as it stands.
    for (auto& c : piece)
      if (c == L'\t') c = L' ';
    // Draws each character at its own boundary, so selected ones can have another colour while all
    // stay where hit testing and the caret expect them.
    for (size_t i = 0; i < piece.size(); ++i) {
      size_t pos = l.start + i;
      bool selected = show_sel && pos >= a && pos < b;
      SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text_colour);
      TextOutW(dc, x0 + bx[i], y, &piece[i], 1);
    }
    // The caret is a filled bar one pixel wide, drawn as part of the field, so moving it needs a
    // repaint; set_selection asks for one.
    if (s->focused && li == line_of(*s, s->caret)) {
      size_t off = std::min(s->caret - l.start, l.length);
      RECT caret{x0 + bx[off], y, x0 + bx[off] + 1, y + lh};
      FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
  }
  // The clip region is taken out of the DC before it is deleted.
  SelectClipRgn(dc, nullptr);
  DeleteObject(clip);
}

LRESULT get_line(HWND h, WPARAM line, LPARAM lp) {
  EditState* s = st(h);
  auto* buf = reinterpret_cast<wchar_t*>(lp);
  if (!s || !buf) return 0;
  size_t li = multiline(h) ? static_cast<size_t>(line) : 0;
  if (li >= s->lines.size()) return 0;
  // By the EM_GETLINE convention the caller puts the buffer size, in characters, into the first
  // word. It must be read before the copy overwrites it.
  size_t size = static_cast<WORD>(buf[0]);
  const Line& l = s->lines[li];
  size_t n = std::min(size, l.length);
  text_ref(h).copy(buf, n, l.start);
  // The count returned is the only sign of where the line ends: no closing zero is written.
  return static_cast<LRESULT>(n);
}

}  // namespace

// The window procedure of the class. The state pointer is fetched on entry and may be null;
// handlers that call out to other windows fetch it again before they go on using it.
LRESULT edit_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  EditState* s = st(h);
  switch (msg) {
    case WM_NCCREATE: {
      s = make_state<EditState>(h);
      LRESULT r = DefWindowProcW(h, msg, wp, lp);
      if (auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp)) {
        // A multi-line field's line breaks are "\r\n"; a single line keeps none.
        if (!(cs->style & ES_MULTILINE)) {
          std::wstring& t = text_ref(h);
          size_t br = t.find_first_of(L"\r\n");
          if (br != std::wstring::npos) t.resize(br);
        }
      }
      return r;
    }
    case WM_CREATE:
      // The first layout. Later messages index the lines directly, so it has to happen before they
      // arrive.
      relayout(h);
      return 0;
    case WM_NCDESTROY:
      drop_state(h);
      return DefWindowProcW(h, msg, wp, lp);
    case WM_SIZE:
      relayout(h);
      if ((s = st(h))) show_caret(h, *s);
      redraw(h);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased, since paint fills it.
      return 1;
    case WM_PAINT:
      paint(h, reinterpret_cast<HDC>(wp));
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lp) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_IBEAM)));
        return TRUE;
      }
      return DefWindowProcW(h, msg, wp, lp);
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // A multi-line field takes Enter only with ES_WANTRETURN; Tab and Escape stay the dialog's.
      if (multiline(h) && lp) {
        auto* m = reinterpret_cast<const MSG*>(lp);
        if (m->message == WM_KEYDOWN && m->wParam == VK_RETURN && (style_of(h) & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
      }
      return code;
    }
    case WM_SETFONT:
      if (Window* w = win(h)) w->font = reinterpret_cast<HFONT>(wp);
      relayout(h);
      if (LOWORD(lp)) redraw(h);
      return 0;
    case WM_SETTEXT: {
      if (!s) return FALSE;
      // Copied before the window text is assigned, so a pointer into the present text is still
      // read correctly.
      std::wstring t = lp ? reinterpret_cast<const wchar_t*>(lp) : L"";
      if (!multiline(h)) {
        size_t br = t.find_first_of(L"\r\n");
        if (br != std::wstring::npos) t.resize(br);
      }
      text_ref(h) = t;
      // Old positions, scrolling and undo refer to the text just replaced, so they are reset
      // before the new layout.
      s->anchor = s->caret = 0;
      s->x_offset = 0;
      s->first_line = 0;
      s->modified = false;
      s->undo_text.reset();
      relayout(h);
      redraw(h);
      // Set texts are announced on a single line only.
      if (!multiline(h)) notify_change(h);
      return TRUE;
    }
    case WM_SETFOCUS:
      if (!s) return 0;
      s->focused = true;
      redraw(h);
      notify_parent(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (!s) return 0;
      s->focused = false;
      s->dragging = false;
      redraw(h);
      notify_parent(h, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      if (!s) return 0;
      if (GetFocus() != h) SetFocus(h);
      // SetFocus runs the focus handlers of both windows and the parent's, so the state is fetched
      // again.
      if (!(s = st(h))) return 0;
      MeasureDc m(h);
      size_t pos = point_to_pos(h, *s, m.get(), POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      // With Shift the old anchor stays and the click extends the selection. The anchor is
      // otherwise the point from which a drag selects.
      set_selection(h, (wp & MK_SHIFT) ? s->anchor : pos, pos);
      s->dragging = true;
      SetCapture(h);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      if (!s) return 0;
      const std::wstring& t = text_ref(h);
      // Starts from the caret that the first click of the pair has placed, not from the mouse
      // position in lp.
      size_t p = std::min(s->caret, t.size());
      size_t a = p, b = p;
      while (a > 0 && is_word_char(t[a - 1])) --a;
      while (b < t.size() && is_word_char(t[b])) ++b;
      set_selection(h, a, b);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s && s->dragging && GetCapture() == h) {
        MeasureDc m(h);
        size_t pos = point_to_pos(h, *s, m.get(), POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        // Small movements within the same character are skipped, which saves a repaint for each.
        if (pos != s->caret) set_selection(h, s->anchor, pos);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s && s->dragging) {
        s->dragging = false;
        if (GetCapture() == h) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (s) s->dragging = false;
      return 0;
    case WM_KEYDOWN: {
      // The edit field of a combo box leaves the list keys to its combo box.
      HWND parent = GetParent(h);
      Window* pw = win(parent);
      bool in_combo = pw && pw->cls && iequals(pw->cls->name, L"ComboBox");
      // Enter and Escape go to the combo box only while its list is open; otherwise the field
      // handles them itself.
      if (in_combo && (wp == VK_UP || wp == VK_DOWN || wp == VK_PRIOR || wp == VK_NEXT || wp == VK_F4 ||
                       ((wp == VK_RETURN || wp == VK_ESCAPE) && SendMessageW(parent, CB_GETDROPPEDSTATE, 0, 0)))) {
        SendMessageW(parent, WM_KEYDOWN, wp, lp);
        return 0;
      }
      key_down(h, wp);
      return 0;
    }
    case WM_CHAR:
      char_typed(h, static_cast<wchar_t>(wp));
      return 0;
    case WM_COPY:
      copy(h);
      return 0;
    case WM_CUT:
      if (!read_only(h)) {
        copy(h);
        clear(h);
      }
      return 0;
    case WM_PASTE:
      paste(h);
      return 0;
    case WM_CLEAR:
      clear(h);
      return 0;
    case WM_UNDO:
    case EM_UNDO:
      if (!s || !s->undo_text) return FALSE;
      undo(h);
      return TRUE;
    case EM_CANUNDO:
      return s && s->undo_text ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      if (s) s->undo_text.reset();
      return 0;
    case EM_GETSEL: {
      if (!s) return 0;
      DWORD a = static_cast<DWORD>(sel_start(*s)), b = static_cast<DWORD>(sel_end(*s));
      if (wp) *reinterpret_cast<DWORD*>(wp) = a;
      if (lp) *reinterpret_cast<DWORD*>(lp) = b;
      // The pointers get full 32-bit positions, but the result has 16 bits for each and is capped:
      // a selection from 70000 to 70005 returns 0xFFFF twice.
      return MAKELRESULT(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF));
    }
    case EM_SETSEL: {
      if (!s) return 0;
      auto from = static_cast<int32_t>(wp), to = static_cast<int32_t>(lp);
      size_t n = text_ref(h).size();
      if (from == -1) {
        // -1 removes the selection and keeps the caret.
        set_selection(h, s->caret, s->caret);
        return 0;
      }
      size_t a = static_cast<size_t>(std::max(from, 0));
      // A negative end means the end of the text, so 0 and -1 select everything. The second value
      // becomes the caret, even when it is the smaller one.
      size_t b = to < 0 ? n : static_cast<size_t>(to);
      set_selection(h, a, b);
      return 0;
    }
    case EM_REPLACESEL:
      if (!s) return 0;
      // The last argument skips the limit and the width check, which apply to user input; wp says
      // whether the change can be undone.
      replace_selection(h, lp ? reinterpret_cast<const wchar_t*>(lp) : L"", wp != 0, false);
      return 0;
    case EM_GETLINECOUNT:
      return s ? static_cast<LRESULT>(s->lines.size()) : 1;
    case EM_LINEINDEX: {
      if (!s) return -1;
      auto line = static_cast<int32_t>(wp);
      // A negative line number asks for the line that holds the caret.
      if (line < 0) return static_cast<LRESULT>(s->lines[line_of(*s, s->caret)].start);
      if (static_cast<size_t>(line) >= s->lines.size()) return -1;
      return static_cast<LRESULT>(s->lines[static_cast<size_t>(line)].start);
    }
    case EM_LINEFROMCHAR: {
      if (!s) return 0;
      auto pos = static_cast<int32_t>(wp);
      return static_cast<LRESULT>(line_of(*s, pos < 0 ? s->caret : std::min<size_t>(static_cast<size_t>(pos), text_ref(h).size())));
    }
    case EM_LINELENGTH: {
      if (!s) return 0;
      // The argument is a character position, not a line number; the length returned is that of
      // the row holding it.
      auto pos = static_cast<int32_t>(wp);
      if (pos < 0) {
        // The characters of the selection's lines that are not selected.
        size_t a = sel_start(*s), b = sel_end(*s);
        const Line& la = s->lines[line_of(*s, a)];
        const Line& lb = s->lines[line_of(*s, b)];
        // With "hello" and 1 to 3 selected, one character before and two after the selection give
        // 3.
        return static_cast<LRESULT>((a - la.start) + (lb.start + lb.length - std::min(b, lb.start + lb.length)));
      }
      if (static_cast<size_t>(pos) > text_ref(h).size()) return 0;
      return static_cast<LRESULT>(s->lines[line_of(*s, static_cast<size_t>(pos))].length);
    }
    case EM_GETLINE:
      return get_line(h, wp, lp);
    case EM_GETFIRSTVISIBLELINE:
      return s && multiline(h) ? static_cast<LRESULT>(s->first_line) : 0;
    case EM_LINESCROLL:
      if (!s || !multiline(h)) return FALSE;
      // Keeps the top row within the existing rows. The caret does not move and may go out of
      // view.
      s->first_line = static_cast<size_t>(std::clamp<long>(static_cast<long>(s->first_line) + static_cast<int32_t>(lp), 0,
                                                            static_cast<long>(s->lines.size()) - 1));
      // Horizontal steps count characters, each taken as 8 pixels whatever the font.
      s->x_offset = std::max(0, s->x_offset + static_cast<int32_t>(wp) * 8);
      redraw(h);
      return TRUE;
    case EM_SCROLLCARET:
      if (s) {
        show_caret(h, *s);
        redraw(h);
      }
      return TRUE;
    case EM_GETMODIFY:
      return s && s->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      if (s) s->modified = wp != 0;
      return 0;
    case EM_LIMITTEXT:
      // 0 sets the largest limit.
      if (s) s->limit = wp ? static_cast<size_t>(wp) : 0x7FFFFFFE;
      return 0;
    case EM_GETLIMITTEXT:
      return s ? static_cast<LRESULT>(s->limit) : 0;
    case EM_SETREADONLY: {
      Window* w = win(h);
      if (!w) return FALSE;
      // Kept in the window style, where read_only looks it up on each call, so the change takes
      // effect at once.
      w->style = wp ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
      redraw(h);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR:
      if (!s) return 0;
      s->password = static_cast<wchar_t>(wp);
      // The style bit follows the character: zero turns masking off and any other value turns it
      // on.
      if (Window* w = win(h)) w->style = wp ? (w->style | ES_PASSWORD) : (w->style & ~ES_PASSWORD);
      relayout(h);
      redraw(h);
      return 0;
    case EM_GETPASSWORDCHAR:
      return s && (style_of(h) & ES_PASSWORD) ? s->password : 0;
    case EM_SETMARGINS:
      if (!s) return 0;
      if (wp & EC_LEFTMARGIN) s->left_margin = LOWORD(lp) == EC_USEFONTINFO ? 1 : LOWORD(lp);
      if (wp & EC_RIGHTMARGIN) s->right_margin = HIWORD(lp) == EC_USEFONTINFO ? 1 : HIWORD(lp);
      relayout(h);
      redraw(h);
      return 0;
    case EM_GETMARGINS:
      return s ? MAKELRESULT(s->left_margin, s->right_margin) : 0;
    case EM_GETRECT:
      if (s && lp) *reinterpret_cast<RECT*>(lp) = format_rect(h, *s);
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
      if (!s) return 0;
      if (lp) s->format_rect = *reinterpret_cast<const RECT*>(lp);
      else s->format_rect.reset();
      relayout(h);
      // EM_SETRECTNP differs only in leaving out the repaint.
      if (msg == EM_SETRECT) redraw(h);
      return 0;
    case EM_POSFROMCHAR: {
      if (!s || wp > text_ref(h).size()) return -1;
      MeasureDc m(h);
      POINT p = pos_to_point(h, *s, m.get(), static_cast<size_t>(wp));
      RECT fr = format_rect(h, *s);
      const Line& l = s->lines[line_of(*s, static_cast<size_t>(wp))];
      // Adds the parts that pos_to_point leaves out, so passing the result to EM_CHARFROMPOS leads
      // back through the same terms.
      int x = fr.left + p.x - s->x_offset + line_origin(h, *s, m.get(), l);
      int y = fr.top + text_top(h, m.get()) + p.y;
      return MAKELRESULT(static_cast<WORD>(x), static_cast<WORD>(y));
    }
    case EM_CHARFROMPOS: {
      if (!s) return 0;
      MeasureDc m(h);
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      size_t pos = point_to_pos(h, *s, m.get(), p);
      // Position in the low word, its row in the high word; each keeps only its lower 16 bits.
      return MAKELRESULT(static_cast<WORD>(pos), static_cast<WORD>(line_of(*s, pos)));
    }
    case WM_ENABLE:
      redraw(h);
      return 0;
    default:
      return DefWindowProcW(h, msg, wp, lp);
  }
}

}  // namespace plat::user::controls
