/*
 * Turns a requested face, size and style into a loaded FreeType face with pixel metrics, then
 * measures and renders characters from it. A request goes through fontconfig matching to a file,
 * the file is opened and scaled, and the finished Font stays in a process-wide cache keyed by the
 * request. One lock guards that cache and the configured family, a second serialises creating and
 * freeing faces, and each Font has its own for loading glyphs. Where more than one is needed the
 * cache lock is taken first; the Font destructor takes just the second.
 */
#include "font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "win32_strings.h"

namespace plat {
namespace {

// Names under which the program asks for "the interface font"; all of them mean the
// configured face.
constexpr const char* kInterfaceFaceNames[] = {
    "MS Shell Dlg", "MS Shell Dlg 2", "MS Sans Serif", "Microsoft Sans Serif",
    "System",       "GenericSansSerif", "sans-serif", "sans",
};

// A zero height asks for the device's default: the cell height of the system font.
constexpr int32_t kDefaultCellHeight = 16;

// Rounds a 26.6 fixed-point length, 64 units to the pixel, to the nearest pixel: 95 gives 127 >> 6
// = 1 and 96 gives 128 >> 6 = 2.
int32_t round26_6(FT_Pos v) { return static_cast<int32_t>((v + 32) >> 6); }
// Rounds up, so a started pixel counts whole: 64 stays 1, while 65 gives 128 >> 6 = 2.
int32_t ceil26_6(FT_Pos v) { return static_cast<int32_t>((v + 63) >> 6); }

struct Library {
  std::mutex mutex;     // guards the cache and the configured face
  std::mutex ft_mutex;  // guards the library's list of faces (creating and freeing one)
  FT_Library ft = nullptr;
  bool fc_ready = false;
  std::string configured = "DejaVu Sans";
  // Keyed by lower-cased face name, height, weight and italic. The name is the one asked for, not
  // the one found, so "MS Shell Dlg" and an empty name hold separate entries although both lead to
  // the configured face.
  std::map<std::tuple<std::string, int32_t, int32_t, bool>, std::shared_ptr<Font>> cache;

