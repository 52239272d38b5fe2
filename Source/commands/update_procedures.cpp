#include "commands/update_procedures.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "RarozOda/brush_creator_commands.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"
#include "app/text/ui_texts.h"
#include "brushes/commands/variant_file_commands.h"
#include "brushes/strokes/stroke_library.h"
#include "color/color_commands.h"
#include "color/color_management_commands.h"
#include "commands/command_condition_map.h"
#include "commands/command_table.h"
#include "commands/edit_menu.h"
#include "commands/CommandBarManager.h"
#include "commands/ItemData.h"
#include "commands/item_texts.h"
#include "commands/last_effects.h"
#include "commands/menu_command_names.h"
#include "commands/menu_conditions.h"
#include "commands/menu_state.h"
#include "commands/MenuItemUpdateRecord.h"
#include "document/layers/layer_commands.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "effects/effect_entries.h"
#include "files/movies/movie_frames.h"
#include "content/image_portfolio_palette.h"
#include "palettes/image_list/CImageListBuddy.h"
#include "palettes/palette_menu_items.h"
#include "palettes/selection_list/CSelectionBuddy.h"
#include "paint/clone_point_marker.h"
#include "selection/library/selection_list.h"
#include "selection/selection_commands.h"
#include "shapes/shape_commands.h"
#include "tbx_menu.h"
#include "view/grid_commands.h"
#include "view/ruler_commands.h"
#include "effects/annotations/annotation_display.h"

