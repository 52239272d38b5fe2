/*
 * Lays out an editable text as a row of glyphs, line breaks included, and keeps their outlines,
 * boxes, caret and selection in step. Relayout rebuilds each outline from the origin, every line
 * starting at the same x; JustifyLines then shifts whole lines, and PlaceCaret puts the caret and
 * the pen where the next character goes. Edits that record undo do it before the glyphs are
 * erased, because the notes are read from them. A glyph's box is computed on demand and kept until
 * box_valid is cleared, so code that moves a glyph or changes its outline must clear it.
 */
#include "text/CTextPlacement.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "app/dialogs/alerts.h"
#include "document/undo/undo_checkpoint.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_notes.h"
#include "QZCharset.h"
#include "text/character_codes.h"
#include "QZFont.h"
#include "QZString.h"
#include "tbx_event.h"
#include "tbx_text.h"
#include "text/TextRecord.h"
#include "tbx_fixed.h"
#include "text/fonts/FontCollection.h"
#include "text/outlines/text_outline_callbacks.h"
#include "text/curve/DTCurveTransformation.h"
#include "selection/clipboard/clipboard_text.h"
#include "tbx_memory.h"
#include "text/text_script_records.h"

// Set by SetFont and cleared when the first glyph after it fails to build, so one font change
// raises the alert at most once here, however many glyphs fail.
uint8_t g_font_just_changed = 0;

namespace {

// Message 4 of list 1: a glyph outline could not be built after a font change.
constexpr int16_t kOutlineFailedAlert = 4;
// These numbers go to begin_layer_list_undo and tell the kinds of edit apart; a line break counts
// as typing.
constexpr int16_t kTypingOperation = 310;
constexpr int16_t kDeletingOperation = 311;
constexpr int16_t kCutOperation = 316;
constexpr int16_t kPasteOperation = 317;
constexpr int16_t kClearOperation = 318;
// The text's byte form lives in 1024-byte fields, the terminating 0 included.
constexpr size_t kTextStorageBytes = 1024;

// Layout units in 16.16, truncated toward zero after the half is added, as the layout takes them.
int32_t layout_fixed(float v) { return static_cast<int32_t>(v * 65536.0f + 0.5f); }
// 36 layout units to the em in 16.16 (0x24 is 36). Kerning and tracking are fractions of an em and
// become layout units when multiplied by it.
constexpr Fixed kLayoutUnitsFixed = 0x240000;

// Grows the box by the mapped points of a node and, recursively, of its children. Control points
// are included as well as anchors, so the box can be larger than the curve itself but needs no
// search for the curve's extremes.
void include_node(const OutlineNode& node, const CTextPlacement& placement, FloatPoint reference, FloatRect* box) {
  const auto include = [&](FloatPoint p) {
    FloatPoint q;
    placement.MapPoint(p, &q, reference);
    box->Include(q.x, q.y);
  };
  const int16_t n = node.record_count();
  for (int16_t i = 0; i < n; ++i) {
    const OutlineRecord& r = node.records[static_cast<size_t>(i)];
    include(r.anchor);
    if ((r.kind & kOutlineSegmentMask) != kOutlineSegment) continue;
    include(r.control1);
    include(r.control2);
  }
  for (const auto& child : node.children) include_node(*child, placement, reference, box);
}

// Only the nodes of the given list are painted; their children are not visited.
void paint_nodes(OutlineList& nodes, uint32_t colour, float opacity) {
  for (auto& node : nodes) {
    node->fill_colour = colour;
    node->fill_opacity = opacity;
  }
}

// Codes of 256 and up pass through, narrowed to 16 bits. A single byte is converted to the
// portable set; the result starts as the byte itself, so it has a defined value whatever the
// conversion does.
uint16_t portable_code(uint32_t code) {
  if (code >= 256) return static_cast<uint16_t>(code);
  const auto byte = static_cast<uint8_t>(code);
  uint8_t converted = byte;
  tbx_text_to_portable_charset(&byte, &converted, 1, 1);
  return converted;
}

// The glyph codes of a run as text bytes.
std::string run_bytes(const std::vector<PlacedGlyph>& glyphs, int32_t start, int32_t end) {
  std::string bytes;
  for (int32_t i = start; i < end; ++i) bytes += character_code_bytes(glyphs[static_cast<size_t>(i)].code);
  return bytes;
}

// A placement can exist without an owner; the layer is then null, as the document is in the
// callers.
cruiser* text_layer_of(const TextRecord* owner) { return owner ? owner->layer : nullptr; }

}  // namespace

