// Font families, fonts, string formats, and drawing and measuring text: faces come from
// fontconfig, glyphs from FreeType through cairo; line breaking, trimming and alignment are
// laid out here.
#include <algorithm>
#include <cairo-ft.h>
#include FT_TRUETYPE_TABLES_H
#include <cairo.h>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <map>
#include <mutex>

#include "font.h"
#include "gdi.h"
#include "gp_internal.h"
#include "win32_strings.h"

namespace Gdiplus {

namespace {

// Pixels per inch for turning physical font units into pixels; the resolution of the drawing
// target plays no part.
constexpr double kDpi = 96.0;
constexpr wchar_t kEllipsis = L'\u2026';

std::mutex g_font_mutex;  // the face cache

// The family a name stands for, through the font layer so that GDI and GDI+ text agree: the
// interface names give the configured face; with `exact` any other name must be installed,
// otherwise the font layer's closest match is taken.
std::string resolve_family(const std::string& name, bool exact) {
  // An empty name counts as an interface name, which is how the generic sans serif family is
  // obtained.
  if (name.empty() || plat::is_interface_face_name(name)) return plat::configured_face();
  // Size 0, weight 400 and no italic are neutral values, since just the family of the match is
  // used here.
  if (!exact) return plat::match_font(plat::FontRequest{name, 0, 400, false}).family;
  // The list is read once per run, so a font installed later is not found by an exact lookup. The
  // comparison ignores case, but the result has the installed spelling, which then serves as part
  // of the key in face_for.
  static const std::vector<plat::FontFamily> installed = plat::font_families();
  for (const auto& f : installed)
    if (plat::iequals(f.name, name)) return f.name;
  // An empty result means that the family was not found; new_family and font_from_logfont turn it
  // into FontFamilyNotFound.
  return std::string();
}

// Finds or builds the cairo face for a family and its bold and italic bits. The cache owns the
// result, so callers must not destroy it; null means that no usable face exists. Size is left out
// of the key because set_font applies it separately.
cairo_font_face_t* face_for(const GpFont& font) {
  // Held until the return, so two threads asking for the same new face cannot both build it and
  // overwrite each other's entry.
  std::lock_guard<std::mutex> lock(g_font_mutex);
  static std::map<std::pair<std::string, int>, cairo_font_face_t*> cache;
  // Underline and strikeout are masked off because GdipDrawString paints them as rectangles; a
  // plain and an underlined font share one face.
  int style = font.style & FontStyleBoldItalic;
  auto key = std::make_pair(font.family.name, style);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  plat::FontMatch m = plat::match_font(plat::FontRequest{
      font.family.name, 0, (style & FontStyleBold) ? 700 : 400, (style & FontStyleItalic) != 0});
  // Failures are not stored in the cache, so the next call for the same key tries again.
  if (m.file.empty()) return nullptr;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(m.file.c_str()));
  // One font file may hold several faces, so the path alone would not identify the matched one.
  FcPatternAddInteger(pattern, FC_INDEX, m.index);
  // Styles the family lacks are synthesised as the font layer does for GDI text.
  if (m.embolden) FcPatternAddBool(pattern, FC_EMBOLDEN, FcTrue);
  if (m.oblique) {
    FcMatrix shear;
    FcMatrixInit(&shear);
    // Leans the glyphs to the right by a fifth of their height: a point 10 units above the
    // baseline moves 2 units.
    shear.xy = 0.2;
    FcPatternAddMatrix(pattern, FC_MATRIX, &shear);
  }
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
  FcPatternDestroy(pattern);
  // cairo reports failure through the status of the object it returns, not through a null pointer,
  // and that object is still released.
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    return nullptr;
  }
  cache[key] = face;  // faces live for the whole run, like the installed fonts
  return face;
}

// Metrics independent of hinting, so that layout does not depend on the target.
void set_font(cairo_t* cr, cairo_font_face_t* face, double pixels, bool antialias) {
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, pixels);
  cairo_font_options_t* opts = cairo_font_options_create();
  // Measuring and drawing both set their font here. With hinting off, advances are not rounded to
  // whole pixels, so the widths that decided the line breaks also hold when the text is painted.
  // The antialias choice is the one option that differs between calls.
  cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(opts, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_set_font_options(cr, opts);
  cairo_font_options_destroy(opts);
}

// One line as it will be shown: the text after trimming, and the advance width of that same text.
struct Line {
  std::wstring text;
  double width = 0;
};

// The result that measuring and drawing share. The ascent is the distance from the top of a line
// to its baseline, and the line height is the step from one line to the next.
struct Layout {
  std::vector<Line> lines;
  double line_height = 0;
  double ascent = 0;
  INT fitted = 0;  // characters of the source shown
};

// Measures text with the font currently set on a borrowed context, so set_font must have run on it
// first and the context must outlive the measurer.
class Measurer {
 public:
  explicit Measurer(cairo_t* cr) : cr_(cr) {}
  double width(const std::wstring& s) const {
    if (s.empty()) return 0;
    std::string u = plat::to_utf8(s);
    cairo_text_extents_t e;
    cairo_text_extents(cr_, u.c_str(), &e);
    // The advance is used instead of the ink width, so spaces count and the result tells where
    // following text would start.
    return e.x_advance;
  }

 private:
  cairo_t* cr_;
};