namespace {

constexpr int16_t kQuickGuidePaletteNumber = 164;

// The record's menu when the procedure may set the item: the update flag set and, unless the
// procedure acts regardless, the main menus in use.
TbxMenuHandle settable(const MenuItemUpdateRecord* record, bool regardless) {
  if (!record || !record->enabled) return nullptr;
  if (main_menus_disabled() && !regardless) return nullptr;
  return tbx_find_menu(record->menu_id);
}

void set_enabled(TbxMenuHandle menu, int16_t item, bool enabled) {
  if (enabled)
    tbx_enable_menu_item(menu, item);
  else
    tbx_disable_menu_item(menu, item);
}

// One clause of an enabling rule, over a condition's answer: non-zero, zero, or anything but 1
// (an answer of 2, the condition not applying, passes both the first and the last).
enum class Answer : uint8_t { NonZero, Zero, NotOne, One };
struct Clause {
  int16_t condition;
  Answer answer;
};
constexpr Clause yes(int16_t condition) { return {condition, Answer::NonZero}; }
constexpr Clause no(int16_t condition) { return {condition, Answer::Zero}; }
constexpr Clause not_one(int16_t condition) { return {condition, Answer::NotOne}; }
// Exactly 1: an answer of 2 (no document) fails it.
constexpr Clause is_one(int16_t condition) { return {condition, Answer::One}; }

// Every question of the rule is asked, whatever the earlier answers: several walk the layer tree
// and their order and number are part of what an opening does.
bool rule_holds(std::span<const Clause> rule) {
  bool holds = true;
  for (const Clause& clause : rule) {
    const int16_t answer = query_menu_condition(clause.condition);
    switch (clause.answer) {
      case Answer::NonZero: holds = holds && answer != 0; break;
      case Answer::Zero: holds = holds && answer == 0; break;
      case Answer::NotOne: holds = holds && answer != 1; break;
      case Answer::One: holds = holds && answer == 1; break;
    }
  }
  return holds;
}
bool rule_holds(std::initializer_list<Clause> rule) { return rule_holds(std::span<const Clause>(rule.begin(), rule.size())); }

void enable_when(const MenuItemUpdateRecord* record, std::span<const Clause> rule, bool regardless = false) {
  default_update_menu_item(record);
  if (TbxMenuHandle menu = settable(record, regardless)) set_enabled(menu, record->item, rule_holds(rule));
}
void enable_when(const MenuItemUpdateRecord* record, std::initializer_list<Clause> rule, bool regardless = false) {
  enable_when(record, std::span<const Clause>(rule.begin(), rule.size()), regardless);
}

// The enabling rule of the command's condition-map row, so that the menu item and every palette
// control or command-bar button attached through the map grey out together: E asks for a
// non-zero answer, D for anything but 1; check and text registrations do not enable.
void enable_as_mapped(const MenuItemUpdateRecord* record, const char* command_text) {
  std::vector<Clause> rule;
  if (const CommandConditionRow* row = find_command_condition_row(menu_command_from_name(command_text)))
    for (const ConditionRegistration& registration : std::span(row->registrations, row->count)) {
      if (registration.letter == 'E') rule.push_back(yes(registration.condition));
      if (registration.letter == 'D') rule.push_back(not_one(registration.condition));
    }
  enable_when(record, rule);
}

// A check mark follows the answer's low byte: an answer of 2 checks the item too.
void check_from(const MenuItemUpdateRecord* record, int16_t condition) {
  default_update_menu_item(record);
  if (TbxMenuHandle menu = settable(record, true))
    tbx_check_menu_item(menu, record->item, (query_menu_condition(condition) & 0xFF) != 0);
}

// An enabling rule and a check mark that follows one condition's answer (2 checks too).
void enable_when_and_check(const MenuItemUpdateRecord* record, std::initializer_list<Clause> rule, int16_t checked,
                           bool regardless = false) {
  enable_when(record, rule, regardless);
  if (TbxMenuHandle menu = settable(record, true))
    tbx_check_menu_item(menu, record->item, (query_menu_condition(checked) & 0xFF) != 0);
}

// The item of a palette's menu condition is checked while that palette is shown.
void check_while_palette_shows(const MenuItemUpdateRecord* record, int16_t condition) {
  default_update_menu_item(record);
  std::wstring text;
  if (TbxMenuHandle menu = settable(record, true))
    tbx_check_menu_item(menu, record->item, palette_menu_state(condition, text) != 0);
}

// The item's two-state text, when the producer gives one. A procedure that decides the enabled
// state leaves the text as it was while the main menus are out of use.
void show_text(const MenuItemUpdateRecord* record, void (*produce)(std::wstring&), bool regardless = true) {
  TbxMenuHandle menu = settable(record, regardless);
  if (!menu) return;
  std::wstring text;
  produce(text);
  if (!text.empty()) SetMenuItemTextUnicode(menu, static_cast<uint16_t>(record->item), text.c_str());
}

// A check mark that follows a state of the program.
void check_when(const MenuItemUpdateRecord* record, bool checked) {
  default_update_menu_item(record);
  if (TbxMenuHandle menu = settable(record, true)) tbx_check_menu_item(menu, record->item, checked);
}

// The view items of the Selection List and Image Portfolio palettes are checked by their list's
// view; without the list they stay as they were.
void check_list_view(const MenuItemUpdateRecord* record, const CListBuddy* list, int16_t view) {
  if (list) check_when(record, list->Mode() == view);
  else default_update_menu_item(record);
}

void check_bar(const MenuItemUpdateRecord* record, bool (*shown)(std::wstring&)) {
  default_update_menu_item(record);
  std::wstring text;
  if (TbxMenuHandle menu = settable(record, true)) tbx_check_menu_item(menu, record->item, shown(text));
}

// The Last Effect items stand for an effect run before: once one has run, the item takes that
// effect's state (its own procedure decides) and its text, and keeps its own shortcut. Before
// then the item is greyed, since choosing it would do nothing; for a name without a text the
// item stays as the default update left it.
void update_effect_proxy(const MenuItemUpdateRecord* record, const std::string& effect, bool needs_item_data) {
  default_update_menu_item(record);
  if (!record || !record->enabled) return;
  TbxMenuHandle menu = tbx_find_menu(record->menu_id);
  if (menu && effect.empty()) {
    tbx_disable_menu_item(menu, record->item);
    return;
  }
  std::wstring text;
  if (!menu || !look_up_ui_text(effect.c_str(), text)) return;
  const ItemData* effect_item = find_item_data_by_name(effect);
  if (!effect_item && needs_item_data) return;
  if (effect_item) {
    MenuItemUpdateRecord standing_for = *record;
    standing_for.item_data = effect_item;
    update_menu_item_by_command(&standing_for);
  }
  SetMenuItemTextUnicode(menu, static_cast<uint16_t>(record->item), text.c_str());
  show_menu_item_shortcut(menu, record->item, record->item_data);
}

}  // namespace

void update_2nd_last_effect_item(const MenuItemUpdateRecord* record) {
  update_effect_proxy(record, second_last_effect_name(), true);
}

