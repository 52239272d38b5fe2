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
#include "text/curve/DTCurveTransformation.h"
#include "selection/clipboard/clipboard_text.h"
#include "tbx_memory.h"
#include "text/text_script_records.h"

uint8_t g_font_just_changed = 0;

namespace {

// Message 4 of list 1: a glyph outline could not be built after a font change.
constexpr int16_t kOutlineFailedAlert = 4;
constexpr int16_t kTypingOperation = 310;
constexpr int16_t kDeletingOperation = 311;
constexpr int16_t kCutOperation = 316;
constexpr int16_t kPasteOperation = 317;
constexpr int16_t kClearOperation = 318;
// The text's byte form lives in 1024-byte fields, the terminating 0 included.
constexpr size_t kTextStorageBytes = 1024;

// Where an outline walk puts the glyph's records: font units taken into layout units with y
// turned downward and the pen added.
struct OutlineBuild {
  std::vector<GlyphOutlineRecord>* shapes;
  float a, d, tx, ty;
  FloatPoint map(const TOutlinePoint& p) const { return FloatPoint{a * p.x + tx, d * p.y + ty}; }
  void add(GlyphOutlineRecord::Kind kind, FloatPoint anchor, FloatPoint c1 = {}, FloatPoint c2 = {}) {
    shapes->push_back(GlyphOutlineRecord{kind, anchor, c1, c2});
  }
};

int32_t build_move(const TOutlinePoint& p, int32_t, void* state) {
  auto* b = static_cast<OutlineBuild*>(state);
  b->add(GlyphOutlineRecord::kMove, b->map(p));
  return 0;
}
int32_t build_line(const TOutlinePoint& p, void* state) {
  auto* b = static_cast<OutlineBuild*>(state);
  b->add(GlyphOutlineRecord::kLine, b->map(p));
  return 0;
}
int32_t build_quadratic(const TOutlinePoint& c, const TOutlinePoint& p, void* state) {
  auto* b = static_cast<OutlineBuild*>(state);
  b->add(GlyphOutlineRecord::kQuadratic, b->map(p), b->map(c));
  return 0;
}
int32_t build_cubic(const TOutlinePoint& c1, const TOutlinePoint& c2, const TOutlinePoint& p, void* state) {
  auto* b = static_cast<OutlineBuild*>(state);
  b->add(GlyphOutlineRecord::kCubic, b->map(p), b->map(c1), b->map(c2));
  return 0;
}
int32_t build_close(void* state) {
  auto* b = static_cast<OutlineBuild*>(state);
  b->add(GlyphOutlineRecord::kClose, b->shapes->empty() ? FloatPoint{} : b->shapes->back().anchor);
  return 0;
}

// Layout units to within 1/65536, truncated toward zero, as the outline transform takes them.
float through_fixed(float v) { return static_cast<float>(static_cast<int32_t>(v * 65536.0f + 0.5f)) / 65536.0f; }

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

cruiser* text_layer_of(const TextRecord* owner) { return owner ? owner->layer : nullptr; }

}  // namespace

FloatRect PlacedGlyph::Bounds() {
  if (box_valid) return box;
  box = FloatRect::Empty();
  if (owner) {
    const FloatPoint reference = Centre();
    for (const GlyphOutlineRecord& r : shapes) {
      if (r.kind == GlyphOutlineRecord::kClose) continue;
      const FloatPoint points[3] = {r.anchor, r.control1, r.control2};
      const int n = r.kind == GlyphOutlineRecord::kCubic ? 3 : r.kind == GlyphOutlineRecord::kQuadratic ? 2 : 1;
      for (int i = 0; i < n; ++i) {
        FloatPoint q;
        owner->MapPoint(points[i], &q, reference);
        box.Include(q.x, q.y);
      }
    }
  }
  box_valid = 1;
  return box;
}

