#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/graphics/cursor_registry.h"
#include "bound_control_spy.h"
#include "commands/control_binding.h"
#include "palettes/popup_object.h"
#include "tbx_menu.h"
#include "view/grid_presets.h"
#include "Framework/Win/InterfaceTimers.h"
#include "selection/shape_selections.h"
#include "brushes/definition/variant_record.h"
#include "palettes/bars_list.h"
#include "palettes/info_palette.h"
#include "palettes/score_card_object.h"
#include "document/layers/layer_search.h"
#include "document/layers/text_layer_edit_state.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/shape.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "tbx_event.h"
#include "text/CTextPlacement.h"
#include "text/font_names.h"
#include "text/text_commands.h"
#include "text/text_palette.h"
#include "document/tree/text_cruiser.h"
#include "text/TextRecord.h"
#include "text/text_record.h"
#include "win32_user.h"
#include "selection/draw_mode.h"
#include "selection/selection_mask.h"
#include "selection/selection_readouts.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/default_shape.h"
#include "shapes/shape_attributes.h"
#include "shapes/shape_tool_controls.h"
#include "palettes/PaletteRecord.h"
#include "palettes/PaletteRadioGroup.h"
#include "palettes/objects/object_drawing.h"
#include "selection/selection_tool_settings.h"
#include "palettes/objects/icon_button_object.h"
#include "scoped_tool.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "tool_fixture.h"
#include "tools/tool_sources.h"
#include "tools/tool_modes.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "view/current_grid.h"
#include "view/GridSettings.h"
#include "view/vanishing_grid_tool.h"
#include "view/golden_grid.h"
#include "view/layout_grid.h"
#include "windows/document_lifecycle.h"
#include "windows/BrslEditArea.h"
#include "windows/document_keys.h"
#include "windows/edit_area_registry.h"
#include "commands/slider_procedures.h"
#include "effects/crop_settings.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/objects/slider_object.h"
#include "palettes/palette_windows.h"
#include "tools/wand/magic_wand.h"
#include "windows/view_rotation.h"
#include "windows/view_zoom.h"
#include "palettes/popup_object.h"
#include "tbx_menu.h"
#include "TbxEventRecord.h"
#include "transform/tool/transform_tool.h"
#include "transform/transform_tool_state.h"
#include "commands/menu_command_names.h"
#include "document/layers/layer_commands.h"
#include "program_alerts.h"

namespace {

namespace T = Vantyr::Brisal::Tools;
using testkit::BoundControlSpy;

class ToolSelection : public tooltest::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    palette_setup();
    select_tool(T::kBrushTool);
  }
  void TearDown() override {
    set_current_edit_area(document_window->GetEditArea());
    for (int g = 0; g < 6; ++g) remembered_sub_tool(g) = 0;
    select_tool(T::kBrushTool);
    ToolTest::TearDown();
  }
  static std::string printed(ScriptSession session) {
    std::string text;
    session.read_position = 0;
    EXPECT_TRUE(print_session(&session, &text));
    return text;
  }
};

TEST_F(ToolSelection, TheToolboxShowsTheIndexOfTheNewToolAndBothShapeSelectionIdentitiesAsFifteen) {
  BoundControlSpy toolbox(kCurrentToolControl);
  select_tool(T::kMagicWandTool);
  select_tool(T::kShapeSelectionTool);
  select_tool(T::kShapeSelectionWholeTool);
  EXPECT_EQ(toolbox.values, (std::vector<int16_t>{7, 15, 15}));
  EXPECT_EQ(toolbox.values_now, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(current_tool_id(), T::kShapeSelectionWholeTool);
  EXPECT_EQ(current_tool_index(), 33);
}

TEST_F(ToolSelection, TheSameToolAgainKeepsItsObjectAndRecordsNothing) {
  select_tool(T::kHandTool);
  T::CTool* hand = tool_stack().current();
  ScriptSession recording;
  recording.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&recording);
  BoundControlSpy toolbox(kCurrentToolControl);
  select_tool(T::kHandTool);
  detach_recording_session(&recording);
  EXPECT_EQ(tool_stack().current(), hand);
  EXPECT_EQ(toolbox.values, (std::vector<int16_t>{31}));  // shown again all the same
  EXPECT_EQ(printed(recording), "");
}

TEST_F(ToolSelection, ARefusingToolStaysAndTheToolboxGoesBackToIt) {
  testkit::ScopedTool<testkit::RecordingTool> tool(T::kCropTool);
  tool->ready = false;
  ScriptSession recording;
  recording.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&recording);
  BoundControlSpy toolbox(kCurrentToolControl);
  select_tool(T::kHandTool);
  detach_recording_session(&recording);
  EXPECT_EQ(current_tool_id(), T::kCropTool);
  EXPECT_EQ(toolbox.values, (std::vector<int16_t>{T::kCropTool - 1}));
  EXPECT_EQ(printed(recording), "");
  tool->ready = true;
}

TEST_F(ToolSelection, WithoutAPropertyBarNoToolChanges) {
  std::vector<PaletteRecord*> saved = bars_list();
  bars_list().resize(3);
  select_tool(T::kHandTool);
  EXPECT_EQ(current_tool_id(), T::kBrushTool);
  bars_list() = saved;
  bars_list()[kPropertyBar] = nullptr;
  select_tool(T::kHandTool);
  EXPECT_EQ(current_tool_id(), T::kBrushTool);
  bars_list() = saved;
  select_tool(T::kHandTool);
  EXPECT_EQ(current_tool_id(), T::kHandTool);
}

TEST_F(ToolSelection, TheToolSourcesFollowTheCurrentTool) {
  struct Case {
    int16_t tool;
    bool brush, dropper;
  };
  const bool grain = uses_grain(current_brush_variant);
  for (const Case& c : {Case{T::kDropperTool, false, true}, Case{T::kBrushTool, true, false},
                        Case{T::kEraserTool, false, false}, Case{T::kBrushTool, true, false}}) {
    SCOPED_TRACE(c.tool);
    select_tool(c.tool);
    EXPECT_EQ(any_brush_tool_active_source().GetValue(), c.brush);
    EXPECT_EQ(any_brush_tool_using_grain_active_source().GetValue(), c.brush && grain);
    EXPECT_EQ(dropper_tool_active_source().GetValue(), c.dropper);
  }
}

TEST_F(ToolSelection, ThePerspectiveGridIsActiveExactlyWhileItsToolIsCurrent) {
  select_tool(T::kHandTool);
  EXPECT_EQ(perspective_tool_active, 0);
  select_tool(T::kPerspectiveGridTool);
  EXPECT_EQ(perspective_tool_active, 1);
  select_tool(T::kPerspectiveGridTool);
  EXPECT_EQ(perspective_tool_active, 1);
  select_tool(T::kHandTool);
  EXPECT_EQ(perspective_tool_active, 0);
}

