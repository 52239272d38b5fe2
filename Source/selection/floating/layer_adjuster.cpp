/*
 * Carries a mouse press on the layers from the hit test to the finished move. layer_adjuster_press
 * looks for a double click, may lift the selection into a floating layer, picks and selects a
 * layer, duplicates it if asked and then follows the pointer. While the button is down the layers
 * are merely shown displaced, through drag_offset_h and drag_offset_v, and their real positions
 * change after the release. A release over the portfolio list or another document hands the layers
 * over instead of moving them. The picking helpers walk the tree from the front and also serve the
 * pick menu and the search by name.
 */
#include "selection/floating/layer_adjuster.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "commands/menu_table.h"
#include "document/layers/CFloThumbList.h"
#include "document/layers/layer_commands.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_search.h"
#include "content/image_portfolio_palette.h"
#include "paint/stroke_loop.h"
#include "commands/layer_drop.h"
#include "document/compositing/redraw.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/layer.h"
#include "document/tree/selected_items.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "document/undo/undo_redo.h"
#include "PicDB/picture_database.h"
#include "scripts/session_script.h"
#include "selection/floating/duplicate_layers.h"
#include "selection/floating/lift_selection.h"
#include "selection/floating_selections.h"
#include "selection/layer_moves.h"
#include "selection/operation_rect.h"
#include "selection/select_none.h"
#include "selection/selection_readouts.h"
#include "selection/selection_drag.h"
#include "selection/selection_commands.h"
#include "selection/shape_selections.h"
#include "selection/xor_lines.h"
#include "tbx_draw.h"
#include "text/text_hit_test.h"
#include "text/text_parameter_command.h"
#include "text/text_tool_controls.h"
#include "document/tree/text_cruiser.h"
#include "effects/annotations/annotation_display.h"
#include "effects/annotations/annotations.h"
#include "commands/control_binding.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"
#include "TbxEventRecord.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "view/guide_snapping.h"
#include "windows/BrslEditArea.h"
#include "windows/view_tool_events.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

bool selectable_kind(int16_t kind) { return is_pixel_layer_kind(kind); }

// The outermost group that holds the item (the item itself at the top level).
cruiser* outermost_group(canvas* c, cruiser* item) {
  cruiser* top = item;
  for (cruiser* holder = find_layer_parent_group(*c, item); holder && holder != c;
       holder = find_layer_parent_group(*c, holder))
    top = holder;
  return top;
}

// A point outside the layer, or a layer without a colour database, answers with mask byte 255,
// which reads as transparent unless the mask is inverted. With origin_h 100 and width 50, h 149
// reads column 49 and h 150 is already outside.
uint32_t pixel_of(cruiser* item, int32_t h, int32_t v) {
  auto* p = dynamic_cast<picture*>(item);
  IPictureDatabase* db = p ? p->plane_database(plane_colour) : nullptr;
  const int32_t x = h - item->origin_h, y = v - item->origin_v;
  if (!db || x < 0 || y < 0 || x >= p->width || y >= p->height) return 0xFF000000u;
  return db->GetPixel(static_cast<int16_t>(y), static_cast<int16_t>(x));
}

// Whether a pixel layer takes the press at the document point.
bool pixel_layer_hit(canvas* c, cruiser* item, int32_t h, int32_t v) {
  if (item->attributes.opacity == 0) return false;
  auto* p = dynamic_cast<picture*>(item);
  const uint8_t by_transparency = item->attributes.mask_enabled;
  if (by_transparency) {
    // The top byte counts transparency: 255 lets the press through to the layers behind, and 254
    // already stops it. An inverted mask turns the scale round, so there a stored 0 lets the press
    // through.
    uint32_t t = pixel_of(item, h, v) >> 24;
    if (item->attributes.mask_inverted) t = 255 - t;
    if (t == 255) return false;
  } else if (!p || list_head_empty(p->frisket_list)) {
    // With neither a mask nor frisket entries there is nothing to cut the layer's shape, and the
    // whole rectangle takes the press.
    return true;
  }
  // A layer that paints only inside (or outside) the selection is hit only there.
  if (p && p->draw_restricted) {
    // The canvas's own mask byte is what restricts the layer. With draw_inside the value 255
    // refuses the press, without it the value 0 does; a value between, such as 128, takes it in
    // both cases.
    const uint32_t m = c->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(v), static_cast<int16_t>(h)) >> 24;
    if (p->draw_inside ? m == 255 : m == 0) return false;
  }
  return true;
}