// The box is in mapped coordinates, with the glyph's own centre as reference for the mapping.
// Without an owner there is nothing to map with, and the empty box is kept as the valid answer.
FloatRect PlacedGlyph::Bounds() {
  if (box_valid) return box;
  box = FloatRect::Empty();
  if (owner) {
    const FloatPoint reference = Centre();
    for (const auto& node : nodes) include_node(*node, *owner, reference, &box);
  }
  box_valid = 1;
  return box;
}

CTextPlacement::CTextPlacement(TextRecord* owner_record, TQZFont* text_font, const uint32_t* colour,
                               DTCurveTransformation* text_curve)
    : CObjectPlacement(owner_record, colour, text_curve), font(text_font), last_click_time(tbx_ticks_since_start()) {}

CTextPlacement::~CTextPlacement() { ReleaseGlyphs(); }

// Frees each outline before its glyph leaves the vector, working from the front until none is
// left.
void CTextPlacement::ReleaseGlyphs() {
  ReleaseMasks();
  while (!glyphs.empty()) {
    glyphs.front().FreeOutline();
    delete_placed_glyph(glyphs, 0);
  }
}

// An index past the end is ignored.
void delete_placed_glyph(std::vector<PlacedGlyph>& glyphs, size_t index) {
  if (index < glyphs.size()) glyphs.erase(glyphs.begin() + static_cast<std::ptrdiff_t>(index));
}

// Maps the origin and the points one unit right of it and one below, and inverts the two mapped
// lengths. If the mapping doubles widths, the first length is 2 and x becomes 0.5. Only lengths
// count, so a plain rotation gives 1 and 1; an axis that collapses to nothing gives 0 instead of a
// division by zero.
void CTextPlacement::InverseScaleAtOrigin(float* x, float* y) const {
  FloatPoint p0, p1, p2;
  MapPoint(origin, &p0, origin);
  MapPoint(FloatPoint{origin.x + 1, origin.y}, &p1, origin);
  MapPoint(FloatPoint{origin.x, origin.y + 1}, &p2, origin);
  const float lx = std::hypot(p1.x - p0.x, p1.y - p0.y), ly = std::hypot(p2.x - p0.x, p2.y - p0.y);
  *x = lx > 0 ? 1.0f / lx : 0.0f;
  *y = ly > 0 ? 1.0f / ly : 0.0f;
}

// The cast is needed because Bounds fills each glyph's cached box on first use, even though the
// text itself does not change.
FloatRect CTextPlacement::GetGlyphBounds() const {
  FloatRect r;
  for (const PlacedGlyph& g : glyphs) r.Union(const_cast<PlacedGlyph&>(g).Bounds());
  return r;
}

// Moves nothing: it only makes the next Bounds call measure each glyph again. The placement's own
// bounds stay as they are until RebuildCachedBounds.
void CTextPlacement::UnplaceAll() {
  for (PlacedGlyph& g : glyphs) g.box_valid = 0;
}

void CTextPlacement::RebuildCachedBounds() { bounds = GetGlyphBounds(); }

// The pair is looked up in the font of the first character. The result is a 16.16 fraction of an
// em, which callers scale by kLayoutUnitsFixed; a font without a collection entry gives 0.
int32_t CTextPlacement::Kerning(TQZFont* previous_font, uint32_t first, uint32_t second) const {
  CFont* f = font_collection().FontOf(previous_font);
  if (!f) return 0;
  // The outlines are asked for in the portable set: so are their pairs.
  return f->GetKerning(portable_code(first), portable_code(second));
}

