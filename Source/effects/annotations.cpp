/*
 * Converts a picture's annotations to and from their 40-byte records, and works out where their
 * lines and labels lie in the edit area's window. Points are stored relative to the owning
 * picture, so each window calculation first adds a layer's origin and then lets the edit area
 * convert to window points. The same rectangle calculation serves both the area query and the
 * redraws around a label change, so label placement has to be changed in annotation_label_rect
 * alone.
 */
#include "effects/annotations.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/graphics/interface_fonts.h"
#include "color/sets/color_set.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/picture.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/controls/BrslControl.h"

namespace {

// The label's width in the interface font, measured in the edit area's window; the window's
// text is left in font 0 at size 12, the port that was current restored.
int16_t label_width(BrslEditArea* area, const PictureAnnotation& a) {
  TbxWindowRecord* window = area->GetToolboxWindow();
  // Without a window there is nothing to measure in, and the label counts as 0 wide.
  if (!window) return 0;
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&window->port);
  use_ui_font();
  // The length is bounded by the field, because load_annotations copies the text as it stands and
  // it may fill all its bytes with no zero.
  const size_t n = strnlen(reinterpret_cast<const char*>(a.text), sizeof a.text);
  const int16_t w = tbx_text_width(reinterpret_cast<const char*>(a.text), static_cast<int32_t>(n));
  tbx_set_text_font(0);
  tbx_set_text_size(12);
  tbx_set_current_port(saved);
  return w;
}

// Only a layer has its origin added: with origin_h 30, a stored h of 12 becomes 42 in the
// document. The canvas's own annotations are already in document coordinates.
ShortPoint in_window(BrslEditArea* area, const picture* p, ShortPoint doc) {
  if (!p->is_canvas) {
    doc.h = static_cast<int16_t>(doc.h + p->origin_h);
    doc.v = static_cast<int16_t>(doc.v + p->origin_v);
  }
  ShortPoint w{};
  area->DocPointToWindow(doc, w);
  return w;
}

// A rectangle wholly outside the limit is ignored and leaves found as it was. The first one inside
// replaces out, which holds no usable value until then.
void unite(ShortRect* out, bool* found, const ShortRect& r, const ShortRect& limit) {
  ShortRect clipped{};
  if (!tbx_intersect_rect(&r, &limit, &clipped)) return;
  if (*found)
    tbx_union_rect(out, &clipped, out);
  else
    *out = clipped;
  *found = true;
}

// The window rectangle of an annotation: its label and its line, a pixel grown.
ShortRect annotation_window_area(BrslEditArea* area, const picture* p, const PictureAnnotation& a) {
  const ShortPoint s = in_window(area, p, annotation_source(a)), d = in_window(area, p, annotation_label_point(a));
  ShortRect r = annotation_label_rect(s, d, label_width(area, a));
  // The label may lie on any side of the sampled point, so the corners are put in order first.
  const ShortRect line{std::min(s.v, d.v), std::min(s.h, d.h), std::max(s.v, d.v), std::max(s.h, d.h)};
  tbx_union_rect(&r, &line, &r);
  tbx_inset_rect(&r, -1, -1);
  return r;
}

// Goes down through image-layer children only. The child list is circular, so the walk ends on
// coming back to its head.
void collect_area(BrslEditArea* area, picture* p, const ShortRect& limit, ShortRect* out, bool* found) {
  for (const PictureAnnotation& a : p->annotations) unite(out, found, annotation_window_area(area, p, a), limit);
  for (ListNode* n = p->children.next; n && n != &p->children; n = n->next)
    if (auto* child = dynamic_cast<picture*>(cruiser::from_link(n)); child && child->kind == kind_image_layer)
      collect_area(area, child, limit, out, found);
}

}  // namespace

TbxHandle build_annotation_record(const picture& p) {
  const int32_t bytes = static_cast<int32_t>(p.annotations.size()) * kAnnotationRecordBytes;
  TbxHandle h = tbx_alloc_handle_clear(bytes);
  if (!h) return nullptr;
  auto* b = reinterpret_cast<uint8_t*>(*h);
  for (const PictureAnnotation& a : p.annotations) {
    // The low byte goes first whatever the machine's order: -2 (0xFFFE) is written as FE, FF.
    // load_annotations reads it back the same way.
    for (int i = 0; i < 4; ++i) {
      b[2 * i] = static_cast<uint8_t>(a.values[i]);
      b[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(a.values[i]) >> 8);
    }
    std::memcpy(b + 8, a.text, sizeof a.text);
    b += kAnnotationRecordBytes;
  }
  return h;
}

