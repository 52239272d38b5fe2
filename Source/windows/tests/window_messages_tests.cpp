// The messages the document window's native window and its edit area's child window answer, sent
// the way the system sends them and watched with the message spy; the surround and the layer
// adjuster's marks read back from the pixels they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/files/preference_fields.h"
#include "clock.h"
#include "commands/menu_state.h"
#include "document/layers/layer_creation.h"
#include "document/layers/layer_indicators.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "transform/transform_mapping.h"
#include "port_pixels.h"
#include "tbx_event.h"
#include "tile_engine_run.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/BrslWinEditArea.h"
#include "windows/document_lifecycle.h"
#include "app/frame/menu_bars.h"
#include "commands/CommandInvocation.h"
#include "commands/actions/command_actions.h"
#include "windows/edit_area_update.h"
#include "windows/tests/windows_fixture.h"
#include "windows/view_settings.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"

namespace {

using plat::test::ms;
using windowstest::MdiDocuments;
using windowstest::WindowsTest;

TEST(WheelNotches, EveryDeltaCountsAndTheRemainderCarriesToTheNext) {
  struct Case {
    std::vector<int32_t> deltas;
    std::vector<int32_t> notches;
  };
  const Case cases[] = {
      {{120}, {1}},
      {{60, 60}, {0, 1}},
      {{240}, {2}},
      {{-60, -60}, {0, -1}},
      {{90, 90, 90, 90}, {0, 1, 1, 1}},
      {{100, -40, 60}, {0, 0, 1}},
      {{-250, 10}, {-2, 0}},
  };
  for (const Case& c : cases) {
    wheel_remainder() = 0;
    for (size_t i = 0; i < c.deltas.size(); ++i)
      EXPECT_EQ(wheel_notches(c.deltas[i]), c.notches[i]) << "delta " << i << " of a case starting " << c.deltas[0];
  }
  wheel_remainder() = 0;
}

class WindowMessages : public WindowsTest {
 protected:
  void TearDown() override {
    main_menus_disabled() = false;
    open_windows_maximised() = 0;
    WindowsTest::TearDown();
  }
  static HWND native_of(canvas* c) { return tbx_get_native_window(c->port); }
  static HWND child_of(canvas* c) { return static_cast<BrslWinEditArea*>(c->window->GetEditArea())->GetChildWindow(); }
};

TEST_F(WindowMessages, ADocumentWindowKeepsRoomForItsControls) {
  canvas* c = open(300, 200, "Portrait");
  MINMAXINFO info{};
  SendMessageA(native_of(c), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 40);
  EXPECT_EQ(info.ptMinTrackSize.y, 60);
}

TEST_F(WindowMessages, SystemCommandsSwitchDocumentsAndNoteTheMaximisedPreference) {
  canvas* first = open(300, 200, "First");
  canvas* second = open(300, 200, "Second");
  ASSERT_EQ(current_canvas, second);
  SendMessageA(native_of(second), WM_SYSCOMMAND, 0xF040, 0);
  EXPECT_EQ(current_canvas, first);
  SendMessageA(native_of(first), WM_SYSCOMMAND, SC_PREVWINDOW, 0);
  EXPECT_EQ(current_canvas, second);

  SendMessageA(native_of(second), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_EQ(open_windows_maximised(), 1);
  SendMessageA(native_of(second), WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(open_windows_maximised(), 0);

  // A modal state leaves them all alone.
  main_menus_disabled() = true;
  EXPECT_EQ(SendMessageA(native_of(second), WM_SYSCOMMAND, 0xF040, 0), 0);
  SendMessageA(native_of(second), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_EQ(current_canvas, second);
  EXPECT_EQ(open_windows_maximised(), 0);
}

TEST_F(WindowMessages, ADocumentMadeCurrentWhileMinimisedComesBackAtItsSize) {
  canvas* first = open(300, 200, "First");
  canvas* second = open(300, 200, "Second");
  RECT before{};
  GetWindowRect(native_of(first), &before);
  ShowWindow(native_of(first), SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(native_of(first)));
  set_current_document(first);
  EXPECT_EQ(current_canvas, first);
  EXPECT_FALSE(IsIconic(native_of(first)));
  RECT after{};
  GetWindowRect(native_of(first), &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  // The next-document command reaches a minimised one the same way.
  ShowWindow(native_of(second), SW_MINIMIZE);
  SendMessageA(native_of(first), WM_SYSCOMMAND, 0xF040, 0);
  EXPECT_EQ(current_canvas, second);
  EXPECT_FALSE(IsIconic(native_of(second)));
  // The Window menu's item of the front document, minimised, brings it back too.
  ShowWindow(native_of(second), SW_MINIMIZE);
  const auto& listed = window_menu_documents();
  const auto at = std::find(listed.begin(), listed.end(), second->window->GetEditArea());
  ASSERT_NE(at, listed.end());
  menu_bar_globals().window_menu_first_document_item = 5;
  CommandInvocation choice{};
  choice.perform = 1;
  choice.menu_id = 310;
  choice.item = static_cast<int16_t>(5 + (at - listed.begin()));
  window_set_current_image_command(&choice);
  EXPECT_EQ(current_canvas, second);
  EXPECT_FALSE(IsIconic(native_of(second)));
}

TEST_F(WindowMessages, TheCloseBoxClosesAnUnchangedDocumentExceptInAModalState) {
  canvas* c = open(300, 200, "Sketch");
  main_menus_disabled() = true;
  EXPECT_EQ(SendMessageA(native_of(c), WM_CLOSE, 0, 0), 0);
  EXPECT_EQ(current_canvas, c);
  EXPECT_EQ(windowstest::released_canvases, 0);
  main_menus_disabled() = false;
  SendMessageA(native_of(c), WM_CLOSE, 0, 0);
  EXPECT_EQ(current_canvas, nullptr);
  EXPECT_EQ(windowstest::released_canvases, 1);
}

TEST_F(WindowMessages, TheEditAreaAnswersThePenAndPointerQueriesItself) {
  canvas* c = open(300, 200, "Sketch");
  HWND child = child_of(c);
  // Press-and-hold, taps, barrel buttons, flicks and the touch switches all off.
  EXPECT_EQ(SendMessageA(child, 0x2CC, 0, 0), 0x198319);
  EXPECT_EQ(SendMessageA(child, WM_SETCURSOR, reinterpret_cast<WPARAM>(child), HTCLIENT), 1);
  EXPECT_EQ(SendMessageA(child, WM_MOUSELEAVE, 0, 0), 1);
}

TEST_F(WindowMessages, AClosingDocumentAnswersEveryMessageWithNothing) {
  canvas* c = open(300, 200, "Sketch");
  c->window->closing = true;
  MINMAXINFO info{};
  EXPECT_EQ(SendMessageA(native_of(c), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_EQ(info.ptMinTrackSize.x, 0);
  EXPECT_EQ(SendMessageA(child_of(c), 0x2CC, 0, 0), 0);
  EXPECT_EQ(SendMessageA(child_of(c), WM_SETCURSOR, 0, HTCLIENT), 0);
  c->window->closing = false;
}

// The help tag waits a sixth of a second after the pointer stops over the document, and a
// pointer that has not moved does not start the wait again.
TEST_F(WindowMessages, TheHelpTagTimerRunsASixthOfASecondFromTheLastNewPoint) {
  canvas* c = open(300, 200, "Sketch");
  HWND native = native_of(c);
  plat::test::MessageSpy& spy = desktop.spy(native);
  desktop.input().at(ms(desktop.clock().now() + 1)).move_to(native, POINT{60, 60});
  desktop.run_input();
  spy.clear();
  SendMessageA(native, WM_SETCURSOR, reinterpret_cast<WPARAM>(native), HTCLIENT);
  desktop.clock().advance(ms(150));
  SendMessageA(native, WM_SETCURSOR, reinterpret_cast<WPARAM>(native), HTCLIENT);  // the same point
  desktop.clock().advance(ms(10));
  auto timers = [&] {
    int n = 0;
    for (UINT m : spy.messages()) n += m == WM_TIMER;
    return n;
  };
  EXPECT_EQ(timers(), 0);
  desktop.clock().advance(ms(20));
  EXPECT_EQ(timers(), 1);
  desktop.clock().advance(ms(400));
  EXPECT_EQ(timers(), 1);  // the timer ends itself when it fires
}

// The surround paints exactly the view outside the image, whichever way the image lies in it.
TEST_F(WindowMessages, TheSurroundCoversTheViewOutsideTheImageOnly) {
  canvas* c = open(300, 200, "Sketch");
  auto* area = static_cast<BrslWinEditArea*>(c->window->GetEditArea());
  HWND child = area->GetChildWindow();
  const ShortRect v = area->ViewRect();
  const int16_t w = static_cast<int16_t>(v.right - v.left), h = static_cast<int16_t>(v.bottom - v.top);
  ASSERT_GT(w, 40);
  ASSERT_GT(h, 40);
  auto at = [&](int dt, int dl, int db, int dr) {
    return ShortRect{static_cast<int16_t>(v.top + dt), static_cast<int16_t>(v.left + dl),
                     static_cast<int16_t>(v.bottom - db), static_cast<int16_t>(v.right - dr)};
  };
  struct Case {
    const char* name;
    ShortRect image;
  };
  const Case cases[] = {
      {"full width", at(10, 0, 12, 0)},
      {"full height", at(0, 14, 0, 8)},
      {"inside", at(10, 14, 12, 8)},
      {"covering", v},
      {"no image", ShortRect{0, 0, 0, 0}},
  };
  constexpr uint32_t kWhite = 0x00FFFFFF;
  const uint32_t grey = surround_color() & 0x00FFFFFF;
  for (const Case& k : cases) {
    HDC dc = GetDC(child);
    const RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(child, dc);
    area->viewState.visibleImageRect = k.image;
    area->PaintSurround();
    const bool empty = k.image.top == 0 && k.image.left == 0 && k.image.bottom == 0 && k.image.right == 0;
    int wrong = 0;
    for (int16_t y = 0; y < h; y += 3)
      for (int16_t x = 0; x < w; x += 3) {
        const int16_t dv = static_cast<int16_t>(y + v.top), dh = static_cast<int16_t>(x + v.left);
        const bool inside = !empty && dv >= k.image.top && dv < k.image.bottom && dh >= k.image.left &&
                            dh < k.image.right;
        wrong += (desktop.window_pixel(child, POINT{x, y}) & 0x00FFFFFF) != (inside ? kWhite : grey);
      }
    EXPECT_EQ(wrong, 0) << k.name;
  }
}

class LayerMarks : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    ASSERT_TRUE(tiles_.start("layer_marks"));
    c = create_document_canvas(120, 90, "/tmp/layer_marks.rif", 72.0, 0, 0, 0, 0x00FFFFFF, false);
    ASSERT_TRUE(open_document_window(c, false, ""));
    area = current_edit_area();
    ASSERT_NE(area, nullptr);
    saved_indicators_ = show_layer_indicators();
    show_layer_indicators() = 1;
  }
  void TearDown() override {
    show_layer_indicators() = saved_indicators_;
    WindowsTest::TearDown();
    tiles_.stop();
  }
  layer* add_layer(int16_t left, int16_t top, int16_t width, int16_t height) {
    layer* l = create_layer_at_rect(c, left, top, width, height, false, false, 0, false, false, false);
    EXPECT_NE(l, nullptr);
    if (!l) return nullptr;
    l->selected = 1;
    // The window's first paint, before any marks are drawn over it.
    corner_pixels(l);
    return l;
  }
  // The window's pixels two along the top edge from the layer's top-left corner (where a corner
  // mark runs) and three above the middle of its top edge (where a handle's frame runs).
  std::vector<uint32_t> corner_pixels(const layer* l) {
    const ShortPoint corner = area->DocPointToWindow(ShortPoint{l->bounds.top, l->bounds.left});
    const ShortPoint edge = area->DocPointToWindow(
        ShortPoint{l->bounds.top, static_cast<int16_t>((l->bounds.left + l->bounds.right) / 2)});
    return {testkit::port_pixel(desktop, c->port, corner.h + 2, corner.v),
            testkit::port_pixel(desktop, c->port, edge.h, edge.v - 3)};
  }

  riptest::TileEngineRun tiles_;
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  uint8_t saved_indicators_ = 0;
};

// A selected plain layer gets corner marks (not handles): its corner changes, the middle of its
// edge does not, and drawing them again gives the pixels back.
TEST_F(LayerMarks, ASelectedLayerGetsCornerMarksThatASecondDrawingTakesAway) {
  layer* l = add_layer(20, 15, 60, 40);
  ASSERT_NE(l, nullptr);
  const std::vector<uint32_t> before = corner_pixels(l);
  draw_layer_adjuster_marks(area, c);
  const std::vector<uint32_t> marked = corner_pixels(l);
  EXPECT_NE(marked[0], before[0]);
  EXPECT_EQ(marked[1], before[1]);
  draw_layer_adjuster_marks(area, c);
  EXPECT_EQ(corner_pixels(l), before);
}

TEST_F(LayerMarks, HiddenUnselectedOrUnindicatedLayersAndTwoTransformedOnesGetNone) {
  layer* l = add_layer(20, 15, 60, 40);
  ASSERT_NE(l, nullptr);
  const std::vector<uint32_t> before = corner_pixels(l);
  struct Case {
    const char* name;
    void (*set)(layer*, layer*);
  };
  layer* other = add_layer(70, 50, 30, 30);
  ASSERT_NE(other, nullptr);
  other->selected = 0;
  const Case cases[] = {
      {"hidden", [](layer* a, layer*) { a->flags |= kItemHidden; }},
      {"not selected", [](layer* a, layer*) { a->selected = 0; }},
      {"indicators off", [](layer*, layer*) { show_layer_indicators() = 0; }},
      {"two transformed", [](layer* a, layer* b) {
         a->transform_state = transform_in_progress;
         b->transform_state = transform_in_progress;
         b->selected = 1;
       }},
  };
  for (const Case& k : cases) {
    k.set(l, other);
    draw_layer_adjuster_marks(area, c);
    EXPECT_EQ(corner_pixels(l), before) << k.name;
    l->flags &= ~kItemHidden;
    l->selected = 1;
    l->transform_state = transform_none;
    other->transform_state = transform_none;
    other->selected = 0;
    show_layer_indicators() = 1;
  }
  // One transformed layer alone gets handles, the middle of its edge included.
  l->transform_state = transform_in_progress;
  draw_layer_adjuster_marks(area, c);
  EXPECT_NE(corner_pixels(l)[1], before[1]);
  draw_layer_adjuster_marks(area, c);
  l->transform_state = transform_none;
}

// A turned reference layer gets its handles on the turned outline of its source: a square
// turned by 45 degrees about its centre has a handle at the top of the diamond and none at the
// corner of its bounds.
TEST_F(LayerMarks, ATurnedReferenceLayerHasItsHandlesOnItsTurnedOutline) {
  layer* source = add_layer(20, 15, 40, 40);
  ASSERT_NE(source, nullptr);
  source->selected = 0;
  layer* l = add_layer(11, 6, 58, 58);
  ASSERT_NE(l, nullptr);
  l->bounds = ShortRect{6, 11, 64, 69};
  l->transform_state = transform_in_progress;
  l->transform_source = source;
  constexpr int32_t kHalfRoot2 = 46341;  // cos 45 and sin 45 in 16.16
  constexpr int32_t kTopY = 440117;      // 35 - 20 * sqrt 2, where the source's top-left corner goes
  const int32_t values[12] = {20 << 16,   15 << 16,    kHalfRoot2, -kHalfRoot2, kHalfRoot2, kHalfRoot2,
                              kHalfRoot2, kHalfRoot2, -kHalfRoot2, kHalfRoot2,  40 << 16,   kTopY};
  for (int i = 0; i < 12; ++i) set_transform_value(l->transform_values, i, values[i]);
  const ShortPoint top = area->DocFixedToWindowPoint(FixedPoint{40 << 16, kTopY});
  const ShortPoint box = area->DocPointToWindow(ShortPoint{l->bounds.top, l->bounds.left});
  const auto pixels = [&] {
    return std::vector<uint32_t>{testkit::port_pixel(desktop, c->port, top.h, top.v - 3),
                                 testkit::port_pixel(desktop, c->port, box.h - 3, box.v)};
  };
  const std::vector<uint32_t> before = pixels();
  draw_layer_adjuster_marks(area, c);
  const std::vector<uint32_t> marked = pixels();
  EXPECT_NE(marked[0], before[0]);
  EXPECT_EQ(marked[1], before[1]);
  draw_layer_adjuster_marks(area, c);
  EXPECT_EQ(pixels(), before);
  l->transform_state = transform_none;
  l->transform_source = nullptr;
}

// A document's icon shows none of its picture: a press anywhere on it picks no colour, even with
// the dropper, which picks whatever the modifiers, so the press goes on to make it current.
TEST_F(WindowMessages, APressOnADocumentsIconNeverPicksAColour) {
  ASSERT_NE(tbx_init_record(), nullptr);
  MdiDocuments mdi;
  canvas* first = open(300, 200, "First");
  open(300, 200, "Second");
  ShowWindow(native_of(first), SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(native_of(first)));
  select_tool(Vantyr::Brisal::Tools::kDropperTool);
  DocMousePoint press;
  press.InitForWindow(first->port);
  int picked = 0;
  for (uint16_t modifiers : {0x0000, 0x0800, 0x0100, 0x0A00})
    for (int v = -30; v <= 40; v += 5)
      for (int h = -10; h <= 200; h += 5) {
        press.modifiers = modifiers;
        press.window_h = h;
        press.window_v = v;
        picked += first->window->GetEditArea()->HandleColorPickClick(press) == 0;
      }
  select_tool(Vantyr::Brisal::Tools::kBrushTool);
  EXPECT_EQ(picked, 0);
}

// The program busy for twelve seconds at the first move: the press behind it waits in the queue.
// Each press is turned into the view's press record as the view does it.
struct LatePress {
  bool held = false;
  uint32_t move_ms = 0;  // when the move was made
  std::vector<uint32_t> ticks;
};
LatePress& late_press() {
  static LatePress state;
  return state;
}

LRESULT late_press_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_MOUSEMOVE && !late_press().held) {
    late_press().held = true;
    late_press().move_ms = static_cast<uint32_t>(GetMessageTime());
    plat::Clock::instance().sleep_ms(12000);
  }
  if (message == WM_LBUTTONDOWN) {
    DocMousePoint press;
    press.InitFromMouseMessage(window, wparam, lparam);
    late_press().ticks.push_back(press.ticks);
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

// What follows a press (a tablet stroke's packets, a second click) is timed from when the press
// was made, not from when the busy program came to it; a message sent to the window straight is
// timed as it is handled.
TEST_F(WindowMessages, APressHandledLateKeepsTheTickItWasMadeAt) {
  late_press() = LatePress{};
  WNDCLASSA wc{};
  wc.lpfnWndProc = late_press_proc;
  wc.lpszClassName = "LatePressTest";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "LatePressTest", "late", WS_POPUP | WS_VISIBLE, 40, 30, 200, 150, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  desktop.input().at(ms(10)).move_to(window, POINT{20, 25}).after(ms(5)).press(plat::test::Button::Left);
  desktop.input().after(ms(5)).release(plat::test::Button::Left);
  desktop.run_input();
  ASSERT_TRUE(late_press().held);
  ASSERT_EQ(late_press().ticks.size(), 1u);
  const uint32_t pressed_ms = late_press().move_ms + 5;
  EXPECT_NEAR(static_cast<double>(late_press().ticks[0]), pressed_ms * 60.0 / 1000.0, 1.0);
  EXPECT_LT(late_press().ticks[0] + 600, tbx_ticks_since_start());

  SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(70, 60));
  ASSERT_EQ(late_press().ticks.size(), 2u);
  EXPECT_EQ(late_press().ticks[1], tbx_ticks_since_start());
  DestroyWindow(window);
}

}  // namespace
