/*
 * Finds plug-ins in the user's folder and among those compiled in, starts them, and keeps the
 * items they register until shutdown. load_plugins gathers files, register_plugin_file reads their
 * property lists, and start_plugin_record sends the start-up selector. While that call runs, the
 * plug-in's registrations reach add_plugin_item, which takes the owner from current_plugin_record
 * and sets plugin_registered_flag to show that the record is worth keeping. init_plugin_host_menus
 * has to run before loading, because it can empty lists and because items are placed into the
 * menus it finds. reset_plugin_host ends the cycle by shutting plug-ins down before freeing what
 * they registered.
 */
#include "plugins/plugin_host.h"

#include "files/doc_file_types.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <list>
#include <new>
#include <set>

#include "app/dialogs/alerts.h"
#include "app/text/string_lists.h"
#include "commands/menu_table.h"
#include "plugins/filter_category_menus.h"
#include "plugins/modules/module_menus.h"
#include "plugins/modules/module_record.h"
#include "plugins/plugin_selectors.h"
#include "content/contents_manager.h"
#include "QZFile.h"
#include "QZFileIterator.h"
#include "branding/splash_screen.h"
#include "win32_module.h"
#include "plugins/suites/floater_suite.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "win32_strings.h"

PluginRecord* current_plugin_record = nullptr;
uint8_t plugin_registered_flag = 0;
TbxHandle pending_floater_icon = nullptr;

