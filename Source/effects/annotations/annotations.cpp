/*
 * Keeps each picture's list of call-outs: makes, moves, scales, copies, relabels and stores them,
 * and works out where they fall in a window. Points are held relative to the owning picture;
 * add_annotation subtracts the owner's origin and to_window adds it back before the view's own
 * conversion. The label layout feeds both drawing and redraw areas, so a change to it affects
 * both. The current annotation and its owner are shared state that changes as a pair.
 */
#include "effects/annotations/annotations.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/graphics/interface_fonts.h"
#include "color/sets/color_set.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/picture.h"
#include "paint/composited_sampling.h"
#include "scripts/session_script.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"

// Points at the element inside its owner's list, not at a copy, so it is good only while that
// element exists and stays in place.
Annotation* current_annotation = nullptr;
picture* current_annotation_owner = nullptr;

namespace {

bool takes_annotations(const cruiser* item) { return item && item->kind == kind_image_layer; }

// The owner's position in the canvas; none for the canvas itself.
ShortPoint owner_offset(BrslEditArea* area, const picture* owner) {
  // The area may be null; the canvas is then known by its flag alone.
  if (!owner || owner->is_canvas || (area && owner == area->GetCanvas())) return ShortPoint{0, 0};
  return ShortPoint{owner->origin_v, owner->origin_h};
}

// Without an area the result is the point 0, 0. The sums are cut to 16 bits.
ShortPoint to_window(BrslEditArea* area, const picture* owner, int16_t v, int16_t h) {
  const ShortPoint at = owner_offset(area, owner);
  ShortPoint doc{static_cast<int16_t>(v + at.v), static_cast<int16_t>(h + at.h)};
  ShortPoint window{};
  if (area) area->DocPointToWindow(doc, window);
  return window;
}

}  // namespace

// The top byte of the colour is dropped before the search. Clearing the whole field first supplies
// the terminator and leaves no remains of a longer, earlier name behind the new one.
void set_annotation_label(Annotation& a, uint32_t colour) {
  std::string name;
  bool exact = false;
  uint32_t swatch = 0;
  find_nearest_swatch(colour & 0x00FFFFFF, &exact, &swatch, &name);
  std::memset(a.label, 0, sizeof a.label);
  if (exact) {
    // The field holds 33 characters and the terminator.
    std::memcpy(a.label, name.data(), std::min(name.size(), sizeof a.label - 1));
    return;
  }
  // The star lands at index 31 at the latest, the last of the 32 bytes that are stored, so the
  // mark of an inexact match survives saving. Red becomes Red*, and a 40-character name keeps 31
  // characters before the star.
  const size_t star = std::min<size_t>(name.size(), 31);
  std::memcpy(a.label, name.data(), star);
  a.label[star] = '*';
}

// With w = 30 and S at h 100, v 100: D at h 160, v 110 is mostly horizontal, so the box runs from
// 160 to 194 across and 101 to 113 down. D at h 100, v 150 gives left 100 - 15 - 2 = 83 and top
// 152. Equal distances count as vertical, and a line of no length puts its label above the point.
ShortRect annotation_label_rect(ShortPoint s, ShortPoint d, int16_t w) {
  const auto dh = static_cast<int16_t>(d.h - s.h), dv = static_cast<int16_t>(d.v - s.v);
  ShortRect r{};
  if (std::abs(dv) < std::abs(dh)) {
    // With the baseline drawn 9 below the top, the text sits level with D.
    r.top = static_cast<int16_t>(d.v - 9);
    // Going left, the box ends exactly at D; going right, it starts there.
    r.left = dh <= 0 ? static_cast<int16_t>(d.h - w - 4) : d.h;
  } else {
    r.left = static_cast<int16_t>(d.h - w / 2 - 2);
    r.top = dv <= 0 ? static_cast<int16_t>(d.v - 14) : static_cast<int16_t>(d.v + 2);
  }
  r.bottom = static_cast<int16_t>(r.top + 12);
  r.right = static_cast<int16_t>(r.left + w + 4);
  return r;
}

ShortPoint annotation_source_in_window(BrslEditArea* area, const picture* owner, const Annotation& a) {
  return to_window(area, owner, a.source_v, a.source_h);
}