TEST_F(ToolSelection, ThePerspectiveGridsPageShowsTheGridsSettings) {
  GridSettings& grid = current_grid();
  const GridSettings saved = grid;
  grid.show_horizontal_lines = 0;
  grid.show_vertical_lines = 1;
  grid.perspective_value = 3;
  BoundControlSpy horizontal(kShowHorizontalGridControl), vertical(kShowVerticalGridControl),
      value(kPerspectiveValueControl);
  // The presets pop-up is filled again from the preset file: an item no preset has goes.
  popup_object presets;
  presets.popup.menu = tbx_create_menu(4386, reinterpret_cast<const unsigned char*>("\x07" "Presets"));
  tbx_append_menu_item(presets.popup.menu, reinterpret_cast<const unsigned char*>("\x05" "Stale"));
  bind_control_by_id(true, kPerspectivePresetsPopup, &presets);
  select_tool(T::kPerspectiveGridTool);
  EXPECT_EQ(horizontal.bool_values, std::vector<bool>{false});
  EXPECT_EQ(vertical.bool_values, std::vector<bool>{true});
  EXPECT_EQ(value.long_values, std::vector<int32_t>{3 << 16});
  EXPECT_EQ(tbx_count_menu_items(presets.popup.menu), 0);
  bind_control_by_id(false, kPerspectivePresetsPopup, &presets);
  tbx_free_menu(presets.popup.menu);
  presets.popup.menu = nullptr;
  grid = saved;
}

TEST_F(ToolSelection, TheBrushCreatorsPreviewOffersItsSevenToolsAndShowsThemInItsOwnControl) {
  // The brush creator's scratch pad: a canvas of its own in a view of its own.
  tooltest::ScratchPad pad;
  BrslEditArea& creator = pad.area;
  set_current_edit_area(&creator);
  BoundControlSpy toolbox(kCurrentToolControl), creator_tools(kCurrentBLToolControl);
  select_tool(T::kMagnifierTool);
  select_tool(T::kLayerAdjusterTool);  // not one of its tools: its control stays
  EXPECT_EQ(creator_tools.values, (std::vector<int16_t>{5}));
  EXPECT_TRUE(toolbox.values.empty());

  struct Case {
    int16_t index, selected;
  };
  for (const Case& c : {Case{6, T::kHandTool}, Case{0, T::kBrushTool}, Case{7, T::kBrushTool}, Case{-1, T::kBrushTool},
                        Case{2, T::kOvalSelectionTool}}) {
    set_tool_by_index(c.index);
    EXPECT_EQ(current_tool_id(), c.selected) << c.index;
  }
  set_current_edit_area(document_window->GetEditArea());
  set_tool_by_index(6);
  EXPECT_EQ(current_tool_id(), T::kPolygonSelectionTool);
}

// The tool the brush creator set aside comes back with its own page of the property bar, also
// when it is current already but the bar still shows the page of the scratch pad's last tool.
TEST_F(ToolSelection, ARestoredToolShowsItsOwnPropertyBarPage) {
  PaletteRecord* property_bar = bar(kPropertyBar);
  struct Case {
    int16_t current, page_shown, restored;
  };
  for (const Case& c : {Case{T::kBrushTool, T::kLayerAdjusterTool, T::kMagnifierTool},
                        Case{T::kCropTool, T::kBrushTool, T::kCropTool},
                        Case{T::kMagnifierTool, T::kTextTool, T::kLayerAdjusterTool}}) {
    select_tool(c.current);
    show_palette_page(property_bar, kToolboxEntries[c.page_shown - 1].page, false);
    select_tool_by_index(static_cast<int16_t>(c.restored - 1));
    EXPECT_EQ(current_tool_id(), c.restored) << c.restored;
    EXPECT_EQ(property_bar->current_page, kToolboxEntries[c.restored - 1].page) << c.restored;
  }
}

TEST_F(ToolSelection, SubToolsChooseWithinTheCurrentToolsGroupAndAreRemembered) {
  struct Case {
    int16_t current, member, selected;
    int group;  // the group that remembers the member, -1 none
  };
  const Case cases[] = {
      {T::kLayerAdjusterTool, 1, T::kTransformTool, 0},
      {T::kSelectionAdjusterTool, 0, T::kLayerAdjusterTool, 0},
      {T::kRectSelectionTool, 2, T::kLassoTool, 1},
      {T::kPerspectiveGridTool, 1, T::kRotateTool, 5},
      {T::kHandTool, 1, T::kRotateTool, 5},
      {T::kShapeSelectionWholeTool, 4, T::kCornerPointTool, 4},
      {T::kPenTool, 1, T::kQuickCurveTool, 2},
      {T::kMagicWandTool, 1, T::kMagicWandTool, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    for (int g = 0; g < 6; ++g) remembered_sub_tool(g) = 0;
    select_tool(c.current);
    select_sub_tool(c.member);
    EXPECT_EQ(current_tool_id(), c.selected);
    for (int g = 0; g < 6; ++g) EXPECT_EQ(remembered_sub_tool(g), g == c.group ? c.member : 0) << g;
  }
  // The transform tool that the adjusters' second member selects counts in no group itself.
  select_tool(T::kLayerAdjusterTool);
  select_sub_tool(1);
  EXPECT_EQ(current_sub_tool_index(), 0);
  // The index is the group's memory, whichever member is current now.
  select_tool(T::kRectSelectionTool);
  select_sub_tool(1);
  select_tool(T::kLassoTool);
  EXPECT_EQ(current_sub_tool_index(), 1);
}

TEST_F(ToolSelection, ThePropertyBarsToolButtonsMapTheirValuesOntoTools) {
  struct Case {
    void (*command)(int16_t);
    int16_t value, selected;
  };
  const Case cases[] = {
      {set_shape_edit_tool, 0, T::kCornerPointTool}, {set_shape_edit_tool, 4, T::kShapeSelectionTool},
      {set_shape_edit_tool, 5, T::kShapeSelectionTool}, {set_selection_tool, 0, T::kPolygonSelectionTool},
      {set_selection_tool, 3, T::kRectSelectionTool}, {set_selection_tool, 4, T::kRectSelectionTool},
      {set_selection_tool, -1, T::kRectSelectionTool},
  };
  for (const Case& c : cases) {
    c.command(c.value);
    EXPECT_EQ(current_tool_id(), c.selected) << c.value;
  }
}

TEST_F(ToolSelection, PathToolsAreThePenCurveAndPointTools) {
  std::vector<int16_t> path;
  for (int16_t id = T::kFirstToolId; id <= T::kLastToolId; ++id)
    if (is_path_tool(id)) path.push_back(id);
  EXPECT_EQ(path, (std::vector<int16_t>{11, 12, 16, 17, 18, 19, 20, 34}));
}

}  // namespace