  Library() {
    FT_Init_FreeType(&ft);
    fc_ready = FcInit() == FcTrue;
  }
};

// The first caller builds the state; C++ makes other threads wait until that is done.
Library& library() {
  static Library* lib = new Library;  // lives to the end of the process: fonts may outlive main
  return *lib;
}

// Converts a 1..1000 weight to fontconfig's own scale, on which 400 becomes 80 and 700 becomes
// 200. Zero or less means normal, the same rule open_font applies to its cache key.
int fc_weight(int32_t weight) {
  if (weight <= 0) weight = 400;
  return FcWeightFromOpenType(std::clamp(weight, 1, 1000));
}

// The slant of the installed face itself. The match cannot tell: a configuration that
// synthesises italics reports an upright face as oblique when italic was asked for (and leaves
// the slanting to whoever draws it).
int installed_slant(const FcChar8* file, int index) {
  // Stays roman when the listing finds nothing, which makes the caller slant the face.
  int slant = FC_SLANT_ROMAN;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, file);
  FcPatternAddInteger(pattern, FC_INDEX, index);
  // FcFontList returns just the properties named here, so the slant has to be listed to be
  // readable below.
  FcObjectSet* objects = FcObjectSetBuild(FC_SLANT, nullptr);
  FcFontSet* faces = FcFontList(nullptr, pattern, objects);
  if (faces && faces->nfont > 0) FcPatternGetInteger(faces->fonts[0], FC_SLANT, 0, &slant);
  if (faces) FcFontSetDestroy(faces);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return slant;
}

// Resolves one family name through fontconfig; empty family when fontconfig only offered a
// substitute for a family that is not installed.
FontMatch fc_match(const std::string& family, int32_t weight, bool italic, bool accept_any) {
  FontMatch out;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, fc_weight(weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Fontconfig expects both substitutions before a match: the first applies the configured rules,
  // the second fills in properties the request left open.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  // The match is a pattern of its own, so the request can go now. The strings read below belong to
  // the match, though, and are valid only until it is destroyed; they are copied into the result
  // before that.
  FcPatternDestroy(pattern);
  if (!match) return out;
  FcChar8* got_family = nullptr;
  FcChar8* file = nullptr;
  int index = 0;
  int slant = FC_SLANT_ROMAN;
  FcBool embolden = FcFalse;
  if (FcPatternGetString(match, FC_FAMILY, 0, &got_family) == FcResultMatch &&
      FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    std::string name = reinterpret_cast<const char*>(got_family);
    // Fontconfig nearly always offers something, so a different name is how a missing family
    // shows. Asking for "No Such Family 42" yields another family's name and, without accept_any,
    // an empty result.
    if (accept_any || iequals(name, family)) {
      out.family = name;
      out.file = reinterpret_cast<const char*>(file);
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      out.index = index;
      FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
      out.embolden = embolden == FcTrue;
      // Italic asked for and neither an italic nor an oblique face found: slant the upright one.
      if (italic) slant = installed_slant(file, index);
      out.oblique = italic && slant != FC_SLANT_ITALIC && slant != FC_SLANT_OBLIQUE;
    }
  }
  FcPatternDestroy(match);
  return out;
}

// Tries the requested family, then the configured one, then whatever fontconfig offers for the
// configured one. An empty file marks a failed step and starts the next. The caller must hold
// lib.mutex, because the configured name is read here.
FontMatch match_locked(Library& lib, const FontRequest& request) {
  FontMatch m;
  if (!lib.fc_ready) return m;
  if (!request.face.empty() && !is_interface_face_name(request.face))
    m = fc_match(request.face, request.weight, request.italic, false);
  if (m.file.empty()) m = fc_match(lib.configured, request.weight, request.italic, false);
  if (m.file.empty()) m = fc_match(lib.configured, request.weight, request.italic, true);
  return m;
}

}  // namespace

// Defined here so that the header needs no FreeType types. As the header only declares it, the
// Font destructor must also live in this file, where the type is complete.
struct Font::Face {
  FT_Face face = nullptr;
};

bool is_interface_face_name(const std::string& face) {
  if (face.empty()) return true;
  for (const char* name : kInterfaceFaceNames)
    if (iequals(face, name)) return true;
  return false;
}

// Drops the whole cache, since entries for interface names and for missing families were both
// resolved through the old setting. Fonts that callers still hold keep working with the old face.
// Setting the same name again keeps the cache.
void set_configured_face(const std::string& family) {
  Library& lib = library();
  decltype(lib.cache) dropped;  // freed after the lock is released
  std::lock_guard lock(lib.mutex);
  if (lib.configured == family) return;
  lib.configured = family;
  dropped.swap(lib.cache);
}

std::string configured_face() {
  Library& lib = library();
  std::lock_guard lock(lib.mutex);
  return lib.configured;
}

void clear_font_cache() {
  Library& lib = library();
  decltype(lib.cache) dropped;
  std::lock_guard lock(lib.mutex);
  dropped.swap(lib.cache);
}

// Needs no FreeType face, so it also answers for files that would fail to open.
FontMatch match_font(const FontRequest& request) {
  Library& lib = library();
  std::lock_guard lock(lib.mutex);
  return match_locked(lib, request);
}

std::shared_ptr<Font> open_font(const FontRequest& request) {
  Library& lib = library();
  std::lock_guard lock(lib.mutex);
  // Normalised before the key is built, so weights 0 and 400 share one font.
  int32_t weight = request.weight <= 0 ? 400 : request.weight;
  auto key = std::make_tuple(to_lower_ascii(request.face), request.height, weight,
                             request.italic);
  if (auto it = lib.cache.find(key); it != lib.cache.end()) return it->second;
  if (!lib.ft) return nullptr;

  FontMatch m = match_locked(lib, request);
  if (m.file.empty()) return nullptr;
  FT_Face face = nullptr;
  {
    // FreeType requires that opening and closing faces of one library do not overlap. The
    // destructor takes this same lock from whichever thread drops the last reference.
    std::lock_guard ft_lock(lib.ft_mutex);
    if (FT_New_Face(lib.ft, m.file.c_str(), m.index, &face) != 0) return nullptr;
  }

  // The constructor is private and open to this friend function only, which rules out
  // std::make_shared.
  auto font = std::shared_ptr<Font>(new Font);
  font->face_ = std::make_unique<Font::Face>();
  font->face_->face = face;
  font->family_ = m.family;
  font->file_ = m.file;
  font->weight_ = weight;
  font->italic_ = request.italic;
  font->embolden_ = m.embolden;
  font->oblique_ = m.oblique;

  // The cell (ascent + descent) is what a positive height asks for; Windows-style fonts give it
  // in the OS/2 table's win metrics, other fonts through the horizontal header.
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  double units = face->units_per_EM ? face->units_per_EM : 1000;
  double cell_ascent = face->ascender;
  double cell_descent = -face->descender;
  // FreeType marks an absent OS/2 table with version 0xFFFF; its numbers are then ignored and the
  // face's general ascender and descender stand.
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    cell_ascent = os2->usWinAscent;
    cell_descent = os2->usWinDescent;
  }
  // Keeps the divisions below from dividing by zero when a face reports no vertical extent.
  if (cell_ascent + cell_descent <= 0) cell_ascent = units;
  int32_t cell = request.height > 0 ? request.height : kDefaultCellHeight;
  // A negative height is the em itself. A positive one is scaled down from cell to em: with 2048
  // units and a cell of 1901 + 483 = 2384, height 20 gives 20 * 2048 / 2384 = 17.2, so 17 pixels.
  double em = request.height < 0 ? -static_cast<double>(request.height)
                                 : cell * units / (cell_ascent + cell_descent);
  int32_t em_pixels = std::max<int32_t>(1, static_cast<int32_t>(std::lround(em)));
  if (request.height < 0) em_pixels = std::max<int32_t>(1, -request.height);
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em_pixels));
  // The transform stays with the face and acts on later glyph loads, so glyph and outline need no
  // slanting code. It moves a point right by about 0.21 of its height; a horizontal advance has no
  // height and keeps its value.
  if (font->oblique_) {
    FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
    FT_Set_Transform(face, &shear, nullptr);
  }

  FontMetrics& fm = font->metrics_;
  double scale = em_pixels / units;
  if (request.height > 0) {
    // Split the requested cell in the face's proportion, so the height is exactly as asked.
    fm.ascent = static_cast<int32_t>(std::lround(cell * cell_ascent / (cell_ascent + cell_descent)));
    fm.descent = cell - fm.ascent;
  } else {
    // With the same numbers and an em of 20, 18.56 becomes 19 and 4.72 becomes 5, a cell of 24.
    // The 0.01 keeps a value like 16.005 from growing to 17.
    fm.ascent = static_cast<int32_t>(std::ceil(cell_ascent * scale - 0.01));
    fm.descent = static_cast<int32_t>(std::ceil(cell_descent * scale - 0.01));
  }
  fm.height = fm.ascent + fm.descent;
  fm.em_pixels = em_pixels;
  fm.internal_leading = std::max<int32_t>(0, fm.height - em_pixels);
  if (hhea) {
    // Descender is negative below the baseline, so subtracting it adds. Only the part of the
    // recommended line pitch that exceeds the cell counts as external leading, never less than 0.
    double line = hhea->Ascender - hhea->Descender + hhea->Line_Gap;
    fm.external_leading = std::max<int32_t>(
        0, static_cast<int32_t>(std::lround((line - cell_ascent - cell_descent) * scale)));
  }
  fm.max_width = ceil26_6(face->size->metrics.max_advance);
  if (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0)
    fm.average_width = static_cast<int32_t>(std::lround(os2->xAvgCharWidth * scale));
  // The library lock is held until return, so another thread asking for the same font waits and
  // cannot see the metrics before the last two are filled in.
  lib.cache.emplace(key, font);
  // Needs the font's own lock, not the library's; the font is not shared yet.
  if (fm.average_width <= 0) fm.average_width = font->advance(U'x');
  if (fm.max_width <= 0) fm.max_width = fm.average_width;
  return font;
}