ShortPoint annotation_label_in_window(BrslEditArea* area, const picture* owner, const Annotation& a) {
  return to_window(area, owner, a.label_v, a.label_h);
}

// The window's port has to be current before the font is chosen, since the font is set in that
// port and the width is measured with it. The font is put back before the port for the same
// reason. Without a window the width is 0.
int16_t annotation_label_width(BrslEditArea* area, const Annotation& a) {
  TbxWindowRecord* window = area ? area->GetToolboxWindow() : nullptr;
  if (!window) return 0;
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&window->port);
  use_ui_font();
  const int16_t w = tbx_text_width(a.label, static_cast<int32_t>(strnlen(a.label, sizeof a.label)));
  tbx_set_text_font(0);
  tbx_set_text_size(12);
  tbx_set_current_port(saved);
  return w;
}

ShortRect annotation_window_area(BrslEditArea* area, const picture* owner, const Annotation& a) {
  const ShortPoint s = annotation_source_in_window(area, owner, a), d = annotation_label_in_window(area, owner, a);
  ShortRect r = annotation_label_rect(s, d, annotation_label_width(area, a));
  // D may lie on any side of S, so the corners are sorted. With the first example of
  // annotation_label_rect, line and label unite to 100 to 194 across and 100 to 113 down, which
  // the inset of -1 grows to 99 to 195 and 99 to 114.
  const ShortRect line{std::min(s.v, d.v), std::min(s.h, d.h), std::max(s.v, d.v), std::max(s.h, d.h)};
  tbx_union_rect(&r, &line, &r);
  tbx_inset_rect(&r, -1, -1);
  return r;
}

void invalidate_annotation(BrslEditArea* area, const picture* owner, const Annotation& a) {
  if (area) area->InvalidateArea(annotation_window_area(area, owner, a));
}

// The points arrive in canvas coordinates and are stored relative to the owner: with a layer whose
// origin is at h 30, a source at h 100 is kept as 70. The colour is sampled at the unshifted
// point, because sampling works on the whole canvas.
void add_annotation(BrslEditArea* area, picture* owner, ShortPoint source, ShortPoint label) {
  if (!area || !takes_annotations(owner)) return;
  canvas* c = area->GetCanvas();
  if (!c) return;
  Annotation a;
  const ShortPoint at = owner_offset(area, owner);
  a.source_v = static_cast<int16_t>(source.v - at.v);
  a.source_h = static_cast<int16_t>(source.h - at.h);
  a.label_v = static_cast<int16_t>(label.v - at.v);
  a.label_h = static_cast<int16_t>(label.h - at.h);
  set_annotation_label(a, sample_composited_pixel(c, source.h, source.v));
  owner->annotations.push_back(a);
  // From here on the stored element is used, not the local one, because its address becomes the
  // current annotation.
  Annotation& made = owner->annotations.back();
  invalidate_annotation(area, owner, made);

  // The record carries 8 bytes after its header: four 16-bit canvas values, h before v, the
  // reverse of the order in the stored resource. The header must be sent before the points.
  const ScriptRecordHeader header{kAnnotationOpcode, 0, kRecordHeaderBytes + 8};
  const int16_t points[4] = {source.h, source.v, label.h, label.v};
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  record_to_all_sessions(points, sizeof points, kScriptWords);

  // The one that was current is drawn again without its inverted label.
  if (current_annotation) invalidate_annotation(area, current_annotation_owner, *current_annotation);
  // Both change together, since the owner is needed to find the annotation's place when it is next
  // invalidated.
  current_annotation = &made;
  current_annotation_owner = owner;
}

// Moves the picture's own list only; image layers below it are not visited. The same holds for
// scaling and copying.
void offset_annotations(picture* p, int16_t dh, int16_t dv) {
  if (!p) return;
  for (Annotation& a : p->annotations) {
    a.source_v = static_cast<int16_t>(a.source_v + dv);
    a.source_h = static_cast<int16_t>(a.source_h + dh);
    a.label_v = static_cast<int16_t>(a.label_v + dv);
    a.label_h = static_cast<int16_t>(a.label_h + dh);
  }
}