// Builds the outline at the glyph's origin, so origin_x and origin_y must be set first. The old
// outline goes even when building fails, and a missing font or an em of no units returns false
// before the font is asked for anything.
bool CTextPlacement::BuildGlyph(PlacedGlyph& g) {
  g.ClearNodes();
  g.box_valid = 0;
  const int32_t units = g.font ? g.font->UnitsPerEm() : 0;
  if (units <= 0) return false;
  // Font units to layout units at the pen, y turned downward.
  FloatAffine m;
  // The origin is part of the matrix, so the nodes come out in place on the line, not relative to
  // the glyph. Later shifts must therefore move the nodes along with origin_x.
  m.SetFixed(kLayoutUnitsFixed, 0, 0, kLayoutUnitsFixed, layout_fixed(g.origin_x), layout_fixed(g.origin_y));
  const float per_unit = 1.0f / static_cast<float>(units);
  m.a *= per_unit;
  m.b *= per_unit;
  m.c *= -per_unit;
  m.d *= -per_unit;
  // The matrix, the collecting state and the callbacks must all be in place before BuildOutline,
  // which delivers the contours through those callbacks into g.nodes.
  set_outline_matrix(m);
  TextOutlineState state;
  state.Begin(&g.nodes);
  TQZFont::SetCallBacks(g.font, text_outline_move_to, text_outline_line_to, text_outline_quadratic_to,
                        text_outline_cubic_to, text_outline_close);
  TQZCharacterMetrics metrics;
  if (TQZFont::BuildOutline(g.font, portable_code(g.code), &metrics, &state) != 0) return false;
  // The metrics are turned into 16.16 before scaling, so both vectors are 16.16 layout units. With
  // 1000 units to the em and an m1 of 500, the horizontal advance is 500 * 36 / 1000 = 18 units,
  // stored as 1179648.
  const auto fixed = [](float v) { return static_cast<float>(layout_fixed(v)); };
  const float m0 = fixed(metrics.m0), m1 = fixed(metrics.m1), m2 = fixed(metrics.m2);
  g.metric_vector[0] = static_cast<int32_t>(m.a * m0);
  g.metric_vector[1] = static_cast<int32_t>(m.b * m0);
  g.advance_vector[0] = static_cast<int32_t>(m.a * m1 + m.c * m2);
  g.advance_vector[1] = static_cast<int32_t>(m.b * m1 + m.d * m2);
  return true;
}

// The flag is raised before the layout so that a glyph the new font cannot build is reported. Line
// breaks keep the font they have; they are never built.
bool CTextPlacement::SetFont(TQZFont* new_font) {
  g_font_just_changed = 1;
  font = new_font;
  for (PlacedGlyph& g : glyphs)
    if (g.code != kLineBreak) g.font = new_font;
  return Relayout();
}

bool CTextPlacement::SetTracking(float value) {
  tracking = value;
  return Relayout();
}

bool CTextPlacement::SetLeading(float value) {
  leading = value;
  return Relayout();
}

bool CTextPlacement::SetJustification(uint8_t code) {
  // The lines move about the origin, and with them everything drawn around the text.
  const FloatRect before = TotalBounds();
  // The marker is measured before and after the change, so that both its old and its new place are
  // redrawn.
  FloatRect old_marker;
  MarkerBox(&old_marker);
  if (curve) curve->SetCenteringCode(code);
  // 0 aligns the start of a line with the origin, 1 its middle and 2 its end; higher codes count
  // as 2. The curve has been given the code as it came. No new layout is needed, because
  // JustifyLines works from where the glyphs stand now.
  justification = code > 2 ? 2 : code;
  FloatRect area;
  if (!JustifyLines(&area)) return false;
  FloatRect marker;
  MarkerBox(&marker);
  Invalidate(old_marker);
  Invalidate(marker);
  FloatRect changed = TotalBounds();
  changed.Union(before);
  changed.Union(area);
  Invalidate(changed);
  return true;
}

// The display box is taken on both sides of the change, so that whatever the old mode drew outside
// the new box is cleared too.
bool CTextPlacement::SetLineMode(uint8_t mode) {
  const FloatRect before = GetDisplayBounds();
  line_mode = mode;
  FloatRect changed = GetDisplayBounds();
  changed.Union(before);
  Invalidate(changed);
  return true;
}

bool CTextPlacement::SetMarkerStyle(uint8_t style) {
  FloatRect old_marker;
  MarkerBox(&old_marker);
  marker_style = style;
  FloatRect marker;
  MarkerBox(&marker);
  Invalidate(old_marker);
  Invalidate(marker);
  return true;
}

