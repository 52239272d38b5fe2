#include <algorithm>
#include <string>
#include <vector>

#include "tbx_event.h"
#include "tbx_globals.h"
#include "tbx_menu.h"
#include "tbx_menu_watch.h"
#include "tbx_port.h"
#include "tbx_window_fixture.h"
#include "win32_user.h"

namespace {

using MenuTest = TbxDesktopTest;

// Toolbox key codes of the keys a user holds while choosing.
constexpr int kSpaceCode = 0x31, kShiftCode = 0x38, kOptionCode = 0x3A, kControlCode = 0x3B;

std::string text_of(TbxMenuHandle m, int16_t item) {
  unsigned char out[256];
  tbx_get_menu_item_text(m, item, out);
  return std::string(reinterpret_cast<char*>(out + 1), out[0]);
}

// Frees every menu a test made, whether it was installed or not.
struct Menus {
  ~Menus() {
    for (int16_t id = 128; id <= 132; ++id) {
      TbxMenuHandle m = tbx_find_menu(id);
      tbx_uninstall_menu(id);
      if (m && std::find(made.begin(), made.end(), m) == made.end()) tbx_free_menu(m);
    }
    for (TbxMenuHandle m : made) tbx_free_menu(m);
  }
  TbxMenuHandle create(int16_t id, const char* title) {
    made.push_back(tbx_create_menu(id, reinterpret_cast<const unsigned char*>(title)));
    return made.back();
  }
  std::vector<TbxMenuHandle> made;
};

TEST_F(MenuTest, AppendedItemsKeepTextsKeysAndStates) {
  Menus cleanup;
  TbxMenuHandle m = tbx_create_menu(128, reinterpret_cast<const unsigned char*>("\x04" "File"));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(reinterpret_cast<TbxMenuRecord*>(*m)->menuID, 128);
  tbx_append_menu_item(m, reinterpret_cast<const unsigned char*>("\x11" "Open/O;(Close;-;X"));
  ASSERT_EQ(tbx_count_menu_items(m), 4);
  EXPECT_EQ(text_of(m, 1), "Open");
  EXPECT_EQ(tbx_get_menu_item_command(m, 1), 'O');
  EXPECT_FALSE(tbx_menu_item_enabled(m, 2));
  EXPECT_FALSE(tbx_menu_item_enabled(m, 3));  // the separator line
  tbx_set_menu_item_text(m, 4, reinterpret_cast<const unsigned char*>("\x05" "(a;b)"));
  EXPECT_EQ(text_of(m, 4), "(a;b)");  // set texts are literal
  tbx_insert_menu_item(m, reinterpret_cast<const unsigned char*>("\x03" "New"), 0);
  EXPECT_EQ(text_of(m, 1), "New");
  tbx_insert_menu_item(m, reinterpret_cast<const unsigned char*>("\x04" "Last"), 99);
  EXPECT_EQ(text_of(m, 6), "Last");
  tbx_delete_menu_item(m, 1);
  EXPECT_EQ(text_of(m, 1), "Open");

  tbx_check_menu_item(m, 1, true);
  EXPECT_EQ(tbx_get_menu_item_mark(m, 1), kTbxCheckMark);
  tbx_check_menu_item(m, 1, false);
  EXPECT_EQ(tbx_get_menu_item_mark(m, 1), kTbxNoMark);
  tbx_disable_menu_item(m, 0);
  EXPECT_FALSE(tbx_is_menu_item_enabled(m, 0));
  EXPECT_TRUE(tbx_is_menu_item_enabled(m, 1));  // the item keeps its own state
  tbx_free_menu(m);  // never installed, so the cleanup cannot find it
}

TEST_F(MenuTest, KeysFindEnabledItemsOfEnabledMenus) {
  Menus cleanup;
  TbxMenuHandle m = tbx_create_menu(128, reinterpret_cast<const unsigned char*>("\x04" "File"));
  tbx_append_menu_item(m, reinterpret_cast<const unsigned char*>("\x0d" "Open/O;Save/S"));
  tbx_install_menu(m, 0);
  EXPECT_EQ(tbx_menu_key('o'), (128 << 16) | 1);
  EXPECT_EQ(tbx_menu_key('S'), (128 << 16) | 2);
  EXPECT_EQ(tbx_menu_key('q'), 0);
  tbx_disable_menu_item(m, 2);
  EXPECT_EQ(tbx_menu_key('s'), 0);
  tbx_disable_menu_item(m, 0);
  EXPECT_EQ(tbx_menu_key('o'), 0);
  tbx_enable_menu_item(m, 0);
  tbx_menu_key_switch(false);
  EXPECT_EQ(tbx_menu_key('o'), 0);
  tbx_menu_key_switch(true);
  EXPECT_EQ(tbx_menu_key('o'), (128 << 16) | 1);
}

// Names of files, variants and workspaces may hold the characters the appending text reads as
// separators and metacharacters: a literal item keeps them as its text.
TEST_F(MenuTest, LiteralItemsKeepSeparatorsAndMetacharactersAsTheirText) {
  Menus cleanup;
  TbxMenuHandle m = tbx_create_menu(130, reinterpret_cast<const unsigned char*>("\x04" "Test"));
  tbx_install_menu(m, -1);
  tbx_append_menu_item(m, reinterpret_cast<const unsigned char*>("\x01" "A"));
  tbx_append_literal_menu_item(m, reinterpret_cast<const unsigned char*>("\x07" "(a;b/c^"));
  tbx_insert_literal_menu_item(m, L"x;(y", 0);
  tbx_insert_literal_menu_item(m, L"last", 99);  // past the end: appended
  ASSERT_EQ(tbx_count_menu_items(m), 4);
  unsigned char text[256] = {};
  tbx_get_menu_item_text(m, 3, text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "(a;b/c^");
  EXPECT_TRUE(tbx_menu_item_enabled(m, 3));  // the '(' disabled nothing
  wchar_t buffer[256];
  EXPECT_EQ(GetUnicodeMenuString(130, 1, buffer, 256, 1), 1);
  EXPECT_EQ(std::wstring(buffer), L"x;(y");
  EXPECT_EQ(GetUnicodeMenuString(130, 4, buffer, 256, 1), 1);
  EXPECT_EQ(std::wstring(buffer), L"last");
}

TEST_F(MenuTest, WideTextsRoundTripAndLegacyItemsHaveNone) {
  Menus cleanup;
  TbxMenuHandle m = NewMenuUnicode(129, L"Fen\u00eatre \u2192");
  tbx_install_menu(m, -1);
  tbx_append_menu_item(m, reinterpret_cast<const unsigned char*>("\x03" "Old"));
  tbx_insert_menu_item(m, reinterpret_cast<const unsigned char*>("\x01" " "), 1);
  SetMenuItemTextUnicode(m, 2, L"\u65b0\u3057\u3044");
  wchar_t buffer[256];
  EXPECT_EQ(GetUnicodeMenuTitle(129, buffer, 256), 1);
  EXPECT_EQ(std::wstring(buffer), L"Fen\u00eatre \u2192");
  EXPECT_EQ(GetUnicodeMenuString(129, 2, buffer, 256, 1), 1);
  EXPECT_EQ(std::wstring(buffer), L"\u65b0\u3057\u3044");
  EXPECT_EQ(GetUnicodeMenuString(129, 1, buffer, 256, 1), 0);
  EXPECT_EQ(buffer[0], L'\0');
  SetMenuItemShortcutUnicode(m, 2, L"\tCtrl+N");
  EXPECT_EQ(GetUnicodeMenuString(129, 2, buffer, 256, 2), 1);
  EXPECT_EQ(std::wstring(buffer), L"Ctrl+N");
  SetMenuItemShortcutUnicode(m, 2, L"");
  EXPECT_EQ(GetUnicodeMenuString(129, 2, buffer, 256, 2), 0);
  // A long text is cut to what the buffer holds with its NUL.
  SetMenuItemTextUnicode(m, 1, std::wstring(300, L'x').c_str());
  EXPECT_EQ(GetUnicodeMenuString(129, 1, buffer, 256, 1), 1);
  EXPECT_EQ(std::wstring(buffer).size(), 255u);
}

TEST_F(MenuTest, ShortcutsShowTheModifierNamesBeforeTheKeyText) {
  Menus cleanup;
  TbxMenuHandle m = cleanup.create(130, "\x04" "Edit");  // never installed
  tbx_append_menu_item(m, reinterpret_cast<const unsigned char*>("\x0b" "Undo/Z;Redo"));
  wchar_t text[64];
  EXPECT_EQ(tbx_get_menu_item_shortcut_text(m, 1, text, 64), 1);
  EXPECT_EQ(std::wstring(text), L"Ctrl+Z");
  tbx_set_menu_item_modifiers(m, 2, kTbxMenuShiftModifier);
  tbx_set_menu_item_key_text(m, 2, reinterpret_cast<const unsigned char*>("\x02" "F5"));
  EXPECT_EQ(tbx_get_menu_item_shortcut_text(m, 2, text, 64), 1);
  EXPECT_EQ(std::wstring(text), L"Shift+Ctrl+F5");
  tbx_set_menu_item_modifiers(m, 2, kTbxMenuNoCommandModifier | kTbxMenuOptionModifier);
  EXPECT_EQ(tbx_get_menu_item_shortcut_text(m, 2, text, 64), 1);
  EXPECT_EQ(std::wstring(text), L"Alt+F5");
  // The one character 0 is no shortcut, even beside a command key.
  tbx_set_menu_item_key_text(m, 1, reinterpret_cast<const unsigned char*>("\x01\0"));
  EXPECT_EQ(tbx_get_menu_item_shortcut_text(m, 1, text, 64), 0);
  EXPECT_EQ(text[0], L'\0');
}

TEST_F(MenuTest, ItemPropertiesAreReadBackOnlyWhole) {
  Menus cleanup;
  TbxMenuHandle m = tbx_create_menu(128, reinterpret_cast<const unsigned char*>("\x01" "M"));
  tbx_append_menu_item(m, reinterpret_cast<const unsigned char*>("\x01" "A"));
  int record = 7;
  int* pointer = &record;
  ASSERT_EQ(tbx_attach_menu_item_data(m, 1, fourcc("VOV1"), fourcc("GUID"), sizeof pointer, &pointer), kTbxNoErr);
  int* back = nullptr;
  uint32_t size = 0;
  EXPECT_EQ(tbx_get_menu_item_data(m, 1, fourcc("VOV1"), fourcc("GUID"), sizeof back, &size, &back), kTbxNoErr);
  EXPECT_EQ(size, sizeof pointer);
  EXPECT_EQ(back, pointer);
  char small[2];
  EXPECT_NE(tbx_get_menu_item_data(m, 1, fourcc("VOV1"), fourcc("GUID"), sizeof small, &size, small), kTbxNoErr);
  EXPECT_NE(tbx_get_menu_item_data(m, 1, fourcc("VOV1"), fourcc("XXXX"), sizeof back, &size, &back), kTbxNoErr);
  tbx_free_menu(m);
}

TEST_F(MenuTest, PopUpTrackingAnswersTheChosenItem) {
  Menus cleanup;
  TbxWindowRecord* w = window(100, 100, 200, 200);
  ASSERT_NE(w, nullptr);
  TbxMenuHandle m = tbx_create_menu(130, reinterpret_cast<const unsigned char*>("\x01" "P"));
  tbx_append_menu_item(m, reinterpret_cast<const unsigned char*>("\x0b" "One;Two;Six"));
  tbx_install_menu(m, -1);
  // Item 2 comes up under the given point; its row is as high as the layer measures it.
  MEASUREITEMSTRUCT mis{ODT_MENU, 0, 0, 0, 0, tbx::native_command_of(130, 2)};
  ASSERT_TRUE(tbx_menu_owner_draw(tbx_get_native_window(w), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis)));
  EXPECT_GT(mis.itemWidth, 20u);
  int row = static_cast<int>(mis.itemHeight);
  int top = 300 - GetSystemMetrics(SM_CYMENU);
  desktop.input().at(plat::test::ms(20)).move_to(POINT{220, top + 2 + row + row / 2}).click();
  EXPECT_EQ(tbx_track_popup_menu(m, 300, 200, 2), (130 << 16) | 2);
}

