/*
 * Turns the stored call-outs into something seen or found: lines and labels in the window, the
 * rectangle they cover, the one under a point, and PostScript text. Each walk handles a picture's
 * own list first and then recurses into its image layers. Placement comes from the helpers in
 * annotations.cpp, so drawing, hit testing and export share one label layout. Text widths depend
 * on the current port and its font, which is why the port is set before anything is measured.
 */
#include "effects/annotations/annotation_display.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/graphics/interface_fonts.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "effects/annotations/annotations.h"
#include "Framework/StringTable.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/controls/BrslControl.h"
#include "windows/view_toggles.h"

// draw_annotations and write_annotations_postscript do not test this switch themselves, so the
// test belongs to their callers.
uint8_t annotations_shown = 1;

namespace {

// The clip every drawing leaves behind.
constexpr ShortRect kWideOpenClip{-16000, -16000, 16000, 16000};

// The child list is circular with the picture's own node as its head, so the walk ends on coming
// back to that node, or at a null link in a list not yet joined up.
template <typename Visit>
void for_each_image_child(picture* p, Visit visit) {
  for (ListNode* n = p->children.next; n && n != &p->children; n = n->next)
    if (auto* child = dynamic_cast<picture*>(cruiser::from_link(n)); child && child->kind == kind_image_layer)
      visit(child);
}

bool draws_on(BrslEditArea* area) {
  const canvas* c = area ? area->GetCanvas() : nullptr;
  return c && c->kind == kind_image_layer && area->GetToolboxWindow();
}

// Expects the port, clip, pen and interface font to be set by draw_annotations. The picture's own
// labels must come before the child layers, because each child's call resets the font and opens
// the clip again.
void draw_list(BrslEditArea* area, picture* p) {
  for (Annotation& a : p->annotations) {
    const ShortPoint s = annotation_source_in_window(area, p, a), d = annotation_label_in_window(area, p, a);
    tbx_move_pen_to(s.h, s.v);
    tbx_draw_line_to(d.h, d.v);
    const auto length = static_cast<int32_t>(strnlen(a.label, sizeof a.label));
    const ShortRect r = annotation_label_rect(s, d, tbx_text_width(a.label, length));
    // The box is 4 wider than the text and 12 high, so this leaves 2 on either side and puts the
    // baseline 9 below the top.
    tbx_move_pen_to(static_cast<int16_t>(r.left + 2), static_cast<int16_t>(r.top + 9));
    tbx_draw_text(a.label, length);
    // The current annotation is recognised by its address, not its contents, so a copy with the
    // same label is not inverted. Inverting comes after the text so that box and letters flip
    // together.
    if (&a == current_annotation) tbx_invert_rect(&r);
  }
  tbx_set_text_font(0);
  tbx_set_text_size(12);
  // Each image layer's labels are drawn afresh, in the interface font they are measured in.
  for_each_image_child(p, [&](picture* child) { draw_annotations(area, child); });
}

// The found flag says whether out holds a result yet: the first visible rectangle replaces what
// was there and later ones are united with it. An annotation wholly outside the limit adds
// nothing. The flag is shared through the recursion, so a child layer extends its parent's result.
void collect_area(BrslEditArea* area, picture* p, const ShortRect& limit, ShortRect* out, bool* found) {
  auto unite = [&](const ShortRect& r) {
    ShortRect clipped{};
    if (!tbx_intersect_rect(&r, &limit, &clipped)) return;
    if (*found)
      tbx_union_rect(out, &clipped, out);
    else
      *out = clipped;
    *found = true;
  };
  for (const Annotation& a : p->annotations) unite(annotation_window_area(area, p, a));
  for_each_image_child(p, [&](picture* child) { collect_area(area, child, limit, out, found); });
}

// The picture's own list is tried before its layers, and the earliest match wins where labels
// overlap. Only the label's box counts, not the line. The owner is written on a hit and otherwise
// left alone.
Annotation* find_in(BrslEditArea* area, picture* p, ShortPoint point, picture** owner) {
  for (Annotation& a : p->annotations) {
    const ShortPoint s = annotation_source_in_window(area, p, a), d = annotation_label_in_window(area, p, a);
    // Measured in the font the other routines leave the window in.
    const int16_t w = tbx_text_width(a.label, static_cast<int32_t>(strnlen(a.label, sizeof a.label)));
    const ShortRect r = annotation_label_rect(s, d, w);
    if (tbx_point_in_rect(point, &r)) {
      if (owner) *owner = p;
      return &a;
    }
  }
  Annotation* hit = nullptr;
  for_each_image_child(p, [&](picture* child) {
    // The visitor cannot stop the walk, so later layers are skipped here to keep the first hit and
    // its owner.
    if (!hit) hit = find_in(area, child, point, owner);
  });
  return hit;
}

// The label as the body of a PostScript string: a colour set name may hold parentheses or
// backslashes, which would otherwise end the string early and spoil the file.
std::string postscript_string(const char* label) {
  // For example, Red (dark) becomes Red \(dark\). The loop also stops at the field's size, so a
  // label without a terminator is not read past its end.
  std::string body;
  for (size_t i = 0; i < kAnnotationLabelBytes && label[i]; ++i) {
    if (label[i] == '(' || label[i] == ')' || label[i] == '\\') body += '\\';
    body += label[i];
  }
  return body;
}

// The format must take exactly two ints. A line longer than the buffer would be cut, losing its
// carriage return, but the short formats used here fit even with 11-character numbers.
void print(AnnotationOutputProc out, void* context, const char* format, int a, int b) {
  char line[64];
  std::snprintf(line, sizeof line, format, a, b);
  out(context, line);
}

}  // namespace

