#include <algorithm>
#include <string>
#include <vector>

#include "clock.h"
#include "tbx_draw.h"
#include "tbx_globals.h"
#include "tbx_menu.h"
#include "tbx_window_fixture.h"
#include "win32_user.h"

namespace {

using plat::test::ms;
using EventTest = TbxDesktopTest;

struct KeyCase {
  UINT vk;
  wchar_t ch;
  bool control;
  uint8_t character;
  uint8_t key_code;
};

class KeyEvents : public TbxDesktopTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyEvents, KeyDownCarriesCharacterKeyCodeAndModifiers) {
  const KeyCase& c = GetParam();
  TbxWindowRecord* w = window(100, 100, 100, 100);
  tbx_select_window(w);
  tbx_flush_events(kTbxEveryEvent, 0);
  auto& in = desktop.input().at(ms(10));
  if (c.control) in.key_down(VK_CONTROL);
  in.key(c.vk, c.ch);
  if (c.control) in.key_up(VK_CONTROL);
  TbxEventRecord e = next(60, tbx_event_mask_of(kTbxKeyDown));
  ASSERT_EQ(e.what, kTbxKeyDown);
  EXPECT_EQ(e.message & 0xFF, c.character);
  EXPECT_EQ((e.message >> 8) & 0xFF, c.key_code);
  // Control is also this platform's command key.
  EXPECT_EQ(e.modifiers & (kTbxCmdKey | kTbxControlKey), c.control ? kTbxCmdKey | kTbxControlKey : 0);
  TbxEventRecord up = next(60, tbx_event_mask_of(kTbxKeyUp));
  EXPECT_EQ(up.what, kTbxKeyUp);
  EXPECT_EQ((up.message >> 8) & 0xFF, c.key_code);
  EXPECT_EQ(next(0, tbx_event_mask_of(kTbxKeyDown)).what, kTbxNullEvent);  // one event per press
}

TEST_F(EventTest, ACommandKeyWithoutCharacterMessageLosesNoLaterCharacter) {
  TbxWindowRecord* w = window(100, 100, 100, 100);
  tbx_select_window(w);
  tbx_flush_events(kTbxEveryEvent, 0);
  desktop.input().at(ms(5)).key_down(VK_CONTROL).key('N').key_up(VK_CONTROL).key('A', L'a');
  const uint16_t downs = tbx_event_mask_of(kTbxKeyDown);
  EXPECT_EQ(next(30, downs).message & 0xFF, uintptr_t('n'));
  EXPECT_EQ(next(30, downs).message & 0xFF, uintptr_t('a'));
}

// A window whose key handler asks where the mouse is before it hands the key on, as the
// document windows do; the question pumps the queue.
WNDPROC g_key_handler_next = nullptr;
LRESULT CALLBACK mouse_asking_key_handler(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_KEYDOWN) {
    ShortPoint where{};
    tbx_mouse_position(&where);
  }
  return CallWindowProcA(g_key_handler_next, hwnd, msg, wparam, lparam);
}