// A press on the window pops the menu up below the pointer; the press is let go at once (a quick
// click) and the menu stays open for the click on its item. Afterwards the button is not held.
TEST_F(MenuTest, AQuickClickLeavesThePopUpOpenForTheClickOnItsItem) {
  Menus cleanup;
  TbxWindowRecord* w = window(100, 100, 200, 200);
  ASSERT_NE(w, nullptr);
  TbxMenuHandle m = tbx_create_menu(132, reinterpret_cast<const unsigned char*>("\x01" "R"));
  tbx_append_menu_item(m, reinterpret_cast<const unsigned char*>("\x07" "One;Two"));
  tbx_install_menu(m, -1);
  desktop.input().at(plat::test::ms(10)).move_to(POINT{220, 250}).press(plat::test::Button::Left);
  TbxEventRecord e = next();
  for (int i = 0; i < 8 && e.what != kTbxMouseDown && e.what != kTbxNullEvent; ++i) e = next();
  ASSERT_EQ(e.what, kTbxMouseDown);
  ASSERT_TRUE(tbx_mouse_button_held());
  MEASUREITEMSTRUCT mis{ODT_MENU, 0, 0, 0, 0, tbx::native_command_of(132, 1)};
  ASSERT_TRUE(tbx_menu_owner_draw(tbx_get_native_window(w), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis)));
  const int row = static_cast<int>(mis.itemHeight);
  desktop.input()
      .at(plat::test::ms(40))
      .release(plat::test::Button::Left)
      .after(plat::test::ms(300))
      .move_to(POINT{220, 270 + 2 + row + row / 2})
      .click();
  EXPECT_EQ(tbx_track_popup_menu(m, 270, 200, 1), (132 << 16) | 2);
  EXPECT_FALSE(tbx_mouse_button_held());
}

