// The context menu of the current tool: a pop-up menu made for the tool on first use, shown at
// a right click over a document and released afterwards.
#pragma once

#include <cstdint>

#include "tbx_menu.h"

struct TbxEventRecord;

class ToolContextMenuHolder {
 public:
  // Makes the tool's menu when the holder has none (or one of another tool), pops it up at the
  // event's point (local to the current port) and runs the item chosen.
  void PopUp(const TbxEventRecord& event, int16_t tool_id);
  // The menu goes; the next pop-up makes it again.
  void Release();

  TbxMenuHandle menu = nullptr;
  int16_t tool = 0;
};

ToolContextMenuHolder& tool_context_menu_holder();

// The pop-up's menu id and its items.
constexpr int16_t kToolContextMenuId = 236;
constexpr int16_t kToolContextResetItem = 1;
