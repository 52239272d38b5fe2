// The one owner of tools: the current tool, to which the document view sends every canvas event,
// and beneath it the tools set aside while another was pushed for a moment (the hand tool while
// the space bar is held, the fill tool of a played-back paint-bucket click). Beside it lives the
// nesting count of the suspension guard. Interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tools/tool.h"

class BrslWinDocWindow;

class ToolStack {
 public:
  // Starts with a brush tool as the current tool, made without the factory and not activated.
  ToolStack();
  ToolStack(const ToolStack&) = delete;
  ToolStack& operator=(const ToolStack&) = delete;

  // The toolbox's tool change (it has asked current_ready_to_leave already); returns the current
  // identifier afterwards. Pushed tools are left as they are.
  int16_t select(int16_t id);
  bool current_ready_to_leave();
  // True when tool `id` became current on top of the stack.
  bool push_tool(int16_t id);
  // Brings back the most recently pushed tool; nothing when none is pushed.
  void pop_tool();
  // DrawOverlay on every pushed tool, oldest first, then on the current one.
  void draw_overlays(BrslWinDocWindow* window);
  // The tool factory: a new tool with its identifier stored, null for an identifier outside 1
  // to 34 or when memory runs out.
  static std::unique_ptr<Vantyr::Brisal::Tools::CTool> create_tool(int16_t id);

  Vantyr::Brisal::Tools::CTool* current() const { return current_.get(); }
  size_t pushed_count() const { return pushed_.size(); }

  // Raised by the caller before it opens a ToolSuspendGuard, lowered by the guard's end; 0
  // outside every guarded operation.
  int32_t suspension_count = 0;

 private:
  struct Pushed {
    std::unique_ptr<Vantyr::Brisal::Tools::CTool> tool;
    bool keep_active = false;  // stayed active under the pushed tool, without Deactivate
  };
  std::unique_ptr<Vantyr::Brisal::Tools::CTool> current_;
  std::vector<Pushed> pushed_;
};

ToolStack& tool_stack();
// The tool stack's suspension nesting count, which callers raise before opening a guard.
int32_t& tool_suspension_count();
// The current tool's identifier (1 the brush tool, 15 the text tool, ...), 0 without a tool.
int16_t current_tool_id();
// After a document window was redrawn: every live tool draws its own feedback over the fresh
// pixels.
void tools_redraw_feedback(BrslWinDocWindow* window);
