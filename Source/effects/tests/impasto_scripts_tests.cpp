// Impasto lighting in scripts: the lighting record's text round trip and its playback onto a
// document without a surface map, the toggle, and clearing the depth with its undo and record.
#include <gtest/gtest.h>

#include "document_window_test.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "CEmap.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/emap_impasto.h"
#include "effects/impasto_lighting_records.h"
#include "effects/impasto_scripts.h"
#include "effects/impasto_surface.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "document/tree/cruiser_kind.h"
#include "program_alerts.h"

namespace {

// Serves as both the input and the expected output, so it is spaced as the printer spaces it: each
// fraction has three decimals padded to six columns, as in " 1.250" beside "-0.500". A respaced
// number would still describe the same lighting but fail the text comparison.
const char kLighting[] =
    "impasto_lighting amount 120 picture 3000 shine 1024 refl 0 exposure  1.250 nlights 2\n"
    "light brightness  0.800 conc 12 dir_x  0.500 dir_y -0.500 dir_z  0.707 red  1.000 green  0.900 blue  0.800\n"
    "light brightness  0.300 conc 4 dir_x -0.250 dir_y  0.000 dir_z  0.968 red  0.200 green  0.400 blue  1.000\n"
    "end_impasto_lighting\n";

// Attaches recording_ before each test, so a test can check both what a command does to the
// document and what it writes to the recording.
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
    if (!compile_script_string(text, out)) return false;
    // Reading starts again at the first record. Taking the header then leaves the position at the
    // record's body, which is where the handlers begin to read.
    out->read_position = 0;
    return session_get_bytes(out, h, sizeof *h, kScriptHeader) == kSessionDelivered;
  }
};

TEST_F(ImpastoScripts, TheLightingTextPrintsBackAsItWasWrittenAndPlaysOntoANewMap) {
  ScriptSession s;
  ScriptRecordHeader h;
  ASSERT_TRUE(compile(kLighting, &s, &h));
  EXPECT_EQ(h.opcode, kImpastoLightingOpcode);
  // 22 bytes without lights and 30 for each one, 82 here. A light is seven floats and one 16-bit
  // number: 7 * 4 + 2 = 30.
  EXPECT_EQ(h.length, 22 + 2 * 30);
  // Kept because printing reads the body through the session and moves its position; playback must
  // start from the same place.
  const size_t body = s.read_position;
  std::string printed;
  set_script_print_target(&printed);
  EXPECT_TRUE(impasto_lighting_script_handler(kScriptPrint, &s, &h, nullptr));
  // The target is a local string, so it is detached before anything else can print into it.
  set_script_print_target(nullptr);
  EXPECT_EQ(printed, kLighting);
  // Shows that the document starts without a map, so the one found after playback was made by it.
  ASSERT_EQ(c->impasto_map, nullptr);
  s.read_position = body;
  EXPECT_TRUE(impasto_lighting_script_handler(kScriptPlay, &s, &h, nullptr));
  ASSERT_NE(c->impasto_map, nullptr) << "playback makes the map";
  ASSERT_NE(c->plane_database(plane_depth), nullptr) << "and the depth plane";
  const CEmap& map = *c->impasto_map;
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
  // A copy is read, so rewinding it leaves the position of the attached recording session alone.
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
  // The one light promised by nlights is there, so the missing end line alone makes this text
  // fail. It uses its own session, with nothing left over from the failed compile above.
  EXPECT_FALSE(compile("impasto_lighting amount 1 picture 0 shine 0 refl 0 exposure 1 nlights 1\n"
                       "light brightness 1 conc 1 dir_x 0 dir_y 0 dir_z 1 red 1 green 1 blue 1\n", &t, &h));
}

TEST_F(ImpastoScripts, TheToggleShowsOrHidesTheLighting) {
  ScriptSession s;
  ScriptRecordHeader h;
  ASSERT_TRUE(compile("impasto_toggle visible 3\n", &s, &h)) << "clamped to 1";
  const size_t body = s.read_position;
  // Starts from hidden, so the 1 checked below has to come from playing the command.
  c->impasto_lit = 0;
  EXPECT_TRUE(impasto_toggle_script_handler(kScriptPlay, &s, &h, nullptr));
  EXPECT_EQ(c->impasto_lit, 1);
  s.read_position = body;
  std::string printed;
  set_script_print_target(&printed);
  EXPECT_TRUE(impasto_toggle_script_handler(kScriptPrint, &s, &h, nullptr));
  set_script_print_target(nullptr);
  // The value prints as 1 although 3 was written: the clamped number is what a printed script
  // shows.
  EXPECT_EQ(printed, "impasto_toggle visible 1\n");
}

TEST_F(ImpastoScripts, ClearingFlattensTheDepthUnderOneUndoStepAndIsRecorded) {
  // Makes the depth plane along with the map, so there is a pixel to raise before clearing.
  ASSERT_TRUE(ensure_impasto_map(c));
  IPictureDatabase* depth = c->plane_database(plane_depth);
  ASSERT_NE(depth, nullptr);
  const uint32_t raised = 0x9000;
  depth->pb_put(5, 5, 1, &raised);
  ScriptSession s;
  ScriptRecordHeader h;
  ASSERT_TRUE(compile("clear_impasto\n", &s, &h));
  // The command has no arguments, so its record is the bare 8 bytes.
  EXPECT_EQ(h.length, 8);
  EXPECT_TRUE(clear_impasto_script_handler(kScriptPlay, &s, &h, nullptr));
  // The plane is looked up again instead of going through depth, so the check reads whatever
  // database the document holds after clearing. The same goes for the check after the undo.
  EXPECT_EQ(c->plane_database(plane_depth)->GetPixel(5, 5), kFlatDepth);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kClearImpastoOpcode);
  // Playing this command does write a record, unlike playing the lighting. Exactly one is
  // expected, so a second one from the handler would show.
  EXPECT_EQ(recorded_words(kClearImpastoOpcode).size(), 1u);
  undo_last_operation(false);
  EXPECT_EQ(c->plane_database(plane_depth)->GetPixel(5, 5), raised) << "undo brings the depth back";
}

