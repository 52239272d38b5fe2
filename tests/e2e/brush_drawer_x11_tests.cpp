// The brush drawer on the X11 backend, on an X server of the test's own: the program starts with
// the drawer shut along the main window's left edge, only its strip in view. The server's pointer
// opens it by the strip's button, which shows the category tabs and the variants of the current
// category; a stroke painted in a new document then shows its brush at the top of the strip's
// column of recent brushes, and a variant dragged from the list onto the strip's foot joins the
// favourites; last, the colour-management dialog opens over the palettes and the drawer from its
// menu command and Cancel leaves its settings as they were. The whole screen, with and without
// the dialog, is written as PNG files for people to look at (BRISAL_SCREENSHOT_DIR or the test's
// scratch folder).
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "app/text/pstring_helpers.h"
#include "color/cm_settings.h"
#include "commands/command_table.h"
#include "brushes/selectors/variant_lists.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "files/file_commands.h"
#include "Framework/DrawerSources.h"
#include "Framework/ItemFactory.h"
#include "Framework/Win/BrushList.h"
#include "Framework/Win/BrushMRU.h"
#include "Framework/Win/Button.h"
#include "Framework/Win/Dialog.h"
#include "Framework/Win/Tabs.h"
#include "Framework/Windows/Win/Drawer.h"
#include "png_image.h"
#include "private_x_server.h"
#include "kept_brush.h"
#include "program_run.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"
#include "round_brush.h"
#include "tbx_dialog_answers.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/BrslWinEditArea.h"
#include "windows/document_lifecycle.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using namespace Vantyr::Brisal::Framework;
using e2e::picture_dir;
using e2e::ProgramRun;
using e2e::Ticker;
using e2e::x_screen;

constexpr uint32_t kInk = 0x00204090;

// The drawer of the shipped layouts, with its button and its column of recent brushes.
struct ShippedDrawer {
  Win::Drawer* drawer = nullptr;
  Win::Button* button = nullptr;
  Win::Brush_MRU* recent = nullptr;
  Win::BrushList* list = nullptr;
  Win::Tabs* tabs = nullptr;
};

ShippedDrawer find_drawer() {
  ShippedDrawer found;
  for (IFrameworkObject* top : ItemFactory::Instance()->Collected())
    if (auto* drawer = dynamic_cast<Win::Drawer*>(top)) {
      found.drawer = drawer;
      for (IFrameworkObject* child : drawer->GetChildren()) {
        if (auto* button = dynamic_cast<Win::Button*>(child)) found.button = button;
        if (auto* recent = dynamic_cast<Win::Brush_MRU*>(child)) found.recent = recent;
        if (auto* list = dynamic_cast<Win::BrushList*>(child)) found.list = list;
        if (auto* tabs = dynamic_cast<Win::Tabs*>(child)) found.tabs = tabs;
      }
    }
  return found;
}

RECT screen_rect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// The part of a screen rectangle that lies on the server's screen.
RECT on_screen(Display* dpy, RECT r) {
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, DisplayWidth(dpy, DefaultScreen(dpy)));
  r.bottom = std::min<LONG>(r.bottom, DisplayHeight(dpy, DefaultScreen(dpy)));
  return r;
}

BOOL CALLBACK find_child_with_text(HWND child, LPARAM wanted) {
  auto* search = reinterpret_cast<std::pair<const wchar_t*, HWND>*>(wanted);
  wchar_t text[64] = {};
  GetWindowTextW(child, text, 64);
  if (std::wstring(text) != search->first) return TRUE;
  search->second = child;
  return FALSE;
}

HWND child_with_text(HWND window, const wchar_t* text) {
  std::pair<const wchar_t*, HWND> search{text, nullptr};
  EnumChildWindows(window, &find_child_with_text, reinterpret_cast<LPARAM>(&search));
  return search.second;
}

class BrushDrawerX11 : public ProgramRun {};

