// Rebuilding the dab: building is costly, so the dab is rebuilt only when a parameter that shapes
// it changed since the last build, and not at all while the size keys repeat. Also the Build
// Brush command, its script command "build", and the brush tools' size drag.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "tbx_basics.h"

class canvas;
struct EditAreaView;
struct ScriptSession;
struct ScriptRecordHeader;
struct TbxCGrafPort;

constexpr int16_t kSettingBuildBrush = 33;
constexpr int16_t kSettingBrushSize = 105;
constexpr int16_t kControlBuiltBrush = 19;
constexpr int16_t kBuildParamLabel = 49;  // item of string list 24
constexpr int16_t kArrowCursorId = -1;
constexpr double kLargestDraggedSize = 750.0;
constexpr double kSmallestDraggedSize = 1.0;

extern uint8_t dab_rebuild_enabled;

bool dab_needs_rebuild();
// 1 while rebuilding is off; else the build's result when it rebuilt, 0 when nothing changed.
int16_t rebuild_brush_if_dab_changed(bool with_progress);
void set_dab_rebuild_enabled(bool enabled);
void build_brush_command();
bool build_setting(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// A press of a brush tool that drags out the brush size: the document window's port, its edit
// area and the press point in window coordinates.
struct BrushSizeDragEvent {
  TbxCGrafPort* port = nullptr;
  EditAreaView* area = nullptr;
  ShortPoint where;
};
void drag_brush_size(const BrushSizeDragEvent& event);