CTextPlacement::CTextPlacement(TextRecord* owner_record, TQZFont* text_font, const uint32_t* colour,
                               DTCurveTransformation* text_curve)
    : CObjectPlacement(owner_record, colour, text_curve), font(text_font), last_click_time(tbx_ticks_since_start()) {}

CTextPlacement::~CTextPlacement() { ReleaseGlyphs(); }

void CTextPlacement::ReleaseGlyphs() {
  for (PlacedGlyph& g : glyphs) g.FreeOutline();
  glyphs.clear();
}

void CTextPlacement::GetPixelSize(float* x, float* y) const {
  FloatPoint p0, p1, p2;
  MapPoint(origin, &p0, origin);
  MapPoint(FloatPoint{origin.x + 1, origin.y}, &p1, origin);
  MapPoint(FloatPoint{origin.x, origin.y + 1}, &p2, origin);
  const float lx = std::hypot(p1.x - p0.x, p1.y - p0.y), ly = std::hypot(p2.x - p0.x, p2.y - p0.y);
  *x = lx > 0 ? 1.0f / lx : 0.0f;
  *y = ly > 0 ? 1.0f / ly : 0.0f;
}

FloatRect CTextPlacement::GetGlyphBounds() const {
  FloatRect r;
  for (const PlacedGlyph& g : glyphs) r.Union(const_cast<PlacedGlyph&>(g).Bounds());
  return r;
}

void CTextPlacement::UnplaceAll() {
  for (PlacedGlyph& g : glyphs) g.box_valid = 0;
}

void CTextPlacement::RebuildCachedBounds() { bounds = GetGlyphBounds(); }

float CTextPlacement::Kerning(uint32_t first, uint32_t second) const {
  if (!font || font->UnitsPerEm() <= 0 || font->NoKerning()) return 0;
  uint32_t a = first, b = second;
  if (!QZIsJapanSystem()) {
    a = static_cast<uint8_t>(TQZString::TranslateCharacter(static_cast<uint8_t>(first), 0));
    b = static_cast<uint8_t>(TQZString::TranslateCharacter(static_cast<uint8_t>(second), 0));
  }
  const int32_t units = TQZFont::FindKerning(font, static_cast<uint16_t>(a), static_cast<uint16_t>(b));
  return static_cast<float>(units) / static_cast<float>(font->UnitsPerEm());
}

bool CTextPlacement::BuildGlyph(PlacedGlyph& g) {
  g.shapes.clear();
  g.metric_vector[0] = g.metric_vector[1] = 0;
  g.advance_vector[0] = g.advance_vector[1] = 0;
  g.box_valid = 0;
  const int32_t units = g.font ? g.font->UnitsPerEm() : 0;
  if (units <= 0) return false;
  const float scale = kLayoutUnitsPerEm / static_cast<float>(units);
  OutlineBuild build{&g.shapes, scale, -scale, through_fixed(g.origin_x), through_fixed(g.origin_y)};
  TQZFont::SetCallBacks(g.font, build_move, build_line, build_quadratic, build_cubic, build_close);
  TQZCharacterMetrics m;
  if (TQZFont::BuildOutline(g.font, portable_code(g.code), &m, &build) != 0) {
    g.shapes.clear();
    return false;
  }
  g.metric_vector[0] = static_cast<int32_t>(std::lround(m.m0 * scale * 65536.0f));
  g.advance_vector[0] = static_cast<int32_t>(std::lround(m.m1 * scale * 65536.0f));
  g.advance_vector[1] = static_cast<int32_t>(std::lround(-m.m2 * scale * 65536.0f));
  return true;
}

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
  const FloatRect old_marker = TotalBounds();
  if (curve) curve->SetCenteringCode(code);
  justification = code > 2 ? 2 : code;
  FloatRect area;
  if (!JustifyLines(&area)) return false;
  FloatRect changed = TotalBounds();
  changed.Union(old_marker);
  changed.Union(area);
  Invalidate(changed);
  return true;
}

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
  OriginMarkerBounds(&old_marker);
  marker_style = style;
  FloatRect marker;
  OriginMarkerBounds(&marker);
  marker.Union(old_marker);
  Invalidate(marker);
  return true;
}

