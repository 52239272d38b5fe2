// What every Win32 binding of a layout element shares: the parent window its windows go into,
// the creation of a native control (inside a host window when the binding has one), keeping the
// windows at the element's place, and giving the keyboard focus back to the main frame after the
// user has acted in a control.
//
// The object model and the bindings word some operations apart (GetClientRect and GetClientBounds,
// GetClientOrigin and GetChildOrigin, NaturalWidth and GetNormalWidth, MeasureContent and
// GetPreferredSize, FitToContent and FitBounds): the bindings' words are the operations that
// elements override, and the object model's answer through them. IsRing (a circular flow),
// ReapplyBounds, DispatchInput (a button's mouse event), RepaintNow, DestroyLater, FitImage and
// RebuildRenderedImages (a list item's pictures) keep the toolkit's own names.
#pragma once

#include <string>
#include <vector>

#include "Framework/IFrameworkObject.h"
#include "Framework/Win/ControlHost.h"
#include "win32_types.h"

namespace Vantyr::Brisal::Framework {
class Object;
}

namespace Vantyr::Brisal::Framework::Win {

// Null when no ancestor has a window.
HWND parent_window_of(IFrameworkObject* element);

struct NativeControl {
  const wchar_t* windowClass;
  DWORD style;
  DWORD extendedStyle = 0;
  int32_t controlId = 0;
  bool defaultFont = true;
};

// Makes the control window at 0, 0 inside a new host window at the element's place in the parent
// window (or, without a host, at that place in the parent window), with the element's caption,
// and gives it the default interface font. Null when the element has no windowed ancestor.
HWND create_native_control(Object* element, ControlHost* host, IHostedControl* hosted, const NativeControl& control,
                           int32_t x, int32_t y);
// Moves the outer window to the element's position in its parent and its size (keeping the size
// when the move gave none), and a hosted control window to 0, 0 inside it.
void place_element_windows(Object* element, HWND outer, HWND hosted_control, bool size_given);
// Shows or hides a window as the element's flag is.
void show_element_window(HWND window, bool shown);
// The focus back to the main frame, unless the element keeps it or sits in a dialog.
void return_focus_to_main_frame(bool retain, ::DialogMembership& in_dialog);

}  // namespace Vantyr::Brisal::Framework::Win

namespace Vantyr::Brisal::Framework::Win {

// Entries that are exactly "-" are separators a native list leaves out: the item a list entry
// shows (-1 for a separator or an index outside the entries) and the entry an item shows.
constexpr wchar_t kListSeparator[] = L"-";
int32_t list_item_of_entry(const std::vector<std::wstring>& entries, int32_t entry);
int32_t list_entry_of_item(const std::vector<std::wstring>& entries, int32_t item);

}  // namespace Vantyr::Brisal::Framework::Win
