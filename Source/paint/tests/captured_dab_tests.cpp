// Capturing the rectangular selection of a real canvas as the brush's dab.
#include <cstdlib>
#include <filesystem>

#include "brushes/BLBrushController.h"
#include "dab_fixture.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "kernel_memory.h"
#include "paint_fixture.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "Tiles/tile_manager.h"

namespace {

// The mean is an integer division that drops the remainder, taken before the inversion: 0x00FF0000
// gives 255 / 3 = 85 and 255 - 85 = 170, while 0x00010000 gives 1 / 3 = 0 and so 255.
TEST(CapturedDabByte, IsTheInverseOfTheMeanColourWhateverTheTopByte) {
  struct Case {
    uint32_t pixel;
    uint8_t byte;
  } const cases[] = {
      {0x00FFFFFF, 0},   {0x00000000, 255}, {0x00808080, 127}, {0xFF808080, 127},
      {0x00FF0000, 170}, {0x0000FF00, 170}, {0x000000FF, 170}, {0x00010000, 255},
      {0x00020100, 254},  // (2 + 1 + 0) / 3 = 1
  };
  for (const Case& c : cases) EXPECT_EQ(captured_dab_byte(c.pixel), c.byte) << std::hex << c.pixel;
}

// Runs the capture against a real canvas on a running tile engine, with DabTest's recording and
// call log around it. The tests share one 3 x 2 block whose expected bytes are 0, 255, 127 in the
// first row and 170 three times in the second.
class CaptureTest : public DabTest {
 protected:
  void SetUp() override {
    DabTest::SetUp();
    ASSERT_TRUE(tiles_.start("captured_dab", 128ull << 20));
    canvas_ = painttest::new_canvas(40, 30, 0x00FFFFFF);
    // The 3 x 2 block at row 5, column 7.
    const uint32_t top[3] = {0x00FFFFFF, 0x00000000, 0x00808080};
    const uint32_t bottom[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    canvas_->current_pixels()->pb_put(5, 7, 3, const_cast<uint32_t*>(top));
    canvas_->current_pixels()->pb_put(6, 7, 3, const_cast<uint32_t*>(bottom));
    current_canvas = canvas_;
    // Rows 5 and 6, columns 7 to 9: the rectangle runs top, left, bottom, right, and its bottom
    // and right edges are outside it.
    select(ShortRect{5, 7, 7, 10});
    current_brush_variant.dab_type = brush::kDabCircular;
    std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);
    // Set in the last built record alone, after the copy, so that the capture test can see it
    // being cleared.
    last_built_variant.dab_flags |= kDabFlagPenPicture;
  }
  void TearDown() override {
    DabTest::TearDown();
    current_canvas = nullptr;
    // The canvas was made while the tile engine ran, so it goes before the engine stops, and
    // current_canvas is emptied first so that it does not point at a deleted canvas.
    delete canvas_;
    tiles_.stop();
  }
  // A rectangle selection in force, its marquee shown.
  void select(ShortRect r) {
    canvas_->selection_active = 1;
    canvas_->has_sel_rect = 1;
    canvas_->selection_state.marquee = r;
    canvas_->selection_state.marquee_shown = 1;
  }
  std::vector<uint8_t> dab_bytes() const {
    if (!the_captured_dab.handle) return {};
    // A handle is a pointer to the block's pointer, hence the two steps. Rows are packed with no
    // padding, so the dab is width * height bytes.
    const auto* p = reinterpret_cast<const uint8_t*>(*the_captured_dab.handle);
    return std::vector<uint8_t>(p, p + the_captured_dab.width * the_captured_dab.height);
  }
  std::vector<uint8_t> opcode_bytes(int16_t opcode) const {
    ScriptSession s;
    session_put_opcode(&s, opcode);
    return s.bytes;
  }