void CTextPlacement::SetColour(const uint32_t* colour) {
  color = *colour;
  for (PlacedGlyph& g : glyphs)
    if (g.code != kLineBreak) g.colour = color;
}

void CTextPlacement::SetOpacity(float value) { opacity = value; }

void CTextPlacement::PlaceAt(FloatPoint at) {
  origin = line_start = pen = caret_point = at;
  selection_start = selection_end = character_count();
  Relayout();
}

void CTextPlacement::Invalidate(const FloatRect& box) const {
  if (owner && !box.IsEmpty()) owner->redraw_area(box);
}

void CTextPlacement::PlaceCaret() {
  if (glyphs.empty()) {
    caret_point = pen = origin;
    selection_start = selection_end = 0;
    return;
  }
  if (selection_start >= character_count()) {
    const PlacedGlyph& last = glyphs.back();
    if (last.code == kLineBreak) caret_point = FloatPoint{origin.x, line_start.y};
    else caret_point = FloatPoint{last.origin_x + last.Advance() + tracking * kLayoutUnitsPerEm, last.origin_y};
  } else {
    caret_point = glyphs[static_cast<size_t>(selection_start)].Origin();
  }
  pen = caret_point;
}

bool CTextPlacement::Relayout() {
  line_start = origin;
  pen = origin;
  uint32_t previous = kLineBreak;
  for (PlacedGlyph& g : glyphs) {
    if (g.code == kLineBreak) {
      g.origin_x = pen.x;
      g.origin_y = pen.y;
      g.box_valid = 0;
      line_start.y += line_height();
      pen = FloatPoint{origin.x, line_start.y};
      previous = kLineBreak;
      continue;
    }
    if (previous != kLineBreak) pen.x += Kerning(previous, g.code) * kLayoutUnitsPerEm;
    g.origin_x = pen.x;
    g.origin_y = pen.y;
    if (!BuildGlyph(g) && g_font_just_changed) {
      error_alert(kOutlineFailedAlert);
      g_font_just_changed = 0;
    }
    pen.x += g.Advance() + tracking * kLayoutUnitsPerEm;
    previous = g.code;
  }
  FloatRect area;
  const bool justified = JustifyLines(&area);
  RebuildCachedBounds();
  PlaceCaret();
  return justified;
}

bool CTextPlacement::BuildOutlines() { return Relayout(); }

