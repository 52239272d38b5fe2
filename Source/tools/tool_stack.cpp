/*
 * Swaps tools so that a failed allocation costs nothing: the replacement is made before the
 * current tool is deactivated. A select replaces the top tool for good, while push_tool moves it
 * to a list and pop_tool brings the last one back. Deactivate gets the identifier coming in and
 * Activate the one going out: pushing 32 over brush 1, unless the brush stays active, sends
 * Deactivate(32) to the brush and Activate(1) to the new tool.
 */
#include "tools/tool_stack.h"

#include "effects/underpainting_panel.h"
#include "tools/brush/brush_tool.h"
#include "tools/tool_faults.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/edit_area_registry.h"
#include "windows/view_tool_events.h"

using Vantyr::Brisal::Tools::CBrushTool;
using Vantyr::Brisal::Tools::CTool;
using Vantyr::Brisal::Tools::kBrushTool;
using Vantyr::Brisal::Tools::kFirstToolId;
using Vantyr::Brisal::Tools::kLastToolId;
using Vantyr::Brisal::Tools::tool_faults;

ToolStack::ToolStack() : current_(std::make_unique<CBrushTool>(kBrushTool)) {}

std::unique_ptr<CTool> ToolStack::create_tool(int16_t id) {
  if (id < kFirstToolId || id > kLastToolId) return nullptr;
  std::unique_ptr<CTool> tool(tool_faults().new_tool(id));
  if (tool) tool->tool_id = id;
  return tool;
}

int16_t ToolStack::select(int16_t id) {
  if (current_ && current_->id() == id) {
    refresh_underpainting_panel();
    return id;
  }
  // The new tool is made first, so that a factory without memory leaves the current tool alone.
  std::unique_ptr<CTool> fresh = create_tool(id);
  if (!fresh) return current_ ? current_->id() : 0;
  int16_t previous = 0;
  if (current_) {
    previous = current_->id();
    current_->Deactivate(id);
    current_.reset();
  }
  current_ = std::move(fresh);
  current_->Activate(previous);
  if (BrslEditArea* area = current_edit_area()) edit_area_tool_changed(area);
  refresh_underpainting_panel();
  return current_->id();
}

// With no current tool this is false, so a caller that can meet an empty stack tests current()
// first.
bool ToolStack::current_ready_to_leave() { return current_ && current_->ReadyToLeave(); }

bool ToolStack::push_tool(int16_t id) {
  if (!current_) {
    current_ = create_tool(id);
    if (!current_) return false;
    current_->Activate(0);
    return true;
  }
  if (current_->id() == id) return false;
  // A tool that stays active beneath the new one is neither asked to leave nor deactivated, and
  // pop_tool reads the stored flag to leave out its Activate.
  const bool keep = current_->StaysActiveUnder(id);
  if (!keep && !current_->ReadyToLeave()) return false;
  std::unique_ptr<CTool> fresh = create_tool(id);
  if (!fresh) return false;
  const int16_t set_aside = current_->id();
  if (!keep) current_->Deactivate(id);
  pushed_.push_back(Pushed{std::move(current_), keep});
  current_ = std::move(fresh);
  current_->Activate(set_aside);
  return true;
}

void ToolStack::pop_tool() {
  if (pushed_.empty()) return;
  Pushed last = std::move(pushed_.back());
  pushed_.pop_back();
  int16_t leaving = 0;
  if (current_) {
    leaving = current_->id();
    // The tool on top is not asked ReadyToLeave here, so a pop cannot be refused.
    current_->Deactivate(last.tool->id());
    current_.reset();
  }
  current_ = std::move(last.tool);
  if (!last.keep_active) current_->Activate(leaving);
}

void ToolStack::draw_overlays(BrslWinDocWindow* window) {
  for (Pushed& p : pushed_) p.tool->DrawOverlay(window);
  if (current_) current_->DrawOverlay(window);
}

ToolStack& tool_stack() {
  static ToolStack stack;
  return stack;
}

int32_t& tool_suspension_count() { return tool_stack().suspension_count; }

int16_t current_tool_id() {
  CTool* tool = tool_stack().current();
  return tool ? tool->id() : 0;
}

void tools_redraw_feedback(BrslWinDocWindow* window) {
  tool_stack().draw_overlays(window);
}
