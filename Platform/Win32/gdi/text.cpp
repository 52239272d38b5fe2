// Text: output, measuring, metrics, DrawText's layout and font enumeration.
#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "gdi.h"
#include "gdi_objects.h"
#include "painter.h"
#include "win32_error.h"
#include "win32_strings.h"

using namespace plat;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// A negative count means the text is null-terminated and gets measured here; otherwise count is a
// number of bytes, and a terminator inside it is not looked for. Null text gives an empty string
// whatever the count.
std::wstring wide_text(LPCSTR text, int count) {
  if (!text) return {};
  size_t n = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
  return widen(std::string_view(text, n));
}

// Takes count as wide_text does but copies nothing, so the view is valid just as long as the
// caller's buffer.
std::wstring_view wide_view(LPCWSTR text, int count) {
  if (!text) return {};
  size_t n = count < 0 ? std::wcslen(text) : static_cast<size_t>(count);
  return std::wstring_view(text, n);
}

// Null both when the DC has no font object and when that object holds no font, so callers test one
// pointer for the two cases.
std::shared_ptr<Font> dc_font(const DcObject& dc) {
  return dc.font() ? dc.font()->font() : nullptr;
}

// Measures the natural advances of the whole string and gives tabs no special treatment;
// line_width adds that.
int text_width(const Font& f, std::wstring_view s) {
  return f.text_width(s.data(), s.size());
}

// Draws glyphs with the pen starting at x on the given baseline, in the DC's text colour.
// `underline` lists positions of characters to underline (prefix marks).
void draw_glyphs(Painter& painter, const DcObject& dc, const Font& font, int x, int baseline,
                 std::wstring_view text, const INT* dx, const std::vector<size_t>& underline) {
  // The mask keeps the low 24 bits, so the top byte of the pixel never reaches blend or span.
  uint32_t color = pixel_from_color(dc.state.text_color) & 0xFFFFFF;
  const LOGFONTW& lf = dc.font()->logfont;
  int pen = x;
  // Line thickness grows with the font: an em of 16 pixels gives 1, an em of 28 gives 2. The lower
  // bound keeps small fonts from losing their lines altogether.
  int thickness = std::max(1, font.metrics().em_pixels / 14);
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = static_cast<char32_t>(text[i]);
    auto g = font.glyph(c);
    for (int gy = 0; gy < g->height; ++gy) {
      // Coverage is stored row by row, one byte a pixel and g->width bytes a row. Zero bytes are
      // skipped below, which leaves the background there untouched.
      const uint8_t* cov = g->coverage.data() + static_cast<size_t>(gy) * g->width;
      for (int gx = 0; gx < g->width; ++gx)
        if (cov[gx]) painter.blend(pen + g->left + gx, baseline - g->top + gy, color, cov[gx]);
    }
    // A caller's dx replaces the glyph's own advance, so it must hold one entry for each character
    // of text.
    int advance = dx ? dx[i] : g->advance;
    // A prefix mark is drawn one row below the baseline and spans this character's advance, not
    // only its inked part.
    if (std::find(underline.begin(), underline.end(), i) != underline.end())
      for (int t = 0; t < thickness; ++t) painter.span(baseline + 1 + t, pen, pen + advance, color, R2_COPYPEN);
    pen += advance;
  }
  // The pen has summed the advances by now, so the font's underline and strikeout run unbroken
  // across spaces and any extra spacing from dx.
  int width = pen - x;
  if (lf.lfUnderline)
    for (int t = 0; t < thickness; ++t)
      painter.span(baseline + std::max(1, font.metrics().descent / 3) + t, x, x + width, color, R2_COPYPEN);
  if (lf.lfStrikeOut)
    for (int t = 0; t < thickness; ++t)
      painter.span(baseline - font.metrics().ascent / 3 + t, x, x + width, color, R2_COPYPEN);
}

