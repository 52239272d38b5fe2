// The Win32 dialog: a popup window with a caption, owned by the main frame, kept in step with the
// element's geometry, and the modal message loop in which Escape, Enter and the close box end
// the run.
#pragma once

#include "Framework/Dialog.h"
#include "Framework/Win/IWinObject.h"

namespace Vantyr::Brisal::Framework::Win {

class Dialog : public Framework::Dialog, public IWinObject {
 public:
  static constexpr wchar_t kWindowClass[] = L"Brisal_DialogWindow";
  static constexpr UINT kAcceptMessage = 0x47C;
  static constexpr UINT kCancelMessage = 0x47D;

  explicit Dialog(IFrameworkObject* parent) : Framework::Dialog(parent) {}
  ~Dialog() override;

  HWND GetHandle() override { return window_; }
  HWND GetControlHandle() override { return window_; }
  void Bind() override;
  void Show() override;
  void Hide() override;
  void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void GetClientBounds(ObjectRect& rect) override;
  void Relayout() override;
  Framework::Button* RunModalLoop() override;
  int32_t GetButtonFlow() override { return kFlowRightToLeft; }

 private:
  // At the start of a run: the keyboard goes to the content's first control.
  void FocusFirstContentControl();

  HWND window_ = nullptr;
  int32_t ownerEnabled_ = 0;
};

LRESULT CALLBACK dialog_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace Vantyr::Brisal::Framework::Win
