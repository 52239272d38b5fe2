/*
 * Creates blank image and watercolour layers, gives them numbered names, links them into the
 * canvas's stack and carries the script command for it. create_layer_at_selection picks the
 * rectangle and hands it to create_layer_at_rect, which works in a fixed order: allocate, open the
 * undo record, fill in the fields, link, note and record, select. The allocations that can fail
 * come first, so a failed creation returns null before the canvas's list is touched.
 */
#include "document/layers/layer_creation.h"

#include <cstdio>
#include <cstdlib>

#include "app/dialogs/alerts.h"
#include "app/text/string_lists.h"
#include "scripts/script_text.h"
#include "commands/menu_table.h"
#include "document/layers/current_layer.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "paint/water_color_layer.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "scripts/session_script.h"
#include "win32_strings.h"

namespace {


// Every item of the tree, groups and the members of every container included.
template <typename Visit>
void for_each_item(cruiser_group& list, Visit visit) {
  // n->next is read after the visit, so a visitor must not unlink or free the item it is given.
  for (ListNode* n = list.children.next; n && n != &list.children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    visit(item);
    if (item->kind == kind_group || item->kind == kind_image_layer)
      if (auto* g = dynamic_cast<cruiser_group*>(item)) for_each_item(*g, visit);
  }
}

// The middle of a matching name as the core library reads a number: optional sign and digits.
uint32_t number_in(const std::string& text) {
  // Text without digits gives 0, and a negative number wraps: -1 becomes 4294967295.
  return static_cast<uint32_t>(static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)));
}

bool fresh_extra_plane(layer* l) {
  IPictureDatabase* db =
      IRIP::CreatePictureDatabase(l->width, l->height, kEmptyDepthOrWetValue, tdt_pixel32, 0.0, 0.0);
  if (!db) return false;
  if (!db->IsValid()) {
    delete db;
    return false;
  }
  // The old plane is released only once a valid database is at hand; until then a failure leaves
  // the layer's planes as they were.
  l->planes[plane_extra].release();
  return l->planes[plane_extra].adopt(db, l);
}

}  // namespace