// Removes U+0020 only; tabs and other white space stay.
std::wstring trim_trailing_spaces(std::wstring s) {
  while (!s.empty() && s.back() == L' ') s.pop_back();
  return s;
}

// Shortens `s` to fit `width` as the trimming mode says.
std::wstring trim_line(const std::wstring& s, double width, StringTrimming trimming,
                       const Measurer& m, bool force_ellipsis) {
  // The path mode also gets an ellipsis, but it shortens from the end, character by character,
  // just like the character mode.
  bool ellipsis = trimming == StringTrimmingEllipsisCharacter ||
                  trimming == StringTrimmingEllipsisWord || trimming == StringTrimmingEllipsisPath;
  bool by_word = trimming == StringTrimmingWord || trimming == StringTrimmingEllipsisWord;
  if (trimming == StringTrimmingNone) return s;
  // The last visible line passes force_ellipsis when more text follows, so it is marked as cut
  // even if it would fit. Modes without an ellipsis then merely lose their trailing spaces.
  if (!force_ellipsis && m.width(s) <= width) return s;
  // Takes one step off the end. By word, trailing spaces are ignored when looking for the break,
  // so "one two " becomes "one"; with no space left the text becomes empty. Each step makes the
  // text shorter, which is what ends the loops below.
  auto cut = [&](std::wstring& base) {
    if (by_word) {
      size_t space = trim_trailing_spaces(base).find_last_of(L' ');
      base = space == std::wstring::npos ? std::wstring() : base.substr(0, space);
    } else {
      base.pop_back();
    }
  };
  std::wstring base = s;
  if (!ellipsis) {
    while (!base.empty() && m.width(trim_trailing_spaces(base)) > width) cut(base);
    return trim_trailing_spaces(base);
  }
  // With word trimming "hello world" is tried as "hello world…", then "hello…", then "…". If not
  // even the ellipsis fits, the line is left empty.
  for (;;) {
    std::wstring candidate = trim_trailing_spaces(base) + kEllipsis;
    if (m.width(candidate) <= width) return candidate;
    if (base.empty()) return std::wstring();
    cut(base);
  }
}

// Splits the text into source lines, breaks those that are too wide, limits their number by the
// height and finally trims each one. A width or height of zero or less means no limit in that
// direction. The line height and ascent are set even for empty text, which GdipGetFontHeight
// relies on.
Layout lay_out(const std::wstring& text, const Measurer& m, double line_height, double ascent,
               double width, double height, const GpStringFormat& fmt) {
  Layout out;
  out.line_height = line_height;
  out.ascent = ascent;
  if (text.empty()) return out;  // nothing to lay out takes no room
  bool wrap = !(fmt.flags & StringFormatFlagsNoWrap) && width > 0;
  struct Raw {
    std::wstring text;
    // Kept apart from the text because a carriage return, a newline and trailing spaces can be
    // dropped from the text while still being part of the source count.
    size_t chars;  // source characters this line consumes
  };
  std::vector<Raw> raw;
  size_t start = 0;
  // The comparison includes the end of the text so that a final newline opens an empty last line:
  // "a\n" gives "a" and "". The break at the bottom ends the loop once no newline is left.
  while (start <= text.size()) {
    size_t nl = text.find(L'\n', start);
    size_t end = nl == std::wstring::npos ? text.size() : nl;
    std::wstring para = text.substr(start, end - start);
    size_t consumed_extra = nl == std::wstring::npos ? 0 : 1;
    // Lets "\r\n" end a line as "\n" does, without the carriage return being measured or drawn.
    if (!para.empty() && para.back() == L'\r') para.pop_back();
    // Trailing spaces may overhang the edge without forcing a break. An empty paragraph has width
    // 0 and comes here too, so it still takes up a line.
    if (!wrap || m.width(trim_trailing_spaces(para)) <= width) {
      raw.push_back({para, end - start + consumed_extra});
    } else {
      size_t pos = 0;
      while (pos < para.size()) {
        // Greedy breaking at spaces; a word wider than the line breaks between characters.
        size_t best = 0;
        // Here scan is the start of the next word to try and best is the length accepted so far.
        // If five characters fit, "aa bb cc" accepts "aa ", then "aa bb ", and stops at "cc"; best
        // is 6 and the next line starts at "cc".
        size_t scan = pos;
        while (scan < para.size()) {
          size_t next = para.find(L' ', scan);
          size_t word_end = next == std::wstring::npos ? para.size() : next;
          std::wstring candidate = para.substr(pos, word_end - pos);
          if (m.width(trim_trailing_spaces(candidate)) > width) break;
          best = word_end - pos;
          if (next == std::wstring::npos) break;
          scan = next + 1;
          while (scan < para.size() && para[scan] == L' ') ++scan;
          // The spaces after a word go to the line that the word ends, so the next line starts
          // with a letter and no source character is lost.
          best = scan - pos;
        }
        if (best == 0) {
          // Starting at one means that a character is taken even when it is wider than the line;
          // otherwise pos would stand still and the loop would not end.
          size_t n = 1;
          while (pos + n < para.size() && m.width(para.substr(pos, n + 1)) <= width) ++n;
          best = n;
        }
        raw.push_back({para.substr(pos, best), best});
        pos += best;
      }
      // The newline is counted with the last piece of its paragraph. At least one piece exists,
      // because an empty paragraph took the other branch.
      if (consumed_extra) raw.back().chars += 1;
    }
    if (nl == std::wstring::npos) break;
    start = nl + 1;
  }
  size_t visible = raw.size();
  if (height > 0 && line_height > 0) {
    double fit = height / line_height;
    // With a height of 50 and lines of 20, fit is 2.5: LineLimit keeps 2 whole lines, otherwise 3
    // are kept and the last one is partly outside. The small tolerance stops rounding noise around
    // a whole number from dropping or adding a line. LineLimit can leave no line at all, while the
    // other case keeps at least one.
    size_t limit = (fmt.flags & StringFormatFlagsLineLimit)
                       ? static_cast<size_t>(std::floor(fit + 1e-6))
                       : std::max<size_t>(1, static_cast<size_t>(std::ceil(fit - 1e-6)));
    visible = std::min(visible, limit);
  }
  bool cut = visible < raw.size();
  for (size_t i = 0; i < visible; ++i) {
    Line line;
    // Trailing spaces would otherwise widen the line and shift centred or far aligned text.
    std::wstring t = (fmt.flags & StringFormatFlagsMeasureTrailingSpaces)
                         ? raw[i].text
                         : trim_trailing_spaces(raw[i].text);
    // Only the last visible line stands for the text that was left out, so only it has the
    // ellipsis forced.
    bool last_cut = cut && i + 1 == visible;
    if (width > 0) t = trim_line(t, width, fmt.trimming, m, last_cut);
    line.text = t;
    // Measured again because trimming may have changed the text; alignment, underline and
    // strikeout use this width.
    line.width = m.width(t);
    out.lines.push_back(std::move(line));
    out.fitted += static_cast<INT>(raw[i].chars);
  }
  return out;
}

