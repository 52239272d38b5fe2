// The neighbours of the dab code as recorders: every call into the brush library, the command
// binding, the shell and the brush creator is kept in order, and a recording script session
// shows what was recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "brush_parameters.h"
#include "dabworks.h"
#include "paint/brush_ghost.h"
#include "paint/brush_host.h"
#include "paint/brush_substitution.h"
#include "paint/captured_dab.h"
#include "paint/dab_preview.h"
#include "paint/dab_rebuild.h"
#include "scripts/session_script.h"

struct DabCalls {
  std::vector<std::string> log;
  int16_t build_result = 0;
  int builds = 0;
  int variant_builds = 0;
  bool rebuild_wanted_at_variant_build = false;
  bool brush_creator = false;
  EditAreaView* front = nullptr;
};
inline DabCalls dab_calls;

class DabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dab_calls = DabCalls{};
    dab_services() = DabServices{};
    DabServices& s = dab_services();
    s.build_current_brush = [](TbxHandle, bool progress) -> int16_t {
      ++dab_calls.builds;
      dab_calls.log.push_back(progress ? "build progress" : "build");
      return dab_calls.build_result;
    };
    s.set_bound_controls_short = [](int16_t id, int16_t value, bool now) {
      dab_calls.log.push_back("set " + std::to_string(id) + " " + std::to_string(value) + (now ? " now" : ""));
    };
    s.redraw_bound_controls = [](int16_t id, bool now) {
      dab_calls.log.push_back("redraw " + std::to_string(id) + (now ? " now" : ""));
    };
    s.enable_bound_controls = [](bool on, int16_t id, bool now) {
      dab_calls.log.push_back(std::string(on ? "enable " : "disable ") + std::to_string(id) + (now ? " now" : ""));
    };
    s.enable_bristle_controls = [](bool on, bool) { dab_calls.log.push_back(on ? "bristles on" : "bristles off"); };
    s.set_cursor_by_id = [](int16_t id, bool) { dab_calls.log.push_back("cursor " + std::to_string(id)); };
    s.save_current_variant_state = [] { dab_calls.log.push_back("save variant"); };
    s.edit_area_is_brush_creator = [](EditAreaView*) { return dab_calls.brush_creator; };
    brush_ghost_services() = BrushGhostServices{};
    brush_ghost_services().current_edit_area = [] { return dab_calls.front; };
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
    dab_services() = DabServices{};
    brush_ghost_services() = BrushGhostServices{};
  }
  bool logged(const std::string& entry) const {
    for (const auto& e : dab_calls.log)
      if (e == entry) return true;
    return false;
  }
  // Everything recorded since the test began.
  std::vector<uint8_t> recorded() const { return recording_.bytes; }

  ScriptSession recording_;
};

// The record {6, index, 10} with a 16-bit value, as the recorders store it.
inline std::vector<uint8_t> short_setting_bytes(int16_t index, int16_t value) {
  ScriptSession s;
  session_put_short_setting(&s, index, value);
  return s.bytes;
}
