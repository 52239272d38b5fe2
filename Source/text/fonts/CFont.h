// The program's object for one installed font: it wraps the core font and keeps, per character
// code, the glyph's outline as a tree of contours in em units (y down), its advance and its
// 16.16 em bounds, each built on first use from the core font's outline callbacks. On a
// Japanese system codes are 16-bit and the entries sit in sub-tables by the code's high byte.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "TOutlinePoint.h"
#include "shapes/raster/int_rect.h"
#include "text/outlines/outline_tree.h"

struct FixedPoint;
struct ScanBitmap;
class TQZFont;
class CFont;
class CScaledBitmapCache;
class CScanConverterBase;
class FontCollection;

// An IntRect with nothing in it: right < left.
constexpr IntRect kEmptyGlyphBounds{0, 0, -1, -1};

struct GlyphEntry {
  CFont* owner = nullptr;
  uint8_t built = 0;
  // The top-level contours; each holds the contours directly inside it.
  OutlineList contours;
  int32_t origin[2] = {0, 0};
  // Pen movement after the glyph, 16.16 em units, y down.
  int32_t advance[2] = {0, 0};
  // 16.16 em units.
  IntRect bounds = kEmptyGlyphBounds;
  // The rendered bitmaps by size, in the order the sizes were first drawn.
  std::vector<std::unique_ptr<CScaledBitmapCache>> sizes;
};

// A glyph's rendered 8-bit coverage at one size and sub-pixel position: this header, then the
// pixels, rows of the bounds' width, top row first.
struct GlyphBitmap {
  uint32_t unused = 0;
  GlyphBitmap* next = nullptr;
  GlyphBitmap* previous = nullptr;
  CScaledBitmapCache* owner = nullptr;  // null while being filled
  int16_t slot = 0;
  int16_t capacity = 0;  // pixel bytes after the header, a multiple of 16
  // Whole pixels, relative to the pen's pixel.
  IntRect bounds;
  uint8_t* pixels() { return reinterpret_cast<uint8_t*>(this + 1); }
};

// The bitmaps of one glyph at one size (16.16 pixels per em), one slot per sub-pixel position.
class CScaledBitmapCache {
 public:
  static constexpr int kSlots = 8;
  explicit CScaledBitmapCache(int32_t pixels_per_em) : size(pixels_per_em) {}
  int32_t size;
  GlyphBitmap* slots[kSlots] = {};
};

// The four values GetGlyphAdvance hands out: the origin, then the advance.
struct GlyphAdvance {
  int32_t origin_x = 0, origin_y = 0;
  int32_t advance_x = 0, advance_y = 0;
};

class CFont {
 public:
  CFont(TQZFont* core_font, CScanConverterBase* scan_converter, FontCollection* owner);
  ~CFont();
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  TQZFont* CoreFont() const { return core_font_; }
  bool DoubleByte() const { return double_byte_ != 0; }

  // The entry of the code exists and is built; false only when a table could not be had.
  bool EnsureGlyph(uint16_t code);
  // Zeros when the entry cannot be had.
  void GetGlyphAdvance(uint16_t code, GlyphAdvance* out);
  // The glyph's top-level contours, or null when the entry cannot be had. Callers draw them and
  // may set their fill colour and opacity, but add or remove none.
  OutlineList* GetGlyphContours(uint16_t code);
  // 16.16 em; 0 on a Japanese system and for fonts without kerning.
  int32_t GetKerning(uint16_t first, uint16_t second);
  // The font's text-system script, from its character set.
  int16_t GetScriptCode() const;
  // -1 asks for the system script, -2 for the keyboard script.
  bool SupportsScript(int16_t script) const;

  // The entry of a code, null until EnsureGlyph made it.
  GlyphEntry* Entry(uint16_t code);

  // Draws one character with its baseline at the pen (16.16 pixels) and moves the pen by the
  // advance at the size (16.16 pixels per em). The colour goes on by coverage, opacity (16.16)
  // and blend mode, inside clip (null: the whole destination, a 32-bit bitmap). A glyph
  // that cannot be had is not drawn and the pen stays.
  void DrawGlyph(ScanBitmap* destination, uint16_t code, int32_t size, FixedPoint* pen, uint32_t colour,
                 int32_t opacity, int16_t mode, const IntRect* clip);
  // The glyph rendered for the pen's x at the size, from the cache when it is there; pixel_x
  // receives the whole pixel it is placed at. Null when memory is short or the glyph cannot be
  // had.
  GlyphBitmap* CachedGlyphBitmap(uint16_t code, int32_t size, int32_t pen_x, int32_t* pixel_x);
  // A new bitmap of the glyph at the size moved right by slot / 2^shift pixel, not yet owned.
  GlyphBitmap* RenderGlyphBitmap(uint16_t code, int32_t size, int16_t slot, int16_t shift);
  int32_t BitmapCount() const { return bitmap_count_; }
  // The most bitmaps kept before old ones are recycled.
  int32_t BitmapLimit() const { return double_byte_ ? 8000 : 1000; }

 private:
  void BuildGlyphOutline(GlyphEntry& entry, uint16_t code);
  void LinkNewest(GlyphBitmap* b);
  static void Unlink(GlyphBitmap* b);
  // The slot that refers to the block no longer does.
  static void Disown(GlyphBitmap* b);
  void ReleaseEntry(GlyphEntry& entry);

  TQZFont* core_font_;
  GlyphEntry* single_byte_ = nullptr;  // 256 entries
  uint8_t double_byte_ = 0;
  GlyphEntry** double_byte_table_ = nullptr;  // 256 sub-tables of 256 entries
  FontCollection* owner_;
  CScanConverterBase* scan_converter_;
  // Least recently rendered or reused first.
  GlyphBitmap bitmaps_;
  int32_t bitmap_count_ = 0;
};

// What the core font's walk of one glyph builds into.
struct OutlineBuildState {
  std::unique_ptr<OutlineNode> contour;
  TOutlinePoint current;
  OutlineList* contours = nullptr;
  float scale = 1;  // 1 / units per em
};

// The callbacks of that walk: points in font units, y up.
int32_t outline_move_to(const TOutlinePoint& point, int32_t flag, void* state);
int32_t outline_line_to(const TOutlinePoint& point, void* state);
int32_t outline_quadratic_to(const TOutlinePoint& control, const TOutlinePoint& end, void* state);
int32_t outline_cubic_to(const TOutlinePoint& control1, const TOutlinePoint& control2, const TOutlinePoint& end,
                         void* state);
int32_t outline_close(void* state);
