/*
 * Reads PostScript-style artwork text line by line and builds groups and paths from it through the
 * host's suites. read_artwork opens the source and a root group, then hands lines to
 * interpret_artwork_line, which gathers numbers and strings as operands until a word found in
 * kOperators makes run_operator use them. Path building stays one point behind: a point waits in
 * ArtworkReadState until the next operator settles its outgoing control, and a painting operator
 * finishes, styles and lets go of the path. end_read sets the flag that stops the loops.
 */
#include "plugins/file_format/artwork_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/dialogs/alerts.h"
#include "brushes/library/brush_library_state.h"
#include "plugins/file_format/artwork_alerts.h"
#include "plugins/plugin_selectors.h"
#include "tbx_alert.h"
#include "tbx_file.h"
#include "tbx_fixed.h"
#include "tbx_text.h"

namespace FileFormatAI {

namespace {

constexpr Fixed kHalf = kFixedOne / 2;
// A blend group's copies shrink by this much in their smaller dimension, down to a tenth.
constexpr Fixed kBlendStep = 6 * kFixedOne;
constexpr Fixed kBlendSmallest = 6553;
// Segments pass through a stack array in batches: a path of 150 goes as 64, 64 and 22.
constexpr int16_t kSegmentBatch = 64;

// Creator kinds of the "%%Creator" comment.
constexpr int16_t kCreatorLetraStudio = 1;
constexpr int16_t kCreatorAdobe = 2;
constexpr int16_t kCreatorFreeHand = 3;
constexpr int16_t kCreatorColorStudio = 4;
constexpr int16_t kCreatorOther = 5;

enum class Op : uint8_t {
  MoveTo, CurveTo, CurveCorner, CurveFromCurrent, CurveFromCurrentCorner, CurveToEnd, CurveToEndCorner, LineTo,
  LineCorner, Ignored, BeginClipGroup, EndClipGroup, BeginGroup, BeginCompound, EndGroup, BeginText, EndText,
  BeginGradient, UseGradient, ClosePath, Paint, SetLineJoin, SetLineCap, SetLineWidth, SetMiter, SetGray,
  FillGray, StrokeGray, SetCmyk, StrokeCmyk, FillCmyk, SetColor, StrokeCustom, FillCustom,
};

constexpr int8_t kAny = -1;
// An operator whose operand count does not fit is skipped without an error, so "10 l" draws
// nothing.
struct OperatorRow {
  const char* name;
  Op op;
  int8_t operands;      // the count required, or kAny
  int8_t least;         // with kAny: the fewest operands that do something
  // Where set, meeting the operator before the bounding box ends the read with
  // kArtworkNeedsBounds.
  bool needs_bounds;
  int8_t paint;         // Paint: the row of kPaintRows
};

// How a painting operator ends the path under construction.
enum class Finish : uint8_t { Closed, Open, StyleOnly, None };
// Closed joins the path to its start, Open adds the waiting last point, StyleOnly styles the path
// without that point, and None changes the style flags but leaves the path under construction.
struct PaintRow {
  int8_t fill, stroke, clip;  // clip -1: unchanged
  Finish finish;
  bool sets_paint_seen;
  bool takes_gradient;
};
// kOperators names these rows by position, so a new row belongs at the end, or the numbers there
// and kStrokePaintRow must move with it.
const PaintRow kPaintRows[] = {
    {1, 0, 0, Finish::Closed, true, true},       // 0 "f", "fill"
    {1, 0, -1, Finish::Open, true, true},        // 1 "F"
    {0, 0, 0, Finish::Closed, false, true},      // 2 "eofill"
    {0, 1, 0, Finish::Closed, false, false},     // 3 "s"
    {0, 1, 0, Finish::Open, false, false},       // 4 "S"
    {1, 1, 0, Finish::Closed, false, false},     // 5 "b"
    {1, 1, 0, Finish::Open, false, false},       // 6 "B"
    {0, 1, 0, Finish::Open, true, false},        // 7 "stroke"
    {0, 0, 1, Finish::Closed, true, true},       // 8 "n"
    {0, 0, 1, Finish::StyleOnly, true, true},    // 9 "N"
    {0, 0, 1, Finish::None, true, false},        // 10 "newpath"
    {0, 0, 1, Finish::StyleOnly, false, false},  // 11 "W"
};
constexpr int8_t kStrokePaintRow = 7;

const OperatorRow kOperators[] = {
    {"m", Op::MoveTo, 2, 0, true, 0},
    {"moveto", Op::MoveTo, 2, 0, true, 0},
    {"C", Op::CurveCorner, 6, 0, true, 0},
    {"c", Op::CurveTo, 6, 0, true, 0},
    {"curveto", Op::CurveTo, 6, 0, true, 0},
    {"D", Op::Ignored, kAny, 0, false, 0},
    {"L", Op::LineCorner, 2, 0, true, 0},
    {"l", Op::LineTo, 2, 0, true, 0},
    {"lineto", Op::LineTo, 2, 0, true, 0},
    {"q", Op::BeginClipGroup, 0, 0, false, 0},
    {"Q", Op::EndClipGroup, 0, 0, false, 0},
    {"u", Op::BeginGroup, 0, 0, false, 0},
    {"*u", Op::BeginCompound, 0, 0, false, 0},
    {"U", Op::EndGroup, 0, 0, false, 0},
    {"*U", Op::EndGroup, 0, 0, false, 0},
    {"To", Op::BeginText, kAny, 1, false, 0},
    {"TO", Op::EndText, kAny, 0, false, 0},
    {"Bb", Op::BeginGradient, kAny, 0, false, 0},
    {"Bg", Op::UseGradient, kAny, 0, false, 0},
    {"V", Op::CurveFromCurrentCorner, 4, 0, true, 0},
    {"v", Op::CurveFromCurrent, 4, 0, true, 0},
    {"Y", Op::CurveToEndCorner, 4, 0, true, 0},
    {"y", Op::CurveToEnd, 4, 0, true, 0},
    {"h", Op::ClosePath, kAny, 0, true, 0},
    {"closepath", Op::ClosePath, kAny, 0, true, 0},
    {"n", Op::Paint, 0, 0, true, 8},
    {"N", Op::Paint, 0, 0, true, 9},
    {"newpath", Op::Paint, kAny, 0, true, 10},
    {"i", Op::Ignored, kAny, 0, true, 0},
    {"setflat", Op::Ignored, kAny, 0, true, 0},
    {"j", Op::SetLineJoin, 1, 0, true, 0},
    {"setlinejoin", Op::SetLineJoin, 1, 0, true, 0},
    {"J", Op::SetLineCap, 1, 0, true, 0},
    {"setlinecap", Op::SetLineCap, 1, 0, true, 0},
    {"w", Op::SetLineWidth, 1, 0, true, 0},
    {"setlinewidth", Op::SetLineWidth, 1, 0, true, 0},
    {"M", Op::SetMiter, 1, 0, true, 0},
    {"setmiterlimit", Op::SetMiter, 1, 0, true, 0},
    {"setgray", Op::SetGray, 1, 0, true, 0},
    {"g", Op::FillGray, 1, 0, true, 0},
    {"G", Op::StrokeGray, 1, 0, true, 0},
    {"setcmykcolor", Op::SetCmyk, 4, 0, true, 0},
    {"LScmyk", Op::SetCmyk, 4, 0, true, 0},
    {"setcolor", Op::SetColor, kAny, 0, true, 0},
    {"K", Op::StrokeCmyk, 4, 0, true, 0},
    {"k", Op::FillCmyk, 4, 0, true, 0},
    {"X", Op::StrokeCustom, 6, 0, true, 0},
    {"x", Op::FillCustom, 6, 0, true, 0},
    {"eofill", Op::Paint, kAny, 0, true, 2},
    {"f", Op::Paint, kAny, 0, true, 0},
    {"fill", Op::Paint, kAny, 0, true, 0},
    {"F", Op::Paint, kAny, 0, true, 1},
    {"stroke", Op::Paint, kAny, 0, true, 7},
    {"S", Op::Paint, kAny, 0, true, 4},
    {"s", Op::Paint, kAny, 0, true, 3},
    {"B", Op::Paint, kAny, 0, true, 6},
    {"b", Op::Paint, kAny, 0, true, 5},
    {"W", Op::Paint, kAny, 0, true, 11},
};

// The comparison is case-sensitive because case tells operators apart: "f" closes the path before
// filling and "F" does not.
const OperatorRow* find_operator(const char* word) {
  for (const OperatorRow& row : kOperators)
    if (std::strcmp(row.name, word) == 0) return &row;
  return nullptr;
}

// The first non-zero code is kept. Code 0 stops the reading without adding a message from
// read_artwork.
void end_read(ArtworkReadState& state, int32_t code) {
  if (state.result == 0) state.result = code;
  state.ended = true;
}

// Slot 1 holds the root group. With the index at 0 the answer is null, and place_in then puts new
// art above everything.
KmwArtHandle current_group(const ArtworkReadState& state) {
  return state.group_index > 0 && state.group_index < kArtworkGroupDepth ? state.groups[state.group_index] : nullptr;
}

void place_in(KmwArtHandle group, int16_t* order) { *order = group ? kPlaceInsideOnTop : kPlaceAboveAll; }

void apply(const ArtworkTransform& t, const Fixed* p, Fixed* out) {
  out[0] = tbx_fixed_mul(p[0], t.sx) + t.ox;
  out[1] = tbx_fixed_mul(p[1], t.sy) + t.oy;
}

void copy_point(Fixed* to, const Fixed* from) {
  to[0] = from[0];
  to[1] = from[1];
}

// The unused entries of the 16 are cleared, so nothing of a colour with more components stays
// behind.
void set_color(AIColor& color, int32_t kind, const Fixed* values, int count) {
  color.kind = kind;
  for (int i = 0; i < 16; ++i) color.values[i] = i < count ? values[i] : 0;
}

// Only lets go of the path. The art stays in the document, so a caller that wants it gone disposes
// of it first.
void reset_path(ArtworkReadState& state) {
  state.path = nullptr;
  state.segment_index = 0;
}

// The pending point as the last segment of an open path.
void emit_last_point(ArtworkReadState& state) {
  // Kind 3 is a point that ended a curve, 4 one that ended a line. A lone moveto leaves kind 2 and
  // adds no segment.
  if (state.pending_kind != 3 && state.pending_kind != 4) return;
  const int32_t r = append_path_segment(state, state.pending_kind, state.path, kSegmentFromLine, &state.segment_index,
                                        state.pending_corner, state.pending_in, state.pending_anchor,
                                        state.pending_anchor);
  if (r != 0) end_read(state, 0);
}

// Closes the path under construction. A path that ends back on its start only lends that point's
// incoming control to the start; one that ends elsewhere (the way drawing programs close a
// polygon, with no point back to its start) keeps its last point as a corner of its own, joined
// to the start by a straight edge. The current point then returns to the start, so that a second
// close ("h" before "f") adds nothing.
int32_t close_path_under_construction(ArtworkReadState& state) {
  // For "0 0 m 10 0 l 10 10 l 0 10 l f" the first three points are already segments; (0, 10)
  // differs from the start, so it is added as the fourth before closing.
  const bool ends_elsewhere = (state.pending_kind == 3 || state.pending_kind == 4) &&
                              (state.pending_anchor[0] != state.path_start[0] ||
                               state.pending_anchor[1] != state.path_start[1]);
  if (ends_elsewhere) {
    emit_last_point(state);
    if (state.ended) return 0;
    copy_point(state.pending_anchor, state.path_start);
    copy_point(state.pending_in, state.path_start);
  }
  return close_artwork_path(state, state.pending_in, state.path);
}

// Flat mode fills with the average of the two stops. Otherwise a chosen gradient becomes a blend
// group, and without one (a negative index) the path just takes the current style.
void apply_gradient(ArtworkReadState& state) {
  if (state.gradient_mode == kGradientAsFlatColor) {
    average_gradient_fill(state.selected_gradient, state.gradients, state.style);
    state.suites.path_style->kmwSetPathStyle(state.path, &state.style);
  } else if (state.selected_gradient >= 0) {
    const int32_t r =
        make_blend_group(state, state.selected_gradient, state.gradients, &state.path, current_group(state));
    if (r != 0) end_read(state, 0);
  } else {
    state.suites.path_style->kmwSetPathStyle(state.path, &state.style);
  }
}

void paint(ArtworkReadState& state, const PaintRow& row) {
  state.style.fill_on = static_cast<uint8_t>(row.fill);
  state.style.stroke_on = static_cast<uint8_t>(row.stroke);
  if (row.clip >= 0) state.style.clip = static_cast<uint8_t>(row.clip);
  if (row.sets_paint_seen) state.paint_seen = true;
  if (row.finish == Finish::None) return;
  // Inside text or without a path the style flags above still change, but there is nothing to
  // finish, and an operator that takes gradients drops the waiting one so that it does not reach a
  // later shape.
  if (state.text_object || !state.path) {
    if (row.takes_gradient) state.gradient_pending = false;
    return;
  }
  if (row.finish == Finish::Open) emit_last_point(state);
  if (state.ended) return;
  if (row.finish == Finish::Closed) {
    const int32_t r = close_path_under_construction(state);
    if (state.ended) return;
    // A path that cannot be closed is reported, yet it is still styled and reading goes on.
    if (r != 0) report_artwork_error(r);
  }
  if (row.takes_gradient && state.gradient_pending) {
    apply_gradient(state);
    state.gradient_pending = false;
  } else {
    state.suites.path_style->kmwSetPathStyle(state.path, &state.style);
  }
  reset_path(state);
}

// A drawing operator: the pending point becomes a segment, the operator's end the pending point.
void draw(ArtworkReadState& state, bool curve, const Fixed* first, const Fixed* second, const Fixed* end,
          uint8_t corner) {
  // The path is made by the first drawing operator after a moveto, so a moveto alone creates no
  // art, and drawing after a finished path without a new moveto adds nothing.
  if ((state.pending_kind == 1 || state.pending_kind == 2) && !state.text_object) {
    // A failure was reported where it happened.
    if (new_styled_path(state, current_group(state), &state.path, state.style, &state.segment_index) != 0) {
      end_read(state, 0);
      return;
    }
    copy_point(state.path_start, state.pending_anchor);
  }
  if (state.path && !state.text_object) {
    // The waiting point's outgoing control is the curve's first control point; before a line it is
    // the point itself. In "0 0 m 10 0 l 10 10 l S" the first l writes (0, 0), the second (10, 0)
    // and S writes (10, 10).
    const Fixed* out = curve ? first : state.pending_anchor;
    const int32_t r =
        append_path_segment(state, state.pending_kind, state.path, curve ? kSegmentFromCurve : kSegmentFromLine,
                            &state.segment_index, state.pending_corner, state.pending_in, state.pending_anchor, out);
    if (r != 0) {
      end_read(state, 0);
      return;
    }
  }
  state.pending_kind = curve ? 3 : 4;
  copy_point(state.pending_anchor, end);
  copy_point(state.pending_in, curve ? second : end);
  state.pending_corner = corner;
}

void open_group(ArtworkReadState& state, int16_t type, bool clipped) {
  reset_path(state);
  // The index is tested before it moves, so it stays below kArtworkGroupDepth and the slot written
  // below exists.
  if (state.group_index + 1 >= kArtworkGroupDepth) {
    // Deeper nesting than the stack holds: what was built stays, the rest is not read.
    end_read(state, kArtworkBadValue);
    return;
  }
  KmwArtHandle group = current_group(state);
  if (new_art_in_group(state, type, &group) != 0) {
    end_read(state, 0);
    return;
  }
  state.groups[++state.group_index] = group;
  if (clipped && state.suites.group->kmwSetGroupAttribute(group, 1) != 0) end_read(state, 0);
}

// Closing the root group at slot 1 leaves index 0; one more closing operator ends the read without
// a message.
void close_group(ArtworkReadState& state) {
  if (state.group_index <= 0) {
    end_read(state, 0);
    return;
  }
  --state.group_index;
}

void ask_about_gradients(ArtworkReadState& state) {
  // The question is put once for a read and its answer holds for later gradients. Any answer but
  // the two modes throws away the unfinished path and ends the read.
  if (!state.gradient_asked) {
    state.gradient_asked = true;
    tbx_set_alert_params(state.given_name, nullptr, nullptr, nullptr);
    place_artwork_alert(kGradientQuestionAlert);
    const int16_t answer = run_modal_alert(tbx_run_alert, kGradientQuestionAlert, gradient_question_filter);
    if (answer == kGradientAsBlendGroups || answer == kGradientAsFlatColor) {
      state.gradient_mode = answer;
    } else {
      if (state.path) state.suites.art->kmwDisposeArt(state.path);
      reset_path(state);
      end_read(state, 0);
      return;
    }
  }
  state.gradient_pending = true;
}

void set_custom_color(AIColor& color, const Fixed* operands) {
  const Fixed keep = kFixedOne - operands[5];
  Fixed values[4];
  for (int i = 0; i < 4; ++i) values[i] = tbx_fixed_mul(operands[i], keep);
  set_color(color, kArtColorFourColor, values, 4);
}

void run_operator(ArtworkReadState& state, const OperatorRow& row) {
  const int32_t n = state.operand_count;
  const Fixed* o = state.operands;
  // Tested before the bounds, so in text from other creators this word neither sets a colour nor
  // ends the read.
  if (row.op == Op::SetColor && state.creator != kCreatorFreeHand) return;
  if (row.needs_bounds && !state.bounds_seen) {
    end_read(state, kArtworkNeedsBounds);
    return;
  }
  if (row.operands == kAny ? n < row.least : n != row.operands) {
    if (row.op != Op::SetColor) return;
  }
  const bool outside_text = !state.text_object;
  switch (row.op) {
    case Op::MoveTo:
      state.pending_kind = 2;
      copy_point(state.pending_anchor, o);
      copy_point(state.pending_in, o);
      state.pending_corner = 0;
      break;
    case Op::CurveTo:
    case Op::CurveCorner:
      draw(state, true, o, o + 2, o + 4, row.op == Op::CurveCorner);
      break;
    case Op::CurveFromCurrent:
    case Op::CurveFromCurrentCorner: {
      // The first control is the current point. A copy is passed because draw overwrites the
      // waiting anchor.
      const Fixed first[2] = {state.pending_anchor[0], state.pending_anchor[1]};
      draw(state, true, first, o, o + 2, row.op == Op::CurveFromCurrentCorner);
      break;
    }
    case Op::CurveToEnd:
    case Op::CurveToEndCorner:
      draw(state, true, o, o + 2, o + 2, row.op == Op::CurveToEndCorner);
      break;
    case Op::LineTo:
    case Op::LineCorner:
      draw(state, false, nullptr, nullptr, o, row.op == Op::LineCorner);
      break;
    case Op::Ignored:
      break;
    case Op::BeginClipGroup:
    case Op::BeginGroup:
    case Op::BeginCompound:
      if (outside_text)
        open_group(state, row.op == Op::BeginCompound ? kArtCompoundPath : kArtGroup, row.op == Op::BeginClipGroup);
      break;
    case Op::EndClipGroup:
    case Op::EndGroup:
      if (outside_text) close_group(state);
      break;
    case Op::BeginText:
      // While this is set, drawing operators move the waiting point without building segments, and
      // painting operators change flags but finish no path.
      state.text_object = true;
      break;
    case Op::EndText:
      state.text_object = false;
      break;
    case Op::BeginGradient:
      ask_about_gradients(state);
      break;
    case Op::UseGradient:
      // Looks up the string read most recently, so the gradient's name must come before the
      // operator.
      state.selected_gradient = find_gradient(state.gradients, state.gradient_count, state.latest_string);
      break;
    case Op::ClosePath:
      if (outside_text && state.path) {
        const int32_t r = close_path_under_construction(state);
        if (r != 0) report_artwork_error(r);
      }
      break;
    case Op::Paint:
      // The flag is set by f, fill, F, n, N, newpath and stroke itself; after that a plain stroke
      // is skipped and the path stays under construction.
      if (row.paint == kStrokePaintRow && state.paint_seen) break;
      paint(state, kPaintRows[row.paint]);
      break;
    case Op::SetLineJoin:
    case Op::SetLineCap: {
      // The integer part is checked and not stored: 0, 1 and 2 pass, and anything else ends the
      // read.
      const int32_t value = o[0] >> 16;
      if (value < 0 || value > 2) end_read(state, kArtworkBadValue);
      break;
    }
    case Op::SetLineWidth:
      if (o[0] < 0)
        end_read(state, kArtworkBadValue);
      else
        state.style.stroke_width = o[0];
      break;
    case Op::SetMiter:
      state.style.miter_limit = o[0];
      break;
    case Op::SetGray:
    case Op::FillGray:
    case Op::StrokeGray: {
      // The operand counts light and the style's gray counts ink: 0.25 is stored as 0.75.
      const Fixed darkness = kFixedOne - o[0];
      if (row.op != Op::StrokeGray) set_color(state.style.fill_color, kArtColorGray, &darkness, 1);
      if (row.op != Op::FillGray) set_color(state.style.stroke_color, kArtColorGray, &darkness, 1);
      break;
    }
    case Op::SetCmyk:
    case Op::FillCmyk:
    case Op::StrokeCmyk:
      if (row.op != Op::StrokeCmyk) set_color(state.style.fill_color, kArtColorFourColor, o, 4);
      if (row.op != Op::FillCmyk) set_color(state.style.stroke_color, kArtColorFourColor, o, 4);
      break;
    case Op::SetColor: {
      const Fixed* cmyk = nullptr;
      if (n == 2) {
        // The second operand is the zero-based place in the spot list, so 3 picks the fourth
        // colour.
        const int32_t spot = o[1] >> 16;
        // A number outside the list read names no colour.
        if (spot >= 0 && spot < state.spots.count) cmyk = state.spots.cmyk[spot];
      } else if (n == 4) {
        cmyk = o;
      }
      if (cmyk) {
        set_color(state.style.fill_color, kArtColorFourColor, cmyk, 4);
        set_color(state.style.stroke_color, kArtColorFourColor, cmyk, 4);
      }
      break;
    }
    case Op::FillCustom:
      set_custom_color(state.style.fill_color, o);
      break;
    case Op::StrokeCustom:
      set_custom_color(state.style.stroke_color, o);
      break;
  }
}

void read_bounding_box(ArtworkReadState& state, const char* cursor) {
  Fixed box[4];
  for (Fixed& v : box) {
    cursor = skip_artwork_blanks(cursor);
    // A value given as "(atend)" is no number and ends the read here.
    if (!parse_fixed_number(cursor, v)) {
      end_read(state, kArtworkBadBounds);
      return;
    }
  }
  KmwFixedPoint centre;
  const int32_t r = state.suites.document_view->kmwGetDocumentViewCenter(&centre);
  if (r != 0) {
    end_read(state, r);
    return;
  }
  // Moves the box's centre onto the view's centre. With a box of 0 0 200 100 and a view centred on
  // (300, 400), ox is 300 - 100 = 200 and oy is 400 - 50 = 350, so (100, 50) lands on (300, 400).
  state.transform.ox = centre.h - tbx_fixed_mul(box[0] + box[2], kHalf);
  state.transform.oy = centre.v - tbx_fixed_mul(box[1] + box[3], kHalf);
  state.transform.sx = state.transform.sy = kFixedOne;
  state.bounds_seen = true;
}

void read_structured_comment(ArtworkReadState& state, const char* cursor) {
  char keyword[kArtworkWordLimit + 1];
  if (!read_word(cursor, keyword, true)) return;
  // Steps over the character that ended the keyword, normally the colon, unless the line stops
  // there.
  if (*cursor) ++cursor;
  cursor = skip_artwork_blanks(cursor);
  if (std::strcmp(keyword, "BOUNDINGBOX") == 0) {
    read_bounding_box(state, cursor);
  } else if (std::strcmp(keyword, "CREATOR") == 0) {
    char word[kArtworkWordLimit + 1] = {};
    state.creator = kCreatorOther;
    if (read_word(cursor, word, true)) {
      if (std::strcmp(word, "LETRASTUDIO") == 0) state.creator = kCreatorLetraStudio;
      if (std::strcmp(word, "ADOBE") == 0) state.creator = kCreatorAdobe;
      if (std::strcmp(word, "FREEHAND") == 0) state.creator = kCreatorFreeHand;
      if (std::strcmp(word, "COLORSTUDIO") == 0) state.creator = kCreatorColorStudio;
    }
    // For these two creators operators count from here on; others wait for the end of the setup
    // section.
    if (state.creator == kCreatorLetraStudio || state.creator == kCreatorColorStudio) state.body = true;
  } else if (std::strcmp(keyword, "ENDSETUP") == 0) {
    state.body = true;
  } else if (std::strcmp(keyword, "DOCUMENTDATA") == 0) {
    end_read(state, kArtworkCannotOpen);
  }
}

// A line of the spot list: exactly four numbers at its start make the next colour.
void read_spot_line(ArtworkReadState& state, const char* cursor) {
  // Room for a fifth number makes a line with more than four recognisable, and such a line is
  // passed over.
  Fixed values[5];
  int count = 0;
  while (count < 5) {
    cursor = skip_artwork_blanks(cursor);
    if (!parse_fixed_number(cursor, values[count])) break;
    ++count;
  }
  if (count != 4 || state.spots.count >= kSpotColorLimit) return;
  std::copy(values, values + 4, state.spots.cmyk[state.spots.count++]);
}

// Reads on from the source itself, starting with what follows the bracket, until a line opens with
// "]" or the text ends. The source moves to other lines on the way, so the caller must not go on
// with its old cursor.
void read_spot_list(ArtworkReadState& state, const char* after_bracket) {
  const char* line = after_bracket;
  int32_t position = 0;
  for (;;) {
    if (*skip_artwork_blanks(line) == ']') return;
    read_spot_line(state, line);
    if (!read_artwork_line(state.source, &position)) return;
    line = state.source.line;
  }
}

void read_string(ArtworkReadState& state, const char*& cursor) {
  // A string ends at the first ")" on its line; without one the rest of the line is consumed.
  const char* close = std::strchr(cursor + 1, ')');
  if (!close) {
    cursor += std::strlen(cursor);
    return;
  }
  const size_t length = std::min<size_t>(static_cast<size_t>(close - cursor - 1), sizeof state.latest_string - 1);
  std::memcpy(state.latest_string, cursor + 1, length);
  state.latest_string[length] = 0;
  // One of these letters followed by " *" marks the path as not to be kept: unfinished art is
  // disposed of and reading resumes at the star.
  if (length == 1 && std::strchr("FNSfns", state.latest_string[0]) && close[1] == ' ' && close[2] == '*') {
    if (state.path && !state.text_object) state.suites.art->kmwDisposeArt(state.path);
    reset_path(state);
    cursor = close + 2;
    return;
  }
  // A string takes an operand's place with the value 0, so "0 0 0 1 (Black) 0 x" reaches the six
  // operands x requires.
  if (state.operand_count < kArtworkMostOperands) state.operands[state.operand_count++] = 0;
  cursor = close + 1;
}

}  // namespace

void interpret_artwork_line(ArtworkReadState& state, const char* line) {
  state.operand_count = 0;
  const char* cursor = line;
  char word[kArtworkWordLimit + 1];
  while (!state.ended) {
    cursor = skip_artwork_blanks(cursor);
    if (*cursor == 0) return;
    Fixed value = 0;
    if (parse_fixed_number(cursor, value)) {
      if (state.operand_count < kArtworkMostOperands) state.operands[state.operand_count++] = value;
      continue;
    }
    if (*cursor == '(') {
      read_string(state, cursor);
      continue;
    }
    if (cursor[0] == '%' && cursor[1] == '%') {
      read_structured_comment(state, cursor + 2);
      return;
    }
    if (cursor[0] == '%') {
      const char* p = cursor + 1;
      if (read_word(p, word, false) && std::strcmp(word, "AI5_BeginGradient") == 0)
        read_gradient_definition(p, &state.gradient_count, state.gradients, state.source);
      return;
    }
    // Comments are tested above this, so they work before the body starts; anything else there,
    // and a name with a slash in the body, drops the rest of the line. The spot list is found in
    // either place.
    if (cursor[0] == '/' || !state.body) {
      const char* p = cursor + 1;
      if (cursor[0] == '/' && state.creator == kCreatorFreeHand && read_word(p, word, true) &&
          std::strcmp(word, "SPOTS") == 0) {
        const char* bracket = std::strchr(p, '[');
        if (bracket) read_spot_list(state, bracket + 1);
      }
      return;
    }
    // Brackets clear the operands, except a "]" right before setcolor under kCreatorFreeHand: in
    // "[0 0 0 1] setcolor" the four numbers must survive the closing bracket.
    if (std::strchr("{}<>[]", *cursor)) {
      const char* p = skip_artwork_blanks(cursor + 1);
      const bool keeps_operands =
          *cursor == ']' && state.creator == kCreatorFreeHand && read_word(p, word, false) && !std::strcmp(word, "setcolor");
      if (!keeps_operands) state.operand_count = 0;
      ++cursor;
      continue;
    }
    if (!read_word(cursor, word, false)) return;
    if (const OperatorRow* row = find_operator(word)) run_operator(state, *row);
    // Unknown words clear the operands too, so their numbers cannot slip into the next operator.
    state.operand_count = 0;
  }
}

bool gradient_question_filter(TbxDialogPtr dialog, TbxEventRecord* event, int16_t* item) {
  return alert_escape_presses(dialog, event, item, kGradientQuestionCancel);
}

int32_t append_path_segment(const ArtworkReadState& state, int16_t pending_kind, KmwArtHandle path,
                            int16_t segment_kind, int16_t* segment_index, uint8_t corner, const Fixed* in_point,
                            const Fixed* anchor, const Fixed* out_point) {
  KmwPathSegment segment;
  apply(state.transform, anchor, segment.anchor);
  // Controls matter where a curve ends at the point or starts from it. On a side with no curve the
  // control sits on the anchor, since line and moveto points carry their own position as in_point.
  if (segment_kind == kSegmentFromCurve || pending_kind == 3) {
    apply(state.transform, in_point, segment.in_point);
    apply(state.transform, segment_kind == kSegmentFromCurve ? out_point : anchor, segment.out_point);
  } else {
    copy_point(segment.in_point, segment.anchor);
    copy_point(segment.out_point, segment.anchor);
  }
  segment.corner = corner;
  const int32_t r = state.suites.path->kmwSetPathSegments(path, *segment_index, 1, &segment);
  // A failed write leaves the index, so it stays equal to the number of segments written.
  if (r == 0) ++*segment_index;
  return r;
}

// The closing edge ends at segment 0, so its incoming control goes there rather than into an extra
// segment. A failure in one step skips the rest.
int32_t close_artwork_path(const ArtworkReadState& state, const Fixed* in_point, KmwArtHandle path) {
  KmwPathSegment first;
  int32_t r = state.suites.path->kmwGetPathSegments(path, 0, 1, &first);
  if (r == 0) {
    apply(state.transform, in_point, first.in_point);
    r = state.suites.path->kmwSetPathSegments(path, 0, 1, &first);
  }
  if (r == 0) r = state.suites.path->kmwSetPathClosed(path, 1);
  return r;
}

// On success *current changes from the parent to the new art; on failure it is left alone and the
// error has been reported.
int32_t new_art_in_group(ArtworkReadState& state, int16_t type, KmwArtHandle* current) {
  int16_t order;
  place_in(*current, &order);
  KmwArtHandle art = nullptr;
  const int32_t r = state.suites.art->kmwNewArt(type, order, *current, &art);
  if (r != 0) {
    report_artwork_error(r);
    return r;
  }
  *current = art;
  return 0;
}

int32_t new_styled_path(ArtworkReadState& state, KmwArtHandle group, KmwArtHandle* path, const KmwPathStyle& style,
                        int16_t* segment_index) {
  int16_t order;
  place_in(group, &order);
  int32_t r = state.suites.art->kmwNewArt(kArtPath, order, group, path);
  if (r == 0) r = state.suites.path_style->kmwSetPathStyle(*path, &style);
  // Both failures are reported here, and the path is handed back as null so that the caller does
  // not draw on it.
  if (r != 0) {
    report_artwork_error(r);
    *path = nullptr;
    return r;
  }
  *segment_index = 0;
  return 0;
}

int32_t average_gradient_fill(int32_t index, const GradientEntry* table, KmwPathStyle& style) {
  if (index < 0) return 1;
  const GradientEntry& e = table[index];
  style.fill_on = 1;
  style.stroke_on = 0;
  style.fill_color.kind = kArtColorFourColor;
  for (int i = 0; i < 4; ++i) style.fill_color.values[i] = tbx_fixed_mul(e.first_stop[i] + e.second_stop[i], kHalf);
  return 0;
}

// Control points count as well as anchors, so the bounds can be larger than the drawn curve. The
// vertical axis points up: top is the largest value and bottom the smallest.
int32_t path_bounds_and_centre(const ArtworkSuites& suites, KmwFixedPoint* centre, KmwFixedRect* bounds,
                               KmwArtHandle path) {
  if (!path) return 1;
  int16_t count = 0;
  if (suites.path->kmwGetPathSegmentCount(path, &count) != 0) count = 0;
  KmwFixedRect b;
  bool started = false;
  KmwPathSegment batch[kSegmentBatch];
  for (int16_t first = 0; first < count; first += kSegmentBatch) {
    const int16_t n = static_cast<int16_t>(std::min<int32_t>(kSegmentBatch, count - first));
    if (suites.path->kmwGetPathSegments(path, first, n, batch) != 0) break;
    for (int16_t i = 0; i < n; ++i) {
      for (const Fixed* p : {batch[i].in_point, batch[i].anchor, batch[i].out_point}) {
        // The first point sets all four edges; starting from zero would pull the origin into the
        // bounds.
        if (!started) {
          b = KmwFixedRect{p[0], p[1], p[0], p[1]};
          started = true;
        }
        b.left = std::min(b.left, p[0]);
        b.right = std::max(b.right, p[0]);
        b.top = std::max(b.top, p[1]);
        b.bottom = std::min(b.bottom, p[1]);
      }
    }
  }
  // A path without segments has empty bounds at the origin.
  *bounds = b;
  centre->h = tbx_fixed_mul(b.left + b.right, kHalf);
  centre->v = tbx_fixed_mul(b.top + b.bottom, kHalf);
  return 0;
}

// On success *path names the copy, so a caller can shrink the copy again in the next round; on
// failure it still names the source.
int32_t copy_path_scaled(const ArtworkSuites& suites, Fixed scale, KmwArtHandle* path, KmwArtHandle group,
                         const KmwFixedPoint& centre, const KmwPathStyle& style) {
  KmwArtHandle copy = nullptr;
  int32_t r = suites.art->kmwNewArt(kArtPath, kPlaceInsideOnTop, group, &copy);
  if (r != 0) {
    report_artwork_error(r);
    return r;
  }
  if (!copy) {
    report_artwork_error(kPluginErrorParameter);
    return kPluginErrorParameter;
  }
  r = suites.path_style->kmwSetPathStyle(copy, &style);
  if (r != 0) {
    report_artwork_error(r);
    return r;
  }
  int16_t count = 0;
  uint8_t closed = 0;
  if ((r = suites.path->kmwGetPathSegmentCount(*path, &count)) != 0) return r;
  if ((r = suites.path->kmwSetPathSegmentCount(copy, count)) != 0) return r;
  if ((r = suites.path->kmwGetPathClosed(*path, &closed)) != 0) return r;
  if ((r = suites.path->kmwSetPathClosed(copy, closed)) != 0) return r;
  KmwPathSegment batch[kSegmentBatch];
  const auto scaled = [&](Fixed* p) {
    // Scales the distance from the centre: with the centre at 100 and a scale of 0.5, 160 becomes
    // 130.
    p[0] = centre.h + tbx_fixed_mul(p[0] - centre.h, scale);
    p[1] = centre.v + tbx_fixed_mul(p[1] - centre.v, scale);
  };
  for (int16_t first = 0; first < count; first += kSegmentBatch) {
    const int16_t n = static_cast<int16_t>(std::min<int32_t>(kSegmentBatch, count - first));
    if ((r = suites.path->kmwGetPathSegments(*path, first, n, batch)) != 0) return r;
    for (int16_t i = 0; i < n; ++i) {
      scaled(batch[i].anchor);
      scaled(batch[i].in_point);
      scaled(batch[i].out_point);
    }
    if ((r = suites.path->kmwSetPathSegments(copy, first, n, batch)) != 0) return r;
  }
  *path = copy;
  return 0;
}

// Paints the path in the second stop's colour and stacks ever smaller copies on it, shading
// towards the first stop. The original stays where it was and the copies go into a new named
// group. On success *path becomes null, since the shape is finished.
int32_t make_blend_group(ArtworkReadState& state, int32_t index, const GradientEntry* table, KmwArtHandle* path,
                         KmwArtHandle current) {
  const ArtworkSuites& suites = state.suites;
  const GradientEntry& e = table[index];
  const auto stop_style = [&](const Fixed* stop, KmwPathStyle& style) {
    int32_t r = suites.path_style->kmwGetPathStyle(*path, &style);
    style.fill_on = 1;
    style.stroke_on = 0;
    style.fill_color.kind = kArtColorFourColor;
    for (int i = 0; i < 4; ++i) style.fill_color.values[i] = stop[i];
    return r;
  };
  KmwPathStyle a, c;
  int32_t r = stop_style(e.second_stop, a);
  if (r != 0) return r;
  KmwFixedPoint centre;
  KmwFixedRect bounds;
  path_bounds_and_centre(suites, &centre, &bounds, *path);
  if ((r = suites.path_style->kmwSetPathStyle(*path, &a)) != 0) return r;
  if ((r = stop_style(e.first_stop, c)) != 0) return r;

  KmwArtHandle group = nullptr;
  int16_t order;
  place_in(current, &order);
  if ((r = suites.art->kmwNewArt(kArtGroup, order, current, &group)) != 0) {
    report_artwork_error(r);
    return r;
  }
  KmwPathStyle group_style;
  if ((r = suites.path_style->kmwGetPathStyle(group, &group_style)) != 0) return r;
  tbx_cstr_to_pstr(kBlendGroupName, group_style.name);
  if ((r = suites.path_style->kmwSetPathStyle(group, &group_style)) != 0) return r;

  const Fixed d = std::min(bounds.right - bounds.left, bounds.top - bounds.bottom);
  // One copy for each full six units of the smaller side. A side of 32 gives 5 copies of sizes 26,
  // 20, 14, 8 and 2; under 6 there are none and the group stays empty.
  const int32_t n = (d >> 16) / 6;
  if (n > 0) {
    const Fixed step = tbx_fixed_div(kFixedOne, n * kFixedOne);
    Fixed size = d - kBlendStep < 0 ? kBlendSmallest : d - kBlendStep;
    // The first scale is relative to the original, 26 / 32, and later ones to the copy before,
    // such as 20 / 26, because q moves on to the new copy each round.
    Fixed scale = tbx_fixed_div(size, d);
    Fixed t = 0;
    KmwArtHandle q = *path;
    for (int32_t k = 0; k < n; ++k) {
      KmwPathStyle s;
      if ((r = suites.path_style->kmwGetPathStyle(q, &s)) != 0) return r;
      s.fill_on = 1;
      s.fill_color.kind = kArtColorFourColor;
      for (int i = 0; i < 4; ++i)
        s.fill_color.values[i] = tbx_fixed_mul(a.fill_color.values[i], kFixedOne - t) +
                                 tbx_fixed_mul(c.fill_color.values[i], t);
      // Colours q, not the copy about to be made, so the original starts at t = 0 and a copy is
      // shaded in the round after it was made.
      if ((r = suites.path_style->kmwSetPathStyle(q, &s)) != 0) return r;
      if ((r = copy_path_scaled(suites, scale, &q, group, centre, s)) != 0) return r;
      path_bounds_and_centre(suites, &centre, &bounds, q);
      const Fixed next = size - kBlendStep < 0 ? kBlendSmallest : size - kBlendStep;
      scale = tbx_fixed_div(next, size);
      size = next;
      t += step;
    }
  }
  *path = nullptr;
  return 0;
}

int16_t read_artwork(const ArtworkSuites& suites, void* file_field, int16_t mode, unsigned char* name,
                     int16_t volume, uint32_t directory_id) {
  // The state is large (the spot list): it lives on the heap for one read.
  auto state = std::make_unique<ArtworkReadState>();
  state->suites = suites;
  unsigned char given_name[256] = {};
  // Kept apart because convert_pstring_text below changes the caller's name in place, while the
  // gradient question shows the name as given.
  if (name) std::memcpy(given_name, name, static_cast<size_t>(name[0]) + 1);
  state->given_name = given_name;

  // The source is given this block's address, so the block must outlive the reading.
  TbxFileParamBlock pb;
  if (mode == kArtworkFromFile) {
    unsigned char file_name[256];
    std::memcpy(file_name, given_name, sizeof file_name);
    // The one failure passed back to the caller; no alert is shown for it here.
    if (tbx_open_file(volume, directory_id, file_name, kTbxPermRead, &pb.refNum) != 0) return kArtworkCannotOpen;
    start_artwork_file_source(state->source, &pb);
  } else {
    start_artwork_memory_source(state->source, static_cast<TbxHandle>(file_field));
  }

  KmwArtHandle root = nullptr;
  int32_t r = suites.art->kmwNewArt(kArtGroup, kPlaceAboveAll, nullptr, &root);
  if (r == 0) {
    state->groups[1] = root;
    // The root's style is the starting style for the paths, and the name set below goes along with
    // it.
    suites.path_style->kmwGetPathStyle(root, &state->style);
    if (name) {
      convert_pstring_text(name, 1);
      const uint8_t length = std::min<uint8_t>(name[0], kArtNameLimit);
      state->style.name[0] = length;
      std::memcpy(state->style.name + 1, name + 1, length);
    }
    suites.path_style->kmwSetPathStyle(root, &state->style);
    int32_t position = 0;
    while (!state->ended && read_artwork_line(state->source, &position)) {
      if (suites.user) suites.user->kmwUpdateProgress(position, state->source.total);
      interpret_artwork_line(*state, state->source.line);
    }
    // Whole artwork paints every path it draws and closes every group it opens: data that ends
    // inside one was cut short, which the user is told; the shapes read so far stay.
    if (!state->ended && !state->source.error && (state->path || state->group_index > 1))
      end_read(*state, kArtworkCutShort);
  } else {
    state->result = r;
  }
  if (mode == kArtworkFromFile) tbx_pb_close(&pb);
  // The source's error and the reader's result are kept apart, so both can be reported.
  if (state->source.error) report_artwork_error(state->source.error);
  if (state->result) report_artwork_error(state->result);
  // Failures after the opening have been reported above where they carry a code, and the caller
  // gets 0.
  return 0;
}

}  // namespace FileFormatAI
