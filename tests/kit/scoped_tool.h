// A tool of the test's own class made the current tool for a scope, through the tool factory's
// fault slot, so that the tool stack and the suspension guard run their real protocol on it; the
// tool that was current before (a fresh one of its identifier) comes back at the end.
//
//   testkit::ScopedTool<testkit::RecordingTool> tool;
//   tool->ready = false;          // the next guarded operation is refused
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "scoped_override.h"
#include "tools/tool.h"
#include "tools/tool_faults.h"
#include "tools/tool_stack.h"

namespace testkit {

// An identifier no test expects to be current by itself.
constexpr int16_t kTestToolId = 34;

// Answers the guard as told and writes down what it is asked and told.
class RecordingTool : public Vantyr::Brisal::Tools::CTool {
 public:
  using CTool::CTool;
  bool IsAffectedBy(int32_t command) override {
    calls.push_back("affected " + std::to_string(command));
    return affected;
  }
  bool ReadyToLeave() override {
    calls.push_back("ready");
    return ready;
  }
  bool StaysActiveUnder(int16_t pushed) override {
    calls.push_back("stays under " + std::to_string(pushed));
    return stays_active;
  }
  void Activate(int16_t previous) override { calls.push_back("activate " + std::to_string(previous)); }
  void Deactivate(int16_t next) override { calls.push_back("deactivate " + std::to_string(next)); }
  void Suspend() override { calls.push_back("suspend"); }
  void Resume() override { calls.push_back("resume"); }
  void HideFeedback(BrslEditArea*, bool leaving) override {
    calls.push_back(leaving ? "hide leaving" : "hide");
  }
  void DrawOverlay(BrslWinDocWindow*) override { calls.push_back("overlay"); }
  void EndStroke() override {
    calls.push_back("end stroke");
    CTool::EndStroke();
  }

  bool affected = true;
  bool ready = true;
  bool stays_active = false;
  std::vector<std::string> calls;
};

template <class Tool>
class ScopedTool {
 public:
  explicit ScopedTool(int16_t id = kTestToolId)
      : previous_(current_tool_id()), factory_(Vantyr::Brisal::Tools::tool_faults().new_tool, &make) {
    made_id() = id;
    tool_stack().select(id);
  }
  ScopedTool(const ScopedTool&) = delete;
  ScopedTool& operator=(const ScopedTool&) = delete;
  ~ScopedTool() {
    made_id() = 0;
    tool_stack().select(previous_ > 0 ? previous_ : Vantyr::Brisal::Tools::kBrushTool);
  }

  // The tool while it is current.
  Tool& operator*() const { return static_cast<Tool&>(*tool_stack().current()); }
  Tool* operator->() const { return &**this; }

 private:
  static int16_t& made_id() {
    static int16_t id = 0;
    return id;
  }
  static Vantyr::Brisal::Tools::CTool* make(int16_t id) {
    if (id == made_id()) return new (std::nothrow) Tool(id);
    return Vantyr::Brisal::Tools::default_tool_faults().new_tool(id);
  }

  int16_t previous_;
  ScopedOverride<Vantyr::Brisal::Tools::CTool* (*)(int16_t)> factory_;
};

}  // namespace testkit