namespace {

size_t frisket_count(const canvas* c) {
  size_t n = 0;
  for (const ListNode* f = c->frisket_list.next; f && f != &c->frisket_list; f = f->next) ++n;
  return n;
}

TEST_F(ToolSelection, TheSelectionAdjusterTurnsAPixelSelectionIntoAPathOnce) {
  make_rectangle_selection(doc, ShortRect{20, 20, 60, 60}, kCombineNew);
  ASSERT_EQ(frisket_count(doc), 0u);
  select_tool(T::kSelectionAdjusterTool);
  EXPECT_EQ(current_tool_id(), T::kSelectionAdjusterTool);
  EXPECT_EQ(frisket_count(doc), 1u);
  EXPECT_EQ(doc->selection_state.mask_selection, 0);
  select_tool(T::kHandTool);
  select_tool(T::kSelectionAdjusterTool);
  EXPECT_EQ(frisket_count(doc), 1u);
}

// The adjuster paints inside the selection while it is current; leaving it with nothing selected
// must give the brush the whole canvas back, and leaving it with a selection keeps the mode.
TEST_F(ToolSelection, LeavingTheSelectionAdjusterWithNothingSelectedLetsTheBrushPaintAnywhere) {
  ASSERT_EQ(frisket_count(doc), 0u);
  select_tool(T::kSelectionAdjusterTool);
  EXPECT_EQ(selection_draw_mode(), 2);
  select_tool(T::kBrushTool);
  EXPECT_EQ(selection_draw_mode(), 0);
  EXPECT_EQ(doc->draw_restricted, 0);

  make_rectangle_selection(doc, ShortRect{20, 20, 60, 60}, kCombineNew);
  select_tool(T::kSelectionAdjusterTool);
  ASSERT_EQ(frisket_count(doc), 1u);
  select_tool(T::kBrushTool);
  EXPECT_EQ(selection_draw_mode(), 2);
  EXPECT_EQ(doc->draw_restricted, 1);
}

TEST_F(ToolSelection, TheShapeSelectionToolTakesItsWholeShapeIdentityWhileCtrlIsHeld) {
  struct Case {
    uint32_t modifiers;
    int16_t identity;
    int32_t cursor;  // 0: the shapes' own cursor, not checked
  };
  const Case cases[] = {
      {T::kCtrl, T::kShapeSelectionWholeTool, 0},
      {T::kCtrl, T::kShapeSelectionWholeTool, 0},
      {T::kAlt, T::kShapeSelectionTool, T::kPickupCursor},
      {T::kCtrl | T::kAlt, T::kShapeSelectionTool, 0},  // not Ctrl alone
      {0, T::kShapeSelectionTool, 0},
  };
  select_tool(T::kShapeSelectionTool);
  BoundControlSpy toolbox(kCurrentToolControl);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modifiers);
    T::DocMousePoint point = at(100, 100, c.modifiers);
    tool_stack().current()->AdjustCursor(point);
    EXPECT_EQ(current_tool_id(), c.identity);
    if (c.cursor) {
      EXPECT_EQ(cursor_registry().current_id, c.cursor);
    }
  }
  // The toolbox shows one tool throughout.
  for (int16_t shown : toolbox.values) EXPECT_EQ(shown, 15);
}

TEST_F(ToolSelection, TheLayerAdjusterPutsTheHoverTrackingBackBeforeThePressReturns) {
  select_tool(T::kLayerAdjusterTool);
  T::DocMousePoint press = at(100, 100);
  tool_stack().current()->MouseDown(press);
  EXPECT_EQ(Vantyr::Brisal::Framework::MouseOverTracker::Instance()->mode,
            Vantyr::Brisal::Framework::MouseOverTracker::kHoverMode);
  EXPECT_FALSE(tool_stack().current()->tracking());
}

}  // namespace

namespace {

// An object that notes the pictures it is given, as the property bar's picture object would show
// them.
class PictureSpy : public palette_obj {
 public:
  PictureSpy(int16_t kind, PaletteRecord* palette) : palette_obj(1, kind, 0, palette, nullptr, nullptr) {}
  void SetPictureId(int16_t picture, bool now) override { pictures.push_back({picture, now}); }
  std::vector<std::pair<int16_t, bool>> pictures;
};

void append_object(TQueue& list, TQueue* object) {
  object->prev = list.prev;
  object->next = &list;
  list.prev->next = object;
  list.prev = object;
}

TEST_F(ToolSelection, ThePointAndShapePagesShowThePictureOfTheToolTheirGroupShows) {
  // The property bar with a page whose first object is a picture and whose tool group's
  // selected member is a radio icon with a picture of its own.
  PaletteRecord* property_bar = bar(kPropertyBar);
  PalettePageRecord page;
  PaletteRadioGroup group;
  group.base_id = 40;
  group.member_count = 5;
  group.palette = property_bar;
  PictureSpy shown(19, property_bar);
  append_object(page.objects, &shown);
  rect_rb_icon_object icon(40 + 4, kIconButtonKind, property_bar, ShortRect{0, 0, 20, 20}, nullptr, false);
  icon.picture_id = 2407;
  icon.group = &group;
  append_object(property_bar->objects, &icon);
  struct Case {
    int16_t tool;
    int16_t icon_kind, first_kind;
    bool shown;
  };
  page.id = 14;  // the point tools' page
  page.first_radio_group = &group;
  property_bar->pages.push_back(&page);
  for (const Case& c : {Case{T::kShapeSelectionTool, kIconButtonKind, 19, true},
                        Case{T::kShapeSelectionWholeTool, kIconButtonKind, 19, true},
                        Case{T::kShapeSelectionTool, kIconButtonXKind, 19, false},
                        Case{T::kShapeSelectionTool, kIconButtonKind, 20, false},
                        Case{T::kMagicWandTool, kIconButtonKind, 19, false}}) {
    SCOPED_TRACE(c.tool);
    select_tool(T::kBrushTool);
    group.selected_value = 44;
    icon.kind = c.icon_kind;
    shown.kind = c.first_kind;
    shown.pictures.clear();
    select_tool(c.tool);
    if (c.shown)
      EXPECT_EQ(shown.pictures, (std::vector<std::pair<int16_t, bool>>{{2407, true}}));
    else
      EXPECT_TRUE(shown.pictures.empty());
  }
  select_tool(T::kBrushTool);
  property_bar->pages.pop_back();
  icon.prev->next = icon.next;
  icon.next->prev = icon.prev;
}

}  // namespace