std::vector<cruiser*> selected_layers(canvas* c) {
  std::vector<cruiser*> out;
  collect_selected_items(*c, out);
  return out;
}

// The outline of the dragged layers in another document's window while the pointer is over it
// (drawn by inversion, so drawing it again at the same place takes it away).
class LayerDropOutline {
 public:
  // The rectangle is the layers' box at the start of the drag and stays the same for the whole
  // life of the object.
  explicit LayerDropOutline(const ShortRect& layers) : layers_(layers) {}
  // True while the pointer (window point of the press's window) is over another document.
  bool follow(const DocMousePoint& press, ShortPoint at) {
    // The press's own view turns the window point into a global one, and a fresh DocMousePoint
    // finds the view that lies there. Another view of the same document is no target.
    DocMousePoint probe = press;
    probe.SetFromPoint(at.h, at.v, true);
    DocMousePoint over;
    over.InitFromScreenPoint(probe.global_h, probe.global_v);
    BrslEditArea* target = over.view && over.doc && over.doc != press.doc ? over.view : nullptr;
    const ShortPoint point{static_cast<int16_t>(over.window_v), static_cast<int16_t>(over.window_h)};
    // The old outline has to go before target_ and at_ change, because drawing at the old place is
    // what erases it. A pointer that rests causes no drawing at all.
    if (shown_ && (target != target_ || point.h != at_.h || point.v != at_.v)) draw();
    target_ = target;
    at_ = point;
    if (target_ && !shown_) draw();
    return target_ != nullptr;
  }
  // Takes the outline away; the document the drag ended over, or null.
  BrslEditArea* end() {
    if (shown_) draw();
    return target_;
  }

 private:
  // Each call flips shown_, which is therefore true after an odd number of draws. The drop target
  // is set just for the drawing, and the port is put back so that the tracking goes on in the one
  // it had.
  void draw() {
    TbxCGrafPort* saved = tbx_current_port();
    drop_target_edit_area() = target_;
    draw_layer_drop_outline(at_, layers_);
    drop_target_edit_area() = nullptr;
    tbx_set_current_port(saved);
    shown_ = !shown_;
  }
  ShortRect layers_;
  BrslEditArea* target_ = nullptr;
  ShortPoint at_{};
  bool shown_ = false;
};

// A floating selection: an image layer held by an image layer.
bool is_floating_selection(canvas* c, cruiser* item) {
  cruiser* holder = find_layer_parent_group(*c, item);
  return holder && holder != c && holder->kind == kind_image_layer;
}

// The layer tree from the front: the walk gives the layers bottom first.
std::vector<cruiser*> layers_front_to_back(canvas* c) {
  std::vector<cruiser*> layers;
  for_each_layer_in_group(c, [&](cruiser* item) { layers.push_back(item); });
  return std::vector<cruiser*>(layers.rbegin(), layers.rend());
}

// A press on the text of a text layer moves the text inside its layer while the button is down,
// to the fraction of a pixel, as one undo step; each step repaints where the text was and is.
void move_text_inside_layer(DocMousePoint& press, text_cruiser* text) {
  canvas* c = press.doc;
  BrslEditArea* view = press.view;
  if (!begin_layer_list_undo(kTextMoveUndoTag, c)) return;
  note_text_undo(text);
  const FixedPoint start = view->WindowPointToDocFixed(press_window_point(press));
  FixedPoint moved{0, 0};
  follow_view_drag(press, [&](ShortPoint at, bool) {
    const FixedPoint now = view->WindowPointToDocFixed(at);
    // Each step is the whole distance from the start less what has been applied, so no remainder
    // is lost between steps: at 5.5 in all with 3.0 applied, the text moves by 2.5.
    const int32_t dh = (now.x - start.x) - moved.x, dv = (now.y - start.y) - moved.y;
    if (dh == 0 && dv == 0) return;
    // The old box must be kept before the text is translated, or the place it leaves would not be
    // repainted.
    ShortRect both = text->bounds;
    translate_text_layer(text, dh, dv);
    tbx_union_rect(&both, &text->bounds, &both);
    moved.x += dh;
    moved.y += dv;
    update_canvas_area(c, both);
  });
  // The undo step is closed whether or not the text moved. A press that ends where it began
  // neither marks the document changed nor writes a record.
  end_undo_checkpoint();
  if (moved.x || moved.y) {
    set_document_changed(c->document_changed, true);
    // The text's settings carry its origin: played back, they put the text where it was moved.
    record_text_parameter_change(text);
  }
  refresh_text_tool_controls();
  update_menu_state();
}

}  // namespace

