/*
 * Carries a tool choice, given as an identifier or an index, to the tool stack. select_tool asks
 * the current tool, shows the new tool's page of the property bar, calls switch_to_tool and then
 * fills the controls that depend on the tool. switch_to_tool updates the document's display while
 * the old tool is still current, records the choice, changes the tool on the stack and then brings
 * data sources, toolbox controls and menus into line with the result. The sub-tool functions work
 * out an identifier from the group table, go through select_tool and share one remembered index
 * per group.
 */
#include "tools/toolbox/tool_selection.h"

#include "brushes/definition/variant_record.h"

#include "brush_variant_record.h"
#include "commands/control_binding.h"
#include "commands/menu_table.h"
#include "document/layers/selected_layers.h"
#include "document/compositing/redraw.h"
#include "document/layers/text_layer_edit_state.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/text_cruiser.h"
#include "effects/crop_settings.h"
#include "paint/brush_host.h"
#include "paint/paint_target.h"
#include "palettes/bars_list.h"
#include "palettes/info_palette.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/icon_button_object.h"
#include "palettes/objects/picture_button_object.h"
#include "palettes/PaletteRadioGroup.h"
#include "selection/draw_mode.h"
#include "selection/frisket_outlines.h"
#include "selection/marquee.h"
#include "selection/paint_bucket.h"
#include "selection/select_none.h"
#include "selection/selection_readouts.h"
#include "selection/selection_state.h"
#include "selection/selection_tool_settings.h"
#include "shapes/path_outlines.h"
#include "shapes/shape_attributes.h"
#include "shapes/shape_handles.h"
#include "tools/tool_modes.h"
#include "shapes/shape_tool_controls.h"
#include "text/text_commands.h"
#include "text/TextRecord.h"
#include "text/text_record.h"
#include "text/text_tool_controls.h"
#include "tools/tool_sources.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_scripts.h"
#include "tools/wand/magic_wand.h"
#include "view/current_grid.h"
#include "transform/transform_tool_state.h"
#include "view/GridSettings.h"
#include "view/grid_presets.h"
#include "view/vanishing_grid_tool.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace T = Vantyr::Brisal::Tools;

// Looked up as kToolboxEntries[id - 1], so the rows must stay in identifier order without gaps.
// After the name come the property bar page and the value of the page's radio group, -1 where none
// is to be set: the pen, 11, has page 9 and value 1.
const ToolboxEntry kToolboxEntries[34] = {
    {1, "Brush", 4, -1},
    {2, "Layer_Adjuster", 7, -1},
    {3, "Layer_Transform", 27, -1},
    {4, "Rectangular_Selection", 6, 3},
    {5, "Oval_Selection", 6, 2},
    {6, "Lasso", 6, 1},
    {7, "PolySel", 6, 0},
    {8, "Magic_Wand", 16, -1},
    {9, "Crop", 17, -1},
    {10, "Selection_Adjuster", 18, -1},
    {11, "Pen", 9, 1},
    {12, "Quick_Curve", 9, 0},
    {13, "Rectangular_Shape", 9, 3},
    {14, "Oval_Shape", 9, 2},
    {15, "Text", 12, -1},
    {16, "Shape_Selection", 14, 4},
    {17, "Scissors", 14, 3},
    {18, "Add_Point", 14, 2},
    {19, "Remove_Point", 14, 1},
    {20, "Convert_Point", 14, 0},
    {21, "Dodge", 23, -1},
    {22, "Burn", 24, -1},
    {23, "Divine_Proportion", 25, -1},
    {24, "Layout_Grid", 26, -1},
    {25, "Perspective_Grid", 19, -1},
    {26, "Cloner", 21, 1},
    {27, "Rubber_Stamp", 20, 0},
    {28, "Eraser", 22, -1},
    {29, "Dropper", 5, -1},
    {30, "Paint_Bucket", 8, -1},
    {31, "Magnifier", 1, -1},
    {32, "Grabber", 2, -1},
    {33, "Rotate_Page", 3, -1},
    {34, nullptr, 14, 4},
};