TEST_F(EventTest, AKeyHandlerThatAsksForTheMouseGetsItsCommandKeyWhole) {
  TbxWindowRecord* w = window(100, 100, 100, 100);
  tbx_select_window(w);
  tbx_flush_events(kTbxEveryEvent, 0);
  HWND native = tbx_get_native_window(w);
  g_key_handler_next = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(native, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&mouse_asking_key_handler)));
  // Control+Z as the X server gives it: the key's character is the control character.
  desktop.input().at(ms(5)).key_down(VK_CONTROL).key('Z', L'\x1a').key_up(VK_CONTROL);
  const uint16_t downs = tbx_event_mask_of(kTbxKeyDown);
  TbxEventRecord e = next(30, downs);
  EXPECT_EQ(e.message & 0xFF, uintptr_t('z'));
  EXPECT_NE(e.modifiers & kTbxCmdKey, 0);
  EXPECT_EQ(next(0, downs).what, kTbxNullEvent) << "the control character is no second key";
  SetWindowLongPtrA(native, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_key_handler_next));
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyEvents,
                         ::testing::Values(KeyCase{'A', L'a', false, 'a', 0x00}, KeyCase{VK_SPACE, L' ', false, ' ', 0x31},
                                           KeyCase{VK_F1, 0, false, 0x10, 0x7A}, KeyCase{VK_LEFT, 0, false, 0x1C, 0x7B},
                                           KeyCase{'N', L'n', true, 'n', 0x2D},
                                           // The keypad's plus and minus with control give their characters.
                                           KeyCase{VK_ADD, 0, true, '+', 0x45}, KeyCase{VK_SUBTRACT, 0, true, '-', 0x4E},
                                           KeyCase{VK_RETURN, L'\r', false, 0x0D, 0x24},
                                           // Delete as the X server gives it, with a character of its own.
                                           KeyCase{VK_DELETE, L'\x7f', false, 0x7F, 0x75},
                                           // The system character set's bytes, inside and outside Latin-1.
                                           KeyCase{'E', L'\x20ac', false, 0x80, 0x0E},
                                           KeyCase{'E', L'\x2014', false, 0x97, 0x0E},
                                           KeyCase{'E', L'\xe9', false, 0xE9, 0x0E}));

TEST_F(EventTest, ClicksBecomeMouseDownAndUpAtTheGlobalPoint) {
  window(100, 100, 200, 100);
  tbx_flush_events(kTbxEveryEvent, 0);
  desktop.input().at(ms(10)).move_to(POINT{150, 160}).click();
  TbxEventRecord down = next(60, tbx_event_mask_of(kTbxMouseDown) | tbx_event_mask_of(kTbxMouseUp));
  TbxEventRecord up = next(60, tbx_event_mask_of(kTbxMouseDown) | tbx_event_mask_of(kTbxMouseUp));
  EXPECT_EQ(down.what, kTbxMouseDown);
  EXPECT_EQ(down.where.h, 150);
  EXPECT_EQ(down.where.v, 160);
  EXPECT_EQ(up.what, kTbxMouseUp);
  EXPECT_FALSE(tbx_mouse_button_down());
}

TEST_F(EventTest, UpdateEventsComeFrontToBackUntilRedrawn) {
  TbxWindowRecord* back = window(100, 100, 50, 50);
  TbxWindowRecord* front = window(300, 100, 50, 50);
  tbx_flush_events(tbx_event_mask_of(kTbxActivateEvent), 0);
  const uint16_t updates = tbx_event_mask_of(kTbxUpdateEvent);
  TbxEventRecord e = next(0, updates);
  ASSERT_EQ(e.what, kTbxUpdateEvent);
  EXPECT_EQ(e.message, reinterpret_cast<uintptr_t>(front));
  // Not redrawn: asked again.
  EXPECT_EQ(next(0, updates).message, reinterpret_cast<uintptr_t>(front));
  tbx_begin_window_redraw(front);
  tbx_end_window_redraw(front);
  EXPECT_EQ(next(0, updates).message, reinterpret_cast<uintptr_t>(back));
  tbx_begin_window_redraw(back);
  tbx_end_window_redraw(back);
  EXPECT_EQ(next(0, updates).what, kTbxNullEvent);
  tbx_set_current_port(&back->port);
  ShortRect r{0, 0, 5, 5};
  tbx_request_redraw_rect(&r);
  EXPECT_EQ(next(0, updates).message, reinterpret_cast<uintptr_t>(back));
}

TEST_F(EventTest, NullEventAfterTheSleepRunsOut) {
  uint64_t start = plat::Clock::instance().now_ms();
  TbxEventRecord e;
  EXPECT_FALSE(tbx_wait_next_event(kTbxEveryEvent, &e, 30, nullptr));
  EXPECT_EQ(e.what, kTbxNullEvent);
  EXPECT_GE(plat::Clock::instance().now_ms() - start, 500u);
  EXPECT_LT(plat::Clock::instance().now_ms() - start, 520u);
}

