// The layer commands as the command table and the menus reach them: the current layer, the
// selected items and what they hold, the layer commands, and the layers palette's settings.
#pragma once

#include "document/tree/ListNode.h"

#include <cstdint>
#include <string>
#include <functional>
#include "ShortRect.h"
#include "scripts/script_registry.h"

class canvas;
class cruiser;
struct CommandInvocation;

// Counts and flags over the selected items of a document's layer stack.
struct LayerSelectionSummary {
  int16_t selected_groups = 0;
  int16_t selected_shapes = 0;
  int16_t selected_image_layers = 0;  // kinds 0, 4 and 5
  int16_t selected_text_layers = 0;
  int16_t selected_total = 0;
  bool contains_shapes = false;
  bool contains_image_layers = false;
  bool contains_plugin_layers = false;
  bool all_shapes = false;
  bool all_image_layers = false;
  bool all_plugin_layers = false;
  bool none_locked = true;
  bool open_group_selected = false;
};
constexpr int16_t kDropCommandOpcode = 89;

struct LayerCommandsState {
  uint8_t layer_deselection = 0;
  uint8_t drop_with_mask = 0;
  uint8_t layer_indicators_shown = 0;
  int16_t layer_composite_depth = 0;
  int16_t layer_mask_view_mode = 0;
  int16_t layer_opacity_control = 0;
  int32_t shape_stroke_width = 0;
  uint8_t auto_select_layer = 0;
  int16_t committed_layer_composite_depth = 0;
};
LayerCommandsState& layer_commands_state();

// The summary of the selected items; false when nothing is selected (or there is no document).
bool summarize_layer_selection(const canvas* document, LayerSelectionSummary* summary);
// The selected items, counting inside open groups and inside image layers that hold items.
int16_t count_selected_layers(const canvas* document);
// False for no item or one that is not a group; else whether no watercolour layer lies inside it.
bool group_has_no_watercolour_layer(const cruiser* group);
// Calls for every item below a group (groups among them), bottom first, an item before what it
// holds. The call must not unlink or free items.
void for_each_layer_in_group(cruiser* group, const std::function<void(cruiser*)>& call);
// Raised around the layer deselections of the layer thumbnails and the brush creator's preview.
uint8_t& layer_deselect_in_progress();
uint8_t layer_marquee_shown();
uint8_t drop_with_mask();
// Shows or hides the layer indicators (the layer marquee).
void toggle_layer_indicators();
// The drop option: when on, a drop of the selected layers selects the dropped pixels. Stored,
// recorded (setting 66) and shown by menu condition 45.
constexpr int16_t kDropWithMaskSetting = 66;
constexpr int16_t kDropWithMaskCondition = 45;
constexpr int16_t kDropWithMaskControl = 187;
constexpr int16_t kDropWithMaskLabel = 117;
void set_drop_with_mask(int16_t value);
void toggle_drop_with_mask();
bool drop_with_mask_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
void get_layer_indicators_menu_text(std::wstring& text);
// Stores a 16.16 opacity into the layer-opacity source without changing any layer (the caller
// applies it) and shows it on the layer-opacity controls.
void set_layer_opacity_value(int32_t value);
// The action of "MenuLayers|Move_to_Top".
void collapse_layers();
void convert_shapes_to_layer();
void convert_to_default_layer();
// Drop All: every layer dropped into the canvas with undo unless an item anywhere is locked,
// then the channels, layer controls and menus follow; no record.
void drop_all_and_refresh();
// The command and the replay: drop_all_and_refresh, then opcode 100 whether anything was dropped.
void drop_all_layers();
void drop_and_select_layers();
// "Expand Floater": the current layer takes the margins asked for in the Canvas Size dialog, with
// undo, and the selected layers' bounds show anew; nothing without a current layer.
void expand_current_layer();
void move_layer_down_one();
void move_layer_to_bottom();
void move_layer_to_top();
void move_layer_up_one();
void run_document_info_dialog();
void ungroup_layers();
// Reports the tile memory in use (subsystem 3's report).
void show_memory_info();
// Records the drop into the recording sessions.
void record_drop_command();
// The selected layers leave the stack as one undo step; unless forced, a current layer whose
// layer mask is the channel being edited loses only its mask. Nothing for a locked layer.
void delete_current_layer(int16_t force);
// "drop_command" (89) and "drop_all" (100).
bool drop_command_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool drop_all_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

constexpr int16_t kRestoreFrisketOpcode = 101;
constexpr int16_t kNoFrisketToRestoreAlert = 359;
// A frisket of the list (groups searched at any depth) that Restore Frisket brings back: marked
// and not traced from a mask.
bool has_active_frisket(const ListHead& list);
// Restore Frisket: the current layer's traced outlines go, its marked friskets become active
// ones and make its mask again, as one undo step; alert 359 when it has none. Recorded as opcode
// 101 either way.
void restore_current_layer_frisket();
// "floating_restore_frisket" (101).
bool floating_restore_frisket_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                      void* argument);
void group_layers(int16_t flag);
void new_image_layer(int16_t a, int16_t b, int32_t fill);
void run_layer_attributes_dialog(cruiser* layer);
void set_layer_composite_depth(int16_t value);
// Modes 0 to 2: the current layer shows everything (its transparency unused), its inverted
// transparency, or its transparency; one undo step (kind 17) and opcode 99 with the mode + 1.
// A group, shape or text keeps only the choice.
constexpr int16_t kOpMaskViewMode = 99;
void set_layer_mask_view_mode(int16_t mode);
// "floating_item_masking" / "floating_background_masking" (opcode 99).
bool floating_masking_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
void set_shape_stroke_width(int32_t value);
// The layer options the painting follows: each stores its choice, shows it in its controls and
// records its setting (126, 129, 127); pick-up and preserve-transparency also choose the paint
// target again.
constexpr int16_t kAutoSelectLayerSetting = 126;
constexpr int16_t kPreserveTransparencySetting = 127;
constexpr int16_t kPickUpUnderlyingSetting = 129;
constexpr int16_t kLayerIndicatorsSetting = 65;
void set_auto_select_layer(int16_t zero, bool on);
void set_pick_up_underlying_color(int16_t zero, bool on);
void set_preserve_transparency(int16_t zero, bool on);
// The preference record just read hands its layer options (preserve transparency, pick up
// underlying colour, auto select layer) to the layers, as the last run left them.
void apply_stored_layer_options();
// Shows or hides the selected layers' outlines, records setting 65.
void set_show_layer_indicators(bool on);
bool auto_select_layer_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool preserve_transparency_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool pick_up_underlying_color_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool show_selection_marquee_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// Serves "Toggle Shape Fill" and "Toggle Shape Stroke" alike.
void set_plugin_layer_composite_method(int16_t method);
void set_plugin_layer_opacity(int32_t value);
// Whether Fade can act on the newest undo record of a document whose undo list is not empty.
bool newest_undo_record_fadeable(const canvas* document);
void commit_layer_composite_depth();
void show_plugin_brush_options();