// Places a line across the box or the whole block of lines down it. Without room the origin itself
// is the anchor. With origin 10 and size 40, a room of 100 gives 40 for centre and 70 for far; a
// room of 0 gives -10 and -30. Text larger than its room starts before the origin when centred or
// far aligned.
double aligned(StringAlignment a, double origin, double room, double size) {
  switch (a) {
    case StringAlignmentCenter: return room > 0 ? origin + (room - size) / 2 : origin - size / 2;
    case StringAlignmentFar: return room > 0 ? origin + room - size : origin - size;
    default: return origin;
  }
}

// The checked input of one measuring or drawing call. Text, rectangle and format are copies, but
// the font is borrowed and must outlive the job.
struct TextJob {
  std::wstring text;
  const GpFont* font;
  RectF layout;
  GpStringFormat format;
};

Status prepare(const WCHAR* text, INT length, const GpFont* font, const RectF* layout,
               const GpStringFormat* format, TextJob* job) {
  if (!text || !font || !layout) return InvalidParameter;
  // A negative length means that the text ends at its terminator; otherwise exactly that many
  // characters are taken, so the buffer must hold them.
  job->text = length < 0 ? std::wstring(text) : std::wstring(text, static_cast<size_t>(length));
  job->font = font;
  job->layout = *layout;
  // Without a format the job keeps a default constructed one.
  if (format) job->format = *format;
  return Ok;
}

// Lays the job out with a scratch context carrying the font.
Status layout_job(const TextJob& job, cairo_font_face_t* face, Layout* out) {
  // cairo needs a surface to measure on, but nothing is painted, so one pixel is enough.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(s);
  set_font(cr, face, job.font->pixel_size(), true);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  Measurer m(cr);
  *out = lay_out(job.text, m, fe.height, fe.ascent, job.layout.Width, job.layout.Height, job.format);
  // A cairo context keeps its first error, so one check after the layout covers all the calls
  // before it. It has to be read before the context is destroyed.
  cairo_status_t st = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return st == CAIRO_STATUS_SUCCESS ? Ok : GenericError;
}

std::wstring family_wide(const GpFontFamily& f) { return plat::from_utf8(f.name); }

// The output is written only when the family was resolved; the caller then owns the new object.
Status new_family(const std::string& name, bool exact, GpFontFamily** family) {
  std::string resolved = resolve_family(name, exact);
  if (resolved.empty()) return FontFamilyNotFound;
  *family = new GpFontFamily{resolved};
  return Ok;
}