TEST_F(EventTest, MouseMovedOnceWhenTheMouseLeavesTheRegion) {
  window(100, 100, 200, 200);
  tbx_flush_events(kTbxEveryEvent, 0);
  TbxRgnHandle region = tbx_new_region();
  ShortRect inside{100, 100, 150, 150};
  tbx_rect_region(region, &inside);
  const uint16_t mask = tbx_event_mask_of(kTbxOsEvent);
  desktop.input().at(ms(10)).move_to(POINT{120, 120});
  desktop.run_until_idle();
  TbxEventRecord e;
  EXPECT_FALSE(tbx_wait_next_event(mask, &e, 6, region));
  desktop.input().at(ms(10)).move_to(POINT{200, 200});
  EXPECT_TRUE(tbx_wait_next_event(mask, &e, 30, region));
  EXPECT_EQ(e.what, kTbxOsEvent);
  EXPECT_EQ(e.message & 0xFF000000u, kTbxMouseMovedMessage);
  EXPECT_EQ(e.where.h, 200);
  EXPECT_FALSE(tbx_wait_next_event(mask, &e, 6, region));
  tbx_free_region(region);
}

TEST_F(EventTest, AProgramFilledQueueElementIsDelivered) {
  TbxEventQueueElement* element = nullptr;
  ASSERT_EQ(tbx_new_event_record(kTbxKeyDown, 81, &element), kTbxNoErr);
  element->what = kTbxKeyDown;
  element->message = 81;
  element->modifiers = kTbxCmdKey;
  TbxEventRecord e = next(0);
  EXPECT_EQ(e.what, kTbxKeyDown);
  EXPECT_EQ(e.message, 81u);
  EXPECT_EQ(e.modifiers, kTbxCmdKey);
}

TEST_F(EventTest, FlushStopsAtAnEventOfTheStopMaskOnly) {
  tbx::post_event(kTbxKeyDown, 'a', 0);
  tbx::post_event(kTbxMouseDown, 0, 0);
  tbx::post_event(kTbxKeyDown, 'b', 0);
  tbx_flush_events(tbx_event_mask_of(kTbxKeyDown), tbx_event_mask_of(kTbxMouseDown));
  EXPECT_EQ(next(0).what, kTbxMouseDown);
  EXPECT_EQ(next(0).message, uintptr_t('b'));
}

TEST_F(EventTest, WheelReachesTheInstalledHandlerWithItsParameters) {
  static int32_t delta = 0;
  static ShortPoint where;
  TbxEventTypeEntry types[] = {{fourcc("menu"), 4}, {fourcc("mous"), 10}};
  auto handler = +[](void*, TbxLayerEvent* event) -> int32_t {
    uint32_t size = 0;
    if (tbx_get_event_parameter(event, fourcc("mwdl"), fourcc("long"), nullptr, 4, &size, &delta) != 0) return -1;
    tbx_get_event_parameter(event, fourcc("mloc"), fourcc("QDpt"), nullptr, 4, &size, &where);
    return 0;
  };
  ASSERT_EQ(tbx_install_event_handler(tbx_application_event_target(), handler, 2, types), kTbxNoErr);
  TbxWindowRecord* w = window(100, 100, 100, 100);
  tbx_mouse_wheel_message(tbx_get_native_window(w), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)),
                          MAKELPARAM(120, 130));
  EXPECT_EQ(delta, -2);
  EXPECT_EQ(where.h, 120);
  EXPECT_EQ(where.v, 130);
}

