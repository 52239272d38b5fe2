// A BackendEvents sink that keeps what it was told, for the backend's tests.
#pragma once

#include <string>
#include <vector>

#include "backend.h"

namespace plat::testing_support {

// Repeats are not merged: a surface asked twice to close is in closes twice. Nothing is removed
// until a test clears a list.
struct RecordingEvents : BackendEvents {
  std::vector<PointerEvent> pointer;
  std::vector<KeyEvent> keys;
  std::vector<TabletEvent> tablet;
  std::vector<std::pair<SurfaceId, bool>> focus;
  std::vector<SurfaceId> closes;
  // Edges, not a size: a window placed at x 30 with width 150 is kept with right 180.
  std::vector<std::pair<SurfaceId, RECT>> moved;
  std::vector<std::pair<SurfaceId, RECT>> exposed;
  std::vector<std::pair<SurfaceId, bool>> shown;
  int display_changes = 0;
  struct Drop {
    SurfaceId surface;
    POINT screen;
    std::vector<std::wstring> paths;
  };
  std::vector<Drop> drops;
  // One map of format to bytes per delivery, so back() is the latest clipboard.
  std::vector<std::map<UINT, std::vector<uint8_t>>> clipboards;
  std::vector<ExternalDrag> drags;
  // One list shared by all callbacks, so its indexes match another list's only while no other kind
  // arrives: after a key, a move and a key, keys[1] goes with times[2].
  std::vector<uint64_t> times;  // the clock at each delivery

  void stamp();
  void on_pointer(const PointerEvent& e) override { pointer.push_back(e), stamp(); }
  void on_key(const KeyEvent& e) override { keys.push_back(e), stamp(); }
  void on_tablet(const TabletEvent& e) override { tablet.push_back(e), stamp(); }
  void on_focus(SurfaceId s, bool gained) override { focus.emplace_back(s, gained), stamp(); }
  void on_close_request(SurfaceId s) override { closes.push_back(s), stamp(); }
  void on_expose(SurfaceId s, const RECT& r) override { exposed.emplace_back(s, r), stamp(); }
  void on_surface_moved(SurfaceId s, const RECT& r) override { moved.emplace_back(s, r), stamp(); }
  void on_surface_shown(SurfaceId s, bool on) override { shown.emplace_back(s, on), stamp(); }
  // Carries no data, so it is only counted, but it still adds a time.
  void on_display_change() override { ++display_changes, stamp(); }
  void on_files_dropped(SurfaceId s, POINT p, const std::vector<std::wstring>& paths) override {
    drops.push_back({s, p, paths}), stamp();
  }
  void on_external_drag(const ExternalDrag& d) override { drags.push_back(d), stamp(); }
  void on_external_clipboard(const std::map<UINT, std::vector<uint8_t>>& d) override {
    clipboards.push_back(d), stamp();
  }
};

}  // namespace plat::testing_support
