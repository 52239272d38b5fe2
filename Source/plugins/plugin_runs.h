// Running what a plug-in registered when the user chooses its menu item: filters and dynamic
// layers through the selectors their kind needs, import items after an open dialog into a new
// document sized from the PostScript file's bounding box, export items after a save dialog.
#pragma once

#include <cstdint>
#include <string>

#include "TbxFileLocation.h"
#include "plugins/PluginEntry.h"
#include "plugins/plugin_selectors.h"

constexpr char kGetFilterParametersSelector[] = "AI Get Filter Parameters";
constexpr char kGoFilterSelector[] = "AI Go Filter";
constexpr char kGetFileFormatParametersSelector[] = "AI Get File Format Parameters";
constexpr char kGoFileFormatSelector[] = "AI Go File Format";

// What the file-format selectors are told to do.
constexpr int32_t kFileFormatRead = 1;
constexpr int32_t kFileFormatWrite = 2;

// The plug-in naming list's prompts and messages.
constexpr int16_t kExportPromptItem = 10;
constexpr int16_t kUnreadableBoundsItem = 13;
constexpr int16_t kUnreadableBoundsAlert = 6;

// The block of the filter selectors (and of a floater's menu hit from a category submenu).
struct PluginFilterMessage {
  PluginMessage head;
  uint32_t plugin_value = 0;
  uint32_t parameters = 0;
};

// The block of both file-format selectors of a run: what the plug-in writes while asked for
// parameters is there when it is told to go. The format reference is the item's plug-in value.
struct PluginFileFormatMessage {
  PluginMessage head;
  void* format_reference = nullptr;
  int16_t volume = 0;
  uint32_t directory_id = 0;
  unsigned char name[256] = {};
  int32_t option = 0;
};

// A PostScript file's bounding box, 16.16: left, bottom, right, top as the file gives them.
struct EpsBoundingBox {
  Fixed left = 0, bottom = 0, right = 0, top = 0;
};
// 0, 1 when the file cannot be opened, 10 when it is no PostScript file or has no usable box.
int16_t read_eps_bounding_box(const FileLocation& file, EpsBoundingBox* box);

// Type 0 acquire, 1 export, 2 filter; the position counts the list's entries that have a menu
// item, from 1. 1 for any other type, -1 when there is no such entry.
int16_t invoke_plugin_command(int16_t type, int16_t position, int16_t menu_id, void* filter_parameters = nullptr);
// The positions count every entry of the list, from 1.
int32_t run_plugin_list_item(int16_t position, int16_t menu_id);
int32_t run_floater_menu_item(int16_t position);
// -1 while the list is empty.
int32_t run_export_item(int16_t position);
int32_t run_acquire_item(int16_t position);
// The same without the dialogs, for a file chosen already (the program's own open and save
// dialogs, scripts).
int32_t acquire_item_from_file(PluginEntry* item, const FileLocation& file);
int32_t export_item_to_file(PluginEntry* item, const FileLocation& file);

// The first reader (acquire list) or writer (export list) item of the file type, or null.
PluginEntry* file_format_item_for_type(PluginItemList& list, uint32_t type);
// Save As of the current document through the writer item of the type, into the full path:
// 0 written, 3 cancelled, -1 failed (told by the plug-in, or here when the plug-in could not
// tell: no writer of the type loaded, or the file it wrote not taking path). A save writes under a temporary path first; name is
// the file's own name, which the writer hands on (a file's title) and the temporary one would
// stand for: the plug-in writes under it in a folder of the save's own beside path, which goes
// whatever the outcome.
int16_t write_document_with_plugin(uint32_t type, const std::string& path, const std::string& name);
// Removes the folder a format plug-in's save to path makes beside it, left there when the save
// was cut off (the program killed, the machine stopping): done when a save of that name begins.
void clear_plugin_save_folder(const std::string& path);