// One instance serves all presses, in whatever window, since a double click is recognised across
// two separate calls.
LayerAdjusterClickMemory& layer_adjuster_click_memory() {
  static LayerAdjusterClickMemory memory;
  return memory;
}

// Gives the document pixels that one screen pixel covers, rounded to the nearest whole number. A
// zoom of 0x8000, one half, gives 2. At full size and above the result is 1, as it is for a zoom
// of zero or less, which also keeps the division from meeting a zero. The numerator needs 64 bits,
// because 0x10000 shifted by 16 does not fit into 32.
int16_t zoom_out_step(const BrslEditArea* view) {
  const canvas* c = view ? view->GetCanvas() : nullptr;
  const int64_t zoom = c ? c->view.zoom : 0x10000;
  if (zoom >= 0x10000 || zoom <= 0) return 1;
  return static_cast<int16_t>(((int64_t{0x10000} << 16) / zoom + 0x8000) >> 16);
}

// The counterpart for enlarged views gives the screen pixels per document pixel: a zoom of
// 0x28000, two and a half, rounds up to 3. At full size and below the result is 1.
int16_t zoom_in_step(const BrslEditArea* view) {
  const canvas* c = view ? view->GetCanvas() : nullptr;
  const int32_t zoom = c ? c->view.zoom : 0x10000;
  return zoom > 0x10000 ? static_cast<int16_t>((zoom + 0x8000) >> 16) : 1;
}

// One side over the limit is enough. At a zoom of 0x80000 the limit is 8, so a side of 8 does not
// count as a drag and a side of 9 does.
bool drag_exceeds_threshold(const BrslEditArea* view, const ShortRect& r) {
  const int32_t limit = std::max<int32_t>(4, zoom_in_step(view));
  return r.bottom - r.top > limit || r.right - r.left > limit;
}

// A height of 100 with margin 2 allows v from 0 to 98. The inner max holds the upper limit at 0
// for a picture smaller than the margin, since std::clamp must not be given an upper limit below
// its lower one.
ShortPoint clamp_point_to_picture(const canvas* c, ShortPoint p, int16_t margin) {
  p.v = std::clamp<int16_t>(p.v, 0, static_cast<int16_t>(std::max(0, c->height - margin)));
  p.h = std::clamp<int16_t>(p.h, 0, static_cast<int16_t>(std::max(0, c->width - margin)));
  return p;
}

namespace {

// Gives two answers: the result says whether the layer takes the press at all, and text_hit
// whether the press was on the text itself. Inside the text's area a press on the frame gives true
// for the first and false for the second.
bool text_layer_hit(cruiser* item, int32_t h, int32_t v, bool* text_hit) {
  uint8_t glyph = 0, coverage = 0, in_text = 0;
  text_hit_test(item, h, v, &glyph, &coverage, &in_text);
  // Inside the text's area any coverage off the frame is a press on the text itself; outside it
  // only a pixel covered well is. The frame takes the press as a press on the layer.
  const bool on_text = in_text ? (!glyph && coverage != 0) : coverage > kTextCoverageHit;
  if (text_hit) *text_hit = on_text;
  return on_text || glyph != 0 || (in_text && coverage != 0);
}

}  // namespace

bool layer_takes_point(canvas* c, cruiser* item, int32_t h, int32_t v, bool* text_hit) {
  if (text_hit) *text_hit = false;
  cruiser* top = outermost_group(c, item);
  if ((item->flags & kItemHidden) || (item->flags & kItemLocked) || (top->flags & kItemLocked)) return false;
  const ShortRect& b = item->bounds;
  // The right and bottom edges are outside: a layer from 10 to 20 takes the points 10 to 19.
  if (h < b.left || h >= b.right || v < b.top || v >= b.bottom) return false;
  switch (item->kind) {
    case kind_group:
      // A group has no pixels of its own to hit. Its members are tested instead, and the callers
      // go from a member to its group through outermost_group.
      return false;
    case kind_shape:
      return true;  // its bounds are its outline here
    case kind_text:
      return text_layer_hit(item, h, v, text_hit);
    case kind_dynamic_layer:
      return item->attributes.opacity != 0 && (!item->attributes.mask_enabled || (pixel_of(item, h, v) >> 24) != 255);
    default:
      return pixel_layer_hit(c, item, h, v);
  }
}