namespace {

// The property bar's selected-shape controls follow the selected shapes when a point tool is
// chosen; the shape tools show the default shape's switches.
TEST_F(ToolSelection, ThePointToolsShowTheSelectedShapesSwitchesAndTheShapeToolsTheDefaults) {
  BoundControlSpy stroke(kShapeStrokeControl), fill(kShapeFillControl), fill_colour(kShapeFillColorControl),
      default_stroke(kDefaultShapeStrokeControl), default_fill(kDefaultShapeFillControl);
  select_tool(T::kAddPointTool);
  EXPECT_EQ(stroke.enabled, std::vector<bool>{false});  // nothing selected
  EXPECT_EQ(fill_colour.enabled, std::vector<bool>{false});
  auto* s = new shape();
  s->flags = SHAPE_STROKE;
  s->selected = 1;
  doc->append_child(s);
  select_tool(T::kShapeSelectionTool);
  EXPECT_EQ(stroke.enabled, (std::vector<bool>{false, true}));
  EXPECT_EQ(stroke.bool_values, std::vector<bool>{true});
  EXPECT_EQ(fill.bool_values, std::vector<bool>{false});
  EXPECT_EQ(fill_colour.redraws, std::vector<bool>{false});
  // The default shape is filled and not stroked.
  const uint32_t kept = default_shape_template().flags;
  default_shape_template().flags = SHAPE_FILL;
  select_tool(T::kRectShapeTool);
  EXPECT_EQ(default_stroke.bool_values, std::vector<bool>{false});
  EXPECT_EQ(default_fill.bool_values, std::vector<bool>{true});
  default_shape_template().flags = kept;
  select_tool(T::kBrushTool);
  list_unlink(s->link);
  delete s;
}

TEST_F(ToolSelection, EveryToolChoiceEmptiesTheBoundsReadoutsAndRearrangesTheInfoPalette) {
  BoundControlSpy layers(kLayerBoundsControl), selection(kSelectionBoundsControl), preview(kInfoPreviewControl);
  select_tool(T::kHandTool);
  EXPECT_EQ(layers.redraws, std::vector<bool>{false});
  EXPECT_EQ(selection.redraws, std::vector<bool>{false});
  EXPECT_TRUE(preview.redraws.empty());  // no Info palette: nothing to draw
  score_card_object card(1, nullptr, 40);
  std::vector<score_card_object*>& cards = score_card_list();
  if (cards.size() <= kInfoPaletteCard) cards.resize(kInfoPaletteCard + 1);
  cards[kInfoPaletteCard] = &card;
  card.card_index = kInfoPaletteCard;
  palette_obj rgb, corner;
  bind_control_by_id(true, kInfoRGBIconControl, &rgb);
  bind_control_by_id(true, kInfoBRIconControl, &corner);
  for (int16_t tool : {T::kDropperTool, T::kHandTool}) {
    SCOPED_TRACE(tool);
    select_tool(tool);
    const bool dropper = tool == T::kDropperTool;
    EXPECT_EQ(rgb.page, dropper ? 0 : kNeverShownPage);
    EXPECT_EQ(corner.page, dropper ? kNeverShownPage : 0);
  }
  EXPECT_EQ(preview.redraws, (std::vector<bool>{false, false}));
  bind_control_by_id(false, kInfoRGBIconControl, &rgb);
  bind_control_by_id(false, kInfoBRIconControl, &corner);
}

TEST_F(ToolSelection, TheCanvasKnowsWhileTheSelectionAdjusterIsCurrentAndTheCropToolForgetsSelectAll) {
  select_tool(T::kSelectionAdjusterTool);
  EXPECT_EQ(doc->selection_state.adjuster_current, 1);
  select_tool(T::kHandTool);
  EXPECT_EQ(doc->selection_state.adjuster_current, 0);
  doc->selection_state.whole_canvas = 1;
  select_tool(T::kCropTool);
  EXPECT_EQ(doc->selection_state.whole_canvas, 0);
}

}  // namespace

namespace {

class TextLayerEditState : public ToolSelection {
 protected:
  // A text layer holding the characters, current and the only selected layer of the document.
  text_cruiser* add_text_layer(const std::string& characters) {
    for_each_layer_deep(doc, [](cruiser* each) { each->selected = 0; });
    auto* text = new text_cruiser;
    text->selected = 1;
    text->bounds = ShortRect{60, 40, 60, 40};  // the text is anchored at (40, 60)
    text->text_record = new TextRecord();
    text->text_record->construct(text, doc, nullptr);
    EXPECT_NE(text->text_record, nullptr);
    for (char ch : characters) text->text_record->insert_character(static_cast<uint8_t>(ch), false);
    doc->append_child(text);
    doc->set_current_layer(text);
    return text;
  }
  bool in_document(const cruiser* item) {
    bool found = false;
    for_each_layer_deep(doc, [&](cruiser* each) { found = found || each == item; });
    return found;
  }
};

// The caret shows under the text tool and the curve-editing point tools, and goes under others;
// a layer that holds characters stays whatever the tool.
TEST_F(TextLayerEditState, TheCaretFollowsTheTextEditingTools) {
  text_cruiser* text = add_text_layer("Ab");
  CTextPlacement& placement = *text->text_record->placement;
  struct Case {
    int16_t tool;
    uint8_t caret;
  };
  for (const Case& c : {Case{T::kTextTool, 1}, Case{T::kHandTool, 0}, Case{T::kAddPointTool, 1},
                        Case{T::kBrushTool, 0}, Case{T::kRemovePointTool, 1}, Case{T::kEraserTool, 0}}) {
    SCOPED_TRACE(c.tool);
    placement.caret_visible = static_cast<uint8_t>(1 - c.caret);
    const uint32_t before = tbx_ticks_since_start();
    select_tool(c.tool);
    EXPECT_EQ(placement.caret_visible, c.caret);
    if (c.caret) {
      EXPECT_GE(placement.next_toggle, before + kCaretBlinkTicks);
    }
    EXPECT_TRUE(in_document(text));
  }
  // Between two text-editing tools the state is left as it is.
  select_tool(T::kTextTool);
  placement.caret_visible = 0;
  select_tool(T::kAddPointTool);
  EXPECT_EQ(placement.caret_visible, 0);
}

// Leaving the text tool with an empty text layer removes the layer: deleted when other steps came
// after its creation, its creation undone (and not redoable) when that is the newest step.
TEST_F(TextLayerEditState, AnEmptyTextLayerGoesWhenTheTextToolIsLeft) {
  select_tool(T::kTextTool);
  text_cruiser* kept = add_text_layer("x");
  select_tool(T::kHandTool);
  select_tool(T::kTextTool);
  text_cruiser* deleted = add_text_layer("");
  select_tool(T::kHandTool);
  EXPECT_FALSE(in_document(deleted));
  EXPECT_TRUE(in_document(kept));

  select_tool(T::kTextTool);
  doc->set_current_layer(kept);
  begin_layer_list_undo(309, doc);
  text_cruiser* created = add_text_layer("");
  note_layer_inserted_undo(created, nullptr, doc);
  end_undo_checkpoint();
  ASSERT_TRUE(is_newest_undo_operation(undo_layer_list, 309));
  select_tool(T::kBrushTool);
  EXPECT_FALSE(in_document(created));
  EXPECT_FALSE(is_newest_undo_operation(undo_layer_list, 309));
  EXPECT_TRUE(list_head_empty(doc->redo_records));
  EXPECT_EQ(doc->current_layer, kept);
}

// Escape, Tab, Home, End and the page keys type nothing into the text (nor into the layer's
// name that follows it); the letters around them still go in.
TEST_F(TextLayerEditState, KeysWithoutAGlyphAreNotTypedIntoTheText) {
  select_tool(T::kTextTool);
  set_current_edit_area(document_window->GetEditArea());
  text_cruiser* text = add_text_layer("Ab");
  for (uint8_t ch : {uint8_t{'c'}, uint8_t{27}, uint8_t{9}, uint8_t{1}, uint8_t{4}, uint8_t{11}, uint8_t{12}, uint8_t{'d'}})
    handle_document_key(DocumentKeyEvent{0, ch, 0});
  char typed[64] = {};
  text->text_record->copy_laid_out_text(typed, sizeof typed);
  EXPECT_STREQ(typed, "Abcd");
  EXPECT_EQ(text->name, "Abcd");
}

// Keys typed faster than the text is redrawn arrive as one burst: each keeps its own Shift, and
// a key with Command (the Ctrl key) ends the burst and waits, with the keys after it, for the
// shortcuts.
TEST_F(TextLayerEditState, EachKeyOfABurstKeepsItsOwnModifiers) {
  select_tool(T::kTextTool);
  set_current_edit_area(document_window->GetEditArea());
  text_cruiser* text = add_text_layer("Ab");
  const auto burst = [](uint8_t first, uint16_t first_modifiers, std::vector<std::pair<uint8_t, uint16_t>> waiting) {
    tbx_flush_events(kTbxEveryEvent, 0);
    for (const auto& [ch, modifiers] : waiting) tbx::post_event(kTbxKeyDown, ch, modifiers);
    handle_document_key(DocumentKeyEvent{first_modifiers, first, 0});
  };
  const auto typed = [&] {
    char out[64] = {};
    text->text_record->copy_laid_out_text(out, sizeof out);
    return std::string(out);
  };
  // A Shift on the first key alone: the plain left arrow behind it only moves the caret.
  burst('C', kTbxShiftKey, {{28, 0}, {'d', 0}, {'a', kTbxCmdKey}, {'e', 0}});
  EXPECT_EQ(typed(), "AbdC");
  TbxEventRecord waiting;
  ASSERT_TRUE(tbx_take_next_event(tbx_event_mask_of(kTbxKeyDown), &waiting));
  EXPECT_EQ(waiting.message & 0xFF, uint32_t{'a'});
  EXPECT_EQ(waiting.modifiers & kTbxCmdKey, kTbxCmdKey);
  ASSERT_TRUE(tbx_take_next_event(tbx_event_mask_of(kTbxKeyDown), &waiting));
  EXPECT_EQ(waiting.message & 0xFF, uint32_t{'e'});
  // A Shift on a later key only: that arrow grows the selection.
  burst('x', 0, {{28, kTbxShiftKey}});
  EXPECT_EQ(typed(), "AbdxC");
  int32_t start = 0, end = 0;
  text->text_record->get_selection(&start, &end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 4);
  // Escape in a burst is left for the tool's cancel, with the letter after it behind it.
  burst('y', 0, {{27, 0}, {'z', 0}});
  EXPECT_EQ(typed(), "AbdyC");
  ASSERT_TRUE(tbx_take_next_event(tbx_event_mask_of(kTbxKeyDown), &waiting));
  EXPECT_EQ(waiting.message & 0xFF, 27u);
  tbx_flush_events(kTbxEveryEvent, 0);
}

// Layers other than text layers are left alone.
TEST_F(TextLayerEditState, NothingWithoutACurrentTextLayer) {
  select_tool(T::kTextTool);
  doc->set_current_layer(nullptr);
  refresh_text_layer_edit_state(doc);
  refresh_text_layer_edit_state(nullptr);
  select_tool(T::kHandTool);
  EXPECT_EQ(doc->current_layer, nullptr);
}

}  // namespace

