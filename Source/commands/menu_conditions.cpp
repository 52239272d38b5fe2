/*
 * Turns the program's current state into menu and palette appearance. A condition number goes
 * through one large switch that yields 0, 1 or 2, and the value is then applied to the entries
 * attached to that number, which are disabled, checked or given a new text. Applying a value does
 * not enable an entry, so the full refresh first enables everything and only then evaluates the
 * conditions. The values are read live from the current canvas, its current layer and the tool,
 * palette and brush state; what is kept here is the table of entry lists.
 */
#include "commands/menu_conditions.h"

#include <string>

#include "app/frame/menu_bars.h"
#include "app/files/preference_fields.h"
#include "app/text/text_conversions.h"
#include "brushes/brush_library_commands.h"
#include "color/color_commands.h"
#include "color/colour_swatches.h"
#include "color/colour_controls.h"
#include "commands/item_texts.h"
#include "commands/menu_table.h"
#include "direzazida.h"
#include "document/layers/layer_commands.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_pool.h"
#include "effects/effect_entries.h"
#include "effects/weaves/current_weave.h"
#include "files/movie_commands.h"
#include "paint/brush_plugins.h"
#include "paint/brush_substitution.h"
#include "paint/clone_point_marker.h"
#include "paint/clone_points.h"
#include "paint/paint_commands.h"
#include "paint/stroke_points.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_menu_items.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_obj.h"
#include "plugins/plugin_commands.h"
#include "scripts/script_palette.h"
#include "selection/mask_commands.h"
#include "selection/clipboard/clipboard_text.h"
#include "selection/private_clipboard.h"
#include "selection/selection_commands.h"
#include "shapes/average_points.h"
#include "shapes/blend.h"
#include "shapes/shape_commands.h"
#include "shapes/compound_paths.h"
#include "shapes/shape_joining.h"
#include "shapes/shapes_to_selection.h"
#include "text/text_commands.h"
#include "tools/toolbox/tool_selection.h"
#include "transform/transform_tool_state.h"
#include "tools/tool_stack.h"
#include "tools/tool_suspend_guard.h"
#include "view/grid_commands.h"
#include "view/ruler_commands.h"
#include "view/guides.h"
#include "view/rulers.h"
#include "windows/BrslEditArea.h"
#include "windows/document_commands.h"
#include "windows/edit_area_registry.h"
#include "brush_variant_record.h"
#include "document/tree/GuideSet.h"
#include "document/tree/RulerRecord.h"
#include "app/dialogs/selection_rect_dialog.h"
#include "windows/BrslWinDocWindow.h"
#include "app/frame/main_window_handlers.h"
#include "brushes/method_categories.h"
#include "files/movies/movie_frames.h"
#include "selection/selection_state.h"
#include "document/tree/LayerTreeIterator.h"
#include "effects/annotations/annotation_display.h"

