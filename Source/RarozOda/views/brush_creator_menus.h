// While the brush creator's window is the active one the program runs with the brush creator's
// own menu bar and shortcut keys; the main ones come back when it is deactivated or closes.
#pragma once

struct TbxWindowRecord;

constexpr const char* kMainMenuBar = "MainBrisalMenuBar";
constexpr const char* kBrushCreatorMenuBar = "BrushCreatorMenuBar";
constexpr const char* kMainShortcutTable = "MainShortcutKeyTable";
constexpr const char* kBrushCreatorShortcutTable = "BrushCreatorShortcutKeyTable";

// activating: the brush creator's menus and shortcuts replace the main ones, and its submenu of
// background images is filled from the window list that starts at first_window; otherwise the
// main ones come back (first_window is not used). The menu bar is drawn again before the next
// wait.
void switch_brush_creator_menus(bool activating, TbxWindowRecord* first_window);
