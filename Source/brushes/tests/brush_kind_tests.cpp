// The members that choose the brush's kind: the dab type with the pop-ups it keeps in step and
// the source it falls back to, the stroke type's greyed dab types, the tip choices and the
// deformable switch, and when the method pop-ups apply.
#include <gtest/gtest.h>

#include <memory>

#include "bound_control_spy.h"
#include "brush_parameters.h"
#include "brushes/controls/brush_control_state.h"
#include "brushes/controls/brush_kind.h"
#include "brushes/method_categories.h"
#include "commands/control_binding.h"
#include "dab_models.h"
#include "paint/brush_host.h"
#include "paint/dab_rebuild.h"
#include "palettes/popup_object.h"
#include "tbx_menu.h"

namespace {

using testkit::BoundControlSpy;

// A pop-up bound to a control, with a menu of its own of so many items.
struct BoundPopup {
  BoundPopup(int16_t control, int16_t items) : control(control) {
    own = tbx_create_menu(0, reinterpret_cast<const unsigned char*>("\x01x"));
    for (int16_t i = 0; i < items; ++i) tbx_append_literal_menu_item(own, reinterpret_cast<const unsigned char*>("\x01i"));
    object.popup.menu = own;
    bind_control_by_id(true, control, &object);
  }
  ~BoundPopup() {
    // The method pop-ups show their category's menu in place of ours; it is kept for the run and
    // may be shown by another pop-up too.
    bind_control_by_id(false, control, &object);
    tbx_free_menu(own);
  }
  bool item_on(int16_t item) const { return tbx_menu_item_enabled(object.popup.menu, item); }
  int16_t control;
  TbxMenuHandle own = nullptr;
  popup_object object;
};

class BrushKind : public ::testing::Test {
 protected:
  void SetUp() override {
    init_brush_engine();
    saved_ = current_brush_variant;
    current_brush_variant = default_brush_record();
    current_brush_variant.dab_type = 0;
    current_brush_variant.stroke_type = 0;
    current_brush_variant.pen_type = 2;
    set_dab_rebuild_enabled(true);
  }
  void TearDown() override {
    current_brush_variant = saved_;
    set_dab_rebuild_enabled(true);
    set_method_controls(2);
  }
  BrushVariantRecord saved_;
};

TEST_F(BrushKind, TheTipChoicesFollowTheDabTypeAndTheDeformableSwitch) {
  struct Case {
    int32_t dab_type;
    bool deformable;
    int32_t profile, oil_profile;
    int16_t tip, oil_tip;
  } const cases[] = {
      {0, false, 3, 9, 2, 7},   // Circular: its profile; no oil tip
      {0, true, 3, 9, 2, 7},    // the switch means nothing without bristles
      {5, false, 3, 2, 7, 7},   // CamelHair has no tip profile of its own
      {5, true, 3, 2, 1, 7},    // deformable: the oil profile as an ordinary tip
      {5, true, 3, 10, 7, 2},   // ... or as an oil tip
      {26, false, 4, 9, 7, 1},  // DigitalOilTool with an oil tip
      {26, false, 4, 3, 2, 7},  // ... and with an ordinary one
      {1, false, 4, 3, 7, 7},   // SinglePixel
      {25, false, 4, 12, 7, 4}, // BlendFlat
  };
  for (const Case& c : cases) {
    BrushVariantRecord& b = current_brush_variant;
    b.dab_type = c.dab_type;
    b.behavior_flags = c.deformable ? kDeformableBrushFlag : 0;
    b.profile = c.profile;
    b.oil_profile = c.oil_profile;
    EXPECT_EQ(brush_tip_choice(), c.tip) << c.dab_type << " " << c.oil_profile;
    EXPECT_EQ(oil_brush_tip_choice(), c.oil_tip) << c.dab_type << " " << c.oil_profile;
  }
}

TEST_F(BrushKind, TheDeformableSwitchKeepsTheTipPopupsInStep) {
  BoundControlSpy tip(kBrushTipControl), oil(kOilBrushTipControl), toggle(kDeformableControl);
  BrushVariantRecord& b = current_brush_variant;
  b.dab_type = 5;
  b.oil_profile = 3;
  apply_deformable_brush(1);
  EXPECT_TRUE(b.behavior_flags & kDeformableBrushFlag);
  EXPECT_EQ(toggle.bool_values.back(), true);
  EXPECT_EQ(tip.values.back(), 2);
  EXPECT_EQ(tip.enabled.back(), true);
  EXPECT_EQ(oil.enabled.back(), true);
  apply_deformable_brush(0);
  EXPECT_FALSE(b.behavior_flags & kDeformableBrushFlag);
  EXPECT_EQ(tip.values.back(), kNoTipChoice);
  EXPECT_EQ(tip.enabled.back(), false);
  EXPECT_EQ(oil.enabled.back(), false);
  // A Circular brush keeps its tip whatever the switch says.
  b.dab_type = 0;
  b.profile = 4;
  apply_deformable_brush(1);
  EXPECT_EQ(tip.values.back(), 3);
  EXPECT_EQ(tip.enabled.back(), true);
  EXPECT_EQ(oil.values.back(), kNoTipChoice);
  EXPECT_EQ(oil.enabled.back(), false);
}

TEST_F(BrushKind, ADabTypeChoosesItsModelGreysStrokeTypesAndLimitsTheSource) {
  BoundPopup strokes(kStrokeTypeControl, 4), sources(kBrushSourceControl, 6);
  BrushVariantRecord& b = current_brush_variant;
  b.brush_source = 3;  // Pattern
  EXPECT_EQ(set_dab_type(11), 0);  // LineAirbrush
  EXPECT_EQ(b.dab_type, 11);
  EXPECT_EQ(b.brush_source, 0);  // Color: a line airbrush paints no pattern
  EXPECT_TRUE(sources.item_on(2));
  EXPECT_FALSE(sources.item_on(3));
  for (int16_t item : {2, 3, 4}) EXPECT_FALSE(strokes.item_on(item)) << item;
  const DabModelHolder* holder = static_cast<const DabModelHolder*>(brush_host_globals.dab_model_holder);
  ASSERT_NE(holder, nullptr);
  ASSERT_NE(holder->current, nullptr);
  EXPECT_EQ(holder->current->dab_type(), 11);

  b.brush_source = 5;  // PatternOpacity
  set_dab_type(12);    // Projection
  EXPECT_EQ(b.brush_source, 3);
  EXPECT_TRUE(sources.item_on(5));
  EXPECT_FALSE(sources.item_on(6));
  set_dab_type(0);
  for (int16_t item : {2, 3, 4}) EXPECT_TRUE(strokes.item_on(item)) << item;
}

TEST_F(BrushKind, ADabTypeWhoseBrushCannotBeBuiltIsTakenBack) {
  set_dab_rebuild_enabled(false);
  EXPECT_EQ(set_dab_type(9), 0);
  EXPECT_EQ(current_brush_variant.dab_type, 0);
}

TEST_F(BrushKind, AStrokeTypeOtherThanSingleGreysTheModelDabTypes) {
  BoundPopup dabs(kDabTypeControl, 27);
  BoundControlSpy bristles(7);
  set_stroke_type(1);
  EXPECT_EQ(current_brush_variant.stroke_type, 1);
  for (int16_t item = 1; item <= 5; ++item) EXPECT_TRUE(dabs.item_on(item)) << item;
  for (int16_t item = 6; item <= 27; ++item) EXPECT_FALSE(dabs.item_on(item)) << item;
  EXPECT_EQ(bristles.enabled.back(), true);
  current_brush_variant.stroke_type = 0;
  update_dab_type_menu_for_stroke_type();
  for (int16_t item = 6; item <= 27; ++item) EXPECT_TRUE(dabs.item_on(item)) << item;
}

// The method pop-ups apply to the dab types that combine paint by a method: the basic ones unless
// they lay a nozzle, and the rendered dab only with pattern opacity.
TEST_F(BrushKind, TheMethodPopupsApplyOnlyWhereAMethodCombinesThePaint) {
  BoundPopup submethod(kBrushSubmethodControl, 6);
  BoundControlSpy method(kBrushMethodControl);
  struct Case {
    int32_t dab_type;
    int16_t stroke_type, source;
    bool on;
  } const cases[] = {
      {0, 0, 0, true}, {4, 1, 0, true}, {2, 3, 0, false}, {13, 0, 5, true}, {13, 0, 3, false}, {6, 0, 0, false}, {9, 0, 5, false},
  };
  for (const Case& c : cases) {
    BrushVariantRecord& b = current_brush_variant;
    b.dab_type = c.dab_type;
    b.stroke_type = c.stroke_type;
    b.brush_source = c.source;
    set_method_controls(2);
    EXPECT_EQ(sync_method_controls(), 1);
    EXPECT_EQ(method.enabled.back(), c.on) << c.dab_type << " " << c.stroke_type << " " << c.source;
    EXPECT_EQ(submethod.object.disabled, c.on ? 0 : 1) << c.dab_type;
  }
}

// The General card and the property bar both carry the submethod pop-up: choosing a variant of
// another category must give each of them that category's methods, not only the first.
TEST_F(BrushKind, EverySubmethodPopupShowsTheCategoryOfTheChosenMethod) {
  BoundPopup card(kBrushSubmethodControl, 6);
  BoundPopup bar(kBrushSubmethodControl, 6);
  struct Case {
    int16_t method, menu_id, item;
  } const cases[] = {{15, 2152, 1}, {2, 2151, 2}, {36, 2157, 3}, {6, 2150, 2}};
  for (const Case& c : cases) {
    current_brush_variant.pen_type = c.method;
    refresh_method_controls();
    for (const BoundPopup* p : {&card, &bar}) {
      EXPECT_EQ(p->object.popup.menu_id, c.menu_id) << c.method;
      EXPECT_NE(p->object.popup.menu, p->own) << c.method;
      EXPECT_EQ(p->object.item_value, c.item) << c.method;
    }
  }
  set_method_category(5);
  choose_method_category();
  for (const BoundPopup* p : {&card, &bar}) {
    EXPECT_EQ(p->object.popup.menu_id, 2155);
    EXPECT_EQ(p->object.item_value, 1);
  }
  EXPECT_EQ(current_brush_variant.pen_type, 13);
}

// Choosing a variant of another category (a Cover pastel after a Buildup pencil) must bring its
// method's category menu to the pop-ups, not only the index.
TEST_F(BrushKind, BringingTheControlsToAVariantShowsItsMethodCategory) {
  BoundPopup submethod(kBrushSubmethodControl, 6);
  current_brush_variant.pen_type = 3;
  refresh_method_controls();
  ASSERT_EQ(submethod.object.popup.menu_id, 2150);
  current_brush_variant.pen_type = 7;
  refresh_brush_controls();
  EXPECT_EQ(get_method_category(), 1);
  EXPECT_EQ(submethod.object.popup.menu_id, 2151);
  EXPECT_EQ(submethod.object.item_value, 5);
}

}  // namespace
