// The neighbours of the dab code as recorders: every dab build of the brush engine (through the
// brush library's fault table), and what the palette controls bound to the brush's controls
// receive, is kept in order with the shell's cursor whenever it changed in between, and a
// recording script session shows what was recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/graphics/cursor_registry.h"
#include "brush_parameters.h"
#include "brushes/brush_library_faults.h"
#include "commands/control_binding.h"
#include "dabworks.h"
#include "paint/brush_ghost.h"
#include "paint/brush_host.h"
#include "paint/brush_substitution.h"
#include "paint/captured_dab.h"
#include "paint/dab_preview.h"
#include "paint/dab_rebuild.h"
#include "palettes/palette_obj.h"
#include "scoped_override.h"
#include "scripts/session_script.h"
#include "windows/edit_area_registry.h"

struct DabCalls {
  std::vector<std::string> log;
  int16_t build_result = 0;
  int builds = 0;
  int32_t cursor_seen = kDefaultCursorId;
};
inline DabCalls dab_calls;

// A change of the shell's cursor since the last call is logged before the next one.
inline void note_cursor() {
  const int32_t now = cursor_registry().current_id;
  if (now == dab_calls.cursor_seen) return;
  dab_calls.cursor_seen = now;
  dab_calls.log.push_back("cursor " + std::to_string(now));
}
inline void log_call(const std::string& call) {
  note_cursor();
  dab_calls.log.push_back(call);
}
// The calls so far, the cursor as it stands now included.
inline const std::vector<std::string>& logged_calls() {
  note_cursor();
  return dab_calls.log;
}

// The engine's build as the brush library calls it: logged, and answering build_result.
inline int16_t logged_build(uint8_t**, const TQZStringUTF8* label) {
  ++dab_calls.builds;
  log_call(label ? "build progress" : "build");
  return dab_calls.build_result;
}

using BuildOverride = testkit::ScopedOverride<decltype(BrushLibraryFaults::build_brush)>;

// A palette control bound to one identifier, logging what reaches it.
class LoggedControl : public palette_obj {
 public:
  explicit LoggedControl(int16_t id) : id_(id) { bind_control_by_id(true, id_, this); }
  ~LoggedControl() override { bind_control_by_id(false, id_, this); }
  void SetShortValue(int16_t value, bool now) override {
    log_call("set " + std::to_string(id_) + " " + std::to_string(value) + (now ? " now" : ""));
  }
  void Refresh(bool now) override { log_call("redraw " + std::to_string(id_) + (now ? " now" : "")); }
  void SetEnabled(bool on, bool now) override {
    log_call(std::string(on ? "enable " : "disable ") + std::to_string(id_) + (now ? " now" : ""));
  }

 private:
  int16_t id_;
};

class DabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dab_calls = DabCalls{};
    // A cursor other than the arrow, so that the arrow coming back shows.
    set_cursor_by_id(kPlainPointerCursorId, 0);
    dab_calls.cursor_seen = cursor_registry().current_id;
    build_ = std::make_unique<BuildOverride>(brush_library_faults().build_brush, logged_build);
    dab_rebuild_enabled = 1;
    dab_preview_mode = DabPreviewMode{};
    current_brush_variant = default_brush_record();
    std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
  }
  void TearDown() override {
    the_brush_substitution().clear_substitute();
    detach_recording_session(&recording_);
    free_captured_dab();
    set_current_edit_area(nullptr);
    build_.reset();
  }
  bool logged(const std::string& entry) const {
    for (const auto& e : logged_calls())
      if (e == entry) return true;
    return false;
  }
  // Everything recorded since the test began.
  std::vector<uint8_t> recorded() const { return recording_.bytes; }

  ScriptSession recording_;
  // The dab type, the dab preview, the build controls and the four static-bristle controls.
  LoggedControl dab_type_{155}, dab_preview_{23}, built_brush_{19}, clumpiness_{5}, hair_scale_{6}, scale_size_{8},
      thickness_{9};
  std::unique_ptr<BuildOverride> build_;
};

// The record {6, index, 10} with a 16-bit value, as the recorders store it.
inline std::vector<uint8_t> short_setting_bytes(int16_t index, int16_t value) {
  ScriptSession s;
  session_put_short_setting(&s, index, value);
  return s.bytes;
}
