/*
 * Makes the steps between neighbouring selected items. The selection is collected from the top of
 * the stack down, and for each adjacent pair a group of copies of the lower item is built, every
 * copy mixed some way toward the upper one. The finished group goes between the two, and all
 * groups of a run share one undo checkpoint. The settings are a single shared object, filled by
 * the dialog or a script record before the blend reads them. The menu command checks that the
 * items match first; the mixing itself pairs children, subpaths and points by position.
 */
#include "shapes/blend.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <cstdio>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/classic_modal_step.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/unit_fields.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/key_script.h"
#include "app/text/string_lists.h"
#include "color/packed_hls.h"
#include "commands/menu_state.h"
#include "document/layers/current_layer.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_commands.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/blend_correspondence.h"
#include "shapes/shape_copying.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_records.h"
#include "tbx_control.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "windows/BrslWinDocWindow.h"

namespace {

constexpr int32_t kRecordLength = 22;
constexpr int16_t kNameList = 25, kNameItem = 7;
constexpr int16_t kOk = 1, kCancel = 2, kCountLabel = 3, kCountField = 4, kPerspectiveLabel = 5, kPerspectiveField = 6;
// The ramp buttons (7 to 10) and the colour space buttons (11 to 13) are consecutive, because the
// dialog turns a setting into its item by adding: ramp 3 is item 7 - 1 + 3 = 9.
constexpr int16_t kFirstRamp = 7, kFirstColourSpace = 11, kArcLengthBox = 14, kAlignBox = 15, kFrameItem = 16,
                  kHiddenItem = 17;
constexpr int32_t kArrowCursor = -1;
constexpr int32_t kOne = 0x10000;

// Direct children from the bottom of the stack up; empty for anything but a group. The list is a
// ring through its head, so reaching the head again ends the walk.
std::vector<cruiser*> children_of(cruiser* item) {
  std::vector<cruiser*> out;
  if (auto* g = dynamic_cast<cruiser_group*>(item))
    for (ListNode* n = g->children.next; n && n != &g->children; n = n->next) out.push_back(cruiser::from_link(n));
  return out;
}

std::vector<shape*> members_of(const shape* s) {
  std::vector<shape*> out;
  for (ListNode* n = s->members.next; n && n != &s->members; n = n->next)
    if (auto* sub = dynamic_cast<shape*>(cruiser::from_link(n))) out.push_back(sub);
  return out;
}

shape* as_shape(cruiser* item) { return item && item->kind == kind_shape ? dynamic_cast<shape*>(item) : nullptr; }

// A deep copy of a shape or a group of shapes, in no list; null without memory.
cruiser* copy_item(cruiser* item) {
  if (shape* s = as_shape(item)) return copy_shape(s);
  // A child that is neither shape nor group gives null here, and the caller one level up then
  // abandons its group just as it does without memory.
  if (!item || item->kind != kind_group) return nullptr;
  cruiser_group* g = create_layer_group();
  if (!g) return nullptr;
  copy_item_fields(g, item);
  for (cruiser* child : children_of(item)) {
    cruiser* copy = copy_item(child);
    if (!copy) {
      release_cruiser(g);
      return nullptr;
    }
    g->append_child(copy);
  }
  return g;
}

// A selected item of the blend, from the top of the stack down, and the group built for the pair
// that begins at it (null until built).
struct BlendListNode {
  cruiser* item = nullptr;
  cruiser_group* group = nullptr;
};
// Filled and emptied within one blend; a node that cannot be had marks the run out of memory.
std::vector<BlendListNode> blend_list;
uint8_t blend_out_of_memory = 0;
// The item the compatibility check compared last, and whether some pair did not match.
cruiser* blend_check_previous = nullptr;
uint8_t blend_check_mismatch = 0;

// The exception is caught here so that it does not pass through the walk; the walk goes on, and
// the caller looks at the flag afterwards.
void collect_blend_item(cruiser* item) {
  try {
    blend_list.push_back(BlendListNode{item, nullptr});
  } catch (const std::bad_alloc&) {
    blend_out_of_memory = 1;
  }
}

// Compares each item with the one visited just before, which are exactly the pairs the blend will
// join. The first has no partner, so only its kind is tested. Later ones must also lie at the same
// depth, and one mismatch marks the whole selection.
void check_blend_item(cruiser* item) {
  if (!blend_check_previous) {
    if (item->kind != kind_shape && item->kind != kind_group) blend_check_mismatch = 1;
  } else if (item->tree_level != blend_check_previous->tree_level || !blend_items_compatible(item, blend_check_previous)) {
    blend_check_mismatch = 1;
  }
  blend_check_previous = item;
}

// The canvas's items from the top down: selected ones to the callback, open unselected groups
// searched inside.
void walk_selection(canvas* c, void (*callback)(cruiser*)) {
  for (ListNode* n = c->children.prev; n && n != &c->children; n = n->prev) {
    cruiser* item = cruiser::from_link(n);
    // Level 0 stands for the canvas's own items and members count from 1. It is set before the
    // callback, because the check compares levels.
    item->tree_level = 0;
    if (item->selected) callback(item);
    else if (item->kind == kind_group && item->open) for_each_selected_member(item, callback, 1);
  }
}

int32_t fixed_of(double v) { return static_cast<int32_t>(std::trunc(v * 65536.0 + 0.5)); }

// Scales by a 16.16 fraction, in double so that the product cannot overflow. Flooring after adding
// a half sends halves upward for either sign: at 0x8000 a difference of 3 gives 2 and -3 gives -1.
int32_t step_of(int32_t difference, int32_t fraction) {
  return static_cast<int32_t>(std::floor((static_cast<double>(difference) * fraction + 0x8000) / 65536.0));
}

// The two weights add up to one: f of 0x4000 takes three quarters of a and one quarter of b.
int32_t mix(int32_t a, int32_t b, int32_t f) { return tbx_fixed_mul(a, kOne - f) + tbx_fixed_mul(b, f); }

void set_check(TbxDialogPtr d, int16_t item, bool on) {
  if (void* control = dialog_item_handle(d, item)) tbx_set_control_value(static_cast<TbxControlHandle>(control), on ? 1 : 0);
}

// Sends the header, the perspective as a float and five words. read_record takes the float and the
// words in the same order, so the two must change together.
void put_record(void (*put)(const void*, int32_t, int16_t)) {
  const BlendSettings& s = blend_settings();
  const ScriptRecordHeader h{kBlendOpcode, 0, kRecordLength};
  const float perspective = static_cast<float>(s.perspective);
  const int16_t words[5] = {s.count, s.ramp_kind, s.color_space, static_cast<int16_t>(s.arc_length ? 1 : 0),
                            static_cast<int16_t>(s.align_starts ? 1 : 0)};
  put(&h, sizeof h, kScriptHeader);
  put(&perspective, sizeof perspective, kScriptFloats);
  put(words, sizeof words, kScriptWords);
}

bool read_record(ScriptSession* session, float* perspective, int16_t words[5]) {
  return session_get_bytes(session, perspective, sizeof *perspective, kScriptFloats) == kSessionDelivered &&
         session_get_bytes(session, words, 5 * sizeof(int16_t), kScriptWords) == kSessionDelivered;
}

// Before a group's steps are made: a stroke or fill only one of a pair of shapes has is given to the
// other at width or opacity 0, so that it fades in; the flag added is taken away afterwards.
struct AttributeMatch {
  shape* stroke_added = nullptr;
  shape* fill_added = nullptr;
};

// The exclusive or finds a flag that just one of the two has. The colour is copied from the shape
// that has it, so the added stroke or fill changes only in width or opacity over the steps. Groups
// arrive here as null and are left unmatched; subpaths are not visited.
AttributeMatch match_attributes(shape* l, shape* u) {
  AttributeMatch m;
  if (!l || !u) return m;
  if (((l->flags ^ u->flags) & SHAPE_STROKE) != 0) {
    shape* without = (l->flags & SHAPE_STROKE) ? u : l;
    const shape* with = without == l ? u : l;
    without->flags |= SHAPE_STROKE;
    without->stroke_width = 0;
    without->stroke_colour = with->stroke_colour;
    m.stroke_added = without;
  }
  if (((l->flags ^ u->flags) & SHAPE_FILL) != 0) {
    shape* without = (l->flags & SHAPE_FILL) ? u : l;
    const shape* with = without == l ? u : l;
    without->flags |= SHAPE_FILL;
    set_shape_fill_opacity(*without, 0);
    without->fill_colour = with->fill_colour;
    m.fill_added = without;
  }
  return m;
}

void undo_match(const AttributeMatch& m) {
  if (m.stroke_added) m.stroke_added->flags &= ~SHAPE_STROKE;
  if (m.fill_added) m.fill_added->flags &= ~SHAPE_FILL;
}

// Every shape of the item, at any depth, winds the one way.
void orient_group_shapes(cruiser* item) {
  if (shape* s = as_shape(item)) {
    orient_shape_contours(s, 1);
    return;
  }
  for (cruiser* child : children_of(item)) orient_group_shapes(child);
}

// Puts the canvas's blend counter in place of "%d". The text is a length-prefixed string, hence
// the start at format + 1. The counter moves on even when the text has no "%d", but not when the
// text cannot be had, which gives an empty name.
std::string group_name(canvas* c) {
  unsigned char format[256] = {};
  if (!get_indexed_pstring(format, kNameList, kNameItem) || format[0] == 0) return {};
  const std::string text(reinterpret_cast<const char*>(format + 1), format[0]);
  ++c->blend_counter;
  const size_t at = text.find("%d");
  if (at == std::string::npos) return text;
  return text.substr(0, at) + std::to_string(c->blend_counter) + text.substr(at + 2);
}

}  // namespace