namespace {

constexpr int16_t kAlways = 1;
constexpr int16_t kNever = 0;
constexpr int16_t kTracingPaperTextCondition = 11;
// Titles carry their length in the first byte, so a field limited to 63 characters takes 64 bytes,
// and the short one with 31 takes 32.
constexpr size_t kTitleCharacters = 63;
constexpr size_t kShortTitleCharacters = 31;

// Yields only 0 or 1, so a case that wraps its result in this can say "no rule" only by returning
// kNoRule explicitly.
int16_t v(bool value) { return value ? 1 : 0; }

// What the selection family of conditions shares, computed afresh for each of them.
struct SelectionFacts {
  // The defaults matter: a condition outside the selection family sees all of these false and a
  // default summary, and so does one without a canvas selection or current layer for the facts
  // that depend on it.
  bool sel = false, rect = false, hl = false, one = false, many = false;
  LayerSelectionSummary summary;
};

SelectionFacts selection_facts(canvas* c) {
  SelectionFacts f;
  uint8_t rectangular = 0;
  // Without a canvas the call is skipped and rectangular stays 0, so both sel and rect are false.
  f.sel = c && canvas_has_selection(c, &rectangular);
  f.rect = rectangular != 0;
  f.hl = canvas_has_current_layer(c);
  // The layer summary is gathered only when there is a current layer; otherwise one and many stay
  // false.
  if (!f.hl) return f;
  summarize_layer_selection(c, &f.summary);
  const LayerSelectionSummary& s = f.summary;
  f.one = s.selected_image_layers == 1 && s.selected_groups == 0 && s.selected_shapes == 0 && !s.contains_plugin_layers;
  // Either the four counted kinds add up to more than one, or the total does. One image layer and
  // one group give 1 + 1 = 2, so many is true.
  f.many = s.selected_image_layers + s.selected_groups + s.selected_shapes + s.selected_text_layers > 1 || s.selected_total > 1;
  return f;
}

// Must be kept in step with condition_value: a case there that reads f or s has to be listed here,
// or it works on default facts. Some listed numbers, such as 20 and 119, do not read them.
bool in_selection_family(int16_t n) {
  return n == 4 || n == 5 || (n >= 16 && n <= 23) || (n >= 27 && n <= 34) || (n >= 36 && n <= 54) || n == 108 ||
         n == 119 || n == 120 || n == 170;
}

// A null item or one that is not a layer fails the cast and gives false. A reference record alone
// is not enough; transform_state must also be above 0.
bool layer_is_reference(const cruiser* item) {
  const auto* l = dynamic_cast<const layer*>(item);
  return l && l->reference_record && l->transform_state > 0;
}

// Gives 0 for null and for anything that is not a plug-in item, so a test of a single flag bit
// then reads as not set.
uint32_t plugin_flags_of(const cruiser* item) {
  const auto* p = dynamic_cast<const cruiser_plugin*>(item);
  return p ? p->plugin_flags : 0;
}

bool list_not_empty(const ListHead& head) { return !list_head_empty(head); }

bool holds_items(const cruiser* item) {
  const auto* group = dynamic_cast<const cruiser_group*>(item);
  return group && list_not_empty(group->children);
}

// An index beyond the list or an empty slot gives no rule, which leaves the attached items as they
// are instead of treating the bar as hidden.
int16_t palette_bar_shown(size_t index) {
  const std::vector<PaletteRecord*>& bars = palette_bar_list();
  if (bars.size() <= index || !bars[index]) return kNoRule;
  return v(palette_is_visible(bars[index]));
}

// A selected top-level item that is, or (being a group) holds, a watercolour layer.
bool top_level_watercolour_selected(const canvas* c) {
  // The child list is a ring whose head lies in the canvas itself, so the walk ends on coming back
  // to that head; the null test also stops it on an unlinked list.
  for (const ListNode* n = c->children.next; n && n != &c->children; n = n->next) {
    const cruiser* item = cruiser::from_link(n);
    // An unselected group is passed over whole, whatever is selected inside it.
    if (!item->selected) continue;
    if (item->kind == kind_watercolour_layer) return true;
    if (item->kind == kind_group && !group_has_no_watercolour_layer(item)) return true;
  }
  return false;
}

// Dereferences the canvas, so callers test it for null first. An active selection or frisket state
// counts only together with an active frisket.
bool selection_or_path_active(const canvas* c) { return (c->selection_active || c->frisket_state) && canvas_has_active_frisket(c); }

// Evaluates one condition from live state. Cases differ on purpose in what they return when their
// subject is absent: 0 makes the condition false and can disable an item, while kNoRule leaves the
// item alone. Keep that distinction when changing a case.
int16_t condition_value(int16_t n) {
  canvas* const c = current_canvas;
  cruiser* const l = c ? c->current_layer : nullptr;
  BrslEditArea* const area = current_edit_area();
  // Without a current layer the kind is -1, which lets the cases compare kinds without
  // dereferencing l.
  const int16_t kind = l ? l->kind : -1;
  SelectionFacts f;
  // Summarizing the selection is done only for the numbers that may need it, since a full refresh
  // comes through here once for each condition.
  if (in_selection_family(n)) f = selection_facts(c);
  const LayerSelectionSummary& s = f.summary;
  const BrushVariantRecord& brush = the_brush_substitution().variant();
  const bool has_channel = c && c->current_channel;
  // The -1 for a missing channel falls outside the mask type ranges tested below.
  const int16_t mask_type = has_channel ? channel_mask_type(c->current_channel) : -1;
  switch (n) {
    case 0: case 12: case 98: return kAlways;
    case 1: case 13: case 14: case 15: return kNever;
    case 2: return v(c != nullptr);
    case 3:
      if (!c) return 0;
      // A locked layer still gives 1 while a channel of mask type 2 to 4 is current: type 3 over a
      // locked layer gives 1, type 1 over it gives 0. A canvas without a current layer also gives
      // 1.
      return v((mask_type >= 2 && mask_type <= 4) || !l || !(l->flags & kItemLocked));
    case 4: return f.hl ? v(s.none_locked) : kNoRule;
    case 5: return f.hl ? v(no_layer_locked()) : kNoRule;
    case 6: return c ? v(c->document_changed.changed != 0) : 0;
    case 7: return c ? v(c->frame_stack != nullptr) : kNoRule;
    case 8: return c ? v(c->wrap_around != 0) : 0;
    case 9: return c ? v(c->has_file != 0) : 0;
    case 10: return c ? v(c->impasto_lit != 0) : 0;
    case 11: return tracing_paper_available(nullptr) ? v(tracing_paper_shown != 0) : 0;
    case 16: return v(f.sel);
    case 17: return v(f.many);
    case 18: return f.sel ? v(f.rect) : kNoRule;
    case 19: return c ? v(c->selection_state.marquee_shown != 0) : 0;
    case 20: return c ? v(selection_or_path_active(c)) : kNoRule;
    case 21: return f.sel ? v(!f.rect) : kNoRule;
    case 22: return c ? v(can_reselect()) : kNoRule;
    // With a selection, this holds when there is no current layer or when exactly one image layer
    // is chosen; without a selection it is 0.
    case 23: return f.sel ? v(!f.hl || f.one) : 0;
    case 24: return c ? v(list_not_empty(c->mask_channels)) : kNoRule;
    case 25: return has_channel ? v(mask_type >= 1 && mask_type <= 4) : kNoRule;
    case 26: return has_channel ? v(mask_type == 1) : kNoRule;
    case 27: return v(f.sel || f.hl);
    // An active selection settles it as 0 before the layers are looked at; only without one does
    // the single image layer count.
    case 28:
      if (f.sel) return 0;
      return f.hl ? v(f.one) : kNoRule;
    case 29: {
      if (!f.hl || kind != kind_image_layer) return 0;
      const cruiser* parent = find_layer_parent_group(*const_cast<canvas*>(c), l);
      // The canvas itself can come back as the parent of a top-level layer, so it is excluded:
      // only nesting inside another image layer counts.
      return v(parent && parent != c && parent->kind == kind_image_layer);
    }
    case 30: return f.hl && kind == kind_image_layer ? v(holds_items(l)) : 0;
    case 31: return c ? v(list_not_empty(c->children)) : kNoRule;
    case 32: return v(f.hl);
    case 33: return f.hl ? v(s.selected_groups > 0) : kNoRule;
    case 34: return f.hl ? v(s.all_shapes || s.all_image_layers || s.all_plugin_layers) : kNoRule;
    case 36:
      if (!f.hl) return 0;
      // Gives 0 only for a dynamic layer whose plug-in flags have bit 0x8 set; for other kinds the
      // flags are not consulted.
      return v(!(kind == kind_dynamic_layer && (plugin_flags_of(l) & 0x8)));
    case 37: return f.hl ? v(kind == kind_image_layer && layer_is_reference(l)) : 0;
    case 38: return c && f.hl ? v(kind == kind_dynamic_layer) : kNoRule;
    case 39: return c ? v(kind == kind_text) : kNoRule;
    // Any current layer other than an image layer gives 1, and an image layer does so only as a
    // reference. Condition 37 instead gives 0 for the other kinds.
    case 40:
      if (!c) return kNoRule;
      if (!l) return 0;
      return kind != kind_image_layer ? 1 : v(layer_is_reference(l));
    case 41: return c && f.hl && kind == kind_dynamic_layer ? v((plugin_flags_of(l) & 0x1) != 0) : kNoRule;
    case 42: return current_plugin_uses_layer() ? v(f.sel || f.hl) : kNoRule;
    case 43:
      if (!c || !f.hl) return kNoRule;
      // At index -1 a dynamic layer does not qualify; with another index it does, beside the two
      // kinds accepted either way.
      if (current_plugin_menu_index() == -1) return v(kind == kind_liquid_ink_layer || kind == kind_shape);
      return v(kind == kind_dynamic_layer || kind == kind_liquid_ink_layer || kind == kind_shape);
    case 44: return v(layer_marquee_shown() != 0);
    case 45: return v(drop_with_mask() != 0);
    case 46: return c ? v(s.contains_shapes) : kNoRule;
    // A lone image layer has no rule. Once shapes or groups are involved, the answer is whether
    // everything is shapes; failing those, plug-in layers mean no rule and anything else gives 0.
    case 47:
      if (!f.hl || f.one) return kNoRule;
      if (s.contains_shapes || s.selected_groups > 0) return v(s.all_shapes);
      return s.contains_plugin_layers ? kNoRule : 0;
    case 48: return v(can_convert_to_selection());
    case 49: return v(can_join_endpoints());
    case 50: return c ? v(can_average_points(c->get_doc_window())) : kNoRule;
    // A result of 0 from blend_check is the one that makes this condition true.
    case 51: return c ? v(blend_check(c->get_doc_window()) == 0) : kNoRule;
    case 52: return c ? v(can_make_compound()) : kNoRule;
    case 53: return c ? v(can_release_compound()) : kNoRule;
    case 54: return v(shape_marquee_shown() != 0);
    case 55: return v(script_list_open_script() != -1);
    case 56: return v(script_list_open_script() != -1 && script_list_line_selected());
    case 57: return v(script_list_clipboard_holds_lines() != 0);
    case 58: return v(script_recording_active() != 0);
    case 59: return palette_bar_shown(1);
    case 60: return palette_bar_shown(2);
    case 61: return palette_bar_shown(3);
    // This and the next two compare the whole set of mode bits, so at most one of the three is
    // true; a value of 0x60 would make all of them false.
    case 64: return v(colour_display_mode_bits() == 0x00);
    case 65: return v(colour_display_mode_bits() == 0x20);
    case 66: return v(colour_display_mode_bits() == 0x40);
    case 67: {
      WindowHandlerRecord* record = color_set_palette_window();
      if (!record || !record->window) return kNoRule;
      return v(record->window->visible != 0);
    }
    case 68: return v(color_set_edits_blocked() != 0);
    case 69: return v(!palettes_hidden());
    case 70: return v(!brush_dab_needs_build());
    case 71: return v(auto_build_brush() != 0);
    case 72: return v(brush.stroke_type == 2);
    case 73: return v(brush.wet != 0);
    case 74: return v(get_method_category() == 5 || brush.clone_sample != 0);
    case 75: return v(brush.dab_type == 2);
    case 76: return v(current_brush_plugin_has_options());
    case 77: return v(brush.dab_type >= 5);
    case 78: return v(current_plugin_menu_index() != -1);
    // Any one source is enough, and the system clipboard is asked for its text length only when
    // the first two give nothing. A refused import counts as something present.
    case 79: return v(private_clipboard_item() != nullptr || clipboard_import_refused || system_clipboard_text_length() > 0);
    case 80: return c ? v(kind == kind_watercolour_layer) : kNoRule;
    case 81: {
      if (!c) return kNoRule;
      // Starts from the canvas and moves to the current layer only if that is an image layer that
      // is also a picture. A target without a wet layer gives 0, the same as one that has dried
      // completely.
      const picture* target = c;
      if (l && kind == kind_image_layer)
        if (const auto* p = dynamic_cast<const picture*>(l)) target = p;
      if (!target->wet_layer) return 0;
      return v(!target->wet_layer->AllDry());
    }
    case 82: {
      if (!c || kind != kind_watercolour_layer) return kNoRule;
      const auto* watercolour = dynamic_cast<const layer*>(l);
      return v(watercolour && watercolour->layer_state != 0);
    }
    case 83: return c ? v(c->plane_database(plane_depth) != nullptr) : kNoRule;
    case 84: return v(!stroke_recording_active() && recorded_stroke_point_count() != 0);
    case 85: return v(stroke_playback_mode() != 0);
    // Same reading as condition 11, except that without a canvas there is no rule.
    case 86:
      if (!c) return kNoRule;
      return tracing_paper_available(nullptr) ? v(tracing_paper_shown != 0) : 0;
    case 87: return c ? v(c->rulers != nullptr) : 0;
    case 88: return c && c->rulers ? v(c->rulers->snap_to_ticks != 0) : 0;
    case 89: return c && c->rulers ? v(rulers_shown(c)) : 0;
    case 90: return c ? v(c->guides != nullptr) : 0;
    case 91: return c && c->guides ? v(c->guides->snap != 0) : 0;
    case 92: return c && c->guides ? v(c->guides->visible != 0) : 0;
    case 93: case 94: return c ? v(grid_shown() != 0) : 0;
    case 95: return c ? v(snap_to_grid() != 0) : 0;
    case 96: return area ? v(full_screen_mode() != 0) : 0;
    case 97: return c ? v(annotations_shown != 0) : kNoRule;
    case 99: return v(weave_defined() != 0);
    case 101: return c ? v(list_not_empty(c->undo_records)) : kNoRule;
    case 102:
      // The empty list is ruled out first, so the newest record is asked about only when there is
      // one.
      if (!c || !list_not_empty(c->undo_records)) return kNoRule;
      return v(newest_undo_record_fadeable(c));
    case 103: return c ? v(list_not_empty(c->redo_records)) : kNoRule;
    // Passed on without going through v, so the mode number itself is the condition's value and a
    // 2 would read as no rule.
    case 104: return color_info_square_mode();
    case 105: return v(brush.clone_sample != 0);
    case 106: return v(use_stroke_data() != 0);
    case 107: return c ? v(c->wrap_around != 0) : kNoRule;
    case 108: return c && kind == kind_text ? v(text_layer_has_effect(l)) : kNoRule;
    case 109: return area && area->GetCanvas() ? v(area->GetCanvas()->document_state != 0) : kNoRule;
    case 117: return movie_is_current() ? v(movie_clear_new_frames() != 0) : kNoRule;
    case 118: return c ? v(!top_level_watercolour_selected(c)) : kNoRule;
    case 119: return c ? v(!selection_or_path_active(c)) : kNoRule;
    case 120: return v(!s.open_group_selected);
    // Three numbers share one mode, each true for its own value: 122 gives 122 - 121 = 1 and so
    // holds in mode 1. Conditions 124 and 125 do the same with modes 0 and 1.
    case 121: case 122: case 123: return v(info_rgb_mode() == n - 121);
    case 124: case 125: return v(info_preview_mode() == n - 124);
    case 170:
      if (!c) return kNoRule;
      // Any of three things suffices: a mask on the current layer, a current layer of a pixel
      // kind, or at least one mask channel in the canvas.
      return v((l && l->layer_mask) || (f.hl && is_pixel_layer_kind(kind)) || list_not_empty(c->mask_channels));
    case 171: return v(color_info_shows_hsv() != 0);
    case 172: return v(color_set_grid_shown() != 0);
    case 173: return v(color_set_names_shown() != 0);
    // The sense is inverted: 1 when there is no canvas, no layer or already a layer mask, and 0
    // only for an unmasked layer of the five listed kinds. Condition 175 narrows those kinds to
    // the image layer.
    case 174:
      if (!c || !l || l->layer_mask) return 1;
      return v(!(kind == kind_image_layer || kind == kind_shape || kind == kind_watercolour_layer ||
                 kind == kind_liquid_ink_layer || kind == kind_text));
    case 175:
      if (!c || !l || l->layer_mask) return 1;
      return v(kind != kind_image_layer);
    case 176: return !c || !l || !l->layer_mask ? 1 : 0;
    // The counterpart of 176, but never 0: where 176 gives 1 this has no rule, so its text entries
    // are left untouched by a full refresh.
    case 177: return !c || !l || !l->layer_mask ? kNoRule : 1;
    case 178: return has_channel ? v(mask_type == 4) : kNoRule;
    case 180: {
      if (!c) return kNoRule;
      const int16_t count = count_selected_layers(c);
      if (count > 1) return 1;
      // With one layer selected, the kind tested is that of the current layer; the selected one is
      // not looked up.
      if (count == 1) return v(kind == kind_group);
      return 0;
    }
    case 181: return v(look_selected() != 0);
    case 182: return v(current_tool_id() == Vantyr::Brisal::Tools::kTransformTool);
    case 183:
      // The transform tool's state is read only while that tool is current, so a leftover pending
      // flag does not count under another tool.
      return v(current_tool_id() == Vantyr::Brisal::Tools::kTransformTool && transform_tool_state().transformation_pending);
    case 184:
      return v(current_tool_id() == Vantyr::Brisal::Tools::kTransformTool && transform_tool_state().reference_moved);
    default:
      // 35, 62, 63, 100, 110 to 116, 126 to 169, 179: registers of item positions and texts.
      return kNoRule;
  }
}

// The text of a condition's text entries; empty for a condition without one.
std::wstring condition_text(int16_t n) {
  // Stays empty unless one of the cases fills it, and the caller takes empty to mean that the
  // present text is kept.
  std::wstring text;
  switch (n) {
    case 10: impasto_item_text(text); break;
    case 11: tracing_paper_item_text(text); break;
    case 19: marquee_menu_text(text); break;
    case 35: layer_lock_item_text(text); break;
    case 44: get_layer_indicators_menu_text(text); break;
    case 47: shape_attributes_item_text(text); break;
    case 54: shape_marquee_menu_text(text); break;
    case 58: record_script_item_text(text); break;
    case 59: toolbox_item_text(text); break;
    case 60: brush_selector_bar_item_text(text); break;
    case 61: property_bar_item_text(text); break;
    case 62: layers_palette_item_text(text); break;
    case 63: sketch_pad_item_text(text); break;
    case 67: color_set_palette_item_text(text); break;
    case 69: palettes_item_text(text); break;
    case 89: rulers_menu_text(text); break;
    case 92: guides_menu_text(text); break;
    case 93: grid_item_text(text); break;
    case 94: perspective_grid_item_text(text); break;
    case 97: show_annotations_menu_text(text); break;
    case 104: colors_palette_mode_item_text(text); break;
    case 171: color_info_hsv_item_text(text); break;
    case 177: layer_mask_item_text(text, nullptr); break;
    default:
      // These ranges are palette items. The call is used here for the text it writes.
      if ((n >= 126 && n <= 129) || (n >= 147 && n <= 162) || (n >= 164 && n <= 167)) palette_menu_state(n, text);
      break;
  }
  return text;
}

// Copies a length-prefixed title, cutting it at limit; the field needs limit + 1 bytes and gets no
// terminator. A title of 40 characters stays whole under the limit of 63 and keeps its first 31
// under the short one.
void store_title(unsigned char* field, size_t limit, const unsigned char* title) {
  const size_t length = std::min<size_t>(title[0], limit);
  field[0] = static_cast<unsigned char>(length);
  std::copy(title + 1, title + 1 + length, field + 1);
}

}  // namespace

