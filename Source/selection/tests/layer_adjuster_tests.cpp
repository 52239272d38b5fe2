// The layer adjuster's press: which layer the pointer picks, how a press selects it, double
// clicks, and the view steps the drag uses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/layers/current_layer.h"
#include "document/layers/layer_commands.h"
#include "document/tree/cruiser_group.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "selection/floating/layer_adjuster.h"
#include "selection/selection_commands.h"
#include "scripts/session_script.h"
#include "selection/floating/selection_pixel_drag.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/selected_layers.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/undo/undo_checkpoint.h"
#include "selection/layer_moves.h"
#include "selection/selection_readouts.h"
#include "palettes/info_palette.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tbx_rect.h"
#include "port_pixels.h"
#include "program_strings.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "document/tree/text_cruiser.h"
#include "document/tree/Annotation.h"
#include "effects/annotations/annotations.h"
#include "input_script.h"
#include "text/CTextPlacement.h"
#include "text/TextRecord.h"
#include "text/text_hit_test.h"
#include "selection/frisket_outlines.h"
#include "text/text_layer_records.h"
#include "text/text_record.h"
#include "document/tree/GuideSet.h"
#include "view/guides.h"
#include "window_fixture.h"
#include "commands/control_binding.h"
#include "document/layers/layers_palette.h"
#include "palettes/palette_obj.h"