  painttest::TileEngineRun tiles_;
  canvas* canvas_ = nullptr;
};

TEST_F(CaptureTest, TheSelectedPixelsBecomeGreyBytesAndTheBrushACapturedOne) {
  capture_brush_dab();
  EXPECT_EQ(the_captured_dab.width, 3);
  EXPECT_EQ(the_captured_dab.height, 2);
  EXPECT_EQ(dab_bytes(), (std::vector<uint8_t>{0, 255, 127, 170, 170, 170}));
  EXPECT_EQ(current_brush_variant.dab_type, brush::kDabCaptured);
  EXPECT_EQ(dab_preview_mode.show_dab, 1);
  EXPECT_EQ(last_built_variant.dab_flags & kDabFlagPenPicture, 0u);
  EXPECT_EQ(logged_calls(), (std::vector<std::string>{"set 155 3", "disable 5", "disable 6", "disable 8", "disable 9", "redraw 23", "build progress",
                                                     "cursor -1", "disable 19"}));
  std::vector<uint8_t> want = short_setting_bytes(kSettingBuildBrush, 0);
  const std::vector<uint8_t> capture = opcode_bytes(kCaptureBrushOpcode);
  want.insert(want.end(), capture.begin(), capture.end());
  EXPECT_EQ(recorded(), want);
}

// The brush creator's main preview renders again only when it hears that the brush changed.
TEST_F(CaptureTest, TheCaptureTellsTheBrushCreatorThatTheBrushChanged) {
  struct Heard : BLListener {
    std::vector<int32_t> messages;
    void ListenToMessage(int32_t message, void*) override { messages.push_back(message); }
  } heard;
  BLBrushController::Instance()->AddListener(&heard);
  capture_brush_dab();
  // heard is a local, so it has to leave the controller's list before the test ends.
  BLBrushController::Instance()->RemoveListener(&heard);
  EXPECT_EQ(heard.messages, (std::vector<int32_t>{kBrushChangedMessage}));
}

TEST_F(CaptureTest, CapturingAgainReplacesTheFirstDab) {
  capture_brush_dab();
  // One pixel, row 5 and column 8: the black one of the block, hence the single byte 255.
  select(ShortRect{5, 8, 6, 9});
  capture_brush_dab();
  EXPECT_EQ(the_captured_dab.width, 1);
  EXPECT_EQ(the_captured_dab.height, 1);
  EXPECT_EQ(dab_bytes(), (std::vector<uint8_t>{255}));
}

TEST_F(CaptureTest, AMarqueePastThePictureCapturesOnlyThePicturesPixels) {
  // On a canvas 40 wide and 30 high only rows 28 and 29 and columns 38 and 39 lie inside, so 2 x 2
  // white pixels give four zeros.
  select(ShortRect{28, 38, 35, 50});
  capture_brush_dab();
  EXPECT_EQ(the_captured_dab.width, 2);
  EXPECT_EQ(the_captured_dab.height, 2);
  EXPECT_EQ(dab_bytes(), (std::vector<uint8_t>(4, 0)));
}

TEST_F(CaptureTest, NoRectangleOrALayerSelectedDoesNothing) {
  struct Case {
    const char* name;
    void (*arrange)(canvas*);
  } const cases[] = {
      {"elliptical selection",
       [](canvas* c) {
         c->has_sel_rect = 0;
         c->selection_state.mask_selection = 1;
       }},
      {"no selection", [](canvas* c) { c->selection_active = 0; }},
      {"pixel mask", [](canvas* c) {
         c->has_sel_rect = 0;
         c->selection_state.pixel_mask = 1;
       }},
      {"layer selected", [](canvas* c) { c->current_layer = reinterpret_cast<cruiser*>(c); }},
      {"no document", [](canvas*) { current_canvas = nullptr; }},
  };
  for (const Case& c : cases) {
    c.arrange(canvas_);
    capture_brush_dab();
    EXPECT_EQ(the_captured_dab.handle, nullptr) << c.name;
    EXPECT_EQ(current_brush_variant.dab_type, brush::kDabCircular) << c.name;
    EXPECT_TRUE(recorded().empty()) << c.name;
    EXPECT_TRUE(logged_calls().empty()) << c.name;
    // The next case must start from a good selection: the whole state is reset because some cases
    // set mask flags that select() does not clear, and current_canvas is put back after the case
    // that emptied it.
    canvas_->selection_state = CanvasSelectionState{};
    canvas_->current_layer = nullptr;
    current_canvas = canvas_;
    select(ShortRect{5, 7, 7, 10});
  }
}

TEST_F(CaptureTest, TheScriptCommandCompilesPrintsAndPlaysBackTheCapture) {
  // A static's initialiser runs once per process, so a repeated run does not register the command
  // twice.
  static bool registered = capture_brush_command(kScriptRegister, nullptr, nullptr, nullptr);
  ASSERT_TRUE(registered);
  EXPECT_EQ(script_opcode_flags(kCaptureBrushOpcode), kCaptureBrushOpcodeFlags);
  ScriptSession script;
  ASSERT_TRUE(compile_script_string("capture_brush\n", &script));
  EXPECT_EQ(script.bytes, opcode_bytes(kCaptureBrushOpcode));
  std::string text;
  ASSERT_TRUE(print_session(&script, &text));
  EXPECT_EQ(text, "capture_brush\n");
  // Rewound so that playback starts at the first opcode, wherever printing left the position.
  script.read_position = 0;
  PlaybackState state{};
  ASSERT_TRUE(play_session(&script, &state));
  EXPECT_EQ(dab_bytes(), (std::vector<uint8_t>{0, 255, 127, 170, 170, 170}));
  const std::vector<uint8_t> r = recorded();
  const std::vector<uint8_t> capture = opcode_bytes(kCaptureBrushOpcode);
  // Without this size check a short recording would put the start of the compared range before the
  // beginning of r. Only the tail is compared because the capture records a build setting ahead of
  // its opcode.
  ASSERT_GE(r.size(), capture.size());
  EXPECT_TRUE(std::equal(capture.begin(), capture.end(), r.end() - static_cast<long>(capture.size())));
}

TEST_F(CaptureTest, TheEngineIsHandedTheCapturedDabsSize) {
  const BrisalGlobalContext c = build_brush_host_context();
  // The engine gets addresses, not values, so sizes set by a later capture are visible through the
  // same context.
  EXPECT_EQ(c.captured_dab_width, &the_captured_dab.width);
  EXPECT_EQ(c.captured_dab_height, &the_captured_dab.height);
  EXPECT_EQ(build_brush_host_functions().broadcast_brush_change_callback, broadcast_brush_change_callback);
}

}  // namespace