namespace {

// A committed colour reaches what the current tool edits: the default shape under the shape
// tools, the selected shapes (through their groups) under the shape-selection tools, the edited
// text under the text tool, and nothing under other tools.
TEST_F(TextLayerEditState, TheCommittedColourReachesTheShapesAndTheEditedTextOfTheCurrentTool) {
  BoundControlSpy default_stroke(kDefaultShapeStrokeColorControl), default_fill(kDefaultShapeFillColorControl),
      stroke(kShapeStrokeColorControl), text_colour(kTextColorSelectorControl);
  const uint32_t kept_stroke = default_shape_template().stroke_colour, kept_fill = default_shape_template().fill_colour;
  auto commit = [](bool main, uint32_t colour) {
    if (main)
      edit_current_colour();
    else
      edit_background_colour();
    (main ? current_colours().current : current_colours().background) = colour;
    apply_color_change(0);
  };
  select_tool(T::kRectShapeTool);
  // Choosing the tool shows its defaults: only the colour changes count here.
  default_stroke.redraws.clear();
  default_fill.redraws.clear();
  commit(true, 0x112233);
  commit(false, 0x445566);
  EXPECT_EQ(default_shape_template().stroke_colour, 0x112233u);
  EXPECT_EQ(default_shape_template().fill_colour, 0x445566u);
  EXPECT_EQ(default_stroke.redraws.size(), 1u);
  EXPECT_EQ(default_fill.redraws.size(), 1u);

  auto* group = new cruiser_group;
  group->kind = kind_group;
  group->selected = 1;
  auto* inner = new shape();
  group->append_child(inner);
  auto* other = new shape();
  doc->append_child(group);
  doc->append_child(other);
  select_tool(T::kShapeSelectionTool);
  stroke.redraws.clear();
  commit(true, 0x778899);
  EXPECT_EQ(inner->stroke_colour, 0x778899u);
  EXPECT_EQ(other->stroke_colour, 0u);  // not selected
  EXPECT_EQ(shape_attr_params().stroke_color, 0x778899u);
  EXPECT_EQ(stroke.redraws.size(), 1u);
  EXPECT_EQ(default_shape_template().stroke_colour, 0x112233u);

  text_cruiser* text = add_text_layer("Ab");
  select_tool(T::kTextTool);
  text_colour.redraws.clear();
  commit(true, 0xAA0000);
  EXPECT_EQ(text->text_record->color, 0xAA0000u);
  EXPECT_EQ(text_colour.redraws, std::vector<bool>{false});
  select_tool(T::kHandTool);
  commit(true, 0x00BB00);
  EXPECT_EQ(text->text_record->color, 0xAA0000u);
  EXPECT_EQ(inner->stroke_colour, 0x778899u);

  default_shape_template().stroke_colour = kept_stroke;
  default_shape_template().fill_colour = kept_fill;
  edit_current_colour();
  select_tool(T::kBrushTool);
}

}  // namespace