Status font_from_logfont(const LOGFONTW& lf, GpFont** font) {
  // A name may fill all LF_FACESIZE characters with no terminator, hence the bounded length.
  std::wstring face(lf.lfFaceName, wcsnlen(lf.lfFaceName, LF_FACESIZE));
  // A face the system lacks gets the closest installed one, as GDI's font mapper would.
  std::string family = resolve_family(plat::to_utf8(face), false);
  if (family.empty()) return FontFamilyNotFound;
  // Held by a unique_ptr until the end, so an exception on the way does not leak the font.
  auto f = std::make_unique<GpFont>();
  f->family.name = family;
  // pixel_size returns sizes in this unit unchanged, so the size set below is in pixels.
  f->unit = UnitWorld;
  // Just two weights exist from here on: 500 becomes regular, 600 and above become bold.
  f->style = (lf.lfWeight >= FW_SEMIBOLD ? FontStyleBold : 0) | (lf.lfItalic ? FontStyleItalic : 0) |
             (lf.lfUnderline ? FontStyleUnderline : 0) | (lf.lfStrikeOut ? FontStyleStrikeout : 0);
  // A negative height gives the em size directly: -16 means an em of 16 pixels.
  if (lf.lfHeight < 0) {
    f->size = static_cast<REAL>(-lf.lfHeight);
  } else {
    // A positive height is the cell (ascent plus descent); the em is that much smaller.
    double cell = lf.lfHeight > 0 ? lf.lfHeight : 16.0;
    // The cell height stands in as the size, and stays if there is no face or the face reports no
    // height. A height of zero is treated as a cell of 16.
    f->size = static_cast<REAL>(cell);
    cairo_font_face_t* cf = face_for(*f);
    if (cf) {
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
      cairo_t* cr = cairo_create(s);
      set_font(cr, cf, 100.0, true);
      cairo_font_extents_t fe;
      cairo_font_extents(cr, &fe);
      // Ascent and descent measured at 100 pixels give the ratio of cell to em. If they add up to
      // 116, a cell of 29 gives an em of 29 * 100 / 116 = 25.
      if (fe.ascent + fe.descent > 0) f->size = static_cast<REAL>(cell * 100.0 / (fe.ascent + fe.descent));
      cairo_destroy(cr);
      cairo_surface_destroy(s);
    }
  }
  *font = f.release();
  return Ok;
}

// All values are in the font's own design units; dividing by em and multiplying by a font size
// gives real lengths.
struct DesignMetrics {
  UINT16 em = 0, ascent = 0, descent = 0, spacing = 0;
};

// The family's metrics in font design units, from the face of that style: the em, the
// Windows ascent and descent of the OS/2 table (the face's own where it has none) and the
// line spacing (never less than ascent plus descent).
Status design_metrics(const GpFontFamily& family, INT style, DesignMetrics* out) {
  // A scratch font whose size and unit do not matter, as face_for looks at family and style alone.
  GpFont f;
  f.family = family;
  f.style = style;
  cairo_font_face_t* face = face_for(f);
  if (!face) return FontStyleNotFound;
  cairo_matrix_t size, ctm;
  // The scale has no effect on the result, because the values read below are unscaled design
  // units; cairo just needs some size to create a scaled font.
  cairo_matrix_init_scale(&size, 16, 16);
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t* opts = cairo_font_options_create();
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &size, &ctm, opts);
  cairo_font_options_destroy(opts);
  Status s = GenericError;
  // The FreeType face may be used only between this lock and the unlock. If the lock fails, or the
  // face has no em, the status stays GenericError.
  if (FT_Face ft = cairo_ft_scaled_font_lock_face(scaled)) {
    if (ft->units_per_EM > 0) {
      auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
      // A zero in the table counts as missing. FreeType gives the descender as a negative number
      // below the baseline, so it is negated to match the positive Windows descent.
      long ascent = os2 && os2->usWinAscent ? os2->usWinAscent : ft->ascender;
      long descent = os2 && os2->usWinDescent ? os2->usWinDescent : -ft->descender;
      // A face height of 1100 with ascent 950 and descent 250 gives 1200, so that neighbouring
      // lines do not overlap.
      long spacing = std::max<long>(ft->height, ascent + descent);
      // The results are 16 bits wide: negative values become 0 and large ones stop at 65535
      // instead of wrapping.
      auto clip = [](long v) { return static_cast<UINT16>(std::clamp<long>(v, 0, 0xFFFF)); };
      *out = DesignMetrics{clip(ft->units_per_EM), clip(ascent), clip(descent), clip(spacing)};
      s = Ok;
    }
    cairo_ft_scaled_font_unlock_face(scaled);
  }
  cairo_scaled_font_destroy(scaled);
  return s;
}

// The four public getters differ only in the member they pass. The whole set is worked out on each
// call, and the output is written only on success.
Status design_metric(const GpFontFamily* family, INT style, UINT16* out, UINT16 DesignMetrics::*which) {
  if (!family || !out) return InvalidParameter;
  return gp::guarded([&] {
    DesignMetrics m;
    Status s = design_metrics(*family, style, &m);
    if (s == Ok) *out = m.*which;
    return s;
  });
}

}  // namespace

// Converts the size to pixels at 96 per inch: 12 points, 50 document units and a sixth of an inch
// all give 16. Units not listed, world and pixel among them, are taken as pixels already.
REAL GpFont::pixel_size() const {
  switch (unit) {
    case UnitPoint: return static_cast<REAL>(size * kDpi / 72.0);
    case UnitInch: return static_cast<REAL>(size * kDpi);
    case UnitDocument: return static_cast<REAL>(size * kDpi / 300.0);
    case UnitMillimeter: return static_cast<REAL>(size * kDpi / 25.4);
    default: return size;
  }
}

namespace DllExports {

// Asks for an exact match, so a name that is neither installed nor an interface name fails instead
// of getting a substitute. The collection is ignored, and the output stays null on failure.
GpStatus GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection* /*collection*/,
                                      GpFontFamily** family) {
  if (!name || !family) return InvalidParameter;
  *family = nullptr;
  if (!gp::started()) return GdiplusNotInitialized;
  return gp::guarded([&] { return new_family(plat::to_utf8(name), true, family); });
}