TEST_F(EventTest, ButtonHeldUntilTheReleaseIsQueued) {
  window(100, 100, 100, 100);
  desktop.input().at(ms(5)).move_to(POINT{150, 150}).press(plat::test::Button::Left);
  next(30, tbx_event_mask_of(kTbxMouseDown));
  EXPECT_TRUE(tbx_mouse_button_held());
  desktop.input().at(ms(5)).release(plat::test::Button::Left);
  int polls = 0;
  while (tbx_mouse_button_held() && polls < 1000) ++polls;
  EXPECT_LT(polls, 1000);
  EXPECT_EQ(next(0, tbx_event_mask_of(kTbxMouseUp)).what, kTbxMouseUp);
}

// A window of a plain class, as the system's own are, that hands no press to the layer; at
// (400, 100), 200 by 150.
HWND window_of_the_system() {
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "TbxEventTestPlainWindow";
    return RegisterClassA(&wc) != 0;
  }();
  if (!registered) return nullptr;
  return CreateWindowExA(0, "TbxEventTestPlainWindow", "other", WS_POPUP | WS_VISIBLE, 400, 100, 200, 150, nullptr,
                         nullptr, nullptr, nullptr);
}

// A run that paints until the button goes down (auto clone, rain) stops wherever the user
// presses: over a window of the system, whose press never reaches the layer, as well as over
// its own.
TEST_F(EventTest, ButtonHeldOverAWindowThatDoesNotHandTheLayerItsPress) {
  window(100, 100, 100, 100);
  HWND other = window_of_the_system();
  ASSERT_NE(other, nullptr);
  tbx_flush_events(kTbxEveryEvent, 0);
  EXPECT_FALSE(tbx_mouse_button_held());
  EXPECT_FALSE(tbx_mouse_button_down());
  desktop.input().at(ms(5)).move_to(POINT{450, 150}).press(plat::test::Button::Left);
  int polls = 0;
  while (!(GetAsyncKeyState(VK_LBUTTON) & 0x8000) && polls < 1000) ++polls;
  ASSERT_LT(polls, 1000);
  EXPECT_TRUE(tbx_mouse_button_held());
  EXPECT_TRUE(tbx_mouse_button_down());
  desktop.input().at(ms(5)).release(plat::test::Button::Left);
  polls = 0;
  while (tbx_mouse_button_held() && polls < 1000) ++polls;
  EXPECT_LT(polls, 1000);
  EXPECT_FALSE(tbx_mouse_button_down());
  DestroyWindow(other);
}

// A quick click over such a window, press and release taken in one look, ends the run too; one
// made before the program last waited for an event does not.
TEST_F(EventTest, AQuickClickOverAWindowThatDoesNotHandTheLayerItsPressIsSeenOnce) {
  window(100, 100, 100, 100);
  HWND other = window_of_the_system();
  ASSERT_NE(other, nullptr);
  auto click_there = [&] {
    desktop.input().at(ms(5)).move_to(POINT{450, 150}).click();
    MSG waiting{};
    int polls = 0;
    while (!PeekMessageA(&waiting, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE) && polls < 1000) ++polls;
    ASSERT_LT(polls, 1000);
  };
  tbx_flush_events(kTbxEveryEvent, 0);
  click_there();
  EXPECT_TRUE(tbx_mouse_button_down());
  EXPECT_FALSE(tbx_mouse_button_down()) << "seen once";
  click_there();
  tbx_peek_event(kTbxEveryEvent, nullptr);
  EXPECT_TRUE(tbx_mouse_button_down()) << "taken by another look in between";
  click_there();
  TbxEventRecord e;
  tbx_wait_next_event(kTbxEveryEvent, &e, 0, nullptr);
  tbx_wait_next_event(kTbxEveryEvent, &e, 0, nullptr);
  EXPECT_FALSE(tbx_mouse_button_down()) << "made before the program waited again";
  DestroyWindow(other);
}

