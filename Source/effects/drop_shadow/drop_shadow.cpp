/*
 * Casts a black, blurred shadow from a layer's transparency and puts layer and shadow together in
 * a new group, which can then be collapsed. The dialog and script playback both write one shared
 * settings structure, and build_drop_shadow reads it, so the settings must be in place before the
 * effect is applied. apply_drop_shadow_to_current_layer opens the undo step, has items without
 * pixels of their own converted and records the command when it succeeds. Given a group, it goes
 * down to the members and shadows each layer by itself. The script handler stores and reads the
 * same settings as four words followed by three floats.
 */
#include "effects/drop_shadow/drop_shadow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/unit_fields.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/key_script.h"
#include "app/text/string_lists.h"
#include "commands/edit_menu.h"
#include "commands/menu_state.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_commit.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_conversion.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "effects/drop_shadow/elliptical_blur.h"
#include "PicDB/picture_database.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/selection_commands.h"
#include "tbx_dialog.h"
#include "tbx_window.h"

namespace {

constexpr int16_t kAlertNoDialog = 217;
constexpr int16_t kAlertOpacity = 327, kAlertRadius = 328, kAlertThinness = 329;
constexpr int16_t kMessages = 1;
constexpr int16_t kGroupNameFormat = 258, kShadowName = 259;
constexpr size_t kLongestGroupName = 32;
// The top byte holds transparency: full is clear, zero is opaque. The other three bytes are the
// colour, here black.
constexpr uint32_t kTransparent = 0xFF000000;
constexpr int32_t kArrowCursor = -1;
constexpr double kPi = 3.14159265358979323846;
// The whole range of a 16-bit field and of a real one: every number passes, a text that is none
// is reported.
constexpr int16_t kOk = 1, kCancel = 2, kDx = 3, kDy = 4, kOpacity = 5, kRadius = 6, kAngle = 7, kThinness = 8,
                  kCollapse = 9;
// The field each label from item 10 on selects.
constexpr int16_t kLabelFields[] = {kDx, kDy, kDx, kDy, kRadius, kRadius, kAngle, kThinness, kOpacity};
constexpr int16_t kFirstLabel = 10;
enum : int16_t { kDxLabelName = 259, kDyLabelName, kCollapseLabelName, kOpacityLabelName, kRadiusLabelName,
                 kAngleLabelName, kThinnessLabelName };

// The list delivers a Pascal string, whose first byte is the length and whose text starts at the
// second. The 256 bytes hold the longest such string, 255 characters.
std::string list_text(int16_t list, int16_t item) {
  unsigned char text[256] = {};
  get_indexed_pstring(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Shapes, texts and plug-in layers have no pixels of their own to cast a shadow with.
bool needs_conversion(const cruiser* item) { return item->kind != kind_image_layer && item->kind != kind_group; }

// Searches nested groups and stops at the first item that needs converting. The child list is
// circular with the group's own children node as its end mark, so the walk ends on coming back to
// that node.
bool group_needs_commit(const cruiser* item) {
  const auto* group = dynamic_cast<const cruiser_group*>(item);
  if (!group) return needs_conversion(item);
  for (const ListNode* n = group->children.next; n && n != &group->children; n = n->next)
    if (group_needs_commit(cruiser::from_link(n))) return true;
  return false;
}

// An item at the top level has the canvas itself as its parent, which is reported as null; only a
// real group is returned.
cruiser* owner_of(canvas* c, cruiser* item) {
  cruiser* parent = find_layer_parent_group(*c, item);
  return parent == c ? nullptr : parent;
}

// The item that took the converted item's place: the one after its former previous neighbour.
cruiser* converted_in_place(ListNode* before) {
  // Works only if the caller saved the previous link before converting, because the item's own
  // link can't be relied on afterwards. Null means that no replacement was found.
  return before && before->next ? cruiser::from_link(before->next) : nullptr;
}

// The order and types here must match read_record and the kScriptDescribe case. Opacity travels as
// a signed word with the same bits: 65535 is stored as -1 and read_record's cast to unsigned makes
// it 65535 again. The settings take 20 bytes, four words of 2 and three floats of 4.
void put_record(ScriptSession* session, const DropShadowSettings& s) {
  const ScriptRecordHeader header{kDropShadowOpcode, 0, kDropShadowRecordLength};
  const int16_t words[4] = {s.dx, s.dy, static_cast<int16_t>(s.collapse ? 1 : 0), static_cast<int16_t>(s.opacity)};
  const float floats[3] = {s.radius, s.angle, s.thinness};
  put_or_record(session, &header, sizeof header, kScriptHeader);
  put_or_record(session, words, sizeof words, kScriptWords);
  put_or_record(session, floats, sizeof floats, kScriptFloats);
}

// Both blocks are read before the first field is assigned, so a record that ends early returns
// false and leaves *s as it was.
bool read_record(ScriptSession* session, DropShadowSettings* s) {
  int16_t words[4] = {};
  float floats[3] = {};
  if (session_get_bytes(session, words, sizeof words, kScriptWords) != kSessionDelivered ||
      session_get_bytes(session, floats, sizeof floats, kScriptFloats) != kSessionDelivered)
    return false;
  s->dx = words[0];
  s->dy = words[1];
  s->collapse = words[2] != 0 ? 1 : 0;
  s->opacity = static_cast<uint16_t>(words[3]);
  s->radius = floats[0];
  s->angle = floats[1];
  s->thinness = floats[2];
  return true;
}

// The source leaves the child list first, so that it is no longer among the group's children when
// the group is released. It is linked next to the group and takes over its level, and only then is
// the group unlinked. Resetting the group's link keeps it from still pointing at its former
// neighbours.
void put_back_after_failed_collapse(cruiser_group* group, layer* source) {
  list_unlink(source->link);
  list_prepend(group->link, source->link);
  source->tree_level = group->tree_level;
  list_unlink(group->link);
  list_head_init(group->link);
  release_cruiser(group);
}

}  // namespace

DropShadowSettings& drop_shadow_settings() {
  static DropShadowSettings settings;
  return settings;
}

// Makes the shadow, wraps source and shadow in a group that takes the source's place, and
// collapses the group if the settings ask for it. Until the group exists, each failure releases
// the shadow and leaves the source where it was in the tree. The caller must have opened the undo
// step, as the tree changes are noted in it.
bool build_drop_shadow(canvas* c, layer* source) {
  const DropShadowSettings& s = drop_shadow_settings();
  EllipseKernel kernel;
  if (!build_ellipse_kernel(s.radius, s.angle, s.thinness, &kernel)) kernel = EllipseKernel{};
  const ShortRect b = source->bounds;
  // The shadow is larger than the source by the reach of the blur on each side. With a source 100
  // wide and a kernel from lo = -5 to hi = 5, the width is 100 + 5 + 1 + 5 = 111. The height uses
  // first and last in the same way.
  const int32_t height = (b.bottom - b.top) + kernel.last + 1 - kernel.first;
  const int32_t width = (b.right - b.left) + kernel.hi + 1 - kernel.lo;
  // Checked while the sizes are still 32-bit, because the layer's sides and the coordinates below
  // are cast to 16 bits.
  if (height < 1 || width < 1 || height > 16382 || width > 16382) return false;
  layer* shadow = create_layer(static_cast<int16_t>(height), static_cast<int16_t>(width), kTransparent);
  if (!shadow) return false;
  IPictureDatabase* in = source->plane_database(plane_colour);
  IPictureDatabase* out = shadow->plane_database(plane_colour);
  std::vector<uint32_t> row;
  try {
    // The allocation failure is caught here because the shadow already exists and has to be
    // released by hand.
    row.resize(static_cast<size_t>(width));
  } catch (const std::bad_alloc&) {
    release_cruiser(shadow);
    return false;
  }
  if (!in || !out) {
    release_cruiser(shadow);
    return false;
  }
  const auto source_width = static_cast<int16_t>(b.right - b.left);
  for (int16_t i = 0; i < b.bottom - b.top; ++i) {
    // Bounds are canvas coordinates while the plane counts from the layer's origin. With a top of
    // 30 and an origin of 10, the first row read is 20.
    in->pb_get(static_cast<int16_t>(b.top + i - source->origin_v), static_cast<int16_t>(b.left - source->origin_h),
               source_width, row.data());
    // A layer without transparency casts the shadow of its whole rectangle; the shadow is black.
    for (int16_t x = 0; x < source_width; ++x)
      row[static_cast<size_t>(x)] = source->attributes.mask_enabled ? row[static_cast<size_t>(x)] & 0xFF000000 : 0;
    // The offset leaves clear margins for the blur to spread into. With lo = -5 a source 100 wide
    // fills columns 5 to 104 of the 111.
    out->pb_put(static_cast<int16_t>(i - kernel.first), static_cast<int16_t>(-kernel.lo), source_width, row.data());
  }
  // A stop by the user ends up here like any other failure. The abort flag is cleared so that it
  // does not carry over into later work.
  if (!elliptical_transparency_blur(shadow, ShortRect{0, 0, shadow->height, shadow->width}, s.radius, s.angle,
                                    s.thinness)) {
    clear_user_abort();
    release_cruiser(shadow);
    return false;
  }
  // The margins are taken off again so that the shadow lies exactly dx, dy away from the source.
  // With a source from 20 to 120, dx = 8 and a kernel from -5 to 5, it spans 20 + 8 - 5 = 23 to
  // 120 + 8 + 5 + 1 = 134, which is the 111 columns made above.
  shadow->bounds = ShortRect{static_cast<int16_t>(b.top + s.dy + kernel.first), static_cast<int16_t>(b.left + s.dx + kernel.lo),
                             static_cast<int16_t>(b.bottom + s.dy + kernel.last + 1),
                             static_cast<int16_t>(b.right + s.dx + kernel.hi + 1)};
  // With the origin at the corner of the bounds, row 0 and column 0 of the plane are the shadow's
  // first visible ones.
  shadow->origin_v = shadow->bounds.top;
  shadow->origin_h = shadow->bounds.left;
  shadow->selected = 0;
  shadow->attributes.mask_enabled = 1;
  shadow->attributes.mask_inverted = source->attributes.mask_inverted;
  shadow->attributes.opacity = s.opacity;
  shadow->name = list_text(kMessages, kShadowName);
  shadow->attribute_word = 0;
  shadow->open = source->open;
  shadow->mask_bounds = ShortRect{0, 0, shadow->height, shadow->width};
  update_menu_state();
  update_canvas_area(c, shadow->bounds);

  cruiser_group* group = create_layer_group();
  if (!group) {
    error_alert(kOutOfMemoryAlert);
    release_cruiser(shadow);
    return false;
  }
  group->open = 0;
  // The group takes over the source's selection, so the user's selection now stands for source and
  // shadow together.
  group->selected = source->selected;
  source->selected = 0;
  std::string name = filled_message(kMessages, kGroupNameFormat, source->name.c_str());
  if (name.size() > kLongestGroupName) name.resize(kLongestGroupName);
  group->name = name;
  // This and the owner are read before the links change; afterwards the source's parent would be
  // the new group.
  const bool was_current = c->current_layer == source;
  cruiser* owner = owner_of(c, source);
  // The group takes the layer's place and holds the shadow beneath the layer.
  list_prepend(source->link, group->link);
  group->tree_level = source->tree_level;
  note_layer_inserted_undo(group, owner, c);
  // The move is noted while the source is still linked in its old list, and only then is it
  // unlinked and hung into the group. The two insertions are noted after their items have been
  // linked.
  note_layer_moved(source);
  list_unlink(source->link);
  list_append(group->children, source->link);
  list_prepend(group->children, shadow->link);
  note_layer_inserted_undo(shadow, group, c);
  source->tree_level = shadow->tree_level = static_cast<int16_t>(group->tree_level + 1);
  // Needs both children in place, because the shadow usually reaches beyond the source.
  recompute_group_bounds(group);
  // If the source was current, the group now stands in its place. Otherwise the current layer
  // stays the same, as when a member deep inside a group is being shadowed.
  make_layer_current(c, was_current ? group : c->current_layer);
  set_document_changed(c->document_changed, true);
  rebuild_channels_list();
  refresh_layer_controls(true);
  update_menu_state();
  if (!drop_shadow_settings().collapse) return true;
  // Asked before collapsing, while the source is still a layer of its own that can be put back.
  if (!can_collapse_group(group)) {
    error_alert(kOutOfMemoryAlert);
    put_back_after_failed_collapse(group, source);
    return false;
  }
  collapse_group(group);
  return true;
}

// For a group, applies the shadow to each member in turn, going down into nested groups; the
// groups themselves cast none. The first member that fails ends the walk with false. Items are
// converted without a question here, because the caller has already asked once for the whole
// group.
bool apply_drop_shadow_to_item(canvas* c, cruiser* item) {
  if (auto* group = dynamic_cast<cruiser_group*>(item); group && item->kind == kind_group) {
    // The members are collected first because build_drop_shadow moves each layer into a new group.
    // Following the links while working would lead from the moved layer into that group's child
    // list instead of on to the next member.
    std::vector<cruiser*> members;
    for (ListNode* n = group->children.next; n && n != &group->children; n = n->next) members.push_back(cruiser::from_link(n));
    for (cruiser* member : members)
      if (!apply_drop_shadow_to_item(c, member)) return false;
    recompute_group_bounds(group);
    if (c->current_layer == item) make_layer_current(c, item);
    update_edit_menu();
    return true;
  }
  if (needs_conversion(item)) {
    // Saved before the conversion, since converted_in_place finds the replacement through this
    // neighbour.
    ListNode* before = item->link.prev;
    if (!commit_layer(item)) return false;
    item = converted_in_place(before);
    if (!item) return false;
    select_layer(c, item, false, false, true);
  }
  auto* l = dynamic_cast<layer*>(item);
  if (!l || !build_drop_shadow(c, l)) return false;
  update_edit_menu();
  return true;
}

// The entry shared by the dialog and script playback. It does nothing when the canvas itself is
// current, as there is then no layer to cast a shadow. A group is confirmed once for all its
// members, a single item by its own question, and refusing either returns false with no shadow
// made.
bool apply_drop_shadow_to_current_layer(canvas* c) {
  if (!c || !c->current_layer || c->current_layer == c) return false;
  // The watch has to exist before any pixels are read or written, so that it covers the
  // conversion, the blur and the collapse alike.
  const TileLossWatch watch;
  const DocumentChangedRecord changed_before = c->document_changed;
  begin_layer_list_undo(kDropShadowOpcode, c);
  cruiser* item = c->current_layer;
  bool made = false;
  if (item->kind == kind_group) {
    if (group_needs_commit(item) && !confirm_commit_before_collapse(item)) return false;
    made = apply_drop_shadow_to_item(c, item);
  } else {
    if (needs_conversion(item)) {
      ListNode* before = item->link.prev;
      if (!confirm_commit_layer(item)) return false;
      item = converted_in_place(before);
      if (!item) return false;
      select_layer(c, item, false, false, true);
    }
    auto* l = dynamic_cast<layer*>(item);
    made = l && build_drop_shadow(c, l);
    if (made) update_edit_menu();
  }
  // A shadow cast from rows the tile engine could not read, or blurred or collapsed into rows it
  // could not hold, would be cut in bands: the command is taken back whole.
  if (watch.take_back_if_lost()) {
    // build_drop_shadow has marked the document as changed by now, so taking the command back must
    // restore the earlier state of that mark too.
    c->document_changed = changed_before;
    refresh_layer_controls(true);
    update_menu_state();
    return false;
  }
  // Recorded only on success, so a refused or failed shadow leaves no command in a recording.
  if (made) put_record(nullptr, drop_shadow_settings());
  return made;
}

bool run_drop_shadow_dialog() {
  TbxDialogPtr d = new_dialog_centered(kDropShadowDialog, nullptr, kTbxInFront);
  if (!d) {
    error_alert(kAlertNoDialog);
    return false;
  }
  OwnedDialog owner(d);
  DropShadowSettings& s = drop_shadow_settings();
  set_item_text_number(dialog_item_handle(d, kDx), s.dx);
  set_item_text_number(dialog_item_handle(d, kDy), s.dy);
  // Turns 0 to 65535 into a rounded percentage, the reverse of the conversion on OK. 75 is stored
  // as (75 * 65535 + 50) / 100 = 49151 and shown again as (4915100 + 32767) / 65535 = 75.
  set_item_text_number(dialog_item_handle(d, kOpacity), static_cast<int16_t>((s.opacity * 100 + 0x7FFF) / 0xFFFF));
  set_item_text_real(dialog_item_handle(d, kRadius), s.radius);
  // The angle is kept in radians and shown in degrees; thinness is kept as a fraction and shown as
  // a percentage.
  set_item_text_real(dialog_item_handle(d, kAngle), s.angle * 180.0 / kPi);
  set_item_text_number(dialog_item_handle(d, kThinness), static_cast<int16_t>(std::lround(s.thinness * 100.0)));
  // The tick is kept in a local copy and reaches the settings only once all fields have been
  // accepted.
  uint8_t collapse = s.collapse;
  tbx_set_dialog_item_value(d, kCollapse, collapse);
  tbx_select_item_text(d, kDx, 0, 32767);
  set_cursor_by_id(kArrowCursor, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  ModalMenusScope modal;
  int16_t saved_script = 0;
  force_roman_key_script(&saved_script);
  bool accepted = false;
  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    if (item == kCancel) break;
    if (item == kCollapse) {
      collapse = collapse ? 0 : 1;
      tbx_set_dialog_item_value(d, kCollapse, collapse);
      continue;
    }
    if (item >= kDx && item <= kThinness) {
      int16_t ignored = 0;
      // The previous script is thrown away on purpose: storing it in saved_script would overwrite
      // the one to be restored when the dialog ends.
      force_roman_key_script(&ignored);
      continue;
    }
    if (item >= kFirstLabel && item < kFirstLabel + static_cast<int16_t>(std::size(kLabelFields))) {
      // Item 10 is entry 0 of the table, so item 14 gives entry 4 and selects the radius field.
      // The size of the table sets the last label, item 18.
      tbx_select_item_text(d, kLabelFields[item - kFirstLabel], 0, 32767);
      continue;
    }
    if (item != kOk) continue;
    // Each field is stored as it is read; a refused one keeps the dialog open with the fields
    // before it taken. A text that is no number is reported by the reader; the bounds of
    // opacity, radius and thinness have their own messages below.
    int16_t dx = 0, dy = 0, percent = 0, thinness = 0;
    if (!read_item_any_short(dialog_item_handle(d, kDx), &dx) ||
        !read_item_any_short(dialog_item_handle(d, kDy), &dy) ||
        !read_item_any_short(dialog_item_handle(d, kOpacity), &percent))
      continue;
    s.dx = dx;
    s.dy = dy;
    if (percent < 0 || percent > 100) {
      error_alert(kAlertOpacity);
      continue;
    }
    s.opacity = static_cast<uint16_t>((percent * 65535 + 50) / 100);
    double radius = 0, degrees = 0;
    if (!read_item_any_real(dialog_item_handle(d, kRadius), &radius)) continue;
    // The dialog stops at 100, while the script command takes a radius of up to 1000.
    if (radius < 0 || radius > 100) {
      error_alert(kAlertRadius);
      continue;
    }
    s.radius = static_cast<float>(radius);
    if (!read_item_any_real(dialog_item_handle(d, kAngle), &degrees)) continue;
    // Degrees become radians with no range check, so a negative angle or more than a full turn is
    // stored as typed: 90 becomes about 1.5708 and -90 about -1.5708.
    s.angle = static_cast<float>(degrees * kPi / 180.0);
    if (!read_item_any_short(dialog_item_handle(d, kThinness), &thinness)) continue;
    if (thinness < 1 || thinness > 100) {
      error_alert(kAlertThinness);
      continue;
    }
    s.thinness = static_cast<float>(thinness / 100.0);
    s.collapse = collapse;
    accepted = true;
    break;
  }
  restore_key_script(saved_script);
  return accepted;
}

// The current layer is checked before the dialog opens, so the user isn't asked for values that
// have nothing to act on. Cancel ends here, before any undo step is begun.
bool create_drop_shadow_action() {
  canvas* c = current_canvas;
  if (!c || !canvas_has_current_layer(c) || c->current_layer == c) return false;
  if (!run_drop_shadow_dialog()) return false;
  return apply_drop_shadow_to_current_layer(c);
}

// Parsing turns a text line into a record, printing does the reverse, playing applies a record and
// describing reports its parameters one by one. Other modes are accepted without doing anything.
bool create_drop_shadow_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int16_t dx = 0, dy = 0, collapse = 0;
      double opacity = 0, radius = 0, angle = 0, thinness = 0;
      // The arguments are read in a fixed order, the one the print case writes, and the first that
      // is absent or out of range ends the parse before anything is put into the session.
      if (!script_parse_short_arg(cursor, "dx", &dx, -32767, 32767) ||
          !script_parse_short_arg(cursor, "dy", &dy, -32767, 32767) ||
          !script_parse_short_arg(cursor, "collapse", &collapse, 0, 1) ||
          !script_parse_double_arg(cursor, "opacity", &opacity, 0.0, 1.0) ||
          !script_parse_double_arg(cursor, "radius", &radius, 0.0, 1000.0) ||
          !script_parse_double_arg(cursor, "angle", &angle, 0.0, 6.283185307179586) ||
          !script_parse_double_arg(cursor, "thinness", &thinness, 0.01, 1.0) || !script_expect_end_of_line(cursor))
        return false;
      DropShadowSettings s;
      s.dx = dx;
      s.dy = dy;
      s.collapse = collapse ? 1 : 0;
      // Opacity is scaled by 65536 and capped to fit 16 bits: 0.5 gives 32768, while 1.0 gives
      // 65536 and is stored as 65535. Printing divides by 65536, so that full value comes out as
      // 0.99998 and shows as 1.000.
      const auto fraction = static_cast<int32_t>(opacity * 65536.0 + 0.5);
      s.opacity = static_cast<uint16_t>(std::min<int32_t>(fraction, 0xFFFF));
      s.radius = static_cast<float>(radius);
      s.angle = static_cast<float>(angle);
      s.thinness = static_cast<float>(thinness);
      put_record(cursor->session ? cursor->session : session, s);
      return true;
    }
    case kScriptPrint: {
      DropShadowSettings s;
      if (!read_record(session, &s)) return false;
      char line[256];
      std::snprintf(line, sizeof line,
                    "create_drop_shadow dx %d dy %d collapse %d opacity %5.3f radius %6.3f angle %7.2f thinness %5.3f\n",
                    s.dx, s.dy, s.collapse, s.opacity / 65536.0, s.radius, s.angle, s.thinness);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      DropShadowSettings s;
      if (!read_record(session, &s)) return false;
      // Playback replaces the shared settings, so the dialog next opens with the values of the
      // script.
      drop_shadow_settings() = s;
      canvas* c = current_canvas;
      if (c && c->window && canvas_has_current_layer(c) && c->current_layer != c) apply_drop_shadow_to_current_layer(c);
      // A record that could be read counts as played even when there is no window or layer to work
      // on, or when the shadow fails.
      return true;
    }
    case kScriptDescribe: {
      int16_t word = 0;
      float value = 0;
      // Each description is given the session's position at the start of its value, and the read
      // that follows only moves past that value. The order must therefore be that of put_record,
      // words before floats, or the positions would point at the wrong parameters.
      const auto word_past = [&] { return session_get_bytes(session, &word, sizeof word, kScriptWords) == kSessionDelivered; };
      const auto float_past = [&] { return session_get_bytes(session, &value, sizeof value, kScriptFloats) == kSessionDelivered; };
      describe_script_short_param(kDxLabelName, session_tell(session), 1, 0);
      if (!word_past()) return false;
      describe_script_short_param(kDyLabelName, session_tell(session), 1, 0);
      if (!word_past()) return false;
      describe_script_flag_param(kCollapseLabelName, session_tell(session));
      if (!word_past()) return false;
      describe_script_unsigned_short_param(kOpacityLabelName, session_tell(session), 0, 0xFFFF, 1, 1);
      if (!word_past()) return false;
      describe_script_fixed_float_param(kRadiusLabelName, session_tell(session), 0.0f, 1000.0f, 0.5f, 0);
      if (!float_past()) return false;
      describe_script_fixed_float_param(kAngleLabelName, session_tell(session), 0.0f, 6.2831855f, 0.017453292f, 5);
      if (!float_past()) return false;
      describe_script_fixed_float_param(kThinnessLabelName, session_tell(session), 0.01f, 1.0f, 0.01f, 0);
      return float_past();
    }
    default:
      return true;
  }
}