MenuConditionList* menu_condition_table() {
  // Created on the first call and then shared, so entries attached through the returned pointer
  // are the ones that later refreshes see.
  static MenuConditionList table[kMenuConditionCount];
  return table;
}

int16_t query_menu_condition(int16_t condition) {
  // The bounds test lets callers pass any number; the result is the one that changes nothing.
  if (condition < 0 || condition >= kMenuConditionCount) return kNoRule;
  return condition_value(condition);
}

// An entry is either a menu item, with a non-zero item number and a menu, or a palette control,
// with item 0. The text goes to whichever it is; an entry that fits neither is left alone.
void update_condition_item_text(int16_t condition, MenuConditionEntry* entry) {
  if (!entry) return;
  const std::wstring text = condition_text(condition);
  if (!text.empty()) {
    if (entry->item != 0 && entry->menu && entry->menu->menu) {
      SetMenuItemTextUnicode(entry->menu->menu, static_cast<uint16_t>(entry->item), text.c_str());
    } else if (entry->item == 0 && entry->control) {
      // Room for the length byte and up to 255 characters, the most that such a string can hold.
      unsigned char title[256] = {};
      pstring_from_wide(title, text.c_str());
      store_title(entry->control->title, kTitleCharacters, title);
      store_title(entry->control->short_title, kShortTitleCharacters, title);
      // Only the control's own rectangle is redrawn, after both titles are in place.
      redraw_palette_rect(entry->control->palette, &entry->control->bounds, 0);
    }
  }
  // Runs even when no new text was set. Tracing paper that is unavailable for the current canvas
  // disables the item here, because a text entry has no disable rule that could do it.
  if (condition == kTracingPaperTextCondition && !tracing_paper_available(current_canvas) && entry->menu &&
      entry->menu->menu)
    tbx_disable_menu_item(entry->menu->menu, entry->item);
}