namespace {

// Undoing and redoing a size change of the current text layer brings the size field along, so
// that the next entry starts from the size the text has.
TEST_F(TextLayerEditState, UndoAndRedoOfASizeChangeShowTheSizeTheTextHas) {
  select_tool(T::kTextTool);
  text_cruiser* text = add_text_layer("Ab");
  TextRecord& record = *text->text_record;
  const float before = record.point_size;
  const float after = before + 24.0f;
  set_text_point_size_value(text_palette_fixed(after));
  apply_text_point_size();
  ASSERT_EQ(record.point_size, after);
  BoundControlSpy field(kTextPointSizeControl);
  undo_last_operation(false);
  EXPECT_EQ(record.point_size, before);
  EXPECT_EQ(text_palette_state().point_size, text_palette_fixed(before));
  ASSERT_FALSE(field.long_values.empty());
  EXPECT_EQ(field.long_values.back(), text_palette_fixed(before));
  redo_last_operation();
  EXPECT_EQ(record.point_size, after);
  EXPECT_EQ(field.long_values.back(), text_palette_fixed(after));
}

// "Set Text Font" gives the current text layer the font of the chosen item as one undo step;
// choosing the checked item again changes nothing.
TEST_F(TextLayerEditState, TheChosenFontGoesToTheCurrentTextLayerAsAnUndoStep) {
  select_tool(T::kTextTool);  // the font menu is made for the text page
  ASSERT_NE(font_menu_state().menu, nullptr);
  if (font_menu_state().fonts.size() < 2) GTEST_SKIP() << "too few installed fonts";
  text_cruiser* text = add_text_layer("Ab");
  TextRecord& record = *text->text_record;
  const int16_t other = font_menu_state().checked_item == 1 ? 2 : 1;
  TQZFont* before = record.font;
  TQZFont* chosen = font_menu_state().fonts[static_cast<size_t>(other - 1)];
  ASSERT_NE(before, chosen);
  // The pop-up's value counts the items from 0.
  set_text_font(static_cast<int16_t>(other - 1));
  apply_text_font();
  EXPECT_EQ(record.font, chosen);
  EXPECT_EQ(font_menu_state().checked_item, other);
  EXPECT_TRUE(is_newest_undo_operation(undo_layer_list, 314));
  undo_last_operation(false);
  EXPECT_EQ(record.font, before);
  redo_last_operation();
  EXPECT_EQ(record.font, chosen);
  set_text_font(static_cast<int16_t>(other - 1));
  apply_text_font();
  EXPECT_EQ(record.font, chosen);
}

}  // namespace

namespace {

// The selection tools share one page of the property bar: its tool group shows which of them is
// current (the magic wand for any other), and the Lasso after a float is still the Lasso.
TEST_F(ToolSelection, TheSelectionToolsPageShowsWhichSelectionToolIsCurrent) {
  PaletteRecord* property_bar = bar(kPropertyBar);
  PaletteRadioGroup group;
  group.base_id = 60;
  group.member_count = 4;
  group.palette = property_bar;
  PalettePageRecord page;
  page.id = kSelectionToolPage;
  page.first_radio_group = &group;
  rect_rb_icon_object icon(60, kIconButtonKind, property_bar, ShortRect{0, 0, 20, 20}, nullptr, false);
  append_object(page.objects, &icon);
  property_bar->pages.push_back(&page);
  struct Case {
    int16_t tool, shown;
  };
  for (const Case& k : {Case{T::kRectSelectionTool, 3}, Case{T::kOvalSelectionTool, 2}, Case{T::kLassoTool, 1},
                        Case{T::kMagicWandTool, 0}}) {
    select_tool(T::kBrushTool);
    group.selected_value = 60 + 2;
    show_selection_tool_options(property_bar, k.tool);
    const PaletteRadioGroup* shown = property_bar->page_radio_group;  // the page's own group, if it has one
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->selected_value - shown->base_id, k.shown) << k.tool;
  }
  select_tool(T::kBrushTool);
  property_bar->pages.pop_back();
  icon.prev->next = icon.next;
  icon.next->prev = icon.prev;
}

// The page passes the document window's selection mode on to its own copy of that control, and
// the tools' combine mode and the anti-alias setting to theirs.
TEST_F(ToolSelection, TheSelectionToolsPageTakesTheWindowsSelectionMode) {
  PaletteRecord* property_bar = bar(kPropertyBar);
  const int16_t kept = selection_mode();
  set_selection_mode(1);
  BoundControlSpy window_mode(kSelectionModeUpdateControl);
  BoundControlSpy tool_mode(kSelectionModeControl);
  show_selection_tool_options(property_bar, T::kRectSelectionTool);
  EXPECT_EQ(window_mode.values, std::vector<int16_t>{1});
  EXPECT_EQ(tool_mode.values, std::vector<int16_t>{get_selection_tool_mode()});
  set_selection_mode(kept);
}


std::string object_name(const palette_obj* o) {
  return std::string(reinterpret_cast<const char*>(o->control_name + 1), o->control_name[0]);
}

// The objects of one page of a palette read from its resource, in their order.
std::vector<palette_obj*> page_objects(PaletteRecord* palette, int16_t page_id) {
  std::vector<palette_obj*> objects;
  for (PalettePageRecord* page : palette->pages)
    for (TQueue* n = page->objects.next; page->id == page_id && n != &page->objects; n = n->next)
      objects.push_back(static_cast<palette_obj*>(n));
  return objects;
}

// The selection tools' page holds their own tool group: the button it shows is the current tool,
// and each button's value is the one "Set Selection Tool" maps back onto that tool.
TEST_F(ToolSelection, TheSelectionToolsPageGroupShowsTheCurrentSelectionTool) {
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  PaletteRecord* property_bar = read_palette_resource(kPropertyBar);
  ASSERT_NE(property_bar, nullptr);
  struct Case {
    int16_t tool;
    const char* button;
  };
  for (const Case& k : {Case{T::kRectSelectionTool, "Rectangular Selection"}, Case{T::kOvalSelectionTool, "Oval Selection"},
                        Case{T::kLassoTool, "Lasso"}, Case{T::kPolygonSelectionTool, "Polygonal Selection"}}) {
    show_palette_page(property_bar, kToolboxEntries[T::kBrushTool - 1].page, false);
    show_selection_tool_options(property_bar, k.tool);
    PaletteRadioGroup* group = property_bar->page_radio_group;
    ASSERT_NE(group, nullptr) << k.tool;
    EXPECT_EQ(group->command_name, "Set Selection Tool");
    auto* shown = dynamic_cast<rect_rb_icon_object*>(radio_group_member(group, group->selected_value));
    ASSERT_NE(shown, nullptr) << k.tool;
    EXPECT_EQ(object_name(shown), k.button);
    EXPECT_EQ(shown->value, group->selected_value - group->base_id);
  }
  // A page without a tool group leaves none behind for the next tool's page routine.
  show_palette_page(property_bar, kToolboxEntries[T::kCropTool - 1].page, false);
  EXPECT_EQ(property_bar->page_radio_group, nullptr);
  dispose_palette(property_bar);
}