// A release that a loop of the system takes from the queue never reaches the layer; the next
// move, with the button up, lets go as the release would have, so that a drag waiting for the
// release ends.
TEST_F(EventTest, AMoveWithTheButtonUpEndsAPressWhoseReleaseTheLayerNeverSaw) {
  window(100, 100, 100, 100);
  desktop.input().at(ms(5)).move_to(POINT{150, 150}).press(plat::test::Button::Left);
  next(30, tbx_event_mask_of(kTbxMouseDown));
  desktop.input().at(ms(5)).move_to(POINT{160, 160});
  int polls = 0;
  MSG taken{};
  while (!PeekMessageA(&taken, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE) && polls < 1000) ++polls;
  ASSERT_LT(polls, 1000);
  // A move with the button held keeps the press.
  EXPECT_TRUE(tbx_mouse_button_held());
  desktop.input().at(ms(5)).release(plat::test::Button::Left);
  polls = 0;
  while (!PeekMessageA(&taken, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE) && polls < 1000) ++polls;
  ASSERT_LT(polls, 1000);
  EXPECT_TRUE(tbx_mouse_button_held());
  desktop.input().at(ms(5)).move_to(POINT{170, 170});
  polls = 0;
  while (tbx_mouse_button_held() && polls < 1000) ++polls;
  EXPECT_LT(polls, 1000);
  EXPECT_EQ(next(0, tbx_event_mask_of(kTbxMouseUp)).what, kTbxMouseUp);
}

TEST_F(EventTest, CapturedMenuKeysArriveAsKeyDownsWithOption) {
  TbxWindowRecord* w = window(100, 100, 100, 100);
  tbx_select_window(w);
  tbx_flush_events(kTbxEveryEvent, 0);
  tbx_enable_menu_keys(1);
  tbx_reset_menu_key_chars();
  tbx_set_menu_key_char('k', 1);
  tbx_finish_menu_key_chars();
  desktop.input().at(ms(5)).key_down(VK_MENU).key('K', L'k').key_up(VK_MENU);
  TbxEventRecord e = next(30, tbx_event_mask_of(kTbxKeyDown));
  tbx_release_menu_key_chars();
  ASSERT_EQ(e.what, kTbxKeyDown);
  EXPECT_EQ(e.message & 0xFF, uintptr_t('k'));
  EXPECT_EQ((e.message >> 8) & 0xFF, 0x28u);
  EXPECT_TRUE(e.modifiers & kTbxOptionKey);
  // Only one event for the press.
  EXPECT_EQ(next(6, tbx_event_mask_of(kTbxKeyDown)).what, kTbxNullEvent);
}

TEST_F(EventTest, ApplicationActivationCallsTheClipboardBridge) {
  static std::vector<int> operations;
  operations.clear();  // this run's, when the test is repeated
  static TbxInitRecord init;
  init.clipboardBridge = +[](int op, int, HDC, void*, uint32_t, void*, int32_t*) {
    operations.push_back(op);
    return 1;
  };
  ASSERT_TRUE(tbx_init_layer(&init));
  TbxWindowRecord* w = window(100, 100, 50, 50);
  tbx_flush_events(kTbxEveryEvent, 0);
  tbx_app_activated(0);
  tbx_app_activated(1);
  init.clipboardBridge = nullptr;
  EXPECT_EQ(operations, (std::vector<int>{3, 4}));
  TbxEventRecord off = next(0), on = next(0);
  EXPECT_EQ(off.what, kTbxActivateEvent);
  EXPECT_EQ(off.modifiers & kTbxActiveFlag, 0);
  EXPECT_EQ(on.message, reinterpret_cast<uintptr_t>(w));
  EXPECT_EQ(on.modifiers & kTbxActiveFlag, kTbxActiveFlag);
}

