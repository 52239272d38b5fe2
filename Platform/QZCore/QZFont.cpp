#include "QZFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstring>

#include "QZCharset.h"
#include "QZErrors.h"
#include "win32_strings.h"

namespace {

// One FreeType library for the process; FreeType objects are not thread-safe, so every use of
// a face also holds its font's mutex, and face creation holds this one.
std::mutex g_library_mutex;

FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

struct WalkState {
  TQZFont* font;
  TQZOutlineMoveProc move;
  TQZOutlineLineProc line;
  TQZOutlineQuadraticProc quadratic;
  TQZOutlineCubicProc cubic;
  TQZOutlineCloseProc close;
  void* user;
  bool open_contour = false;
  int32_t result = 0;
};

TOutlinePoint point_of(const FT_Vector* v) {
  return {static_cast<float>(v->x), static_cast<float>(v->y)};
}

// FreeType's walker wants non-zero to stop; the callback's own result is kept in the state.
int walk_move(const FT_Vector* to, void* user) {
  auto* w = static_cast<WalkState*>(user);
  if (w->open_contour && w->close) {
    w->result = w->close(w->user);
    if (w->result) return 1;
  }
  w->open_contour = true;
  w->result = w->move(point_of(to), 0, w->user);
  return w->result ? 1 : 0;
}

int walk_line(const FT_Vector* to, void* user) {
  auto* w = static_cast<WalkState*>(user);
  w->result = w->line(point_of(to), w->user);
  return w->result ? 1 : 0;
}

int walk_conic(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* w = static_cast<WalkState*>(user);
  w->result = w->quadratic(point_of(control), point_of(to), w->user);
  return w->result ? 1 : 0;
}

int walk_cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* w = static_cast<WalkState*>(user);
  w->result = w->cubic(point_of(c1), point_of(c2), point_of(to), w->user);
  return w->result ? 1 : 0;
}

int32_t font_type_of(const char* format) {
  if (!format) return TQZFont::kOther;
  if (!std::strcmp(format, "TrueType") || !std::strcmp(format, "CFF")) return TQZFont::kTrueType;
  if (!std::strcmp(format, "Type 1")) return TQZFont::kType1;
  return TQZFont::kOther;
}

}  // namespace

struct TQZFont::Face {
  FT_Face face = nullptr;
  ~Face() {
    if (face) {
      std::lock_guard lock(g_library_mutex);
      FT_Done_Face(face);
    }
  }
};

TQZFont::TQZFont(TQZString name, std::string file, int32_t faceIndex, int32_t fontType, int32_t charset)
    : fName(std::move(name)), fFamily(fName), fStyle(std::wstring(L"Regular")), fFile(std::move(file)),
      fFaceIndex(faceIndex), fFontType(fontType), fCharset(charset) {}

void TQZFont::SetFamilyAndStyle(TQZString family, TQZString style) {
  fFamily = std::move(family);
  fStyle = std::move(style);
}

TQZFont::~TQZFont() = default;

TQZFont::Face* TQZFont::LoadFace() {
  if (fFace) return fFace.get();
  if (fLoadFailed) return nullptr;
  std::lock_guard lock(g_library_mutex);
  FT_Library lib = library();
  FT_Face face = nullptr;
  if (!lib || FT_New_Face(lib, fFile.c_str(), fFaceIndex, &face) != 0) {
    fLoadFailed = true;
    return nullptr;
  }
  // Symbol fonts carry only their own char map; Unicode when there is one.
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0)
    FT_Set_Charmap(face, face->charmaps[0]);
  fFace = std::make_unique<Face>();
  fFace->face = face;
  return fFace.get();
}

int32_t TQZFont::UnitsPerEm() {
  std::lock_guard lock(fMutex);
  Face* f = LoadFace();
  return f ? f->face->units_per_EM : 0;
}

bool TQZFont::NoKerning() {
  std::lock_guard lock(fMutex);
  Face* f = LoadFace();
  return !f || !FT_HAS_KERNING(f->face);
}

char32_t TQZFont::CodeToUnicode(uint16_t code) {
  if (code < 256) {
    // Portable set -> the system byte of the same character -> Unicode.
    uint8_t sys = qz::portable_to_system(static_cast<uint8_t>(code));
    return plat::single_byte_to_unicode(CP_WINDOWS_1252, sys);
  }
  if (QZIsJapanSystem()) {
    char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    std::wstring w = plat::widen(std::string_view(bytes, 2), CP_SHIFT_JIS);
    if (w.size() == 1) return static_cast<char32_t>(w[0]);
  }
  return code;
}

void TQZFont::SetCallBacks(TQZFont* font, TQZOutlineMoveProc move, TQZOutlineLineProc line,
                           TQZOutlineQuadraticProc quadratic, TQZOutlineCubicProc cubic,
                           TQZOutlineCloseProc close) {
  if (!font) return;
  std::lock_guard lock(font->fMutex);
  font->fMove = move;
  font->fLine = line;
  font->fQuadratic = quadratic;
  font->fCubic = cubic;
  font->fClose = close;
}