BlendSettings& blend_settings() {
  static BlendSettings s;
  return s;
}

// Mixes from a (f of 0) to b (f of 0x10000). Space 1 works on each 8-bit channel; spaces 2 and 3
// work on hue, saturation and lightness and differ only in the way round the hue circle. Another
// space gives 0.
uint32_t blend_colors(uint32_t a, uint32_t b, int32_t f) {
  const int16_t space = blend_settings().color_space;
  auto channel = [](uint32_t v, int shift) { return static_cast<int32_t>((v >> shift) & 0xFF); };
  if (space == 1) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
      const int32_t x = channel(a, shift), y = channel(b, shift);
      // 0x20 toward 0x60 at f of 0x4000 gives 32 + 16 = 48, or 0x30.
      out |= static_cast<uint32_t>((x + step_of(y - x, f)) & 0xFF) << shift;
    }
    return out;
  }
  if (space != 2 && space != 3) return 0;
  const uint32_t ha = rgb_to_hls(a), hb = rgb_to_hls(b);
  int32_t hue_a = channel(ha, 24), hue_b = channel(hb, 24);
  // Space 2 lets the hue only rise and space 3 only fall, on a circle of 256. Rising from 200 to
  // 40 aims at 296 and is at 248 halfway; falling from 40 to 200 aims at -56 and is at -8 halfway.
  if (space == 2 && hue_b < hue_a) hue_b += 256;
  if (space == 3 && hue_b > hue_a) hue_b -= 256;
  // The remainder of a negative number is negative in C++, so 256 is added before the second
  // remainder: -8 becomes 248.
  const int32_t hue = ((hue_a + step_of(hue_b - hue_a, f)) % 256 + 256) % 256;
  const int32_t sat = channel(ha, 16) + step_of(channel(hb, 16) - channel(ha, 16), f);
  const int32_t light = channel(ha, 8) + step_of(channel(hb, 8) - channel(ha, 8), f);
  const uint32_t hls = static_cast<uint32_t>(hue) << 24 | static_cast<uint32_t>(sat & 0xFF) << 16 |
                       static_cast<uint32_t>(light & 0xFF) << 8;
  return hls_to_rgb(hls) & 0x00FFFFFFu;
}