// The artist clicked a palette last, then switched to another program and back: the palette lies
// at the head of the window list, yet the document is the one that loses and regains the
// activation, and every shown palette goes inactive and comes back in the palettes' look.
TEST_F(EventTest, ApplicationActivationGoesToTheFrontDocumentPastAPaletteInFront) {
  TbxWindowRecord* document = window(50, 50, 200, 200);
  const ShortRect bounds{100, 400, 200, 600};
  TbxWindowRecord* palette = tbx_new_window(&bounds, reinterpret_cast<const unsigned char*>(""), true,
                                            kTbxPaletteFrameProc, kTbxInFront, true, 0);
  ASSERT_TRUE(document && palette);
  tbx_select_window(document);
  tbx_select_window(palette);
  ASSERT_EQ(tbx_front_window(), palette);
  ASSERT_TRUE(document->hilited && palette->hilited);
  tbx_flush_events(kTbxEveryEvent, 0);
  tbx_app_activated(0);
  EXPECT_FALSE(document->hilited);
  EXPECT_FALSE(palette->hilited);
  TbxEventRecord off = next(0, tbx_event_mask_of(kTbxActivateEvent));
  EXPECT_EQ(off.what, kTbxActivateEvent);
  EXPECT_EQ(off.message, reinterpret_cast<uintptr_t>(document));
  EXPECT_EQ(off.modifiers & kTbxActiveFlag, 0);
  tbx_app_activated(1);
  EXPECT_TRUE(document->hilited);
  EXPECT_TRUE(palette->hilited);
  TbxEventRecord on = next(0, tbx_event_mask_of(kTbxActivateEvent));
  EXPECT_EQ(on.what, kTbxActivateEvent);
  EXPECT_EQ(on.message, reinterpret_cast<uintptr_t>(document));
  EXPECT_EQ(on.modifiers & kTbxActiveFlag, kTbxActiveFlag);
  EXPECT_EQ(next(0, tbx_event_mask_of(kTbxActivateEvent)).what, kTbxNullEvent);
}

}  // namespace

