// The watercolour layer's commands: wet entire, dry, lift canvas, the idle step, and the five
// session-script commands.
#include <string>
#include <vector>

#include "app/frame/dispatcher_services.h"
#include "app/frame/main_window.h"
#include "color_converter.h"
#include "commands/main_dispatcher.h"
#include "desktop.h"
#include "tbx_event.h"
#include "document/tree/document_changes.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "exhausted_tiles.h"
#include "program_alerts.h"
#include "paint/water_color_commands.h"
#include "palettes/ThumbnailCache.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "selection/floating_selections.h"
#include "water_color_fixture.h"

namespace {

class WaterColourCommands : public WaterColourFixture {
 protected:
  water_color_layer* new_layer() {
    EXPECT_TRUE(new_water_color_layer(false));
    return current_water_color_layer();
  }
  // A new layer whose one pigment at (20, 20) is lifted and wet through, spreading at once when
  // the idle step runs (a layer record of operation 1).
  water_color_layer* new_wet_layer() {
    water_color_layer* l = new_layer();
    if (!l) return nullptr;
    current_brush_variant.delayed_diffuse = 0;
    l->delayed_diffuse = 0;
    put(l, kDepositedPlane, 20, 20, pack_pigment(200, 0, 0));
    wet_entire_water_color_layer_now();
    return l;
  }
};

TEST_F(WaterColourCommands, WetEntireLiftsThePigmentAndWetsWhereItLay) {
  water_color_layer* l = new_layer();
  ASSERT_NE(l, nullptr);
  recorded();
  const uint32_t pigment = pack_pigment(300, 20, 5);
  put(l, kDepositedPlane, 10, 12, pigment);
  current_brush_variant.wetness = 20.0f;
  wet_entire_water_color_layer_now();
  EXPECT_EQ(at(l, kSuspendedPlane, 10, 12), pigment);
  EXPECT_EQ(at(l, kDepositedPlane, 10, 12), 0u);
  EXPECT_FLOAT_EQ(water_value(at(l, kWaterPlane, 10, 12)), 20.0f);  // no paper: full grain
  EXPECT_FLOAT_EQ(water_value(at(l, kWaterPlane, 10, 13)), 0.0f);   // no pigment, no water
  EXPECT_EQ(l->dry, 0);
  EXPECT_EQ(l->wet_rect.top, 50);
  EXPECT_EQ(l->wet_rect.bottom, 240 + 50);
  EXPECT_EQ(recorded(), std::vector<int16_t>{kWetEntireWaterColorOpcode});
  // Still shown: both pigment planes composite.
  EXPECT_NE(at(l, 0, 10, 12), 0xFFFFFFFFu);
  // One undo step puts the pigment back where it settled.
  undo_last_operation(false);
  EXPECT_EQ(at(l, kDepositedPlane, 10, 12), pigment);
  EXPECT_EQ(at(l, kSuspendedPlane, 10, 12), 0u);
  EXPECT_FLOAT_EQ(water_value(at(l, kWaterPlane, 10, 12)), 0.0f);
}

// Wetting the whole layer while a wash is still wet keeps the wash: its pigment stays in the
// water with what settled under it, and its water is not taken away.
TEST_F(WaterColourCommands, WetEntireKeepsAWashThatIsStillWet) {
  water_color_layer* l = new_layer();
  ASSERT_NE(l, nullptr);
  put(l, kSuspendedPlane, 10, 12, pack_pigment(300, 20, 5));  // wet paint over bare paper
  put(l, kWaterPlane, 10, 12, water_bits(4.0f));
  put(l, kSuspendedPlane, 10, 13, pack_pigment(900, 1, 0));  // wet paint over settled pigment
  put(l, kDepositedPlane, 10, 13, pack_pigment(200, 2, 3));
  put(l, kWaterPlane, 10, 13, water_bits(30.0f));
  put(l, kSuspendedPlane, 10, 14, pack_pigment(7, 8, 9));  // stranded: pigment without water
  l->grow_wet_rect(ShortRect{60, 62, 61, 64});
  current_brush_variant.wetness = 20.0f;
  wet_entire_water_color_layer_now();
  EXPECT_EQ(at(l, kSuspendedPlane, 10, 12), pack_pigment(300, 20, 5));
  EXPECT_FLOAT_EQ(water_value(at(l, kWaterPlane, 10, 12)), 20.0f);
  EXPECT_EQ(at(l, kSuspendedPlane, 10, 13), pack_pigment(1023, 3, 3));  // the sum clamped
  EXPECT_EQ(at(l, kDepositedPlane, 10, 13), 0u);
  EXPECT_FLOAT_EQ(water_value(at(l, kWaterPlane, 10, 13)), 30.0f);  // wetter than the brush wets
  EXPECT_EQ(at(l, kSuspendedPlane, 10, 14), pack_pigment(7, 8, 9));
  EXPECT_FLOAT_EQ(water_value(at(l, kWaterPlane, 10, 14)), 20.0f);
  EXPECT_NE(at(l, 0, 10, 12), 0xFFFFFFFFu);
  undo_last_operation(false);
  EXPECT_EQ(at(l, kSuspendedPlane, 10, 13), pack_pigment(900, 1, 0));
  EXPECT_EQ(at(l, kDepositedPlane, 10, 13), pack_pigment(200, 2, 3));
  EXPECT_FLOAT_EQ(water_value(at(l, kWaterPlane, 10, 12)), 4.0f);
}

TEST_F(WaterColourCommands, WetEntireOfAnEmptyLayerDriesOnTheNextStep) {
  water_color_layer* l = new_layer();
  ASSERT_NE(l, nullptr);
  wet_entire_water_color_layer_now();
  EXPECT_EQ(l->dry, 0);
  ShortRect changed;
  EXPECT_TRUE(l->diffuse_step(changed));
  EXPECT_EQ(l->dry, 1);
}

TEST_F(WaterColourCommands, DrySettlesSuspendedPigmentOnlyUnderWater) {
  water_color_layer* l = new_layer();
  ASSERT_NE(l, nullptr);
  put(l, kDepositedPlane, 5, 5, pack_pigment(1000, 10, 0));
  put(l, kSuspendedPlane, 5, 5, pack_pigment(100, 10, 7));
  put(l, kWaterPlane, 5, 5, water_bits(3.0f));
  put(l, kSuspendedPlane, 6, 6, pack_pigment(50, 0, 0));  // no water: stays suspended
  l->grow_wet_rect(ShortRect{55, 55, 57, 57});
  recorded();
  dry_water_color_layer_now();
  EXPECT_EQ(at(l, kDepositedPlane, 5, 5), pack_pigment(1023, 20, 7));  // the sum clamped
  EXPECT_EQ(at(l, kSuspendedPlane, 5, 5), 0u);
  EXPECT_FLOAT_EQ(water_value(at(l, kWaterPlane, 5, 5)), 0.0f);
  EXPECT_EQ(at(l, kSuspendedPlane, 6, 6), pack_pigment(50, 0, 0));
  EXPECT_EQ(l->dry, 1);
  EXPECT_EQ(recorded(), std::vector<int16_t>{kDryWaterColorOpcode});
}

// Undoing Dry gives the wash back as it was before: wet, so that it goes on spreading and drying;
// redoing it leaves the layer dry again.
TEST_F(WaterColourCommands, UndoingDryGivesTheWashBackWet) {
  water_color_layer* l = new_layer();
  ASSERT_NE(l, nullptr);
  put(l, kSuspendedPlane, 5, 5, pack_pigment(100, 10, 7));
  put(l, kWaterPlane, 5, 5, water_bits(3.0f));
  put(l, kWaterPlane, 8, 9, water_bits(1.0f));
  l->grow_wet_rect(ShortRect{55, 55, 59, 60});
  dry_water_color_layer_now();
  ASSERT_EQ(l->dry, 1);
  undo_last_operation(false);
  EXPECT_FLOAT_EQ(water_value(at(l, kWaterPlane, 5, 5)), 3.0f);
  EXPECT_EQ(at(l, kSuspendedPlane, 5, 5), pack_pigment(100, 10, 7));
  EXPECT_EQ(l->dry, 0);
  EXPECT_EQ(std::vector<int16_t>({l->wet_rect.top, l->wet_rect.left, l->wet_rect.bottom, l->wet_rect.right}),
            std::vector<int16_t>({55, 55, 59, 60}));
  ShortRect changed;
  EXPECT_TRUE(l->diffuse_step(changed));
  redo_last_operation();
  EXPECT_EQ(l->dry, 1);
  EXPECT_FLOAT_EQ(water_value(at(l, kWaterPlane, 5, 5)), 0.0f);
}

// A layer two tiles wide whose second tile of water the engine cannot read back: Dry fails with
// the memory message and leaves the wash wet and whole, with no undo step and nothing recorded.
class WaterColourWithoutTiles : public WaterColourCommands {
 protected:
  WaterColourWithoutTiles() { width_ = 400; }
};

TEST_F(WaterColourWithoutTiles, ADryThatCannotReadTheWashLeavesItWet) {
  water_color_layer* l = new_layer();
  ASSERT_NE(l, nullptr);
  const uint32_t pigment = pack_pigment(100, 10, 7);
  for (const int16_t x : {5, 300}) {
    put(l, kSuspendedPlane, 5, x, pigment);
    put(l, kWaterPlane, 5, x, water_bits(3.0f));
  }
  l->grow_wet_rect(ShortRect{static_cast<int16_t>(5 - l->origin_v), static_cast<int16_t>(5 - l->origin_h),
                             static_cast<int16_t>(6 - l->origin_v), static_cast<int16_t>(301 - l->origin_h)});
  const ShortRect wet = l->wet_rect;
  const UndoRecord* before = newest_undo_record(c);
  recorded();
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  riptest::ExhaustedTiles exhausted;
  ASSERT_TRUE(exhausted.unreadable_beside(l->plane_database(kWaterPlane)));
  dry_water_color_layer_now();
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  EXPECT_EQ(newest_undo_record(c), before);
  EXPECT_TRUE(recorded().empty());
  exhausted.release();
  EXPECT_EQ(l->dry, 0);
  EXPECT_EQ(std::vector<int16_t>({l->wet_rect.top, l->wet_rect.left, l->wet_rect.bottom, l->wet_rect.right}),
            std::vector<int16_t>({wet.top, wet.left, wet.bottom, wet.right}));
  for (const int16_t x : {5, 300}) {
    EXPECT_EQ(at(l, kSuspendedPlane, 5, x), pigment) << x;
    EXPECT_EQ(at(l, kDepositedPlane, 5, x), 0u) << x;
    EXPECT_FLOAT_EQ(water_value(at(l, kWaterPlane, 5, x)), 3.0f) << x;
  }
}

// Wet Entire over settled pigment the engine cannot read back fails the same way: the pigment
// stays settled where it lay, nothing is wetted, and no undo step or record is left.
TEST_F(WaterColourWithoutTiles, AWetEntireThatCannotReadThePigmentChangesNothing) {
  water_color_layer* l = new_layer();
  ASSERT_NE(l, nullptr);
  const uint32_t pigment = pack_pigment(300, 20, 5);
  for (const int16_t x : {5, 300}) put(l, kDepositedPlane, 5, x, pigment);
  const uint8_t was_dry = l->dry, was_empty = l->rect_empty;
  const ShortRect wet = l->wet_rect;
  const UndoRecord* before = newest_undo_record(c);
  recorded();
  current_brush_variant.wetness = 20.0f;
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  riptest::ExhaustedTiles exhausted;
  ASSERT_TRUE(exhausted.unreadable_beside(l->plane_database(kDepositedPlane)));
  wet_entire_water_color_layer_now();
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  EXPECT_EQ(newest_undo_record(c), before);
  EXPECT_TRUE(recorded().empty());
  exhausted.release();
  EXPECT_EQ(l->dry, was_dry);
  EXPECT_EQ(l->rect_empty, was_empty);
  EXPECT_EQ(std::vector<int16_t>({l->wet_rect.top, l->wet_rect.left, l->wet_rect.bottom, l->wet_rect.right}),
            std::vector<int16_t>({wet.top, wet.left, wet.bottom, wet.right}));
  for (const int16_t x : {5, 300}) {
    EXPECT_EQ(at(l, kDepositedPlane, 5, x), pigment) << x;
    EXPECT_EQ(at(l, kSuspendedPlane, 5, x), 0u) << x;
    EXPECT_FLOAT_EQ(water_value(at(l, kWaterPlane, 5, x)), 0.0f) << x;
  }
}

TEST_F(WaterColourCommands, WetAndDryLeaveOtherLayersAlone) {
  // The canvas itself is current: nothing happens and nothing is recorded.
  c->current_layer = nullptr;
  recorded();
  wet_entire_water_color_layer_now();
  dry_water_color_layer_now();
  EXPECT_TRUE(recorded().empty());
}

TEST_F(WaterColourCommands, LiftTurnsTheCanvasIntoSettledPigmentAndWhitensIt) {
  const uint32_t black = 0x00000000, grey = 0x40808080;
  c->plane_database(0)->pb_put(3, 4, 1, &black);
  c->plane_database(0)->pb_put(3, 5, 1, &grey);
  recorded();
  lift_canvas_to_water_color_layer(true);
  water_color_layer* l = current_water_color_layer();
  ASSERT_NE(l, nullptr);  // made, as the current layer was not one
  EXPECT_EQ(recorded(), (std::vector<int16_t>{kNewWaterColorLayerOpcode, kLiftCanvasToWaterColorOpcode}));
  const uint32_t A0 = static_cast<uint32_t>(ColorConverter::m_atab[0]);
  const uint32_t A128 = static_cast<uint32_t>(ColorConverter::m_atab[0x80]);
  EXPECT_EQ(at(l, kDepositedPlane, 3, 4), pack_pigment(A0, A0, A0));
  EXPECT_EQ(at(l, kDepositedPlane, 3, 5), pack_pigment(A128, A128, A128));
  EXPECT_EQ(at(l, kDepositedPlane, 3, 6), 0u);  // white adds nothing
  EXPECT_EQ(c->plane_database(0)->GetPixel(3, 4), 0x00FFFFFFu);
  EXPECT_EQ(c->plane_database(0)->GetPixel(3, 5), 0x40FFFFFFu);  // the coverage byte kept
  EXPECT_EQ(at(l, 0, 3, 4) & 0xFFFFFF, static_cast<uint32_t>(ColorConverter::m_dtab[A0]) * 0x010101u);
  // The canvas comes back with one undo step.
  undo_last_operation(false);
  EXPECT_EQ(c->plane_database(0)->GetPixel(3, 4), black);
}

// Undoing a lift into a layer that already holds paint gives back the canvas and takes the
// lifted pigment out of the layer in the same step, so the picture is not shown twice over;
// redo lifts it again.
TEST_F(WaterColourCommands, UndoingALiftTakesItsPigmentOutOfTheLayer) {
  water_color_layer* l = new_layer();
  ASSERT_NE(l, nullptr);
  const uint32_t wash = pack_pigment(40, 50, 60);
  put(l, kDepositedPlane, 8, 8, wash);
  l->composite_rect(nullptr, false);
  const uint32_t wash_pixel = at(l, 0, 8, 8);
  const uint32_t black = 0x00000000;
  c->plane_database(0)->pb_put(3, 4, 1, &black);
  c->plane_database(0)->pb_put(8, 8, 1, &black);
  lift_canvas_to_water_color_layer(true);
  ASSERT_EQ(current_water_color_layer(), l);  // lifted into the current layer, none made
  const uint32_t lifted = at(l, kDepositedPlane, 3, 4);
  ASSERT_NE(lifted, 0u);
  const uint32_t lifted_pixel = at(l, 0, 3, 4);
  ASSERT_NE(lifted_pixel, 0xFFFFFFFFu);

  undo_last_operation(false);
  EXPECT_EQ(c->plane_database(0)->GetPixel(3, 4), black);
  EXPECT_EQ(at(l, kDepositedPlane, 3, 4), 0u);
  EXPECT_EQ(at(l, 0, 3, 4), 0xFFFFFFFFu);
  EXPECT_EQ(at(l, kDepositedPlane, 8, 8), wash);  // the layer's own paint stays
  EXPECT_EQ(at(l, 0, 8, 8), wash_pixel);
  EXPECT_EQ(current_water_color_layer(), l);  // the layer itself stays

  redo_last_operation();
  EXPECT_EQ(c->plane_database(0)->GetPixel(3, 4), 0x00FFFFFFu);
  EXPECT_EQ(at(l, kDepositedPlane, 3, 4), lifted);
  EXPECT_EQ(at(l, 0, 3, 4), lifted_pixel);
}

// The lift whitens the canvas while the watercolour layer is current: the document counts as
// changed (closing it asks to save) and the canvas's own thumbnail in the Layers palette is made
// again rather than still showing the picture that went into the layer.
TEST_F(WaterColourCommands, ALiftMarksTheDocumentAndTheCanvasThumbnailChanged) {
  water_color_layer* l = new_layer();
  ASSERT_NE(l, nullptr);
  ASSERT_NE(c->thumbnails, nullptr);
  ASSERT_NE(c->thumbnails->GetLayerThumbnail(c, 32), nullptr);
  ASSERT_FALSE(c->thumbnails->IsMissing(c, 32));
  set_document_changed(c->document_changed, false);
  const uint32_t black = 0x00000000;
  c->plane_database(0)->pb_put(3, 4, 1, &black);
  lift_canvas_to_water_color_layer(true);
  EXPECT_EQ(c->document_changed.changed, 1);
  EXPECT_TRUE(c->thumbnails->IsMissing(c, 32));
}

TEST_F(WaterColourCommands, TheIdleStepRunsOnlyOverTheLayersOwnPainting) {
  water_color_layer* l = new_wet_layer();
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->dry, 0);
  const ShortRect wet = l->wet_rect;
  EXPECT_TRUE(diffuse_water_color_layer_at_idle(c));
  EXPECT_NE(l->wet_rect.top, wet.top);  // shrank to the wet pixel and grew by the flow
  // A newer record of another kind stops the steps.
  ASSERT_TRUE(new_water_color_layer(false));
  water_color_layer* other = current_water_color_layer();
  other->dry = 0;
  other->grow_wet_rect(ShortRect{0, 0, 10, 10});
  const ShortRect before = other->wet_rect;
  EXPECT_FALSE(diffuse_water_color_layer_at_idle(c));
  EXPECT_EQ(other->wet_rect.bottom, before.bottom);
}