// Asks for the same kind, the same open or closed state and the same number of members, then goes
// down pair by pair. Point counts are not compared.
bool blend_items_compatible(const cruiser* a, const cruiser* b) {
  if (!a || !b || a->kind != b->kind) return false;
  if (a->kind == kind_shape) {
    const auto* sa = dynamic_cast<const shape*>(a);
    const auto* sb = dynamic_cast<const shape*>(b);
    if (!sa || !sb || ((sa->flags ^ sb->flags) & SHAPE_OPEN)) return false;
    const std::vector<shape*> ma = members_of(sa), mb = members_of(sb);
    if (ma.size() != mb.size()) return false;
    for (size_t k = 0; k < ma.size(); ++k)
      if (!blend_items_compatible(ma[k], mb[k])) return false;
    return true;
  }
  if (a->kind != kind_group) return false;
  const std::vector<cruiser*> ca = children_of(const_cast<cruiser*>(a)), cb = children_of(const_cast<cruiser*>(b));
  if (ca.size() != cb.size()) return false;
  for (size_t k = 0; k < ca.size(); ++k)
    if (!blend_items_compatible(ca[k], cb[k])) return false;
  return true;
}

// Goes from the top down like walk_selection, numbering the levels as it descends. A selected
// member is handed over whole, without searching inside it, and closed groups are passed by.
void for_each_selected_member(cruiser* group, void (*callback)(cruiser*), int16_t depth) {
  auto* g = dynamic_cast<cruiser_group*>(group);
  if (!g) return;
  for (ListNode* n = g->children.prev; n && n != &g->children; n = n->prev) {
    cruiser* member = cruiser::from_link(n);
    member->tree_level = depth;
    if (member->selected) callback(member);
    else if (member->kind == kind_group && member->open) for_each_selected_member(member, callback, static_cast<int16_t>(depth + 1));
  }
}