// The empty name leads resolve_family to the configured interface face.
GpStatus GdipGetGenericFontFamilySansSerif(GpFontFamily** family) {
  if (!family) return InvalidParameter;
  return gp::guarded([&] { return new_family(std::string(), false, family); });
}

// Not an exact lookup: "serif" is a generic name that the font layer matches to a real family, and
// the new object carries the name of that family.
GpStatus GdipGetGenericFontFamilySerif(GpFontFamily** family) {
  if (!family) return InvalidParameter;
  return gp::guarded([&] { return new_family("serif", false, family); });
}

GpStatus GdipGetGenericFontFamilyMonospace(GpFontFamily** family) {
  if (!family) return InvalidParameter;
  return gp::guarded([&] { return new_family("monospace", false, family); });
}

GpStatus GdipCloneFontFamily(GpFontFamily* family, GpFontFamily** clone) {
  if (!family || !clone) return InvalidParameter;
  return gp::guarded([&] {
    *clone = new GpFontFamily(*family);
    return Ok;
  });
}

// Takes families that were created, cloned or fetched with GdipGetFamily. Those from
// GdipGetFontCollectionFamilyList belong to their collection and must not be passed here, or they
// would be freed twice.
GpStatus GdipDeleteFontFamily(GpFontFamily* family) {
  if (!family) return InvalidParameter;
  delete family;
  return Ok;
}

GpStatus GdipGetFamilyName(const GpFontFamily* family, WCHAR name[LF_FACESIZE], WORD /*language*/) {
  if (!family || !name) return InvalidParameter;
  return gp::guarded([&] {
    std::wstring w = family_wide(*family);
    // Longer names are cut so that the terminator fits into the LF_FACESIZE array.
    size_t n = std::min<size_t>(w.size(), LF_FACESIZE - 1);
    std::copy(w.begin(), w.begin() + n, name);
    name[n] = L'\0';
    return Ok;
  });
}

GpStatus GdipCreateFont(const GpFontFamily* family, REAL em_size, INT style, Unit unit,
                        GpFont** font) {
  // Written as a negated comparison so that a NaN size is refused along with zero and negative
  // ones. UnitDisplay lies inside the accepted range and has to be excluded by name.
  if (!family || !font || !(em_size > 0) || unit == UnitDisplay || unit < UnitWorld ||
      unit > UnitMillimeter)
    return InvalidParameter;
  return gp::guarded([&] {
    auto f = std::make_unique<GpFont>();
    f->family = *family;
    f->size = em_size;
    f->style = style;
    f->unit = unit;
    // Looks the face up now so that a font without one fails at creation; a success also fills the
    // cache for later drawing.
    if (!face_for(*f)) return FontStyleNotFound;
    *font = f.release();
    return Ok;
  });
}

// The device context is ignored: heights in the log font are taken as pixels, with no mapping
// applied.
GpStatus GdipCreateFontFromLogfontW(HDC /*hdc*/, const LOGFONTW* logfont, GpFont** font) {
  if (!logfont || !font) return InvalidParameter;
  return gp::guarded([&] { return font_from_logfont(*logfont, font); });
}

GpStatus GdipCreateFontFromLogfontA(HDC /*hdc*/, const LOGFONTA* logfont, GpFont** font) {
  if (!logfont || !font) return InvalidParameter;
  return gp::guarded([&] {
    // Starts zeroed, so the fields that are not copied are 0 and the face name ends in a
    // terminator after at most LF_FACESIZE - 1 characters.
    LOGFONTW w{};
    w.lfHeight = logfont->lfHeight;
    w.lfWidth = logfont->lfWidth;
    w.lfWeight = logfont->lfWeight;
    w.lfItalic = logfont->lfItalic;
    w.lfUnderline = logfont->lfUnderline;
    w.lfStrikeOut = logfont->lfStrikeOut;
    w.lfCharSet = logfont->lfCharSet;
    std::wstring face = plat::widen(std::string_view(
        logfont->lfFaceName, strnlen(logfont->lfFaceName, LF_FACESIZE)));
    size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
    std::copy(face.begin(), face.begin() + n, w.lfFaceName);
    return font_from_logfont(w, font);
  });
}

GpStatus GdipCreateFontFromDC(HDC hdc, GpFont** font) {
  if (!hdc || !font) return InvalidParameter;
  HGDIOBJ selected = GetCurrentObject(hdc, OBJ_FONT);
  LOGFONTA lf{};
  // GetObjectA returns the number of bytes written, so a smaller count means that the description
  // is incomplete.
  if (!selected || GetObjectA(selected, sizeof lf, &lf) != static_cast<int>(sizeof lf))
    return InvalidParameter;
  return GdipCreateFontFromLogfontA(hdc, &lf, font);
}

GpStatus GdipCloneFont(GpFont* font, GpFont** clone) {
  if (!font || !clone) return InvalidParameter;
  return gp::guarded([&] {
    *clone = new GpFont(*font);
    return Ok;
  });
}

GpStatus GdipDeleteFont(GpFont* font) {
  if (!font) return InvalidParameter;
  delete font;
  return Ok;
}

// The size is in the font's own unit, not in pixels, so it has meaning only together with
// GdipGetFontUnit.
GpStatus GdipGetFontSize(GpFont* font, REAL* size) {
  if (!font || !size) return InvalidParameter;
  *size = font->size;
  return Ok;
}