// Shared body of the TextOut and ExtTextOut functions. It turns the alignment flags into a left
// edge and a baseline, moves the current position if asked, then paints in a fixed order: the
// opaque rectangle, the background band, the glyphs.
BOOL ext_text_out(HDC hdc, int x, int y, UINT options, const RECT* rect, std::wstring_view text,
                  const INT* dx) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto font = dc_font(*dc);
  if (!font) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Declared before the painters, so it is destroyed after them.
  DrawScope scope(*dc);
  const FontMetrics& m = font->metrics();
  UINT align = dc->state.text_align;
  // With TA_UPDATECP the x and y arguments are ignored and the DC's current position is the
  // reference point.
  if (align & TA_UPDATECP) {
    x = dc->state.position.x;
    y = dc->state.position.y;
  }
  // The width has to be known before drawing, since alignment and the background band depend on
  // it. It follows the same rule as draw_glyphs: dx if given, else the font's advances.
  int width = 0;
  if (dx)
    for (size_t i = 0; i < text.size(); ++i) width += dx[i];
  else
    width = text_width(*font, text);
  int left = x;
  // TA_CENTER contains the TA_RIGHT bit, so it is compared as a whole mask and tested first; a
  // plain bit test would take right-aligned text for centred. TA_BASELINE and TA_BOTTOM below
  // overlap in the same way.
  if ((align & TA_CENTER) == TA_CENTER)
    left = x - width / 2;
  else if (align & TA_RIGHT)
    left = x - width;
  // By default y is the top of the cell. With y 100, ascent 12 and descent 4 the baseline is 112;
  // bottom alignment gives 96 and baseline alignment 100.
  int baseline = y + m.ascent;
  if ((align & TA_BASELINE) == TA_BASELINE)
    baseline = y;
  else if (align & TA_BOTTOM)
    baseline = y - m.descent;
  // The current position moves past the text in the writing direction; centred text leaves
  // it where it was.
  if ((align & TA_UPDATECP) && (align & TA_CENTER) != TA_CENTER)
    dc->state.position.x = (align & TA_RIGHT) ? left : left + width;

  Painter painter(*dc);
  // ETO_CLIPPED confines the background band and the glyphs to the rectangle.
  if (rect && (options & ETO_CLIPPED)) painter.limit_to(*rect);
  uint32_t bk = pixel_from_color(dc->state.bk_color);
  if (rect && (options & ETO_OPAQUE)) {
    // The fill has a painter of its own that is not limited to the rectangle, since the loop
    // bounds already keep it inside.
    Painter opaque(*dc);
    for (int row = rect->top; row < rect->bottom; ++row) opaque.span(row, rect->left, rect->right, bk, R2_COPYPEN);
  }
  // This band covers the text's own cell and is separate from the ETO_OPAQUE rectangle; both may
  // be painted in one call. It must come before the glyphs, which are blended over what is already
  // there.
  if (dc->state.bk_mode == OPAQUE && !text.empty())
    for (int row = baseline - m.ascent; row < baseline + m.descent; ++row)
      painter.span(row, left, left + width, bk, R2_COPYPEN);
  draw_glyphs(painter, *dc, *font, left, baseline, text, dx, {});
  return TRUE;
}

// The height comes from the font's metrics and not from the text, so it is the same for any
// string, an empty one included.
BOOL text_extent(HDC hdc, std::wstring_view text, LPSIZE size) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc || !size) {
    SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto font = dc_font(*dc);
  if (!font) return FALSE;
  size->cx = text_width(*font, text);
  size->cy = font->metrics().height;
  return TRUE;
}

