// Rendering the pixels of a liquid ink layer from its ink.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/layers/layer_attributes_dialog.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "effects/liquid_ink_layer.h"
#include "PicDB/picture_database.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_memory.h"
#include "exhausted_tiles.h"
#include "program_alerts.h"
#include "tile_engine_run.h"

namespace {

uint32_t bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

class LiquidInk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("liquid_ink", 0, 50));
    install_undo_pool();
    c = create_canvas(100, 100, "/tmp/ink.rif", 0x00FFFFFF, false);
    current_canvas = c;
    ink = add_liquid_ink_layer(c, false);
    ASSERT_NE(ink, nullptr);
  }
  void TearDown() override {
    current_canvas = nullptr;
    release_cruiser(c);
    tiles_.stop();
  }
  void put_ink(int16_t x, int16_t y, float amount, uint32_t colour) {
    const uint32_t a[1] = {bits(amount)}, k[1] = {colour};
    ink->plane_database(kInkAmountPlane)->pb_put(y, x, 1, a);
    ink->plane_database(kInkColourPlane)->pb_put(y, x, 1, k);
  }
  uint32_t pixel(int16_t x, int16_t y) { return ink->plane_database(0)->GetPixel(y, x); }
  canvas* c = nullptr;
  liquid_ink_layer* ink = nullptr;
  riptest::TileEngineRun tiles_;
};

TEST_F(LiquidInk, TheNewLayerCoversTheCanvasWithItsMarginInWholeTiles) {
  EXPECT_EQ(ink->kind, kind_liquid_ink_layer);
  EXPECT_EQ(ink->origin_h, -50);
  EXPECT_EQ(ink->width, 240);  // 200 rounded to a tile
  EXPECT_EQ(c->current_layer, ink);
  EXPECT_EQ(ink->plane_database(kInkAmountPlane)->GetPixel(0, 0), kNoInk);
  // Clear where there is no ink: its transparency is used.
  EXPECT_EQ(ink->attributes.mask_enabled, 1);
}

TEST_F(LiquidInk, InkAboveTheThresholdCoversItsCellsWithAntiAliasedEdges) {
  // A 3 x 3 block of ink: its cells inked all round are opaque, the rim partly covered.
  for (int16_t y = 10; y < 13; ++y)
    for (int16_t x = 10; x < 13; ++x) put_ink(x, y, 1.0f, 0x000000FF);
  const ShortRect r{0, 0, 30, 30};
  render_liquid_ink_layer(ink, &r);
  EXPECT_EQ(pixel(10, 10), 0x000000FFu);       // all four corners inked
  EXPECT_EQ(pixel(20, 20), 0xFF000000u);       // no ink: clear
  const uint32_t rim = pixel(12, 11);          // right-hand corners without ink
  EXPECT_EQ(rim & 0x00FFFFFF, 0x000000FFu);
  EXPECT_GT(rim >> 24, 0u);
  EXPECT_LT(rim >> 24, 255u);
  EXPECT_EQ(pixel(40, 40), 0xFF000000u);       // outside the rectangle: left as it was
  // A rectangle outside the planes changes nothing.
  const ShortRect outside{-40, -40, -10, -10};
  render_liquid_ink_layer(ink, &outside);
  EXPECT_EQ(pixel(10, 10), 0x000000FFu);
}

// The rim cells above and to the left of the ink have no ink at their own pixel: they show the ink
// colour of the pixel that inks them, not the empty plane's black.
TEST_F(LiquidInk, RimCellsInkedFromTheRightOrBelowTakeThatInksColour) {
  for (int16_t y = 10; y < 13; ++y)
    for (int16_t x = 10; x < 13; ++x) put_ink(x, y, 1.0f, 0x000000FF);
  const ShortRect r{0, 0, 30, 30};
  render_liquid_ink_layer(ink, &r);
  const struct {
    int16_t x, y;
  } rims[] = {{9, 9}, {9, 11}, {11, 9}, {12, 9}};
  for (const auto& rim : rims) {
    const uint32_t p = pixel(rim.x, rim.y);
    EXPECT_LT(p >> 24, 255u) << rim.x << "," << rim.y;
    EXPECT_EQ(p & 0x00FFFFFF, 0x000000FFu) << rim.x << "," << rim.y;
  }
  // A rectangle ending just before the ink colours its last column from the column past it.
  const ShortRect left_of{0, 0, 30, 10};
  render_liquid_ink_layer(ink, &left_of);
  EXPECT_EQ(pixel(9, 11) & 0x00FFFFFF, 0x000000FFu);
}

