// The selection fixture with the session commands registered and a recording session that
// takes every record the commands write, and a reader of mask channel values.
#pragma once

#include <string>
#include <vector>

#include "document/tree/MaskChannel.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "selection_fixture.h"

namespace seltest {

// Compiles the script text and plays it back, with the playback's mapping when one is given;
// false when either fails.
inline bool play(const std::string& text, PlaybackNode node = {}) {
  ScriptSession s;
  s.flags = kSessionOpen;
  if (!compile_script_string(text, &s)) return false;
  s.read_position = 0;
  return play_session(&s, &node);
}

class RecordingSelectionTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    ASSERT_TRUE(register_builtin_script_commands());
    recording.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording);
  }
  void TearDown() override {
    detach_recording_session(&recording);
    SelectionTest::TearDown();
  }
  // The stored value of a mask at a canvas pixel.
  static uint8_t value_at(const MaskChannel* m, int16_t h, int16_t v) {
    uint8_t b = 0;
    const ShortRect r = mask_bounds_in_canvas(*m);
    m->mask_plane.database()->pb_get_mask_packed(static_cast<int16_t>(v - r.top), static_cast<int16_t>(h - r.left), 1,
                                                 &b, false);
    return b;
  }
  std::vector<uint8_t> recorded() const { return recording.bytes; }

  ScriptSession recording;
};

}  // namespace seltest