// The port comes first because the clip, colour, pen and font that follow are set in it. It is
// left current on return, unlike in find_annotation_at, which puts the previous one back.
void draw_annotations(BrslEditArea* area, picture* p) {
  if (!p || !draws_on(area)) return;
  tbx_set_current_port(&area->GetToolboxWindow()->port);
  ShortRect content{};
  edit_area_content_rect(area, content);
  tbx_clip_rect(&content);
  const RgbColor16 black{0, 0, 0};
  tbx_set_fore_color(&black);
  tbx_reset_pen();
  use_ui_font();
  draw_list(area, p);
  tbx_clip_rect(&kWideOpenClip);
}

// A refused call leaves out as it was, while a walk that finds nothing zeroes it, so a caller that
// may pass a non-image has to clear the rectangle beforehand.
void annotations_area(BrslEditArea* area, picture* p, ShortRect* out) {
  if (!area || !p || p->kind != kind_image_layer || !out) return;
  const ShortRect limit = rect_from_win32_rect(area->GetRect());
  bool found = false;
  collect_area(area, p, limit, out, &found);
  if (!found) *out = ShortRect{};
}

Annotation* find_annotation_at(BrslEditArea* area, picture* p, ShortPoint window_point, picture** owner) {
  if (!area || !p || !area->GetToolboxWindow()) return nullptr;
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&area->GetToolboxWindow()->port);
  Annotation* hit = find_in(area, p, window_point, owner);
  tbx_set_current_port(saved);
  return hit;
}

void toggle_show_annotations() {
  if (!current_canvas) return;
  annotations_shown = annotations_shown ? 0 : 1;
  current_canvas->invalidate_window();
}

void show_annotations_menu_text(std::wstring& text) {
  text = StringTable::Instance()->Lookup(L"General", annotations_shown ? L"Hide Annotations" : L"Show Annotations");
}

