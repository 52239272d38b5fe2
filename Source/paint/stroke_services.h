// What strokes ask of the subsystems around the painting host: the tools, the shell's alerts and
// preferences, the front edit area, the clone-source marker, watercolour and liquid-ink layers,
// friskets and selections, the brush library and the plug-in hosts. Each subsystem installs its
// entries as it starts; an entry left empty means that subsystem is not part of the program, so
// the step it would take does not apply (an alert that cannot be shown answers button 1).
#pragma once

#include <cstdint>

#include "engine_point.h"
#include "ShortRect.h"

class canvas;
class cruiser;
class picture;
struct ChannelEntry;
struct Frisket;

struct StrokeServices {
  // Tools: the modifier word of the current event; the current tool's stroke-abort operation.
  uint16_t (*current_modifiers)() = nullptr;
  void (*abort_tool_stroke)() = nullptr;
  // Shell: byte 1 of the legacy preference record; the floating-point control word reloaded;
  // numbered alerts (the answer's button); the shell's random numbers. Errors and cursors go
  // through the document's canvas services.
  uint8_t (*legacy_preference_byte1)() = nullptr;
  void (*reload_fpu_control_word)() = nullptr;
  int16_t (*show_alert)(int16_t number) = nullptr;
  int16_t (*show_alert_style2)(int16_t number) = nullptr;
  uint16_t (*random16)() = nullptr;
  int32_t (*random_spread)() = nullptr;  // a random 16.16 fraction in [0, 1)
  // Colour adjustment: packed RGB and HLS forms; the nearest printable colour.
  uint32_t (*rgb_to_hls)(uint32_t rgb) = nullptr;
  uint32_t (*hls_to_rgb)(uint32_t hls) = nullptr;
  uint32_t (*clamp_to_printable_color)(uint32_t rgb) = nullptr;
  // Document windows: the front edit area's window point of a canvas pixel (false when there is
  // no front edit area or the point lies outside it); the line preview of a deferred stroke,
  // drawn with the current pen; invalidating a window area of the front edit area.
  bool (*edit_area_point)(int32_t h, int32_t v, int16_t* window_h, int16_t* window_v) = nullptr;
  void (*draw_preview_line)(int16_t from_h, int16_t from_v, int16_t to_h, int16_t to_v) = nullptr;
  void (*invalidate_edit_area)(const ShortRect& window_rect) = nullptr;
  // Clone-source marker.
  void (*forget_clone_source_marker)() = nullptr;
  void (*show_clone_source_marker)(EnginePoint source) = nullptr;
  void (*hide_clone_source_marker)() = nullptr;
  // Watercolour layers (kind 4): grow the wet rectangle; whether it holds anything; note a
  // delayed composite; one pass of the wet paint (the area it changed); composite an area.
  void (*grow_wet_rect)(picture* target, const ShortRect& r) = nullptr;
  bool (*has_wet_rect)(picture* target) = nullptr;
  void (*defer_wet_composite)(picture* target, uint32_t ticks) = nullptr;
  ShortRect (*advance_wet_paint)(picture* target) = nullptr;
  void (*composite_wet_rect)(picture* target, const ShortRect& r) = nullptr;
  // Liquid-ink layers (kind 5).
  void (*render_liquid_ink_layer)(picture* target, const ShortRect& r) = nullptr;
  // Selections: the target's selection is rasterised from friskets, not yet edited, and its
  // mask exists; the canvas has an active frisket; clear a picture's friskets; mark a layer's
  // selection as edited.
  bool (*selection_from_unedited_friskets)(picture* target) = nullptr;
  bool (*canvas_has_active_frisket)(canvas* owner) = nullptr;
  void (*clear_picture_friskets)(picture* target) = nullptr;
  void (*mark_selection_edited)(picture* target) = nullptr;
  // Command dispatch: the document was painted (the main dispatcher reads it).
  void (*set_document_painted)() = nullptr;
  // Selections for Stroke Selection: whether the canvas has a selection; trace the mask into an
  // outline group (null when nothing was traced); draw the canvas's friskets in the edit area;
  // mark a frisket selected for display (true when it was not before) and unmark it; clear the
  // selection mask.
  bool (*canvas_has_selection)(canvas* owner) = nullptr;
  Frisket* (*rebuild_selection_outline)(canvas* owner, const ShortRect& bounds) = nullptr;
  void (*draw_picture_friskets)(canvas* owner) = nullptr;
  bool (*select_frisket)(Frisket* f) = nullptr;
  void (*deselect_frisket)(Frisket* f) = nullptr;
  void (*erase_selection_mask)(canvas* owner) = nullptr;
  // Brush library: the dab needs a rebuild; build it (with its progress text); the rebuild
  // check; enable or disable the controls bound to an id; swap a tool's variant in and out.
  bool (*dab_needs_rebuild)() = nullptr;
  void (*build_current_brush)() = nullptr;
  void (*rebuild_brush_if_dab_changed)() = nullptr;
  void (*enable_bound_controls)(int16_t id, bool enable) = nullptr;
  void (*swap_in_tool_variant)() = nullptr;
  void (*swap_out_tool_variant)() = nullptr;
  // Layers: a new watercolour or liquid-ink layer; whether a channel entry can be painted;
  // load the current nozzle (true when one is loaded then); plug-in brushes and dynamic layers.
  bool (*new_watercolour_layer)(int16_t a, int16_t b) = nullptr;
  bool (*new_liquid_ink_layer)(int16_t a, int16_t b) = nullptr;
  bool (*channel_entry_paintable)(const ChannelEntry* entry) = nullptr;
  bool (*load_current_nozzle)() = nullptr;
  bool (*plugin_brush_active)() = nullptr;
  bool (*dynamic_layer_painted_by_plugin)(picture* p) = nullptr;
  void (*lock_layer_plugin)(picture* p) = nullptr;
  void (*unlock_layer_plugin)(picture* p) = nullptr;
  // Movies: advance one frame while strokes play; rebuild the selection of the new frame.
  void (*movie_advance_frame)() = nullptr;
  void (*restore_frame_selection)() = nullptr;
};
StrokeServices& stroke_services();