// The dispatcher's idle pass: while the step moves wet paint the next pass comes at once; once
// the layer is dry the loop sleeps its idle period again.
TEST_F(WaterColourCommands, WhileWetPaintMovesTheIdlePassesFollowEachOtherAtOnce) {
  plat::test::Desktop desktop;
  desktop.clock().advance(plat::test::ms(1000));
  water_color_layer* l = new_wet_layer();
  ASSERT_NE(l, nullptr);
  const uint8_t was_active = main_window_state().applicationActive;
  main_window_state().applicationActive = 1;
  EventLoopIdleState idle;
  auto idle_pass = [&] {
    idle.waitStartTicks = tbx_ticks_since_start() - 100;
    idle.lastSleepTicks = 30;
    TbxEventRecord null_event;
    MainDispatcher::Instance()->Dispatch(null_event, &idle, false);
    return idle.sleepTicks;
  };
  EXPECT_EQ(idle_pass(), 0u);
  l->dry = 1;
  EXPECT_GT(idle_pass(), 0u);
  main_window_state().applicationActive = was_active;
}

TEST_F(WaterColourCommands, ScriptCommandsPrintParseRegisterAndPlay) {
  struct Row {
    ScriptCommandHandler handler;
    const char* keyword;
    int16_t opcode;
  };
  const Row rows[] = {
      {create_new_water_color_layer_command, "create_new_water_color_layer", kNewWaterColorLayerOpcode},
      {dry_water_color_layer_command, "dry_water_color_layer", kDryWaterColorOpcode},
      {wet_entire_water_color_layer_command, "wet_entire_water_color_layer", kWetEntireWaterColorOpcode},
      {load_background_into_water_color_layer_command, "load_background_into_water_color_layer",
       kLiftCanvasToWaterColorOpcode},
      {diffuse_water_color_layer_command, "diffuse_water_color_layer", kDiffuseWaterColorOpcode},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.keyword);
    ASSERT_TRUE(r.handler(kScriptRegister, nullptr, nullptr, nullptr));
    EXPECT_EQ(script_command_handler(r.keyword), r.handler);
    EXPECT_EQ(script_opcode_handler(r.opcode), r.handler);
    EXPECT_EQ(script_opcode_flags(r.opcode), 0x2);
    std::string printed;
    set_script_print_target(&printed);
    EXPECT_TRUE(r.handler(kScriptPrint, nullptr, nullptr, nullptr));
    set_script_print_target(nullptr);
    EXPECT_EQ(printed, std::string(r.keyword) + "\n");
    ScriptSession session;
    const std::string blanks = "   ";
    ScriptTextCursor cursor = script_cursor(blanks, &session);
    ASSERT_TRUE(r.handler(kScriptParse, &session, nullptr, &cursor));
    ASSERT_EQ(session.bytes.size(), 8u);
    EXPECT_EQ(static_cast<int16_t>(session.bytes[0] << 8 | session.bytes[1]), r.opcode);
    ScriptSession refused;
    const std::string extra = " now";
    ScriptTextCursor trailing = script_cursor(extra, &refused);
    EXPECT_FALSE(r.handler(kScriptParse, &refused, nullptr, &trailing));
  }
  // Played back: a layer, its pigment wetted, a diffusion step, dried.
  recorded();
  ASSERT_TRUE(create_new_water_color_layer_command(kScriptPlay, nullptr, nullptr, nullptr));
  water_color_layer* l = current_water_color_layer();
  ASSERT_NE(l, nullptr);
  put(l, kDepositedPlane, 30, 30, pack_pigment(500, 500, 0));
  ASSERT_TRUE(wet_entire_water_color_layer_command(kScriptPlay, nullptr, nullptr, nullptr));
  ASSERT_TRUE(diffuse_water_color_layer_command(kScriptPlay, nullptr, nullptr, nullptr));
  EXPECT_LT(l->wet_rect.bottom - l->wet_rect.top, 10);
  ASSERT_TRUE(dry_water_color_layer_command(kScriptPlay, nullptr, nullptr, nullptr));
  EXPECT_EQ(l->dry, 1);
  EXPECT_EQ(recorded(), (std::vector<int16_t>{kNewWaterColorLayerOpcode, kWetEntireWaterColorOpcode,
                                              kDiffuseWaterColorOpcode, kDryWaterColorOpcode}));
}

}  // namespace