cruiser* pick_layer_at_point(const DocMousePoint& press, bool* text_hit, cruiser** top_group) {
  canvas* c = press.doc;
  if (top_group) *top_group = nullptr;
  if (text_hit) *text_hit = false;
  if (!c) return nullptr;
  // With automatic selection off the current layer is the answer wherever the press lies, so a
  // drag can start beside the layer. The position then decides just whether the text was hit.
  if (c->current_layer && c->current_layer != c && !layer_commands_state().auto_select_layer) {
    if (top_group) *top_group = outermost_group(c, c->current_layer);
    if (c->current_layer->kind == kind_text) text_layer_hit(c->current_layer, press.doc_h, press.doc_v, text_hit);
    return c->current_layer;
  }
  // layer_takes_point resets text_hit whenever it is called, so a layer that was passed over
  // leaves nothing behind for the one that is found.
  for (cruiser* item : layers_front_to_back(c))
    if (layer_takes_point(c, item, press.doc_h, press.doc_v, text_hit)) {
      if (top_group) *top_group = outermost_group(c, item);
      return item;
    }
  return nullptr;
}

void build_layer_pick_menu(const DocMousePoint& press, TbxMenuHandle menu, int16_t count) {
  canvas* c = press.doc;
  if (!c || !menu) return;
  // Each item is appended with a plain text and then named, so that a layer name is never read as
  // item commands.
  static const unsigned char kFirstText[] = {2, 'X', 'X'};
  // The count is the number of items already in the menu, and the new ones are numbered after
  // them: with a count of 2 the first layer becomes item 3. A wrong count would name the wrong
  // items.
  int16_t item_number = count;
  auto append = [&](const unsigned char* text) {
    tbx_append_menu_item(menu, kFirstText);
    tbx_set_menu_item_text(menu, ++item_number, text);
  };
  for (cruiser* item : layers_front_to_back(c)) {
    if (!layer_takes_point(c, item, press.doc_h, press.doc_v, nullptr)) continue;
    unsigned char name[256] = {};
    // A Pascal string keeps its length in one byte, so a longer name is cut to its first 255 bytes
    // and the buffer of 256 just holds it.
    const size_t n = std::min<size_t>(item->name.size(), 255);
    name[0] = static_cast<unsigned char>(n);
    std::copy(item->name.begin(), item->name.begin() + static_cast<long>(n), name + 1);
    append(name);
  }
  unsigned char canvas_entry[256] = {};
  get_indexed_pstring(canvas_entry, kPickMenuStrings, kPickMenuCanvasItem);
  // The canvas comes last, behind all layers, and is listed even when no layer takes the point.
  append(canvas_entry);
  tbx_install_menu(menu, -1);
}

cruiser* find_pickable_layer_by_name(const std::string& text) {
  canvas* c = current_canvas;
  if (!c) return nullptr;
  // When several layers share a name, the one nearest the front is found. Hidden and locked layers
  // are passed over as in the hit test, but the position plays no part.
  for (cruiser* item : layers_front_to_back(c)) {
    cruiser* top = outermost_group(c, item);
    if ((item->flags & kItemHidden) || (item->flags & kItemLocked) || (top->flags & kItemLocked)) continue;
    if (item->kind != kind_group && item->name == text) return item;
  }
  return nullptr;
}

namespace {

// The members of an image layer or a group, or none for anything else.
const cruiser_group* members_of(const cruiser* item) {
  // An empty group counts as having no members, so null covers every case in which there is
  // nothing to walk.
  if (!item || (item->kind != kind_group && item->kind != kind_image_layer)) return nullptr;
  const auto* g = dynamic_cast<const cruiser_group*>(item);
  return g && !list_head_empty(g->children) ? g : nullptr;
}

}  // namespace