// Answers 0 when the selection can be blended, 1 without a window or canvas or with fewer than two
// selected layers, and 2 when a neighbouring pair does not match.
int16_t blend_check(BrslDocWindow* window) {
  canvas* c = current_canvas;
  if (!window || !c || count_selected_layers(c) < 2) return 1;
  // Left over from the last check otherwise, and the first item would be compared with an item of
  // an earlier selection.
  blend_check_previous = nullptr;
  blend_check_mismatch = 0;
  walk_selection(c, check_blend_item);
  return blend_check_mismatch ? 2 : 0;
}

// Changes copy in place toward target. The weight c moves points and stroke width, w moves colours
// and opacities; build_blend_group passes the ramped value as c and the even one as w, so colours
// advance evenly while the form follows the ramp.
void interpolate_blend_item(cruiser* copy, cruiser* target, int32_t c, int32_t w) {
  if (!copy || !target) return;
  if (copy->kind == kind_group) {
    const std::vector<cruiser*> a = children_of(copy), b = children_of(target);
    for (size_t k = 0; k < a.size() && k < b.size(); ++k) interpolate_blend_item(a[k], b[k], c, w);
    // After the members, whose own bounds have just changed.
    recompute_group_bounds(copy);
    return;
  }
  shape* m = as_shape(copy);
  shape* u = as_shape(target);
  if (!m || !u) return;
  m->fill_colour = blend_colors(m->fill_colour, u->fill_colour, w);
  m->stroke_colour = blend_colors(m->stroke_colour, u->stroke_colour, w);
  m->stroke_width = static_cast<uint32_t>(mix(static_cast<int32_t>(m->stroke_width), static_cast<int32_t>(u->stroke_width), c));
  // Capped because a mix reaching 0x10000 would become 0 in 16 bits, turning full opacity into
  // none.
  set_shape_fill_opacity(*m, static_cast<uint16_t>(std::min(0xFFFF, mix(shape_fill_opacity(*m), shape_fill_opacity(*u), w))));
  set_shape_stroke_opacity(*m, static_cast<uint16_t>(std::min(0xFFFF, mix(shape_stroke_opacity(*m), shape_stroke_opacity(*u), w))));
  ShapeControlPoint* p = shape_points(*m);
  const ShapeControlPoint* q = shape_points(*u);
  if (p && q) {
    // Points pair by index; a copy with fewer points than the target keeps only its own.
    const int16_t n = std::min(m->point_count, u->point_count);
    for (int16_t i = 0; i < n; ++i)
      for (int k = 0; k < 2; ++k) {
        p[i].anchor[k] = mix(p[i].anchor[k], q[i].anchor[k], c);
        p[i].out_control[k] = mix(p[i].out_control[k], q[i].out_control[k], c);
        p[i].in_control_next[k] = mix(p[i].in_control_next[k], q[i].in_control_next[k], c);
      }
    // The record after the last point repeats the first, which has just moved.
    p[m->point_count] = p[0];
  }
  const std::vector<shape*> sm = members_of(m), su = members_of(u);
  for (size_t k = 0; k < sm.size() && k < su.size(); ++k) interpolate_blend_item(sm[k], su[k], c, w);
  update_object_bounds(m);
}

