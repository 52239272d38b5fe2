// The Win32 tooltip of a layout element's control window: a popup of the common controls'
// tooltip class that subclasses the control window and shows itself when the mouse rests there.
// Its text is the element's tool-tip text, or, for "data-source:" and a name, the value of that
// wide-string source, followed as it changes. Every Object holds one.
#pragma once

#include <string>

#include "Framework/AttributeBinding.h"
#include "QZDynamicString.h"
#include "win32_types.h"

namespace Vantyr::Brisal::Framework {

class Object;

class TooltipControl {
 public:
  static constexpr size_t kTextUnits = 256;  // at most 254 characters, zero-terminated

  TooltipControl() = default;
  virtual void OnSourceChanged(IDataSource* source);
  virtual ~TooltipControl();
  TooltipControl(const TooltipControl&) = delete;
  TooltipControl& operator=(const TooltipControl&) = delete;

  // (Re)creates the tooltip of the element's control window with the element's tool-tip text;
  // nothing for an element without a window or without a control window.
  void Attach(Object* element);
  // The name the framework object gives the same step.
  void Rebuild(Object* element) { Attach(element); }
  static HWND CreateTooltipWindow(HWND tool, wchar_t* text);

  HWND TooltipWindow() const { return tooltip_; }
  HWND ToolWindow() const { return tool_; }
  std::wstring Text() const { return std::wstring(text_); }

 private:
  void SetText(const std::wstring& text);

  HWND tooltip_ = nullptr;
  HWND tool_ = nullptr;
  wchar_t text_[kTextUnits] = {};
  AttributeBinding<TQZDynamicString, TooltipControl> binding_;
};

}  // namespace Vantyr::Brisal::Framework