GpStatus GdipGetFontStyle(GpFont* font, INT* style) {
  if (!font || !style) return InvalidParameter;
  *style = font->style;
  return Ok;
}

GpStatus GdipGetFontUnit(GpFont* font, Unit* unit) {
  if (!font || !unit) return InvalidParameter;
  *unit = font->unit;
  return Ok;
}

// Hands out a copy that the caller deletes; it stays valid after the font is gone.
GpStatus GdipGetFamily(GpFont* font, GpFontFamily** family) {
  if (!font || !family) return InvalidParameter;
  return gp::guarded([&] {
    *family = new GpFontFamily(font->family);
    return Ok;
  });
}

GpStatus GdipGetFontHeight(const GpFont* font, const GpGraphics* /*graphics*/, REAL* height) {
  if (!font || !height) return InvalidParameter;
  return gp::guarded([&] {
    cairo_font_face_t* face = face_for(*font);
    if (!face) return FontStyleNotFound;
    // The job has no text: lay_out sets the line height before it returns for empty text, so the
    // normal layout path gives the height without measuring a string. The result is in pixels,
    // whatever the font's unit.
    TextJob job;
    job.font = font;
    Layout l;
    Status s = layout_job(job, face, &l);
    if (s == Ok) *height = static_cast<REAL>(l.line_height);
    return s;
  });
}

// --- String formats ---

GpStatus GdipCreateStringFormat(INT flags, WORD /*language*/, GpStringFormat** format) {
  if (!format) return InvalidParameter;
  return gp::guarded([&] {
    *format = new GpStringFormat();
    (*format)->flags = flags;
    return Ok;
  });
}

// Makes a new format on each call instead of sharing one, so the caller may change it and has to
// delete it.
GpStatus GdipStringFormatGetGenericDefault(GpStringFormat** format) {
  return GdipCreateStringFormat(0, 0, format);
}

GpStatus GdipStringFormatGetGenericTypographic(GpStringFormat** format) {
  Status s = GdipCreateStringFormat(StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit |
                                        StringFormatFlagsNoClip,
                                    0, format);
  // Done after creation because GdipCreateStringFormat takes flags only; on failure there is no
  // format to touch.
  if (s == Ok) (*format)->trimming = StringTrimmingNone;
  return s;
}

GpStatus GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** clone) {
  if (!format || !clone) return InvalidParameter;
  return gp::guarded([&] {
    *clone = new GpStringFormat(*format);
    return Ok;
  });
}

GpStatus GdipDeleteStringFormat(GpStringFormat* format) {
  if (!format) return InvalidParameter;
  delete format;
  return Ok;
}

// Replaces the whole set of flags; to add one, read the current set first and combine.
GpStatus GdipSetStringFormatFlags(GpStringFormat* format, INT flags) {
  if (!format) return InvalidParameter;
  format->flags = flags;
  return Ok;
}

GpStatus GdipGetStringFormatFlags(const GpStringFormat* format, INT* flags) {
  if (!format || !flags) return InvalidParameter;
  *flags = format->flags;
  return Ok;
}

// An enum parameter can hold a number outside its named values, so the range is checked before it
// is stored; aligned would treat an unknown value as near.
GpStatus GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align) {
  if (!format || align < StringAlignmentNear || align > StringAlignmentFar) return InvalidParameter;
  format->align = align;
  return Ok;
}

GpStatus GdipGetStringFormatAlign(const GpStringFormat* format, StringAlignment* align) {
  if (!format || !align) return InvalidParameter;
  *align = format->align;
  return Ok;
}

GpStatus GdipSetStringFormatLineAlign(GpStringFormat* format, StringAlignment align) {
  if (!format || align < StringAlignmentNear || align > StringAlignmentFar) return InvalidParameter;
  format->line_align = align;
  return Ok;
}

GpStatus GdipGetStringFormatLineAlign(const GpStringFormat* format, StringAlignment* align) {
  if (!format || !align) return InvalidParameter;
  *align = format->line_align;
  return Ok;
}

// The range covers the none mode up to the path ellipsis; trim_line decides by these values how to
// shorten.
GpStatus GdipSetStringFormatTrimming(GpStringFormat* format, StringTrimming trimming) {
  if (!format || trimming < StringTrimmingNone || trimming > StringTrimmingEllipsisPath)
    return InvalidParameter;
  format->trimming = trimming;
  return Ok;
}

GpStatus GdipGetStringFormatTrimming(const GpStringFormat* format, StringTrimming* trimming) {
  if (!format || !trimming) return InvalidParameter;
  *trimming = format->trimming;
  return Ok;
}

GpStatus GdipSetStringFormatHotkeyPrefix(GpStringFormat* format, INT prefix) {
  if (!format || prefix < HotkeyPrefixNone || prefix > HotkeyPrefixHide) return InvalidParameter;
  format->hotkey_prefix = prefix;
  return Ok;
}

// --- Drawing and measuring ---