// One body serves TEXTMETRICA and TEXTMETRICW, whose field names agree. The structure is cleared
// first, so fields not assigned below read as zero.
template <typename TM>
BOOL text_metrics(HDC hdc, TM* tm, bool wide) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc || !tm) {
    SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto font = dc_font(*dc);
  if (!font) return FALSE;
  const FontMetrics& m = font->metrics();
  const LOGFONTW& lf = dc->font()->logfont;
  *tm = TM{};
  tm->tmHeight = m.height;
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.descent;
  tm->tmInternalLeading = m.internal_leading;
  tm->tmExternalLeading = m.external_leading;
  tm->tmAveCharWidth = m.average_width;
  tm->tmMaxCharWidth = m.max_width;
  // A LOGFONT weight of 0 means that the caller did not care; it is reported as normal weight.
  tm->tmWeight = lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = wide ? 0xFFFC : 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = lf.lfItalic;
  tm->tmUnderlined = lf.lfUnderline;
  tm->tmStruckOut = lf.lfStrikeOut;
  // Pitch is judged by measurement: a font whose narrow 'i' and wide 'W' advance equally counts as
  // fixed.
  bool fixed = font->advance(U'i') == font->advance(U'W');
  // The "fixed pitch" bit is set for variable-pitch fonts: that is how the bit is defined.
  tm->tmPitchAndFamily = static_cast<BYTE>(TMPF_TRUETYPE | TMPF_VECTOR |
                                           (fixed ? 0 : TMPF_FIXED_PITCH) |
                                           (lf.lfPitchAndFamily & 0xF0));
  // DEFAULT_CHARSET is a request and not a character set a font can have, so it is reported as
  // ANSI.
  tm->tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
  return TRUE;
}

// --- DrawText layout ---

struct Line {
  std::wstring text;
  std::vector<size_t> underline;  // character positions in text
};

// Removes prefix marks: "&&" is one '&', "&x" underlines x.
std::wstring strip_prefixes(std::wstring_view in, std::vector<size_t>* underline) {
  // Marks are positions in the output, not the input: "&File && x" becomes "File & x" with the
  // single mark 0.
  std::wstring out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == L'&' && i + 1 < in.size()) {
      ++i;
      // The size before the push is the index the character is about to receive.
      if (in[i] != L'&') underline->push_back(out.size());
    } else if (in[i] == L'&') {
      continue;  // a lone mark at the end draws nothing
    }
    out.push_back(in[i]);
  }
  return out;
}

// Stops lie eight average characters apart. The lower bound of 1 keeps the result above zero,
// which matters because callers divide by it.
int tab_width(const Font& f) { return 8 * std::max(1, f.metrics().average_width); }

// With tabs on, each tab moves to the next stop. With stops 56 pixels apart, x 60 goes to 112, and
// x 56 goes to 112 too, so a tab never has zero width.
int line_width(const Font& f, std::wstring_view s, bool tabs) {
  if (!tabs) return text_width(f, s);
  int x = 0;
  for (wchar_t c : s) {
    if (c == L'\t') {
      int t = tab_width(f);
      x = (x / t + 1) * t;
    } else {
      x += f.advance(static_cast<char32_t>(c));
    }
  }
  return x;
}

// Splits a paragraph into lines no wider than `width`, breaking at spaces; a word longer than
// the width stays whole on its own line, or with `break_words` is cut where it reaches the edge.
void wrap(const Font& f, const Line& para, int width, bool tabs, bool break_words, std::vector<Line>* out) {
  const std::wstring& s = para.text;
  std::wstring_view view(s);
  // Each turn of the outer loop emits the line that begins at start. An empty paragraph still
  // emits one empty line, which is how blank lines keep their height.
  size_t start = 0;
  while (true) {
    size_t end = start;
    bool any = false;
    size_t pos = start;
    // Extends the line word by word. In "one two three", with room for "one two", end goes to 3,
    // then 7; the third try is too wide and stops with end still at 7.
    while (true) {
      size_t next = s.find(L' ', pos);
      if (next == std::wstring::npos) next = s.size();
      // Only a line that already holds a word may be refused another, which is why an overlong
      // first word is accepted whole.
      if (any && line_width(f, view.substr(start, next - start), tabs) > width) break;
      if (!any && break_words && line_width(f, view.substr(start, next - start), tabs) > width) {
        // At least one character a line, or a box narrower than a letter would never end.
        end = start + 1;
        while (end < next && line_width(f, view.substr(start, end + 1 - start), tabs) <= width) ++end;
        break;
      }
      end = next;
      any = true;
      if (next == s.size()) break;
      pos = next + 1;
    }
    Line line;
    line.text = s.substr(start, end - start);
    // Marks are rebased to the new line; those on characters outside it are left for other lines
    // or dropped with the skipped spaces.
    for (size_t u : para.underline)
      if (u >= start && u < end) line.underline.push_back(u - start);
    out->push_back(std::move(line));
    // The spaces at a break belong to neither line. If nothing but spaces is left, no further line
    // is made.
    start = end;
    while (start < s.size() && s[start] == L' ') ++start;
    if (start >= s.size()) break;
  }
}

