// The commands that describe a script: their lines compile to the records the recorder writes,
// print back to the same lines, and play back into the playback's state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/values/random_numbers.h"
#include "paint/water_color_random.h"
#include "scripts/header_commands.h"
#include "scripts/recording.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"

namespace {

// Checks each header command through three routes that share the `ScriptSession` byte buffer:
// compiling a line appends a record, printing turns records back into text, and playing applies
// them to a `PlaybackState` and to the program's random generators. Expected records are spelled
// out byte by byte, high byte first: two bytes of opcode, two zero bytes, then a four-byte length
// that counts the eight header bytes too. Playing moves the session's `read_position` forward, so
// a test that plays a session twice sets it back to 0 first. The random generators live outside
// the sessions, so the order of seeding, drawing and playing matters in those tests.
class HeaderCommands : public ::testing::Test {
 protected:
  // Runs before every test, so registration has to report success again when the commands are
  // already registered in the same process.
  void SetUp() override { ASSERT_TRUE(register_builtin_script_commands()); }
};

// Strings are stored as a length byte and their text, with a zero added when that total is odd:
// "ab" takes 1 + 2 + 1 bytes, so its record is 12 long. Times are seven words: year, month, day,
// 24-hour clock hour, minute, second and weekday counted from Sunday as 1, so 1:05:09 PM is stored
// as 13, 5, 9. The angle is 16.16 fixed point, which makes 1.5 the bytes 0, 1, 0x80, 0.
TEST_F(HeaderCommands, TextCompilesToRecordsThatPrintAsTheSameText) {
  const struct {
    const char* line;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"script_version_number version 11\n", {1, 7, 0, 0, 0, 0, 0, 10, 0, 11}},
      {"is_brisal_3\n", {0, 132, 0, 0, 0, 0, 0, 8}},
      {"start_random 305419896 7\n", {0, 105, 0, 0, 0, 0, 0, 16, 0x12, 0x34, 0x56, 0x78, 0, 0, 0, 7}},
      {"artist_name \"Ada \"\"A\"\" B\"\n",
       {0, 13, 0, 0, 0, 0, 0, 18, 9, 'A', 'd', 'a', ' ', '"', 'A', '"', ' ', 'B'}},
      {"instruction_string \"ab\"\n", {0, 81, 0, 0, 0, 0, 0, 12, 2, 'a', 'b', 0}},
      {"playback_session \"\"\n", {0, 47, 0, 0, 0, 0, 0, 10, 0, 0}},
      {"playback_reference_rectangle top 1 left -2 bottom 300 right 400\n",
       {0, 54, 0, 0, 0, 0, 0, 16, 0, 1, 0xFF, 0xFE, 1, 0x2C, 1, 0x90}},
      {"start_time date 12/19/2026 time 1:05:09 PM\n",
       {0, 11, 0, 0, 0, 0, 0, 22, 0x07, 0xEA, 0, 12, 0, 19, 0, 13, 0, 5, 0, 9, 0, 7}},
      {"end_time date 1/1/1904 time 12:00:00 AM\n",
       {0, 12, 0, 0, 0, 0, 0, 22, 0x07, 0x70, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 6}},
      {"view_rot_angle \"1.5\"\n", {0, 80, 0, 0, 0, 0, 0, 12, 0, 1, 0x80, 0}},
  };
  for (const auto& c : cases) {
    ScriptSession s;
    ASSERT_TRUE(compile_script_string(c.line, &s)) << c.line << " error " << script_error_code;
    EXPECT_EQ(s.bytes, c.bytes) << c.line;
    std::string text;
    ASSERT_TRUE(print_session(&s, &text)) << c.line;
    EXPECT_EQ(text, c.line);
    // Compiling the printed text into a fresh session keeps the first compile's bytes out of the
    // comparison.
    ScriptSession again;
    ASSERT_TRUE(compile_script_string(text, &again));
    EXPECT_EQ(again.bytes, s.bytes) << c.line;
  }
}

// Versions are clamped to 1 through 11, so 99 becomes 11 and 0 becomes 1, while a missing keyword,
// an open quote or trailing text after a name refuses the line. An unquoted angle is taken as the
// raw fixed-point number: 98304 is 1.5 * 65536.
TEST_F(HeaderCommands, LinesOutsideTheirLimitsAreKeptWithinOrRefused) {
  const struct {
    const char* line;
    bool compiles;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"script_version_number version 99", true, {1, 7, 0, 0, 0, 0, 0, 10, 0, 11}},
      {"script_version_number version 0", true, {1, 7, 0, 0, 0, 0, 0, 10, 0, 1}},
      {"script_version_number 3", false, {}},
      {"is_brisal_3 anything after it", true, {0, 132, 0, 0, 0, 0, 0, 8}},
      {"artist_name \"unterminated", false, {}},
      {"artist_name \"a\" extra", false, {}},
      {"start_time 1/1/2000", false, {}},
      {"view_rot_angle 98304", true, {0, 80, 0, 0, 0, 0, 0, 12, 0, 1, 0x80, 0}},
  };
  for (const auto& c : cases) {
    ScriptSession s;
    EXPECT_EQ(compile_script_string(c.line, &s), c.compiles) << c.line;
    if (c.compiles) {
      EXPECT_EQ(s.bytes, c.bytes) << c.line;
    }
  }
  // A seeds record may hold a single number: its length is 8 + 4 = 12 instead of 16, and printing
  // must stop there rather than read a second one.
  ScriptSession one_seed;
  const ScriptRecordHeader h{kStartRandomOpcode, 0, 12};
  const int32_t seed = 42;
  session_put_bytes(&one_seed, &h, sizeof h, kScriptHeader);
  session_put_bytes(&one_seed, &seed, 4, kScriptLongs);
  std::string text;
  ASSERT_TRUE(print_session(&one_seed, &text));
  EXPECT_EQ(text, "start_random 42\n");
}

