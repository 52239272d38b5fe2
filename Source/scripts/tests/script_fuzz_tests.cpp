// Hostile input for the session reader and the text compiler: streams and texts made from valid
// ones by random damage are read, printed, described, played and compiled without a crash, a hang
// or a read past their end; each ends with an answer. A fixed number of cases from fixed seeds,
// so that every run tries the same ones; BRISAL_SCRIPT_FUZZ_SECONDS asks for a longer run from
// fresh seeds as well (the failing seed is printed).
#include <gtest/gtest.h>
#include "described_rows.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktop.h"
#include "effects/current_gradient.h"
#include "scripts/script_library.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

constexpr int kCases = 2000;

const char* const kValidText =
    "script_version_number version 11\n"
    "artist_name \"someone\"\n"
    "start_time date 12/19/2026 time 1:05:09 PM\n"
    "playback_reference_rectangle top 1 left 2 bottom 30 right 40\n"
    "start_random 5 6\n"
    "stroke_start\n"
    "pnt x 1.5 y 2 time 3\n"
    "pnt x 2.5 y 3 time 4\n"
    "stroke_end\n"
    "instruction_string \"hello\"\n"
    "view_rot_angle \"0.5\"\n"
    "undo\n"
    "wind_direction 1.500000\n"
    "is_brisal_3\n"
    "end_time date 12/19/2026 time 1:06:00 PM\n";

std::vector<uint8_t> damaged(const std::vector<uint8_t>& bytes, std::mt19937& random) {
  std::vector<uint8_t> out = bytes;
  const int edits = 1 + static_cast<int>(random() % 6);
  for (int i = 0; i < edits && !out.empty(); ++i) {
    const size_t at = random() % out.size();
    switch (random() % 4) {
      case 0: out[at] = static_cast<uint8_t>(random()); break;
      case 1: out.resize(at); break;
      case 2: out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(random())); break;
      default: out[at] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
    }
  }
  return out;
}

class ScriptFuzz : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(register_builtin_script_commands());
    ASSERT_TRUE(compile_script_string(kValidText, &valid_)) << script_error_code << " " << script_error_detail;
  }
  void TearDown() override {
    stop_playback(true);
    // The stop a damaged stream asked for stays visible after its playback ends, for the caller to
    // read; the next playback clears it as it starts, a handler played alone does not.
    stop_all_playback = 0;
    // A damaged stream can still play a gradient choice; a later recording would name its library.
    reset_gradient_state();
  }
  // The fixed cases, then, when asked for, runs from fresh seeds until the time is up.
  void run(uint32_t seed, int cases, const std::function<void(std::mt19937&, int)>& one) {
    for (std::mt19937 random(seed); cases > 0 && !HasFailure(); --cases) guarded(one, random, cases);
    const char* seconds = std::getenv("BRISAL_SCRIPT_FUZZ_SECONDS");
    if (!seconds) return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(seconds));
    std::random_device fresh;
    while (std::chrono::steady_clock::now() < end && !HasFailure()) {
      const uint32_t next = fresh();
      SCOPED_TRACE(next);
      std::mt19937 random(next);
      for (int i = 0; i < 100 && !HasFailure(); ++i) guarded(one, random, i);
    }
  }
  // Damage can make a record of a command that asks the person (a save, or the failure to open a
  // recorded document): the test's unattended dialogs refuse it, which ends that case. Whether
  // the fixed cases meet one depends on what the tests before left set up (a user content folder
  // makes a damaged bare name a file to open), so they are guarded as well.
  void guarded(const std::function<void(std::mt19937&, int)>& one, std::mt19937& random, int i) {
    try {
      one(random, i);
    } catch (const std::runtime_error& refused) {
      // Every unattended modal of the layers refuses with "unexpected <kind> ...".
      if (std::string(refused.what()).rfind("unexpected ", 0) != 0) throw;
      stop_playback(true);
    }
  }
  // The unattended desktop: without it a box would wait on the real display for an answer.
  plat::test::Desktop desktop_;
  ScriptSession valid_;
};

TEST_F(ScriptFuzz, DamagedStreamsAreReadPrintedDescribedAndPlayedToAnAnswer) {
  DescribedRows described;
  run(1234, kCases, [&](std::mt19937& random, int) {
    ScriptSession s;
    s.bytes = damaged(valid_.bytes, random);
    std::string text;
    print_session(&s, &text);
    ASSERT_LE(s.read_position, s.bytes.size() + 0u);
    s.read_position = 0;
    PlaybackState state;
    play_session(&s, &state);
    EXPECT_FALSE(script_playing());
    // Whatever printed compiles to an answer too.
    ScriptSession again;
    compile_script_string(text, &again);
  });
}

TEST_F(ScriptFuzz, DamagedTextsCompileToAnAnswer) {
  const std::string valid = kValidText;
  run(99, kCases, [&](std::mt19937& random, int) {
    std::string text = valid;
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = random() % text.size();
      switch (random() % 3) {
        case 0: text[at] = static_cast<char>(random() % 256); break;
        case 1: text.erase(at, 1 + random() % 20); break;
        default: text.insert(at, std::string(1 + random() % 300, static_cast<char>(" \"9.-x\r\n"[random() % 8]))); break;
      }
    }
    ScriptSession s;
    if (!compile_script_string(text, &s)) {
      EXPECT_NE(script_error_code, 0) << text;
      EXPECT_GT(script_parse_state.script_line_number, 0);
      set_script_error(0);
    }
    // What did compile is a stream the reader takes back whole.
    std::string printed;
    s.read_position = 0;
    if (!s.bytes.empty()) print_session(&s, &printed);
  });
}

TEST_F(ScriptFuzz, DamagedFirstChunksOpenAndReadToTheirEnd) {
  ASSERT_TRUE(load_script_library(tbxtest::test_folder("fuzz-") + "/Scripts"));
  std::mt19937 random(7);
  for (int i = 0; i < 300; ++i) {
    const std::vector<uint8_t> bytes = damaged(valid_.bytes, random);
    if (bytes.empty()) continue;
    const int16_t saved = tbx_selected_resource_file();
    tbx_select_resource_file(script_library_res_file());
    TbxHandle h = nullptr;
    ASSERT_EQ(tbx_ptr_to_handle(bytes.data(), &h, static_cast<int32_t>(bytes.size())), 0);
    const unsigned char name[] = "\x04""fuzz";
    tbx_add_resource_to_file(h, kScriptFirstChunkType, 500, name);
    tbx_release_resource_memory(h);
    tbx_select_resource_file(saved);
    ScriptSession* s = open_session(kSessionInChunks, 500, kScriptStream, nullptr);
    ASSERT_NE(s, nullptr);
    std::string text;
    print_session(s, &text);
    free_session(s);
    delete_stored_script(500);
  }
  close_script_library();
}

}  // namespace
