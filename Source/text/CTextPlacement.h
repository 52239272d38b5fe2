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
#include "text/outlines/outline_tree.h"
#include "text/placement/CObjectPlacement.h"

class TQZFont;
class CTextPlacement;
class BrslEditArea;
class canvas;
class cruiser_group;
struct TbxCGrafPort;
struct ScanBitmap;
struct FixedAffine;

// A press handed to the text by the text tool: the point in document coordinates, the view and
// its window's port (for following the drag), and the modifier bits.
struct TextPointerEvent {
  FloatPoint point;
  BrslEditArea* area = nullptr;
  TbxCGrafPort* port = nullptr;
  uint32_t modifiers = 0;
  // The press in window pixels.
  ShortPoint window_point{};
};

// One character of the text: its outline as a tree of contours in layout units at its pen
// position, its metrics and where it stands.
struct PlacedGlyph {
  explicit PlacedGlyph(CTextPlacement* owner_placement = nullptr) : owner(owner_placement) {}
  PlacedGlyph(PlacedGlyph&&) = default;
  PlacedGlyph& operator=(PlacedGlyph&&) = default;

  TQZFont* Font() const { return font; }
  FloatPoint Origin() const { return FloatPoint{origin_x, origin_y}; }
  float Advance() const { return static_cast<float>(advance_vector[0]) / 65536.0f; }
  // The middle of the advance on the baseline: the reference point of the curve mapping.
  FloatPoint Centre() const { return FloatPoint{origin_x + Advance() / 2, origin_y}; }
  // The document rectangle of the outline's anchors and control points (cached).
  FloatRect Bounds();
  // Deletes every contour of the glyph, holes with their outer contours.
  void FreeOutline() {
    for (auto& node : nodes) delete_outline_node(node.release(), true);
    nodes.clear();
  }
  void ClearNodes() { FreeOutline(); }
  // Each contour of the glyph that holds no other becomes a shape with its holes as subpaths,
  // mapped as the glyph is drawn, composited by method, named with the character and put first
  // in the group. The shadow's are moved by the shadow offset and take its colour and opacity.
  void AddShapes(canvas* c, cruiser_group* group, int16_t method) const;
  void AddShadowShapes(canvas* c, cruiser_group* group, int16_t method, uint32_t shadow_colour,
                       float shadow_opacity) const;

  uint32_t code = 0;
  // The top-level contours; holes hang below them.
  OutlineList nodes;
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

// The glyph at index leaves the text; the ones after it move down a place.
void delete_placed_glyph(std::vector<PlacedGlyph>& glyphs, size_t index);

constexpr uint32_t kLineBreak = 13;
// Ticks of 1/60 s the caret stays in one phase.
constexpr uint32_t kCaretBlinkTicks = 34;
// One line's box: this share of the line height above the baseline, the rest below.
constexpr float kLineAscent = 0.75f;
constexpr float kLayoutUnitsPerEm = 36.0f;
// A second click within this many ticks and this far (document units, along each axis) of the
// first is a double click.
constexpr uint32_t kTextDoubleClickTicks = 32;
constexpr float kTextDoubleClickDistance = 3.0f;

class CTextPlacement : public CObjectPlacement {
 public:
  CTextPlacement(TextRecord* owner, TQZFont* font, const uint32_t* colour, DTCurveTransformation* curve);
  ~CTextPlacement() override;

  // Layout units per document unit along x and along y at the origin.
  void InverseScaleAtOrigin(float* x, float* y) const override;
  FloatRect GetGlyphBounds() const override;
  void UnplaceAll() override;
  void AddGlyphEdges(ScanConverter& sc, FloatPoint offset, const FixedAffine& m, double dx, double dy) const override;
  bool ForEachGlyphNode(FloatPoint offset,
                        const std::function<bool(OutlineNode&, const GlyphOffsetMapper&)>& visit) override;
  bool RenderCoverageAt(FloatPoint offset, ScanBitmap& target, const IntRect& clip,
                        const FloatAffine& transform) override;
  // The shapes keep their own colour and opacity afterwards, also when it stops early.
  bool RenderShadow(ScanBitmap& target, const IntRect& clip, const FloatAffine& transform, bool transparency,
                    bool keep_colour) override;
  bool RenderShadowCoverage(ScanBitmap& target, const IntRect& clip, const FloatAffine& transform) override;
  bool RenderText(ScanBitmap& target, const IntRect& clip, const FloatAffine& transform, bool transparency,
                  bool keep_colour) override;
  bool RenderCoverage(ScanBitmap& target, const IntRect& clip, const FloatAffine& transform) override;

  // Frees every glyph's outline and the glyphs.
  void ReleaseGlyphs();
  void DeleteAllGlyphs() { ReleaseGlyphs(); }