// Shaded ink keeps its own colour where it lies flat; a slope turned to the light (from the upper
// left) is lighter than one turned away, and neither is washed out.
TEST_F(LiquidInk, ShadedInkKeepsItsColourAndLightsItsSlopes) {
  constexpr uint32_t kInk = 0x00404040;
  for (int16_t x = 0; x < 40; ++x) {
    for (int16_t y = 10; y < 20; ++y) put_ink(x, y, 1.0f, kInk);
    for (int16_t y = 30; y < 40; ++y) put_ink(x, y, 0.2f + 0.1f * x, kInk);   // rising to the right
    for (int16_t y = 50; y < 60; ++y) put_ink(x, y, 4.2f - 0.1f * x, kInk);   // falling to the right
  }
  ink->amount = 10.0f;
  const ShortRect r{0, 0, 70, 70};
  render_liquid_ink_layer(ink, &r);
  const auto grey = [&](int16_t x, int16_t y) { return static_cast<int>(pixel(x, y) & 0xFF); };
  EXPECT_EQ(pixel(20, 15) >> 24, 0u);
  EXPECT_NEAR(grey(20, 15), 0x40, 8) << std::hex << pixel(20, 15);
  EXPECT_GT(grey(20, 35), grey(20, 55) + 4);
  EXPECT_LT(grey(20, 55), grey(20, 15));
  EXPECT_LT(grey(20, 35), 0x60) << std::hex << pixel(20, 35);
}

// Converting gives an image layer in the ink layer's place with its rendered pixels and no ink
// planes; one undo gives the ink layer back.
TEST_F(LiquidInk, ConvertingLeavesTheRenderedPixelsInItsPlaceAndUndoBringsTheInkBack) {
  for (int16_t y = 60; y < 70; ++y)
    for (int16_t x = 60; x < 70; ++x) put_ink(x, y, 1.0f, 0x00FF0000);
  render_liquid_ink_layer(ink, nullptr);
  const uint32_t shown = pixel(64, 64);
  ASSERT_NE(shown, ink->plane_database(0)->GetConstValue());
  begin_layer_list_undo(284, c);
  ASSERT_TRUE(convert_liquid_ink_to_image_layer(ink));
  end_undo_checkpoint();
  auto* copy = dynamic_cast<layer*>(c->current_layer);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(static_cast<picture*>(copy), static_cast<picture*>(ink));
  EXPECT_EQ(copy->kind, kind_image_layer);
  EXPECT_EQ(copy->plane_database(kInkAmountPlane), nullptr);
  EXPECT_EQ(copy->plane_database(0)->GetPixel(static_cast<int16_t>(64 + ink->origin_v - copy->origin_v),
                                              static_cast<int16_t>(64 + ink->origin_h - copy->origin_h)),
            shown);
  EXPECT_EQ(c->children.next, &copy->link);
  EXPECT_EQ(c->children.prev, &copy->link);
  undo_last_operation(false);
  EXPECT_EQ(c->current_layer, ink);
  EXPECT_EQ(ink->kind, kind_liquid_ink_layer);
}

}  // namespace