// Recolours the existing outlines without a layout, since nothing moves. Like SetOpacity it marks
// nothing for redrawing; that is left to the caller.
void CTextPlacement::SetColour(const uint32_t* colour) {
  color = *colour;
  for (PlacedGlyph& g : glyphs) {
    if (g.code != kLineBreak) g.colour = color;
    for (auto& node : g.nodes) node->fill_colour = color;
  }
}

void CTextPlacement::SetOpacity(float value) {
  opacity = value;
  for (PlacedGlyph& g : glyphs)
    for (auto& node : g.nodes) node->fill_opacity = value;
}

// The selection is put at the end before the layout, because Relayout finishes by placing the
// caret from selection_start.
void CTextPlacement::PlaceAt(FloatPoint at) {
  origin = line_start = pen = caret_point = at;
  selection_start = selection_end = character_count();
  Relayout();
}

void CTextPlacement::Invalidate(const FloatRect& box) const {
  if (owner) owner->InvalidateBox(box);
}

// Derives the caret from selection_start: the origin for an empty text, the end of the last glyph
// when past it, otherwise the origin of the character it precedes. An empty text also gets its
// selection reset to 0.
void CTextPlacement::PlaceCaret() {
  if (glyphs.empty()) {
    caret_point = pen = origin;
    selection_start = selection_end = 0;
    return;
  }
  if (selection_start >= character_count()) {
    const PlacedGlyph& last = glyphs.back();
    // After a final line break the new line has no glyph to measure from, so its height comes from
    // line_start, which must already have been moved down to that line.
    if (last.code == kLineBreak) caret_point = FloatPoint{origin.x, line_start.y};
    else caret_point = FloatPoint{last.origin_x + last.Advance() + tracking * kLayoutUnitsPerEm, last.origin_y};
  } else {
    caret_point = glyphs[static_cast<size_t>(selection_start)].Origin();
  }
  // InsertCharacter and InsertLineBreak put the new glyph at the pen, so it has to follow the
  // caret.
  pen = caret_point;
}

// Lays out the whole text from the origin, rebuilding every outline, and then justifies it. The
// glyph vector keeps its size, so references into it stay valid across the call.
bool CTextPlacement::Relayout() {
  line_start = origin;
  pen = origin;
  caret_point = origin;
  const int32_t t = layout_fixed(tracking);
  uint32_t previous = kLineBreak;
  TQZFont* previous_font = nullptr;
  for (PlacedGlyph& g : glyphs) {
    g.ClearNodes();
    // No kerning at the start of the text or of a line.
    if (previous != kLineBreak)
      pen.x += static_cast<float>(tbx_fixed_mul(Kerning(previous_font, previous, g.code), kLayoutUnitsFixed)) / 65536.0f;
    // The position must be stored before BuildGlyph, which reads it into the outline's matrix.
    g.origin_x = pen.x;
    g.origin_y = pen.y;
    g.box_valid = 0;
    if (g.code != kLineBreak) {
      if (BuildGlyph(g)) {
        // Tracking is added after each glyph as a fraction of an em: 0.1 adds about 3.6 units to
        // the advance. A glyph that could not be built leaves the pen where it was.
        pen.x += static_cast<float>(g.advance_vector[0]) / 65536.0f +
                 static_cast<float>(tbx_fixed_mul(kLayoutUnitsFixed, t)) / 65536.0f;
      } else if (g_font_just_changed) {
        error_alert(kOutlineFailedAlert);
        g_font_just_changed = 0;
      }
    } else {
      // The break itself stands at the end of the line it closes; only what follows starts on the
      // lower line.
      line_start.y += line_height();
      pen = line_start;
    }
    caret_point = pen;
    paint_nodes(g.nodes, color, opacity);
    g.colour = color;
    previous = g.code;
    previous_font = g.font;
  }
  // Needed before justification, as JustifyLines rebuilds the bounds only when the boxes of the
  // lines it shifted are not empty.
  RebuildCachedBounds();
  FloatRect area;
  const bool justified = JustifyLines(&area);
  // JustifyLines returns early for a text without characters, so this is the call that resets
  // caret and selection in that case.
  if (justified) PlaceCaret();
  return justified;
}

bool CTextPlacement::BuildOutlines() { return Relayout(); }