  bool IsEmpty() const { return glyphs.empty(); }
  // The glyphs as shapes in the group, in the text's or the shadow's composite method; the last
  // glyph's shapes end up first.
  void AddShapes(canvas* c, cruiser_group* group) const;
  void AddShadowShapes(canvas* c, cruiser_group* group) const;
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
  // The selected glyphs go, with no record; the caret stays where they began and shows at once.
  // The result of the redraw.
  bool DeleteSelection();
  bool SelectAll();
  // The selection goes with a text_clear record and undo step 318; nothing without one.
  void ClearSelection();
  // The selected characters on the clipboard in the portable character set.
  void CopySelection();
  // Copied, then deleted with a text_cut record and undo step 316.
  void CutSelection();
  void PasteClipboard();
  // The bytes (portable set) replace the selection as one undo step 317 with a text_paste
  // record; the characters are typed at the caret through the layout.
  bool PasteText(const char* bytes);
  // The characters in the system code page, double-byte codes high byte first on a Japanese
  // system.
  std::string GetText() const;

  void GetSelection(int32_t* start, int32_t* end) const;
  // Both ends clamped to the glyph count and put in order.
  void SetSelection(int32_t start, int32_t end);
  void SetCaret(int32_t index);
  // 28 left, 29 right: a selection collapses to its end on that side, a caret moves one
  // character. Any other code is returned as it is.
  int32_t MoveCaretByArrow(uint8_t key);
  int32_t MoveCaret(uint8_t key) { return MoveCaretByArrow(key); }
  // While the selection is empty the caret changes phase every kCaretBlinkTicks.
  void BlinkCaret();
  // 1 when the caret changed phase.
  int32_t Idle();
  // The document box of the caret line, grown to cover the pixel it is drawn on.
  FloatRect CaretBox() const;
  // The document box of the cells of the glyphs in [first, end).
  FloatRect SelectionBox(int32_t first, int32_t end) const;
  // The insertion index whose place is nearest to the document point.
  int32_t NearestInsertionIndex(FloatPoint p) const;
  // Places the caret, selects words on a double click and extends with Shift, following the
  // drag until the button is released. 0 when the press is not on the text.
  int32_t TrackMouse(const TextPointerEvent& event);

  // A glyph's cell in layout units: its advance with the tracking and kerning towards the next
  // glyph, over its line's box; a line break's has no width.
  FloatRect GlyphCell(int32_t index) const;
  // The frame around the text in layout units, three screen pixels outside its cells.
  FloatRect LayoutFrame() const;
  // The frame's document box as the curve mode maps it.
  FloatRect FrameBounds() const;
  // The document box of the cross drawn at the origin.
  FloatRect OriginMarkerBox() const;
  // The document box of the origin handle: half a screen pixel thick, three each way.
  void MarkerBox(FloatRect* out) const;

  // The editing overlay over the drawn text: the caret or the selection highlight, the origin
  // cross, the frame and the curve's handles, in that order. The surface's pixel (0, 0) is the
  // view rectangle's top left; the view transform maps the document into the view.
  bool DrawEditingOverlay(ScanBitmap& surface, const IntRect& view_rect, const FixedAffine& view_transform);
  // Nothing for the caret in its hidden phase; a selection highlights the cells of its glyphs,
  // line breaks left out.
  bool DrawCaretOrSelection(ScanBitmap& surface, const IntRect& view_rect, const FixedAffine& view_transform);
  // The same number of screen pixels across at every zoom.
  bool DrawOriginMarker(ScanBitmap& surface, const IntRect& view_rect, const FixedAffine& view_transform);
  // Straight text outlines its frame, rigid glyphs on a curve each their cell, bent text its
  // frame's edges as chords of the curve.
  bool DrawFrame(ScanBitmap& surface, const IntRect& view_rect, const FixedAffine& view_transform);
  // The document point lies on the text (inside its frame, or in curve mode 2 inside a cell).
  bool HitTest(FloatPoint p) const;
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
  // Everything the layer may draw while it is edited: the glyphs with their effects, the caret,
  // the origin cross and the frame.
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
  // The view rectangle the overlay was last drawn into.
  IntRect overlay_rect;

 private:
  float line_height() const { return leading * kLayoutUnitsPerEm; }
  int32_t curve_mode() const;
  // The end of the text: where a character typed after the last glyph would stand.
  FloatPoint EndPosition() const;
  void SelectWordsAround(int32_t first, int32_t second);
  // The selection's box, or the caret's while it is empty.
  FloatRect SelectionOrCaretBox() const;
  // The glyph's outline at the pen, from its font; false when it could not be built.
  bool BuildGlyph(PlacedGlyph& g);
  // 16.16 ems between the two codes in the font of the first.
  int32_t Kerning(TQZFont* first_font, uint32_t first, uint32_t second) const;
  void Invalidate(const FloatRect& box) const;
  void RebuildCachedBounds();
};

// Raised by a font change: the next outline that cannot be built shows an alert once.
extern uint8_t g_font_just_changed;
