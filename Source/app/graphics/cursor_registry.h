// The one way the program changes the mouse cursor: by cursor id, loaded once from the
// resource files and kept for the run. Interface thread only.
#pragma once

#include <cstdint>
#include <map>

#include "tbx_basics.h"
#include "TbxCursor.h"

constexpr int32_t kDefaultCursorId = -1;
constexpr int32_t kPlainPointerCursorId = 4;
// The one id whose request leaves the current tool's pointer alone.
constexpr int32_t kSilentCursorId = 155;

struct CursorRegistry {
  TbxCursor default_cursor;  // the arrow, copied in by the program's pre-initialisation
  uint8_t cursors_locked = 0;
  int32_t current_id = kDefaultCursorId;  // the id of the cursor set last
  std::map<int32_t, const TbxCursor*> bw_cursors;  // a missing cursor maps to default_cursor
  std::map<int32_t, TbxHandle> color_cursors;      // only cursors that were found
  // The handles the found black-and-white records live in: the map above keeps only the
  // records, and the handles must be freed with them when the run ends.
  std::map<int32_t, TbxHandle> bw_handles;

  // The program's one registry (the same object cursor_registry answers).
  static CursorRegistry* Instance();
};

CursorRegistry& cursor_registry();

void set_cursor_by_id(int32_t id, uint8_t prefer_colour);
void set_cursor_lock(uint8_t locked);
TbxHandle get_color_cursor(int32_t id);
const TbxCursor* get_bw_cursor(int32_t id);
// Frees every loaded cursor at the end of the run; a later request loads it again.
void release_cursors();