// Cuts a line so that it and "..." fit in width.
void end_ellipsis(const Font& f, Line* line, int width, bool tabs) {
  if (line_width(f, line->text, tabs) <= width) return;
  const std::wstring dots = L"...";
  std::wstring& s = line->text;
  // Shortens the text one character at a time. If not even the dots fit, keep reaches 0 and the
  // dots alone remain.
  size_t keep = s.size();
  while (keep > 0 && line_width(f, s.substr(0, keep) + dots, tabs) > width) --keep;
  s = s.substr(0, keep) + dots;
  // Marks from the cut onwards are removed, or they would underline the dots or point past the
  // end.
  line->underline.erase(std::remove_if(line->underline.begin(), line->underline.end(),
                                       [&](size_t u) { return u >= keep; }),
                        line->underline.end());
}

// Works in stages: strip prefixes, split into lines, then either measure for DT_CALCRECT or align
// and paint. The lines come out of the same split either way.
int draw_text(HDC hdc, std::wstring_view text, LPRECT rect, UINT format) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc || !rect) {
    SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return 0;
  }
  auto font = dc_font(*dc);
  if (!font) return 0;
  const FontMetrics& m = font->metrics();
  bool tabs = format & DT_EXPANDTABS;
  int box_width = rect->right - rect->left;

  std::vector<size_t> marks;
  std::wstring plain = (format & DT_NOPREFIX) ? std::wstring(text) : strip_prefixes(text, &marks);
  // The '&' characters are already gone from plain; clearing the marks leaves out only the
  // underlines.
  if (format & DT_HIDEPREFIX) marks.clear();

  std::vector<Line> lines;
  // Line breaks are dropped without a space in their place, so later characters shift left and
  // each mark is recorded again at its new index. DT_WORDBREAK has no effect here.
  if (format & DT_SINGLELINE) {
    Line line;
    for (size_t i = 0; i < plain.size(); ++i) {
      if (plain[i] == L'\r' || plain[i] == L'\n') continue;
      if (std::find(marks.begin(), marks.end(), i) != marks.end())
        line.underline.push_back(line.text.size());
      line.text.push_back(plain[i]);
    }
    lines.push_back(std::move(line));
  } else {
    Line para;
    // The loop runs one step past the end to flush the last paragraph. Empty text thus gives one
    // empty line, and "a\n" gives two lines.
    for (size_t i = 0; i <= plain.size(); ++i) {
      bool end = i == plain.size();
      if (end || plain[i] == L'\n' || plain[i] == L'\r') {
        if (format & DT_WORDBREAK)
          wrap(*font, para, box_width, tabs, (format & DT_EDITCONTROL) != 0, &lines);
        else
          lines.push_back(para);
        para = Line{};
        // A carriage return followed by a line feed is one break, so the line feed is skipped.
        if (!end && plain[i] == L'\r' && i + 1 < plain.size() && plain[i + 1] == L'\n') ++i;
        continue;
      }
      if (std::find(marks.begin(), marks.end(), i) != marks.end())
        para.underline.push_back(para.text.size());
      para.text.push_back(plain[i]);
    }
  }

  int line_height = m.height;
  int total = line_height * static_cast<int>(lines.size());
  // Only the right and bottom edges change and nothing is drawn. This returns before the ellipsis
  // step, so the size is that of the uncut text.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, line_width(*font, l.text, tabs));
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  if (format & DT_END_ELLIPSIS)
    for (Line& l : lines) end_ellipsis(*font, &l, box_width, tabs);

  int top = rect->top;
  // Vertical alignment applies to single-line text only. A 16-pixel line centred in a 40-pixel box
  // starts 12 pixels down; a line taller than the box starts above it.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      top = rect->top + (rect->bottom - rect->top - line_height) / 2;
    else if (format & DT_BOTTOM)
      top = rect->bottom - line_height;
  }

  DrawScope scope(*dc);
  Painter painter(*dc);
  if (!(format & DT_NOCLIP)) painter.limit_to(*rect);
  uint32_t bk = pixel_from_color(dc->state.bk_color);
  int y = top;
  for (const Line& l : lines) {
    // Measured again here, because end_ellipsis may have shortened the line.
    int w = line_width(*font, l.text, tabs);
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (box_width - w) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - w;
    if (dc->state.bk_mode == OPAQUE && w > 0)
      for (int row = y; row < y + line_height; ++row) painter.span(row, x, x + w, bk, R2_COPYPEN);
    // The pen counts from the line's own start, as in line_width, so the stops agree with the
    // measured width even when the line is centred or right-aligned.
    if (tabs && l.text.find(L'\t') != std::wstring::npos) {
      // Draw each tab-separated piece at its stop.
      int pen = 0;
      size_t start = 0;
      for (size_t i = 0; i <= l.text.size(); ++i) {
        if (i < l.text.size() && l.text[i] != L'\t') continue;
        std::wstring_view piece = std::wstring_view(l.text).substr(start, i - start);
        // draw_glyphs expects positions within the piece it is given, so the marks are rebased
        // once more.
        std::vector<size_t> marks_here;
        for (size_t u : l.underline)
          if (u >= start && u < i) marks_here.push_back(u - start);
        draw_glyphs(painter, *dc, *font, x + pen, y + m.ascent, piece, nullptr, marks_here);
        pen += text_width(*font, piece);
        if (i < l.text.size()) {
          int t = tab_width(*font);
          pen = (pen / t + 1) * t;
        }
        start = i + 1;
      }
    } else {
      draw_glyphs(painter, *dc, *font, x, y + m.ascent, l.text, nullptr, l.underline);
    }
    y += line_height;
  }
  // The distance from the top of the rectangle to the bottom of the text: 12 + 16 = 28 for the
  // centred line above.
  return (top - rect->top) + total;
}