bool CTextPlacement::JustifyLines(FloatRect* area) {
  *area = FloatRect::Empty();
  if (glyphs.empty()) return true;
  const int32_t count = character_count();
  for (int32_t c = 0; c < count;) {
    int32_t e = c;
    while (e < count && glyphs[static_cast<size_t>(e)].code != kLineBreak) ++e;
    if (e > c) {
      const float start = glyphs[static_cast<size_t>(c)].origin_x;
      const PlacedGlyph& last = glyphs[static_cast<size_t>(e - 1)];
      const float end = last.origin_x + last.Advance();
      const float reference = justification == 0 ? start : justification == 1 ? (start + end) / 2 : end;
      const float dx = origin.x - reference;
      if (dx != 0 || std::isnan(dx)) {
        for (int32_t i = c; i < e; ++i) area->Union(glyphs[static_cast<size_t>(i)].Bounds());
        for (int32_t i = c; i <= e && i < count; ++i) {
          PlacedGlyph& g = glyphs[static_cast<size_t>(i)];
          g.origin_x += dx;
          g.box_valid = 0;
          for (GlyphOutlineRecord& r : g.shapes) {
            r.anchor.x += dx;
            r.control1.x += dx;
            r.control2.x += dx;
          }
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

int32_t CTextPlacement::InsertCharacter(uint32_t code, FloatRect* box, bool record) {
  if (code == kLineBreak) return InsertLineBreak(record) ? 1 : -1;
  cruiser* layer = text_layer_of(owner);
  canvas* document = owner ? owner->document : nullptr;
  if (record) {
    record_text_char(selection_start, selection_end, code);
    begin_layer_list_undo(kTypingOperation, document);
  }
  if (selection_start != selection_end) {
    if (record) note_text_deleted(layer, static_cast<int16_t>(selection_start), static_cast<int16_t>(selection_end),
                                  run_bytes(glyphs, selection_start, selection_end).c_str());
    DeleteSelection();
  }
  if (record) {
    PlacedGlyph typed;
    typed.code = code;
    std::vector<PlacedGlyph> one{typed};
    note_text_typed(layer, static_cast<int16_t>(selection_start), run_bytes(one, 0, 1).c_str());
    end_undo_checkpoint();
  }
  *box = TotalBounds();
  const bool appending = selection_start >= character_count();
  const uint32_t previous = selection_start > 0 ? glyphs[static_cast<size_t>(selection_start - 1)].code : kLineBreak;
  const auto at = static_cast<size_t>(selection_start);
  try {
    if (appending) glyphs.emplace_back(this);
    else glyphs.emplace(glyphs.begin() + static_cast<std::ptrdiff_t>(at), this);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  if (!appending) {
    ++selection_start;
    ++selection_end;
  }
  if (previous != kLineBreak) pen.x += Kerning(previous, code) * kLayoutUnitsPerEm;
  PlacedGlyph& g = glyphs[at];
  g.code = code;
  g.font = font;
  g.colour = color;
  g.origin_x = pen.x;
  g.origin_y = pen.y;
  if (BuildGlyph(g)) {
    pen.x += through_fixed(tracking * kLayoutUnitsPerEm) + g.Advance();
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
      if (shadow_shown) {
        FloatRect shadow = glyph_box;
        AddEffectMargin(&shadow, true);
        shown.Union(shadow);
      }
      *box = shown;
    }
    FloatRect area;
    justified = JustifyLines(&area);
    bounds.Union(g.Bounds());
  } else {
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
    const bool was_break = glyphs[static_cast<size_t>(victim)].code == kLineBreak;
    glyphs[static_cast<size_t>(victim)].FreeOutline();
    glyphs.erase(glyphs.begin() + victim);
    selection_start = selection_end = victim;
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

bool CTextPlacement::DeleteSelection() {
  const FloatRect before = GetDisplayBounds();
  for (int32_t i = selection_start; i < selection_end; ++i) glyphs[static_cast<size_t>(i)].FreeOutline();
  glyphs.erase(glyphs.begin() + selection_start, glyphs.begin() + selection_end);
  selection_end = selection_start;
  BuildOutlines();
  RestartCaretBlink(tbx_ticks_since_start());
  FloatRect changed = GetDisplayBounds();
  changed.Union(before);
  return owner ? owner->redraw_area(changed) : true;
}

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

void CTextPlacement::SetSelection(int32_t start, int32_t end) {
  const int32_t n = character_count();
  selection_start = std::clamp(start, 0, n);
  selection_end = std::clamp(end, 0, n);
  if (selection_end < selection_start) std::swap(selection_start, selection_end);
  PlaceCaret();
}

void CTextPlacement::SetCaret(int32_t index) { SetSelection(index, index); }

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

void CTextPlacement::MapCorners(const FloatRect& r, FloatPoint corners[4], FloatPoint reference) const {
  const FloatPoint c[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  for (int i = 0; i < 4; ++i) MapPoint(c[i], &corners[i], reference);
}

FloatRect CTextPlacement::GetCaretRect() const { return CaretBox(); }

FloatRect CTextPlacement::GetSelectionRect(int32_t start, int32_t end) const { return SelectionBox(start, end); }