// The wand's and the crop tool's pages show the settings their page routines push, and the wand's
// sliders edit the wand's own tolerance and feather.
TEST_F(ToolSelection, TheWandAndCropPagesShowTheirToolsSettings) {
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  register_wand_slider_procedures();
  PaletteRecord* fresh = read_palette_resource(kPropertyBar);
  ASSERT_NE(fresh, nullptr);
  auto page_values = [&](int16_t id) {
    std::vector<std::pair<std::string, int32_t>> values;
    for (palette_obj* o : page_objects(fresh, id)) {
      if (auto* slider = dynamic_cast<slider_object*>(o); slider && slider->slider)
        values.emplace_back(object_name(o), *slider->slider->value_ptr);
      if (auto* box = dynamic_cast<check_box_object*>(o)) values.emplace_back(object_name(o), box->GetBoolValue());
    }
    return values;
  };
  using Values = std::vector<std::pair<std::string, int32_t>>;
  MagicWandState& wand = magic_wand_state();
  const MagicWandState kept_wand = wand;
  wand.tolerance = 10 << 16;
  wand.feather = 5 << 16;
  wand.antialias = 1;
  wand.contiguous = 0;
  sync_wand_controls();
  EXPECT_EQ(page_values(16), (Values{{"Tolerance:", 10 << 16}, {"Feather:", 5 << 16}, {"Anti-Alias", 1}, {"Contiguous", 0}}));
  for (palette_obj* o : page_objects(fresh, 16)) {
    if (auto* slider = dynamic_cast<slider_object*>(o); slider && slider->slider) {
      EXPECT_TRUE(slider->slider->value_ptr == &wand.tolerance || slider->slider->value_ptr == &wand.feather);
    }
  }
  wand.tolerance = kept_wand.tolerance;
  wand.feather = kept_wand.feather;
  wand.antialias = kept_wand.antialias;
  wand.contiguous = kept_wand.contiguous;

  CropSettings& crop = crop_settings();
  const CropSettings kept_crop = crop;
  crop.ratio_width = 2.0;
  crop.ratio_height = 3.5;
  crop.keep_ratio = 1;
  refresh_crop_tool_controls();
  EXPECT_EQ(page_values(17), (Values{{"Width:", 2 << 16}, {"Height:", 7 << 15}, {"Aspect Ratio", 1}}));
  crop = kept_crop;
  dispose_palette(fresh);
}

// What a click on a group's icon does: the group moves to the icon and its command runs with it.
void click_group_member(PaletteRadioGroup* group, rect_rb_icon_object* icon) {
  select_radio_group_value(group, icon->value, false);
  unsigned char command[64];
  command[0] = static_cast<unsigned char>(group->command_name.size());
  std::memcpy(command + 1, group->command_name.data(), command[0]);
  perform(command, icon, nullptr);
}

PaletteRadioGroup* page_group(PaletteRecord* palette, int16_t page, const char* command) {
  for (PaletteRadioGroup* g : palette->radio_groups)
    if (g->page == page && g->command_name == command) return g;
  return nullptr;
}

// The mode buttons of the selection tools' page and of the wand's page: a click sets the mode
// the tools' plain clicks use (0 subtract, 1 add, 2 new), and the group follows the mode however
// it was set, also when the tool's page is shown again.
TEST_F(ToolSelection, TheModeButtonsOfTheSelectionAndWandPagesSetTheModeTheToolsUse) {
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  PaletteRecord* fresh = read_palette_resource(kPropertyBar);
  ASSERT_NE(fresh, nullptr);
  const int16_t kept_mode = selection_mode(), kept_wand = magic_wand_state().selection_mode;
  struct Page {
    int16_t id, tool;
    const char* command;
    int16_t (*mode)();
    void (*set_mode)(int16_t);
  };
  const Page pages[] = {
      {kSelectionToolPage, T::kOvalSelectionTool, "Set Selection Mode", get_selection_tool_mode, set_selection_mode},
      {16, T::kMagicWandTool, "Set Wand Selection Mode", [] { return magic_wand_state().selection_mode; },
       set_magic_wand_mode},
  };
  for (const Page& p : pages) {
    SCOPED_TRACE(p.command);
    PaletteRadioGroup* group = page_group(fresh, p.id, p.command);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->member_count, 3);
    const std::pair<const char*, int16_t> buttons[] = {
        {"Subtract from Selection", 0}, {"Add to Selection", 1}, {"New Selection", 2}};
    for (const auto& [name, value] : buttons) {
      auto* button = dynamic_cast<rect_rb_icon_object*>(radio_group_member(group, static_cast<int16_t>(group->base_id + value)));
      ASSERT_NE(button, nullptr) << name;
      EXPECT_EQ(object_name(button), name);
      click_group_member(group, button);
      EXPECT_EQ(p.mode(), value) << name;
    }
    // Set elsewhere (a script, a reset), the mode shows on the page when its tool is chosen.
    p.set_mode(1);
    select_radio_group_value(group, 2, false);
    select_tool(p.tool);
    EXPECT_EQ(group->selected_value - group->base_id, 1);
    select_tool(T::kBrushTool);
  }
  // A mode the tools have no combine operation for is refused and the mode stays.
  set_selection_mode(0);
  set_selection_mode(3);
  set_selection_mode(-1);
  EXPECT_EQ(get_selection_tool_mode(), 0);
  set_selection_mode(kept_mode);
  magic_wand_state().selection_mode = kept_wand;
  dispose_palette(fresh);
}

}  // namespace