Font::~Font() {
  if (face_ && face_->face) {
    Library& lib = library();
    std::lock_guard lock(lib.ft_mutex);
    FT_Done_Face(face_->face);
  }
}

// Expects mutex_ to be held already. It must not lock by itself, because the mutex is not
// recursive and the callers have it. Index 0 is the face's missing glyph.
uint32_t Font::glyph_index(char32_t c) const {
  return FT_Get_Char_Index(face_->face, static_cast<FT_ULong>(c));
}

bool Font::has_glyph(char32_t c) const {
  std::lock_guard lock(mutex_);
  return glyph_index(c) != 0;
}

// Loading overwrites the face's single glyph slot, hence the lock even in a const method. A failed
// load is cached as 0 and not tried again. Emboldening widens the advance, and glyph does the same
// so that both report one value.
int32_t Font::advance(char32_t c) const {
  std::lock_guard lock(mutex_);
  if (auto it = advances_.find(c); it != advances_.end()) return it->second;
  int32_t adv = 0;
  if (FT_Load_Glyph(face_->face, glyph_index(c), FT_LOAD_DEFAULT) == 0) {
    FT_GlyphSlot slot = face_->face->glyph;
    if (embolden_) FT_GlyphSlot_Embolden(slot);
    adv = round26_6(slot->advance.x);
  }
  advances_.emplace(c, adv);
  return adv;
}

