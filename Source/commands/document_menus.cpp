/*
 * Fills menus from the open documents and the template list, and sets the global clone source that
 * the check marks are compared with. The Window menu is trimmed and refilled in place, while the
 * clone-source submenu is replaced by a new menu object. A document chosen as clone source and a
 * replayed script command can both reach make_clone_source, but only the first path records the
 * choice and moves the check marks itself. The script handler stores documents by name and looks
 * the name up among the open ones at playback.
 */
#include "commands/document_menus.h"

#include <cstring>
#include <string>

#include "app/frame/menu_bars.h"
#include "app/text/string_lists.h"
#include "app/text/text_conversions.h"
#include "app/text/ui_texts.h"
#include "branding/welcome_documents.h"
#include "files/movies/frame_navigation.h"
#include "commands/clone_source_records.h"
#include "commands/command_bar_menus.h"
#include "commands/CommandBarManager.h"
#include "commands/control_binding.h"
#include "commands/menu_table.h"
#include "commands/template_menu_text.h"
#include "content/contents_manager.h"
#include "content/library_commands.h"
#include "content/workspace_commands.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "effects/effect_entries.h"
#include "effects/underpainting_commands.h"
#include "paint/clone_points.h"
#include "plugins/plugin_flags.h"
#include "scripts/script_player.h"
#include "QZCharset.h"
#include "scripts/pstring_records.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_menu.h"
#include "tbx_window.h"
#include "windows/BrslEditArea.h"
#include "windows/document_commands.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "content/pattern_selector.h"
#include "effects/impasto_surface.h"

namespace {

const unsigned char kDividingLine[] = "\x02(-";
const unsigned char kBlank[] = "\x01 ";
constexpr int16_t kFrameTextList = 400;
constexpr int16_t kCloneSourceItemText = 156;
constexpr int16_t kTemplateNameBytes = 25;
constexpr int16_t kCloneSourceControl = 138;
constexpr int16_t kCloneSourceLabel = 38;
constexpr int16_t kMovieFramesPlayback = 3;
constexpr const char* kSetCloneSourceName = "Set Clone Source";
constexpr const char* kFollowFramesKeyword = "follow_frames";

// The null test matters: with neither a clone source nor a current pattern the two pointers could
// be equal, and the item would be checked for nothing.
bool pattern_is_clone_source() { return clone_source != nullptr && clone_source == current_pattern_picture(); }

void check_clone_source_items() {
  TbxMenuHandle menu = menu_item_ref_by_name("MenuFile|Clone_Source").menu;
  if (!menu) return;
  tbx_check_menu_item(menu, 1, pattern_is_clone_source());
  // Item 1 is the pattern, so documents count from 2 in window_menu_documents order.
  // rebuild_clone_source_menu numbers them the same way, and the two must stay in step or the
  // marks land on the wrong documents.
  int16_t item = 2;
  for (BrslEditArea* area : window_menu_documents())
    tbx_check_menu_item(menu, item++, area->GetCanvas() && clone_source == area->GetCanvas());
}

// The item is appended blank and given its text afterwards, because appending reads characters
// such as the "(" of the dividing line as instructions. A window title holding one would otherwise
// change the item instead of being shown.
void append_titled_item(TbxMenuHandle menu, BrslEditArea* area) {
  tbx_append_menu_item(menu, kBlank);
  unsigned char title[256] = {};
  if (area->GetToolboxWindow()) tbx_get_window_title(area->GetToolboxWindow(), title);
  tbx_set_menu_item_text(menu, tbx_count_menu_items(menu), title);
}

void rebuild_window_menu_items(TbxMenuHandle menu) {
  // The dividing line sits just before the first document item. With first = 10 the loop leaves
  // items 1 to 8, the line becomes item 9 and the first document item 10.
  const int16_t first = menu_bar_globals().window_menu_first_document_item;
  while (tbx_count_menu_items(menu) > first - 2) tbx_delete_menu_item(menu, tbx_count_menu_items(menu));
  tbx_append_menu_item(menu, kDividingLine);
  const ItemData* set_current = find_item_data_by_name("MenuWindow|SetCurrentImage");
  for (BrslEditArea* area : window_menu_documents()) {
    append_titled_item(menu, area);
    const int16_t item = tbx_count_menu_items(menu);
    const std::wstring name = area->GetCanvas() ? mb_to_w(w_to_mb(utf8_to_w(area->GetCanvas()->file_name))) : std::wstring();
    // Replaces the window title that append_titled_item has just put there with the document's
    // file name.
    SetMenuItemTextUnicode(menu, static_cast<uint16_t>(item), name.c_str());
    if (set_current) {
      // Each document item carries the same tag, that of the SetCurrentImage command, so the tag
      // alone does not tell which document was picked.
      const uint32_t tag = item_data_tag(set_current);
      tbx_attach_menu_item_data(menu, item, kCommandPropertyCreator, kCommandPropertyTag, sizeof tag, &tag);
    }
    tbx_check_menu_item(menu, item, area == current_edit_area());
  }
}

// A new menu object under the same id each time; only the map entry may be held across it.
void rebuild_clone_source_menu() {
  MenuItemRef& ref = menu_item_ref_by_name("MenuFile|Clone_Source");
  if (!ref.menu) return;
  // The id and the old handle are copied out first: the new menu needs the same id, and the map
  // entry is pointed at the new menu before this function ends.
  const int16_t id = ref.menuId;
  TbxMenuHandle old = ref.menu;
  remove_menu_from_manager(id);
  tbx_uninstall_menu(id);
  std::wstring title;
  look_up_ui_text("MenuFile|Clone_Source", title);
  unsigned char ptitle[256] = {};
  pstring_from_wide(ptitle, title.c_str());
  TbxMenuHandle menu = tbx_create_menu(id, ptitle);
  if (!menu) return;
  free_program_menu(old);
  keep_program_menu(menu);
  add_menu_to_manager(menu);
  // Later lookups by name must find the new menu, since the old object has just been freed.
  set_menu_item_ref_menu("MenuFile|Clone_Source", menu);
  tbx_append_menu_item(menu, kBlank);
  unsigned char text[256] = {};
  if (get_indexed_pstring(text, kFrameTextList, kCloneSourceItemText)) tbx_set_menu_item_text(menu, 1, text);
  insert_menu_item_name(id, 1, kSetCloneSourceName);
  tbx_check_menu_item(menu, 1, pattern_is_clone_source());
  int16_t item = 2;
  for (BrslEditArea* area : window_menu_documents()) {
    append_titled_item(menu, area);
    // The document items share the name of item 1, so only the item number tells them apart.
    insert_menu_item_name(id, item, kSetCloneSourceName);
    tbx_check_menu_item(menu, item, area->GetCanvas() && clone_source == area->GetCanvas());
    ++item;
  }
  tbx_install_menu(menu, -1);
}

}  // namespace

