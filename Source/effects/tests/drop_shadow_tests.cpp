// The drop shadow: its elliptical kernel, the blur of a mask, the shadow and group it builds in
// the layer's place, its dialog's fields and checks, and its script record.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/unit_fields.h"
#include "commands/actions/command_actions.h"
#include "commands/last_effects.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_changes.h"
#include "document/undo/tile_loss_watch.h"
#include "document_window_test.h"
#include "effects/drop_shadow/drop_shadow.h"
#include "effects/drop_shadow/elliptical_blur.h"
#include "exhausted_tiles.h"
#include "program_alerts.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "tbx_dialog_answers.h"

namespace {

// Checks the ellipse kernel by itself, then drives the drop shadow on a small canvas by direct
// call, by dialog and menu command, and by a played script record. The fixture's tests share one
// global set of settings, which the apply call reads and the dialog and the script write. The
// usual path is to add a layer, enable its mask, make it current, run the command and inspect the
// child list, the pixels, the undo list or the recording. Answers to a dialog are queued before
// the call that opens it, as that call returns after the dialog has closed.
TEST(EllipseKernel, TheEllipseFollowsItsRadiusAngleAndThinness) {
  EllipseKernel round;
  ASSERT_TRUE(build_ellipse_kernel(10.0f, 0.0f, 1.0f, &round));
  EXPECT_EQ(round.rows.size(), 21u);
  // Starts are counted from the centre: radius 10 gives rows -10 to 10, so index 10 is the middle
  // one, and its span of 21 runs from -10 to 10.
  EXPECT_EQ(round.rows[10].start, -10);  // the row through the centre
  EXPECT_EQ(round.rows[10].span, 21);
  EllipseKernel flat;
  ASSERT_TRUE(build_ellipse_kernel(10.0f, 0.0f, 0.5f, &flat));
  // Thinness scales the short axis alone: 10 * 0.5 = 5 gives 2 * 5 + 1 = 11 rows, while the width
  // stays 2 * 10 + 1 = 21.
  EXPECT_EQ(flat.last - flat.first + 1, 11);
  EXPECT_EQ(flat.hi - flat.lo + 1, 21);
  EllipseKernel upright;  // the long axis turned a quarter: tall and narrow
  ASSERT_TRUE(build_ellipse_kernel(10.0f, 1.5707964f, 0.5f, &upright));
  EXPECT_EQ(upright.last - upright.first + 1, 21);
  // The exact width would be 11; the bound leaves one column for the rounding of the turned
  // ellipse.
  EXPECT_LE(upright.hi - upright.lo + 1, 12);
  EllipseKernel point;
  // With no radius the kernel is the centre pixel, whatever the angle and thinness.
  ASSERT_TRUE(build_ellipse_kernel(0.0f, 2.0f, 0.45f, &point));
  EXPECT_EQ(point.count, 1);
}

// The settings outlive a test, so they are put back to their defaults on both sides of it: a test
// may change them freely and the expected numbers below can rely on the defaults.
class DropShadow : public effectstest::DocumentWindowTest {
 protected:
  DropShadow() : DocumentWindowTest(120, 160, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    drop_shadow_settings() = DropShadowSettings{};
  }
  void TearDown() override {
    drop_shadow_settings() = DropShadowSettings{};
    DocumentWindowTest::TearDown();
  }
};

TEST_F(DropShadow, TheBlurSoftensTheMaskAndKeepsTheColour) {
  layer* l = add_layer(0, 0, 60, 60, 0xFF000000);  // transparent
  // An opaque square in the middle, mask byte and all.
  const std::vector<uint32_t> square(20, 0x00123456);
  // The top byte is transparency, 0 for opaque and 255 for clear, so this must be the put that
  // writes all four bytes; the one that spares the mask would leave the square transparent.
  for (int16_t y = 20; y < 40; ++y) l->plane_database(plane_colour)->pb_put(y, 20, 20, square.data());
  // Radius 4 keeps the samples apart: the square covers 20 to 39, so the ellipse around (30, 30)
  // stays inside it and the one around (2, 2) reaches no further than 6. Around row 20 it spans
  // rows 16 to 24, of which four lie outside the square.
  ASSERT_TRUE(elliptical_transparency_blur(l, ShortRect{0, 0, 60, 60}, 4.0f, 0.0f, 1.0f));
  EXPECT_EQ(at(l, 30, 30) >> 24, 0u);     // deep inside the square: still opaque
  EXPECT_EQ(at(l, 2, 2) >> 24, 255u);     // far outside: still transparent
  const uint32_t edge = at(l, 20, 30) >> 24;  // on the square's edge: half way
  EXPECT_GT(edge, 60u);
  EXPECT_LT(edge, 200u);
  EXPECT_EQ(at(l, 30, 30) & 0xFFFFFF, 0x123456u);
  EXPECT_EQ(at(l, 2, 2) & 0xFFFFFF, 0u);
}

TEST_F(DropShadow, TheShadowGoesBeneathTheLayerInANewGroupAndIsRecorded) {
  layer* l = add_layer(40, 30, 20, 30, 0x000000FF);
  l->attributes.mask_enabled = 1;
  l->name = "Box";
  c->set_current_layer(l);
  ASSERT_TRUE(apply_drop_shadow_to_current_layer(c));
  auto* group = dynamic_cast<cruiser_group*>(c->current_layer);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->name, "Box with Shadow");
  // The child list runs from bottom to top: the head's prev is the topmost item and its next the
  // lowest.
  ASSERT_EQ(cruiser::from_link(group->children.prev), l);  // the layer on top
  auto* shadow = dynamic_cast<layer*>(cruiser::from_link(group->children.next));
  ASSERT_NE(shadow, nullptr);
  // 0xA000 is 40960 of 65535, or 62.5 percent, which the dialog shows as 63.
  EXPECT_EQ(shadow->attributes.opacity, 0xA000);
  // Moved 5 right and 7 down, grown by the blur ellipse on every side.
  EllipseKernel kernel;
  // The same radius, angle in radians and thinness as the default settings. The kernel's lo and
  // first are negative, so adding them moves the shadow's left and top edges outward.
  ASSERT_TRUE(build_ellipse_kernel(10.0f, 2.0f, 0.45f, &kernel));
  EXPECT_EQ(shadow->bounds.left, 40 + 5 + kernel.lo);
  EXPECT_EQ(shadow->bounds.top, 30 + 7 + kernel.first);
  // Black everywhere, most opaque under the middle of the layer.
  const int16_t middle_h = static_cast<int16_t>(40 + 15 - kernel.lo), middle_v = static_cast<int16_t>(10 - kernel.first);
  EXPECT_EQ(at(shadow, middle_h, middle_v) & 0xFFFFFF, 0u);
  // A layer column x lies at x - kernel.lo in the shadow, so the middle of the 30 wide layer is at
  // 15 - kernel.lo.
  EXPECT_LT(at(shadow, middle_h - 40, middle_v) >> 24, 200u);
  // The corner of the grown bounds stays clear because a tilted ellipse does not fill the corners
  // of its own box.
  EXPECT_EQ(at(shadow, 0, 0) >> 24, 255u);
  // The record's first two words are the horizontal and the vertical offset.
  ASSERT_EQ(recorded_words(kDropShadowOpcode).size(), 1u);
  EXPECT_EQ(recorded_words(kDropShadowOpcode)[0][0], 5);
  EXPECT_EQ(recorded_words(kDropShadowOpcode)[0][1], 7);
}