bool CTextPlacement::JustifyLines(FloatRect* area) {
  *area = FloatRect::Empty();
  // Each line is shifted as a whole so that its reference point falls on origin.x. A line already
  // in place has a shift of 0 and is skipped, so repeated calls do no harm. The area collects the
  // boxes of shifted lines before and after the move.
  if (glyphs.empty()) return true;
  const int32_t count = character_count();
  for (int32_t c = 0; c < count;) {
    int32_t e = c;
    while (e < count && glyphs[static_cast<size_t>(e)].code != kLineBreak) ++e;
    if (e > c) {
      const float start = glyphs[static_cast<size_t>(c)].origin_x;
      const PlacedGlyph& last = glyphs[static_cast<size_t>(e - 1)];
      const float end = last.origin_x + last.Advance();
      // With origin.x at 100 and a line from 100 to 160, centring takes 130 as reference and
      // shifts by -30, giving 70 to 130; right alignment shifts by -60, giving 40 to 100. The end
      // leaves out the tracking after the last glyph.
      const float reference = justification == 0 ? start : justification == 1 ? (start + end) / 2 : end;
      const float dx = origin.x - reference;
      if (dx != 0 || std::isnan(dx)) {
        for (int32_t i = c; i < e; ++i) area->Union(glyphs[static_cast<size_t>(i)].Bounds());
        // Runs up to and including e, so the closing break moves with its line and a caret in
        // front of it stays at the line's end. The last line may have no break, hence the check
        // against count.
        for (int32_t i = c; i <= e && i < count; ++i) {
          PlacedGlyph& g = glyphs[static_cast<size_t>(i)];
          g.origin_x += dx;
          g.box_valid = 0;
          for (auto& node : g.nodes) translate_outline(*node, FloatPoint{dx, 0});
        }
        for (int32_t i = c; i < e; ++i) area->Union(glyphs[static_cast<size_t>(i)].Bounds());
      }
    }
    c = e + 1;
  }
  if (!area->IsEmpty()) RebuildCachedBounds();
  PlaceCaret();
  return true;
}

