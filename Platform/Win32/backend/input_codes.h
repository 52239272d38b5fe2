// Key and button codes the backends produce in KeyEvent::vk and PointerEvent::modifiers, with the
// values of the Win32 virtual-key and mouse-key tables. They live in namespace plat so that the
// window core's own VK_ and MK_ declarations never clash with them.
#pragma once

#include "win32_types.h"

namespace plat::vk {
constexpr UINT Back = 0x08, Tab = 0x09, Clear = 0x0C, Return = 0x0D, Shift = 0x10, Control = 0x11,
               Menu = 0x12, Pause = 0x13, Capital = 0x14, Escape = 0x1B, Space = 0x20,
               Prior = 0x21, Next = 0x22, End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26,
               Right = 0x27, Down = 0x28, Print = 0x2A, Snapshot = 0x2C, Insert = 0x2D,
               Delete = 0x2E, Help = 0x2F, LWin = 0x5B, RWin = 0x5C, Apps = 0x5D,
               Numpad0 = 0x60, Multiply = 0x6A, Add = 0x6B, Separator = 0x6C, Subtract = 0x6D,
               Decimal = 0x6E, Divide = 0x6F, F1 = 0x70, NumLock = 0x90, Scroll = 0x91,
               LShift = 0xA0, RShift = 0xA1, LControl = 0xA2, RControl = 0xA3, LMenu = 0xA4,
               RMenu = 0xA5, Oem1 = 0xBA, OemPlus = 0xBB, OemComma = 0xBC, OemMinus = 0xBD,
               OemPeriod = 0xBE, Oem2 = 0xBF, Oem3 = 0xC0, Oem4 = 0xDB, Oem5 = 0xDC,
               Oem6 = 0xDD, Oem7 = 0xDE, Oem102 = 0xE2;
}  // namespace plat::vk

namespace plat::mk {
constexpr uint32_t LButton = 0x0001, RButton = 0x0002, Shift = 0x0004, Control = 0x0008,
                   MButton = 0x0010, XButton1 = 0x0020, XButton2 = 0x0040;
}  // namespace plat::mk