// A layer two tiles wide whose second tile the engine cannot read back.
TEST_F(DropShadow, AShadowOfRowsTheTileEngineCannotReadIsTakenBackWhole) {
  for (const uint8_t collapse : {0, 1}) {
    SCOPED_TRACE(collapse ? "collapsed" : "in a group");
    layer* l = add_layer(0, 0, 40, 300, 0x000000FF);
    l->attributes.mask_enabled = 1;
    std::vector<uint32_t> row(300);
    for (int16_t y = 0; y < 40; ++y) {
      // The values vary so that neither tile is of one value; such a tile never goes to the file
      // and could not be made unreadable. Tiles are 240 wide, so the second holds columns 240 to
      // 299.
      for (int16_t x = 0; x < 300; ++x) row[static_cast<size_t>(x)] = static_cast<uint32_t>((x + y) % 256) << 24 | 0xFF;
      l->plane_database(plane_colour)->pb_put(y, 0, 300, row.data());
    }
    c->set_current_layer(l);
    drop_shadow_settings().collapse = collapse;
    // Building the layer may have marked the document; cleared here, a mark found later can come
    // from the failed command alone.
    set_document_changed(c->document_changed, false);
    // Comparing the newest node itself shows both a step left behind and an older one lost.
    const ListNode* newest = c->undo_records.next;
    testkit::ProgramAlerts alerts({1});
    ASSERT_TRUE(alerts.open());
    riptest::ExhaustedTiles exhausted;
    ASSERT_TRUE(exhausted.unreadable_beside(l->plane_database(plane_colour)));
    EXPECT_FALSE(apply_drop_shadow_to_current_layer(c));
    // The tiles must be readable again before the pixels are compared below.
    exhausted.release();
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kOutOfMemoryAlert});
    EXPECT_EQ(c->undo_records.next, newest) << "the undo list changed";
    EXPECT_FALSE(c->document_changed.changed);
    EXPECT_TRUE(recorded_words(kDropShadowOpcode).empty());
    // With prev and next both at this layer it is the canvas's sole child, so no group or shadow
    // is left around it.
    ASSERT_EQ(c->children.prev, &l->link) << "the layer is no longer where it was";
    EXPECT_EQ(c->children.next, &l->link);
    for (int16_t y = 0; y < 40; ++y) {
      std::vector<uint32_t> now(300);
      l->plane_database(plane_colour)->pb_get(y, 0, 300, now.data());
      for (int16_t x = 0; x < 300; ++x)
        ASSERT_EQ(now[static_cast<size_t>(x)], static_cast<uint32_t>((x + y) % 256) << 24 | 0xFF) << x << "," << y;
    }
    // The second pass expects its own layer to be the sole child, so this one has to leave the
    // canvas first.
    list_unlink(l->link);
    release_cruiser(l);
  }
}