// Neither records the choice nor touches the check marks, so a script being played can call it
// without recording its own command again.
void make_clone_source(canvas* source) {
  clone_source = source;
  pending_change_flags |= kPendingCloneSourceChanged;
  redraw_if_impasto_lit();
  reset_clone_points();
  clone_source_is_movie = 0;
  // A source chosen here no longer follows the current movie's frames.
  movie_clone_sync().active = 0;
}

void build_template_menu() {
  TbxMenuHandle menu = menu_item_ref_by_name("MenuFile|Open_Template").menu;
  if (!menu) return;
  for (int16_t n = tbx_count_menu_items(menu); n > 0; --n) tbx_delete_menu_item(menu, 1);
  int16_t k = 0;
  for (TemplateEntry& entry : template_list()) {
    ++k;
    // Shortens the name inside the template list itself, as entry is a reference. The path is left
    // alone, and open_template_item opens by path.
    abbreviate_middle(entry.name, kTemplateNameBytes);
    const std::wstring name = mb_to_w(entry.name);
    const std::wstring text = template_menu_text(name);
    // Appended literally, so that characters in a template's name are not read as item
    // instructions.
    tbx_append_literal_menu_item(menu, text.c_str());
  }
  grey_submenu_item_when_empty("MenuFile|File", "MenuFile|Open_Template");
}

void open_template_item(int16_t item) {
  const auto& templates = template_list();
  // Items count from 1 and the list from 0: with three templates, item 3 opens templates[2], while
  // items 0 and 4 do nothing.
  if (item < 1 || item > static_cast<int16_t>(templates.size())) return;
  open_template_file(templates[static_cast<size_t>(item - 1)].path);
}

// A template opens as a new untitled document, named and placed like a new one.
int16_t open_template_file(const char* path) {
  canvas* before = current_canvas;
  const int16_t opened = open_document_from_path(path, "", 0);
  canvas* c = current_canvas;
  // If the current document did not change, there is nothing new to rename. Going on would turn
  // the document that was already current into an untitled one.
  if (!c || c == before) return opened;
  const std::string name = next_default_document_name();
  c->name = name;
  if (ContentsManager* contents = ContentsManager::Instance()) c->set_folder_path(contents->GetFolderPath(kUserContentFolder).StrGet());
  c->set_file_name(name);
  c->has_file = 0;
  // Comes after the renaming, so that the new document starts out as unchanged.
  set_document_changed(c->document_changed, false);
  c->update_window_title();
  // Listed when it opened, under the template's file name.
  rebuild_document_menus();
  return opened;
}