// The row number is the group number used by remembered_sub_tool and kAdjustersGroup, so rows
// cannot be reordered alone. Each holds the first and last identifier, an extra identifier or 0,
// the base and the member count; member n is tool base + n, so index 2 of the selections is 4 + 2
// = 6.
const SubToolGroup kSubToolGroups[6] = {
    {2, 2, 10, 2, 2},     // adjusters: 2 and 10 count; members 2 and 3
    {4, 6, 0, 4, 3},      // selections
    {11, 12, 0, 11, 2},   // pens
    {13, 14, 0, 13, 2},   // shapes
    {16, 20, 34, 16, 5},  // point tools
    {32, 33, 25, 32, 2},  // view tools: 25, 32 and 33 count; members 32 and 33
};

namespace {

bool in_range(int16_t id, int16_t low, int16_t high) { return id >= low && id <= high; }

bool path_display_tool(int16_t id) { return is_path_tool(id) || id == T::kTextTool; }

bool brush_creator_in_front() {
  BrslEditArea* area = current_edit_area();
  return area && area->IsBrushCreator();
}

// Moves the page's tool radio group to the value when it shows another (the page must have
// objects for that).
void set_page_radio_value(PaletteRecord* page_bar, int16_t value) {
  PaletteRadioGroup* group = page_bar ? page_bar->page_radio_group : nullptr;
  // The group keeps its selection offset by base_id, so with a base_id of 100 value 3 is compared
  // as 103; selecting takes the plain 3.
  if (!group || value < 0 || group->selected_value == group->base_id + value) return;
  select_radio_group_value(group, value, true);
}

// The pen, shape and point pages begin with a picture of the tool their tool group shows: it
// takes the selected icon's picture.
void show_page_tool_picture(PaletteRecord* page_bar) {
  PaletteRadioGroup* group = page_bar ? page_bar->page_radio_group : nullptr;
  PalettePageRecord* page = page_bar ? page_bar->page_record : nullptr;
  // An empty object list points back to itself; taking its next as a palette object would treat
  // the list head as one.
  if (!group || !page || page->objects.next == &page->objects) return;
  auto* icon = dynamic_cast<rect_rb_icon_object*>(radio_group_member(group, group->selected_value));
  if (!icon || icon->kind != kIconButtonKind || icon->picture_id < 0) return;
  auto* first = static_cast<palette_obj*>(page->objects.next);
  if (first->kind == kPictureButtonKind) first->SetPictureId(icon->picture_id, true);
}

// The page of the property bar and its extras for the tool.
void show_tool_page(PaletteRecord* property_bar, int16_t id) {
  const ToolboxEntry& entry = kToolboxEntries[id - 1];
  if (in_range(id, 4, 7)) {
    show_selection_tool_options(property_bar, id);
    return;
  }
  // The text page's font menu must list the fonts there are now.
  if (id == T::kTextTool) rebuild_font_menu();
  show_palette_page(property_bar, entry.page, false);
  canvas* c = current_canvas;
  switch (id) {
    case T::kMagicWandTool:
      reset_fill_work_buffers();
      sync_wand_controls();
      break;
    case T::kCropTool:
      if (c) {
        if (canvas_has_selection(c, nullptr)) select_none(c);
        c->selection_state.whole_canvas = 0;
      }
      refresh_crop_tool_controls();
      break;
    case T::kTextTool:
      refresh_text_tool_controls();
      break;
    case T::kPerspectiveGridTool:
      refresh_perspective_grid_controls();
      break;
    case T::kFillTool:
      refresh_bucket_controls();
      break;
    default:
      if (entry.radio_value >= 0) set_page_radio_value(property_bar, entry.radio_value);
      // The picture follows the group's selected icon, so this comes after the radio value is set.
      if (in_range(id, 11, 14) || in_range(id, 16, 20) || id == T::kShapeSelectionWholeTool) show_page_tool_picture(property_bar);
      break;
  }
}

}  // namespace

int sub_tool_group_of(int16_t id) {
  for (int g = 0; g < 6; ++g) {
    const SubToolGroup& group = kSubToolGroups[g];
    // An extra identifier of 0 means none; without that test identifier 0, no tool, would match
    // the selections group.
    if (in_range(id, group.first_member_id, group.last_member_id) || (group.extra_member_id && id == group.extra_member_id))
      return g;
  }
  return -1;
}

// The group is not range checked: callers turn away the -1 of sub_tool_group_of first. The
// reference lets them store as well as read, and every group starts at member 0.
int16_t& remembered_sub_tool(int group) {
  static int16_t remembered[6] = {0, 0, 0, 0, 0, 0};
  return remembered[group];
}