TEST_F(DropShadow, CollapsedTheLayerAndItsShadowBecomeOneLayer) {
  layer* l = add_layer(40, 30, 20, 30, 0x000000FF);
  l->attributes.mask_enabled = 1;
  c->set_current_layer(l);
  drop_shadow_settings().collapse = 1;
  ASSERT_TRUE(apply_drop_shadow_to_current_layer(c));
  size_t items = 0;
  for (ListNode* n = c->children.next; n != &c->children; n = n->next) {
    ++items;
    EXPECT_EQ(cruiser::from_link(n)->kind, kind_image_layer);
  }
  EXPECT_EQ(items, 1u);
}

TEST_F(DropShadow, EachMemberOfAGroupGetsItsOwnShadowGroup) {
  auto* group = new cruiser_group;
  group->kind = kind_group;
  for (int i = 0; i < 3; ++i) {
    // The layers go into the group by hand, as add_layer would append them to the canvas. Their
    // tops are 0, 20 and 40, and origin_v has to agree with the bounds.
    layer* l = create_layer(10, 10, 0x0000FF00);
    l->bounds = ShortRect{static_cast<int16_t>(i * 20), 0, static_cast<int16_t>(i * 20 + 10), 10};
    l->origin_v = l->bounds.top;
    l->attributes.mask_enabled = 1;
    group->append_child(l);
  }
  c->append_child(group);
  c->set_current_layer(group);
  ASSERT_TRUE(apply_drop_shadow_to_current_layer(c));
  size_t members = 0;
  // The outer group stays; its three members are now groups, with the shadow lowest in each.
  for (ListNode* n = group->children.next; n != &group->children; n = n->next) {
    ++members;
    auto* inner = dynamic_cast<cruiser_group*>(cruiser::from_link(n));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(cruiser::from_link(inner->children.next)->name, "Shadow");
  }
  EXPECT_EQ(members, 3u);
}

TEST_F(DropShadow, TheDialogShowsTheSettingsAndRefusesValuesOutOfRange) {
  testkit::ProgramAlerts alerts;
  ASSERT_TRUE(alerts.open());
  tbxtest_push_answer(2);
  EXPECT_FALSE(run_drop_shadow_dialog());
  ASSERT_EQ(alerts.dialogs(), std::vector<int16_t>{kDropShadowDialog});
  const std::string shown = tbxtest_shown_dialogs().back().text;
  // In the dialog's units: offsets 5 and 7, opacity 63 percent, radius 10.0, the angle of 2
  // radians as 114.6 degrees, and thinness 45 percent.
  for (const char* value : {"5", "7", "63", "10.0", "114.6", "45"}) EXPECT_NE(shown.find(value), std::string::npos) << value;
  // A horizontal offset typed in is stored; an opacity of 63 stays valid.
  alerts.clear();
  tbxtest_push_text_answer(1, "-3");
  EXPECT_TRUE(run_drop_shadow_dialog());
  EXPECT_EQ(drop_shadow_settings().dx, -3);
  // OK stores what the fields show, so the opacity becomes 41287 instead of the 40960 it started
  // from. The angle likewise comes back from 114.6 degrees as about 2.00015.
  EXPECT_EQ(drop_shadow_settings().opacity, (63 * 65535 + 50) / 100);
  EXPECT_NEAR(drop_shadow_settings().angle, 114.6 * 3.14159265 / 180.0, 1e-3);
}