// The face name of the DC's font into the caller's buffer, or its size with the terminator when
// no buffer is given.
template <typename Ch>
int text_face(HDC hdc, int count, Ch* face) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  auto font = dc ? dc_font(*dc) : nullptr;
  if (!font) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  std::basic_string<Ch> name;
  // The branch is chosen at compile time because the two assignments yield different string types.
  if constexpr (std::is_same_v<Ch, char>)
    name = narrow(from_utf8(font->family()));
  else
    name = from_utf8(font->family());
  // The size is counted in the caller's own character type, after conversion.
  if (!face) return static_cast<int>(name.size()) + 1;
  if (count <= 0) return 0;
  return static_cast<int>(copy_to_buffer(name, face, static_cast<size_t>(count)));
}

}  // namespace

// A negative count is raised to 0, or wide_view would take it as a request to measure a terminated
// string.
BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
  return ext_text_out(hdc, x, y, 0, nullptr, wide_view(text, std::max(count, 0)), nullptr);
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count) {
  std::wstring w = wide_text(text, std::max(count, 0));
  return ext_text_out(hdc, x, y, 0, nullptr, w, nullptr);
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* r, LPCWSTR text, UINT count,
                 const INT* dx) {
  return ext_text_out(hdc, x, y, options, r, wide_view(text, static_cast<int>(count)), dx);
}

// When the converted length differs from count, the spacing is ignored and the font's own advances
// are used.
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* r, LPCSTR text, UINT count,
                 const INT* dx) {
  std::wstring w = wide_text(text, static_cast<int>(count));
  // The spacing array counts bytes; only single-byte text keeps it aligned with the characters.
  return ext_text_out(hdc, x, y, options, r, w, w.size() == count ? dx : nullptr);
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
  return text_extent(hdc, wide_view(text, std::max(count, 0)), size);
}

// The temporary wide string lives until the call returns, so the view made from it stays valid.
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, LPSIZE size) {
  return text_extent(hdc, wide_text(text, std::max(count, 0)), size);
}

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* tm) { return text_metrics(hdc, tm, false); }
BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm) { return text_metrics(hdc, tm, true); }

int GetTextFaceW(HDC hdc, int count, LPWSTR face) { return text_face(hdc, count, face); }
int GetTextFaceA(HDC hdc, int count, LPSTR face) { return text_face(hdc, count, face); }

