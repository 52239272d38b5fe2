// The neighbours of the dab code as recorders: every call into the brush library and the shell,
// and what the palette controls bound to the brush's controls receive, is kept in order, and a
// recording script session shows what was recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "brush_parameters.h"
#include "commands/control_binding.h"
#include "dabworks.h"
#include "paint/brush_ghost.h"
#include "paint/brush_host.h"
#include "paint/brush_substitution.h"
#include "paint/captured_dab.h"
#include "paint/dab_preview.h"
#include "paint/dab_rebuild.h"
#include "palettes/palette_obj.h"
#include "scripts/session_script.h"
#include "windows/edit_area_registry.h"

struct DabCalls {
  std::vector<std::string> log;
  int16_t build_result = 0;
  int builds = 0;
  int variant_builds = 0;
  bool rebuild_wanted_at_variant_build = false;
};
inline DabCalls dab_calls;

// A palette control bound to one identifier, logging what reaches it.
class LoggedControl : public palette_obj {
 public:
  explicit LoggedControl(int16_t id) : id_(id) { bind_control_by_id(true, id_, this); }
  ~LoggedControl() override { bind_control_by_id(false, id_, this); }
  void SetShortValue(int16_t value, bool now) override {
    dab_calls.log.push_back("set " + std::to_string(id_) + " " + std::to_string(value) + (now ? " now" : ""));
  }
  void Refresh(bool now) override { dab_calls.log.push_back("redraw " + std::to_string(id_) + (now ? " now" : "")); }
  void SetEnabled(bool on, bool now) override {
    dab_calls.log.push_back(std::string(on ? "enable " : "disable ") + std::to_string(id_) + (now ? " now" : ""));
  }

 private:
  int16_t id_;
};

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
    s.set_cursor_by_id = [](int16_t id, bool) { dab_calls.log.push_back("cursor " + std::to_string(id)); };
    s.save_current_variant_state = [] { dab_calls.log.push_back("save variant"); };
    brush_ghost_services() = BrushGhostServices{};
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
    set_current_edit_area(nullptr);
  }
  bool logged(const std::string& entry) const {
    for (const auto& e : dab_calls.log)
      if (e == entry) return true;
    return false;
  }
  // Everything recorded since the test began.
  std::vector<uint8_t> recorded() const { return recording_.bytes; }

  ScriptSession recording_;
  // The dab type, the dab preview, the build controls and the four static-bristle controls.
  LoggedControl dab_type_{155}, dab_preview_{23}, built_brush_{19}, clumpiness_{5}, hair_scale_{6}, scale_size_{8},
      thickness_{9};
};

// The record {6, index, 10} with a 16-bit value, as the recorders store it.
inline std::vector<uint8_t> short_setting_bytes(int16_t index, int16_t value) {
  ScriptSession s;
  session_put_short_setting(&s, index, value);
  return s.bytes;
}