// The pointer watched while the menu is open: moving past the allowed column closes the menu
// without a choice; inside it, the menu answers its item as usual.
bool left_of_150(ShortPoint at, void* seen) {
  ++*static_cast<int*>(seen);
  return at.h < 150;
}

TEST_F(MenuTest, AWatchedPopUpClosesWhenThePointerLeavesWhereItMayGo) {
  Menus cleanup;
  TbxWindowRecord* w = window(100, 100, 200, 200);
  ASSERT_NE(w, nullptr);
  TbxMenuHandle m = tbx_create_menu(131, reinterpret_cast<const unsigned char*>("\x01" "Q"));
  tbx_append_menu_item(m, reinterpret_cast<const unsigned char*>("\x07" "One;Two"));
  tbx_install_menu(m, -1);
  int seen = 0;
  bool ended = false;
  desktop.input().at(plat::test::ms(20)).move_to(POINT{230, 310}).after(plat::test::ms(20)).move_to(POINT{120, 310});
  EXPECT_EQ(tbx_track_popup_menu_watched(m, 300, 200, 1, left_of_150, &seen, &ended), 0);
  EXPECT_TRUE(ended);
  EXPECT_GE(seen, 2);

  MEASUREITEMSTRUCT mis{ODT_MENU, 0, 0, 0, 0, tbx::native_command_of(131, 1)};
  ASSERT_TRUE(tbx_menu_owner_draw(tbx_get_native_window(w), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis)));
  const int row = static_cast<int>(mis.itemHeight);
  desktop.input().at(plat::test::ms(20)).move_to(POINT{220, 300 + 2 + row + row / 2}).click();
  EXPECT_EQ(tbx_track_popup_menu_watched(m, 300, 200, 1, left_of_150, &seen, &ended), (131 << 16) | 2);
  EXPECT_FALSE(ended);
}