namespace {

// A modal loop takes events without waiting; what is drawn into its window between events (a
// field's new text, a button let go before a long action in another port) must still reach the
// screen when the queue is next found empty, not only after the next event.
TEST_F(EventTest, AnEmptyTakeOfEventsShowsWhatWasDrawnBetweenEvents) {
  TbxWindowRecord* w = window(100, 100, 200, 150);
  ASSERT_NE(w, nullptr);
  tbx_set_current_port(&w->port);
  auto empty_takes = [&] {
    for (int i = 0; i < 2; ++i) {
      desktop.clock().advance(ms(20));
      TbxEventRecord e{};
      tbx_take_next_event(0, &e);
    }
  };
  for (int i = 0; i < 3; ++i) next(2);
  empty_takes();
  desktop.run_until_idle();
  const uint32_t before = desktop.screen_pixel({120, 120}) & 0xFFFFFF;
  ShortRect r{10, 10, 40, 60};
  tbx_invert_rect(&r);
  empty_takes();
  desktop.run_until_idle();
  EXPECT_EQ(desktop.screen_pixel({120, 120}) & 0xFFFFFF, ~before & 0xFFFFFF);
}

TEST_F(EventTest, KeyMapFollowsHeldKeysByToolboxCode) {
  TbxWindowRecord* w = window(100, 100, 100, 100);
  tbx_select_window(w);
  desktop.input().at(ms(5)).key_down(VK_SPACE, L' ');
  next(30, tbx_event_mask_of(kTbxKeyDown));
  uint8_t keys[16];
  tbx_read_key_states(keys);
  EXPECT_TRUE(keys[49 / 8] & (1 << (49 % 8)));
  desktop.input().at(ms(5)).key_up(VK_SPACE);
  next(30, tbx_event_mask_of(kTbxKeyUp));
  tbx_read_key_states(keys);
  EXPECT_FALSE(keys[49 / 8] & (1 << (49 % 8)));
}

// Brings the window to the front with an empty queue and puts proc before its own procedure.
HWND front_window_handled_by(TbxWindowRecord* w, WNDPROC proc, WNDPROC* next) {
  tbx_select_window(w);
  tbx_flush_events(kTbxEveryEvent, 0);
  HWND native = tbx_get_native_window(w);
  *next = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(native, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
  return native;
}

// A window whose press handler asks whether a key is held and where the pointer is before it
// is done, as the document windows do; the order in which the press and the release are
// handled is noted.
WNDPROC g_press_handler_next = nullptr;
std::vector<std::string>* g_press_order = nullptr;
LRESULT CALLBACK key_asking_press_handler(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_LBUTTONDOWN) {
    g_press_order->push_back("press");
    uint8_t keys[16] = {};
    tbx_read_key_states(keys);
    ShortPoint where{};
    tbx_mouse_position(&where);
    g_press_order->push_back("press done");
  } else if (msg == WM_LBUTTONUP) {
    g_press_order->push_back("release");
  }
  return CallWindowProcA(g_press_handler_next, hwnd, msg, wparam, lparam);
}

TEST_F(EventTest, APressHandlerThatAsksForTheKeysIsDoneBeforeTheReleaseIsHandled) {
  std::vector<std::string> order;
  g_press_order = &order;
  HWND native = front_window_handled_by(window(100, 100, 200, 100), &key_asking_press_handler, &g_press_handler_next);
  desktop.input().at(ms(5)).move_to(POINT{150, 160}).click();
  const uint16_t clicks = tbx_event_mask_of(kTbxMouseDown) | tbx_event_mask_of(kTbxMouseUp);
  EXPECT_EQ(next(60, clicks).what, kTbxMouseDown);
  EXPECT_EQ(next(60, clicks).what, kTbxMouseUp);
  EXPECT_EQ(order, (std::vector<std::string>{"press", "press done", "release"}));
  // A question about the button itself still sees the release, so drags that wait for it end.
  EXPECT_FALSE(tbx_mouse_button_held());
  SetWindowLongPtrA(native, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_press_handler_next));
  g_press_order = nullptr;
}

// A window that notes the order in which its pointer messages are handled.
WNDPROC g_pointer_log_next = nullptr;
std::vector<std::string>* g_pointer_log = nullptr;
LRESULT CALLBACK pointer_logging_handler(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_LBUTTONDOWN) g_pointer_log->push_back("press");
  else if (msg == WM_LBUTTONUP) g_pointer_log->push_back("release");
  else if (msg == WM_MOUSEMOVE) g_pointer_log->push_back("move " + std::to_string(static_cast<int16_t>(LOWORD(lparam))));
  return CallWindowProcA(g_pointer_log_next, hwnd, msg, wparam, lparam);
}

// A busy operation asks where the pointer is while a stroke waits in the queue behind it: the
// moves of the stroke must not be handled before its press, or the stroke sees none of them.
TEST_F(EventTest, AskingForThePointerHandsNoMoveOnAheadOfAWaitingPress) {
  std::vector<std::string> order;
  g_pointer_log = &order;
  HWND native = front_window_handled_by(window(100, 100, 200, 100), &pointer_logging_handler, &g_pointer_log_next);
  desktop.input().at(ms(5)).move_to(POINT{150, 160}).press(plat::test::Button::Left).move_to(POINT{170, 160})
      .move_to(POINT{190, 160}).release(plat::test::Button::Left);
  plat::Clock::instance().sleep_ms(10);
  ShortPoint where{};
  tbx_mouse_position(&where);
  const uint16_t clicks = tbx_event_mask_of(kTbxMouseDown) | tbx_event_mask_of(kTbxMouseUp);
  EXPECT_EQ(next(60, clicks).what, kTbxMouseDown);
  EXPECT_EQ(next(60, clicks).what, kTbxMouseUp);
  // The pointer's last place, where the press dragged it, is handled after the press.
  const auto press = std::find(order.begin(), order.end(), "press");
  const auto last_move = std::find_if(order.rbegin(), order.rend(), [](const std::string& m) {
    return m.rfind("move ", 0) == 0;
  });
  ASSERT_NE(press, order.end());
  ASSERT_NE(last_move, order.rend());
  EXPECT_GT(order.rend() - last_move - 1, press - order.begin()) << ::testing::PrintToString(order);
  EXPECT_EQ(order.back(), "release");
  SetWindowLongPtrA(native, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pointer_log_next));
  g_pointer_log = nullptr;
}