namespace {

namespace T = Vantyr::Brisal::Tools;

class LayerAdjuster : public seltest::WindowedSelectionTest {
 protected:
  void SetUp() override {
    WindowedSelectionTest::SetUp();
    install_undo_pool();
    set_undo_levels(8);
    layer_commands_state().auto_select_layer = 1;
    layer_adjuster_click_memory() = LayerAdjusterClickMemory{};
  }
  void TearDown() override {
    layer_commands_state().auto_select_layer = 0;
    WindowedSelectionTest::TearDown();
  }
  T::DocMousePoint press_at(int32_t h, int32_t v, uint32_t ticks = 1000, uint32_t modifiers = 0) {
    T::DocMousePoint p;
    p.doc = c;
    p.view = area;
    p.port = area->GetToolboxWindow();
    p.doc_h = h;
    p.doc_v = v;
    ShortPoint w{};
    area->DocPointToWindow(ShortPoint{static_cast<int16_t>(v), static_cast<int16_t>(h)}, w);
    p.window_h = w.h;
    p.window_v = w.v;
    p.ticks = ticks;
    p.modifiers = modifiers;
    return p;
  }
};

TEST_F(LayerAdjuster, ThePointerPicksTheFrontLayerThatShowsAPixelThere) {
  layer* back = add_layer(50, 50, 0, 0, 0x00FF0000);
  layer* front = add_layer(50, 50, 20, 20, 0xFF00FF00);  // transparent everywhere ...
  std::vector<uint32_t> opaque(5, 0x0000FF00);
  front->plane_database(plane_colour)->pb_put(10, 10, 5, opaque.data());  // ... but here
  front->attributes.mask_enabled = 1;                                        // and it is hit by its pixels
  layer* hidden = add_layer(100, 100, 0, 0, 0x000000FF);
  hidden->flags |= kItemHidden;
  cruiser* top = nullptr;
  EXPECT_EQ(pick_layer_at_point(press_at(32, 30), nullptr, &top), front);
  EXPECT_EQ(top, front);
  EXPECT_EQ(pick_layer_at_point(press_at(25, 25), nullptr, &top), back);  // through the transparent part
  EXPECT_EQ(pick_layer_at_point(press_at(60, 60), nullptr, &top), nullptr);
  front->attributes.mask_enabled = 0;  // hit anywhere in its bounds
  EXPECT_EQ(pick_layer_at_point(press_at(25, 25), nullptr, &top), front);
  // While the pointer does not pick, the current layer is the answer.
  layer_commands_state().auto_select_layer = 0;
  c->set_current_layer(back);
  EXPECT_EQ(pick_layer_at_point(press_at(60, 60), nullptr, &top), back);
}

TEST_F(LayerAdjuster, SelectingAloneReplacesTheSelectionAndExtendingTogglesTheLayer) {
  layer* a = add_layer(10, 10, 0, 0);
  layer* b = add_layer(10, 10, 20, 0);
  layer* d = add_layer(10, 10, 40, 0);
  select_layer(c, a, false);
  select_layer(c, b, true);
  EXPECT_EQ(a->selected, 1);
  EXPECT_EQ(b->selected, 1);
  EXPECT_EQ(c->current_layer, b);
  select_layer(c, d, false);
  EXPECT_EQ(a->selected, 0);
  EXPECT_EQ(b->selected, 0);
  EXPECT_EQ(d->selected, 1);
  select_layer(c, a, true);
  select_layer(c, d, true);  // extend on a selected layer takes it out
  EXPECT_EQ(d->selected, 0);
  EXPECT_EQ(a->selected, 1);
  EXPECT_EQ(c->current_layer, a);
}

TEST_F(LayerAdjuster, MembersOfOpenGroupsAndFloatingSelectionsCountAsSelectedAndAreCleared) {
  layer* holder = add_layer(30, 30, 0, 0);
  layer* floating = create_layer(10, 10, 0xFF000000);
  ASSERT_NE(floating, nullptr);
  holder->append_child(floating);
  cruiser_group* group = create_layer_group();
  ASSERT_NE(group, nullptr);
  c->append_child(group);
  layer* member = create_layer(10, 10, 0xFF000000);
  ASSERT_NE(member, nullptr);
  group->append_child(member);
  EXPECT_FALSE(group_has_selected_member(c));
  member->selected = 1;
  // A closed group stands for its members: only its own mark counts.
  group->open = 0;
  EXPECT_FALSE(group_has_selected_member(c));
  group->open = 1;
  EXPECT_TRUE(group_has_selected_member(c));
  member->selected = 0;
  floating->selected = 1;
  EXPECT_TRUE(group_has_selected_member(c));  // an image layer's floating selection
  member->selected = 1;
  group->selected = 1;
  clear_member_selection(c, c);
  EXPECT_EQ(member->selected + floating->selected + group->selected, 0);
}

TEST_F(LayerAdjuster, ALayersOutlineRectangleEnclosesItsBoundsWithRoomForItsMarks) {
  layer* l = add_layer(30, 20, 10, 15);
  cruiser_group* group = create_layer_group();
  ASSERT_NE(group, nullptr);
  group->bounds = l->bounds;
  const ShortPoint top_left = area->DocPointToWindow(ShortPoint{l->bounds.top, l->bounds.left});
  const ShortPoint bottom_right = area->DocPointToWindow(ShortPoint{l->bounds.bottom, l->bounds.right});
  struct Case {
    const cruiser* item;
    int16_t grow;
  } cases[] = {{l, 2}, {group, 4}};
  for (const Case& k : cases) {
    const ShortRect r = layer_outline_view_rect(area, k.item);
    EXPECT_EQ(r.left, top_left.h - k.grow);
    EXPECT_EQ(r.top, top_left.v - k.grow);
    EXPECT_EQ(r.right, bottom_right.h + k.grow);
    EXPECT_EQ(r.bottom, bottom_right.v + k.grow);
  }
  release_cruiser(group);
}

TEST_F(LayerAdjuster, TwoPressesFourPixelsApartAreADoubleClickAndFiveAreNot) {
  struct Case {
    int16_t apart;
    uint32_t later;
    bool double_click;
  } cases[] = {{4, 10, true}, {5, 10, false}, {0, kDoubleClickTicks + 1, false}, {0, kDoubleClickTicks, true}};
  add_layer(100, 100, 0, 0);
  for (const Case& k : cases) {
    layer_adjuster_click_memory() = LayerAdjusterClickMemory{};
    T::DocMousePoint first = press_at(30, 30, 1000);
    layer_adjuster_press(first, false, true, true);
    T::DocMousePoint second = first;
    second.window_h += k.apart;
    second.ticks = 1000 + k.later;
    layer_adjuster_press(second, false, true, true);
    // A double click is used up: the next press starts afresh.
    EXPECT_EQ(layer_adjuster_click_memory().remembered, !k.double_click) << k.apart << " " << k.later;
  }
}

TEST_F(LayerAdjuster, TheDragsMarginAndClampFollowTheZoom) {
  struct Case {
    int32_t zoom;
    int16_t out_step, in_step;
    int16_t smallest_drag;
  } cases[] = {{0x4000, 4, 1, 5}, {0x10000, 1, 1, 5}, {0x80000, 1, 8, 9}};
  const int32_t saved = c->view.zoom;
  for (const Case& k : cases) {
    c->view.zoom = k.zoom;
    EXPECT_EQ(zoom_out_step(area), k.out_step) << k.zoom;
    EXPECT_EQ(zoom_in_step(area), k.in_step) << k.zoom;
    const int16_t n = k.smallest_drag;
    EXPECT_TRUE(drag_exceeds_threshold(area, ShortRect{0, 0, 1, n})) << k.zoom;
    EXPECT_FALSE(drag_exceeds_threshold(area, ShortRect{0, 0, static_cast<int16_t>(n - 1), static_cast<int16_t>(n - 1)}))
        << k.zoom;
  }
  c->view.zoom = saved;
  EXPECT_EQ(clamp_point_to_picture(c, ShortPoint{-5, 400}, 1).v, 0);
  EXPECT_EQ(clamp_point_to_picture(c, ShortPoint{-5, 400}, 1).h, kWidth - 1);
  EXPECT_EQ(clamp_point_to_picture(c, ShortPoint{500, 3}, 4).v, kHeight - 4);
}

}  // namespace

