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
#include "selection/floating/selection_pixel_drag.h"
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
#include "window_fixture.h"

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
  front->attributes.masking[0] = 1;                                        // and it is hit by its pixels
  layer* hidden = add_layer(100, 100, 0, 0, 0x000000FF);
  hidden->flags |= kItemHidden;
  cruiser* top = nullptr;
  EXPECT_EQ(pick_layer_at_point(press_at(32, 30), nullptr, &top), front);
  EXPECT_EQ(top, front);
  EXPECT_EQ(pick_layer_at_point(press_at(25, 25), nullptr, &top), back);  // through the transparent part
  EXPECT_EQ(pick_layer_at_point(press_at(60, 60), nullptr, &top), nullptr);
  front->attributes.masking[0] = 0;  // hit anywhere in its bounds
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
  c->selection_present = 1;
  c->selection_kind_switch = 1;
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
