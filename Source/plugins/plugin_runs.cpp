#include "plugins/plugin_runs.h"

#include "plugins/filter_category_menus.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/file_choosing.h"
#include "app/files/FolderRef.h"
#include "app/files/file_system_calls.h"
#include "app/text/string_lists.h"
#include "app/text/text_conversions.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_bounds.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_pool.h"
#include "files/new_image_settings.h"
#include "plugins/modules/module_menus.h"
#include "plugins/modules/module_runs.h"
#include "plugins/plugin_host.h"
#include "shapes/shape_geometry.h"
#include "tbx_alert.h"
#include "tbx_event.h"
#include "tbx_file.h"
#include "tbx_fixed.h"
#include "tbx_resource.h"
#include "TbxEventRecord.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "win32_strings.h"

namespace {

constexpr int16_t kBoundsUnreadable = 10;
constexpr int16_t kFileUnopened = 1;
constexpr int32_t kLineBlock = 512;
constexpr size_t kLineLimit = 255;
constexpr int16_t kDocumentMargin = 20;
constexpr char kBoundingBoxComment[] = "%%BoundingBox:";
constexpr uint32_t kEpsType = fourcc("EPSF");
constexpr uint32_t kTextType = fourcc("TEXT");

// The folder the plug-in file dialogs opened last.
FolderRef& plugin_dialog_folder() {
  static FolderRef folder;
  return folder;
}

// Lines of a file read in whole blocks; a line ends at CR, LF or NUL and keeps at most 255
// characters.
class LineReader {
 public:
  explicit LineReader(int16_t file) : file_(file) {}
  bool next(std::string& line) {
    line.clear();
    bool any = false;
    while (true) {
      if (at_ == count_) {
        count_ = kLineBlock;
        at_ = 0;
        const TbxResult r = tbx_read_file(file_, &count_, block_);
        if (count_ <= 0 || (r != 0 && count_ == 0)) {
          count_ = 0;
          return any;
        }
      }
      const char c = block_[at_++];
      any = true;
      if (c == '\r' || c == '\n' || c == '\0') return true;
      if (line.size() < kLineLimit) line.push_back(c);
    }
  }

 private:
  int16_t file_;
  char block_[kLineBlock] = {};
  int32_t count_ = 0;
  int32_t at_ = 0;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One number of the box: blanks, an optional sign, at most four integer digits, a fraction of
// which four digits count.
bool parse_box_number(const std::string& text, size_t& at, Fixed* out) {
  while (at < text.size() && static_cast<unsigned char>(text[at]) >= 1 && static_cast<unsigned char>(text[at]) <= 32)
    ++at;
  const bool negative = at < text.size() && text[at] == '-';
  if (negative) ++at;
  int32_t whole = 0;
  int digits = 0;
  while (at < text.size() && is_digit(text[at])) {
    if (++digits > 4) return false;
    whole = whole * 10 + (text[at++] - '0');
  }
  int32_t fraction = 0, scale = 1;
  int fraction_digits = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && is_digit(text[at])) {
      if (fraction_digits < 4) {
        fraction = fraction * 10 + (text[at] - '0');
        scale *= 10;
      }
      ++fraction_digits;
      ++at;
    }
  }
  if (digits == 0 && fraction_digits == 0) return false;
  Fixed value = static_cast<Fixed>(whole << 16) + (fraction_digits ? tbx_fixed_ratio(fraction, scale) : 0);
  *out = negative ? -value : value;
  return true;
}

int16_t whole_units(Fixed v) { return static_cast<int16_t>((v + kFixedOne / 2) >> 16); }

PluginEntry* entry_at(PluginItemList& list, int16_t position, bool only_with_menu_item) {
  int16_t seen = 0;
  for (PluginEntry* e = list.first; e; e = e->next) {
    if (only_with_menu_item && !e->menu_flag) continue;
    if (++seen == position) return e;
  }
  return nullptr;
}