namespace {

std::string item_text(TbxMenuHandle menu, int16_t item) {
  unsigned char text[256] = {};
  tbx_get_menu_item_text(menu, item, text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

TEST_F(LayerAdjuster, ThePickMenuListsTheLayersUnderThePointFrontToBackThenTheCanvas) {
  testkit::ProgramStrings strings({{"Str#", "400_123", "The canvas"}});
  layer* back = add_layer(50, 50, 0, 0);
  back->name = "Back";
  layer* front = add_layer(50, 50, 20, 20);
  front->name = "Front";
  layer* locked = add_layer(50, 50, 10, 10);
  locked->name = "Locked";
  locked->flags |= kItemLocked;
  layer* twin = add_layer(5, 5, 28, 28);
  twin->name = "Back";  // a second layer of the same name
  static const unsigned char kTitle[] = {4, 'P', 'i', 'c', 'k'};
  TbxMenuHandle menu = tbx_create_menu(1511, kTitle);
  ASSERT_NE(menu, nullptr);
  build_layer_pick_menu(press_at(30, 30), menu, 0);
  ASSERT_EQ(tbx_count_menu_items(menu), 4);
  EXPECT_EQ(item_text(menu, 1), "Back");  // the twin, frontmost
  EXPECT_EQ(item_text(menu, 2), "Front");
  EXPECT_EQ(item_text(menu, 3), "Back");
  EXPECT_EQ(item_text(menu, 4), "The canvas");
  // Either "Back" item chooses the first in the same order.
  EXPECT_EQ(find_pickable_layer_by_name("Back"), twin);
  EXPECT_EQ(find_pickable_layer_by_name("Locked"), nullptr);
  tbx_uninstall_menu(1511);
  tbx_free_menu(menu);
  // Where only the canvas lies, only its entry.
  TbxMenuHandle empty = tbx_create_menu(1511, kTitle);
  build_layer_pick_menu(press_at(200, 150), empty, 0);
  EXPECT_EQ(tbx_count_menu_items(empty), 1);
  tbx_uninstall_menu(1511);
  tbx_free_menu(empty);
}

// A press on the drawn text of a text layer moves the text inside its layer to the fraction of a
// pixel, as one undo step (a press on the frame around it drags the layer).
TEST_F(LayerAdjuster, APressOnTheTextMovesTheTextAndUndoPutsItBack) {
  text_cruiser* t = create_text_layer(40 * 65536, 60 * 65536, c, nullptr);
  ASSERT_NE(t, nullptr);
  for (char ch : std::string("WMW")) t->text_record->insert_character(static_cast<uint8_t>(ch), false);
  c->append_child(t);
  c->set_current_layer(t);
  t->selected = 1;
  layer_commands_state().auto_select_layer = 0;
  // A pixel of the drawn text.
  int16_t h = -1, v = -1;
  for (int16_t y = t->bounds.top; y < t->bounds.bottom && h < 0; ++y)
    for (int16_t x = t->bounds.left; x < t->bounds.right && h < 0; ++x) {
      bool text_hit = false;
      pick_layer_at_point(press_at(x, y), &text_hit, nullptr);
      if (text_hit) h = x, v = y;
    }
  ASSERT_GE(h, 0);
  const float origin[2] = {t->text_record->curve.GetOrigin().x, t->text_record->curve.GetOrigin().y};
  const ShortRect before = t->bounds;
  auto screen_of = [&](int32_t dh, int32_t dv) {
    ShortPoint p{};
    area->DocPointToWindow(ShortPoint{static_cast<int16_t>(v + dv), static_cast<int16_t>(h + dh)}, p);
    tbx_set_current_port(&area->GetToolboxWindow()->port);
    tbx_port_to_screen_point(&p);
    return POINT{p.h, p.v};
  };
  auto& input = desktop.input().at(plat::test::ms(10));
  input.move_to(screen_of(0, 0)).press(plat::test::Button::Left);
  input.after(plat::test::ms(16)).move_to(screen_of(7, 3)).after(plat::test::ms(16)).move_to(screen_of(12, 5));
  input.after(plat::test::ms(16)).release(plat::test::Button::Left);
  desktop.run_until_idle();
  layer_adjuster_press(press_at(h, v), false, false, true);
  EXPECT_FLOAT_EQ(t->text_record->curve.GetOrigin().x - origin[0], 12.0f);
  EXPECT_FLOAT_EQ(t->text_record->curve.GetOrigin().y - origin[1], 5.0f);
  EXPECT_EQ(t->bounds.left - before.left, 12);
  EXPECT_EQ(c->current_layer, t);
  undo_last_operation(false);
  EXPECT_FLOAT_EQ(t->text_record->curve.GetOrigin().x, origin[0]);
  EXPECT_FLOAT_EQ(t->text_record->curve.GetOrigin().y, origin[1]);
}

// Over its own window the dragged layers' box is caught by a near guide while the guides snap:
// held 10 pixels inside its left edge and let go at 63, the edge comes to the guide at 50.
TEST_F(LayerAdjuster, ADraggedLayerSnapsByItsBoxToAGuideOnlyWhileTheGuidesSnap) {
  layer* l = add_layer(20, 20, 10, 10, 0x00FF0000);
  c->set_current_layer(l);
  l->selected = 1;
  ASSERT_NE(add_guide(c, 50 * 65536, true), nullptr);
  c->guides->visible = c->guides->snap = 1;
  auto screen_of = [&](int16_t h, int16_t v) {
    ShortPoint p{};
    area->DocPointToWindow(ShortPoint{v, h}, p);
    tbx_set_current_port(&area->GetToolboxWindow()->port);
    tbx_port_to_screen_point(&p);
    return POINT{p.h, p.v};
  };
  auto drag = [&](int16_t h, int16_t v, std::initializer_list<std::pair<int16_t, int16_t>> points, uint32_t ticks) {
    auto& input = desktop.input().at(plat::test::ms(10));
    input.move_to(screen_of(h, v)).press(plat::test::Button::Left);
    for (auto [x, y] : points) input.after(plat::test::ms(16)).move_to(screen_of(x, y));
    input.after(plat::test::ms(16)).release(plat::test::Button::Left);
    desktop.run_until_idle();
    layer_adjuster_press(press_at(h, v, ticks), false, false, true);
  };
  drag(20, 20, {{40, 22}, {63, 25}}, 1000);
  EXPECT_EQ(l->bounds.left, 50);
  EXPECT_EQ(l->bounds.top, 15);
  // Hidden guides catch nothing: the box's left edge ends 4 pixels from the guide.
  c->guides->visible = 0;
  drag(55, 20, {{61, 20}}, 5000);
  EXPECT_EQ(l->bounds.left, 56);
}

// A layer's outline in the window takes in its annotations: the label beside the label point
// and the line to it.
TEST_F(LayerAdjuster, TheOutlineOfALayerTakesInItsAnnotations) {
  layer* l = add_layer(20, 20, 10, 10, 0x00FF0000);
  const ShortRect plain = layer_outline_view_rect(area, l);
  Annotation a;
  a.source_v = 5, a.source_h = 5;    // sampled at (5, 5) of the layer
  a.label_v = 8, a.label_h = 120;    // the label to the right, far outside the layer
  std::memcpy(a.label, "Red", 4);
  l->annotations.push_back(a);
  EXPECT_TRUE(has_annotations(c, l));
  const ShortRect with = layer_outline_view_rect(area, l);
  ShortPoint label{};
  area->DocPointToWindow(ShortPoint{18, 130}, label);  // the label point in the canvas
  EXPECT_EQ(with.top, plain.top);
  EXPECT_EQ(with.left, plain.left);
  EXPECT_GT(with.right, label.h);  // the label lies right of its point, with its text
  EXPECT_EQ(annotation_label_rect(ShortPoint{0, 0}, ShortPoint{0, 50}, 30).left, 50);
  EXPECT_EQ(annotation_label_rect(ShortPoint{0, 0}, ShortPoint{0, -50}, 30).left, -84);
  EXPECT_EQ(annotation_label_rect(ShortPoint{0, 0}, ShortPoint{40, 5}, 30).top, 42);
  EXPECT_EQ(annotation_label_rect(ShortPoint{0, 0}, ShortPoint{-40, 5}, 30).top, -54);
}

}  // namespace

namespace {

// The selection context menu's Drag Copy: from inside the selection the selected pixels float as
// a copy (the canvas keeps them); from outside nothing floats.
TEST_F(LayerAdjuster, DraggingTheSelectedPixelsFloatsThemOnlyFromInsideTheSelection) {
  set_mask(c, ShortRect{10, 20, 30, 60}, 0);
  c->selection_active = 1;
  c->has_sel_rect = 1;
  c->selection_state.marquee = ShortRect{10, 20, 30, 60};
  c->mask_bounds = ShortRect{10, 20, 30, 60};
  const T::DocMousePoint outside = press_at(100, 100), inside = press_at(30, 15);
  set_frisket_outlines_shown(area, true);
  float_selection_from_context_menu(outside, 0);
  EXPECT_TRUE(list_head_empty(c->children));
  EXPECT_TRUE(frisket_outlines_shown(area));
  float_selection_from_context_menu(inside, 0);
  EXPECT_FALSE(frisket_outlines_shown(area));
  ASSERT_FALSE(list_head_empty(c->children));
  EXPECT_NE(c->current_layer, c);
}

}  // namespace

// Moving layers: the shared bounds walk, the per-layer steps and the drag outline.
namespace {

class LayerMoves : public LayerAdjuster {
 protected:
  void TearDown() override {
    record_layer_drags = 0;
    drag_edit_area = nullptr;
    drag_offset_h = drag_offset_v = 0;
    LayerAdjuster::TearDown();
  }
  // A closed group holding two image layers, its bounds their union.
  cruiser_group* group_of_two(layer** first, layer** second) {
    cruiser_group* g = create_layer_group();
    EXPECT_NE(g, nullptr);
    c->append_child(g);
    *first = add_layer(10, 10, 100, 100);
    *second = add_layer(20, 10, 130, 120);
    for (layer* l : {*first, *second}) {
      list_unlink(l->link);
      g->append_child(l);
    }
    recompute_group_bounds(g);
    return g;
  }
  uint32_t window_pixel(int16_t x, int16_t y) { return testkit::port_pixel(desktop, area->GetToolboxWindow(), x, y); }
};

// Switching the layer selection off leaves the Info palette showing what is still selected:
// nothing, so zeros, not the bounds of the layers that were selected before.
TEST_F(LayerMoves, DeselectingTheLayersShowsZerosForTheirGeometry) {
  namespace T = Vantyr::Brisal::Tools;
  const int16_t before = current_tool_id();
  ASSERT_EQ(tool_stack().select(T::kLayerAdjusterTool), T::kLayerAdjusterTool);
  layer* a = add_layer(30, 20, 10, 15);
  c->set_current_layer(a);
  a->selected = 1;
  update_selected_layers_bounds(false);
  ASSERT_FALSE(tbx_rect_is_empty(&selection_readouts().layers_bounds));
  ASSERT_NE(info_readout().bottom_right.h, 0);
  deselect_layers(c, false);
  EXPECT_EQ(a->selected, 0);
  EXPECT_EQ(c->current_layer, nullptr);
  const ShortRect none{};
  EXPECT_TRUE(tbx_equal_rect(&selection_readouts().layers_bounds, &none));
  EXPECT_EQ(info_readout().top_left.v, 0);
  EXPECT_EQ(info_readout().bottom_right.h, 0);
  tool_stack().select(before > 0 ? before : T::kBrushTool);
}

// Deselect takes the highlight off the rows too: the Layers list is drawn again, so that it does
// not go on showing as selected the layers that the menus already treat as not selected.
TEST_F(LayerMoves, DeselectingTheLayersRedrawsTheLayersList) {
  struct CountedList : palette_obj {
    void Refresh(bool) override { ++redraws; }
    int redraws = 0;
  } list;
  bind_control_by_id(true, kControlLayerList, &list);
  layer* a = add_layer(30, 20, 10, 15);
  layer* b = add_layer(50, 40, 10, 15);
  c->set_current_layer(b);
  a->selected = b->selected = 1;
  deselect_layers(c, false);
  bind_control_by_id(false, kControlLayerList, &list);
  EXPECT_EQ(a->selected + b->selected, 0);
  EXPECT_GE(list.redraws, 1);
}

// With no layer current, or on a document without a window, deselecting does nothing: no
// "deselect" record, no mark taken away, the current layer kept.
TEST_F(LayerMoves, DeselectingWithoutACurrentLayerOrAWindowRecordsAndChangesNothing) {
  namespace T = Vantyr::Brisal::Tools;
  const int16_t before = current_tool_id();
  ASSERT_EQ(tool_stack().select(T::kLayerAdjusterTool), T::kLayerAdjusterTool);
  layer* a = add_layer(30, 20, 10, 15);
  BrslWinDocWindow* const shown_in = c->get_doc_window();
  ASSERT_NE(shown_in, nullptr);
  const struct {
    const char* what;
    bool current, windowed, lets_go;
  } cases[] = {
      {"no current layer", false, true, false},
      {"no window", true, false, false},
      {"current layer in a window", true, true, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    a->selected = 1;
    c->set_current_layer(k.current ? a : nullptr);
    c->window = k.windowed ? shown_in : nullptr;
    ScriptSession recording;
    recording.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording);
    deselect_layers(c, true);
    detach_recording_session(&recording);
    c->window = shown_in;
    EXPECT_EQ(recording.bytes.empty(), !k.lets_go);
    EXPECT_EQ(a->selected, k.lets_go ? 0 : 1);
    EXPECT_EQ(c->current_layer, k.lets_go || !k.current ? nullptr : a);
  }
  tool_stack().select(before > 0 ? before : T::kBrushTool);
}

TEST_F(LayerMoves, TheBoundsWalkUnitesTheSelectedLayersAndShowsZerosWithoutOne) {
  layer* a = add_layer(30, 20, 10, 15);
  layer *m1 = nullptr, *m2 = nullptr;
  cruiser_group* g = group_of_two(&m1, &m2);
  c->set_current_layer(a);
  a->selected = 0;
  first_layer_pending = 0;
  update_selected_layers_bounds(false);
  EXPECT_TRUE(first_layer_pending);  // nothing visited
  EXPECT_TRUE(tbx_rect_is_empty(&selection_readouts().layers_bounds));
  a->selected = 1;
  g->selected = 1;
  update_selected_layers_bounds(false);
  EXPECT_FALSE(first_layer_pending);
  const ShortRect expected{15, 10, 130, 150};
  EXPECT_TRUE(tbx_equal_rect(&selected_layers_canvas_bounds, &expected));
  EXPECT_TRUE(tbx_equal_rect(&selection_readouts().layers_bounds, &expected));
  // The window rectangle takes in both outlines with their room for marks: 2 pixels round an
  // image layer, 4 round a group.
  ShortRect window_union = layer_outline_view_rect(area, a);
  const ShortRect group_window = layer_outline_view_rect(area, g);
  tbx_union_rect(&window_union, &group_window, &window_union);
  EXPECT_TRUE(tbx_equal_rect(&selected_layers_window_bounds, &window_union));
  EXPECT_EQ(group_window.right - layer_outline_view_rect(area, m2).right, 2);
}

TEST_F(LayerMoves, TheStepsOfAMoveKeepTheUndoAndTheGroupsBoundsInStep) {
  layer *m1 = nullptr, *m2 = nullptr;
  cruiser_group* g = group_of_two(&m1, &m2);
  c->set_current_layer(m1);
  m1->selected = 1;
  g->open = 1;  // an open group's members are moved one by one
  ASSERT_TRUE(begin_layer_list_undo(32, c));
  layer_move_offset[0] = undo_move_offset[0] = -40;
  layer_move_offset[1] = undo_move_offset[1] = 5;
  for_each_selected_layer(translate_layer_by_drag);
  for_each_selected_layer(record_layer_move_offset);
  for_each_selected_layer(recompute_parent_group_bounds);
  layer_move_offset[0] = layer_move_offset[1] = 0;
  end_undo_checkpoint();
  EXPECT_EQ(m1->bounds.left, 60);
  EXPECT_EQ(m1->origin_v, 105);
  const ShortRect moved_group{105, 60, 130, 150};
  EXPECT_TRUE(tbx_equal_rect(&g->bounds, &moved_group));
  // The group that holds a top-level layer is none: its bounds stay.
  EXPECT_EQ(find_group_of_layer(*c, g), nullptr);
  EXPECT_EQ(find_group_of_layer(*c, m1), g);
  undo_last_operation(false);
  EXPECT_EQ(m1->bounds.left, 100);
  EXPECT_EQ(m1->bounds.top, 100);
}

TEST_F(LayerMoves, OnlyAfterANudgeDoesAMoveOfTheCurrentLayerWriteItsRecord) {
  layer* a = add_layer(30, 20, 10, 15);
  layer* b = add_layer(30, 20, 60, 15);
  c->set_current_layer(a);
  const size_t before = recorded().size();
  auto written = [&] {
    const std::vector<uint8_t> all = recorded();
    return std::vector<uint8_t>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  };
  layer_move_offset[0] = 3;
  layer_move_offset[1] = -2;
  translate_layer_by_drag(a);
  EXPECT_TRUE(written().empty());
  record_layer_drags = 1;
  translate_layer_by_drag(b);  // not the current layer
  EXPECT_TRUE(written().empty());
  translate_layer_by_drag(a);
  EXPECT_EQ(written(), (std::vector<uint8_t>{0, 32, 0, 0, 0, 0, 0, 12, 0, 3, 0xFF, 0xFE}));
  {
    LayerDragRecordingPaused quiet;  // a move that writes its own record
    translate_layer_by_drag(a);
  }
  EXPECT_EQ(written().size(), 12u);
  EXPECT_TRUE(record_layer_drags);
  layer_move_offset[0] = layer_move_offset[1] = 0;
  EXPECT_EQ(a->bounds.left, 19);
}

TEST_F(LayerMoves, TheDragOutlineOfAnImageLayerEndsOneScreenPixelInsideAndGoesWhenDrawnAgain) {
  layer* l = add_layer(20, 10, 20, 10);  // columns 20 to 39, rows 10 to 19
  l->selected = 1;
  c->set_current_layer(l);
  const int32_t saved = c->view.zoom;
  c->view.zoom = 0x20000;
  auto window_of = [&](int32_t h, int32_t v) {
    ShortPoint w{};
    area->DocFixedToWindowPoint(FixedPoint{h, v}, w);
    return w;
  };
  const ShortPoint top_left = window_of(30 * 0x10000, 10 * 0x10000);  // on the top edge
  const ShortPoint right_edge = window_of(40 * 0x10000 - 0x8000, 15 * 0x10000);
  window_pixel(0, 0);  // the window painted first
  const uint32_t inside = window_pixel(right_edge.h, right_edge.v), past = window_pixel(right_edge.h + 1, right_edge.v);
  const uint32_t corner = window_pixel(top_left.h, top_left.v);
  draw_layer_drag_outline(l);
  EXPECT_NE(window_pixel(right_edge.h, right_edge.v), inside);
  EXPECT_EQ(window_pixel(right_edge.h + 1, right_edge.v), past);
  EXPECT_NE(window_pixel(top_left.h, top_left.v), corner);
  draw_layer_drag_outline(l);
  EXPECT_EQ(window_pixel(right_edge.h, right_edge.v), inside);
  // During a drag the outline goes with the layers' shown offset.
  drag_edit_area = area;
  drag_offset_h = 5;
  const ShortPoint moved_corner = window_of(35 * 0x10000, 10 * 0x10000);
  const uint32_t before = window_pixel(moved_corner.h, moved_corner.v);
  draw_layer_drag_outline(l);
  EXPECT_NE(window_pixel(moved_corner.h, moved_corner.v), before);
  draw_layer_drag_outline(l);
  c->view.zoom = saved;
}

TEST_F(LayerMoves, AGroupsDragOutlineIsItsBoundsRectangle) {
  layer *m1 = nullptr, *m2 = nullptr;
  cruiser_group* g = group_of_two(&m1, &m2);
  const ShortPoint corner =
      area->DocPointToWindow(ShortPoint{static_cast<int16_t>((g->bounds.top + g->bounds.bottom) / 2), g->bounds.right});
  window_pixel(0, 0);
  const uint32_t before = window_pixel(corner.h, corner.v);
  draw_layer_drag_outline(g);
  EXPECT_NE(window_pixel(corner.h, corner.v), before);
  draw_layer_drag_outline(g);
  EXPECT_EQ(window_pixel(corner.h, corner.v), before);
}

}  // namespace

namespace {

class LayerAdjusterHelpers : public LayerAdjuster {};

TEST_F(LayerAdjusterHelpers, ChoosingTheCanvasDeselectsTheLayersWithARecordAndLeavesNoneCurrent) {
  layer* a = add_layer(10, 10, 0, 0);
  layer* b = add_layer(10, 10, 20, 0);
  a->selected = b->selected = 1;
  c->set_current_layer(a);
  const size_t before = recorded().size();
  deselect_layers_and_points(c, true);
  EXPECT_EQ(a->selected + b->selected, 0);
  EXPECT_TRUE(c->current_layer == nullptr || c->current_layer == c);
  const std::vector<uint8_t> all = recorded();
  EXPECT_EQ(std::vector<uint8_t>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
            (std::vector<uint8_t>{0, 30, 0, 0, 0, 0, 0, 8}));
  // Without a current layer there is nothing to record.
  deselect_layers_and_points(c, false);
  EXPECT_EQ(recorded().size(), before + 8);
}

}  // namespace