void write_annotations_postscript(void* context, BrslEditArea* view, picture* p, AnnotationOutputProc out, double scale,
                                  int64_t pass) {
  if (!p || !out) return;
  const canvas* c = view ? view->GetCanvas() : nullptr;
  // The prologue is written for the canvas alone. It scales the current font, so repeating it for
  // each layer would shrink or grow the text again and again. The name fact is not defined by
  // these lines and must come from the PostScript around them.
  if (p == c) {
    out(context, "0 setgray\r");
    out(context, "0.5 setlinewidth\r");
    out(context, "currentfont 0.75 fact div scalefont setfont\r");
  }
  TbxWindowRecord* window = view ? view->GetToolboxWindow() : nullptr;
  // Layer points are stored relative to the layer, so its origin is added to reach canvas
  // coordinates. The canvas's own points need no shift.
  const bool layer = p != c && !p->is_canvas;
  for (const Annotation& a : p->annotations) {
    const ShortPoint s{static_cast<int16_t>(a.source_v + (layer ? p->origin_v : 0)),
                       static_cast<int16_t>(a.source_h + (layer ? p->origin_h : 0))};
    const ShortPoint d{static_cast<int16_t>(a.label_v + (layer ? p->origin_v : 0)),
                       static_cast<int16_t>(a.label_h + (layer ? p->origin_h : 0))};
    print(out, context, "newpath %d %d moveto\r", s.h, s.v);
    print(out, context, "%d %d lineto stroke\r", d.h, d.v);
    int16_t w = 0;
    if (window) {
      TbxCGrafPort* saved = nullptr;
      tbx_get_current_port(&saved);
      tbx_set_current_port(&window->port);
      w = tbx_text_width(a.label, static_cast<int32_t>(strnlen(a.label, sizeof a.label)));
      tbx_set_current_port(saved);
    }
    // A larger scale gives a narrower label: a measured width of 50 at scale 3 gives 50 * 1 * 0.67
    // = 33.5, cut to 33. Without a window the width stays 0 and the label is placed as if it were
    // empty.
    const auto lw = static_cast<int16_t>(std::trunc(w * (3.0 / scale) * 0.67));
    const ShortRect r = annotation_label_rect(s, d, lw);
    const int x = r.left + 2, y = r.top + 9;
    print(out, context, "%d %d moveto\r", x, y);
    char line[160];
    // The vertical axis is flipped about the label's own starting point, and gsave with grestore
    // keeps the flip from reaching the lines that follow.
    std::snprintf(line, sizeof line, "gsave %d %d translate 1 -1 scale (%s) show grestore\r", x, y,
                  postscript_string(a.label).c_str());
    out(context, line);
  }
  for_each_image_child(p, [&](picture* child) { write_annotations_postscript(context, view, child, out, scale, pass); });
}

bool layer_has_outline_extra(const canvas* c, const cruiser* item) { return has_annotations(c, item); }

void layer_outline_extra_rect(BrslEditArea* area, const cruiser* item, ShortRect* out) {
  if (!out) return;
  *out = ShortRect{};
  if (!area || !item) return;
  // A holder that is not a picture casts to null, which annotations_area ignores, so extra stays
  // zero. Empty results are skipped because uniting a zero rectangle could stretch the outline to
  // the window's corner.
  auto unite_area = [&](const cruiser* holder) {
    ShortRect extra{};
    annotations_area(area, const_cast<picture*>(dynamic_cast<const picture*>(holder)), &extra);
    if (tbx_rect_is_empty(&extra)) return;
    if (tbx_rect_is_empty(out))
      *out = extra;
    else
      tbx_union_rect(out, &extra, out);
  };
  if (item->kind != kind_group) {
    unite_area(item);
    return;
  }
  // Only the group's direct children are asked. A group nested inside it adds nothing, which
  // matches what has_annotations reports.
  const auto* g = dynamic_cast<const cruiser_group*>(item);
  for (const ListNode* n = g ? g->children.next : nullptr; n && n != &g->children; n = n->next)
    unite_area(cruiser::from_link(const_cast<ListNode*>(n)));
}
