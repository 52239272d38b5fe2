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

// What the dab code asks of the subsystems around the painting host. Where an entry is empty,
// the brush library steps build with the engine directly, the brush-size step writes the radius
// itself, the selection question reads the canvas's marquee, and every other step is skipped.
struct DabServices {
  // Brush library: build the dab (0 = built), ready the current variant, keep its changed state.
  int16_t (*build_current_brush)(TbxHandle captured_dab, bool with_progress) = nullptr;
  void (*build_current_variant)(bool with_progress) = nullptr;
  void (*save_current_variant_state)() = nullptr;
  // Command binding.
  void (*set_bound_controls_short)(int16_t control_id, int16_t value, bool now) = nullptr;
  void (*redraw_bound_controls)(int16_t control_id, bool now) = nullptr;
  void (*enable_bound_controls)(bool enable, int16_t control_id, bool now) = nullptr;
  void (*enable_bristle_controls)(bool enable, bool now) = nullptr;
  // Brush controls: the size (16.16) of the edited variant or of the current brush.
  void (*set_brush_size)(int32_t size, bool has_edited_variant) = nullptr;
  // Brush creator.
  void (*broadcast_brush_change)() = nullptr;
  // Document windows: the edit area belongs to a window the brush creator opened.
  bool (*edit_area_is_brush_creator)(EditAreaView* area) = nullptr;
  // Shell: a cursor by id (-1: the arrow); the next mouse change in a port (result 2: the
  // button went up, 5: the mouse moved; the point in the port's coordinates).
  void (*set_cursor_by_id)(int16_t id, bool now) = nullptr;
  int16_t (*wait_for_mouse_change)(TbxCGrafPort* port, ShortPoint* point, int16_t* result) = nullptr;
  // Selections: the canvas has one; the flag says it is a plain rectangle (the marquee).
  bool (*canvas_has_selection)(canvas* owner, uint8_t* is_rectangle) = nullptr;
};
DabServices& dab_services();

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