// The keys of the key map that the tests hold and let go, by Toolbox key code, in code order.
std::vector<int> held_keys() {
  uint8_t keys[16];
  tbx_read_key_states(keys);
  std::vector<int> held;
  for (int code : {kSpaceCode, kShiftCode, kOptionCode, kControlCode})
    if (keys[code / 8] & (1 << (code % 8))) held.push_back(code);
  return held;
}

// Shift and the space bar held when a pop-up menu opens and let go while it is open, Ctrl pressed
// meanwhile: the menu's loop took those messages, and the key map has them as they are when it
// closes.
TEST_F(MenuTest, KeysLetGoOrPressedWhileAPopUpIsOpenAreSoInTheKeyMapWhenItCloses) {
  Menus cleanup;
  TbxWindowRecord* w = window(100, 100, 200, 200);
  ASSERT_NE(w, nullptr);
  tbx_select_window(w);
  TbxMenuHandle m = tbx_create_menu(130, reinterpret_cast<const unsigned char*>("\x01" "P"));
  tbx_append_menu_item(m, reinterpret_cast<const unsigned char*>("\x07" "One;Two"));
  tbx_install_menu(m, -1);
  desktop.input().at(plat::test::ms(5)).key_down(VK_SHIFT).key_down(VK_SPACE, L' ');
  next(30, tbx_event_mask_of(kTbxKeyDown));
  ASSERT_EQ(held_keys(), (std::vector<int>{kSpaceCode, kShiftCode}));
  desktop.input()
      .at(plat::test::ms(20))
      .key_up(VK_SHIFT)
      .key_up(VK_SPACE)
      .key_down(VK_CONTROL)
      .after(plat::test::ms(20))
      .key(VK_ESCAPE);
  EXPECT_EQ(tbx_track_popup_menu(m, 300, 200, 1), 0);
  EXPECT_EQ(held_keys(), std::vector<int>{kControlCode});
  // The map follows the key messages again.
  desktop.input().at(plat::test::ms(5)).key_up(VK_CONTROL);
  desktop.run_until_idle();
  EXPECT_EQ(held_keys(), std::vector<int>{});
}