TEST_F(BrushDrawerX11, TheStripsButtonOpensTheDrawerAndAStrokeShowsItsBrushAmongTheRecent) {
  // A screen as tall as a person's, for the drawer's whole height.
  plat::test::PrivateXServer server("1280x1024x24");
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  int step = 0;
  ShippedDrawer shipped;
  canvas* doc = nullptr;
  bool shut_at_start = false, opened = false, list_filled = false;
  size_t recorded = 0, favorites_count = 0;
  std::string favourite, dragged;
  bool recent_shown = false;
  RECT body_shut{}, body_open{}, dialog_rect{};
  int32_t travel = -1;
  POINT from{}, to{}, drag_from{}, drag_to{};
  plat::test::RgbImage screen, strip_shut, list_open, with_dialog, under_dialog;
  e2e::TickWait wait;
  e2e::XTickDrag stroke;
  auto whole_screen = [&] {
    return x_screen(probe, RECT{0, 0, DisplayWidth(probe, DefaultScreen(probe)), DisplayHeight(probe, DefaultScreen(probe))});
  };
  // The list's rows on the window colour, with their names in grey.
  auto names_in = [](const plat::test::RgbImage& list) {
    int text = 0;
    for (size_t i = 0; i + 2 < list.rgb.size(); i += 3)
      if (list.rgb[i] == list.rgb[i + 1] && list.rgb[i] == list.rgb[i + 2] && list.rgb[i] < 0xB0) ++text;
    return text;
  };
  // How many pixels of the dialog's rectangle differ between two screens, and how many it holds.
  auto dialog_changes = [&](const plat::test::RgbImage& a, const plat::test::RgbImage& b) {
    int changed = 0, inside = 0;
    for (LONG y = std::max<LONG>(dialog_rect.top, 0); y < std::min<LONG>(dialog_rect.bottom, a.height); ++y)
      for (LONG x = std::max<LONG>(dialog_rect.left, 0); x < std::min<LONG>(dialog_rect.right, a.width); ++x) {
        ++inside;
        changed += b.rgb.size() != a.rgb.size() || e2e::picture_pixel(a, x, y) != e2e::picture_pixel(b, x, y);
      }
    return std::pair{changed, inside};
  };
  auto list_shown = [&](const plat::test::RgbImage& list) {
    return e2e::count_colour(list, 0x00FFFFFF) > static_cast<int>(list.rgb.size() / 3 / 2) && names_in(list) > 60;
  };
  bool dialog_done = false;
  int32_t intent_before = -1, intent_after = -2;
  // The brush the run changes goes back before it ends.
  e2e::KeptBrush brush;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (step++) {
      case 0:
        brush.take();
        return;
      case 1: {
        shipped = find_drawer();
        if (!shipped.drawer || !shipped.button || !shipped.recent || !shipped.list || !shipped.tabs) break;
        shut_at_start = !shipped.drawer->isOpen && !brush_drawer_open_source().GetValue();
        body_shut = screen_rect(shipped.drawer->GetHandle());
        travel = shipped.drawer->Travel();
        const RECT visible{body_shut.left + travel, body_shut.top, body_shut.right, body_shut.bottom};
        strip_shut = x_screen(probe, on_screen(probe, visible));
        // The strip painted in its light fill.
        if (wait.not_yet(step, e2e::count_colour(strip_shut, 0x00F6F6F6) > 1000)) return;
        const RECT b = screen_rect(shipped.button->GetHandle());
        e2e::x_click(probe, (b.left + b.right) / 2, (b.top + b.bottom) / 2, 0, 20);
        XSync(probe, False);
        return;
      }
      case 2:
      case 3:
        // The click taken and the slide over, the list drawn.
        opened = shipped.drawer->isOpen && brush_drawer_open_source().GetValue();
        body_open = screen_rect(shipped.drawer->GetHandle());
        list_filled = SendMessageA(shipped.list->GetControlHandle(), LB_GETCOUNT, 0, 0) > 0;
        list_open = x_screen(probe, on_screen(probe, screen_rect(shipped.list->GetHandle())));
        if (!wait.not_yet(step, opened && body_open.left - body_shut.left == travel && list_filled && list_shown(list_open)))
          step = 4;
        return;
      case 4: {
        tbxtest_push_answer(1);
        file_new_command();
        doc = current_canvas;
        if (!doc || !doc->window) break;
        e2e::build_round_brush(8.0f, kInk);
        select_tool(Vantyr::Brisal::Tools::kBrushTool);
        RECT view{};
        GetWindowRect(static_cast<BrslWinEditArea*>(doc->window->GetEditArea())->GetChildWindow(), &view);
        from = POINT{view.left + 200, view.top + 60};
        to = POINT{view.left + 360, view.top + 160};
        return;
      }
      case 5:
        // The document took the focus: the drawer has shut again by now.
        stroke = e2e::XTickDrag(from, to, 20, 5);
        return;
      case 6:
        stroke.not_done(step, probe);
        return;
      case 7:
        return;
      case 8: {
        // The stroke taken down in the recent brushes.
        BLTrackerBuddy* tracker = *tracker_buddy_slot("main");
        recorded = tracker ? tracker->Count() : 0;
        if (wait.not_yet(step, recorded == 1)) return;
        recent_shown = !shipped.recent->slotButtons.empty() && shipped.recent->slotButtons.front()->IsShown();
        // The drawer open once more, over the painted document.
        brush_drawer_open_source().SetValue(true);
        return;
      }
      case 9: {
        // A variant of the list dragged onto the favourites at the foot of the strip, a step a
        // tick, as a person's hand goes: pressed and moved off its row, carried over, let go.
        const RECT rows = screen_rect(shipped.list->GetControlHandle());
        const RECT strip = screen_rect(shipped.recent->GetHandle());
        drag_from = POINT{rows.left + 40, rows.top + 28 + 14};
        drag_to = POINT{(strip.left + strip.right) / 2, strip.bottom - 15};
        XTestFakeMotionEvent(probe, -1, drag_from.x, drag_from.y, 0);
        XTestFakeButtonEvent(probe, 1, True, 10);
        XTestFakeMotionEvent(probe, -1, drag_from.x + 12, drag_from.y + 12, 30);
        XFlush(probe);
        return;
      }
      case 10:
        XTestFakeMotionEvent(probe, -1, drag_to.x, drag_to.y - 8, 0);
        XTestFakeMotionEvent(probe, -1, drag_to.x, drag_to.y, 40);
        XFlush(probe);
        return;
      case 11:
        XTestFakeButtonEvent(probe, 1, False, 0);
        XFlush(probe);
        return;
      case 12:
        if (BLTrackerBuddy* favorites = *tracker_buddy_slot("favorites")) {
          favorites_count = favorites->Count();
          if (const BLTrackerItem* first = favorites->ItemAt(1)) favourite = pstr_bytes(first->name);
        }
        dragged = pstr_bytes(get_variant_selector()->GetCellName(1));
        wait.not_yet(step, favorites_count == 1 && !dragged.empty() && favourite == dragged);
        return;
      case 13:
        // A dialog loaded from its layout, over the palettes and the drawer; the ticks go on
        // inside its modal run.
        under_dialog = whole_screen();
        intent_before = cm_intent_setting();
        run_command_by_name("MenuCanvas|Color_Management", nullptr);
        intent_after = cm_intent_setting();
        dialog_done = true;
        return;
      case 14: {
        HWND dialog = FindWindowW(Win::Dialog::kWindowClass, nullptr);
        wait.not_yet(step, dialog && IsWindowVisible(dialog));
        return;
      }
      case 15: {
        HWND dialog = FindWindowW(Win::Dialog::kWindowClass, nullptr);
        if (!dialog || !IsWindowVisible(dialog)) break;
        dialog_rect = screen_rect(dialog);
        // The dialog drawn over most of what lay under it.
        with_dialog = whole_screen();
        const auto [covered, inside] = dialog_changes(with_dialog, under_dialog);
        if (wait.not_yet(step, covered > inside / 2)) return;
        if (HWND cancel = child_with_text(dialog, L"Cancel")) {
          const RECT c = screen_rect(cancel);
          e2e::x_click(probe, (c.left + c.right) / 2, (c.top + c.bottom) / 2, 0, 20);
          XSync(probe, False);
        }
        return;
      }
      case 16:
        if (!dialog_done) {
          --step;  // still inside the dialog's run
          return;
        }
        // What lay under the dialog drawn again.
        screen = whole_screen();
        if (const auto [changed, inside] = dialog_changes(screen, with_dialog); wait.not_yet(step, changed > inside / 2))
          return;
        brush_drawer_open_source().SetValue(false);
        tbxtest_push_answer(3);  // the painted document: Don't Save
        PostMessageA(doc->window->NativeWindow(), WM_CLOSE, 0, 0);
        return;
      default:
        break;
    }
    step = 99;
    brush.put_back();
    tbxtest_clear_answers();
    PostMessageA(main, WM_CLOSE, 0, 0);
    Ticker::stop();
  });
  run_afresh();
  XCloseDisplay(probe);
  ASSERT_NE(shipped.drawer, nullptr);
  ASSERT_FALSE(screen.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "brush_drawer_x11.png", screen));
  EXPECT_TRUE(shut_at_start);
  EXPECT_TRUE(opened);
  // Shut, the body lay left of its place by the travel; open, at its place.
  EXPECT_GT(travel, 0);
  EXPECT_EQ(body_open.left - body_shut.left, travel);
  // The strip's column of recent brushes and favourites is painted in its light fill.
  EXPECT_GT(e2e::count_colour(strip_shut, 0x00F6F6F6), 1000);
  EXPECT_TRUE(list_filled);
  // The list's rows on the window colour, with their names in grey.
  EXPECT_GT(e2e::count_colour(list_open, 0x00FFFFFF), static_cast<int>(list_open.rgb.size() / 3 / 2));
  EXPECT_GT(names_in(list_open), 60);
  EXPECT_EQ(recorded, 1u);
  EXPECT_TRUE(recent_shown);
  // The second variant of the list, dragged onto the strip, is a favourite now.
  EXPECT_EQ(favorites_count, 1u);
  EXPECT_FALSE(dragged.empty());
  EXPECT_EQ(favourite, dragged);
  // The colour-management dialog stood open over the palettes and the drawer on the server's
  // screen, and Cancel left its setting as it was.
  ASSERT_FALSE(with_dialog.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "brush_drawer_dialog_x11.png", with_dialog));
  EXPECT_TRUE(dialog_done);
  EXPECT_EQ(intent_after, intent_before);
  EXPECT_GT(dialog_rect.right - dialog_rect.left, 100);
  // Inside its rectangle the screen showed the dialog, not what lies there once it is gone.
  ASSERT_EQ(with_dialog.rgb.size(), screen.rgb.size());
  const auto [changed, inside] = dialog_changes(with_dialog, screen);
  EXPECT_GT(changed, inside / 2);
}

}  // namespace