// Returns the steps as a group that is in no list yet, or null once the alert has been shown. With
// arc_length on it works on copies of both items, whose points may be rearranged freely. With it
// off it reads the real items, and flags added to them for the fade must be taken back on every
// way out.
cruiser_group* build_blend_group(cruiser* lower, cruiser* upper, BrslDocWindow* window) {
  canvas* c = current_canvas;
  const BlendSettings& st = blend_settings();
  cruiser* work_lower = nullptr;
  cruiser* work_upper = nullptr;
  auto release_work = [&] {
    release_cruiser(work_upper);
    release_cruiser(work_lower);
  };
  if (st.arc_length) {
    work_lower = copy_item(lower);
    if (!work_lower) {
      error_alert(kOutOfMemoryAlert);
      return nullptr;
    }
    work_upper = copy_item(upper);
    if (!work_upper) {
      release_cruiser(work_lower);
      error_alert(kOutOfMemoryAlert);
      return nullptr;
    }
    // Starts are aligned before the points are matched, since the mixing later pairs points by
    // index from the start.
    if (st.align_starts) {
      align_item_starts(work_lower);
      align_item_starts(work_upper);
    }
    match_arc_length_points(work_lower, work_upper);
    lower = work_lower;
    upper = work_upper;
  }
  if (auto* w = dynamic_cast<BrslWinDocWindow*>(window))
    if (TbxWindowRecord* r = w->GetToolboxWindow()) tbx_set_current_port(&r->port);
  cruiser_group* g = create_layer_group();
  if (!g) {
    release_work();
    error_alert(kOutOfMemoryAlert);
    return nullptr;
  }
  if (c) g->name = group_name(c);
  // Has to come before the loop: every step is a copy of the lower item and takes over the stroke
  // or fill added to it.
  const AttributeMatch matched = match_attributes(as_shape(lower), as_shape(upper));
  for (int16_t i = 1; i <= st.count; ++i) {
    // The ends are left out because the two items stand there themselves: a count of 3 gives 1/4,
    // 1/2 and 3/4.
    const double t = static_cast<double>(i) / (st.count + 1);
    // Perspective 1 would divide by log(1), which is 0, so t is used as it is. Above 1 the steps
    // run ahead of t, below 1 they lag behind: with 4 and t of 1/3 this is log(2) / log(4) = 0.5.
    const double geometric = st.perspective == 1.0 ? t : std::log(1 + (st.perspective - 1) * t) / std::log(st.perspective);
    double ramp = 0;
    // Each curve runs from 0 to 1: even, slow start, slow end, slow at both. For 0.25 they give
    // 0.25, 0.0625, 0.4375 and 0.15625. Another kind keeps 0, so the form stays that of the lower
    // item.
    switch (st.ramp_kind) {
      case 1: ramp = geometric; break;
      case 2: ramp = geometric * geometric; break;
      case 3: ramp = 1 - (1 - geometric) * (1 - geometric); break;
      case 4: ramp = geometric * geometric * (3 - 2 * geometric); break;
      default: break;
    }
    cruiser* m = copy_item(lower);
    if (!m) {
      release_cruiser(g);
      if (!st.arc_length) undo_match(matched);
      release_work();
      error_alert(kOutOfMemoryAlert);
      return nullptr;
    }
    // Appended in order, so a step nearer the upper item also lies higher in the group.
    g->append_child(m);
    interpolate_blend_item(m, upper, fixed_of(ramp), fixed_of(t));
  }
  // Flags added to the work copies go with them; only the real items need theirs taken back.
  if (st.arc_length) release_work();
  else undo_match(matched);
  return g;
}