GpStatus GdipMeasureString(GpGraphics* graphics, const WCHAR* text, INT length,
                           const GpFont* font, const RectF* layout, const GpStringFormat* format,
                           RectF* bounds, INT* fitted, INT* lines) {
  if (!graphics || !bounds) return InvalidParameter;
  return gp::guarded([&] {
    TextJob job;
    // Text, font and layout are checked for null in there, which is why the first test names only
    // the other pointers.
    Status s = prepare(text, length, font, layout, format, &job);
    if (s != Ok) return s;
    cairo_font_face_t* face = face_for(*font);
    if (!face) return FontStyleNotFound;
    Layout l;
    s = layout_job(job, face, &l);
    if (s != Ok) return s;
    double widest = 0, left = 0;
    bool first = true;
    for (const auto& line : l.lines) {
      double x = aligned(job.format.align, job.layout.X, job.layout.Width, line.width);
      // The first line sets the left edge outright, since starting the minimum at 0 would be wrong
      // for text further right. With centred lines of 40 and 60 in a box of 100 at X 0, the starts
      // are 30 and 20, so left is 20 and widest is 60.
      left = first ? x : std::min(left, x);
      widest = std::max(widest, line.width);
      first = false;
    }
    double total = l.line_height * static_cast<double>(l.lines.size());
    // Height and top follow from the number of visible lines, so lines left out by the height
    // limit add nothing. With no lines at all the left edge falls back to the X of the layout.
    double top = aligned(job.format.line_align, job.layout.Y, job.layout.Height, total);
    *bounds = RectF(static_cast<REAL>(first ? job.layout.X : left), static_cast<REAL>(top),
                    static_cast<REAL>(widest), static_cast<REAL>(total));
    // Both counts are optional and are written only when the layout succeeded.
    if (fitted) *fitted = l.fitted;
    if (lines) *lines = static_cast<INT>(l.lines.size());
    return Ok;
  });
}

GpStatus GdipDrawString(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font,
                        const RectF* layout, const GpStringFormat* format, const GpBrush* brush) {
  if (!graphics || !brush) return InvalidParameter;
  return gp::guarded([&] {
    TextJob job;
    Status s = prepare(text, length, font, layout, format, &job);
    if (s != Ok) return s;
    cairo_font_face_t* face = face_for(*font);
    if (!face) return FontStyleNotFound;
    Layout l;
    s = layout_job(job, face, &l);
    // Nothing to show is a success, and the target is not touched.
    if (s != Ok || l.lines.empty()) return s;
    TextRenderingHint hint = graphics->state.text_hint;
    // The two single bit hints turn smoothing off; all the others draw with grey levels.
    bool antialias = hint != TextRenderingHintSingleBitPerPixel &&
                     hint != TextRenderingHintSingleBitPerPixelGridFit;
    const RectF& box = job.layout;
    // The drawing callback returns nothing, so a brush that cannot be used is reported through
    // this flag, which takes precedence over the status of render.
    bool ok = true;
    s = graphics->render(false, [&](cairo_t* cr) {
      // A box with a zero side means no limit in that direction, and clipping to it would hide the
      // text altogether.
      if (!(job.format.flags & StringFormatFlagsNoClip) && box.Width > 0 && box.Height > 0) {
        cairo_rectangle(cr, box.X, box.Y, box.Width, box.Height);
        cairo_clip(cr);
      }
      if (!gp::set_brush_source(cr, brush)) {
        ok = false;
        return;
      }
      // The same font settings as in layout_job, so the widths computed there fit what is painted
      // here.
      set_font(cr, face, job.font->pixel_size(), antialias);
      double total = l.line_height * static_cast<double>(l.lines.size());
      // Uses the same placement as GdipMeasureString, so the measured bounds and the drawn text
      // agree.
      double y = aligned(job.format.line_align, box.Y, box.Height, total);
      double px = job.font->pixel_size();
      for (const auto& line : l.lines) {
        double x = aligned(job.format.align, box.X, box.Width, line.width);
        std::string u = plat::to_utf8(line.text);
        // cairo places text by its baseline while y is the top of the line, hence the added
        // ascent.
        cairo_move_to(cr, x, y + l.ascent);
        cairo_show_text(cr, u.c_str());
        // The thickness grows with the font but stays at least one pixel: 28 pixels give 2, 10
        // pixels give 1.
        double thick = std::max(1.0, px / 14.0);
        if (job.font->style & FontStyleUnderline) {
          // For a 20 pixel font the underline starts 2 pixels below the baseline and the strikeout
          // 6 above it. Both span the width of the trimmed line.
          cairo_rectangle(cr, x, y + l.ascent + px * 0.1, line.width, thick);
          cairo_fill(cr);
        }
        if (job.font->style & FontStyleStrikeout) {
          cairo_rectangle(cr, x, y + l.ascent - px * 0.3, line.width, thick);
          cairo_fill(cr);
        }
        y += l.line_height;
      }
    });
    return ok ? s : InvalidParameter;
  });
}

// --- Design metrics, log fonts and the installed families ---

GpStatus GdipGetEmHeight(const GpFontFamily* family, INT style, UINT16* height) {
  // The em is the number to divide the other three metrics by, as all of them are in design units.
  return design_metric(family, style, height, &DesignMetrics::em);
}
GpStatus GdipGetCellAscent(const GpFontFamily* family, INT style, UINT16* ascent) {
  return design_metric(family, style, ascent, &DesignMetrics::ascent);
}
GpStatus GdipGetCellDescent(const GpFontFamily* family, INT style, UINT16* descent) {
  return design_metric(family, style, descent, &DesignMetrics::descent);
}
GpStatus GdipGetLineSpacing(const GpFontFamily* family, INT style, UINT16* spacing) {
  return design_metric(family, style, spacing, &DesignMetrics::spacing);
}