TEST_F(HeaderCommands, PlayingTheSeedsRecordRestartsTheProgramsRandomNumbersWhereTheRecordingHadThem) {
  ScriptSession s;
  ASSERT_TRUE(compile_script_string("start_random 12345 678\n", &s));
  PlaybackState state;
  ASSERT_TRUE(play_session(&s, &state));
  EXPECT_EQ(random_seed_value(), 12345);
  std::vector<uint16_t> first;
  for (int i = 0; i < 4; ++i) first.push_back(random16());
  // The four draws have moved the generator on, so the second run matches only if replaying the
  // record seeds it again.
  s.read_position = 0;
  ASSERT_TRUE(play_session(&s, &state));
  std::vector<uint16_t> again;
  for (int i = 0; i < 4; ++i) again.push_back(random16());
  EXPECT_EQ(again, first);
  // A seed the generator cannot hold would stop it at 0: it starts as a start without ticks does.
  for (const char* line : {"start_random 0 1\n", "start_random -5 1\n", "start_random 2147483647 1\n"}) {
    ScriptSession bad;
    ASSERT_TRUE(compile_script_string(line, &bad)) << line;
    ASSERT_TRUE(play_session(&bad, &state));
    EXPECT_EQ(random_seed_value(), kRandomSeedWhenNoTicks) << line;
    EXPECT_NE(random16(), 0) << line;
  }
}

// The watercolour spreading draws from prepared values whose cursor runs on across everything
// painted: the start of a recording and the replay of its seeds record put them in one state.
TEST_F(HeaderCommands, ARecordingStartAndTheReplayOfItsSeedsGiveTheSpreadingTheSameValues) {
  ASSERT_TRUE(create_water_color_random_buffer(1000));
  const auto draws = [] {
    std::vector<float> values;
    for (int i = 0; i < 6; ++i) values.push_back(next_water_color_random());
    return values;
  };
  ScriptSession recorded;
  session_put_random_seeds(&recorded);
  // Read before drawing, because each draw advances the cursor.
  const int32_t cursor = water_color_random_cursor();
  const std::vector<float> at_recording = draws();
  EXPECT_EQ(cursor, random_seed_value() % water_color_random_count());
  // The session paints on, and something else refills the values from a seed of its own.
  for (int i = 0; i < 500; ++i) next_water_color_random();
  water_color_random_reseter.reset(777);
  // Proves that the refill really changed the values; otherwise the match after the replay would
  // show nothing.
  ASSERT_NE(draws(), at_recording);
  PlaybackState state;
  ASSERT_TRUE(play_session(&recorded, &state));
  EXPECT_EQ(water_color_random_cursor(), cursor);
  EXPECT_EQ(draws(), at_recording);
  // A compiled start_random line restarts them as its replay does.
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string("start_random 4242 9\n", &compiled));
  // Drawn before the session is played, so these values come from the restart done by compiling
  // alone.
  const std::vector<float> compiling = draws();
  ASSERT_TRUE(play_session(&compiled, &state));
  EXPECT_EQ(water_color_random_cursor(), 4242 % water_color_random_count());
  EXPECT_EQ(draws(), compiling);
}

TEST_F(HeaderCommands, PlayingTheVersionAndMarkerRecordsSetsTheScriptsVersion) {
  ScriptSession s;
  ASSERT_TRUE(compile_script_string("script_version_number version 6\ninstruction_string \"x\"\nis_brisal_3\n", &s));
  PlaybackState state;
  ASSERT_TRUE(play_session(&s, &state));
  EXPECT_EQ(state.has_script_version, 1);
  EXPECT_EQ(state.script_version, 6);
  EXPECT_EQ(s.read_position, s.bytes.size());
  // Played records of the header commands go into the recordings under way.
  ScriptSession recording;
  recording.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&recording);
  s.read_position = 0;
  ASSERT_TRUE(play_session(&s, &state));
  detach_recording_session(&recording);
  // The version and marker records are copied, but the `instruction_string` played between them is
  // not.
  EXPECT_EQ(recording.bytes, (std::vector<uint8_t>{1, 7, 0, 0, 0, 0, 0, 10, 0, 6, 0, 132, 0, 0, 0, 0, 0, 8}));
}

// The length byte says 255 while 299 letters follow it. Printing keeps 255 of them (three pieces
// of 64 and one of 63) and uses the record's own length, 308, to step over the other 44, so the
// marker record after it is still found.
TEST_F(HeaderCommands, AnOverlongStringPayloadIsCutAndPassedOver) {
  ScriptSession s;
  std::vector<uint8_t> payload(300, 'z');
  payload[0] = 255;
  const ScriptRecordHeader h{kArtistNameCommandOpcode, 0, static_cast<int32_t>(8 + payload.size())};
  session_put_bytes(&s, &h, sizeof h, kScriptHeader);
  session_put_bytes(&s, payload.data(), static_cast<int32_t>(payload.size()), kScriptRaw);
  session_put_opcode(&s, kIsBrisal3Opcode);
  std::string text;
  ASSERT_TRUE(print_session(&s, &text));
  // The 255 bytes kept would take the line past the limit: they follow in path_data lines.
  const std::string piece = "  path_data  \"" + std::string(64, 'z') + "\"\n";
  EXPECT_EQ(text, "artist_name path_bytes 255\n" + piece + piece + piece + "  path_data  \"" + std::string(63, 'z') +
                      "\"\nis_brisal_3\n");
}

}  // namespace