bool group_has_selected_member(const cruiser* group) {
  const cruiser_group* g = members_of(group);
  if (!g) return false;
  for (const ListNode* n = g->children.next; n != &g->children; n = n->next) {
    const cruiser* member = cruiser::from_link(n);
    if (member->selected) return true;
    // An image layer is searched at any depth, but a group only while keep_in_stack() holds for
    // it. A selected layer inside another kind of group does not make the result true.
    const bool counts_members = member->kind == kind_image_layer || (member->kind == kind_group && member->keep_in_stack());
    if (counts_members && group_has_selected_member(member)) return true;
  }
  return false;
}

// Goes down through all nested groups and image layers, including groups that
// group_has_selected_member passes over. The item itself keeps its flag; just the members under it
// lose theirs.
void clear_member_selection(canvas* c, cruiser* item) {
  const cruiser_group* g = members_of(item);
  if (!g) return;
  for (const ListNode* n = g->children.next; n != &g->children; n = n->next) {
    cruiser* member = const_cast<cruiser*>(cruiser::from_link(n));
    clear_member_selection(c, member);
    if (member->selected) {
      update_layer_area(c, member);
      member->selected = 0;
    }
  }
}

ShortRect layer_outline_view_rect(const BrslEditArea* view, const cruiser* item) {
  if (!view || !item) return ShortRect{};
  FixedPoint corners[4];
  view->DocRectToWindowCorners(item->bounds, corners);
  // All four corners are searched for the extremes, so the box is right in whatever order or slant
  // the view maps them.
  int32_t left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
  for (const FixedPoint& p : corners) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  const auto* image = dynamic_cast<const layer*>(item);
  const bool wide = item->kind == kind_group || item->kind == kind_shape || item->kind == kind_dynamic_layer ||
                    (item->kind == kind_image_layer && image && image->framed && image->transform_state > 0);
  const int32_t grow = wide ? 4 : 2;
  // The low edges round down and the high edges up, so the box covers partly touched pixels: edges
  // at 10.25 and 20.25 become 10 and 21, and a growth of 2 makes them 8 and 23.
  auto floor_of = [](int32_t v) { return v >> 16; };
  auto ceiling_of = [](int32_t v) { return (v + 0xFFFF) >> 16; };
  ShortRect r{static_cast<int16_t>(floor_of(top) - grow), static_cast<int16_t>(floor_of(left) - grow),
              static_cast<int16_t>(ceiling_of(bottom) + grow), static_cast<int16_t>(ceiling_of(right) + grow)};
  // The layer's annotations (and those of image layers under it) are part of what it shows.
  if (layer_has_outline_extra(view->GetCanvas(), item)) {
    ShortRect extra{};
    layer_outline_extra_rect(const_cast<BrslEditArea*>(view), item, &extra);
    if (!tbx_rect_is_empty(&extra)) tbx_union_rect(&r, &extra, &r);
  }
  return r;
}

void select_layer(canvas* c, cruiser* item, bool extend) {
  if (!c) return;
  const bool any_selected = group_has_selected_member(c);
  if (!any_selected) deselect_layers(c, false);
  if (!item) return;
  // Just one case goes to the other branch: an extending press on a layer that is already
  // selected, which takes it out of the selection.
  if (!item->selected || !extend) {
    const bool pixels = selectable_kind(item->kind);
    // The canvas carries the mask flags of its current layer, and kinds without pixels clear them
    // so that those of the previous layer do not linger.
    c->current_mask_enabled = pixels ? item->attributes.mask_enabled : 0;
    c->current_mask_inverted = pixels ? item->attributes.mask_inverted : 0;
    // A plain press on a layer that is already selected keeps the others, so several can be
    // dragged together. With A and B selected, a press on A leaves both selected, while a press on
    // C leaves just C.
    if (any_selected && !extend && !item->selected) clear_member_selection(c, c);
    c->set_current_layer(item);
    item->selected = 1;
    if (item->kind == kind_shape) select_none(c);
  } else {
    item->selected = 0;
    update_layer_area(c, item);
    // The item's flag is already off, so this list holds what remains selected. The flags are set
    // again after set_current_layer, which keeps the selection whole whatever that call does to
    // them. When nothing remains, the canvas is left without a current layer.
    const std::vector<cruiser*> selected = selected_layers(c);
    c->current_layer = nullptr;
    if (!selected.empty()) c->set_current_layer(selected.front());
    for (cruiser* other : selected) other->selected = 1;
  }
  update_menu_state();
}

