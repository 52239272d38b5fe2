/*
 * Relates character sets, code pages and scripts through two small tables, and owns the CFont
 * wrappers around the core fonts. A font's script is found by going from character set to code
 * page to script, while SupportsScript goes the other way and may ask the system. FontCollection
 * finds a wrapper by core font or by name and appends one when there is none. font_collection
 * makes the shared collection and fills it on first use.
 */
#include "text/fonts/FontCollection.h"

#include <algorithm>
#include <cstring>

#include "QZFont.h"
#include "QZString.h"
#include "gdi.h"
#include "gdi_types.h"
#include "shapes/outline_engine.h"
#include "tbx_text.h"
#include "win32_user.h"

namespace {

struct CharsetCodePage {
  int32_t charset;
  int32_t code_page;
};
// Searched from the top; the first match wins.
constexpr CharsetCodePage kCharsetCodePages[16] = {
    {0, 1252},   {222, 874},  {128, 932},  {134, 936},  {129, 949},  {129, 949},  {136, 950},  {238, 1250},
    {204, 1251}, {161, 1253}, {162, 1254}, {177, 1255}, {178, 1256}, {186, 1257}, {163, 1258}, {130, 1361}};

struct ScriptCodePage {
  int16_t script;
  int32_t code_page;
};
// Arabic is listed twice: its first row's code page has no character set.
constexpr ScriptCodePage kScriptCodePages[12] = {{0, 1252}, {1, 932},  {3, 949},  {4, 256},
                                                 {31, 1256}, {5, 1255}, {6, 1253}, {29, 1250},
                                                 {7, 1251}, {25, 936}, {2, 950},  {21, 874}};

constexpr int32_t kSymbolCharset = 2;
constexpr int32_t kRomanCodePage = 1252;

// Set by the enumeration when the face exists in the character set asked for.
bool g_font_found = false;

// Returning 1 lets the enumeration go on; further matches only set the flag again.
int font_found_proc(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM) {
  g_font_found = true;
  return 1;
}

// The -1 marks a script without a row; SupportsScript then takes the Roman code page.
int32_t code_page_of_script(int16_t script) {
  for (const ScriptCodePage& row : kScriptCodePages)
    if (row.script == script) return row.code_page;
  return -1;
}

bool charset_of_code_page(int32_t code_page, int32_t* charset) {
  for (const CharsetCodePage& row : kCharsetCodePages)
    if (row.code_page == code_page) {
      *charset = row.charset;
      return true;
    }
  return false;
}

bool sorts_after(const TQZString& a, const TQZString& b) { return a.Wide() > b.Wide(); }

}  // namespace

// 0 stands for no match, as for the symbol set 2. The script table has no code page 0, so such a
// font ends up with script 0.
int32_t code_page_of_charset(int32_t charset) {
  for (const CharsetCodePage& row : kCharsetCodePages)
    if (row.charset == charset) return row.code_page;
  return 0;
}

// 932 gives 1 and 1256 gives 31; 1361 has no row and falls back to 0.
int16_t script_of_code_page(int32_t code_page) {
  for (const ScriptCodePage& row : kScriptCodePages)
    if (row.code_page == code_page) return row.script;
  return 0;
}

int16_t CFont::GetScriptCode() const {
  return script_of_code_page(code_page_of_charset(core_font_ ? core_font_->WindowsCharset() : 0));
}