void apply_menu_condition_value(int16_t condition, int16_t value) {
  // The number indexes the table directly, so anything outside it is dropped first.
  if (condition < 0 || condition >= kMenuConditionCount) return;
  MenuConditionList& list = menu_condition_table()[condition];
  // By index, the count read again each time: an entry's text or control may change the list.
  for (size_t i = 0; i < list.slots.size(); ++i) {
    MenuConditionEntry* e = list.slots[i];
    if (!e) continue;
    // Both rules at 0 mark a text entry: it takes the condition's text, and the value passed in
    // plays no part.
    if (e->check_rule == 0 && e->disable_rule == 0) {
      update_condition_item_text(condition, e);
      continue;
    }
    // Rule 1 disables on true and rule 2 on false. With value 0, an entry with rule 2 is disabled
    // and one with rule 1 is not touched. A value of 2 matches neither.
    const bool disable = (e->disable_rule == 1 && value == 1) || (e->disable_rule == 2 && value == 0);
    TbxMenuHandle menu = e->menu ? e->menu->menu : nullptr;
    if (disable) {
      // An entry that has a menu record belongs to the menu even if the menu itself is not there;
      // it then does nothing and does not fall through to the control.
      if (e->menu) {
        if (menu) tbx_disable_menu_item(menu, e->item);
      } else if (e->item == 0 && e->control) {
        e->control->SetEnabled(false, false);
      }
    }
    // Checking is independent of disabling, so an item can be both. The mark is set or cleared on
    // every call: under rule 1 the value 0 removes it, under rule 2 the value 0 sets it.
    if (menu && e->check_rule == 1) tbx_check_menu_item(menu, e->item, value == 1);
    if (menu && e->check_rule == 2) tbx_check_menu_item(menu, e->item, value == 0);
  }
}

