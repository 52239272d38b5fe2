#include "tools/tool.h"

namespace Vantyr::Brisal::Tools {

void CTool::MouseDown(DocMousePoint&) {}
void CTool::MouseMove(DocMousePoint&) {}
void CTool::MouseUp(DocMousePoint&) {}
void CTool::AdjustCursor(DocMousePoint&) {}
void CTool::Activate(int16_t) {}
bool CTool::IsAffectedBy(int32_t) { return false; }
bool CTool::ReadyToLeave() { return true; }
bool CTool::StaysActiveUnder(int16_t) { return false; }
void CTool::Deactivate(int16_t) {}
void CTool::TrackDrag(DocMousePoint&) {}
void CTool::HideFeedback(BrslEditArea*, bool) {}
void CTool::DrawOverlay(BrslWinDocWindow*) {}
void CTool::ViewWillCommit(BrslEditArea*) {}
void CTool::EndStroke() { tracking_flag = 0; }
void CTool::EndTracking() { tracking_flag = 0; }
void CTool::DocumentChanged() {}
void CTool::Suspend() {}
void CTool::Resume() {}
void CTool::ResetTool() {}
bool CTool::EnterKey() { return false; }
bool CTool::EscapeKey() { return false; }
bool CTool::AllowsBackgroundErase() { return true; }
void CTool::KeyDown(DocMousePoint&) {}
void CTool::KeyUp(DocMousePoint&) {}
bool CTool::IsBrushTool() { return false; }
bool CTool::IsSubstitutedBrushTool() { return false; }
void CTool::Commit() {}
void CTool::Cancel() {}

}  // namespace Vantyr::Brisal::Tools
