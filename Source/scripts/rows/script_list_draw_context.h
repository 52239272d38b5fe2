// What the row drawer needs to know while a drawing walk runs.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_region.h"

struct TbxCGrafPort;

struct ScriptListDrawContext {
  int16_t first_row = 0;
  int16_t end_row = 0;
  TbxRgnHandle scratch_region = nullptr;
  TbxCGrafPort* port = nullptr;
  ShortRect bounds{};
};
ScriptListDrawContext& script_list_draw_context();