void rubber_band_select_layers(DocMousePoint& press) {
  canvas* c = press.doc;
  BrslEditArea* view = press.view;
  if (!c || !view) return;
  const bool shift = (press.modifiers & kTbxShiftKey) != 0;
  const ShortPoint start = press_window_point(press);
  ShortRect band{};
  bool shown = false;
  const ShortPoint end = follow_view_drag(press, [&](ShortPoint at, bool) {
    // The frame is drawn by inversion: drawing the old one again removes it, and this has to
    // happen before the band takes its new value. The last frame is removed after the drag in the
    // same way.
    if (shown) frame_xor_rect(press, band);
    band = rect_between(start, at);
    frame_xor_rect(press, band);
    shown = true;
  });
  if (shown) frame_xor_rect(press, band);
  const ShortPoint a = view->WindowPointToDoc(start), b = view->WindowPointToDoc(end);
  const ShortRect r = rect_between(a, b);
  // The minimum is in window pixels and is scaled to the document: with an inverse zoom of 0x20000
  // it doubles. The band is ignored only if both sides fall short, so a long thin one still
  // selects.
  const int32_t minimum = (kRubberBandMinimum * view->InverseZoom()) >> 16;
  if (r.right - r.left < minimum && r.bottom - r.top < minimum) return;
  cruiser* first = nullptr;
  // Just the canvas's direct children are tested, so a group is caught as a whole by its box and
  // its members are not looked at.
  for (ListNode* n = c->children.next; n && n != &c->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if ((item->flags & kItemHidden) || (item->flags & kItemLocked)) continue;
    ShortRect meet{};
    if (!tbx_intersect_rect(&item->bounds, &r, &meet)) continue;
    // Without Shift the band only adds, because the caller has already cleared the old selection.
    // With Shift a layer that was selected before is taken out.
    item->selected = shift ? !item->selected : 1;
    update_layer_area(c, item);
  }
  // Searching backwards makes the selected layer that is last in link order the current one.
  for (ListNode* n = c->children.prev; n && n != &c->children; n = n->prev)
    if (cruiser::from_link(n)->selected) {
      first = cruiser::from_link(n);
      break;
    }
  const std::vector<cruiser*> keep = selected_layers(c);
  c->current_layer = nullptr;
  if (first) c->set_current_layer(first);
  for (cruiser* item : keep) item->selected = 1;
  refresh_layer_controls(true);
  update_menu_state();
}