// Builds one group for every neighbouring pair, so three selected items give two groups and the
// middle item serves in both.
void blend_selected_items(BrslDocWindow* window) {
  canvas* c = current_canvas;
  if (!c) return;
  blend_list.clear();
  blend_out_of_memory = 0;
  // The list is complete before anything is inserted; the new groups are selected as well and
  // would otherwise be met as items to blend.
  walk_selection(c, collect_blend_item);
  if (blend_out_of_memory) {
    blend_list.clear();
    error_alert(kOutOfMemoryAlert);
    return;
  }
  if (blend_list.size() < 2) {  // nothing to blend between
    blend_list.clear();
    return;
  }
  // Opened after the early returns, so a run that cannot blend leaves no checkpoint.
  begin_layer_list_undo(kBlendOpcode, c);
  for (size_t k = 0; k + 1 < blend_list.size(); ++k) {
    // The list runs from the top down, so the next entry is the lower of the two.
    cruiser* upper = blend_list[k].item;
    cruiser* lower = blend_list[k + 1].item;
    update_canvas_area(c, upper->bounds);
    cruiser_group* g = build_blend_group(lower, upper, window);
    blend_list[k].group = g;
    if (!g) {  // reported; the groups of earlier pairs stay
      blend_out_of_memory = 1;
      break;
    }
    list_prepend(*upper->link.prev, g->link);  // directly below the upper item
    // The winding is set on the finished steps, not on the selected items.
    for (cruiser* member : children_of(g)) orient_group_shapes(member);
    note_layer_inserted_undo(g, nullptr, nullptr);
    g->selected = 1;
    recompute_group_bounds(g);
    update_canvas_rect(c, g, nullptr, true, true);
  }
  // The last item is never the upper one of a pair, so the loop did not update its area.
  update_canvas_area(c, blend_list.back().item->bounds);
  blend_list.clear();
  // Also reached after a pair that failed, so the groups already inserted are closed into the same
  // checkpoint.
  end_undo_checkpoint();
  set_document_changed(c->document_changed, true);
  rebuild_channels_list();
  refresh_layer_controls(true);
  update_menu_state();
}

void record_blend() {
  if (!any_session_recording()) return;
  // put_record takes a plain function pointer, which the lambda can become only while it captures
  // nothing.
  put_record([](const void* data, int32_t count, int16_t conversion) { record_to_all_sessions(data, count, conversion); });
}

// The check comes before the dialog, so a selection that cannot be blended ends the command
// without opening it. Cancelling leaves nothing recorded.
void blend_command(BrslDocWindow* window) {
  if (blend_check(window) != 0) return;
  if (!run_blend_dialog(window)) return;
  blend_selected_items(window);
  record_blend();
}

void draw_blend_dialog_frame(TbxDialogPtr dialog, int16_t item) {
  draw_group_frame(dialog, dialog_item_rect(dialog, item), item, false);
}