bool is_path_tool(int16_t id) { return id == 11 || id == 12 || in_range(id, 16, 20) || id == 34; }

int16_t current_tool_index() { return static_cast<int16_t>(current_tool_id() - 1); }

int16_t adjuster_sub_tool() {
  const int group = sub_tool_group_of(Vantyr::Brisal::Tools::kLayerAdjusterTool);
  return group < 0 ? 0 : remembered_sub_tool(group);
}

int16_t current_sub_tool_index() {
  const int group = sub_tool_group_of(current_tool_id());
  return group < 0 ? 0 : remembered_sub_tool(group);
}

void refresh_perspective_grid_controls() {
  const GridSettings& g = current_grid();
  set_bound_controls_bool(kShowHorizontalGridControl, g.show_horizontal_lines != 0, false);
  set_bound_controls_bool(kShowVerticalGridControl, g.show_vertical_lines != 0, false);
  // The control takes the value shifted up 16 bits: 3 is passed as 196608.
  set_bound_controls_long(kPerspectiveValueControl, static_cast<int32_t>(g.perspective_value) << 16, false);
  refill_perspective_presets();
}

void select_tool(int16_t id) {
  // Until the property bar exists no tool is changed at all.
  PaletteRecord* property_bar = bars_list().size() >= kBarCount ? bar(kPropertyBar) : nullptr;
  if (!property_bar) return;
  if (id < T::kFirstToolId || id > T::kLastToolId) return;
  if (!tool_stack().current_ready_to_leave()) {
    // A refusal puts the toolbox control back on the tool that stays: with tool 8 still current it
    // shows 7.
    set_bound_controls_short(kCurrentToolControl, current_tool_index(), false);
    return;
  }
  show_tool_page(property_bar, id);
  switch_to_tool(id);
  // Read again because the stack may have kept the old tool when no new one could be made.
  const int16_t cur = current_tool_id();
  if (in_range(cur, 11, 14))
    refresh_default_switch_controls();
  else if (in_range(cur, 16, 20) || cur == T::kShapeSelectionWholeTool)
    load_shape_attribute_controls(nullptr);
  else if (cur == T::kTransformTool)
    show_transform_tool_mode();
  // A new tool edits nothing yet: the bounds readouts start empty.
  update_selected_layers_bounds(false);
  report_selection_bounds(false);
  refresh_info_palette();
}

