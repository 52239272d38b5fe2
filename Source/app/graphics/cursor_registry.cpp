#include "app/graphics/cursor_registry.h"

#include <new>

#include "tbx_cursor.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "tools/tool_stack.h"
#include "windows/edit_area_registry.h"

CursorRegistry* CursorRegistry::Instance() {
  // Never destroyed: cursors stay loaded until the process ends.
  static CursorRegistry* registry = new (std::nothrow) CursorRegistry();
  return registry;
}

CursorRegistry& cursor_registry() { return *CursorRegistry::Instance(); }

void set_cursor_lock(uint8_t locked) { cursor_registry().cursors_locked = locked; }

TbxHandle get_color_cursor(int32_t id) {
  CursorRegistry& reg = cursor_registry();
  auto found = reg.color_cursors.find(id);
  if (found != reg.color_cursors.end()) return found->second;
  TbxHandle cursor = tbx_get_color_cursor(static_cast<int16_t>(id));
  // A missing colour cursor is not remembered: a later request looks for the resource again.
  // A found one becomes the registry's own, so that it outlives the file it came from (a
  // library or plug-in file closed during the run takes its resources' memory with it).
  if (cursor) {
    tbx_take_over_resource(cursor);
    reg.color_cursors.emplace(id, cursor);
  }
  return cursor;
}

const TbxCursor* get_bw_cursor(int32_t id) {
  CursorRegistry& reg = cursor_registry();
  if (id == kDefaultCursorId) return &reg.default_cursor;
  auto found = reg.bw_cursors.find(id);
  if (found != reg.bw_cursors.end()) return found->second;
  TbxHandle handle = tbx_get_cursor(static_cast<int16_t>(id));
  const TbxCursor* cursor = &reg.default_cursor;
  if (handle && *handle) {
    tbx_take_over_resource(handle);  // kept for the run, whatever becomes of its file
    cursor = reinterpret_cast<const TbxCursor*>(*handle);
    reg.bw_handles.emplace(id, handle);
  }
  reg.bw_cursors.emplace(id, cursor);
  return cursor;
}

void release_cursors() {
  CursorRegistry& reg = cursor_registry();
  // The screen keeps its own copy of the cursor shown, so the records can go while it shows.
  for (auto& [id, handle] : reg.bw_handles) tbx_free_handle(handle);
  for (auto& [id, handle] : reg.color_cursors) tbx_free_handle(handle);
  reg.bw_handles.clear();
  reg.bw_cursors.clear();
  reg.color_cursors.clear();
}

void set_cursor_by_id(int32_t id, uint8_t prefer_colour) {
  CursorRegistry& reg = cursor_registry();
  if (reg.cursors_locked) return;
  reg.current_id = id;
  // A tool that draws its own pointer takes it away before the cursor changes.
  if (id != kSilentCursorId) {
    if (Vantyr::Brisal::Tools::CTool* tool = tool_stack().current()) tool->HideFeedback(current_edit_area(), true);
  }
  if (prefer_colour) {
    if (TbxHandle colour = get_color_cursor(id)) {
      tbx_set_color_cursor(colour);
      return;
    }
  }
  tbx_set_cursor(get_bw_cursor(id));
}