namespace {

// The stored parameters carry the shading entry's flag byte at 52; the older 53-byte records hold
// it too, and a record of only the 52 bytes of values leaves the flag as it was.
// Undoing new ink values paints the layer again from its ink: when the tile engine cannot hold
// every row, the values and the pixels stay as they are and the step stays to be undone.
TEST_F(LiquidInk, AnInkValuesStepWhoseLayerCannotBePaintedAgainStaysWhereItWas) {
  current_canvas = nullptr;
  release_cruiser(c);
  c = create_canvas(40, 300, "/tmp/ink-wide.rif", 0x00FFFFFF, false);
  current_canvas = c;
  ink = add_liquid_ink_layer(c, false);
  ASSERT_NE(ink, nullptr);
  ASSERT_GT(ink->width, RIP::kTileSide);
  for (int16_t y = 10; y < 30; ++y)
    for (int16_t x = 0; x < ink->width; ++x) put_ink(x, y, static_cast<float>(x % 9) * 0.25f, 0x00102030u + x);
  render_liquid_ink_layer(ink, nullptr);
  const uint8_t masking[2] = {ink->attributes.mask_enabled, ink->attributes.mask_inverted};
  LayerAttributesAnswer same;
  same.top = ink->bounds.top;
  same.left = ink->bounds.left;
  same.name = ink->name;
  apply_liquid_ink_layer_options(ink, same, LiquidInkAnswer{1.2f, 0.0f}, masking);
  end_undo_checkpoint();
  const ListNode* step = c->undo_records.next;
  ASSERT_NE(step, &c->undo_records);
  const auto pixels = [this] {
    std::vector<uint32_t> all(static_cast<size_t>(ink->width) * 40);
    for (int16_t y = 0; y < 40; ++y) ink->plane_database(0)->pb_get(y, 0, ink->width, all.data() + y * ink->width);
    return all;
  };
  const std::vector<uint32_t> before = pixels();
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  riptest::ExhaustedTiles exhausted;
  ASSERT_TRUE(exhausted.unreadable_beside(ink->plane_database(0)));
  undo_last_operation(false);
  exhausted.release();
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  EXPECT_EQ(c->undo_records.next, step) << "the step moved";
  EXPECT_EQ(ink->threshold, 1.2f);
  EXPECT_TRUE(pixels() == before) << "the layer's pixels changed";
}

TEST_F(LiquidInk, TheStoredParametersKeepTheShadingFlag) {
  ink->threshold = 0.5f;
  ink->shading_flag = 1;
  TbxHandle record = build_liquid_ink_record(ink);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(tbx_get_handle_size(record), 54);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(*record)[52], 1);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(*record)[53], 0);
  ink->threshold = 0.0f;
  ink->shading_flag = 0;
  apply_liquid_ink_record(ink, record);
  EXPECT_EQ(ink->threshold, 0.5f);
  EXPECT_EQ(ink->shading_flag, 1);

  tbx_set_handle_size(record, 53);
  reinterpret_cast<uint8_t*>(*record)[52] = 0;
  apply_liquid_ink_record(ink, record);
  EXPECT_EQ(ink->shading_flag, 0);

  tbx_set_handle_size(record, 52);
  ink->shading_flag = 1;
  apply_liquid_ink_record(ink, record);
  EXPECT_EQ(ink->shading_flag, 1);
  tbx_free_handle(record);
}

}  // namespace

namespace {

// The brush creator's scratch pad keeps its topmost liquid ink layer; other documents get a new
// one every time.
TEST_F(LiquidInk, TheScratchPadKeepsItsTopmostLiquidInkLayer) {
  liquid_ink_layer* second = add_liquid_ink_layer(c, false);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, ink);
  c->brush_creator = 1;
  EXPECT_EQ(add_liquid_ink_layer(c, false), second);
  c->brush_creator = 0;
}

