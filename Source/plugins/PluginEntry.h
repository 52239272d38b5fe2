// One item a plug-in registered with the host while it started: a dynamic-layer plug-in, a brush
// method, a filter or a file format. Items are listed by kind and never freed once listed.
#pragma once

#include <cstdint>
#include <string>

#include "tbx_basics.h"
#include "TbxFileLocation.h"

struct PluginRecord;
struct ThirdPartyModuleHandle;

// Item kinds.
constexpr int16_t kPluginItemAcquire = 2;
constexpr int16_t kPluginItemExport = 3;
constexpr int16_t kPluginItemAcquireHidden = 4;
constexpr int16_t kPluginItemExportHidden = 5;
constexpr int16_t kPluginItemFloater = 6;
constexpr int16_t kPluginItemBrush = 7;
constexpr int16_t kPluginItemOutputPreview = 8;

constexpr int32_t kPluginTitleLimit = 127;
constexpr int32_t kPluginIdentifierBytes = 32;

struct PluginEntry {
  PluginEntry* next = nullptr;
  PluginEntry* prev = nullptr;
  uint8_t module_flag = 0;  // always 0; a Photoshop-format module's menu entry has 1
  uint16_t menu_flag = 0;   // 1 when the item has a menu item
  uint32_t plugin_value = 0;  // given at registration, word 0 of every message to the item
  int16_t extra_value = 0;
  int16_t kind = 0;
  uint32_t file_type = 0;
  std::wstring title;  // the menu text, the display name
  unsigned char identifier[kPluginIdentifierBytes] = {};  // length-prefixed; what documents and variants store
  uint32_t flags = 0;
  int16_t brush_number = 0;  // brushes: the number their menu's counter gave them
  PluginRecord* owner = nullptr;
  TbxHandle icon = nullptr;  // dynamic layers: the picture of the kind; filters: their small icon; owned
  FileLocation last_file;    // file formats: the file chosen last
  ThirdPartyModuleHandle* module_handle = nullptr;  // a module's menu entry: the module it runs, owned
  int16_t first_value = 0;   // registration arguments the plug-in gave, kept for it
  int32_t second_value = 0;
};

// The items of one kind in order, and how many of them have a menu item.
struct PluginItemList {
  PluginEntry* first = nullptr;
  PluginEntry* last = nullptr;
  int16_t menu_count = 0;
};