namespace {

constexpr char kMissingIdentifier[] = "floater/brush plugin missing identifier";
constexpr char kBadFloaterMenuCount[] = "bad floater menu count";
constexpr int32_t kBrushInitError = static_cast<int32_t>(0x494E4954);  // 'INIT'
constexpr int16_t kPluginReportMessage = 8;
constexpr int16_t kBrushNamingList = 27;
constexpr int16_t kBrushNamingItem = 7;
constexpr uint32_t kBrushMenuABit = 0x1;
constexpr uint32_t kBrushMenuBBit = 0x2;
constexpr int16_t kPluginFolderList = 3;
constexpr int16_t kPluginFolderItem = 64;
constexpr int16_t kPluginContentFolder = kVersionContentFolder;
constexpr char kAcquireMenuName[] = "MenuFile|Acquire";
constexpr char kExportMenuName[] = "MenuFile|Export";
constexpr char kEffectsMenuName[] = "MenuEffects|Effects";

// The Acquire and Export submenus (counting the items they came with), the menu of filter modules
// without a category and the Effects menu.
void init_module_host_menus() {
  PluginHostMenus& m = plugin_host_menus();
  auto find = [](const char* name, TbxMenuHandle& menu, int16_t& counter) {
    // A missing menu leaves its counter as it was, and the entry points are still listed without
    // it.
    if (!(menu = menu_item_ref_by_name(name).menu)) return;
    counter = tbx_count_menu_items(menu);
    // Its items are performed by the names the entries give them.
    if (!find_menu_slot(reinterpret_cast<TbxMenuRecord*>(*menu)->menuID)) add_menu_to_manager(menu);
  };
  // Once the Acquire menu is found this block is skipped, so a repeated call keeps the entries and
  // counters gathered since.
  if (!m.acquire_menu) {
    acquire_plugin_list() = PluginItemList{};
    find(kAcquireMenuName, m.acquire_menu, m.acquire_counter);
    export_plugin_list() = PluginItemList{};
    find(kExportMenuName, m.export_menu, m.export_counter);
  }
  init_module_menus();
  // Looked up again on every call and handed straight on, so the category menus work with the
  // current Effects menu.
  m.effects_menu = menu_item_ref_by_name(kEffectsMenuName).menu;
  init_filter_category_menus(m.effects_menu);
}

// Returns the head pointer by reference, so that start_plugin_record and reset_plugin_host can
// relink the list through it.
PluginRecord*& record_list() {
  static PluginRecord* first = nullptr;
  return first;
}

// Created on first use: integrated plug-ins register from their own static initialisers, which
// may run before this file's.
std::list<AI_Integrated_Plugin*>& integrated_plugins() {
  static std::list<AI_Integrated_Plugin*> plugins;
  return plugins;
}

void append(PluginItemList& list, PluginEntry* item) {
  item->next = nullptr;
  item->prev = list.last;
  if (list.last)
    list.last->next = item;
  else
    list.first = item;
  list.last = item;
}

// After `before` (null: at the front).
void insert_after(PluginItemList& list, PluginEntry* before, PluginEntry* item) {
  // With an empty list the new item becomes both first and last; otherwise last stays as it is,
  // since the item goes in front.
  if (!before) {
    item->prev = nullptr;
    item->next = list.first;
    if (list.first) list.first->prev = item;
    list.first = item;
    if (!list.last) list.last = item;
    return;
  }
  item->prev = before;
  item->next = before->next;
  if (before->next)
    before->next->prev = item;
  else
    list.last = item;
  before->next = item;
}

void copy_identifier(unsigned char* to, const unsigned char* from) {
  // The whole buffer is zeroed first, so a null or empty source gives an empty identifier and no
  // stale bytes follow a short one.
  std::memset(to, 0, kPluginIdentifierBytes);
  if (!from || from[0] == 0) return;
  // One byte is taken by the length, so a longer identifier is cut and its length byte is lowered
  // to match.
  const size_t n = std::min<size_t>(from[0], kPluginIdentifierBytes - 1);
  to[0] = static_cast<unsigned char>(n);
  std::memcpy(to + 1, from + 1, n);
}

bool same_identifier(const unsigned char* a, const unsigned char* b) {
  // The lengths are compared first, which keeps memcmp within both strings. Upper and lower case
  // count as different.
  return a && b && a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// Byte-wise over the shorter length; a shorter text is smaller when equal so far.
bool text_greater(const std::string& text, const std::string& name) {
  // For "Ab" against "Abc" two bytes are compared and found equal, then 2 > 3 is false, so "Ab"
  // sorts first. Capitals come before small letters: "b" (0x62) is greater than "Z" (0x5A).
  const size_t n = std::min(text.size(), name.size());
  const int order = std::memcmp(text.data(), name.data(), n);
  if (order != 0) return order > 0;
  return text.size() > name.size();
}

std::string pstring_text(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

void add_brush_menu_item(PluginEntry* item) {
  PluginHostMenus& m = plugin_host_menus();
  auto into = [&](TbxMenuHandle menu, int16_t& counter) {
    if (menu) {
      tbx_append_literal_menu_item(menu, item->title.c_str());
    }
    // The number is the counter's value before the step, so the first two brushes of menu A get
    // 100 and 101. It advances even without a menu, which keeps the numbering the same when the
    // resource is missing.
    item->brush_number = counter++;
  };
  // Menu A wins when a brush sets both bits.
  if (item->flags & kBrushMenuABit) {
    into(m.brush_menu_a, m.brush_counter_a);
  } else if (item->flags & kBrushMenuBBit) {
    into(m.brush_menu_b, m.brush_counter_b);
  } else {
    // A brush that names neither menu is still listed; the user hears why it has no item.
    unsigned char format[256] = {0};
    get_indexed_pstring(format, kBrushNamingList, kBrushNamingItem);
    std::string text = pstring_text(format);
    const std::string title = plat::narrow(item->title);
    // The title is put in by plain replacement of the first "%s", so percent signs within the
    // title are not read as format codes.
    if (size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, title);
    report_plugin_error(kPluginReportMessage, kBrushInitError, text.c_str());
  }
  // Set for a brush without a menu too: here it means that the item is listed.
  item->menu_flag = 1;
  append(brush_plugin_list(), item);
}

}  // namespace

PluginItemList& plugin_list() {
  static PluginItemList list;
  return list;
}
PluginItemList& brush_plugin_list() {
  static PluginItemList list;
  return list;
}
PluginItemList& acquire_plugin_list() {
  static PluginItemList list;
  return list;
}
PluginItemList& export_plugin_list() {
  static PluginItemList list;
  return list;
}
PluginItemList& output_preview_list() {
  static PluginItemList list;
  return list;
}

PluginHostMenus& plugin_host_menus() {
  static PluginHostMenus menus;
  return menus;
}

void init_plugin_host_menus() {
  PluginHostMenus& m = plugin_host_menus();
  if (!m.dynamic_layer_menu) {
    // The menu belongs to the menu bars and may not exist yet; while it is missing, a later call
    // looks for it again.
    if (TbxMenuHandle menu = menu_item_ref_by_name(kDynamicLayerMenuName).menu) {
      m.dynamic_layer_menu = menu;
      // Items listed before the menu was known would not match its items.
      if (!m.dynamic_layer_menu_sought) plugin_list() = PluginItemList{};
      tbx_install_menu(menu, -1);
    }
    m.dynamic_layer_menu_sought = 1;
  }
  if (!m.brush_menu_a) {
    m.brush_menu_a = tbx_load_menu(kBrushMenuA);
    if (m.brush_menu_a) tbx_install_menu(m.brush_menu_a, -1);
    // Menu B is looked for only while menu A is missing, because the whole block is skipped once A
    // is loaded.
    if (!m.brush_menu_b) m.brush_menu_b = tbx_load_menu(kBrushMenuB);
    // The list is emptied only the first time: a later call must not lose registered brushes
    // because the menu resource is missing.
    if (!m.brush_menus_sought) brush_plugin_list() = PluginItemList{};
    m.brush_menus_sought = 1;
  }
  init_module_host_menus();
}

void free_plugin_host_menus() {
  PluginHostMenus& m = plugin_host_menus();
  for (TbxMenuHandle* menu : {&m.brush_menu_a, &m.brush_menu_b}) {
    if (*menu) tbx_free_menu(*menu);
    *menu = nullptr;
  }
  // Only the handle is forgotten here. Clearing it and the two sought marks makes the next
  // init_plugin_host_menus begin its search anew.
  m.dynamic_layer_menu = nullptr;
  m.dynamic_layer_menu_sought = 0;
  m.brush_menus_sought = 0;
}

void add_plugin_item(int16_t first_value, int32_t second_value, int16_t kind, const std::wstring& category,
                     const std::wstring& title,
                     const unsigned char* identifier, int16_t extra_value, uint32_t file_type,
                     uint32_t plugin_value, uint32_t flags) {
  const bool named = identifier && identifier[0] != 0;
  // Refused before plugin_registered_flag is set: a plug-in whose only item lacks its identifier
  // counts as having registered nothing, and start_plugin_record drops it.
  if ((kind == kPluginItemFloater || kind == kPluginItemBrush) && !named) {
    alert_message_text(kMissingIdentifier);
    return;
  }
  // Set before the item is created and placed, so the record is kept even if the floater menu then
  // refuses the item.
  plugin_registered_flag = 1;
  PluginEntry* item = new (std::nothrow) PluginEntry;
  if (!item) return;
  item->kind = kind;
  item->first_value = first_value;
  item->second_value = second_value;
  item->extra_value = extra_value;
  item->file_type = file_type;
  item->plugin_value = plugin_value;
  item->flags = flags;
  // Null when no plug-in is being started. The use counting ignores such an item, since the count
  // lives in the record.
  item->owner = current_plugin_record;
  item->title = title.substr(0, kPluginTitleLimit);
  copy_identifier(item->identifier, named ? identifier : nullptr);
  switch (kind) {
    case kPluginItemAcquire:
    // Hidden kinds share the list of their visible counterparts; the kind stored in the item tells
    // them apart.
    case kPluginItemAcquireHidden:
      append(acquire_plugin_list(), item);
      break;
    case kPluginItemExport:
    case kPluginItemExportHidden:
      append(export_plugin_list(), item);
      // Save As offers the format the plug-in writes.
      if (kind == kPluginItemExport) add_export_type(file_type);
      break;
    case kPluginItemFloater:
      // A kind the menu refused is listed nowhere: nothing would ever give it back.
      add_floater_menu_item(item);
      // menu_flag is set at the very end of a successful insertion, so a clear flag means no list
      // points to the item and deleting it leaves nothing dangling.
      if (!item->menu_flag) delete item;
      break;
    case kPluginItemBrush:
      add_brush_menu_item(item);
      break;
    case kPluginItemOutputPreview:
      append(output_preview_list(), item);
      break;
    // Whatever is none of the kinds above is treated as a filter, the one case that uses the
    // category.
    default:
      add_filter_menu_item(item, category);
      break;
  }
}

int32_t add_floater_menu_item(PluginEntry* item) {
  if (!item) return 0;
  PluginItemList& list = plugin_list();
  TbxMenuHandle menu = plugin_host_menus().dynamic_layer_menu;
  // List and menu are matched by position, so inserting while their counts differ would pair
  // titles with the wrong plug-ins. Without a menu there is nothing to compare and the item is
  // just listed.
  if (menu && tbx_count_menu_items(menu) != list.menu_count) return alert_message_text(kBadFloaterMenuCount);
  ++list.menu_count;
  int16_t position = 0;
  // Counts the items that sort at or before the new name. With "Burn" and "Glow" in the menu,
  // "Fire" passes "Burn" and stops at "Glow", so position is 1 and it becomes the second item. An
  // equal name goes after those already there.
  if (menu) {
    const std::string name = plat::to_utf8(item->title);
    const int16_t n = tbx_count_menu_items(menu);
    unsigned char text[256];
    while (position < n) {
      // Menu items are numbered from 1 while position counts from 0, hence the added one here and
      // when the title is set.
      tbx_get_menu_item_text(menu, static_cast<int16_t>(position + 1), text);
      if (text_greater(pstring_text(text), name)) break;
      ++position;
    }
  }
  PluginEntry* before = nullptr;
  // Walks to the list item at that same position. Position 0 leaves before null, which puts the
  // item at the front; this is also where an item goes when there is no menu.
  for (int16_t i = 0; i < position; ++i) before = before ? before->next : list.first;
  insert_after(list, before, item);
  if (menu) {
    // The insertion takes a byte string, so a one-character placeholder goes in first and the next
    // call gives the item its wide-character title.
    tbx_insert_menu_item(menu, reinterpret_cast<const unsigned char*>("\x01" "0"), position);
    SetMenuItemTextUnicode(menu, static_cast<uint16_t>(position + 1), item->title.c_str());
  }
  // The picture passes to the item, and reset_plugin_host frees it from there. Clearing the
  // pending handle keeps the next kind from taking the same picture and having it freed twice.
  item->icon = pending_floater_icon;
  pending_floater_icon = nullptr;
  item->menu_flag = 1;
  return 1;
}

PluginEntry* find_plugin_by_name(const unsigned char* name) {
  if (!name) return nullptr;
  for (PluginEntry* e = plugin_list().first; e; e = e->next)
    if (same_identifier(e->identifier, name)) return e;
  return nullptr;
}

void take_plugin_use(PluginEntry* plugin) {
  if (!plugin || !plugin->owner) return;
  // The count belongs to the record, so items of one plug-in share it: two layers using two of its
  // items make the count 2 but lock it once.
  if (plugin->owner->layer_use_count++ == 0) lock_plugin(plugin, true);
}

void release_plugin_use(PluginEntry* plugin) {
  // A release without a matching take is ignored, which keeps the count from going below zero and
  // a later first use from missing its lock.
  if (!plugin || !plugin->owner || plugin->owner->layer_use_count <= 0) return;
  if (--plugin->owner->layer_use_count == 0) unlock_plugin(plugin);
}

AI_Integrated_Plugin::AI_Integrated_Plugin(PluginEntryProc e) : entry(e) {
  // Only lists the object; its entry is not called until start_integrated_plugins, when the host
  // and its menus exist.
  integrated_plugins().push_back(this);
}

// The list was built inside a plug-in's constructor, so it is destroyed after the static plug-ins
// and can still be used here.
AI_Integrated_Plugin::~AI_Integrated_Plugin() { integrated_plugins().remove(this); }

PluginRecord* first_plugin_record() { return record_list(); }

namespace {

// Start-up and shutdown address the plug-in itself: a blank item of it, which lives only for
// the call, so the host's last target is not left naming it.
int32_t send_to_record(PluginRecord* record, const char* selector) {
  PluginEntry blank;
  blank.owner = record;
  const int32_t result = send_plugin_selector(&blank, selector, nullptr);
  // Compared first, so a target that was changed to another item during the call is left alone.
  if (current_plugin_target == &blank) current_plugin_target = nullptr;
  return result;
}

// Inserts the record at the front and starts its plug-in; a plug-in that registers nothing is
// unlinked and forgotten at once. True when it was kept.
bool start_plugin_record(PluginRecord* record) {
  // Linked before the start-up call, so the record can already be found through
  // first_plugin_record while its plug-in starts.
  record->next = record_list();
  if (record->next) record->next->prev = record;
  record_list() = record;

  // Flag and owner must be set before the selector is sent, because add_plugin_item uses both
  // during that call.
  plugin_registered_flag = 0;
  current_plugin_record = record;
  const int32_t result = send_to_record(record, kStartupSelector);
  current_plugin_record = nullptr;
  if (plugin_registered_flag) {
    // A plug-in whose start-up failed keeps what it registered but is owed no shutdown.
    record->started = result == 0 ? 1 : 0;
    return true;
  }
  // Unlinking here relies on the record still being at the front, so no other record may be
  // started from within this start-up.
  record_list() = record->next;
  if (record->next) record->next->prev = nullptr;
  // The record's file is not disposed of: on a false result it still belongs to the caller of
  // register_plugin_file.
  delete record;
  return false;
}

constexpr uint32_t kPropertyKind = 0x6B696E64;     // 'kind'
constexpr uint32_t kPropertyName = 0x6E616D65;     // 'name'
constexpr uint32_t kPropertyCategory = 0x63617467;  // 'catg'
constexpr uint32_t kPropertyVersion = 0x76657273;  // 'vers'
constexpr uint32_t kPropertyOldVersion = 0x69767273;  // 'ivrs'
constexpr uint32_t kPropertyEntry = 0x77783836;    // 'wx86'
constexpr int16_t kPluginPropertiesId = 16000;
constexpr char kPluginPropertiesType[] = "PIPL";
constexpr int16_t kLoadStatusList = 1;
constexpr int16_t kLoadStatusItem = 387;
constexpr const char* kPluginFileExtensions[] = {"arpi", "artf", "arp", "art"};

// Put together byte by byte, so the data needs no alignment. The bytes 64 6E 69 6B give
// 0x6B696E64, the key 'kind'.
uint32_t read_le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void copy_pstring(const uint8_t* data, uint32_t length, unsigned char* out) {
  // The output keeps its earlier content, which is empty after the reset in
  // read_plugin_properties.
  if (length == 0) return;
  // The text may not run past its property: a length byte of 20 in a property of 8 bytes gives 7
  // characters. A length byte is at most 255, so 256 bytes of output are enough.
  const uint32_t count = std::min<uint32_t>(data[0], length - 1);
  out[0] = static_cast<unsigned char>(count);
  std::memcpy(out + 1, data + 1, count);
}

bool is_plugin_file_type(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string extension = name.substr(dot + 1);
  // "Blur.ART" is accepted like "blur.art". The cast is needed because tolower is undefined for
  // negative char values.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::any_of(std::begin(kPluginFileExtensions), std::end(kPluginFileExtensions),
                     [&](const char* e) { return extension == e; });
}

}  // namespace

namespace {

// A recursive iterator already gives what lies in its folders, and each folder is walked again
// below: a file met a second time is left out, so that no plug-in registers twice.
void collect_files_once(TQZFileIterator* iterator, std::vector<TQZFile*>& files, std::set<std::string>& seen) {
  // One object is filled again and again by the iterator. It is replaced only after it has gone
  // into files, so folders and repeated files cost no new one.
  TQZFile* file = nullptr;
  if (TQZFile::Create(&file, 0, 0) != 0 || !file) return;
  for (bool more = iterator->First(file); more; more = iterator->Next(file)) {
    if (file->IsFolder()) {
      if (TQZFileIterator* inner = TQZFileIterator::Create(file->GetFullPath(), nullptr, true)) {
        // The same seen set goes down into the folder, so a path found at any depth counts for the
        // whole walk.
        collect_files_once(inner, files, seen);
        inner->Dispose();
      }
      continue;
    }
    if (!seen.insert(file->GetFullPath().Bytes()).second) continue;
    files.push_back(file);
    // The vector owns the object now; clearing the pointer keeps the Dispose at the end from
    // giving it back.
    file = nullptr;
    // If no new object can be had the walk stops here, keeping the files found so far.
    if (TQZFile::Create(&file, 0, 0) != 0 || !file) return;
  }
  if (file) file->Dispose();
}

}  // namespace

void collect_plugin_files(TQZFileIterator* iterator, std::vector<TQZFile*>& files) {
  if (!iterator) return;
  std::set<std::string> seen;
  // Files already in the vector count as seen, so calling this again with the same vector adds no
  // duplicates.
  for (const TQZFile* f : files) seen.insert(f->GetFullPath().Bytes());
  collect_files_once(iterator, files, seen);
}

void show_plugin_load_status(const char* name) {
  std::wstring title;
  get_indexed_wstring(title, kLoadStatusList, kLoadStatusItem);
  std::wstring text;
  if (name && *name) {
    // With -1 the length includes the closing zero: "abc" gives 4, and the text is cut back to 3
    // after the conversion. A failed conversion gives 0 and leaves the text empty.
    const int length = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
    if (length > 1) {
      text.resize(static_cast<size_t>(length));
      MultiByteToWideChar(CP_ACP, 0, name, -1, text.data(), length);
      text.resize(static_cast<size_t>(length - 1));
    }
  }
  splash_set_status_text(title, text);
}

bool read_plugin_properties(const uint8_t* bytes, size_t size, PluginFileProperties* out) {
  // Ten bytes are the smallest list: the count lies at offset 6 and the first property begins at
  // offset 10.
  if (!bytes || !out || size < 10) return false;
  *out = PluginFileProperties{};
  const auto count = static_cast<int32_t>(read_le32(bytes + 6));
  size_t at = 10;
  // The counts and lengths come from the file: every read stays inside the resource.
  for (int32_t i = 0; i < count; ++i) {
    // A property has a 16-byte head, with its key at 4 and its length at 12, followed by its data.
    // The offset never passes size, so the subtraction cannot wrap.
    if (size - at < 16) break;
    const uint32_t key = read_le32(bytes + at + 4);
    const uint32_t length = read_le32(bytes + at + 12);
    const uint8_t* data = bytes + at + 16;
    // Compared by subtraction because adding a huge length to the offset could overflow.
    // Properties read before a broken one are kept.
    if (length > size - at - 16) break;
    switch (key) {
      case kPropertyKind:
        if (length >= 4) out->kind = read_le32(data);
        break;
      case kPropertyName:
        copy_pstring(data, length, out->name);
        break;
      case kPropertyCategory:
        copy_pstring(data, length, out->category);
        break;
      case kPropertyVersion:
      // Both keys fill the same field, so the later one in the list decides.
      case kPropertyOldVersion:
        if (length >= 4) out->version = static_cast<int32_t>(read_le32(data));
        break;
      case kPropertyEntry: {
        // The name ends at its first zero byte, at the end of the property or at the limit,
        // whichever comes first, and gets its own closing zero.
        size_t n = 0;
        while (n < length && n < static_cast<size_t>(kPluginEntryNameLimit) && data[n]) ++n;
        std::memcpy(out->entry_name, data, n);
        out->entry_name[n] = 0;
        break;
      }
      default:
        break;
    }
    // Data is padded to a multiple of four: a length of 5 takes 8 bytes, so a property at offset
    // 10 is followed by one at 10 + 16 + 8 = 34.
    const size_t padded = (static_cast<size_t>(length) + 3) & ~static_cast<size_t>(3);
    // The last property may lack its padding; its data has been read by now, so the loop just
    // ends.
    if (padded > size - at - 16) break;
    at += 16 + padded;
  }
  return out->entry_name[0] != 0 && out->version > 0;
}

bool register_plugin_file(TQZFile* file) {
  if (!file) return false;
  const std::string path = file->GetFullPath().Bytes();
  const std::string name = file->GetName().Bytes();
  // Checked by name before loading, since LoadLibrary runs the module's own initialisation code.
  if (!is_plugin_file_type(name) || name.empty() || name[0] == '~') return false;
  HMODULE library = LoadLibraryA(path.c_str());
  if (!library) return false;
  PluginFileProperties properties;
  bool usable = false;
  if (HRSRC found = FindResourceA(library, MAKEINTRESOURCEA(kPluginPropertiesId), kPluginPropertiesType)) {
    show_plugin_load_status(name.c_str());
    if (HGLOBAL loaded = LoadResource(library, found)) {
      const auto* bytes = static_cast<const uint8_t*>(LockResource(loaded));
      // The resource memory belongs to the loaded module, so its values are copied into properties
      // before FreeLibrary.
      usable = read_plugin_properties(bytes, SizeofResource(library, found), &properties);
      FreeResource(loaded);
    }
  }
  // The module was loaded just for its properties; the record keeps what a later call needs to
  // reach its entry.
  FreeLibrary(library);
  if (!usable) return false;
  auto* record = new (std::nothrow) PluginRecord;
  if (!record) return false;
  record->origin = kPluginFromFile;
  record->file = file;
  record->kind = properties.kind;
  // These copies take the size of the record's fields, which therefore must not be larger than
  // those of PluginFileProperties.
  std::memcpy(record->name, properties.name, sizeof record->name);
  std::memcpy(record->category, properties.category, sizeof record->category);
  record->version = properties.version;
  std::memcpy(record->entry_name, properties.entry_name, sizeof record->entry_name);
  return start_plugin_record(record);
}

void start_integrated_plugin(AI_Integrated_Plugin* plugin) {
  if (!plugin) return;
  auto* record = new (std::nothrow) PluginRecord;
  if (!record) return;
  record->origin = kPluginIntegrated;
  // Remembers the resource file selected at this moment, so the right one must be selected when
  // integrated plug-ins are started.
  record->resource_file = tbx_selected_resource_file();
  record->entry = plugin->entry;
  start_plugin_record(record);
}

void start_integrated_plugins() {
  for (AI_Integrated_Plugin* plugin : integrated_plugins()) start_integrated_plugin(plugin);
}

std::string plugin_folder_name() {
  TQZStringUTF8 name;
  get_indexed_qzstring(name, kPluginFolderList, kPluginFolderItem);
  return name.Bytes();
}

void load_plugins() {
  set_floater_preset_file(tbx_selected_resource_file());
  // The plug-in folder lies in the user's own configuration folder: modules are code, loaded only
  // from where the person put them. Without that folder no module is looked for, but the
  // integrated plug-ins still start.
  const std::string folder_name = plugin_folder_name();
  const std::string base = ContentsManager::Instance()->GetFolderPath(kPluginContentFolder).Bytes();
  std::vector<TQZFile*> files;
  std::string folder;
  if (!base.empty() && !folder_name.empty()) {
    // The parts are joined directly, so base has to end with a separator already.
    folder = base + folder_name + TQZFile::fgSeparator;
    show_plugin_load_status(nullptr);
    if (TQZFileIterator* it = TQZFileIterator::Create(TQZStringUTF8(folder), nullptr, true)) {
      collect_plugin_files(it, files);
      it->Dispose();
    }
    // The module loader gets the complete file list before the loop below disposes of the files
    // that no record keeps.
    load_module_plugins(folder, files);
  }
  // A kept plug-in file belongs to its record; the others are given back.
  for (TQZFile* f : files)
    if (!register_plugin_file(f)) f->Dispose();
  // Started after the files, so their records stand at the front of the list and are shut down
  // first.
  start_integrated_plugins();
  splash_set_status_text(L"", L"");
}

void shutdown_plugins() {
  for (PluginRecord* r = record_list(); r; r = r->next) {
    // Passes over plug-ins whose start-up failed and those already told, so reset_plugin_host may
    // follow an earlier shutdown.
    if (!r->started) continue;
    // Cleared first: whatever the plug-in does in its reload or shutdown, it is not told twice.
    r->started = 0;
    send_to_record(r, kShutdownSelector);
  }
}

void reset_plugin_host() {
  // Comes first because plug-ins may still use their items and records while they shut down.
  shutdown_plugins();
  for (PluginItemList* list : {&plugin_list(), &brush_plugin_list(), &acquire_plugin_list(), &export_plugin_list(),
                               &output_preview_list()}) {
    for (PluginEntry* e = list->first; e;) {
      // Read before the item is deleted, as the link goes with it.
      PluginEntry* next = e->next;
      if (e->icon) tbx_free_handle(e->icon);
      delete e->module_handle;
      delete e;
      e = next;
    }
    *list = PluginItemList{};
  }
  for (PluginRecord* r = record_list(); r;) {
    PluginRecord* next = r->next;
    // A kept file belongs to its record and is given back with it; integrated plug-ins have none.
    if (r->file) r->file->Dispose();
    delete r;
    r = next;
  }
  record_list() = nullptr;
  reset_module_host();
  reset_filter_category_menus();
  // Puts the brush counters back to 100 and 10 and drops the menu handles without freeing them, so
  // free_plugin_host_menus has to run before this if the brush menus are to be freed.
  plugin_host_menus() = PluginHostMenus{};
  current_plugin_record = nullptr;
  plugin_registered_flag = 0;
  // The target may be one of the items just deleted, so it must not outlive them.
  current_plugin_target = nullptr;
}