void load_annotations(picture* p, TbxHandle record) {
  if (!p) return;
  // Cleared before the record is looked at, so a null or empty block leaves the picture without
  // annotations. Clearing destroys the elements, so a pointer kept to one, such as
  // current_annotation, must not be used across a load.
  p->annotations.clear();
  if (!record || !*record) return;
  // The division drops an incomplete record at the end: 95 bytes give 2 records.
  const int32_t count = tbx_get_handle_size(record) / kAnnotationRecordBytes;
  const auto* b = reinterpret_cast<const uint8_t*>(*record);
  for (int32_t k = 0; k < count; ++k, b += kAnnotationRecordBytes) {
    PictureAnnotation a;
    for (int i = 0; i < 4; ++i) a.values[i] = static_cast<int16_t>(b[2 * i] | (b[2 * i + 1] << 8));
    std::memcpy(a.text, b + 8, sizeof a.text);
    p->annotations.push_back(a);
  }
}

void copy_annotations(picture* target, const picture* source) {
  if (target && source && target != source) target->annotations = source->annotations;
}

void offset_annotations(picture* p, int16_t dh, int16_t dv) {
  if (!p) return;
  for (PictureAnnotation& a : p->annotations) {
    a.values[0] = static_cast<int16_t>(a.values[0] + dv);
    a.values[1] = static_cast<int16_t>(a.values[1] + dh);
  }
}

ShortPoint annotation_source(const PictureAnnotation& a) { return ShortPoint{a.values[0], a.values[1]}; }

ShortPoint annotation_label_point(const PictureAnnotation& a) { return ShortPoint{a.values[2], a.values[3]}; }

// The box is 12 high and w + 4 wide. With w = 30, a line from h 20, v 40 to h 100, v 50 is mostly
// horizontal and runs right, so the label spans 100 to 134 across and 41 to 53 down. Equal
// distances count as vertical, so a line of no length puts its label above the point.
ShortRect annotation_label_rect(ShortPoint s, ShortPoint d, int16_t w) {
  const auto dh = static_cast<int16_t>(d.h - s.h), dv = static_cast<int16_t>(d.v - s.v);
  ShortRect r{};
  if (std::abs(dv) < std::abs(dh)) {
    r.top = static_cast<int16_t>(d.v - 9);
    r.left = dh <= 0 ? static_cast<int16_t>(d.h - w - 4) : d.h;
  } else {
    r.left = static_cast<int16_t>(d.h - w / 2 - 2);
    r.top = dv <= 0 ? static_cast<int16_t>(d.v - 14) : static_cast<int16_t>(d.v + 2);
  }
  r.bottom = static_cast<int16_t>(r.top + 12);
  r.right = static_cast<int16_t>(r.left + w + 4);
  return r;
}

// Answers true at the first annotation found, looking into image-layer children before the item's
// own list.
bool has_annotations(const canvas* c, const cruiser* item) {
  if (!item || (item->kind != kind_image_layer && item->kind != kind_group)) return false;
  if (const auto* holder = dynamic_cast<const cruiser_group*>(item))
    for (const ListNode* n = holder->children.next; n && n != &holder->children; n = n->next) {
      const cruiser* child = cruiser::from_link(const_cast<ListNode*>(n));
      if (child->kind == kind_image_layer && has_annotations(c, child)) return true;
    }
  const auto* p = dynamic_cast<const picture*>(item);
  return p && !p->annotations.empty();
}

void annotations_area(BrslEditArea* area, picture* p, ShortRect* out) {
  if (!area || !p || p->kind != kind_image_layer || !out) return;
  const ShortRect limit = rect_from_win32_rect(area->GetRect());
  bool found = false;
  collect_area(area, p, limit, out, &found);
  // Also the result when annotations exist but all lie outside the edit area.
  if (!found) *out = ShortRect{};
}

void relabel_annotation(BrslEditArea* area, picture* owner, PictureAnnotation& a, uint32_t colour) {
  if (!owner) return;
  // Redrawn before and after the change, because the new name may be narrower or wider than the
  // old one.
  if (area) area->InvalidateArea(annotation_window_area(area, owner, a));
  std::string name;
  const bool exact = nearest_color_set_name(colour & 0x00FFFFFF, &name);
  // The label keeps its terminating zero within the record's text.
  const size_t room = sizeof a.text - 1;
  // Clearing the whole field keeps the tail of a longer old name out of the saved record.
  std::memset(a.text, 0, sizeof a.text);
  if (exact) {
    std::memcpy(a.text, name.data(), std::min(name.size(), room));
  } else {
    // One more byte is kept back for the star: a long name is cut to 30 characters, the star goes
    // to index 30 and index 31 stays zero.
    const size_t star = std::min(name.size(), room - 1);
    std::memcpy(a.text, name.data(), star);
    a.text[star] = '*';
  }
  if (area) area->InvalidateArea(annotation_window_area(area, owner, a));
}
