#include "RarozOda/BLEventHandler.h"

#include "tools/tool_stack.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"

BLEventHandler::BLEventHandler(BrslEditArea* a, bool f) : area(a), flag(f ? 1 : 0) {
  savedToolIndex = static_cast<int16_t>(current_tool_id() - 1);
  if (BrslDocWindow* window = area ? area->GetDocWindow() : nullptr) rect = window->GetRect();
}

BLEventHandler::~BLEventHandler() = default;

void BLEventHandler::Show(bool visible, bool) { shown = visible ? 1 : 0; }

void BLEventHandler::Activate(bool a, bool) { active = a ? 1 : 0; }

void BLEventHandler::Deactivate() { active = 0; }

// The panels are not laid out yet: every click goes to the scratch pad's tool.
bool BLEventHandler::Click(const TbxEventRecord&) { return false; }

void BLEventHandler::MouseUp(const TbxEventRecord&) {}

void BLEventHandler::Cursor(ShortPoint) {}

void BLEventHandler::Draw(TbxRgnHandle) {}

void BLEventHandler::Clear() {}

void BLEventHandler::ResizeBy(int32_t dw, int32_t dh) {
  rect.right += dw;
  rect.bottom += dh;
}

void BLEventHandler::BeforeLayout() {}

LongRect BLEventHandler::ViewRect() const { return rect; }

void BLEventHandler::HelpTag(ShortPoint) {}