// Numbers continue from the highest in use, without filling gaps: for the pattern "Layer %d" and
// the names "Layer 2" and "Layer 7" the result is "Layer 8". A pattern without %d leaves out_name
// untouched, and without a canvas the number is 1.
void make_numbered_layer_name(canvas* owner, const std::string& pattern, std::string& out_name) {
  const size_t at = pattern.find("%d");
  if (at == std::string::npos) return;
  uint32_t n = 1;
  if (owner) {
    const std::string prefix = pattern.substr(0, at);
    const std::string suffix = pattern.substr(at + 2);
    uint32_t most = 0;
    for_each_item(*owner, [&](cruiser* item) {
      const std::string& name = item->name;
      // Keeps prefix and suffix from overlapping in a short name, and the length subtraction below
      // from wrapping: with prefix "ab" and suffix "ba", the name "aba" would match both but has 3
      // characters against 4.
      if (name.size() < prefix.size() + suffix.size()) return;
      if (name.compare(0, prefix.size(), prefix) != 0) return;
      if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return;
      const uint32_t value = number_in(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
      if (value > most) most = value;
    });
    // most + 1 would wrap to 0 at this value, so numbering starts over at 1; a name whose number
    // reads -1 brings this about.
    n = most == 0xFFFFFFFFu ? 1 : most + 1;
  }
  out_name = pattern.substr(0, at) + std::to_string(static_cast<int32_t>(n)) + pattern.substr(at + 2);
}

void name_new_layer(layer* item, canvas* owner) {
  if (!item || !owner) return;
  int16_t entry = 0;
  if (item->kind == kind_image_layer) entry = kImageLayerNamePattern;
  else if (item->kind == kind_watercolour_layer) entry = kWatercolourLayerNamePattern;
  else if (item->kind == kind_liquid_ink_layer) entry = kLiquidInkLayerNamePattern;
  else return;
  std::wstring pattern;
  get_indexed_wstring(pattern, kLayerNameList, entry);
  make_numbered_layer_name(owner, plat::to_utf8(pattern), item->name);
}

// The parse branch of create_floater_command writes the same header and the same four words, so
// the two must change together.
void record_create_floater(int16_t left, int16_t top, int16_t width, int16_t height, bool watercolour) {
  if (!any_session_recording()) return;
  const ScriptRecordHeader h{kOpCreateFloater, static_cast<int16_t>(watercolour ? 1 : 0), 16};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  const int16_t values[4] = {left, top, width, height};
  record_to_all_sessions(values, sizeof values, kScriptWords);
}

layer* create_layer_at_rect(canvas* c, int16_t left, int16_t top, int16_t width, int16_t height,
                            bool watercolour, bool above_current, uint32_t fill, bool select_it,
                            bool record_it, bool name_it) {
  // ShortRect takes top, left, bottom, right. The sums are narrowed to 16 bits, so left plus width
  // and top plus height have to stay within 32767.
  const ShortRect rect{top, left, static_cast<int16_t>(top + height), static_cast<int16_t>(left + width)};
  layer* l = create_layer_for_rect(c, rect, fill);
  if (!l) return nullptr;
  l->kind = kind_image_layer;
  if (watercolour) {
    if (!fresh_extra_plane(l)) {
      // The layer is in no list and no undo record yet, so releasing it is all the cleanup needed.
      release_cruiser(l);
      return nullptr;
    }
    l->kind = kind_watercolour_layer;
    l->composite_method = kWaterColorCompositeMethod;
  }
  if (record_it && c) begin_layer_list_undo(kOpCreateFloater, c);
  l->untouched = 1;
  l->tree_level = 1;
  l->bounds = rect;
  l->origin_h = static_cast<int16_t>(left - (l->framed ? l->frame_h : 0));
  l->origin_v = static_cast<int16_t>(top - (l->framed ? l->frame_v : 0));
  l->attributes.mask_enabled = 1;
  l->attributes.opacity = 0xFFFF;
  if (name_it) name_new_layer(l, c);
  if (c) {
    // The canvas as its own current layer stands for no layer: it lies in no list to go above.
    cruiser* current = c->current_layer == c ? nullptr : c->current_layer;
    if (!above_current) {
      // Appending puts the layer at the end of the list, which is the top of the stack.
      c->append_child(l);
    } else if (current) {
      cruiser* parent = find_layer_parent_group(*c, current);
      cruiser* above = current;
      // A current image layer inside another image layer is stepped out of, so the new layer lands
      // above the parent and not among its children; inside a group it stays in the group.
      if (parent && parent != c && parent->kind == kind_image_layer && current->kind == kind_image_layer)
        above = parent;
      list_prepend(above->link, l->link);  // just above: after it in its list
      deselect_all_layers(c);
    } else {
      list_prepend(c->children, l->link);  // the bottom of the stack, right above the canvas
    }
  }
  if (record_it) {
    note_layer_inserted_undo(l, nullptr, c);
    record_create_floater(left, top, width, height, watercolour);
  }
  if (select_it && c) {
    select_layer(c, l, true, false, false);
    update_canvas_rect(c, l, nullptr, true, true);
  }
  return l;
}

layer* create_layer_at_selection(bool watercolour, bool above_current, uint32_t fill) {
  canvas* c = current_canvas;
  if (!c) return nullptr;
  ShortRect r{0, 0, c->height, c->width};
  const ShortRect& marquee = c->selection_state.marquee;
  // An empty or inverted marquee counts as none: on an 800 by 600 canvas the rectangle is then
  // left 0, top 0, width 800, height 600.
  if (marquee.right > marquee.left && marquee.bottom > marquee.top) r = marquee;
  layer* made = create_layer_at_rect(c, r.left, r.top, static_cast<int16_t>(r.right - r.left),
                                     static_cast<int16_t>(r.bottom - r.top), watercolour, above_current, fill, true, true,
                                     true);
  if (!made) error_alert(kLayerNotMadeAlert);
  return made;
}

bool create_floater_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  int16_t v[4] = {0, 0, 0, 0};  // x, y, width, height
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!script_parse_short_arg(cursor, "x", &v[0], -32767, 32767) ||
          !script_parse_short_arg(cursor, "y", &v[1], -32767, 32767) ||
          !script_parse_short_arg(cursor, "width", &v[2], 1, 32767) ||
          !script_parse_short_arg(cursor, "height", &v[3], 1, 32767) || !script_expect_end_of_line(cursor))
        return false;
      // The keyword alone tells the two kinds of layer apart; it is kept as bit 0 of sub_code,
      // which printing and playing test.
      const ScriptRecordHeader h{kOpCreateFloater, static_cast<int16_t>(script_keyword_extra() ? 1 : 0), 16};
      session_put_bytes(session, &h, sizeof h, kScriptHeader);
      session_put_bytes(session, v, 8, kScriptWords);
      return true;
    }
    case kScriptPrint: {
      if (!header || session_get_bytes(session, v, 8, kScriptWords) != kSessionDelivered) return false;
      char text[128];
      std::snprintf(text, sizeof text, "%s x %d y %d width %d height %d\n",
                    (header->sub_code & 1) ? "create_water_color" : "create_floater", v[0], v[1], v[2], v[3]);
      script_print_line(text);
      return true;
    }
    case kScriptPlay:
      if (!header || session_get_bytes(session, v, 8, kScriptWords) != kSessionDelivered) return false;
      if (current_canvas) create_layer_at_selection((header->sub_code & 1) != 0, false, kEmptyLayerPixel);
      return true;
    case kScriptDescribe: {
      static constexpr int16_t kLabels[4] = {188, 189, 325, 326};
      for (int i = 0; i < 4; ++i) {
        // The first two values are positions and may be negative; the sizes start at 1, the same
        // limits as in parsing.
        describe_script_short_param(kLabels[i], session_tell(session), i < 2 ? -32767 : 1, 32767);
        if (session_get_bytes(session, &v[i], 2, kScriptWords) != kSessionDelivered) return false;
      }
      return true;
    }
    default:
      return true;
  }
}