// The key that closes a pop-up (Escape) or chooses in it (Return) is the menu's: the window below
// gets no key-down for it, so that a dialog does not also take it for its Cancel or OK button.
TEST_F(MenuTest, TheKeyThatClosesOrChoosesInAPopUpReachesNoWindowBelow) {
  Menus cleanup;
  TbxWindowRecord* w = window(100, 100, 200, 200);
  ASSERT_NE(w, nullptr);
  tbx_select_window(w);
  TbxMenuHandle m = cleanup.create(131, "\x01" "Q");
  tbx_append_menu_item(m, reinterpret_cast<const unsigned char*>("\x07" "One;Two"));
  tbx_install_menu(m, -1);
  struct Case {
    const char* keys;
    std::vector<UINT> pressed;
    bool chooses;
  };
  const Case cases[] = {{"Escape", {VK_ESCAPE}, false}, {"Down, Return", {VK_DOWN, VK_RETURN}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    auto& input = desktop.input().at(plat::test::ms(20));
    for (UINT key : c.pressed) input.key(key).after(plat::test::ms(20));
    const int32_t choice = tbx_track_popup_menu(m, 300, 200, 1);
    EXPECT_EQ(choice != 0, c.chooses);
    desktop.run_until_idle();
    EXPECT_EQ(next(10, tbx_event_mask_of(kTbxKeyDown)).what, kTbxNullEvent);
  }
}

// The program's main window procedure as it hands menu and key messages to the layer.
LRESULT main_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DRAWITEM:
    case WM_MEASUREITEM: return tbx_menu_owner_draw(h, msg, wp, lp);
    case WM_INITMENUPOPUP: tbx_menu_popup_init(wp); return 1;
    case WM_MENUSELECT: return tbx_menu_select_message(h, msg, wp, lp);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR: return tbx_key_message(h, msg, wp, lp);
    case WM_COMMAND:
      if ((LOWORD(wp) >> 8) != 0 && LOWORD(wp) < 0xF000) {
        tbx_menu_command(LOWORD(wp));
        return 0;
      }
      break;
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// The program's main window, the layer started over it; closed when the object goes, if the
// test did not close it first.
struct MainWindow {
  MainWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = main_proc;
    wc.lpszClassName = "TbxMenuTestMain";
    RegisterClassA(&wc);
    handle = CreateWindowExA(0, "TbxMenuTestMain", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                             nullptr, nullptr, nullptr, nullptr);
    init.mainWindow = handle;
    started = handle && tbx_init_layer(&init);
  }
  ~MainWindow() { close(); }
  void close() {
    if (!handle) return;
    init.mainWindow = nullptr;
    DestroyWindow(handle);
    handle = nullptr;
  }
  static inline TbxInitRecord init;  // the layer keeps it
  HWND handle = nullptr;
  bool started = false;
};

