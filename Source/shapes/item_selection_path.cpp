#include "shapes/item_selection_path.h"

#include <cstdio>
#include <string>

#include "app/dialogs/alerts.h"
#include "commands/menu_state.h"
#include "document/layers/current_layer.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_order.h"
#include "document/layers/layers_palette.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "shapes/direct_selection.h"
#include "shapes/full_selection_path.h"
#include "shapes/selection_texts.h"
#include "shapes/shape_sel.h"
#include "tbx_memory.h"

namespace {

constexpr int16_t kSizeLabel = 349, kTextLabel = 350;
constexpr int32_t kDescribedRun = 20;
constexpr int32_t kLargestText = 100000000;

bool marked(const cruiser* item) { return (item->flags & path_mark) != 0; }
void set_mark(cruiser* item, bool on) { item->flags = on ? (item->flags | path_mark) : (item->flags & ~path_mark); }
// Groups are written into only when open in the Layers list; image layers when they hold items.
bool written_into(const cruiser* item) { return item->kind == kind_group ? item->open != 0 : holds_layer_items(item); }

bool mark_item_selection_path(cruiser* owner) {
  auto* g = dynamic_cast<cruiser_group*>(owner);
  bool any = false;
  for (ListNode* n = g ? g->children.next : nullptr; n && n != &g->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    set_mark(item, false);
    if (written_into(item)) set_mark(item, mark_item_selection_path(item));
    any = any || item->selected || (marked(item) && item->kind != kind_dynamic_layer);
  }
  return any;
}

void write_item_selection_list(canvas* c, cruiser* owner) {
  if (!marked(owner)) return;
  auto* g = dynamic_cast<cruiser_group*>(owner);
  path_text_append("(");
  bool first = true;
  int32_t position = 0;
  for (ListNode* n = g ? g->children.next : nullptr; n && n != &g->children; n = n->next, ++position) {
    cruiser* item = cruiser::from_link(n);
    if (!(item->selected || marked(item)) || item->kind == kind_dynamic_layer) continue;
    if (!first) path_text_append(",");
    first = false;
    char number[16];
    std::snprintf(number, sizeof number, "%d", position);
    path_text_append(number);
    if (!item->selected) path_text_append("*");
    if (item == c->current_layer) path_text_append("#");
    if (written_into(item)) write_item_selection_list(c, item);
  }
  path_text_append(")");
}

struct Reader {
  PathTextCursor c;
  PathParseState& state = path_parse_state();
  bool failed() const { return state.syntax_error || state.not_found; }
};

void apply_list(Reader& r, canvas* c, cruiser* owner, uint8_t all_cpts) {
  ++r.c.at;  // the "("
  if (r.c.peek() < '0') {
    if (r.c.peek() == ')') ++r.c.at;
    else r.state.syntax_error = 1;
    return;
  }
  while (!r.failed()) {
    int16_t position = 0;
    if (r.c.peek() > '9' || !path_scan_short(r.c, &position)) {
      r.state.syntax_error = 1;
      return;
    }
    cruiser* item = child_at_position(owner, position);
    if (!item) {
      r.state.not_found = 1;
      return;
    }
    update_canvas_rect(c, item, nullptr, true, true);
    if (r.c.peek() == '*') {
      ++r.c.at;
    } else {
      item->selected = 1;
      if (!r.state.first_selected_done) {
        c->set_current_layer(item);
        r.state.first_selected_done = 1;
      }
      if (all_cpts && item->kind == kind_shape) select_all_shape_points(item);
    }
    if (r.c.peek() == '#') {
      ++r.c.at;
      c->set_current_layer(item);
    }
    if (holds_layer_items(item) && r.c.peek() == '(') {
      apply_list(r, c, item, all_cpts);
      if (r.failed()) return;
    }
    if (r.c.peek() == ',') ++r.c.at;
    if (r.c.peek() == ' ') ++r.c.at;
    if (r.c.peek() >= '0' && r.c.peek() <= '9') continue;
    if (r.c.peek() == ')') ++r.c.at;
    else r.state.syntax_error = 1;
    return;
  }
}

}  // namespace

TbxHandle build_item_selection_path() {
  canvas* c = current_canvas;
  if (!c) return nullptr;
  path_text_start();
  set_mark(c, false);
  set_mark(c, mark_item_selection_path(c));
  write_item_selection_list(c, c);
  return path_text_finish();
}

void record_item_selection_path(uint8_t all_cpts) {
  TbxHandle text = build_item_selection_path();
  if (!text) return;
  put_selection_path_record(nullptr, kItemSelectionPathOpcode, all_cpts ? 1 : 0, static_cast<const char*>(*text),
                            tbx_get_handle_size(text));
  tbx_free_handle(text);
}

bool apply_item_selection_path(const char* text, int32_t size, uint8_t all_cpts) {
  canvas* c = current_canvas;
  if (!c) return false;
  c->set_current_layer(nullptr);
  deselect_all_layers(c);
  update_canvas_rect(c, nullptr, nullptr, true, true);
  if (all_cpts) deselect_all_points_of_canvas();
  Reader r{PathTextCursor{text, text + size}};
  r.state.not_found = r.state.syntax_error = r.state.first_selected_done = 0;
  if (r.c.peek() != '~') {
    if (r.c.peek() != '(')
      r.state.syntax_error = 1;
    else
      apply_list(r, c, c, all_cpts);
    if (!r.failed() && r.c.peek() != '~') r.state.syntax_error = 1;
  }
  if (r.state.syntax_error || r.state.not_found) {
    error_alert(r.state.syntax_error ? kMalformedPathAlert : kPathLeadsNowhereAlert);
    return false;
  }
  rebuild_channels_list();
  refresh_layer_controls(true);
  refresh_layers_palette();
  update_menu_state();
  return true;
}

bool item_selection_path_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  std::string text;
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("item_selection_path", item_selection_path_command) == 0 &&
             register_script_opcode(kItemSelectionPathOpcode, item_selection_path_command, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      const bool all = script_match_keyword(cursor, "all_cpts");
      return parse_selection_path_record(cursor, session, kItemSelectionPathOpcode, all ? 1 : 0);
    }
    case kScriptPrint: {
      if (!header || !read_selection_path_text(session, text)) return false;
      const bool all = (header->sub_code & 1) != 0;
      script_print_line(std::string("item_selection_path ") + (all ? "all_cpts " : "") + "size " +
                        std::to_string(text.size()) + "\n");
      print_path_lines(text);
      return true;
    }
    case kScriptPlay: {
      if (!header || !read_selection_path_text(session, text)) return false;
      if (current_canvas) current_canvas->set_current_layer(nullptr);
      const auto all = static_cast<uint8_t>(header->sub_code & 1);
      put_selection_path_record(nullptr, kItemSelectionPathOpcode, all, text.data(), static_cast<int32_t>(text.size()));
      return apply_item_selection_path(text.data(), static_cast<int32_t>(text.size()), all);
    }
    case kScriptDescribe: {
      const int32_t at = session_tell(session);
      int32_t size = 0;
      describe_script_long_param(kSizeLabel, at, 1, kLargestText);
      if (session_get_bytes(session, &size, 4, kScriptLongs) != kSessionDelivered || size < 0) return false;
      for (int32_t done = 0; done < size; done += kDescribedRun) {
        const int32_t run = size - done < kDescribedRun ? size - done : kDescribedRun;
        describe_script_text_block(kTextLabel, session_tell(session), run);
        char skipped[kDescribedRun];
        if (session_get_bytes(session, skipped, run, kScriptRaw) != kSessionDelivered) return false;
      }
      return true;
    }
    default:
      return true;
  }
}