bool CFont::SupportsScript(int16_t script) const {
  if (!core_font_) return false;
  if (script == -1) script = static_cast<int16_t>(tbx_get_script_variable(kTbxScriptVarSystemScript));
  else if (script == -2) script = static_cast<int16_t>(tbx_get_script_variable(kTbxScriptVarKeyboardScript));
  int32_t wanted = code_page_of_script(script);
  if (wanted < 0) wanted = kRomanCodePage;
  const int32_t charset = core_font_->WindowsCharset();
  // wanted is never 0 here, so a character set without a code page cannot match by accident.
  if (wanted == code_page_of_charset(charset)) return true;
  // A symbol font counts for every script but those of the four East Asian code pages.
  if (charset == kSymbolCharset) return wanted != 932 && wanted != 936 && wanted != 949 && wanted != 950;
  int32_t wanted_charset = 0;
  if (!charset_of_code_page(wanted, &wanted_charset)) return false;
  // Whether the system has the face in that character set.
  HDC screen = GetDC(nullptr);
  // The callback can only set the flag, so it is cleared before each enumeration, which has
  // finished when the call returns.
  g_font_found = false;
  LOGFONTA filter{};
  filter.lfCharSet = static_cast<BYTE>(wanted_charset);
  filter.lfPitchAndFamily = 0;
  const std::string face = core_font_->Name().SystemBytes();
  // The name field holds 32 characters and the filter starts zeroed, so copying at most 31 leaves
  // it terminated.
  std::strncpy(filter.lfFaceName, face.c_str(), 31);
  EnumFontFamiliesExA(screen, &filter, font_found_proc, 0, 0);
  ReleaseDC(nullptr, screen);
  return g_font_found;
}

FontCollection::FontCollection(TFontList* core_fonts, CScanConverterBase* scan_converter)
    : core_fonts_(core_fonts), scan_converter_(scan_converter) {}

CFont* FontCollection::Wrapping(const TQZFont* core_font) const {
  for (const auto& f : fonts_)
    if (f->CoreFont() == core_font) return f.get();
  return nullptr;
}

// Does not look for an existing wrapper; callers do that first. The list holds pointers, so CFont
// addresses stay good when it grows.
CFont* FontCollection::Append(TQZFont* core_font) {
  try {
    fonts_.push_back(std::make_unique<CFont>(core_font, scan_converter_, this));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return fonts_.back().get();
}

void FontCollection::AddInstalledFonts() {
  if (!core_fonts_) return;
  // Read once, before the loop: the first insertion would otherwise turn the rest of a first fill
  // into appending.
  const bool was_empty = fonts_.empty();
  for (size_t i = 0; i < core_fonts_->Count(); ++i) {
    TQZFont* core = core_fonts_->At(i);
    if (!core || (core->FontType() != TQZFont::kTrueType && core->FontType() != TQZFont::kType1)) continue;
    if (!was_empty) {
      if (!Wrapping(core)) Append(core);
      continue;
    }
    try {
      auto font = std::make_unique<CFont>(core, scan_converter_, this);
      // Inserts before the first name that sorts after this one, which keeps the first fill in
      // order: B goes between A and C. Later additions go to the end.
      const auto at = std::find_if(fonts_.begin(), fonts_.end(), [&](const std::unique_ptr<CFont>& f) {
        return sorts_after(f->CoreFont()->Name(), core->Name());
      });
      fonts_.insert(at, std::move(font));
    } catch (const std::bad_alloc&) {
      // A font that cannot be had is left out.
    }
  }
}

CFont* FontCollection::FindFont(const TQZString& name) {
  for (const auto& f : fonts_)
    if (f->CoreFont()->Name().IsEqualNotCaseSensitive(name)) return f.get();
  TQZFont* core = nullptr;
  if (!core_fonts_ || !core_fonts_->FindFont(name, -1, 0, 0, &core, -1) || !core) return nullptr;
  // The core list may answer with a font of another name, which may already be wrapped; reusing
  // that wrapper avoids a second one for the same core font.
  if (core->Name() != name)
    if (CFont* substitute = Wrapping(core)) return substitute;
  return Append(core);
}

// Wraps a core font of any type, including those AddInstalledFonts passes over.
CFont* FontCollection::FontOf(TQZFont* core_font) {
  if (!core_font) return nullptr;
  if (CFont* f = Wrapping(core_font)) return f;
  return Append(core_font);
}

FontCollection& font_collection() {
  // The fonts outlive the outline text engine, whose converter a shutdown frees and the next
  // start makes anew: they draw through the program's converter of the moment rather than keep
  // the one there was when the collection was first used.
  static FontCollection collection(TFontList::GetFontList(), nullptr);
  // The comma runs the fill and yields true, so the static's one-time initialisation fills the
  // collection once, after it is constructed.
  static const bool filled = (collection.AddInstalledFonts(), true);
  (void)filled;
  return collection;
}