// Undoing a drop of a wet layer puts the layer back as it was when it went into the canvas; the
// drop's record holds the canvas that layer made. The layer must not go on spreading until the
// drop is redone, or redoing shows the canvas of the old paint while the layer held in the
// record has moved on, and undoing once more brings back paint the canvas never showed.
TEST_F(WaterColourCommands, RedoingTheDropOfAWetLayerGivesBackWhatTheUndoTook) {
  water_color_layer* l = new_wet_layer();
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->dry, 0);
  const uint32_t suspended = at(l, kSuspendedPlane, 20, 20);
  const uint32_t water = at(l, kWaterPlane, 20, 20);
  const ShortRect wet = l->wet_rect;

  drop_selected_layers(c, true);
  const uint32_t dropped = c->plane_database(0)->GetPixel(20, 20);
  ASSERT_NE(dropped, 0x00FFFFFFu);
  undo_last_operation(false);
  ASSERT_EQ(c->current_layer, l);
  EXPECT_FALSE(diffuse_water_color_layer_at_idle(c));
  EXPECT_EQ(at(l, kSuspendedPlane, 20, 20), suspended);
  EXPECT_EQ(at(l, kWaterPlane, 20, 20), water);
  EXPECT_EQ(l->wet_rect.top, wet.top);

  redo_last_operation();
  EXPECT_EQ(c->plane_database(0)->GetPixel(20, 20), dropped);
  undo_last_operation(false);
  EXPECT_EQ(at(l, kSuspendedPlane, 20, 20), suspended);
  EXPECT_EQ(at(l, kWaterPlane, 20, 20), water);
  // A new step of the layer's own clears what was left to redo, and the paint moves on again.
  wet_entire_water_color_layer_now();
  EXPECT_TRUE(list_head_empty(c->redo_records));
  EXPECT_TRUE(diffuse_water_color_layer_at_idle(c));
}