namespace {

void frame_proc(TbxDialogPtr dialog, int16_t item) { draw_blend_dialog_frame(dialog, item); }

}  // namespace

// Keeps the choices in locals and stores them together on OK, returning true. The arc length box
// is the exception: each click writes its setting at once, and leaving without OK puts the old
// value back.
bool run_blend_dialog(BrslDocWindow* window) {
  set_cursor_by_id(kArrowCursor, 0);
  TbxDialogPtr d = new_dialog_centered(kBlendDialog, nullptr, kTbxInFront);
  if (!d) return false;
  BlendSettings& st = blend_settings();
  const ShortRect frame = dialog_item_rect(d, kFrameItem);
  // The frame's rectangle is passed back unchanged; what this sets is the procedure that draws the
  // item.
  tbx_set_dialog_item(d, kFrameItem, kTbxUserItem, reinterpret_cast<void*>(&frame_proc), &frame);
  tbx_hide_dialog_item(d, kHiddenItem);
  set_item_text_number(dialog_item_handle(d, kCountField), st.count);
  set_item_text_real(dialog_item_handle(d, kPerspectiveField), st.perspective);
  int16_t ramp = st.ramp_kind, space = st.color_space;
  set_check(d, static_cast<int16_t>(kFirstRamp - 1 + ramp), true);
  set_check(d, static_cast<int16_t>(kFirstColourSpace - 1 + space), true);
  // The two boxes open checked every time.
  bool arc = true, align = true;
  set_check(d, kArcLengthBox, true);
  set_check(d, kAlignBox, true);
  const uint8_t kept_arc = st.arc_length;
  tbx_select_item_text(d, kCountField, 0, 32767);
  tbx_show_window(d);
  disable_main_menus(true);
  draw_default_button_ring(d);
  int16_t saved_script = 0;
  force_roman_key_script(&saved_script);
  bool confirmed = false;
  for (;;) {
    int16_t item = 0;
    if (!classic_modal_step(d, &item)) break;
    if (item == kOk) {
      int16_t count = 0;
      double perspective = 0;
      // A count outside 1 to 100 or a perspective outside 0.01 to 100 keeps the dialog open with
      // nothing stored. The perspective is not read until the count has passed.
      if (!read_item_short_checked(dialog_item_handle(d, kCountField), &count, 1, 100) ||
          !read_item_units(dialog_item_handle(d, kPerspectiveField), &perspective, 0.01, 100, true))
        continue;
      st.count = count;
      st.perspective = perspective;
      st.ramp_kind = ramp;
      st.color_space = space;
      st.arc_length = arc ? 1 : 0;
      st.align_starts = align ? 1 : 0;
      confirmed = true;
      break;
    }
    if (item == kCancel) break;
    if (item == kCountLabel || item == kPerspectiveLabel) {
      // Only the script saved before the loop is restored at the end, so the one reported here is
      // dropped.
      int16_t ignored = 0;
      force_roman_key_script(&ignored);
      tbx_select_item_text(d, item == kCountLabel ? kCountField : kPerspectiveField, 0, 32767);
    } else if (item == kCountField || item == kPerspectiveField) {
      int16_t ignored = 0;
      force_roman_key_script(&ignored);
    } else if (item >= kFirstRamp && item < kFirstRamp + 4) {
      // The old button is cleared before ramp changes, as its item is worked out from the old
      // value.
      set_check(d, static_cast<int16_t>(kFirstRamp - 1 + ramp), false);
      ramp = static_cast<int16_t>(item - kFirstRamp + 1);
      set_check(d, item, true);
    } else if (item >= kFirstColourSpace && item < kFirstColourSpace + 3) {
      set_check(d, static_cast<int16_t>(kFirstColourSpace - 1 + space), false);
      space = static_cast<int16_t>(item - kFirstColourSpace + 1);
      set_check(d, item, true);
    } else if (item == kArcLengthBox) {
      arc = !arc;
      st.arc_length = arc ? 1 : 0;
      set_check(d, kArcLengthBox, arc);
      // The check runs again at each click of the box, and OK gets highlight 0 if it passes and
      // 255 if not.
      if (void* ok = dialog_item_handle(d, kOk))
        tbx_set_control_highlight(static_cast<TbxControlHandle>(ok), blend_check(window) == 0 ? 0 : 255);
    } else if (item == kAlignBox) {
      align = !align;
      set_check(d, kAlignBox, align);
    }
  }
  restore_key_script(saved_script);
  // Undoes what clicks on the arc length box wrote when the dialog ends by Cancel or a failed
  // step.
  if (!confirmed) st.arc_length = kept_arc;
  tbx_free_dialog(d);
  disable_main_menus(false);
  return confirmed;
}