// Replaces the selection with one character and returns 1, or -1 on failure; the box receives the
// area to redraw. With record false nothing is noted for undo, which PasteText relies on because
// it has noted the whole paste itself.
int32_t CTextPlacement::InsertCharacter(uint32_t code, FloatRect* box, bool record) {
  if (code == kLineBreak) return InsertLineBreak(record) ? 1 : -1;
  cruiser* layer = text_layer_of(owner);
  canvas* document = owner ? owner->document : nullptr;
  if (record) {
    record_text_char(selection_start, selection_end, code);
    begin_layer_list_undo(kTypingOperation, document);
  }
  if (selection_start != selection_end) {
    // The bytes must be read before DeleteSelection erases the glyphs. Deletion and typing are
    // noted between one begin and end, so they belong to a single checkpoint.
    if (record) note_text_deleted(layer, static_cast<int16_t>(selection_start), static_cast<int16_t>(selection_end),
                                  run_bytes(glyphs, selection_start, selection_end).c_str());
    DeleteSelection();
  }
  if (record) {
    note_text_typed(layer, static_cast<int16_t>(selection_start), character_code_bytes(code).c_str());
    end_undo_checkpoint();
  }
  *box = TotalBounds();
  // Decided before the insertion, which changes the character count.
  const bool appending = selection_start >= character_count();
  const uint32_t previous = selection_start > 0 ? glyphs[static_cast<size_t>(selection_start - 1)].code : kLineBreak;
  TQZFont* previous_font = selection_start > 0 ? glyphs[static_cast<size_t>(selection_start - 1)].font : nullptr;
  const auto at = static_cast<size_t>(selection_start);
  try {
    if (appending) glyphs.emplace_back(this);
    else glyphs.emplace(glyphs.begin() + static_cast<std::ptrdiff_t>(at), this);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  // The selection steps past the new character before Relayout, which places the caret from it.
  if (!appending) {
    ++selection_start;
    ++selection_end;
  }
  if (previous != kLineBreak)
    pen.x += static_cast<float>(tbx_fixed_mul(Kerning(previous_font, previous, code), kLayoutUnitsFixed)) / 65536.0f;
  // Taken only after the insertion, because growing the vector can move its elements. Nothing
  // below adds or removes glyphs while the reference is in use.
  PlacedGlyph& g = glyphs[at];
  g.code = code;
  g.font = font;
  g.colour = color;
  g.origin_x = pen.x;
  g.origin_y = pen.y;
  if (BuildGlyph(g)) {
    pen.x += g.Advance() + static_cast<float>(tbx_fixed_mul(kLayoutUnitsFixed, layout_fixed(tracking))) / 65536.0f;
    paint_nodes(g.nodes, color, opacity);
  } else if (g_font_just_changed) {
    error_alert(kOutlineFailedAlert);
    g_font_just_changed = 0;
  }
  bool justified = true;
  if (appending) {
    caret_point = pen;
    selection_start = selection_end = character_count();
    if (!box->IsEmpty()) {
      bounds.Union(*box);
      FloatRect glyph_box = g.Bounds();
      FloatRect shown = glyph_box;
      AddEffectMargin(&shown, false);
      // The shadow has a margin of its own, so it is measured apart from the glyph and then joined
      // to it.
      if (shadow_shown) {
        FloatRect shadow = glyph_box;
        AddEffectMargin(&shadow, true);
        shown.Union(shadow);
      }
      *box = shown;
    }
    // Appending leaves the earlier outlines alone, but a centred or right-aligned line still has
    // to move as it grows. The new glyph's box is therefore joined to the bounds after the shift.
    FloatRect area;
    justified = JustifyLines(&area);
    bounds.Union(g.Bounds());
  } else {
    // An insertion inside the text moves what follows, so everything is laid out again.
    Relayout();
  }
  RestartCaretBlink(tbx_ticks_since_start());
  box->Union(TotalBounds());
  Invalidate(*box);
  return justified ? 1 : -1;
}

bool CTextPlacement::InsertLineBreak(bool record) {
  cruiser* layer = text_layer_of(owner);
  if (record) {
    record_text_char(selection_start, selection_end, kLineBreak);
    begin_layer_list_undo(kTypingOperation, owner ? owner->document : nullptr);
  }
  if (selection_start != selection_end) {
    if (record) note_text_deleted(layer, static_cast<int16_t>(selection_start), static_cast<int16_t>(selection_end),
                                  run_bytes(glyphs, selection_start, selection_end).c_str());
    DeleteSelection();
  }
  if (record) {
    const char line_break[2] = {static_cast<char>(kLineBreak), 0};
    note_text_typed(layer, static_cast<int16_t>(selection_start), line_break);
    end_undo_checkpoint();
  }
  FloatRect changed = TotalBounds();
  const bool appending = selection_start >= character_count();
  const auto at = static_cast<size_t>(selection_start);
  try {
    if (appending) glyphs.emplace_back(this);
    else glyphs.emplace(glyphs.begin() + static_cast<std::ptrdiff_t>(at), this);
  } catch (const std::bad_alloc&) {
    return false;
  }
  PlacedGlyph& g = glyphs[at];
  g.code = kLineBreak;
  g.origin_x = pen.x;
  g.origin_y = pen.y;
  bool done = true;
  if (appending) {
    selection_start = selection_end = character_count();
    // Must come before PlaceCaret, which takes the height of the new, still empty line from
    // line_start.
    line_start.y += line_height();
    PlaceCaret();
  } else {
    ++selection_start;
    ++selection_end;
    done = Relayout();
  }
  changed.Union(TotalBounds());
  Invalidate(changed);
  return done;
}

// Removes the selection if there is one, otherwise the character before the caret. With the caret
// at 0 no character goes, and an empty text returns before anything is recorded.
bool CTextPlacement::DeleteBackward(bool record) {
  if (glyphs.empty()) return true;
  cruiser* layer = text_layer_of(owner);
  canvas* document = owner ? owner->document : nullptr;
  if (record) record_text_delete(selection_start, selection_end);
  if (selection_start != selection_end) {
    if (record) {
      begin_layer_list_undo(kDeletingOperation, document);
      note_text_deleted(layer, static_cast<int16_t>(selection_start), static_cast<int16_t>(selection_end),
                        run_bytes(glyphs, selection_start, selection_end).c_str());
      end_undo_checkpoint();
    }
    DeleteSelection();
    return true;
  }
  FloatRect changed = TotalBounds();
  const int32_t count = character_count();
  bool done = true;
  if (selection_start > 0) {
    const int32_t victim = selection_start - 1;
    if (record) {
      begin_layer_list_undo(kDeletingOperation, document);
      note_text_deleted(layer, static_cast<int16_t>(victim), static_cast<int16_t>(victim + 1),
                        run_bytes(glyphs, victim, victim + 1).c_str());
      end_undo_checkpoint();
    }
    // Read before the glyph is erased, since the height of the last line depends on it below.
    const bool was_break = glyphs[static_cast<size_t>(victim)].code == kLineBreak;
    glyphs[static_cast<size_t>(victim)].ClearNodes();
    glyphs.erase(glyphs.begin() + victim);
    selection_start = selection_end = victim;
    // The count is the one from before the erasure: with 5 characters and the caret at 5, the
    // victim is 4, the last. Nothing follows it, so the layout need not be rebuilt; removing a
    // final break only takes line_start back up one line.
    if (victim == count - 1) {
      if (was_break) line_start.y -= line_height();
      PlaceCaret();
      RebuildCachedBounds();
      FloatRect area;
      done = JustifyLines(&area);
    } else {
      RebuildCachedBounds();
      Relayout();
    }
  }
  changed.Union(TotalBounds());
  Invalidate(changed);
  return done;
}

// Records nothing for undo, so callers note the text first. It needs start <= end, which
// SetSelection ensures, and collapses the selection before the layout places the caret from it.
bool CTextPlacement::DeleteSelection() {
  const FloatRect before = GetDisplayBounds();
  for (int32_t i = selection_start; i < selection_end; ++i) glyphs[static_cast<size_t>(i)].ClearNodes();
  glyphs.erase(glyphs.begin() + selection_start, glyphs.begin() + selection_end);
  selection_end = selection_start;
  BuildOutlines();
  RestartCaretBlink(tbx_ticks_since_start());
  FloatRect changed = GetDisplayBounds();
  changed.Union(before);
  return owner ? owner->redraw_area(changed) : true;
}

// The redrawn area joins the old caret or highlight with the new one, so no trace of the former
// selection is left on screen.
bool CTextPlacement::SelectAll() {
  FloatRect changed = selection_start == selection_end ? GetCaretRect() : GetSelectionRect(selection_start, selection_end);
  selection_start = 0;
  selection_end = character_count();
  PlaceCaret();
  changed.Union(selection_start == selection_end ? GetCaretRect() : GetSelectionRect(0, selection_end));
  return owner ? owner->redraw_area(changed) : true;
}

void CTextPlacement::ClearSelection() {
  if (selection_start == selection_end) return;
  record_text_clear(selection_start, selection_end);
  begin_layer_list_undo(kClearOperation, owner ? owner->document : nullptr);
  note_text_deleted(text_layer_of(owner), static_cast<int16_t>(selection_start), static_cast<int16_t>(selection_end),
                    run_bytes(glyphs, selection_start, selection_end).c_str());
  end_undo_checkpoint();
  DeleteSelection();
}

void CTextPlacement::CopySelection() {
  if (selection_start == selection_end) return;
  std::vector<uint32_t> codes;
  for (int32_t i = selection_start; i < selection_end; ++i) codes.push_back(glyphs[static_cast<size_t>(i)].code);
  std::string bytes = encode_clipboard_text(codes);
  put_text_on_system_clipboard(bytes.c_str());
}

// The copy comes first because it reads the selected glyphs. Without a selection the method
// returns at once and leaves the clipboard as it was.
void CTextPlacement::CutSelection() {
  if (selection_start == selection_end) return;
  CopySelection();
  record_text_cut(selection_start, selection_end);
  begin_layer_list_undo(kCutOperation, owner ? owner->document : nullptr);
  note_text_deleted(text_layer_of(owner), static_cast<int16_t>(selection_start), static_cast<int16_t>(selection_end),
                    run_bytes(glyphs, selection_start, selection_end).c_str());
  end_undo_checkpoint();
  DeleteSelection();
}

void CTextPlacement::PasteClipboard() {
  TbxHandle text = get_text_from_system_clipboard();
  if (!text) return;
  PasteText(*text);
  tbx_free_handle(text);
}

bool CTextPlacement::PasteText(const char* bytes) {
  // The original range is kept because DeleteSelection collapses it, while record_text_paste needs
  // it after the fact.
  const int32_t start = selection_start, end = selection_end;
  cruiser* layer = text_layer_of(owner);
  begin_layer_list_undo(kPasteOperation, owner ? owner->document : nullptr);
  if (selection_start != selection_end) {
    note_text_deleted(layer, static_cast<int16_t>(selection_start), static_cast<int16_t>(selection_end),
                      run_bytes(glyphs, selection_start, selection_end).c_str());
    DeleteSelection();
  }
  // The text keeps within its 1023 bytes: what does not fit is not pasted.
  const size_t room = kTextStorageBytes - 1 - std::min<size_t>(GetText().size(), kTextStorageBytes - 1);
  std::vector<uint32_t> codes = decode_clipboard_text(bytes ? bytes : "");
  std::string pasted;
  size_t kept = 0;
  // Stops at the first character that does not fit, even if a shorter one follows. With 1000 bytes
  // present there is room for 23; the selection was deleted beforehand, so its bytes count as
  // free. Measuring whole characters keeps a multibyte one from being split.
  for (; kept < codes.size(); ++kept) {
    const std::string one = character_code_bytes(codes[kept]);
    if (pasted.size() + one.size() > room) break;
    pasted += one;
  }
  codes.resize(kept);
  note_text_typed(layer, static_cast<int16_t>(selection_start), pasted.c_str());
  end_undo_checkpoint();
  record_text_paste(start, end, pasted.c_str());
  FloatRect changed = GetDisplayBounds();
  for (uint32_t code : codes) {
    if (owner) {
      owner->insert_character(code, false);
    } else {
      FloatRect box;
      InsertCharacter(code, &box, false);
    }
  }
  changed.Union(GetDisplayBounds());
  return owner ? owner->redraw_area_status(changed) : true;
}

std::string CTextPlacement::GetText() const { return run_bytes(glyphs, 0, character_count()); }

void CTextPlacement::GetSelection(int32_t* start, int32_t* end) const {
  *start = selection_start;
  *end = selection_end;
}

// Clamps both ends to the text and then orders them: in a text of 10 characters, 12 and 3 become 3
// and 10. The caret goes to the lower end. Nothing is redrawn here.
void CTextPlacement::SetSelection(int32_t start, int32_t end) {
  const int32_t n = character_count();
  selection_start = std::clamp(start, 0, n);
  selection_end = std::clamp(end, 0, n);
  if (selection_end < selection_start) std::swap(selection_start, selection_end);
  PlaceCaret();
}

void CTextPlacement::SetCaret(int32_t index) { SetSelection(index, index); }

// Shows the caret at once and starts a full blink interval, so it stays visible while typing goes
// on.
void CTextPlacement::RestartCaretBlink(uint32_t now) {
  caret_visible = 1;
  next_toggle = now + kCaretBlinkTicks;
}

FloatRect CTextPlacement::GetTextBounds() const {
  FloatRect r = GetGlyphBounds();
  AddBlurMargin(&r, false);
  return r;
}

FloatRect CTextPlacement::GetShadowBounds() const {
  FloatRect r = GetGlyphBounds();
  // The glyph box is offset first, so that the blur margin is added around the shadow's own
  // position.
  r.Offset(shadow_offset.x, shadow_offset.y);
  AddBlurMargin(&r, true);
  return r;
}

FloatRect CTextPlacement::GetDisplayBounds() const {
  // A text without characters shows nothing: its layer keeps the rectangle it has.
  if (glyphs.empty()) return FloatRect::Empty();
  FloatRect r = TotalBounds();
  r.Union(GetCaretRect());
  return r;
}

// Corners run from top left to top right, bottom right and bottom left. Each is mapped by itself,
// because the mapped shape need not be an upright rectangle.
void CTextPlacement::MapCorners(const FloatRect& r, FloatPoint corners[4], FloatPoint reference) const {
  const FloatPoint c[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  for (int i = 0; i < 4; ++i) MapPoint(c[i], &corners[i], reference);
}

FloatRect CTextPlacement::GetCaretRect() const { return CaretBox(); }

FloatRect CTextPlacement::GetSelectionRect(int32_t start, int32_t end) const { return SelectionBox(start, end); }