// Does not ask the current tool whether it may leave; select_tool does that before calling.
// Everything under id != old runs before the stack changes, so a call with the current tool
// repeats only the later updates and records nothing.
void switch_to_tool(int16_t id) {
  if (id < T::kFirstToolId || id > T::kLastToolId) return;
  BrslEditArea* area = current_edit_area();
  canvas* c = area ? area->GetCanvas() : nullptr;
  const int16_t old = current_tool_id();
  TextRecord* text_record = nullptr;
  if (c && c->current_layer && c->current_layer->kind == kind_text)
    if (auto* text = dynamic_cast<text_cruiser*>(c->current_layer)) text_record = text->text_record;
  // The old tool's text state is kept now, because after the select below only the new tool can be
  // asked.
  const bool was_text_family = is_text_editing_tool(old);
  const bool showed_text_decorations = tool_shows_text_decorations(old);
  bool selection_display_changed = false;
  if (id != old) {
    if (c && c->current_layer && (old == T::kLayerAdjusterTool) != (id == T::kLayerAdjusterTool))
      for_each_selected_layer(make_layer_current_in_front_canvas);
    if (old == T::kPerspectiveGridTool) {
      perspective_tool_active = 0;
      if (c) c->invalidate_window();
    } else if (id == T::kPerspectiveGridTool) {
      perspective_tool_active = 1;
      if (c) c->invalidate_window();
    }
    if (old == T::kSelectionAdjusterTool && c) {
      c->selection_state.adjuster_current = 0;
      set_frisket_outlines_shown(area, false);
      refresh_frisket_display(c);
      // The adjuster put painting inside the selection; with nothing selected that would leave
      // the next brush nowhere to paint.
      drop_draw_mode_if_no_selection(c);
      selection_display_changed = true;
    } else if (id == T::kSelectionAdjusterTool && c) {
      refresh_frisket_display(c);
      show_marquee(c, true);
      c->selection_state.adjuster_current = 1;
      set_selection_draw_mode(2);
      set_frisket_outlines_shown(area, true);
      report_selection_bounds(false);
      selection_display_changed = true;
    }
    if (path_display_tool(old) != path_display_tool(id) && c) redraw_path_outlines(c);
    // The shapes' markers show only under the shape-editing tools.
    if (is_shape_tool(old) != is_shape_tool(id) && current_canvas) redraw_all_shape_layers(current_canvas);
    if (id == T::kLayerAdjusterTool && c && c->current_layer && c->current_layer->kind == kind_text)
      set_floater_show_marquee(0, true);
    // Playing a script comes through here too, so a played choice that changes the tool is handed
    // to the recording sessions again.
    record_new_tool(id);
  }
  // From here on cur counts, not id: the stack returns the old identifier when the new tool cannot
  // be made.
  const int16_t cur = tool_stack().select(id);
  any_brush_tool_active_source().SetValue(cur == T::kBrushTool);
  any_brush_tool_using_grain_active_source().SetValue(cur == T::kBrushTool && uses_grain(current_brush_variant));
  dropper_tool_active_source().SetValue(cur == T::kDropperTool);
  if (cur == T::kShapeSelectionWholeTool) {
    // Tool 34 shows as 15, the value tool 16 gets from cur - 1, and not as 33.
    set_bound_controls_short(kCurrentToolControl, 15, false);
  } else if (brush_creator_in_front()) {
    // A tool missing from the table leaves this control as it was.
    for (int16_t i = 0; i < 7; ++i)
      if (kBrushCreatorTools[i] == cur) set_bound_controls_short(kCurrentBLToolControl, i, false);
  } else {
    set_bound_controls_short(kCurrentToolControl, static_cast<int16_t>(cur - 1), false);
  }
  update_paint_layer_mismatch();
  update_menu_state();
  if (selection_display_changed) refresh_frisket_marquee_state();
  if (text_record) {
    const bool family_changed = is_text_editing_tool(cur) != was_text_family;
    // The shape selection tool edits the text without its decorations: between it and the text
    // or a point tool the family stays, but the decorations come or go and the text is redrawn.
    if (family_changed || tool_shows_text_decorations(cur) != showed_text_decorations) text_record->redraw_text();
    if (family_changed) refresh_text_layer_edit_state(c);
  }
}

// In the brush creator the index is a place in its table of seven tools; elsewhere index 7 means
// tool 8, and select_tool turns away results outside 1 to 34.
void set_tool_by_index(int16_t index) {
  if (brush_creator_in_front()) {
    if (index < 0 || index > 6) return;
    select_tool(kBrushCreatorTools[index]);
    return;
  }
  select_tool(static_cast<int16_t>(index + 1));
}

void finish_adjuster_sub_tool(bool changed) {
  canvas* c = current_canvas;
  // The layers are gone through again only when the wanted tool differed; the display and menu
  // updates run either way.
  if (changed && c) for_each_selected_layer(make_layer_current_in_front_canvas);
  BrslEditArea* area = current_edit_area();
  if (area) set_frisket_outlines_shown(area, true);
  if (c) refresh_frisket_display(c);
  update_menu_state();
  refresh_frisket_marquee_state();
}

void select_sub_tool(int16_t n) {
  // The group is found before the change and kept, since it also picks the slot to remember and
  // decides on the adjusters' refresh.
  const int group = sub_tool_group_of(current_tool_id());
  if (group < 0) return;
  const SubToolGroup& g = kSubToolGroups[group];
  if (n < 0 || n >= g.member_count) return;
  const int16_t wanted = static_cast<int16_t>(g.base + n);
  const bool changed = current_tool_id() != wanted;
  if (changed) {
    select_tool(wanted);
    remembered_sub_tool(group) = n;
  }
  if (group == kAdjustersGroup) finish_adjuster_sub_tool(changed);
}

void set_shape_edit_tool(int16_t value) {
  // The order matches the radio values of the tool table, where 16 has 4 and 20 has 0.
  static constexpr int16_t kTools[5] = {20, 19, 18, 17, 16};
  if (value >= 0 && value < 5) select_tool(kTools[value]);
}

void set_selection_tool(int16_t value) {
  // Here too the value counts backwards: 3 is the rectangular selection, tool 4, and 0 is tool 7.
  static constexpr int16_t kTools[4] = {7, 6, 5, 4};
  if (value >= 0 && value < 4) select_tool(kTools[value]);
}