bool blend_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  BlendSettings& st = blend_settings();
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      double perspective = 0;
      int16_t w[5] = {};
      // The text names its arguments in the order of the record: the perspective, then the five
      // words as put_record lays them out. The limits are those the dialog accepts.
      if (!script_parse_double_arg(cursor, "perspective", &perspective, 0.01, 100) ||
          !script_parse_short_arg(cursor, "count", &w[0], 1, 100) ||
          !script_parse_short_arg(cursor, "ramp_kind", &w[1], 1, 4) ||
          !script_parse_short_arg(cursor, "color_space", &w[2], 1, 3) ||
          !script_parse_short_arg(cursor, "arc_length", &w[3], 0, 1) ||
          !script_parse_short_arg(cursor, "align_starts", &w[4], 0, 1) || !script_expect_end_of_line(cursor))
        return false;
      const ScriptRecordHeader h{kBlendOpcode, 0, kRecordLength};
      const float p = static_cast<float>(perspective);
      return session_put_bytes(session, &h, sizeof h, kScriptHeader) &&
             session_put_bytes(session, &p, sizeof p, kScriptFloats) && session_put_bytes(session, w, sizeof w, kScriptWords);
    }
    case kScriptPrint: {
      float p = 0;
      int16_t w[5] = {};
      if (!read_record(session, &p, w)) return false;
      char line[200];
      std::snprintf(line, sizeof line,
                    "blend perspective %8.5f count %d ramp_kind %d color_space %d arc_length %d align_starts %d\n",
                    static_cast<double>(p), w[0], w[1], w[2], w[3], w[4]);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      float p = 0;
      int16_t w[5] = {};
      if (!read_record(session, &p, w)) return false;
      // The record holds a float, and 1.0 survives that exactly, so the test for perspective 1 in
      // build_blend_group still works on playback.
      st.perspective = p;
      st.count = w[0];
      st.ramp_kind = w[1];
      st.color_space = w[2];
      st.arc_length = w[3] ? 1 : 0;
      st.align_starts = w[4] ? 1 : 0;
      // Plays without dialog or check. Without a canvas the settings are still taken over and the
      // step is recorded.
      if (current_canvas) blend_selected_items(current_canvas->get_doc_window());
      record_blend();
      return true;
    }
    case kScriptDescribe: {
      float p = 0;
      describe_script_float_param(352, session_tell(session), 0.01f, 100.0f);
      if (session_get_bytes(session, &p, sizeof p, kScriptFloats) != kSessionDelivered) return false;
      // The same limits as in parsing, in the order of the words; the label numbers run from 353
      // in step with them.
      static const int16_t kLimits[5][2] = {{1, 100}, {1, 4}, {1, 3}, {0, 1}, {0, 1}};
      for (int i = 0; i < 5; ++i) {
        int16_t v = 0;
        // Described before its word is read, so that session_tell still gives the place where the
        // word begins.
        describe_script_short_param(static_cast<int16_t>(353 + i), session_tell(session), kLimits[i][0], kLimits[i][1]);
        if (session_get_bytes(session, &v, sizeof v, kScriptWords) != kSessionDelivered) return false;
      }
      return true;
    }
    default:
      return true;
  }
}