// The procedures not built from conditions, texts and shown states yet show their item's
// shortcut and enable it unless the main menus are disabled.
void update_actual_values_item(const MenuItemUpdateRecord* record) { check_from(record, 121); }
void update_add_color_to_color_set_item(const MenuItemUpdateRecord* record) { enable_when(record, {no(68)}); }
void update_add_image_to_library_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(8)}); }
void update_align_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(17)}); }
void update_apply_stroke_to_movie_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), yes(84), no(13), yes(7)}); }
void update_auto_clone_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(3), no(182), yes(74), no(17), not_one(33), not_one(25), no(77)}); }
void update_auto_playback_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(3), yes(84)}); }
void update_auto_strokeist_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(3), yes(74), no(32), no(77), no(182), not_one(25)}); }
void update_average_points_item(const MenuItemUpdateRecord* record) { enable_when(record, {is_one(50)}, true); }
void update_blend_item(const MenuItemUpdateRecord* record) { enable_when(record, {is_one(51)}, true); }
void update_build_brush_item(const MenuItemUpdateRecord* record) { enable_when(record, {no(70)}); }
void update_canvas_preview_item(const MenuItemUpdateRecord* record) { check_from(record, 124); }
void update_canvas_size_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), no(32), no(182), not_one(7)}); }
void update_capture_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), no(182), yes(16), yes(18)}); }
void update_channel_attributes_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), yes(24), yes(25), not_one(26)}); }
void update_clear_impasto_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), yes(83)}); }
// Without a current movie the option does not apply and the mark stays as it was.
void update_clear_new_frames_item(const MenuItemUpdateRecord* record) {
  enable_when(record, {yes(2), yes(7), no(13)});
  TbxMenuHandle menu = settable(record, false);
  if (!menu) return;
  const int16_t option = query_menu_condition(117);
  if (option != kNoRule) tbx_check_menu_item(menu, record->item, option != 0);
}
// Proofing only changes how the document is shown, so the switch stays usable while a dialog is up.
void update_cm_color_proofing_toggle_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  TbxMenuHandle menu = settable(record, true);
  if (!menu) return;
  set_enabled(menu, record->item, current_canvas != nullptr);
  tbx_check_menu_item(menu, record->item, current_canvas && color_proofing_on(current_canvas));
}
void update_collapse_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(32), yes(118), yes(4), yes(180)}); }
void update_color_effect_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(3), no(182), no(17), not_one(33), not_one(25), not_one(178)}); }
void update_color_set_show_grid_item(const MenuItemUpdateRecord* record) { check_from(record, 172); }
void update_commit_plugin_floater_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(3), yes(78), yes(32), yes(38)}); }
void update_convert_text_to_shapes_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), yes(3), no(17), yes(39), not_one(108)}); }
void update_convert_to_layer_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), yes(46), yes(47), yes(4)}); }
void update_convert_to_selection_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(48)}, true); }
void update_convert_to_shape_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(16), no(182), not_one(109)}); }
void update_copy_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(27), no(182), no(17)}); }
void update_create_drop_shadow_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(3), yes(32), no(17), no(29), no(30), no(39), no(182)}); }
void update_create_layer_mask_item(const MenuItemUpdateRecord* record) { enable_when(record, {no(174)}); }
void update_create_lm_from_transp_item(const MenuItemUpdateRecord* record) { enable_when(record, {no(175)}); }
void update_create_reference_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(3), yes(32), no(17), no(37), not_one(33), not_one(46), not_one(38), not_one(39)}); }
// Keys cannot be rebound while the front view shows an overlay that takes them.
void update_customize_keys_item(const MenuItemUpdateRecord* record) { enable_when(record, {not_one(109)}); }
void update_cut_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(27), no(182), no(17), not_one(28)}); }
void update_delete_layer_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(32), yes(120), yes(4)}); }
// Selectable while the Strokes menu holds a saved stroke to delete.
void update_delete_stroke_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  TbxMenuHandle menu = settable(record, false);
  if (!menu) return;
  TbxMenuHandle strokes = strokes_menu();
  set_enabled(menu, record->item, strokes && tbx_count_menu_items(strokes) > 0);
}
void update_delete_variant_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  if (TbxMenuHandle menu = settable(record, true)) set_enabled(menu, record->item, !variant_file_missing());
}
void update_digital_watercolor_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), yes(81)}); }
void update_display_as_hsv_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  show_text(record, colors_palette_mode_item_text);
}
void update_display_as_rgb_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  show_text(record, color_info_hsv_item_text);
}
void update_display_name_item(const MenuItemUpdateRecord* record) { check_from(record, 173); }
void update_distort_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), yes(4), yes(34), yes(47), not_one(25)}); }
void update_document_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2)}); }
void update_document_no_transform_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), no(182)}); }
void update_drop_all_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), no(182), yes(31), yes(5)}); }
void update_drop_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(32), yes(120), no(182), yes(4)}); }
void update_duplicate_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), yes(46), yes(47)}); }
void update_edit_clear_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(27), no(17), no(37), no(182), not_one(28), not_one(46), not_one(38), not_one(39)}); }
void update_effect_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(3), no(182), no(17), not_one(33), not_one(178)}); }
void update_enable_layer_mask_item(const MenuItemUpdateRecord* record) {
  enable_when(record, {no(176)});
  show_text(record, [](std::wstring& t) { layer_mask_item_text(t, nullptr); }, false);
}
void update_fade_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), no(182), yes(101), yes(102)}); }
void update_feather_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(16), no(182)}); }
// Clear Document clears the current document: with none open it has nothing to act on.
void update_file_clear_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), no(182)}); }
void update_fill_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(3), no(182), no(17), not_one(33)}); }
void update_flip_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), no(182), yes(4), yes(34)}); }
// A watercolour or liquid-ink layer keeps its paint in its own planes: nothing floats from it.
void update_float_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  TbxMenuHandle menu = settable(record, false);
  if (!menu) return;
  const bool rule = rule_holds({yes(23), no(182)});
  const cruiser* layer = current_canvas ? current_canvas->current_layer : nullptr;
  const bool wet_layer = layer && (layer->kind == kind_watercolour_layer || layer->kind == kind_liquid_ink_layer);
  set_enabled(menu, record->item, rule && !wet_layer);
}
void update_fractal_pattern_item(const MenuItemUpdateRecord* record) { enable_when(record, {no(109)}); }
void update_get_info_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), not_one(7)}); }
void update_grid_show_grid_item(const MenuItemUpdateRecord* record) {
  enable_when(record, {yes(2)}, true);
  show_text(record, grid_item_text);
}
void update_group_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(32), no(29), yes(120), no(182), yes(4)}); }
void update_hexadecimal_item(const MenuItemUpdateRecord* record) { check_from(record, 123); }
void update_hide_palettes_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  show_text(record, palettes_item_text);
}
// Invoking the current plug-in again needs one (a current dynamic layer names its own); 13 and 33
// take the item out of use when they hold, as its condition row has them, not when they fail.
void update_invoke_current_plugin_item(const MenuItemUpdateRecord* record) {
  enable_when(record, {yes(3), yes(42), yes(78), no(13), not_one(33)});
}
// While a movie is current there is no iterative save: the item greys before anything else,
// its shortcut not even refreshed.
void update_iterative_save_item(const MenuItemUpdateRecord* record) {
  if (record && record->enabled && !main_menus_disabled() && movie_is_current()) {
    if (TbxMenuHandle menu = tbx_find_menu(record->menu_id)) tbx_disable_menu_item(menu, record->item);
    return;
  }
  enable_when(record, {yes(6)});
}
void update_join_endpoints_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(49)}); }
void update_last_effect_item(const MenuItemUpdateRecord* record) {
  update_effect_proxy(record, last_effect_name(), false);
}
void update_layer_attributes_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(32), yes(3), no(17)}); }
void update_layer_lock_item(const MenuItemUpdateRecord* record) {
  enable_when(record, {yes(32)});
  show_text(record, layer_lock_item_text, false);
}
void update_layer_mask_item(const MenuItemUpdateRecord* record) { enable_when(record, {no(176)}); }
void update_layer_options_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), yes(32), yes(43)}); }
void update_layer_order_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(32), yes(4)}); }
void update_layer_selection_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(32), no(182)}); }
// The layouts are drawn over the document whatever dialog is up, so their items stay usable then.
void update_layouts_sh_div_prop_item(const MenuItemUpdateRecord* record) {
  enable_when(record, {yes(2)}, true);
  show_text(record, divine_proportion_item_text);
}
void update_layouts_sh_layout_grid_item(const MenuItemUpdateRecord* record) {
  enable_when(record, {yes(2)}, true);
  show_text(record, layout_grid_item_text);
}
void update_list_image_item(const MenuItemUpdateRecord* record) {
  check_list_view(record, find_image_list_buddy(), kImageListView);
}
void update_list_selection_item(const MenuItemUpdateRecord* record) {
  check_list_view(record, find_selection_list_buddy(), kListBuddyListView);
}
void update_list_tracker_item(const MenuItemUpdateRecord* record) { check_when(record, tracker_view_mode() == 1); }
void update_load_selection_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), yes(170)}); }
void update_lock_variant_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  BLTrackerBuddy* tracker = *tracker_buddy_slot("main");
  if (TbxMenuHandle menu = settable(record, true); menu && tracker) tracker->UpdateLockMenuText(menu, record->item);
}
void update_look_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(181)}); }
void update_make_compound_item(const MenuItemUpdateRecord* record) { enable_when(record, {is_one(52)}, true); }
void update_make_mosaic_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), no(32)}); }
// The nozzle is made from the children of the current layer, so the item is in use only while
// that layer is a selected group: with an image layer current the command would find no cells.
void update_make_nozzle_from_group_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), no(13), yes(31), is_one(33)}); }
void update_make_tesselation_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(3), no(32)}); }
void update_mask_channel_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), yes(25)}); }
void update_masks_delete_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), yes(25), not_one(26)}); }
void update_maze_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(3), no(17), no(182), not_one(33), not_one(25), not_one(21)}); }
void update_movie_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), no(13), yes(7)}); }
void update_open_script_item(const MenuItemUpdateRecord* record) { enable_when(record, {no(55)}); }
void update_page_layout_preview_item(const MenuItemUpdateRecord* record) { check_from(record, 125); }
// The conditions only ask whether the clipboard holds anything; what it holds may still be nothing
// the command can paste (text for a new image, a picture into a text being edited), and the item
// would do nothing when chosen. The Edit menu's own paste rule dims it then, whenever the item is
// brought up to date: a menu being opened, a shortcut probing its command.
namespace {
void dim_unless_clipboard_pastes(const MenuItemUpdateRecord* record, std::optional<bool> PasteItemStates::*which) {
  TbxMenuHandle menu = settable(record, false);
  if (menu && !(paste_item_states().*which).value_or(true)) tbx_disable_menu_item(menu, record->item);
}
}  // namespace
void update_paste_in_new_image_item(const MenuItemUpdateRecord* record) {
  enable_when(record, {yes(79)});
  dim_unless_clipboard_pastes(record, &PasteItemStates::in_new_image);
}
void update_paste_item(const MenuItemUpdateRecord* record) {
  enable_when(record, {yes(2), yes(79), no(182)});
  // Paste In Place shares the conditions but not the rule, which names Paste alone.
  if (record && record->item_data && command_number_of_name(record->item_data->guid) == menu_command_from_name("Paste Normal"))
    dim_unless_clipboard_pastes(record, &PasteItemStates::normal);
}
void update_percentage_item(const MenuItemUpdateRecord* record) { check_from(record, 122); }
void update_persp_grid_show_grid_item(const MenuItemUpdateRecord* record) {
  enable_when(record, {yes(2)}, true);
  show_text(record, perspective_grid_item_text);
}
void update_place_elements_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(3), yes(0), no(17), no(182), not_one(33), not_one(25), not_one(77)}); }
void update_playback_stroke_item(const MenuItemUpdateRecord* record) { enable_when_and_check(record, {yes(2), yes(84)}, 85); }
void update_record_script_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  show_text(record, record_script_item_text);
}
void update_record_stroke_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(3)}); }
void update_redo_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(3), no(183), yes(103)}); }
void update_release_compound_item(const MenuItemUpdateRecord* record) { enable_when(record, {is_one(53)}, true); }
void update_reselect_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), yes(22)}); }
void update_reset_ref_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), yes(184)}); }
void update_resize_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), no(182), not_one(7)}); }
void update_revert_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(6), yes(9)}); }
void update_revert_to_original_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), yes(32), yes(38), yes(41), yes(78)}); }
void update_s_h_color_variability_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 147); }
void update_s_h_digital_watercolor_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 145); }
void update_s_h_selection_portfolio_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 159); }
void update_save_as_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2)}); }
void update_save_gradient_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(98)}); }
void update_save_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(6)}); }
void update_save_selection_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), yes(16)}); }
void update_save_stroke_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(84)}); }
void update_save_weave_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(99)}); }
void update_screen_mode_toggle_item(const MenuItemUpdateRecord* record) { enable_when_and_check(record, {yes(2)}, 96, true); }
void update_script_edit_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(56)}); }
void update_script_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(55)}); }
void update_scripts_paste_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(57)}); }
void update_select_all_layers_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), no(182), yes(31)}); }
void update_select_group_content_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(32), yes(33), no(182), yes(4)}); }
// A current layer with no group among the selection (groups have their own item), the transform
// tool not current, nothing selected locked.
void update_select_layer_content_item(const MenuItemUpdateRecord* record) { enable_as_mapped(record, "Select Layer Content"); }
void update_selection_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(16)}); }
void update_selection_modify_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), no(182), yes(20)}); }
void update_set_ref_trans_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), yes(37)}); }
void update_show_annotations_item(const MenuItemUpdateRecord* record) {
  enable_when(record, {yes(2)});
  show_text(record, show_annotations_menu_text, false);
}
void update_show_guides_item(const MenuItemUpdateRecord* record) {
  enable_when(record, {yes(90)}, true);
  show_text(record, guides_menu_text);
}
void update_show_hide_airbrush_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 142); }
void update_show_hide_angle_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 133); }
void update_show_hide_artists_oils_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 146); }
void update_show_hide_auto_painting_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 165); }
void update_show_hide_bristle_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 134); }
void update_show_hide_brush_creator_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  show_text(record, brush_creator_item_text);
}
void update_show_hide_brush_selector_item(const MenuItemUpdateRecord* record) {
  check_bar(record, brush_selector_bar_item_text);
}
void update_show_hide_channels_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 151); }
void update_show_hide_cloning_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 139); }
void update_show_hide_color_expression_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 148); }
void update_show_hide_colors_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 126); }
void update_show_hide_general_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 130); }
void update_show_hide_gradients_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 155); }
void update_show_hide_hard_media_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 169); }
void update_show_hide_image_hose_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 141); }
void update_show_hide_image_portfolio_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 158); }
void update_show_hide_impasto_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 140); }
void update_show_hide_info_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 152); }
void update_show_hide_layer_indicators_item(const MenuItemUpdateRecord* record) {
  enable_when(record, {yes(32)});
  show_text(record, get_layer_indicators_menu_text);
}
void update_show_hide_layers_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 150); }
void update_show_hide_liquid_ink_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 144); }
void update_show_hide_marquee_item(const MenuItemUpdateRecord* record) {
  enable_when(record, {yes(2)}, true);
  show_text(record, marquee_menu_text);
}
void update_show_hide_mixer_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 127); }
void update_show_hide_mouse_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 138); }
void update_show_hide_papers_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 154); }
void update_show_hide_patterns_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 156); }
void update_show_hide_property_bar_item(const MenuItemUpdateRecord* record) {
  check_bar(record, property_bar_item_text);
}
// The Quick Guide item names what choosing it does and carries no check mark. While no palette
// stands behind it, it keeps the text it was built with rather than going blank.
void update_show_hide_quick_guide_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  show_text(record, [](std::wstring& text) { palette_menu_state(kQuickGuidePaletteNumber, text); });
}
void update_show_hide_rake_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 136); }
void update_show_hide_random_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 137); }
void update_show_hide_restoration_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 163); }
void update_show_hide_scripts_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 161); }
void update_show_hide_setaform_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 149); }
void update_show_hide_size_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 131); }
void update_show_hide_sketch_pad_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  // The item flips the sketch pad's shown state, which the preferences keep and any layout
  // element bound to it follows: it is offered whether or not such an element is open now.
  show_text(record, sketch_pad_item_text);
}
void update_show_hide_source_image_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 168); }
void update_show_hide_spacing_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 132); }
void update_show_hide_swatches_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 128); }
void update_show_hide_text_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 160); }
void update_show_hide_toolbox_item(const MenuItemUpdateRecord* record) {
  check_bar(record, toolbox_item_text);
}
void update_show_hide_tracker_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 153); }
void update_show_hide_underpainting_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 162); }
void update_show_hide_water_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 143); }
void update_show_hide_weaves_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 157); }
void update_show_hide_well_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 135); }
void update_show_rulers_item(const MenuItemUpdateRecord* record) {
  enable_when(record, {yes(2)}, true);
  show_text(record, rulers_menu_text);
}
void update_show_shape_marquee_item(const MenuItemUpdateRecord* record) {
  enable_when(record, {yes(2), yes(46)});
  show_text(record, shape_marquee_menu_text);
}
void update_small_colors_item(const MenuItemUpdateRecord* record) { check_when(record, color_commands_state().colors_palette_size == 1); }
void update_snap_to_grid_item(const MenuItemUpdateRecord* record) { enable_when_and_check(record, {yes(93)}, 95); }
void update_snap_to_guides_item(const MenuItemUpdateRecord* record) { enable_when_and_check(record, {yes(90)}, 91); }
void update_snap_to_ruler_ticks_item(const MenuItemUpdateRecord* record) { enable_when_and_check(record, {yes(87)}, 88); }
void update_standard_colors_item(const MenuItemUpdateRecord* record) { check_when(record, color_commands_state().colors_palette_size == 0); }
// The command traces the selection mask whatever made it, so any selection will do (23 asks
// for one); an active path is not needed, as it is for reshaping the outline.
void update_stroke_selection_item(const MenuItemUpdateRecord* record) { enable_as_mapped(record, "Stroke Selection"); }
void update_surface_effect_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(0), yes(3), no(17), no(182), not_one(33), not_one(25), not_one(178)}); }
void update_thumbnails_image_item(const MenuItemUpdateRecord* record) {
  check_list_view(record, find_image_list_buddy(), kImageThumbnailView);
}
void update_thumbnails_sel_item(const MenuItemUpdateRecord* record) {
  check_list_view(record, find_selection_list_buddy(), kListBuddyThumbnailView);
}
void update_thumbnails_tracker_item(const MenuItemUpdateRecord* record) { check_when(record, tracker_view_mode() == 2); }
void update_tile_effect_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(3), no(17), no(182), not_one(33), not_one(25)}); }
void update_toggle_auto_build_brush_item(const MenuItemUpdateRecord* record) { check_from(record, 71); }
// A document open (2), its current layer unlocked or a mask current (3), a current layer that is
// no plain image layer (40; no answer without a layer) and not several layers selected (17).
void convert_to_default_layer_update(const MenuItemUpdateRecord* record) {
  enable_when(record, {yes(2), yes(3), yes(40), no(17)});
}
void update_toggle_impasto_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  show_text(record, impasto_item_text);
}
void update_toggle_tracing_paper_item(const MenuItemUpdateRecord* record) {
  enable_when(record, {yes(11)}, true);
  show_text(record, tracing_paper_item_text);
}
// Enabled while the current document can show tracing paper; checked while it shows it. While
// the main menus are out of use the item keeps its last mark.
void update_tracing_paper_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  TbxMenuHandle menu = settable(record, false);
  if (!menu) return;
  const int16_t shown = query_menu_condition(86);
  const bool available = current_canvas && tracing_paper_available(current_canvas);
  set_enabled(menu, record->item, available);
  tbx_check_menu_item(menu, record->item, shown == 1 && available);
}
void update_tracker_stroke_item(const MenuItemUpdateRecord* record) { check_when(record, tracker_view_mode() == 3); }
// Commit and Cancel need the transformation that waits.
void update_transform_commit_item(const MenuItemUpdateRecord* record) {
  enable_when(record, {yes(2), yes(183)});
}
void update_transform_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), yes(4), yes(34), not_one(25)}); }
void update_transform_selection_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(16), yes(119)}); }
void update_undo_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(3), no(183), yes(101)}); }
void update_ungroup_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(32), yes(120), yes(33), yes(4)}); }
void update_use_clone_color_item(const MenuItemUpdateRecord* record) { check_from(record, 105); }
void update_use_stroke_data_item(const MenuItemUpdateRecord* record) { check_from(record, 106); }
void update_watercolor_layer_item(const MenuItemUpdateRecord* record) { enable_when(record, {yes(2), yes(3), no(17), yes(80)}); }
void update_window_sh_div_prop_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 166); }
void update_window_sh_layout_grid_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 167); }
void update_window_show_hide_color_info_item(const MenuItemUpdateRecord* record) { check_while_palette_shows(record, 129); }
