// The state of the Script List that the walk's callbacks, the list control and the palette
// commands share.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"

struct TbxCGrafPort;

constexpr int16_t kScriptRowHeight = 20;

struct ScriptListState {
  int16_t shown_script = -1;  // the library index shown, -1 none
  int32_t top_row = 0;
  int16_t visible_rows = 8;
  uint32_t last_click_time = 0;
  ShortPoint last_click_where;  // the previous mouse-down that hit a row, for double clicks
  int16_t last_click_row = -1;
  uint8_t selection_present = 0;
  uint8_t deselecting = 0;  // the commands leave their refresh while a click clears the selection
  int16_t playback_row = -1;
  int32_t playback_position = 0;
  int16_t found_playback_row = -1;
};
ScriptListState& script_list_state();