int32_t TQZFont::BuildOutline(TQZFont* font, uint16_t code, TQZCharacterMetrics* metrics, void* state) {
  if (!font) return kQZErrParam;
  std::lock_guard lock(font->fMutex);
  Face* f = font->LoadFace();
  if (!f || !font->fMove || !font->fLine || !font->fQuadratic || !font->fCubic) return kQZErrParam;
  FT_Face face = f->face;
  FT_UInt glyph = FT_Get_Char_Index(face, CodeToUnicode(code));
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
    return kQZErrGeneric;
  if (metrics) {
    metrics->m0 = static_cast<float>(face->glyph->metrics.horiBearingX);
    metrics->m1 = static_cast<float>(face->glyph->metrics.horiAdvance);
    metrics->m2 = 0;
  }
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return kQZErrGeneric;
  WalkState w{font, font->fMove, font->fLine, font->fQuadratic, font->fCubic, font->fClose, state};
  FT_Outline_Funcs funcs{};
  funcs.move_to = walk_move;
  funcs.line_to = walk_line;
  funcs.conic_to = walk_conic;
  funcs.cubic_to = walk_cubic;
  int err = FT_Outline_Decompose(&face->glyph->outline, &funcs, &w);
  if (w.result) return w.result;
  if (err) return kQZErrGeneric;
  if (w.open_contour && w.close) return w.close(state);
  return 0;
}

int32_t TQZFont::FindKerning(TQZFont* font, uint16_t first, uint16_t second) {
  if (!font) return 0;
  std::lock_guard lock(font->fMutex);
  Face* f = font->LoadFace();
  if (!f || !FT_HAS_KERNING(f->face)) return 0;
  FT_UInt a = FT_Get_Char_Index(f->face, CodeToUnicode(first));
  FT_UInt b = FT_Get_Char_Index(f->face, CodeToUnicode(second));
  FT_Vector k{};
  if (FT_Get_Kerning(f->face, a, b, FT_KERNING_UNSCALED, &k) != 0) return 0;
  return static_cast<int32_t>(k.x);
}

TFontList* TFontList::GetFontList() {
  static TFontList* list = new TFontList();
  return list;
}

TFontList::TFontList() {
  if (!FcInit()) return;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* os = FcObjectSetBuild(FC_FULLNAME, FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_FONTFORMAT,
                                     FC_CHARSET, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, os);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcPattern* p = set->fonts[i];
      FcChar8* file = nullptr;
      FcChar8* name = nullptr;
      FcChar8* format = nullptr;
      int index = 0;
      if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) continue;
      if (FcPatternGetString(p, FC_FULLNAME, 0, &name) != FcResultMatch &&
          FcPatternGetString(p, FC_FAMILY, 0, &name) != FcResultMatch)
        continue;
      FcPatternGetInteger(p, FC_INDEX, 0, &index);
      FcPatternGetString(p, FC_FONTFORMAT, 0, &format);
      FcCharSet* cs = nullptr;
      int32_t charset = 0;  // ANSI
      if (FcPatternGetCharSet(p, FC_CHARSET, 0, &cs) == FcResultMatch && cs && !FcCharSetHasChar(cs, 'A'))
        charset = 2;  // symbol
      std::wstring wname = plat::from_utf8(reinterpret_cast<const char*>(name));
      fFonts.push_back(std::make_unique<TQZFont>(TQZString(wname), reinterpret_cast<const char*>(file),
                                                 index, font_type_of(reinterpret_cast<const char*>(format)),
                                                 charset));
      // The first family and style names are the ones the face calls itself by.
      FcChar8* family = nullptr;
      FcChar8* style = nullptr;
      if (FcPatternGetString(p, FC_FAMILY, 0, &family) == FcResultMatch &&
          FcPatternGetString(p, FC_STYLE, 0, &style) == FcResultMatch)
        fFonts.back()->SetFamilyAndStyle(TQZString(plat::from_utf8(reinterpret_cast<const char*>(family))),
                                         TQZString(plat::from_utf8(reinterpret_cast<const char*>(style))));
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(os);
  FcPatternDestroy(pattern);
  std::stable_sort(fFonts.begin(), fFonts.end(), [](const auto& a, const auto& b) {
    return a->Name().Wide() < b->Name().Wide();
  });
  // One entry per name: a font installed twice would otherwise show twice.
  fFonts.erase(std::unique(fFonts.begin(), fFonts.end(),
                           [](const auto& a, const auto& b) { return a->Name() == b->Name(); }),
               fFonts.end());
}

TQZFont* TFontList::FindByFile(const std::string& file, int32_t index) const {
  for (const auto& f : fFonts) {
    if (f->File() == file && f->FaceIndex() == index) return f.get();
  }
  return nullptr;
}

bool TFontList::FindFont(const TQZString& name, int32_t fontType, int32_t style, int32_t size,
                         TQZFont** font, int32_t flags) {
  (void)style;
  (void)size;
  (void)flags;
  if (!font) return false;
  *font = nullptr;
  for (const auto& f : fFonts) {
    if ((fontType < 0 || f->FontType() == fontType) && f->Name().IsEqualNotCaseSensitive(name)) {
      *font = f.get();
      return true;
    }
  }
  // Substitution: ask fontconfig for the closest installed face.
  std::string utf8 = plat::to_utf8(name.Wide());
  FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(utf8.c_str()));
  if (!p) return false;
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, p, &result);
  FcPatternDestroy(p);
  if (!match) return false;
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    TQZFont* f = FindByFile(reinterpret_cast<const char*>(file), index);
    if (f && (fontType < 0 || f->FontType() == fontType)) *font = f;
  }
  FcPatternDestroy(match);
  return *font != nullptr;
}
