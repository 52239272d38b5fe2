#include "Framework/Win/WinElement.h"

#include "Framework/Win/IWinObject.h"

namespace Vantyr::Brisal::Framework::Win {

HWND parent_window_of(IFrameworkObject* element) {
  for (IFrameworkObject* up = element ? element->GetParent() : nullptr; up; up = up->GetParent())
    if (auto* window = dynamic_cast<IWinObject*>(up))
      if (HWND handle = window->GetHandle()) return handle;
  return nullptr;
}

}  // namespace Vantyr::Brisal::Framework::Win
