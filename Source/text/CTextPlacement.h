// The laid-out glyphs of a text layer. Glyphs sit in layout units of 1/36 em with y growing
// downward, each origin on its baseline; the placement's glyph matrix and the curve map layout
// space into the document. Lines end only at line-break glyphs (code 13): each line starts at
// the origin's x, one line height (leading x 36) below the one before, and is then moved as a
// whole for the justification. The selection runs over glyph indices, start <= end <= count;
// the caret point and the pen always follow the caret placement rule.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/geometry/float_geometry.h"
#include "text/placement/CObjectPlacement.h"

class TQZFont;
class CTextPlacement;

// One record of a glyph's outline in layout units: a move, line, quadratic, cubic or close,
// ending at anchor.
struct GlyphOutlineRecord {
  enum Kind : uint8_t { kMove, kLine, kQuadratic, kCubic, kClose };
  Kind kind = kMove;
  FloatPoint anchor;
  FloatPoint control1;
  FloatPoint control2;
};

struct PlacedGlyph {
  explicit PlacedGlyph(CTextPlacement* owner_placement = nullptr) : owner(owner_placement) {}

  TQZFont* Font() const { return font; }
  FloatPoint Origin() const { return FloatPoint{origin_x, origin_y}; }
  float Advance() const { return static_cast<float>(advance_vector[0]) / 65536.0f; }
  // The middle of the advance on the baseline: the reference point of the curve mapping.
  FloatPoint Centre() const { return FloatPoint{origin_x + Advance() / 2, origin_y}; }
  // The document rectangle of the outline's anchors and control points (cached).
  FloatRect Bounds();
  void FreeOutline() { shapes.clear(); }

  uint32_t code = 0;
  std::vector<GlyphOutlineRecord> shapes;
  int32_t metric_vector[2] = {0, 0};   // 16.16 layout units
  int32_t advance_vector[2] = {0, 0};  // 16.16 layout units
  CTextPlacement* owner = nullptr;
  TQZFont* font = nullptr;
  uint32_t colour = 0;
  float origin_x = 0;
  float origin_y = 0;
  FloatRect box;
  uint8_t box_valid = 0;
};

constexpr uint32_t kLineBreak = 13;
// Ticks of 1/60 s the caret stays in one phase.
constexpr uint32_t kCaretBlinkTicks = 34;
// One line's box: this share of the line height above the baseline, the rest below.
constexpr float kLineAscent = 0.75f;
constexpr float kLayoutUnitsPerEm = 36.0f;

class CTextPlacement : public CObjectPlacement {
 public:
  CTextPlacement(TextRecord* owner, TQZFont* font, const uint32_t* colour, DTCurveTransformation* curve);
  ~CTextPlacement() override;

  void GetPixelSize(float* x, float* y) const override;
  FloatRect GetGlyphBounds() const override;
  void UnplaceAll() override;

  // Frees every glyph's outline and the glyphs.
  void ReleaseGlyphs();
  void DeleteAllGlyphs() { ReleaseGlyphs(); }

  bool IsEmpty() const { return glyphs.empty(); }
  int32_t character_count() const { return static_cast<int32_t>(glyphs.size()); }

  // Style setters: the text record has stored the same value first. False when the lines could
  // not be laid out again.
  bool SetFont(TQZFont* new_font);
  bool SetTracking(float value);
  bool SetLeading(float value);
  bool SetJustification(uint8_t code);
  bool SetLineMode(uint8_t mode);
  bool SetMarkerStyle(uint8_t style);
  void SetColour(const uint32_t* colour);
  void SetOpacity(float value);
  // The first line starts at origin (layout units); the caret goes after the last glyph.
  void PlaceAt(FloatPoint at);

  // One character at the caret, replacing the selection; code 13 goes the line-break way. box
  // receives the area that changed. 1 when done, -1 when the glyph could not be made or the
  // lines not justified. With record set a text_char script record and undo step 310 are
  // written first.
  int32_t InsertCharacter(uint32_t code, FloatRect* box, bool record);
  bool InsertLineBreak(bool record);
  // The selection, or the character before the caret; text_delete record and undo step 311
  // with record set. True when done or when there was nothing to delete.
  bool DeleteBackward(bool record);
  // The selected glyphs go, with no record; the caret stays where they began.
  void DeleteSelection();
  // The characters in the system code page, double-byte codes high byte first on a Japanese
  // system.
  std::string GetText() const;

  void GetSelection(int32_t* start, int32_t* end) const;
  // Both ends clamped to the glyph count and put in order.
  void SetSelection(int32_t start, int32_t end);
  void SetCaret(int32_t index);
  // 28 left, 29 right, 30 to the start, 31 to the end; 1 when the caret moved.
  int32_t MoveCaret(uint8_t key);
  // Toggles the caret when its time has come; 1 when it changed.
  int32_t Idle();
  void RestartCaretBlink(uint32_t now);

  // Every glyph rebuilt from the origin (outlines, kerning, line breaks), then justified.
  bool Relayout();
  // Each glyph's outline built again with its font, then laid out again.
  bool BuildOutlines();
  // Every line moved sideways so that its start, middle or end sits on the origin's x. area
  // receives the union of the old and new bounds of the lines that moved.
  bool JustifyLines(FloatRect* area);
  // The caret point and the pen follow the selection start.
  void PlaceCaret();

  FloatRect GetTextBounds() const;
  FloatRect GetShadowBounds() const;
  // Everything the text draws: glyphs with their blur, the shadow when shown, the caret; empty
  // without characters.
  FloatRect GetDisplayBounds() const;
  // The glyph bounds with the effects: what an edit redraws.
  FloatRect TotalBounds() const;
  FloatRect GetCaretRect() const;
  // The document rectangle covering the highlight of glyphs start to end.
  FloatRect GetSelectionRect(int32_t start, int32_t end) const;
  // The document corners of a layout-space rectangle on the straight frame.
  void MapCorners(const FloatRect& r, FloatPoint corners[4], FloatPoint reference) const;

  std::vector<PlacedGlyph> glyphs;
  uint8_t caret_visible = 0;
  uint8_t justification = 0;
  uint8_t marker_style = 2;
  uint8_t line_mode = 0;
  float tracking = 0;
  float leading = 1.0f;
  TQZFont* font = nullptr;
  FloatPoint origin;
  FloatPoint line_start;
  FloatPoint pen;
  FloatPoint caret_point;
  int32_t selection_start = 0;
  int32_t selection_end = 0;
  uint32_t next_toggle = 0;
  FloatPoint last_click_point;
  uint32_t last_click_time = 0;

 private:
  float line_height() const { return leading * kLayoutUnitsPerEm; }
  // The glyph's outline at the pen, from its font; false when it could not be built.
  bool BuildGlyph(PlacedGlyph& g);
  float Kerning(uint32_t first, uint32_t second) const;
  void Invalidate(const FloatRect& box) const;
  void RebuildCachedBounds();
};

// Raised by a font change: the next outline that cannot be built shows an alert once.
extern uint8_t g_font_just_changed;