void rebuild_document_menus() {
  TbxMenuHandle window_menu = menu_item_ref_by_name("MenuWindow|Window").menu;
  if (window_menu) {
    // Trimmed before the test for open documents, so that closing the last one also takes away its
    // item and the dividing line.
    const int16_t first = menu_bar_globals().window_menu_first_document_item;
    while (tbx_count_menu_items(window_menu) > first - 2) tbx_delete_menu_item(window_menu, tbx_count_menu_items(window_menu));
  }
  if (window_menu_documents().empty()) return;
  if (window_menu) rebuild_window_menu_items(window_menu);
  rebuild_clone_source_menu();
  rebuild_photo_panel_document_menu();
}

void set_clone_source_document(canvas* source) {
  if (!source) return;
  // Must come before check_clone_source_items, which compares each document with the clone source
  // set here.
  make_clone_source(source);
  record_set_clone_source(source);
  redraw_bound_controls(kCloneSourceControl, false);
  check_clone_source_items();
  if (tracing_paper_shown) redraw_all_documents();
}

bool set_clone_source_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  unsigned char name[256] = {};
  switch (mode) {
    case kScriptRegister:
      // Registration succeeds only if both calls return 0; when the name is refused, the opcode is
      // not registered.
      return register_script_command_name("set_clone_source", set_clone_source_handler) == 0 &&
             register_script_opcode(kSetCloneSourceOpcode, set_clone_source_handler, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      // A movie clone source, which follows the frames, says so after the name.
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int16_t follows = 0;
      if (!cursor || !script_parse_quoted_pstring(cursor, name)) return false;
      // The keyword is optional, and follows stays 0 when the line ends after the name. A line
      // ending in "follow_frames 0" is stored just like one without the keyword, so printing it
      // back leaves the keyword out.
      if (!script_at_end_of_line(cursor) && !script_parse_short_arg(cursor, kFollowFramesKeyword, &follows, 0, 1))
        return false;
      if (!script_expect_end_of_line(cursor)) return false;
      put_set_clone_source(cursor->session ? cursor->session : session, name,
                           follows ? kCloneSourceFollowsFrames : 0);
      return true;
    }
    case kScriptPrint: {
      if (!session_get_pstring_payload(session, header, name)) return false;
      std::string line = "set_clone_source " + quoted_script_pstring(name);
      if (header && header->sub_code == kCloneSourceFollowsFrames) line += std::string(" ") + kFollowFramesKeyword + " 1";
      script_print_line(line + "\n");
      return true;
    }
    case kScriptPlay: {
      if (!session_get_pstring_payload(session, header, name)) return false;
      const auto* state = static_cast<const PlaybackState*>(argument);
      // While movie frames are being played, a movie clone source already in use is kept; the
      // recorded command would otherwise replace it.
      if (state && state->kind == kMovieFramesPlayback && clone_source_is_movie) return true;
      for (ListNode* n = document_list().next; n && n != &document_list(); n = n->next) {
        canvas* c = document_of_link(n);
        unsigned char file[256] = {};
        if (!c) continue;
        clone_source_record_name(c, file);
        // The lengths are compared first, then the bytes exactly, so case counts. With two open
        // documents of the same name, the first in the list is taken.
        if (file[0] == name[0] && std::memcmp(file + 1, name + 1, name[0]) == 0) {
          // Following the frames needs a document with a frame stack; without one, the document
          // becomes an ordinary clone source even if the record asks for following.
          if (header && header->sub_code == kCloneSourceFollowsFrames && c->frame_stack) make_movie_clone_source(c);
          else make_clone_source(c);
          break;
        }
      }
      return true;
    }
    case kScriptDescribe: {
      // Reading the payload moves the session's position, and the difference gives the block's
      // size: from 100 to 112 is 12 bytes.
      const size_t start = session_tell(session);
      if (!session_get_pstring_payload(session, header, name)) return false;
      describe_script_data_block(kCloneSourceLabel, static_cast<int32_t>(start),
                                 static_cast<int32_t>(session_tell(session) - start));
      return true;
    }
    default:
      return true;
  }
}