TEST_F(MenuTest, NativeMenuMirrorsTheBarAndItsChoiceReachesTheProgram) {
  Menus cleanup;
  MainWindow window;
  ASSERT_TRUE(window.started);
  HWND main = window.handle;

  TbxMenuHandle m = tbx_create_menu(128, reinterpret_cast<const unsigned char*>("\x04" "File"));
  tbx_append_menu_item(m, reinterpret_cast<const unsigned char*>("\x0e" "Open/O;(Close"));
  tbx_install_menu(m, 0);
  tbx_draw_menu_bar();
  HMENU bar = GetMenu(main);
  ASSERT_EQ(bar, tbx::native_menu_bar());
  ASSERT_EQ(GetMenuItemCount(bar), 1);
  HMENU popup = GetSubMenu(bar, 0);
  ASSERT_EQ(GetMenuItemCount(popup), 2);
  EXPECT_TRUE(GetMenuState(popup, 1, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(popup, 0, MF_BYPOSITION) & MF_OWNERDRAW);

  ShortRect r = tbx::menu_bar_rect();
  ASSERT_GT(r.bottom, r.top);
  EXPECT_EQ(tbx_menu_bar_height(), r.bottom);
  int item_y = r.bottom + GetSystemMetrics(SM_CYMENU) / 2 + 2;
  desktop.input().at(plat::test::ms(10)).move_to(POINT{r.left + 12, (r.top + r.bottom) / 2}).click()
      .after(plat::test::ms(50)).move_to(POINT{r.left + 30, item_y}).click();
  desktop.run_until_idle();
  TbxEventRecord e = next(10, tbx_event_mask_of(kTbxMouseDown));
  ASSERT_EQ(e.what, kTbxMouseDown);
  EXPECT_EQ(tbx_window_at_point(e.where, nullptr), kTbxInMenuBar);
  EXPECT_EQ(tbx_menu_select(e.where), (128 << 16) | 1);

  window.close();
  EXPECT_EQ(tbx_menu_bar_height(), 0);
  tbx_close_screen_port();  // opened for the bar's height
}

// The space bar held when the menu bar's menu opens and let go while it is open is no longer held
// when the menu closes.
TEST_F(MenuTest, AKeyLetGoWhileTheMenuBarsMenuIsOpenIsNotHeldWhenItCloses) {
  Menus cleanup;
  MainWindow window;
  ASSERT_TRUE(window.started);
  TbxMenuHandle m = tbx_create_menu(128, reinterpret_cast<const unsigned char*>("\x04" "File"));
  tbx_append_menu_item(m, reinterpret_cast<const unsigned char*>("\x0b" "Open;Close"));
  tbx_install_menu(m, 0);
  tbx_draw_menu_bar();
  SetFocus(window.handle);
  desktop.input().at(plat::test::ms(5)).key_down(VK_SPACE, L' ');
  next(30, tbx_event_mask_of(kTbxKeyDown));
  ASSERT_EQ(held_keys(), std::vector<int>{kSpaceCode});

  const ShortRect r = tbx::menu_bar_rect();
  const int item_y = r.bottom + GetSystemMetrics(SM_CYMENU) / 2 + 2;
  desktop.input()
      .at(plat::test::ms(10))
      .move_to(POINT{r.left + 12, (r.top + r.bottom) / 2})
      .click()
      .after(plat::test::ms(30))
      .key_up(VK_SPACE)
      .after(plat::test::ms(30))
      .move_to(POINT{r.left + 30, item_y})
      .click();
  desktop.run_until_idle();
  TbxEventRecord e = next(10, tbx_event_mask_of(kTbxMouseDown));
  ASSERT_EQ(e.what, kTbxMouseDown);
  EXPECT_EQ(tbx_menu_select(e.where), (128 << 16) | 1);
  EXPECT_EQ(held_keys(), std::vector<int>{});
  window.close();
  tbx_close_screen_port();
}

// The frame's own pop-ups follow the layer's menus, but one the layer's menus stand for and one
// with nothing in it (the frame's Window placeholder while the brush creator's bar has no Window
// menu) stay off the bar.
TEST_F(MenuTest, TheFramesPopUpsFollowTheLayersMenusExceptEmptyOnesAndOnesTheLayerHas) {
  Menus cleanup;
  MainWindow window;
  ASSERT_TRUE(window.started);
  HMENU frame = CreateMenu();
  HMENU frame_window = CreatePopupMenu(), frame_edit = CreatePopupMenu(), frame_help = CreatePopupMenu();
  AppendMenuW(frame_edit, MF_STRING, 140, L"Frame Undo");
  AppendMenuW(frame_help, MF_STRING, 128, L"Welcome...");
  AppendMenuW(frame, MF_POPUP, reinterpret_cast<UINT_PTR>(frame_window), L"&Window");
  AppendMenuW(frame, MF_POPUP, reinterpret_cast<UINT_PTR>(frame_edit), L"&Edit");
  AppendMenuW(frame, MF_POPUP, reinterpret_cast<UINT_PTR>(frame_help), L"&Help");
  SetMenu(window.handle, frame);
  for (const char* title : {"\x04" "File", "\x04" "Edit"}) {
    TbxMenuHandle m = tbx_create_menu(title[1] == 'F' ? 128 : 129, reinterpret_cast<const unsigned char*>(title));
    tbx_append_menu_item(m, reinterpret_cast<const unsigned char*>("\x04" "Open"));
    tbx_install_menu(m, 0);
  }
  tbx_draw_menu_bar();

  HMENU bar = GetMenu(window.handle);
  ASSERT_EQ(bar, tbx::native_menu_bar());
  std::vector<std::wstring> titles;
  for (int i = 0; i < GetMenuItemCount(bar); ++i) {
    wchar_t text[64] = {};
    GetMenuStringW(bar, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
    titles.emplace_back(text);
  }
  EXPECT_EQ(titles, (std::vector<std::wstring>{L"File", L"Edit", L"&Help"}));
  EXPECT_EQ(GetSubMenu(bar, 2), frame_help);
  window.close();
  tbx_close_screen_port();
}

}  // namespace
