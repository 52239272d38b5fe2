/*
 * Turns an item of the image portfolio into a layer or group of the current document. The item is
 * read from the open library, linked into the layer tree, made current and given an undo record,
 * and then the window's lists and controls are refreshed. Recording is suspended during that work,
 * and a single place record is written once it is restored. A second pair of functions translates
 * the default library's name between the program's form and the form used in scripts.
 */
#include "content/portfolio_place.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "content/contents_manager.h"
#include "content/image_portfolio.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/undo/undo_checkpoint.h"
#include "Framework/CStringSubstitution.h"
#include "scripts/pstring_records.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_player.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/floating_selections.h"
#include "selection/frisket.h"
#include "selection/layer_moves.h"
#include "selection/selection_commands.h"
#include "tbx_memory.h"
#include "tbx_text.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "win32_strings.h"

namespace {

constexpr int16_t kLayerNamesList = 400;
constexpr int16_t kFloatingSelectionName = 115;
constexpr uint32_t kFrisketMarkedFlag = kFrisketMarked;

// Copies the length byte and at most limit characters; bytes of the target past the new length
// keep their old content, and no terminator is added.
void copy_pstring(const unsigned char* from, unsigned char* to, size_t limit = 255) {
  const size_t n = std::min<size_t>(from[0], limit);
  to[0] = static_cast<unsigned char>(n);
  std::memcpy(to + 1, from + 1, n);
}

bool same_pstring(const unsigned char* a, const unsigned char* b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// A marked frisket of a placed layer is active too (a group's members by the same rule).
void activate_marked_friskets(ListHead& list) {
  if (list_head_empty(list)) return;
  // The list is circular, so the walk ends when it comes back to its head.
  for (ListNode* n = list.next; n != &list; n = n->next) {
    Frisket* f = Frisket::from_link(n);
    if (f->is_group) activate_marked_friskets(f->children);
    else if (f->flags & kFrisketMarkedFlag) f->flags |= kFrisketActive;
  }
}

// Links the placed item in: right after the current layer (a floating selection is merged into
// its holder first), or last in the canvas's own list.
void insert_placed_item(canvas* c, cruiser* item) {
  // With no current layer there is no neighbour to take a level from, so the item goes in at level
  // 1.
  if (!canvas_has_current_layer(c)) {
    item->tree_level = 1;
    list_append(c->children, item->link);
    return;
  }
  cruiser* current = c->current_layer;
  item->tree_level = current->tree_level;
  cruiser* holder = find_layer_parent_group(*c, current);
  // An image layer held by another image layer is a floating selection. The item is linked beside
  // it before the merge, while its link still marks the position.
  if (holder && holder != c && holder->kind == kind_image_layer && current->kind == kind_image_layer) {
    std::wstring name;
    // This replaces the item's own name; if the string cannot be fetched, the name given by the
    // caller stays.
    if (get_indexed_wstring(name, kLayerNamesList, kFloatingSelectionName)) item->name = plat::to_utf8(name);
    list_prepend(current->link, item->link);
    commit_layer_into_lower(c, current, false);
    deselect_layers(c, false);
    return;
  }
  deselect_layers(c, false);
  list_prepend(current->link, item->link);
}

void put_place_record(ScriptSession* session, ShortPoint point, const unsigned char* name) {
  const std::vector<uint8_t> padded = padded_pstring(name);
  // The length counts the 8-byte header, 4 bytes of coordinates and the padded name. A name of 5
  // characters takes 6 bytes with its length byte, which gives 12 + 6 = 18.
  const ScriptRecordHeader header{kPortfolioPlaceOpcode, 0, static_cast<int32_t>(12 + padded.size())};
  const int16_t words[2] = {point.h, point.v};
  if (session) {
    session_put_bytes(session, &header, 8, kScriptHeader);
    session_put_bytes(session, words, 4, kScriptWords);
    session_put_bytes(session, padded.data(), static_cast<int32_t>(padded.size()), kScriptRaw);
    return;
  }
  record_to_all_sessions(&header, 8, kScriptHeader);
  record_to_all_sessions(words, 4, kScriptWords);
  record_to_all_sessions(padded.data(), static_cast<int32_t>(padded.size()), kScriptRaw);
}

}  // namespace

void select_portfolio_item(ItemRef item) {
  ImagePortfolioState& state = image_portfolio_state();
  // The reference is stored before the record is read. If the record is missing or of another
  // type, the reference has changed but item_name still holds the earlier name.
  state.item_reference = item;
  uint32_t type = 0;
  TbxHandle record = read_library_record(image_portfolio_items(), item, &type);
  if (!record) return;
  if (type == kItemRecordType) copy_pstring(reinterpret_cast<const unsigned char*>(*record) + kItemNameAt, state.item_name, kItemNameLimit);
  tbx_free_handle(record);
}

void set_current_portfolio_image(ItemRef item) { select_portfolio_item(item); }

bool place_portfolio_item(ShortPoint point, const unsigned char* name, ItemRef item) {
  // Commands run while placing must not write records of their own, since the one place record
  // stands for the whole action.
  const uint8_t saved = suspend_recording();
  ItemLibraryFile* library = image_portfolio_items();
  canvas* c = current_canvas;
  cruiser* placed = nullptr;
  if (library && c && name) {
    if (item.block == -1) find_library_item(library, name, &item);
    placed = read_library_item(library, item, true, 1, true, &point);
  }
  if (placed) {
    const std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
    std::string shown;
    // A name stored as a marker is shown as its substituted text; when there is no substitution
    // the stored text is used as it is.
    if (!CStringSubstitution::Instance()->SubstituteString(text, shown)) shown = text;
    placed->name = shown;
    auto* image = dynamic_cast<picture*>(placed);
    if (placed->kind == kind_group) recompute_group_bounds(placed);
    c->current_mask_enabled = c->current_mask_inverted = 0;
    if (image) image->draw_restricted = image->draw_inside = 0;
    placed->selected = 1;
    insert_placed_item(c, placed);
    c->set_current_layer(placed);
    if (begin_undo_record(c, undo_layer_added, kPortfolioPlaceOpcode, false)) {
      if (UndoRecord* r = newest_undo_record(c)) {
        // No object before and the placed one after: the step describes an addition, not a
        // replacement.
        r->first_object = nullptr;
        r->second_object = placed;
      }
    }
    set_document_changed(c->document_changed, true);
    if (image) activate_marked_friskets(image->frisket_list);
    make_layer_current(c, placed);
    select_tool(Vantyr::Brisal::Tools::kLayerAdjusterTool);
    rebuild_channels_list();
    refresh_layer_controls(true);
    update_layer_area(c, placed);
  }
  // The saved state has to come back before the record is written, or the suspension would cover
  // that record too.
  set_recording_suspended(saved);
  if (name) put_place_record(nullptr, point, name);
  update_menu_state();
  return placed != nullptr;
}

bool place_portfolio_image(ShortPoint point, const unsigned char* name, ItemRef item) {
  return place_portfolio_item(point, name, item);
}

void portfolio_name_for_script(const unsigned char* name, unsigned char* out) {
  unsigned char own[256] = {};
  ContentsManager::GetContentName(own, kImagePortfolioContentKind, 0);
  // The match is byte for byte, so a name that differs in case passes through unchanged, as does
  // each name when the default's own name comes back empty.
  if (own[0] && same_pstring(name, own)) ContentsManager::GetContentName(out, kImagePortfolioContentKind, 1);
  else copy_pstring(name, out);
}

void portfolio_name_from_script(const unsigned char* name, unsigned char* out) {
  unsigned char scripts[256] = {};
  ContentsManager::GetContentName(scripts, kImagePortfolioContentKind, 1);
  if (scripts[0] && same_pstring(name, scripts)) ContentsManager::GetContentName(out, kImagePortfolioContentKind, 0);
  else copy_pstring(name, out);
}