void update_all_menu_conditions() {
  TbxMenuHandle application = application_menu();
  if (application) tbx_enable_menu_item(application, 1);
  // All controls are enabled before any condition is applied. Enabling them condition by condition
  // would undo a disable made by an earlier condition for a control attached to several.
  for (int16_t n = 0; n < kMenuConditionCount; ++n)
    for (MenuConditionEntry* e : menu_condition_table()[n].slots)
      if (e && e->control) e->control->SetEnabled(true, false);
  if (application) tbx_enable_menu_item(application, 0);
  for (int i = 0; i < kMenuTableSize; ++i) {
    MenuSlot& slot = menu_table()[i];
    if (!slot.menu) continue;
    // Item 0 addresses the menu as a whole, and its own items count from 1 up to and including
    // item_count.
    tbx_enable_menu_item(slot.menu, 0);
    for (int16_t item = 1; item <= slot.item_count; ++item) tbx_enable_menu_item(slot.menu, item);
  }
  menu_bar_needs_redraw() = 1;
  // Several conditions may act on the same item: one disable is enough to leave it disabled, while
  // for check marks the highest-numbered condition applied has the last word.
  for (int16_t n = 0; n < kMenuConditionCount; ++n) {
    const int16_t value = query_menu_condition(n);
    // No rule skips the whole list, text entries included, so a number that only registers texts,
    // such as 35 or 62, does not get its text renewed by this pass.
    if (value != kNoRule) apply_menu_condition_value(n, value);
  }
  menu_bar_needs_redraw() = 1;
}