int32_t Font::kerning(char32_t left, char32_t right) const {
  std::lock_guard lock(mutex_);
  if (!FT_HAS_KERNING(face_->face)) return 0;
  FT_Vector delta{0, 0};
  if (FT_Get_Kerning(face_->face, glyph_index(left), glyph_index(right), FT_KERNING_DEFAULT,
                     &delta) != 0)
    return 0;
  // Pairs that move closer give a negative result, to be added to the left character's advance.
  return round26_6(delta.x);
}

// Holds no lock here, as advance takes mutex_ for each character and would deadlock otherwise.
int32_t Font::text_width(const char32_t* text, size_t count) const {
  int32_t w = 0;
  for (size_t i = 0; i < count; ++i) w += advance(text[i]);
  return w;
}

// Each element counts as one character; surrogate pairs are not joined.
int32_t Font::text_width(const wchar_t* text, size_t count) const {
  int32_t w = 0;
  for (size_t i = 0; i < count; ++i) w += advance(static_cast<char32_t>(text[i]));
  return w;
}

// A load or render failure leaves an empty image, which is cached too, so the result is never
// null. A space has no pixels but still has its advance. The shared pointer keeps an image alive
// after the font is gone.
std::shared_ptr<const GlyphImage> Font::glyph(char32_t c) const {
  std::lock_guard lock(mutex_);
  if (auto it = glyphs_.find(c); it != glyphs_.end()) return it->second;
  auto img = std::make_shared<GlyphImage>();
  FT_Face face = face_->face;
  if (FT_Load_Glyph(face, glyph_index(c), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
    FT_GlyphSlot slot = face->glyph;
    if (embolden_) FT_GlyphSlot_Embolden(slot);
    img->advance = round26_6(slot->advance.x);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
      const FT_Bitmap& bm = slot->bitmap;
      img->width = static_cast<int32_t>(bm.width);
      img->height = static_cast<int32_t>(bm.rows);
      img->left = slot->bitmap_left;
      img->top = slot->bitmap_top;
      img->coverage.resize(static_cast<size_t>(img->width) * img->height);
      for (int32_t y = 0; y < img->height; ++y) {
        // Rows in FreeType's bitmap are pitch bytes apart, which may be more than the width; the
        // copy is packed to exactly width bytes per row.
        const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        std::copy(src, src + img->width, img->coverage.begin() + static_cast<ptrdiff_t>(y) * img->width);
      }
    }
  }
  glyphs_.emplace(c, img);
  return img;
}