// Every path returns 0. With no_drag the current layer is used without a hit test and the function
// ends before the tracking; with skip_selection_test a press inside the selection does not lift
// it.
int32_t layer_adjuster_press(DocMousePoint press, bool copy, bool no_drag, bool skip_selection_test) {
  canvas* c = press.doc;
  BrslEditArea* view = press.view;
  if (!c || !view) return 0;
  if (!no_drag) set_cursor_by_id(copy ? kCopyDragCursor : kMoveDragCursor, 0);
  // A double click on a shape edits its points.
  const ShortPoint window = press_window_point(press);
  LayerAdjusterClickMemory& memory = layer_adjuster_click_memory();
  if (memory.remembered && press.ticks - memory.ticks <= kDoubleClickTicks &&
      std::abs(window.h - memory.where.h) <= kDoubleClickDistance &&
      std::abs(window.v - memory.where.v) <= kDoubleClickDistance) {
    // Forgetting the click makes a third one start a new pair. The second click ends here for
    // layers that are not shapes too, without a drag.
    memory.remembered = false;
    if (c->current_layer && c->current_layer->kind == kind_shape) select_tool(Vantyr::Brisal::Tools::kShapeSelectionWholeTool);
    refresh_layer_controls(true);
    return 0;
  }
  memory = LayerAdjusterClickMemory{true, press.ticks, window};

  bool duplicated = false;
  uint8_t rectangle = 0;
  if (!skip_selection_test && point_in_selection(c, press.doc_h, press.doc_v, &rectangle)) {
    deselect_layers(c, false);
    // Pixels are lifted from the current image layer if there is one, otherwise from the canvas
    // itself.
    cruiser* source = c->current_layer && c->current_layer->kind == kind_image_layer ? c->current_layer : c;
    if (!make_floating_selection(c, source, rectangle != 0, copy, true, true)) {
      refresh_layer_controls(true);
      return 0;
    }
    select_none(c);
    refresh_layer_list(c);
    // Lifting with copy already counts as the duplication, so the block below must not make a
    // second copy.
    duplicated = copy;
  }

  cruiser* top = nullptr;
  bool text_hit = false;
  cruiser* item = no_drag ? c->current_layer : pick_layer_at_point(press, &text_hit, &top);
  if (item == c) item = nullptr;
  if (!item) {
    // Shift keeps the selection alive for the band, which then toggles layers in it.
    if (!(press.modifiers & kTbxShiftKey)) deselect_layers(c, true);
    refresh_layer_controls(true);
    rubber_band_select_layers(press);
    return 0;
  }
  // With no_drag no hit test has run and top is still null, so the current layer stands for
  // itself, even when it lies in a group.
  if (!top) top = item;
  if ((item->flags & kItemLocked) || (top->flags & kItemLocked)) return 0;
  select_layer(c, top, (press.modifiers & kTbxShiftKey) != 0);
  // A Shift press has just taken the layer out of the selection, so there is nothing to drag.
  if (!top->selected) {
    update_layer_area(c, top);
    return 0;
  }

  if (copy && !duplicated) {
    invalidate_op_rect_window();
    if (!is_floating_selection(c, top)) {
      // This run calls duplicate_layer_in_place directly, without duplicate_selected_layers to
      // clear the flag. Left at 1 from an earlier failure, it would make the step return at once
      // for every layer.
      duplicate_stopped = 0;
      begin_layer_list_undo(kDuplicateUndoTag, c);
      for_each_selected_layer(duplicate_layer_in_place);
      set_document_changed(c->document_changed, true);
      if (!duplicate_stopped) record_duplicate_opcode();
      refresh_layer_list(c);
    } else {
      commit_layer_into_lower(c, top, true);
    }
    duplicated = true;
  }
  if (no_drag) {
    update_layer_area(c, top);
    refresh_layer_controls(true);
    return 0;
  }
  // A text layer inside a group is not treated here: there top is the group, and the press drags
  // the group instead.
  if (top == item && item->kind == kind_text) {
    refresh_text_tool_controls();
    set_bound_controls_long(kLayerMoveTextControl, text_hit ? 0 : 1, false);
    if (text_hit) {
      move_text_inside_layer(press, static_cast<text_cruiser*>(item));
      return 0;
    }
  }

  // The drag: the selected layers are shown moved by the offset, framed by their outlines, until
  // the release; over another document's window their outline follows the pointer there instead.
  walk_selected_layers_bounds();
  // A copy of the box at the press. All displayed positions are this box plus the offset from the
  // start, so they do not build on one another.
  const ShortRect dragged = selected_layers_canvas_bounds;
  const ShortPoint start_doc = view->WindowPointToDoc(window);
  const int16_t margin = zoom_out_step(view);
  // Four screen pixels in document pixels, with the step rounded first: a step of 0x20000 gives 8.
  // The redrawn area is widened by this much so that it takes in the outlines.
  const auto outline_room = static_cast<int16_t>(4 * ((view->DocStepPerScreenPixel() + 0x8000) >> 16));
  // Each move composites again where the outlines were and are (the layers shown at the new
  // offset), then frames the layers there by inversion; the window is not repainted meanwhile.
  auto show_moved = [&](int16_t from_h, int16_t from_v, int16_t to_h, int16_t to_v, bool framed) {
    ShortRect area = tbx_moved_rect(dragged, from_h, from_v), new_area = tbx_moved_rect(dragged, to_h, to_v);
    tbx_union_rect(&area, &new_area, &area);
    tbx_inset_rect(&area, static_cast<int16_t>(-outline_room), static_cast<int16_t>(-outline_room));
    // The offsets have to be set before the redraw, which shows the layers at them; otherwise the
    // picture would lag one step behind the outlines.
    drag_offset_h = to_h;
    drag_offset_v = to_v;
    redraw_canvas_rect(c, &area, nullptr);
    if (framed) for_each_selected_layer(draw_layer_drag_outline);
  };
  bool moving = false;
  LayerDropOutline outline(dragged);
  // Over the Image Portfolio palette's list the list is framed: a release there stores the layer.
  bool over_portfolio = false;
  // Set before the first display of the drag and cleared after the last. The call that follows has
  // no offset and just puts up the outlines.
  drag_edit_area = view;
  show_moved(0, 0, 0, 0, true);
  follow_view_drag(press, [&](ShortPoint at, bool) {
    DocMousePoint probe = press;
    probe.SetFromPoint(at.h, at.v, true);
    const bool over = point_over_image_portfolio_list(
        ShortPoint{static_cast<int16_t>(probe.global_v), static_cast<int16_t>(probe.global_h)});
    // The frame is drawn on each crossing of the list's border, once on entering and once on
    // leaving. If the release comes over the list, the call after the tracking makes up the pair.
    if (over != over_portfolio) {
      draw_drop_area_frame();
      over_portfolio = over;
    }
    if (over) return;
    if (outline.follow(press, at)) return;
    // Over its own window the guides catch the layers' box by an edge or the pointer.
    if (guides_snap(c))
      snap_rect_to_guides(view, &at, ShortPoint{dragged.top, dragged.left}, ShortPoint{dragged.bottom, dragged.right},
                          static_cast<int16_t>(start_doc.h - dragged.left), static_cast<int16_t>(start_doc.v - dragged.top));
    // The threshold holds just until the first real move. After that small distances count too, so
    // the layers can be brought back exactly to where they began.
    if (!moving && std::abs(at.h - window.h) < kDragThreshold && std::abs(at.v - window.v) < kDragThreshold) return;
    moving = true;
    // Both points are clamped in the same way, so a stretch outside the picture does not count: a
    // press at h -30 dragged to -10 gives 0 for both, and the layers stay put.
    const ShortPoint from = clamp_point_to_picture(c, start_doc, margin);
    const ShortPoint to = clamp_point_to_picture(c, view->WindowPointToDoc(at), margin);
    const auto dh = static_cast<int16_t>(to.h - from.h), dv = static_cast<int16_t>(to.v - from.v);
    // In an enlarged view several pointer steps fall on one document pixel, and those that change
    // nothing cost no redraw.
    if (dh == drag_offset_h && dv == drag_offset_v) return;
    const ShortRect shown = tbx_moved_rect(dragged, dh, dv);
    show_layer_geometry_in_info(ShortPoint{shown.top, shown.left}, ShortPoint{shown.bottom, shown.right}, true);
    show_moved(drag_offset_h, drag_offset_v, dh, dv, true);
  });
  BrslEditArea* other = outline.end();
  if (over_portfolio) draw_drop_area_frame();
  // The offset is read here because the next call sets drag_offset_h and drag_offset_v back to 0.
  // A drop on another document leaves the layers here where they were.
  const int16_t dh = other ? 0 : drag_offset_h, dv = other ? 0 : drag_offset_v;
  // The display goes back to the start, without outlines, before the layers really move. With the
  // offset left in place they would be shown displaced twice.
  show_moved(drag_offset_h, drag_offset_v, 0, 0, false);
  drag_edit_area = nullptr;
  // The list is asked first, because the outline is not followed while the pointer is over it and
  // may still hold a document it passed before.
  if (over_portfolio) {
    if (cruiser* current = c->current_layer ? c->current_layer : top)
      drop_layer_into_image_portfolio(c, current, option_key_down());
  } else if (other) {
    copy_selected_layers_to_canvas(c, other->GetCanvas());
  } else if (dh || dv) {
    // The drag writes one record of the whole move; the moves of its layers write none.
    LayerDragRecordingPaused quiet;
    // Layers duplicated or lifted as a copy during this press already have their undo step, and
    // the move joins it instead of opening another.
    if (!duplicated) begin_layer_list_undo(kLayerMoveUndoTag, c);
    // The walk's callbacks receive just a layer, so the offset reaches them through these globals,
    // horizontal in 0 and vertical in 1. They have to be set before the walks start.
    layer_move_offset[0] = undo_move_offset[0] = dh;
    layer_move_offset[1] = undo_move_offset[1] = dv;
    for_each_selected_layer(translate_layer_by_drag);
    if (!duplicated) for_each_selected_layer(record_layer_move_offset);
    // A walk of its own, after all layers have moved, so that a group with several selected
    // members gets its box from their final places.
    for_each_selected_layer(recompute_parent_group_bounds);
    layer_move_offset[0] = layer_move_offset[1] = 0;
    set_document_changed(c->document_changed, true);
    record_float_move_delta(dh, dv);
  }
  if (c->current_layer) get_item_bounds(c->current_layer, &c->current_layer->bounds);
  c->invalidate_window();
  refresh_layer_controls(true);
  update_menu_state();
  return 0;
}