GpStatus GdipIsStyleAvailable(const GpFontFamily* family, INT style, BOOL* available) {
  if (!family || !available) return InvalidParameter;
  return gp::guarded([&] {
    // Only family and style are filled in, which is all that face_for needs.
    GpFont f;
    f.family = *family;
    f.style = style;
    // Styles the family lacks are made from the ones it has, so every style can be drawn.
    *available = face_for(f) ? TRUE : FALSE;
    return Ok;
  });
}

GpStatus GdipGetLogFontW(GpFont* font, GpGraphics* /*graphics*/, LOGFONTW* logfont) {
  if (!font || !logfont) return InvalidParameter;
  return gp::guarded([&] {
    *logfont = LOGFONTW{};
    // A negative height states the em instead of the cell, which font_from_logfont reads back the
    // same way. Fractions are lost: 10 points are 13.33 pixels and become -13, and a font made
    // from that has the size 13 in world units.
    logfont->lfHeight = -static_cast<LONG>(std::lround(font->pixel_size()));
    logfont->lfWeight = (font->style & FontStyleBold) ? FW_BOLD : FW_NORMAL;
    logfont->lfItalic = (font->style & FontStyleItalic) ? 1 : 0;
    logfont->lfUnderline = (font->style & FontStyleUnderline) ? 1 : 0;
    logfont->lfStrikeOut = (font->style & FontStyleStrikeout) ? 1 : 0;
    logfont->lfCharSet = DEFAULT_CHARSET;
    logfont->lfQuality = ANTIALIASED_QUALITY;
    std::wstring name = family_wide(font->family);
    // The structure was cleared above, so the character after the copied name is already the
    // terminator.
    size_t n = std::min<size_t>(name.size(), LF_FACESIZE - 1);
    std::copy(name.begin(), name.begin() + n, logfont->lfFaceName);
    return Ok;
  });
}

GpStatus GdipGetLogFontA(GpFont* font, GpGraphics* graphics, LOGFONTA* logfont) {
  if (!font || !logfont) return InvalidParameter;
  LOGFONTW w{};
  // Goes through the wide version into a local, so the caller's structure is left untouched if
  // that fails.
  GpStatus s = GdipGetLogFontW(font, graphics, &w);
  if (s != Ok) return s;
  *logfont = LOGFONTA{};
  logfont->lfHeight = w.lfHeight;
  logfont->lfWeight = w.lfWeight;
  logfont->lfItalic = w.lfItalic;
  logfont->lfUnderline = w.lfUnderline;
  logfont->lfStrikeOut = w.lfStrikeOut;
  logfont->lfCharSet = w.lfCharSet;
  logfont->lfQuality = w.lfQuality;
  std::string name = plat::narrow(w.lfFaceName);
  // The limit is applied again, now to the length of the narrow name.
  size_t n = std::min<size_t>(name.size(), LF_FACESIZE - 1);
  std::copy(name.begin(), name.begin() + n, logfont->lfFaceName);
  return Ok;
}

GpStatus GdipNewInstalledFontCollection(GpFontCollection** collection) {
  if (!collection) return InvalidParameter;
  if (!gp::started()) return GdiplusNotInitialized;
  return gp::guarded([&] {
    // One collection for the run; its families belong to it.
    static GpFontCollection* installed = [] {
      // Built by the first caller and kept for the run, so later calls get the same pointer and
      // fonts installed in the meantime do not appear.
      auto* c = new GpFontCollection();
      std::vector<std::string> names;
      for (const auto& f : plat::font_families()) names.push_back(f.name);
      std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return plat::to_lower_ascii(a) < plat::to_lower_ascii(b);
      });
      // unique removes only neighbours, so the names must first be sorted without regard to case;
      // of several spellings of one name a single one is kept.
      names.erase(std::unique(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return plat::iequals(a, b);
      }), names.end());
      for (auto& n : names) c->families.push_back(std::make_unique<GpFontFamily>(GpFontFamily{n}));
      return c;
    }();
    *collection = installed;
    return Ok;
  });
}

// Gives the array size to use for GdipGetFontCollectionFamilyList.
GpStatus GdipGetFontCollectionFamilyCount(GpFontCollection* collection, INT* count) {
  if (!collection || !count) return InvalidParameter;
  *count = static_cast<INT>(collection->families.size());
  return Ok;
}

GpStatus GdipGetFontCollectionFamilyList(GpFontCollection* collection, INT wanted, GpFontFamily* families[],
                                         INT* found) {
  if (!collection || !families || !found || wanted <= 0) return InvalidParameter;
  // Asking for 10 out of 4 families fills 4 entries and reports 4; the rest of the array is left
  // as it was.
  INT n = std::min<INT>(wanted, static_cast<INT>(collection->families.size()));
  // The pointers are borrowed from the collection, which goes on owning the families.
  for (INT i = 0; i < n; ++i) families[i] = collection->families[static_cast<size_t>(i)].get();
  *found = n;
  return Ok;
}

}  // namespace DllExports
}  // namespace Gdiplus
