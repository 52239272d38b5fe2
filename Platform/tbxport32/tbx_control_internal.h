// Inside the layer: what a control keeps beyond its record.
#pragma once

#include <vector>

#include "TbxControlRecord.h"
#include "tbx_menu.h"

struct TbxControlExtra {
  std::vector<TbxTabInfo> tabs;    // small tabs: one per part
  TbxMenuHandle menu = nullptr;    // pop-up buttons: the menu they choose from
};

namespace tbx {
TbxControlExtra* extra_of(TbxControlRecord* control);
// True for a live control of the layer.
bool is_control(const void* pointer);
}  // namespace tbx
