// The Win32 window of a toolkit object.
#pragma once

#include "win32_types.h"

namespace Vantyr::Brisal::Framework::Win {

class IWinObject {
 public:
  virtual ~IWinObject() = default;
  // The window that represents the object: its children's and drop registrations' window (for a
  // hosted control, the host window).
  virtual HWND GetHandle() = 0;
  // The window of the Win32 control itself (tooltips attach to it); null for objects that own
  // only a hidden window.
  virtual HWND GetControlHandle() = 0;
};

}  // namespace Vantyr::Brisal::Framework::Win