// The run itself: one lock frames the selectors, so the plug-in is reloaded once for them.
int32_t run_item(PluginEntry* item, void* block) {
  TbxEventRecord event;
  tbx_peek_event(0xFFFF, &event);
  const int16_t resource_file = tbx_selected_resource_file();
  int32_t result = lock_plugin(item, true);
  if (result != 0) return result;
  if (event.modifiers & kTbxControlKey) {
    result = send_plugin_selector(item, kAboutSelector, nullptr);
  } else if (item->kind == kPluginItemAcquire || item->kind == kPluginItemExport ||
             item->kind == kPluginItemAcquireHidden) {
    result = send_plugin_selector(item, kGetFileFormatParametersSelector, block);
    if (result == 0) result = send_plugin_selector(item, kGoFileFormatSelector, block);
  } else if (item->kind == kPluginItemFloater) {
    // The new layer and whatever its first options do to it (growing it, say) are one operation.
    const UndoGroupScope one_step(current_canvas);
    result = send_plugin_selector(item, kFloaterMenuHitSelector, block);
  } else {
    result = send_plugin_selector(item, kGetFilterParametersSelector, block);
    if (result == 0) result = send_plugin_selector(item, kGoFilterSelector, block);
  }
  unlock_plugin(item);
  tbx_select_resource_file(resource_file);
  return result;
}

int16_t position_of(const PluginItemList& list, const PluginEntry* entry) {
  int16_t at = 0;
  for (const PluginEntry* e = list.first; e; e = e->next) {
    ++at;
    if (e == entry) return at;
  }
  return 0;
}

void file_format_block(PluginFileFormatMessage& m, const PluginEntry* item, const FileLocation& file, int32_t mode) {
  m.head.plugin_value = item->plugin_value;
  m.volume = file.volume;
  m.directory_id = file.parentId;
  std::memcpy(m.name, file.name, static_cast<size_t>(file.name[0]) + 1);
  m.option = mode;
}

// The shapes' and the top-level groups' bounds, whatever the plug-in left.
void tidy_new_document() {
  canvas* c = current_canvas;
  if (!c) return;
  LayerWalker walk;
  walk.Init(&c->children, true, true);
  while (cruiser* item = walk.Next())
    if (item->kind == kind_shape) update_object_bounds(item);
  for (ListNode* n = c->children.next; n && n != &c->children; n = n->next)
    if (cruiser::from_link(n)->kind == kind_group) recompute_group_bounds(cruiser::from_link(n));
}

void show_unreadable_bounds(const FileLocation& file) {
  std::wstring format, name;
  get_indexed_wstring(format, kPluginNamingList, kUnreadableBoundsItem);
  wstring_from_pstring(name, file.name);
  if (size_t at = format.find(L"%s"); at != std::wstring::npos) format.replace(at, 2, name);
  unsigned char text[256] = {};
  pstring_from_wide(text, format.c_str());
  tbx_set_alert_params(text, nullptr, nullptr, nullptr);
  show_alert_style3(kUnreadableBoundsAlert);
}

}  // namespace

int16_t read_eps_bounding_box(const FileLocation& file, EpsBoundingBox* box) {
  int16_t ref = 0;
  if (tbx_open_file(file.volume, file.parentId, file.name, kTbxPermRead, &ref) != 0) return kFileUnopened;
  LineReader lines(ref);
  std::string line;
  if (lines.next(line) && line.rfind("%!PS", 0) != 0) {
    tbx_close_file(ref);
    return kBoundsUnreadable;
  }
  bool found = line.rfind(kBoundingBoxComment, 0) == 0;
  while (!found && lines.next(line)) found = line.rfind(kBoundingBoxComment, 0) == 0;
  tbx_close_file(ref);
  if (!found) return kBoundsUnreadable;
  size_t at = sizeof(kBoundingBoxComment) - 1;
  Fixed v[4] = {};
  for (Fixed& value : v)
    if (!parse_box_number(line, at, &value)) return kBoundsUnreadable;
  if (box) *box = EpsBoundingBox{v[0], v[1], v[2], v[3]};
  return 0;
}