// A window whose key handler asks whether the space bar is held, as the document windows do,
// while a close request for it waits in the queue: the order of the key and the close is noted.
WNDPROC g_closing_key_handler_next = nullptr;
std::vector<std::string>* g_close_order = nullptr;
LRESULT CALLBACK key_asking_closable_handler(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_KEYDOWN) {
    g_close_order->push_back("key");
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    uint8_t keys[16] = {};
    tbx_read_key_states(keys);
    ShortPoint where{};
    tbx_mouse_position(&where);
    g_close_order->push_back("key done");
  } else if (msg == WM_CLOSE) {
    g_close_order->push_back("close");
    return 0;
  }
  return CallWindowProcA(g_closing_key_handler_next, hwnd, msg, wparam, lparam);
}

TEST_F(EventTest, AKeyHandlerThatAsksForTheKeysIsDoneBeforeAWaitingCloseIsHandled) {
  TbxWindowRecord* w = window(100, 100, 200, 100);
  tbx_select_window(w);
  tbx_flush_events(kTbxEveryEvent, 0);
  HWND native = tbx_get_native_window(w);
  std::vector<std::string> order;
  g_close_order = &order;
  g_closing_key_handler_next = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(native, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&key_asking_closable_handler)));
  desktop.input().at(ms(5)).key_down(VK_SPACE, L' ');
  next(30, tbx_event_mask_of(kTbxKeyDown));
  next(5, kTbxEveryEvent);  // the close comes at the next look
  EXPECT_EQ(order, (std::vector<std::string>{"key", "key done", "close"}));
  desktop.input().at(ms(5)).key_up(VK_SPACE);
  next(30, tbx_event_mask_of(kTbxKeyUp));
  SetWindowLongPtrA(native, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_closing_key_handler_next));
  g_close_order = nullptr;
}

}  // namespace
namespace {

// The program busy for twelve seconds after a click and a key were made: their events carry the
// ticks at which they were made, not when the program came to them, so what is timed from a
// press (a test stroke's samples, a double click) starts at the press.
TEST_F(EventTest, EventsTakenLateKeepTheTicksTheirMessagesWereMadeAt) {
  TbxWindowRecord* w = window(100, 100, 200, 100);
  tbx_select_window(w);
  tbx_flush_events(kTbxEveryEvent, 0);
  const uint32_t made = tbx_ticks_since_start();
  desktop.input().at(ms(10)).move_to(POINT{150, 160}).click().key('A', L'a');
  plat::Clock::instance().sleep_ms(12000);
  const uint16_t mask = tbx_event_mask_of(kTbxMouseDown) | tbx_event_mask_of(kTbxMouseUp) | tbx_event_mask_of(kTbxKeyDown);
  const TbxEventRecord down = next(60, mask);
  const TbxEventRecord up = next(60, mask);
  const TbxEventRecord key = next(60, mask);
  ASSERT_EQ(down.what, kTbxMouseDown);
  ASSERT_EQ(up.what, kTbxMouseUp);
  ASSERT_EQ(key.what, kTbxKeyDown);
  for (const TbxEventRecord& e : {down, up, key}) {
    EXPECT_GE(e.when, made);
    EXPECT_LE(e.when, made + 6);
  }
  EXPECT_GT(tbx_ticks_since_start(), made + 600);
}

}  // namespace