// A locked layer keeps its relief: clearing refuses with the message painting on it gives, and
// leaves no undo step or record; unlocked, the same layer's relief is cleared.
TEST_F(ImpastoScripts, ClearingRefusesALockedLayerWithTheLockedLayerMessage) {
  ASSERT_TRUE(ensure_impasto_map(c));
  layer* l = add_layer(2, 3, 20, 20, 0x00808080);
  ASSERT_NE(l, nullptr);
  ASSERT_TRUE(ensure_depth_database(l));
  const uint32_t raised = 0x9000;
  l->plane_database(plane_depth)->pb_put(5, 5, 1, &raised);
  // Clearing works on the current layer, so the relief at stake is the layer's own and not the
  // document's.
  c->current_layer = l;
  l->flags |= kItemLocked;
  // Compared by pointer afterwards: whatever undo records the setup left, a refused clear must
  // leave the same one newest.
  const UndoRecord* before = newest_undo_record(c);
  {
    testkit::ProgramAlerts alerts({1});
    clear_impasto_depth();
    // The whole list is compared, so a second alert would fail as well as a missing one.
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{606});
  }
  EXPECT_EQ(l->plane_database(plane_depth)->GetPixel(5, 5), raised);
  EXPECT_EQ(newest_undo_record(c), before);
  EXPECT_TRUE(recorded_words(kClearImpastoOpcode).empty());
  l->flags &= ~kItemLocked;
  clear_impasto_depth();
  EXPECT_EQ(l->plane_database(plane_depth)->GetPixel(5, 5), kFlatDepth);
  c->current_layer = nullptr;
}

}  // namespace

// The record native files keep: the light count after two zero words, the lights as the map
// holds them, the exposure, the map's vector and the depth scale at their places; reading it
// back gives the same lighting.
TEST(ImpastoLightingRecord, PacksAtTheNativeOffsetsAndReadsBack) {
  emap_impasto map;
  // Empties the light list first, so the light added below is number 0 and the count becomes 1.
  map.light_count = 0;
  const float d[3] = {0.25f, -0.5f, 0.8f}, white[3] = {1.0f, 0.5f, 0.25f};
  ASSERT_TRUE(map.add_light(0.75f, d, white, 6));
  map.exposure = 1.5f;
  map.saved_vector[0] = 0.125f;
  map.depth_scale = 0.002f;
  map.amount = 150;
  map.refl = 77;
  packed_emap_impasto packed;
  // Filled with a non-zero pattern so that the zeros expected at 0, 2, 672 and 701 prove packing
  // wrote them; an untouched byte would read 0xAA.
  std::fill(std::begin(packed.bytes), std::end(packed.bytes), uint8_t{0xAA});
  map.pack_lighting(&packed);
  // Copies the bytes out because fields such as the float at 646 are not on a four-byte boundary,
  // where a direct read through a float pointer would be misaligned.
  auto i16 = [&](int at) { int16_t v; std::memcpy(&v, packed.bytes + at, 2); return v; };
  auto f32 = [&](int at) { float v; std::memcpy(&v, packed.bytes + at, 4); return v; };
  EXPECT_EQ(i16(0), 0);
  EXPECT_EQ(i16(2), 0);
  EXPECT_EQ(i16(4), 1);
  // The lights start at byte 6. Within a light the concentration is at 2 and the brightness at 4,
  // giving bytes 8 and 10.
  EXPECT_EQ(i16(6 + 2), 6);
  EXPECT_FLOAT_EQ(f32(6 + 4), 0.75f);
  // With a single light the exposure still sits 640 bytes past the start of the lights. The vector
  // follows at 650, and its three floats end at 662, where the depth scale begins.
  EXPECT_FLOAT_EQ(f32(646), 1.5f);
  EXPECT_FLOAT_EQ(f32(650), 0.125f);
  EXPECT_FLOAT_EQ(f32(662), 0.002f);
  EXPECT_EQ(i16(666), 150);
  EXPECT_EQ(i16(676), 77);
  EXPECT_EQ(i16(672), 0);
  EXPECT_EQ(packed.bytes[701], 0);

  emap_impasto back;
  unpack_impasto_lighting(&back, packed.bytes);
  EXPECT_EQ(back.light_count, 1);
  EXPECT_EQ(back.lights[0].concentration, 6);
  EXPECT_FLOAT_EQ(back.lights[0].red, 1.0f);
  EXPECT_FLOAT_EQ(back.exposure, 1.5f);
  EXPECT_FLOAT_EQ(back.depth_scale, 0.002f);
  EXPECT_FLOAT_EQ(back.saved_vector[0], 0.125f);
  EXPECT_EQ(back.amount, 150);
  EXPECT_EQ(back.refl, 77);
}