namespace {

// Receives the callbacks of FT_Outline_Decompose and appends one step for each. Points arrive in
// 26.6 units, so 96 becomes 1.5 pixels. Returning 0 lets the walk go on; another value would stop
// it.
struct OutlineSink {
  GlyphOutline* out;
  static OutlinePoint pt(const FT_Vector* v) { return {v->x / 64.0, v->y / 64.0}; }
  static int move(const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    s->out->steps.push_back({OutlineVerb::Move, {pt(to), {}, {}}});
    return 0;
  }
  static int line(const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    s->out->steps.push_back({OutlineVerb::Line, {pt(to), {}, {}}});
    return 0;
  }
  static int conic(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    s->out->steps.push_back({OutlineVerb::Conic, {pt(control), pt(to), {}}});
    return 0;
  }
  static int cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    s->out->steps.push_back({OutlineVerb::Cubic, {pt(c1), pt(c2), pt(to)}});
    return 0;
  }
};

}  // namespace

// Loads without hinting, so shapes and advance keep their fractions and may differ slightly from
// glyph and advance. A character that fails to load or has no outline form gives an empty result
// with advance 0.
GlyphOutline Font::outline(char32_t c) const {
  std::lock_guard lock(mutex_);
  GlyphOutline out;
  FT_Face face = face_->face;
  if (FT_Load_Glyph(face, glyph_index(c), FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
    return out;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return out;
  // The strength is in 26.6 units: at 32 pixels per em it is 64, about one pixel.
  if (embolden_) FT_Outline_Embolden(&slot->outline, face->size->metrics.x_ppem * 2);
  // The linear advance is 16.16 fixed point, so it is divided by 65536 and not by 64.
  out.advance = slot->linearHoriAdvance / 65536.0;
  // Zeroed so that its shift and delta fields leave the coordinates unchanged.
  FT_Outline_Funcs funcs{};
  funcs.move_to = &OutlineSink::move;
  funcs.line_to = &OutlineSink::line;
  funcs.conic_to = &OutlineSink::conic;
  funcs.cubic_to = &OutlineSink::cubic;
  OutlineSink sink{&out};
  FT_Outline_Decompose(&slot->outline, &funcs, &sink);
  return out;
}

std::vector<FontFamily> font_families() {
  Library& lib = library();
  std::lock_guard lock(lib.mutex);
  std::vector<FontFamily> out;
  if (!lib.fc_ready) return out;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SPACING, FC_SCALABLE, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  // Fontconfig lists a family once per style. The map both sorts the names and drops repeats, as
  // emplace keeps the first entry for a name.
  std::map<std::string, FontFamily> by_name;
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
      FontFamily f;
      f.name = reinterpret_cast<const char*>(family);
      // A face that states no spacing counts as proportional, and one that states no scalability
      // as scalable.
      int spacing = FC_PROPORTIONAL;
      FcPatternGetInteger(set->fonts[i], FC_SPACING, 0, &spacing);
      f.fixed_pitch = spacing == FC_MONO || spacing == FC_CHARCELL;
      FcBool scalable = FcTrue;
      FcPatternGetBool(set->fonts[i], FC_SCALABLE, 0, &scalable);
      f.scalable = scalable == FcTrue;
      by_name.emplace(f.name, f);
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  for (auto& [name, f] : by_name) out.push_back(f);
  return out;
}

}  // namespace plat