namespace {

// The rotate page's slider turns the front view through the rotation readout, and the layer
// adjuster's check box switches the picking of the layer under a click; both show settings made
// elsewhere.
TEST_F(ToolSelection, TheRotateAndLayerAdjusterPagesEditTheirSettings) {
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  register_rotation_slider_procedures();
  PaletteRecord* fresh = read_palette_resource(kPropertyBar);
  ASSERT_NE(fresh, nullptr);
  auto page_object = [&](int16_t id, const char* name) -> palette_obj* {
    for (palette_obj* o : page_objects(fresh, id))
      if (object_name(o) == name) return o;
    return nullptr;
  };
  set_current_edit_area(document_window->GetEditArea());
  auto* angle = dynamic_cast<slider_object*>(page_object(kToolboxEntries[T::kRotateTool - 1].page, "Angle:"));
  ASSERT_TRUE(angle && angle->slider && angle->slider->action_proc);
  EXPECT_EQ(angle->slider->value_ptr, &rotation_readout());
  // The thumb moved to a quarter turn: the view turns with it.
  *angle->slider->value_ptr = 102944;
  angle->slider->action_proc();
  EXPECT_EQ(document_window->GetEditArea()->ViewState().rotationAngle, 102944);
  set_view_rotation(0);
  EXPECT_EQ(*angle->slider->value_ptr, 0);

  auto* box = dynamic_cast<check_box_object*>(page_object(kToolboxEntries[T::kLayerAdjusterTool - 1].page, "Auto Select Layer"));
  ASSERT_NE(box, nullptr);
  const uint8_t kept = layer_commands_state().auto_select_layer;
  for (bool on : {true, false}) {
    box->SetBoolValue(on, false);
    perform(box->command_name, box, nullptr);
    EXPECT_EQ(layer_commands_state().auto_select_layer, on ? 1 : 0);
    set_auto_select_layer(0, !on);
    EXPECT_EQ(box->GetBoolValue(), !on);
  }
  set_auto_select_layer(0, kept != 0);
  dispose_palette(fresh);
}

// The divine proportion and layout grid pages hold controls of their grids' palettes, bound by
// the same names: a document in front enables them, and a box ticked on the page shows the grid
// and ticks the palette's box too.
TEST_F(ToolSelection, TheGridToolsPagesEditTheirGridsInStepWithTheirPalettes) {
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  PaletteRecord* fresh = read_palette_resource(kPropertyBar);
  PaletteRecord* store = read_palette_resource(kPaletteListResource);
  ASSERT_TRUE(fresh && store);
  auto find = [](PaletteRecord* palette, int16_t page, const char* name) -> check_box_object* {
    for (palette_obj* o : page_objects(palette, page))
      if (object_name(o) == name) return dynamic_cast<check_box_object*>(o);
    return nullptr;
  };
  auto bound = [](PaletteRecord* palette, int16_t page) {
    std::vector<std::string> names;
    for (palette_obj* o : page_objects(palette, page))
      if (auto* box = dynamic_cast<check_box_object*>(o))
        names.emplace_back(reinterpret_cast<const char*>(box->command_name + 1), box->command_name[0]);
    return names;
  };
  struct Case {
    int16_t tool, page, palette;
    const char* palette_box;
    bool (*visible)();
    void (*show)(bool);
  };
  for (const Case& k : {Case{T::kGoldenTool, 25, 44, "Show Divine Proportion", golden_section_visible, enable_golden_section},
                        Case{T::kProportionalGridTool, 26, 45, "Show Layout Grid", layout_grid_visible, enable_layout_grid}}) {
    SCOPED_TRACE(k.page);
    EXPECT_EQ(kToolboxEntries[k.tool - 1].page, k.page);
    // Every switch of the page is one of the palette's.
    const std::vector<std::string> page_boxes = bound(fresh, k.page), palette_boxes = bound(store, k.palette);
    EXPECT_GE(page_boxes.size(), 3u);
    for (const std::string& name : page_boxes)
      EXPECT_NE(std::find(palette_boxes.begin(), palette_boxes.end(), name), palette_boxes.end()) << name;
    check_box_object* box = find(fresh, k.page, "Show Grid");
    check_box_object* mirror = find(store, k.palette, k.palette_box);
    ASSERT_TRUE(box && mirror);
    box->SetEnabled(false, false);
    make_canvas_current(doc);
    EXPECT_EQ(box->disabled, 0);
    EXPECT_EQ(mirror->disabled, 0);
    box->SetBoolValue(true, false);
    perform(box->command_name, box, nullptr);
    EXPECT_TRUE(k.visible());
    EXPECT_TRUE(mirror->GetBoolValue());
    k.show(false);
    EXPECT_FALSE(box->GetBoolValue());
  }
  dispose_palette(store);
  dispose_palette(fresh);
}

// The transform page's mode buttons set the current transform tool's mode; a transform tool
// chosen afresh starts moving, and the page says so. Its two push buttons keep or drop the
// transformation under way.
TEST_F(ToolSelection, TheTransformPageSetsTheToolsModeAndShowsTheModeOfANewTool) {
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  PaletteRecord* fresh = read_palette_resource(kPropertyBar);
  ASSERT_NE(fresh, nullptr);
  const int16_t page = kToolboxEntries[T::kTransformTool - 1].page;
  PaletteRadioGroup* group = page_group(fresh, page, "Set Transformation State");
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->member_count, 6);
  select_tool(T::kTransformTool);
  ASSERT_NE(T::current_transform_tool(), nullptr);
  const char* names[] = {"Perspective Distortion", "Distort", "Skew", "Rotate", "Scale", "Move"};
  for (int16_t mode = 0; mode < 6; ++mode) {
    auto* button = dynamic_cast<rect_rb_icon_object*>(radio_group_member(group, static_cast<int16_t>(group->base_id + mode)));
    ASSERT_NE(button, nullptr) << mode;
    EXPECT_EQ(object_name(button), names[mode]);
    click_group_member(group, button);
    EXPECT_EQ(T::current_transform_tool()->mode, mode);
  }
  select_radio_group_value(group, 3, false);
  click_group_member(group, dynamic_cast<rect_rb_icon_object*>(radio_group_member(group, group->selected_value)));
  select_tool(T::kBrushTool);
  select_tool(T::kTransformTool);
  EXPECT_EQ(T::current_transform_tool()->mode, Move);
  EXPECT_EQ(group->selected_value - group->base_id, Move);
  EXPECT_EQ(transform_tool_state().mode, Move);
  select_tool(T::kBrushTool);

  std::vector<std::string> commands;
  for (palette_obj* o : page_objects(fresh, page))
    if (auto* button = dynamic_cast<push_btn_object*>(o))
      commands.emplace_back(reinterpret_cast<const char*>(button->command_name + 1), button->command_name[0]);
  EXPECT_EQ(commands, (std::vector<std::string>{"Apply Transformation", "Cancel Transformation"}));
  for (const std::string& c : commands) EXPECT_GE(menu_command_from_name(c.c_str()), 0) << c;
  dispose_palette(fresh);
}

// The magnifier page's pop-up lists the zoom levels: choosing one zooms the front view to it, and
// a zoom made elsewhere shows as its level.
TEST_F(ToolSelection, TheMagnifierPageChoosesAndShowsTheZoomLevel) {
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  register_zoom_level_popup();
  PaletteRecord* fresh = read_palette_resource(kPropertyBar);
  ASSERT_NE(fresh, nullptr);
  popup_object* zoom = nullptr;
  for (palette_obj* o : page_objects(fresh, kToolboxEntries[T::kMagnifierTool - 1].page))
    if (auto* popup = dynamic_cast<popup_object*>(o)) zoom = popup;
  ASSERT_NE(zoom, nullptr);
  ASSERT_NE(zoom->popup.menu, nullptr);
  EXPECT_EQ(tbx_count_menu_items(zoom->popup.menu), kZoomLevelCount);
  set_current_edit_area(document_window->GetEditArea());
  BrslEditArea* area = document_window->GetEditArea();
  for (int16_t index : {int16_t{4}, int16_t{9}, kActualPixelsLevel}) {
    zoom->SetShortValue(index, false);  // the item the user chose
    perform(zoom->command_name, zoom, nullptr);
    // The window's scale slider hands the zoom on through its logarithm: a unit off at most.
    EXPECT_NEAR(area->ViewState().zoom, zoom_level(index), 1) << index;
    EXPECT_EQ(zoom_level_index(), index);
  }
  set_view_zoom(zoom_level(12), area, false, nullptr);
  EXPECT_EQ(zoom->GetShortValue(), 12);
  set_view_zoom(zoom_level(kActualPixelsLevel), area, false, nullptr);
  dispose_palette(fresh);
}

}  // namespace
