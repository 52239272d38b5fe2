// Impasto lighting in scripts: the lighting record's text round trip and its playback onto a
// document without a surface map, the toggle, and clearing the depth with its undo and record.
#include <gtest/gtest.h>

#include "document_window_test.h"

#include <string>

#include "CEmap.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/impasto_scripts.h"
#include "effects/impasto_surface.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

const char kLighting[] =
    "impasto_lighting amount 120 picture 3000 shine 1024 refl 0 exposure  1.250 nlights 2\n"
    "light brightness  0.800 conc 12 dir_x  0.500 dir_y -0.500 dir_z  0.707 red  1.000 green  0.900 blue  0.800\n"
    "light brightness  0.300 conc 4 dir_x -0.250 dir_y  0.000 dir_z  0.968 red  0.200 green  0.400 blue  1.000\n"
    "end_impasto_lighting\n";

class ImpastoScripts : public effectstest::DocumentWindowTest {
 protected:
  ImpastoScripts() : DocumentWindowTest(30, 40, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    ASSERT_TRUE(register_builtin_script_commands());
    attach_recording_session(&recording_);
  }
  // The compiled text's first record, read up to its body.
  bool compile(const char* text, ScriptSession* out, ScriptRecordHeader* h) {
    out->flags = kSessionOpen;
    if (!compile_script_text(text, out)) return false;
    out->read_position = 0;
    return session_get_bytes(out, h, sizeof *h, kScriptHeader) == kSessionDelivered;
  }
};

TEST_F(ImpastoScripts, TheLightingTextPrintsBackAsItWasWrittenAndPlaysOntoANewMap) {
  ScriptSession s;
  ScriptRecordHeader h;
  ASSERT_TRUE(compile(kLighting, &s, &h));
  EXPECT_EQ(h.opcode, kImpastoLightingOpcode);
  EXPECT_EQ(h.length, 22 + 2 * 30);
  const size_t body = s.read_position;
  std::string printed;
  set_script_print_target(&printed);
  EXPECT_TRUE(impasto_lighting_script_handler(kScriptPrint, &s, &h, nullptr));
  set_script_print_target(nullptr);
  EXPECT_EQ(printed, kLighting);
  ASSERT_EQ(c->lighting_map, nullptr);
  s.read_position = body;
  EXPECT_TRUE(impasto_lighting_script_handler(kScriptPlay, &s, &h, nullptr));
  ASSERT_NE(c->lighting_map, nullptr) << "playback makes the map";
  ASSERT_NE(c->plane_database(plane_depth), nullptr) << "and the depth plane";
  const CEmap& map = *c->lighting_map;
  EXPECT_EQ(map.amount, 120);
  EXPECT_EQ(map.picture, 3000);
  EXPECT_FLOAT_EQ(map.exposure, 1.25f);
  ASSERT_EQ(map.light_count, 2);
  EXPECT_EQ(map.lights[0].concentration, 12);
  EXPECT_FLOAT_EQ(map.lights[1].direction_x, -0.25f);
  EXPECT_FLOAT_EQ(map.lights[1].blue, 1.0f);
  EXPECT_TRUE(recording_.bytes.empty()) << "playing the lighting records nothing";
  // The recorder writes the same record back.
  record_impasto_lighting(map);
  ScriptSession again = recording_;
  again.read_position = 0;
  ScriptRecordHeader h2;
  ASSERT_EQ(session_get_bytes(&again, &h2, sizeof h2, kScriptHeader), kSessionDelivered);
  printed.clear();
  set_script_print_target(&printed);
  EXPECT_TRUE(impasto_lighting_script_handler(kScriptPrint, &again, &h2, nullptr));
  set_script_print_target(nullptr);
  EXPECT_EQ(printed, kLighting);
}

TEST_F(ImpastoScripts, ALightingTextNeedsItsLightLinesAndItsEndLine) {
  ScriptSession s;
  ScriptRecordHeader h;
  EXPECT_FALSE(compile("impasto_lighting amount 1 picture 0 shine 0 refl 0 exposure 1 nlights 0\n"
                       "end_impasto_lighting\n", &s, &h))
      << "nlights 0 is taken as 1: a light line must follow";
  ScriptSession t;
  EXPECT_FALSE(compile("impasto_lighting amount 1 picture 0 shine 0 refl 0 exposure 1 nlights 1\n"
                       "light brightness 1 conc 1 dir_x 0 dir_y 0 dir_z 1 red 1 green 1 blue 1\n", &t, &h));
}

TEST_F(ImpastoScripts, TheToggleShowsOrHidesTheLighting) {
  ScriptSession s;
  ScriptRecordHeader h;
  ASSERT_TRUE(compile("impasto_toggle visible 3\n", &s, &h)) << "clamped to 1";
  const size_t body = s.read_position;
  c->impasto_on = 0;
  EXPECT_TRUE(impasto_toggle_script_handler(kScriptPlay, &s, &h, nullptr));
  EXPECT_EQ(c->impasto_on, 1);
  s.read_position = body;
  std::string printed;
  set_script_print_target(&printed);
  EXPECT_TRUE(impasto_toggle_script_handler(kScriptPrint, &s, &h, nullptr));
  set_script_print_target(nullptr);
  EXPECT_EQ(printed, "impasto_toggle visible 1\n");
}

TEST_F(ImpastoScripts, ClearingFlattensTheDepthUnderOneUndoStepAndIsRecorded) {
  ASSERT_TRUE(ensure_impasto_map(c));
  IPictureDatabase* depth = c->plane_database(plane_depth);
  ASSERT_NE(depth, nullptr);
  const uint32_t raised = 0x9000;
  depth->pb_put(5, 5, 1, &raised);
  ScriptSession s;
  ScriptRecordHeader h;
  ASSERT_TRUE(compile("clear_impasto\n", &s, &h));
  EXPECT_EQ(h.length, 8);
  EXPECT_TRUE(clear_impasto_script_handler(kScriptPlay, &s, &h, nullptr));
  EXPECT_EQ(c->plane_database(plane_depth)->GetPixel(5, 5), kFlatDepth);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kClearImpastoOpcode);
  EXPECT_EQ(recorded_words(kClearImpastoOpcode).size(), 1u);
  undo_last_operation(false);
  EXPECT_EQ(c->plane_database(plane_depth)->GetPixel(5, 5), raised) << "undo brings the depth back";
}

}  // namespace