void scale_annotations(picture* p, int16_t old_height, int16_t old_width, int16_t new_height, int16_t new_width) {
  // A zero old size would be a division by zero below, so the points then stay as they are.
  if (!p || old_height == 0 || old_width == 0) return;
  const int32_t a = old_height, b = old_width, c = new_height, d = new_width;
  // Adding half the divisor rounds instead of cutting: from width 100 to 50, h = 7 gives (350 +
  // 50) / 100 = 4. The product of two 16-bit values fits the 32-bit arithmetic.
  auto across = [&](int16_t h) { return static_cast<int16_t>((h * d + b / 2) / b); };
  auto down = [&](int16_t v) { return static_cast<int16_t>((v * c + a / 2) / a); };
  for (Annotation& n : p->annotations) {
    n.source_h = across(n.source_h);
    n.label_h = across(n.label_h);
    n.source_v = down(n.source_v);
    n.label_v = down(n.label_v);
  }
}

void copy_annotations(picture* destination, const picture* source) {
  // Copying a picture to itself is refused because the loop would append to the list it is
  // walking.
  if (!destination || !source || destination == source) return;
  for (const Annotation& a : source->annotations) destination->annotations.push_back(a);
}

void relabel_annotation(BrslEditArea* area, picture* owner, Annotation& a, uint32_t colour) {
  if (!owner) return;
  // Invalidated before and after the change, because the new name may be wider or narrower: the
  // first call covers the old text, the second the new.
  invalidate_annotation(area, owner, a);
  set_annotation_label(a, colour);
  invalidate_annotation(area, owner, a);
}

// Recurses through image layers, while a group directly inside another item is not looked into.
// The canvas argument is merely passed along.
bool has_annotations(const canvas* c, const cruiser* item) {
  if (!item || (item->kind != kind_image_layer && item->kind != kind_group)) return false;
  if (const auto* holder = dynamic_cast<const cruiser_group*>(item))
    for (const ListNode* n = holder->children.next; n && n != &holder->children; n = n->next) {
      const cruiser* child = cruiser::from_link(const_cast<ListNode*>(n));
      if (child->kind == kind_image_layer && has_annotations(c, child)) return true;
    }
  // An item that is not a picture, such as a plain group, casts to null here and so has no list of
  // its own.
  const auto* p = dynamic_cast<const picture*>(item);
  return p && !p->annotations.empty();
}

void read_annotation_resource(picture* p, TbxHandle payload) {
  // Both the handle and the pointer it holds may be null; either way the list is left unchanged.
  if (!p || !payload || !*payload) return;
  // The division drops a partial record: 100 bytes give 2 records and leave 20 unread.
  const int32_t count = tbx_get_handle_size(payload) / kAnnotationRecordBytes;
  const auto* b = reinterpret_cast<const uint8_t*>(*payload);
  for (int32_t k = 0; k < count; ++k, b += kAnnotationRecordBytes) {
    Annotation a;
    int16_t values[4];
    std::memcpy(values, b, sizeof values);
    a.source_v = values[0];
    a.source_h = values[1];
    a.label_v = values[2];
    a.label_h = values[3];
    std::memcpy(a.label, b + 8, kAnnotationStoredLabelBytes);
    p->annotations.push_back(a);
  }
}

// Each record has source v, source h, label v and label h at bytes 0, 2, 4 and 6, then the label
// at 8 to 39; read_annotation_resource relies on the same order. Three annotations take 120 bytes.
// An empty list gives a handle of no bytes, so null means a failed allocation. The handle is not
// kept here and passes to the caller.
TbxHandle build_annotation_resource(const picture& p) {
  const int32_t bytes = static_cast<int32_t>(p.annotations.size()) * kAnnotationRecordBytes;
  TbxHandle h = tbx_alloc_handle_clear(bytes);
  if (!h) return nullptr;
  auto* b = reinterpret_cast<uint8_t*>(*h);
  for (const Annotation& a : p.annotations) {
    const int16_t values[4] = {a.source_v, a.source_h, a.label_v, a.label_h};
    std::memcpy(b, values, sizeof values);
    std::memcpy(b + 8, a.label, kAnnotationStoredLabelBytes);
    b += kAnnotationRecordBytes;
  }
  return h;
}