int16_t invoke_plugin_command(int16_t type, int16_t position, int16_t menu_id, void* filter_parameters) {
  if (type < 0 || type > 2) return 1;
  // Filters hang in the category submenus of modules or of integrated plug-ins.
  PluginItemList* list = type == 0   ? &acquire_plugin_list()
                         : type == 1 ? &export_plugin_list()
                                     : module_category_list(menu_id);
  if (!list) list = filter_category_list(menu_id);
  if (!list) return -1;
  PluginEntry* entry = entry_at(*list, position, true);
  if (!entry) return -1;
  int32_t result = 0;
  if (entry->module_flag) {
    if (type == 0)
      result = run_acquire_module(entry->module_handle);
    else if (type == 1)
      result = run_export_module(entry->module_handle, current_canvas);
    else
      result = run_filter_module(entry->module_handle, current_canvas, filter_parameters);
    return static_cast<int16_t>(result & 0xFFFF);
  }
  // The runners count every entry: the chosen one is handed on at its place among them, so
  // that entries without a menu item before it cannot shift the choice.
  const int16_t at = position_of(*list, entry);
  if (type == 0)
    result = run_acquire_item(at);
  else if (type == 1)
    result = run_export_item(at);
  else
    result = run_plugin_list_item(at, menu_id);
  return static_cast<int16_t>(result);
}

int32_t run_plugin_list_item(int16_t position, int16_t menu_id) {
  PluginItemList* list = filter_category_list(menu_id);
  if (!list) return kPluginErrorParameter;
  PluginEntry* item = entry_at(*list, position, false);
  if (!item) return kPluginErrorParameter;
  PluginFilterMessage block;
  block.plugin_value = item->plugin_value;
  return run_item(item, &block);
}

int32_t run_floater_menu_item(int16_t position) {
  PluginEntry* item = entry_at(plugin_list(), position, false);
  if (!item) return kPluginErrorParameter;
  PluginFloaterLayerMessage block;
  return run_item(item, &block);
}

int32_t export_item_to_file(PluginEntry* item, const FileLocation& file) {
  if (!item) return kPluginErrorParameter;
  item->last_file = file;
  PluginFileFormatMessage block;
  file_format_block(block, item, file, kFileFormatWrite);
  const int32_t result = run_item(item, &block);
  // The file carries the type of the format it was saved as, whatever type its writer gave it,
  // so that the open dialog offers it to the same format's reader.
  TbxFileInfo info;
  if (result == 0 && item->file_type != 0 && tbx_get_file_info(&file, &info) == 0 && info.type != item->file_type) {
    info.type = item->file_type;
    tbx_set_file_info(&file, &info);
  }
  return result;
}

int32_t run_export_item(int16_t position) {
  PluginItemList& list = export_plugin_list();
  if (!list.first) return -1;
  PluginEntry* item = entry_at(list, position, false);
  if (!item) return kPluginErrorParameter;
  BrslDocWindow* front = front_document_window();
  if (!front) return kPluginStopped;
  canvas* c = current_canvas;
  if (!c) return kPluginErrorNoDocument;
  if (front != c->get_doc_window()) return kPluginStopped;
  std::string base = c->file_name;
  if (size_t dot = base.rfind('.'); dot != std::string::npos) base.resize(dot);
  unsigned char default_name[256] = {};
  pstring_from_wide(default_name, plat::from_utf8(base).c_str());
  unsigned char prompt[256] = {};
  get_indexed_pstring(prompt, kPluginNamingList, kExportPromptItem);
  FileLocation chosen;
  if (!choose_save_file_spec(&chosen, prompt, default_name, item->file_type, &plugin_dialog_folder()))
    return kPluginStopped;
  return export_item_to_file(item, chosen);
}