// The command's script record has no parameters; played back it puts a new layer on top of the
// stack, selected alone and current, and records it again.
TEST_F(LiquidInk, TheScriptCommandRegistersParsesPrintsAndPlaysANewLayerOnTop) {
  const char* keyword = "create_new_liquid_ink_layer";
  ScriptCommandHandler handler = create_new_liquid_ink_layer_script_handler;
  ASSERT_TRUE(handler(kScriptRegister, nullptr, nullptr, nullptr));
  EXPECT_EQ(script_command_handler(keyword), handler);
  EXPECT_EQ(script_opcode_handler(kNewLiquidInkLayerOpcode), handler);
  EXPECT_EQ(script_opcode_flags(kNewLiquidInkLayerOpcode), 0x2);
  EXPECT_EQ(builtin_opcode_handler(kNewLiquidInkLayerOpcode), handler);  // what start-up registers
  std::string printed;
  set_script_print_target(&printed);
  EXPECT_TRUE(handler(kScriptPrint, nullptr, nullptr, nullptr));
  set_script_print_target(nullptr);
  EXPECT_EQ(printed, std::string(keyword) + "\n");
  ScriptSession parsed;
  const std::string blanks = "  ";
  ScriptTextCursor cursor = script_cursor(blanks, &parsed);
  ASSERT_TRUE(handler(kScriptParse, &parsed, nullptr, &cursor));
  EXPECT_EQ(parsed.bytes, (std::vector<uint8_t>{308 >> 8, 308 & 0xFF, 0, 0, 0, 0, 0, 8}));
  ScriptSession refused;
  const std::string extra = " 3";
  ScriptTextCursor trailing = script_cursor(extra, &refused);
  EXPECT_FALSE(handler(kScriptParse, &refused, nullptr, &trailing));
  EXPECT_TRUE(refused.bytes.empty());

  ink->selected = 1;
  ScriptSession recording;
  recording.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&recording);
  ASSERT_TRUE(handler(kScriptPlay, nullptr, nullptr, nullptr));
  detach_recording_session(&recording);
  auto* made = static_cast<liquid_ink_layer*>(dynamic_cast<layer*>(c->current_layer));
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, ink);
  EXPECT_EQ(made->kind, kind_liquid_ink_layer);
  EXPECT_EQ(made->selected, 1);
  EXPECT_EQ(ink->selected, 0);
  EXPECT_EQ(c->children.prev, &made->link);  // last in the list: the top of the stack
  EXPECT_EQ(recording.bytes, (std::vector<uint8_t>{308 >> 8, 308 & 0xFF, 0, 0, 0, 0, 0, 8}));
}

}  // namespace

// A change of lighting renders every liquid ink layer of the front document again, those inside
// groups too, and leaves the ink of other documents as it was.
TEST_F(LiquidInk, RerenderingAfterALightingChangeReachesGroupedLayersOfTheFrontDocumentOnly) {
  liquid_ink_layer* grouped = add_liquid_ink_layer(c, false);
  ASSERT_NE(grouped, nullptr);
  list_unlink(grouped->link);
  auto* group = new cruiser_group;
  group->kind = kind_group;
  group->append_child(grouped);
  c->append_child(group);
  canvas* other = create_canvas(40, 40, "/tmp/ink_other.rif", 0x00FFFFFF, false);
  ASSERT_NE(other, nullptr);
  current_canvas = other;
  liquid_ink_layer* elsewhere = add_liquid_ink_layer(other, false);
  ASSERT_NE(elsewhere, nullptr);
  current_canvas = c;
  // One inked corner with the other three of its cell well below the threshold.
  const uint32_t a[2] = {bits(1.0f), bits(-1.0f)}, low[2] = {bits(-1.0f), bits(-1.0f)}, k[1] = {0x00FF0000};
  for (liquid_ink_layer* l : {ink, grouped, elsewhere}) {
    l->threshold = 0.0f;
    l->plane_database(kInkAmountPlane)->pb_put(60, 60, 2, a);
    l->plane_database(kInkAmountPlane)->pb_put(61, 60, 2, low);
    l->plane_database(kInkColourPlane)->pb_put(60, 60, 1, k);
  }
  const uint32_t before = elsewhere->plane_database(0)->GetPixel(60, 60);
  rerender_liquid_ink_layers();
  // The corner covers an eighth of its cell.
  EXPECT_EQ(ink->plane_database(0)->GetPixel(60, 60) >> 24, 0xDFu);
  EXPECT_EQ(grouped->plane_database(0)->GetPixel(60, 60), ink->plane_database(0)->GetPixel(60, 60));
  EXPECT_EQ(elsewhere->plane_database(0)->GetPixel(60, 60), before);
  release_cruiser(other);
}
