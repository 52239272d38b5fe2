/*
 * Turns a core font's glyphs into trees of contours and answers for their advance, contours and
 * kerning. EnsureGlyph makes the table a code falls in and hands the entry to BuildGlyphOutline,
 * which installs the outline callbacks and has the core font walk the glyph. The callbacks share
 * one OutlineBuildState: a move starts a contour, lines and curves extend it, and the close files
 * it by containment. Entry only looks up, so GetGlyphAdvance and GetGlyphContours call EnsureGlyph
 * first. Kerning goes straight to the core font and touches no table.
 */
#include "text/fonts/CFont.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "QZCharset.h"
#include "QZFont.h"
#include "TQZCharacterMetrics.h"
#include "shapes/raster/budget_memory.h"
#include "text/outlines/outline_flattener.h"

namespace {

constexpr int kTableEntries = 256;

// Font units (y up) to em units (y down), on the 1/65536 grid (ties to even).
float em(float units, float scale) {
  // At 2048 units per em one unit is exactly 32 grid steps; at 1000 it is 65.536 steps and becomes
  // 66.
  return static_cast<float>(std::nearbyint(static_cast<double>(units) * scale * 65536.0) / 65536.0);
}

FloatPoint em_point(const TOutlinePoint& p, float scale) { return FloatPoint{em(p.x, scale), em(-p.y, scale)}; }

int32_t to_fixed_even(double value) { return static_cast<int32_t>(std::nearbyint(value * 65536.0)); }

// Rounds outward so that the integer box still contains the float one: edges at 0.3 and 0.7 become
// 19660 and 45876.
IntRect fixed_bounds(const FloatRect& r) {
  if (r.IsEmpty()) return kEmptyGlyphBounds;
  return IntRect{static_cast<int32_t>(std::floor(static_cast<double>(r.left) * 65536.0)),
                 static_cast<int32_t>(std::floor(static_cast<double>(r.top) * 65536.0)),
                 static_cast<int32_t>(std::ceil(static_cast<double>(r.right) * 65536.0)),
                 static_cast<int32_t>(std::ceil(static_cast<double>(r.bottom) * 65536.0))};
}

// The control polygons hold the curves: bounds that never cut a glyph short.
void hull_bounds(const OutlineNode& node, FloatRect* out) {
  const int16_t n = node.record_count();
  for (int16_t i = 0; i < n; ++i) {
    FloatRect piece;
    // A segment needs the next record for its end, so this reads one past the counted records; the
    // copy of the first record that outline_close appends serves the last segment.
    outline_record_bounds(node.records[static_cast<size_t>(i)], node.records[static_cast<size_t>(i) + 1], &piece);
    out->Union(piece);
  }
  for (const auto& child : node.children) hull_bounds(*child, out);
}

// Empty means right < left or bottom < top, as in kEmptyGlyphBounds; a box of zero width or height
// still counts. Without the tests the empty box's 0 and -1 would stretch the union.
IntRect union_of(const IntRect& a, const IntRect& b) {
  if (b.right < b.left || b.bottom < b.top) return a;
  if (a.right < a.left || a.bottom < a.top) return b;
  return IntRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

GlyphEntry* new_table() { return new (std::nothrow) GlyphEntry[kTableEntries]; }

// One record more at p; the record before it takes the cubic that ends there.
void curve_to(OutlineNode& node, FloatPoint c1, FloatPoint c2, FloatPoint p) {
  // A segment's controls sit on the record it starts from. The first record of a contour has none
  // before it, so its c1 and c2 are ignored and outline_move_to can pass empty points.
  if (!node.records.empty()) {
    OutlineRecord& previous = node.records.back();
    previous.kind = (previous.kind & ~kOutlineSegmentMask) | kOutlineSegment;
    previous.control1 = c1;
    previous.control2 = c2;
  }
  OutlineRecord r;
  r.anchor = r.control1 = r.control2 = p;
  node.records.push_back(r);
}

// One point decides, the inner contour's first anchor, so the answer holds for the whole contour
// only while the two do not cross.
bool contour_inside(const OutlineNode& inner, const OutlineNode& outer) {
  return point_in_contour(outer, inner.first_anchor());
}

// Files the contour into the list at the depth of its parity: into the contour that holds it,
// or beside the others, taking in those it holds.
void place_contour(OutlineList& list, std::unique_ptr<OutlineNode> c, int16_t parity) {
  for (auto& l : list) {
    if (!contour_inside(*c, *l)) continue;
    place_contour(l->children, std::move(c), static_cast<int16_t>(1 - parity));
    orient_outline(*l, parity);
    return;
  }
  OutlineNode& placed = *c;
  list.push_back(std::move(c));
  // Starts just below the contour pushed last and runs downwards, so an erase shifts only entries
  // already looked at. The reference placed names the node, not its list position, and survives
  // the shift.
  for (size_t i = list.size() - 1; i-- > 0;) {
    if (!contour_inside(*list[i], placed)) continue;
    std::unique_ptr<OutlineNode> moved = std::move(list[i]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    place_contour(placed.children, std::move(moved), static_cast<int16_t>(1 - parity));
  }
  orient_outline(placed, parity);
}

}  // namespace

CFont::CFont(TQZFont* core_font, CScanConverterBase* scan_converter, FontCollection* owner)
    : core_font_(core_font), double_byte_(QZIsJapanSystem() ? 1 : 0), owner_(owner), scan_converter_(scan_converter) {
  // The member is the head of a ring and holds no pixels; an empty ring points at itself, which is
  // the destructor's stop condition.
  bitmaps_.next = bitmaps_.previous = &bitmaps_;
}

CFont::~CFont() {
  // The blocks are freed through the ring alone. The slots in the entries' size caches still point
  // at them, but the caches have no destructor that follows those pointers when the tables go.
  while (bitmaps_.next != &bitmaps_) {
    GlyphBitmap* b = bitmaps_.next;
    Unlink(b);
    budget_free(b);
    --bitmap_count_;
  }
  delete[] single_byte_;
  if (double_byte_table_) {
    for (int i = 0; i < kTableEntries; ++i) delete[] double_byte_table_[i];
    delete[] double_byte_table_;
  }
}

// Non-null does not mean built: making code 0x8140 creates all of sub-table 0x81, so 0x8141 then
// has an entry too, with built still 0.
GlyphEntry* CFont::Entry(uint16_t code) {
  if (!double_byte_) return code < kTableEntries && single_byte_ ? &single_byte_[code] : nullptr;
  if (!double_byte_table_ || !double_byte_table_[code >> 8]) return nullptr;
  return &double_byte_table_[code >> 8][code & 0xFF];
}

bool CFont::EnsureGlyph(uint16_t code) {
  GlyphEntry* entry = nullptr;
  if (double_byte_) {
    if (!double_byte_table_) {
      // The trailing parentheses null the 256 pointers, which the test for a missing sub-table and
      // the destructor's delete[] rely on.
      double_byte_table_ = new (std::nothrow) GlyphEntry*[kTableEntries]();
      if (!double_byte_table_) return false;
    }
    GlyphEntry*& sub = double_byte_table_[code >> 8];
    if (!sub && !(sub = new_table())) return false;
    entry = &sub[code & 0xFF];
  } else {
    // Single-byte codes are below 256; a larger one has no entry.
    if (code >= kTableEntries) return false;
    if (!single_byte_ && !(single_byte_ = new_table())) return false;
    entry = &single_byte_[code];
  }
  BuildGlyphOutline(*entry, code);
  return true;
}

void CFont::BuildGlyphOutline(GlyphEntry& entry, uint16_t code) {
  if (entry.built) return;
  entry.owner = this;
  entry.contours.clear();
  const int32_t units = core_font_ ? core_font_->UnitsPerEm() : 0;
  OutlineBuildState state;
  state.contours = &entry.contours;
  // Without a core font or a positive unit count the scale is 0 and the walk is skipped; the entry
  // still becomes built, with no contours, zero advance and empty bounds.
  state.scale = units > 0 ? 1.0f / static_cast<float>(units) : 0.0f;
  TQZCharacterMetrics metrics;
  metrics.m0 = metrics.m1 = metrics.m2 = 0;
  if (units > 0) {
    TQZFont::SetCallBacks(core_font_, outline_move_to, outline_line_to, outline_quadratic_to, outline_cubic_to,
                          outline_close);
    TQZFont::BuildOutline(core_font_, code, &metrics, &state);
  }
  entry.origin[0] = entry.origin[1] = 0;
  entry.advance[0] = to_fixed_even(static_cast<double>(metrics.m1) * state.scale);
  // Negated because the font's y runs up and the entry's runs down. A value of 1024 at 2048 units
  // per em scales to 0.5, stored as 32768.
  entry.advance[1] = to_fixed_even(-static_cast<double>(metrics.m2) * state.scale);
  entry.bounds = kEmptyGlyphBounds;
  for (const auto& contour : entry.contours) {
    FloatRect hull;
    hull_bounds(*contour, &hull);
    entry.bounds = union_of(entry.bounds, fixed_bounds(hull));
  }
  // Set even when the walk gave no contours, so a blank glyph is not walked again.
  entry.built = 1;
}

void CFont::GetGlyphAdvance(uint16_t code, GlyphAdvance* out) {
  *out = GlyphAdvance{};
  if (!EnsureGlyph(code)) return;
  const GlyphEntry& e = *Entry(code);
  *out = GlyphAdvance{e.origin[0], e.origin[1], e.advance[0], e.advance[1]};
}

// Entries sit in fixed arrays of 256, so building other glyphs does not move the list returned
// here.
OutlineList* CFont::GetGlyphContours(uint16_t code) { return EnsureGlyph(code) ? &Entry(code)->contours : nullptr; }

int32_t CFont::GetKerning(uint16_t first, uint16_t second) {
  if (double_byte_ || !core_font_) return 0;
  const int32_t units = core_font_->UnitsPerEm();
  if (units <= 0 || core_font_->NoKerning()) return 0;
  // A pair value of -50 at 1000 units per em gives -3276.8, rounded to -3277.
  return to_fixed_even(static_cast<double>(TQZFont::FindKerning(core_font_, first, second)) / units);
}

int32_t outline_move_to(const TOutlinePoint& point, int32_t, void* state) {
  auto* s = static_cast<OutlineBuildState*>(state);
  // A contour the font never closed is dropped.
  s->contour.reset();
  s->current = point;
  try {
    auto contour = std::make_unique<OutlineNode>();
    contour->flags |= kOutlineEvenOdd;
    contour->records.reserve(16);
    curve_to(*contour, {}, {}, em_point(point, s->scale));
    // Handed over only once its first record is in, so a failed allocation leaves no contour and
    // the later callbacks do nothing with their points.
    s->contour = std::move(contour);
  } catch (const std::bad_alloc&) {
    // The following segments are ignored.
  }
  return 0;
}

int32_t outline_line_to(const TOutlinePoint& point, void* state) {
  auto* s = static_cast<OutlineBuildState*>(state);
  if (s->contour) {
    const FloatPoint p = em_point(point, s->scale);
    try {
      // A line is kept as a cubic with both controls on its end point, so a contour holds a single
      // kind of segment.
      curve_to(*s->contour, p, p, p);
    } catch (const std::bad_alloc&) {
      s->contour.reset();
    }
  }
  s->current = point;
  return 0;
}

int32_t outline_cubic_to(const TOutlinePoint& control1, const TOutlinePoint& control2, const TOutlinePoint& end,
                         void* state) {
  auto* s = static_cast<OutlineBuildState*>(state);
  s->current = end;
  if (!s->contour) return 0;
  try {
    curve_to(*s->contour, em_point(control1, s->scale), em_point(control2, s->scale), em_point(end, s->scale));
  } catch (const std::bad_alloc&) {
    s->contour.reset();
  }
  return 0;
}

int32_t outline_quadratic_to(const TOutlinePoint& control, const TOutlinePoint& end, void* state) {
  auto* s = static_cast<OutlineBuildState*>(state);
  // Copied first because outline_cubic_to overwrites current. It is kept in unrounded font units,
  // so the raised curve is rounded once, in em_point. From (0,0) with control (30,60) to (60,0),
  // the cubic's controls are (20,40) and (40,40).
  const TOutlinePoint p = s->current;
  const TOutlinePoint c1{p.x + 2.0f / 3.0f * (control.x - p.x), p.y + 2.0f / 3.0f * (control.y - p.y)};
  const TOutlinePoint c2{c1.x + (end.x - p.x) / 3.0f, c1.y + (end.y - p.y) / 3.0f};
  return outline_cubic_to(c1, c2, end, state);
}

int32_t outline_close(void* state) {
  auto* s = static_cast<OutlineBuildState*>(state);
  if (!s->contour) return 0;
  // Taking the contour out of the state makes a second close without a new move do nothing.
  std::unique_ptr<OutlineNode> n = std::move(s->contour);
  try {
    close_contour_records(n->records);
    n->records.push_back(n->records.front());
  } catch (const std::bad_alloc&) {
    return 0;
  }
  n->flags &= ~kOutlineOpen;
  n->closed = 1;
  compute_outline_bounds(*n);
  OutlineList& top = *s->contours;
  // Inside an existing top-level contour the new one goes among its children at parity 1, and that
  // contour is oriented and measured again at parity 0.
  for (auto& t : top) {
    if (!contour_inside(*n, *t)) continue;
    place_contour(t->children, std::move(n), 1);
    orient_outline(*t, 0);
    compute_outline_bounds(*t);
    return 0;
  }
  OutlineNode& placed = *n;
  top.push_back(std::move(n));
  // Contours may arrive inner first: top-level ones that lie inside the new contour move under it,
  // in the same downward order as in place_contour.
  for (size_t i = top.size() - 1; i-- > 0;) {
    if (!contour_inside(*top[i], placed)) continue;
    std::unique_ptr<OutlineNode> moved = std::move(top[i]);
    top.erase(top.begin() + static_cast<std::ptrdiff_t>(i));
    place_contour(placed.children, std::move(moved), 1);
  }
  orient_outline(placed, 0);
  compute_outline_bounds(placed);
  return 0;
}