// A field that holds no number says so and keeps the dialog open with the settings as they were;
// the offsets still take any number.
TEST_F(DropShadow, AFieldThatHoldsNoNumberSaysSo) {
  testkit::ProgramAlerts alerts;
  ASSERT_TRUE(alerts.open());
  const DropShadowSettings before = drop_shadow_settings();
  // The answers are used in order: the text with OK, the message, then Cancel in the dialog that
  // is still open. None left over proves that it did stay open.
  tbxtest_push_text_answer(1, "abc");
  tbxtest_push_answer(1);  // the message
  tbxtest_push_answer(2);
  EXPECT_FALSE(run_drop_shadow_dialog());
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kNotANumberMessage});
  EXPECT_EQ(drop_shadow_settings().dx, before.dx);
  EXPECT_EQ(alerts.unanswered(), 0u);
  alerts.clear();
  tbxtest_push_text_answer(1, "-32000");
  EXPECT_TRUE(run_drop_shadow_dialog());
  EXPECT_TRUE(alerts.messages().empty());
  EXPECT_EQ(drop_shadow_settings().dx, -32000);
}

// Create Drop Shadow from the menu becomes the effect Last Effect repeats once it made a shadow:
// with its dialog cancelled the document and both stored effects stay as they were.
TEST_F(DropShadow, TheMenuCommandIsTheLastEffectOnlyWhenItMadeAShadow) {
  layer* l = add_layer(40, 30, 20, 30, 0x000000FF);
  l->attributes.mask_enabled = 1;
  c->set_current_layer(l);
  testkit::ProgramAlerts alerts;
  ASSERT_TRUE(alerts.open());
  forget_last_effects();
  // Two names fill both slots, so a wrong shift shows in either: after the shadow Soften moves to
  // second place and Sharpen drops out.
  set_last_effect("MenuFocus|Sharpen");
  set_last_effect("MenuFocus|Soften");
  const uint32_t marks = c->document_changed.marks;
  tbxtest_push_answer(2);
  objects_create_drop_shadow_command(nullptr);
  EXPECT_EQ(alerts.dialogs(), std::vector<int16_t>{kDropShadowDialog});
  EXPECT_EQ(c->document_changed.marks, marks);
  EXPECT_EQ(last_effect_name(), "MenuFocus|Soften");
  EXPECT_EQ(second_last_effect_name(), "MenuFocus|Sharpen");
  alerts.clear();
  tbxtest_push_answer(1);
  objects_create_drop_shadow_command(nullptr);
  EXPECT_EQ(alerts.dialogs(), std::vector<int16_t>{kDropShadowDialog});
  EXPECT_GT(c->document_changed.marks, marks);
  EXPECT_EQ(last_effect_name(), "MenuObjects|Create_Drop_Shadow");
  EXPECT_EQ(second_last_effect_name(), "MenuFocus|Soften");
  forget_last_effects();
}

TEST_F(DropShadow, TheRecordPrintsAndPlaysBack) {
  ASSERT_TRUE(register_builtin_script_commands());
  layer* l = add_layer(40, 30, 20, 30, 0x000000FF);
  l->attributes.mask_enabled = 1;
  c->set_current_layer(l);
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string(
      "create_drop_shadow dx 2 dy -4 collapse 0 opacity 1.000 radius  3.000 angle    3.14 thinness 1.000\n", &compiled));
  std::string text;
  ASSERT_TRUE(print_session(&compiled, &text));
  EXPECT_EQ(text, "create_drop_shadow dx 2 dy -4 collapse 0 opacity 1.000 radius  3.000 angle    3.14 thinness 1.000\n");
  // Printing has read the session to its end; without the rewind there would be nothing to play.
  compiled.read_position = 0;
  PlaybackState state;
  EXPECT_TRUE(play_session(&compiled, &state));
  EXPECT_EQ(drop_shadow_settings().opacity, 0xFFFF);
  EXPECT_EQ(drop_shadow_settings().dy, -4);
  EXPECT_NE(dynamic_cast<cruiser_group*>(c->current_layer), nullptr);
  clear_script_tables();
}

}  // namespace