// Here a negative count is passed on unchanged and means null-terminated text.
int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT r, UINT format) {
  return draw_text(hdc, wide_view(text, count), r, format);
}

int DrawTextA(HDC hdc, LPCSTR text, int count, LPRECT r, UINT format) {
  return draw_text(hdc, wide_text(text, count), r, format);
}

// Calls proc once for each family that passes the name and character set filters, with metrics
// taken from one sample size of the font.
int EnumFontFamiliesExA(HDC hdc, LOGFONTA* filter, FONTENUMPROCA proc, LPARAM param,
                        DWORD flags) {
  (void)flags;
  {
    // The lock covers only the argument checks and is released before the loop, so this function
    // does not hold it while the callback runs.
    Lock lock(gdi_mutex());
    if (!find_dc(hdc) || !filter || !proc) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
  }
  // The name may fill the whole array without a terminator, so its length is bounded by the array
  // size.
  std::string wanted(filter->lfFaceName, strnlen(filter->lfFaceName, LF_FACESIZE));
  BYTE charset = filter->lfCharSet;
  // Stays 1 if no family matches; otherwise the last callback result is returned.
  int result = 1;
  for (const FontFamily& family : font_families()) {
    std::string name = narrow(from_utf8(family.name));
    if (!wanted.empty() && !iequals(wanted, name)) continue;
    // Names that would leave no room for the terminator in lfFaceName are skipped, not cut.
    if (name.size() >= LF_FACESIZE || name.empty()) continue;
    auto font = open_font({family.name, -16, FW_NORMAL, false});
    if (!font) continue;
    // A family belongs to the Japanese character set only when it can show kana.
    if (charset == SHIFTJIS_CHARSET && !font->has_glyph(U'\u3042')) continue;
    ENUMLOGFONTEXA elf{};
    LOGFONTA& lf = elf.elfLogFont;
    const FontMetrics& m = font->metrics();
    lf.lfHeight = m.height;
    lf.lfWidth = m.average_width;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = charset == DEFAULT_CHARSET ? ANSI_CHARSET : charset;
    lf.lfOutPrecision = 3;  // stroke precision, as outline fonts report
    lf.lfClipPrecision = 2;
    lf.lfQuality = 1;
    lf.lfPitchAndFamily = static_cast<BYTE>(family.fixed_pitch ? (FIXED_PITCH | FF_MODERN)
                                                               : (VARIABLE_PITCH | FF_SWISS));
    // No terminator is copied here or below; the zero-initialised structure supplies it.
    std::memcpy(lf.lfFaceName, name.data(), name.size());
    std::memcpy(elf.elfFullName, name.data(), std::min<size_t>(name.size(), 63));
    std::memcpy(elf.elfStyle, "Regular", 7);
    std::memcpy(elf.elfScript, "Western", 7);
    NEWTEXTMETRICEXA ntm{};
    TEXTMETRICA& tm = ntm.ntmTm.tm;
    tm.tmHeight = m.height;
    tm.tmAscent = m.ascent;
    tm.tmDescent = m.descent;
    tm.tmInternalLeading = m.internal_leading;
    tm.tmExternalLeading = m.external_leading;
    tm.tmAveCharWidth = m.average_width;
    tm.tmMaxCharWidth = m.max_width;
    tm.tmWeight = FW_NORMAL;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmPitchAndFamily = static_cast<BYTE>(TMPF_TRUETYPE | TMPF_VECTOR |
                                            (family.fixed_pitch ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = lf.lfCharSet;
    ntm.ntmTm.ntmSizeEM = static_cast<UINT>(m.em_pixels);
    ntm.ntmTm.ntmCellHeight = static_cast<UINT>(m.height);
    ntm.ntmTm.ntmAvgWidth = static_cast<UINT>(m.average_width);
    // Both structures belong to this turn of the loop, so the callback must copy whatever it wants
    // to keep. A result of 0 ends the enumeration.
    result = proc(&elf.elfLogFont, &ntm.ntmTm.tm, TRUETYPE_FONTTYPE, param);
    if (result == 0) break;
  }
  return result;
}