int32_t acquire_item_from_file(PluginEntry* item, const FileLocation& file) {
  if (!item) return kPluginErrorParameter;
  item->last_file = file;
  PluginFileFormatMessage block;
  file_format_block(block, item, file, kFileFormatRead);
  EpsBoundingBox box;
  if (read_eps_bounding_box(file, &box) != 0) {
    show_unreadable_bounds(file);
    return kPluginStopped;
  }
  NewImageSettings& settings = new_image_settings();
  settings.width = static_cast<int16_t>(whole_units(box.right) - whole_units(box.left) + kDocumentMargin);
  settings.height = static_cast<int16_t>(whole_units(box.top) - whole_units(box.bottom) + kDocumentMargin);
  if (!new_document(settings.width, settings.height, settings.resolution, settings.width_unit, settings.height_unit,
                    settings.resolution_unit, settings.paper_color, 0, ""))
    return kPluginStopped;
  const int32_t result = run_item(item, &block);
  // The new document stays open whatever the plug-in answered.
  tidy_new_document();
  return result;
}

int32_t run_acquire_item(int16_t position) {
  PluginItemList& list = acquire_plugin_list();
  if (!list.first) return -1;
  PluginEntry* item = entry_at(list, position, false);
  if (!item) return kPluginErrorParameter;
  unsigned char prompt[256] = {};
  pstring_from_wide(prompt, item->title.c_str());
  const uint32_t types[2] = {item->file_type, kTextType};
  const int16_t type_count = item->file_type == kEpsType ? 2 : 1;
  FileLocation chosen;
  uint32_t chosen_type = 0;
  if (!choose_open_file_spec(&chosen, &chosen_type, prompt, type_count, types, &plugin_dialog_folder()))
    return kPluginStopped;
  return acquire_item_from_file(item, chosen);
}

PluginEntry* file_format_item_for_type(PluginItemList& list, uint32_t type) {
  for (PluginEntry* e = list.first; e; e = e->next)
    if (e->file_type == type && !e->module_flag) return e;
  return nullptr;
}

namespace {

// The folder of a format plug-in's save beside the path the save writes to: the plug-in names the
// file by what it writes to, so it writes under the file's own name in there.
std::filesystem::path plugin_save_folder_of(const std::string& path) {
  return std::filesystem::path(path).concat(".dir");
}

}  // namespace

void clear_plugin_save_folder(const std::string& path) {
  std::error_code error;
  std::filesystem::remove_all(plugin_save_folder_of(path), error);
}

int16_t write_document_with_plugin(uint32_t type, const std::string& path, const std::string& name) {
  PluginEntry* item = file_format_item_for_type(export_plugin_list(), type);
  if (!item) {
    // The format's plug-in is gone (not loaded this run): nothing was written, the earlier file
    // stays, and the artist learns the document was not saved.
    error_alert(kWriteFailedMessage);
    return -1;
  }
  // The file then takes the temporary path; a folder a save cut off left under this name goes
  // first, or the plug-in would write under the temporary name.
  clear_plugin_save_folder(path);
  const std::filesystem::path staging = plugin_save_folder_of(path);
  const bool staged = !name.empty() && file_system_calls().mkdir(staging.c_str(), 0777) == 0;
  const std::string written = staged ? (staging / name).string() : path;
  // The file the document stays in once the save settles: its own name beside the temporary
  // path, which the written file takes; the path itself when no name is given.
  const std::string kept = name.empty() ? path : (std::filesystem::path(path).parent_path() / name).string();
  FileLocation file;
  const FileLocation earlier_file = item->last_file;
  int32_t result = -1;
  bool reported = false;  // the plug-in tells of its own failures
  if (tbx_path_to_file_location(written.c_str(), &file, nullptr) == 0) {
    result = export_item_to_file(item, file);
    reported = result != 0;
  }
  if (staged) {
    if (result == 0 && file_system_calls().rename(written.c_str(), path.c_str()) != 0) result = -1;
    // Whatever the outcome, nothing of the save's folder stays beside the document.
    clear_plugin_save_folder(path);
  }
  // The item remembers the file where it stays, not the temporary path or the folder that is
  // gone; a failed save's file is deleted, so the item keeps the file it named before.
  if (result == 0)
    tbx_path_to_file_location(kept.c_str(), &item->last_file, nullptr);
  else
    item->last_file = earlier_file;
  if (result != 0 && !reported) error_alert(kWriteFailedMessage);
  return result == 0 ? 0 : result == kPluginStopped ? 3 : -1;
}
