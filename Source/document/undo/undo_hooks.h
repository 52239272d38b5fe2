// What undo and redo ask of the subsystems around the document: the current tool, the Edit
// menu, session recording, the photo panel, the selection and the redraw of what changed. Each
// subsystem installs its entry as it starts; an empty entry means that subsystem is not part of
// the program, and undo goes on without it (a missing tool guard never refuses).
#pragma once

#include <cstdint>
#include <string>

#include "ShortRect.h"

class canvas;
class cruiser;
class picture;
struct ListNode;

struct UndoHooks {
  // Tools: suspend the current tool for a request; false when it refuses (then resume is not
  // called).
  bool (*suspend_tool)(int16_t request) = nullptr;
  void (*resume_tool)() = nullptr;
  // The brush tool's stroke anchor, two 16.16 document coordinates.
  int32_t* (*last_stroke_point)() = nullptr;
  // Photo panel: the step before every undo, and the fresh snapshot at every checkpoint end.
  void (*photo_panel_before_undo)() = nullptr;
  void (*photo_panel_resnapshot)() = nullptr;
  // Command table and Edit menu.
  void (*update_menu_state)() = nullptr;
  void (*update_edit_menu)() = nullptr;
  // Session scripts: register a keyword with its opcode and flags; a parsed line must end after
  // the keyword; a header-only record into one session; one printed line.
  void (*register_script_command)(const char* keyword, int16_t opcode, uint32_t flags) = nullptr;
  bool (*script_expect_end_of_line)(void* cursor) = nullptr;
  void (*session_put_opcode)(struct ScriptSession* session, int16_t opcode) = nullptr;
  void (*script_print_line)(const char* line) = nullptr;
  // Session scripts: write a header-only record of an opcode to every recording session.
  void (*record_opcode)(int16_t opcode) = nullptr;
  // Selections: the outline is stale; the selection data sources are refreshed.
  void (*invalidate_selection_outline)() = nullptr;
  void (*refresh_selection_sources)() = nullptr;
  // Selections and masks: trace the target's selection mask into the document's outline paths;
  // render its friskets into its selection mask; switch the draw mode off when nothing is
  // selected; paint outside the selection in the current edit area (false when there is none);
  // redraw the marquee outline from the mask; switch the draw mode relative to the selection;
  // end selection mode when nothing is selected; the channel display flags and list.
  void (*trace_selection_outline)(canvas* owner, picture* target) = nullptr;
  void (*rasterize_selection)(picture* target) = nullptr;
  void (*sync_draw_mode_with_selection)(int16_t flag) = nullptr;
  bool (*set_draw_outside_selection)() = nullptr;
  void (*rebuild_marquee_outline)(const ShortRect& mask_bounds) = nullptr;
  void (*apply_selection_draw_mode)(int16_t mode) = nullptr;
  void (*end_selection_mode_when_empty)() = nullptr;
  void (*update_channel_view_flags)() = nullptr;
  void (*rebuild_channels_list)() = nullptr;
  // Layer commands: make the first selected layer current and refresh the layer controls; clear
  // every selection mark; the group at the top of an item's nesting.
  void (*reselect_current_layer)(canvas* owner) = nullptr;
  void (*deselect_layers)(canvas* owner) = nullptr;
  cruiser* (*find_layer_top_group)(cruiser* item) = nullptr;
  // Transform: render a layer again from its transform state.
  void (*rerender_transformed_layer)(cruiser* item) = nullptr;
  // Selections: move an item by a drag offset (position and bounds).
  void (*translate_layer_by_drag)(cruiser* item, int16_t dh, int16_t dv) = nullptr;
  // Command binding and layer commands: set the controls bound to an identifier; the composite
  // and depth method setters (false when they refuse the value).
  void (*set_bound_controls_short)(int16_t control, int16_t value, int16_t flags) = nullptr;
  bool (*set_composite_method_value)(int16_t method) = nullptr;
  bool (*set_depth_method_value)(int16_t method) = nullptr;
  // Layer commands: a group's bounds from its members; the layer palette controls.
  void (*recompute_group_bounds)(cruiser* group) = nullptr;
  void (*refresh_layer_controls)(int16_t flags) = nullptr;
  // Whole-picture records: move a picture and the view by a picture node's offset (shift the
  // canvas too; a rotation); redraw an overlay (0 divine proportion, 1 layout grid); reset the
  // selection mask byte over the mask bounds.
  void (*shift_layer_and_view)(picture* target, int16_t dh, int16_t dv, bool shift_canvas,
                               bool rotation) = nullptr;
  void (*draw_overlay)(canvas* owner, int16_t which) = nullptr;
  // Document windows: after a resize, lay the edit area out again, refresh the view and the
  // scroll bars (or keep the zoom where the control hides the scroll bars).
  void (*refresh_resized_view)(canvas* owner) = nullptr;
  void (*erase_selection_mask)(canvas* owner) = nullptr;
  // Friskets: a deep copy of a frisket list into an empty head.
  void (*copy_frisket_list)(const ListNode* from, ListNode* to) = nullptr;
  // Names of operations: item n of a string list (the string table's text for a key below).
  std::u16string (*indexed_string)(int16_t list, int16_t item) = nullptr;
  // Releases of what records hold for other subsystems: a channel taken out.
  void (*free_channel)(struct MaskChannel* channel) = nullptr;
  // Masks: fold a layer's mask back into its transparency; move its transparency into a new
  // layer mask over a rectangle.
  void (*fold_layer_mask_into_transparency)(cruiser* item) = nullptr;
  void (*move_transparency_into_layer_mask)(cruiser* item, const ShortRect& rect) = nullptr;
  std::u16string (*string_table_lookup)(const std::u16string& category,
                                        const std::u16string& key) = nullptr;
  // Selections: move an item and its bounds by an offset.
  void (*move_layer_by)(cruiser* item, int16_t dh, int16_t dv) = nullptr;
  // Layer commands: the layer-opacity controls; the feather controls; the feather handed to a
  // picture's friskets (and their members) before they are rendered into its mask again.
  void (*set_layer_opacity_control)(uint16_t opacity) = nullptr;
  void (*set_feather_value)(int32_t feather) = nullptr;
  void (*feather_friskets)(picture* target, int32_t feather) = nullptr;
  // Effects: draw the mosaic over a rectangle of a picture (16.16 left, top, right, bottom);
  // whole: the grout changed everywhere.
  void (*render_mosaic_rect)(picture* target, const int32_t rect[4], bool whole) = nullptr;
  // Shapes: a shape's bounds from its points; its points moved by (dh, dv) point units.
  void (*update_object_bounds)(cruiser* shape) = nullptr;
  void (*offset_shape_points)(cruiser* shape, int32_t dh, int32_t dv) = nullptr;
  // Text: the editing operations of a text layer's record, its naming after its text and the
  // exchange of its attributes and contents with a note's blocks (null blocks change nothing).
  void (*text_select_range)(struct TextRecord* text, int32_t start, int32_t end) = nullptr;
  void (*text_delete_selection)(struct TextRecord* text) = nullptr;
  void (*text_set_caret)(struct TextRecord* text, int32_t position) = nullptr;
  void (*text_insert_char)(struct TextRecord* text, uint16_t character, bool flag) = nullptr;
  void (*text_relayout)(struct TextRecord* text) = nullptr;
  void (*name_text_layer_from_text)(cruiser* text_layer) = nullptr;
  // The note's block (attributes or contents) and the layer's trade places; the block the note
  // held is freed by the text code once read, the new one is the note's.
  void (*exchange_text_attributes)(cruiser* text_layer, void** block) = nullptr;
  void (*exchange_text_contents)(cruiser* text_layer, void** block, float origin[2]) = nullptr;
  // A new block (tbx_alloc_block) holding the layer's attributes, or its serialised contents
  // with the text origin; null when it cannot be had.
  void* (*capture_text_attributes)(cruiser* text_layer) = nullptr;
  void* (*capture_text_contents)(cruiser* text_layer, float origin[2]) = nullptr;
};

UndoHooks& undo_hooks();
