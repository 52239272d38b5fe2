/*
 * Gives an element's native control a tooltip and keeps its text current. Attach reads the text,
 * binds it when it names a data source, and creates the tooltip window; later source changes pass
 * through OnSourceChanged into text_ and on to that window.
 */
#include "Framework/Win/TooltipControl.h"

#include "Framework/Object.h"
#include "Framework/Win/IWinObject.h"
#include "QZCharset.h"
#include "QZPlatform.h"
#include "win32_comctl.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework {

namespace {

constexpr UINT kInitialDelayMs = 300;

// The tooltip finds a tool by hwnd and uId together, so adding and updating both build their
// record here; a different pair would update nothing.
TOOLINFOW tool_record(HWND tool, wchar_t* text) {
  TOOLINFOW info{};
  info.cbSize = sizeof info;
  info.hwnd = tool;
  info.uId = 0;
  info.hinst = TWIN_QZGlobals::ghInstance;
  info.lpszText = text;
  return info;
}

}  // namespace

TooltipControl::~TooltipControl() {
  if (tooltip_ && IsWindow(tooltip_)) DestroyWindow(tooltip_);
}

void TooltipControl::SetText(const std::wstring& text) {
  // Longer text is cut to kTextUnits - 2 units, which leaves room for the closing zero.
  const size_t n = text.size() < kTextUnits - 2 ? text.size() : kTextUnits - 2;
  text.copy(text_, n);
  text_[n] = 0;
}

void TooltipControl::Attach(Object* element) {
  // Elements without a native window get no tooltip, nor do those whose control does not exist
  // yet.
  auto* window = dynamic_cast<Win::IWinObject*>(element);
  if (!window) return;
  HWND tool = window->GetControlHandle();
  tool_ = tool;
  if (!tool) return;
  std::wstring tip;
  element->GetToolTip(tip);
  SetText(tip);
  // The prefix may stand anywhere in the text. While no tooltip exists, a source change only fills
  // text_, which the creation below then uses.
  const std::string narrow = w_to_mb(text_);
  if (narrow.find(kDataSourcePrefix) != std::string::npos)
    binding_.Bind(narrow, nullptr, this, &TooltipControl::OnSourceChanged);
  if (tooltip_ && IsWindow(tooltip_)) DestroyWindow(tooltip_);
  tooltip_ = CreateTooltipWindow(tool, text_);
}

HWND TooltipControl::CreateTooltipWindow(HWND tool, wchar_t* text) {
  INITCOMMONCONTROLSEX init{8, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&init);
  HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, tool, nullptr,
                             TWIN_QZGlobals::ghInstance, nullptr);
  if (!tip) return nullptr;
  SetWindowPos(tip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  TOOLINFOW info = tool_record(tool, text);
  // With TTF_SUBCLASS the tooltip watches the tool's mouse messages itself, so nobody has to relay
  // them.
  info.uFlags = TTF_SUBCLASS;
  ::GetClientRect(tool, &info.rect);
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, kInitialDelayMs);
  return tip;
}

void TooltipControl::OnSourceChanged(IDataSource* source) {
  auto* text = dynamic_cast<DataSource<std::wstring>*>(source);
  if (!text || !tool_) return;
  SetText(text->GetValue());
  if (!tooltip_) return;
  TOOLINFOW info = tool_record(tool_, text_);
  SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

}  // namespace Vantyr::Brisal::Framework
