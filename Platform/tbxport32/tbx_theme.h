// The look: whether the themed look is on, themed frames drawn into the current port, the
// background colour of controls and windows, and the visual-styles wrappers over the Win32
// layer's device contexts. The themed look starts off: the classic look needs fewer calls.
#pragma once

#include <cstdint>

#include "RgbColor16.h"
#include "ShortRect.h"
#include "win32_comctl.h"
#include "win32_types.h"

// Frame kinds and states of tbx_draw_theme_frame.
constexpr int16_t kTbxThemePushButton = 1;  // also the background of an edit field
constexpr int16_t kTbxThemeArrowButton = 2; // arrows, radio buttons and pop-up buttons
constexpr int16_t kTbxThemeCheckBox = 3;
constexpr int16_t kTbxThemeSizeBox = 10;
constexpr int16_t kTbxThemeNormal = 1;
constexpr int16_t kTbxThemeHot = 2;
constexpr int16_t kTbxThemePressed = 3;
constexpr int16_t kTbxThemeDisabled = 4;
// 5-8: the "on" forms of 1-4.

bool tbx_theme_active();
// Switches the themed look (the program never does; the layer's settings and tests do).
void tbx_set_theme_active(bool on);
// The flags of a drop-down button: an arrow button drawn with them shows its down arrow.
constexpr uint32_t kTbxThemeDropDownFlags = 3;
// clip: null for none. flags: unused bits are kept for the caller.
void tbx_draw_theme_frame(const ShortRect* rect, int16_t kind, int16_t state, const ShortRect* clip, uint32_t flags);
// native: 0x00BBGGRR. Returns the previous colour.
COLORREF TBX_SetBackgroundColor(COLORREF native);

// --- Visual-styles wrappers ---
// Over the Win32 layer's themes. With the themed look off the theme data draws and measures the
// classic look, so callers that measure a push button still get the classic button's size.
using TbxThemeData = HTHEME;
BOOL VyrIsThemeActive();
// Null when the class is not one the layer draws ("Button").
TbxThemeData VyrOpenThemeData(HWND hwnd, const wchar_t* class_list);
HRESULT VyrCloseThemeData(TbxThemeData theme);
// size_kind 0 minimum, 1 true size, 2 drawn size.
HRESULT VyrGetThemePartSize(TbxThemeData theme, HDC dc, int part, int state, const RECT* rect, int size_kind,
                            SIZE* out);
BOOL VyrIsThemeBackgroundPartiallyTransparent(TbxThemeData theme, int part, int state);
HRESULT VyrDrawThemeParentBackground(HWND hwnd, HDC dc, const RECT* rect);
HRESULT VyrDrawThemeBackground(TbxThemeData theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
HRESULT VyrDrawThemeText(TbxThemeData theme, HDC dc, int part, int state, const wchar_t* text, int length,
                         DWORD flags, DWORD flags2, const RECT* rect);

namespace tbx {
// The colour the layer erases control and window backgrounds with.
RgbColor16 background_color();
}  // namespace tbx
