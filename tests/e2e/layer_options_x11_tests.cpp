// Layers > Options as a person meets it on a plug-in layer, on the X11 backend and an X server of
// the test's own: a liquid metal layer is made from the dynamic-layer menu and kept with Return,
// the Layers menu is opened by a click of the server's pointer on its title with the Options item
// left greyed beforehand, so only the update as the menu opens can offer it, and the command then
// opens the layer's own dialog, closed again with Return. The open menu and the dialog are written as PNG files for people
// to look at (BRISAL_SCREENSHOT_DIR or the test's scratch folder).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "commands/menu_item_refs.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_globals.h"
#include "menu_titles.h"
#include "plugins/PluginEntry.h"
#include "plugins/integrated/liquid_metal_layer.h"
#include "plugins/plugin_commands.h"
#include "plugins/plugin_host.h"
#include "png_image.h"
#include "private_x_server.h"
#include "program_run.h"
#include "tick_wait.h"
#include "tbx_dialog.h"
#include "tbx_menu.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "windows/document_lifecycle.h"

// Xlib last: its macros would break the headers above.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using e2e::picture_dir;
using e2e::x_screen;

constexpr int16_t kEditorItems = 18;  // the liquid metal dialog

int16_t floater_item(const char* identifier) {
  const size_t n = std::strlen(identifier);
  int16_t i = 1;
  for (PluginEntry* e = plugin_list().first; e; e = e->next, ++i)
    if (e->identifier[0] == n && std::memcmp(e->identifier + 1, identifier, n) == 0) return i;
  return 0;
}

bool editor_up() {
  TbxWindowRecord* front = tbx_front_window();
  return front && tbx_count_dialog_items(front) == kEditorItems;
}

void press(Display* dpy, KeySym sym) {
  const KeyCode code = XKeysymToKeycode(dpy, sym);
  XTestFakeKeyEvent(dpy, code, True, 0);
  XTestFakeKeyEvent(dpy, code, False, 10);
  XFlush(dpy);
}

class LayerOptionsX11 : public ProgramRun {};

TEST_F(LayerOptionsX11, TheLayersMenuOffersOptionsForALiquidMetalLayerAndItOpensTheLayersDialog) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  std::atomic<int> phase{0};  // 1 the menu was read and closed, 2 done
  int step = 0;
  std::thread driver;
  std::string failed;
  canvas* doc = nullptr;
  bool menu_read = false, options_offered = false, layer_dialog_seen = false;
  plat::test::RgbImage menu_picture, dialog_picture;
  RECT menu_area{};
  e2e::TickWait wait(160);
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (step++) {
      case 0:
        return;
      case 1:
        doc = create_canvas(200, 260, e2e::scratch_document("layer-options-x11"), 0xFFFFFF, false);
        if (!doc || !open_document_window(doc, false, "")) {
          failed = "no document";
          break;
        }
        return;
      case 2: {
        const int16_t item = floater_item(LiquidMetal::kIdentifier);
        if (item < 1) {
          failed = "no liquid metal item";
          break;
        }
        // The editor runs its own loop inside this call; the ticks go on meanwhile.
        invoke_plugin_menu_item(item);
        return;
      }
      case 3:
        if (wait.not_yet(step, editor_up())) return;
        press(probe, XK_Return);
        return;
      case 4:
        if (wait.not_yet(step, !editor_up() && dynamic_cast<cruiser_plugin*>(doc->current_layer) != nullptr)) return;
        return;
      case 5: {
        TbxMenuHandle layers = menu_item_ref_by_name("MenuLayers|Layers").menu;
        const int16_t options = menu_item_ref_by_name("MenuLayers|Options").item;
        HMENU bar = GetMenu(main);
        const std::vector<POINT> titles = e2e::title_centres(main);
        size_t at = titles.size();
        for (size_t i = 0; bar && i < titles.size(); ++i) {
          wchar_t text[128] = {};
          GetMenuStringW(bar, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
          if (std::wstring(text).find(L"Layers") != std::wstring::npos) {
            at = i;
            break;
          }
        }
        if (!layers || options == 0 || at == titles.size()) {
          failed = "no Layers menu with an Options item on the menu bar: menu " + std::to_string(layers != nullptr) +
                   " item " + std::to_string(options) + " title " + std::to_string(at) + " of " + std::to_string(titles.size());
          break;
        }
        // The stale state: only the update as the menu opens can offer the item.
        tbx_disable_menu_item(layers, options);
        const POINT title = titles[at];
        POINT origin{0, 0};
        ClientToScreen(main, &origin);
        const int screen_right = DisplayWidth(probe, DefaultScreen(probe));
        const int bottom = std::min<int>(origin.y + 700, DisplayHeight(probe, DefaultScreen(probe)));
        menu_area = RECT{std::max<int>(0, title.x - 60), origin.y - 30, std::min<int>(title.x + 360, screen_right), bottom};
        // The menu's tracking loop holds the program's thread while it is open, so the pointer,
        // the keys and the screen are worked from a thread of the test's own.
        driver = std::thread([&, layers, options, title] {
          XTestFakeMotionEvent(probe, -1, title.x, title.y, 0);
          XTestFakeButtonEvent(probe, 1, True, 0);
          XTestFakeButtonEvent(probe, 1, False, 40);
          XFlush(probe);
          for (int i = 0; i < 100 && !tbx_menu_item_enabled(layers, options); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
          options_offered = tbx_menu_item_enabled(layers, options);
          // A moment for the opened menu to be drawn before the picture is taken.
          std::this_thread::sleep_for(std::chrono::milliseconds(500));
          menu_picture = x_screen(probe, menu_area);
          menu_read = true;
          press(probe, XK_Escape);
          press(probe, XK_Escape);
          phase = 1;
        });
        return;
      }
      case 6: {
        if (wait.not_yet(step, phase.load() == 1)) return;
        // Chosen as the menu chooses it; the layer's dialog runs its own loop inside.
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuLayers|Options", &invocation);
        return;
      }
      case 7:
        if (wait.not_yet(step, editor_up())) return;
        layer_dialog_seen = true;
        if (TbxWindowRecord* front = tbx_front_window()) {
          const int h = front->port.globalOriginH, v = front->port.globalOriginV;
          const int right = DisplayWidth(probe, DefaultScreen(probe)), bottom = DisplayHeight(probe, DefaultScreen(probe));
          dialog_picture = x_screen(probe, RECT{std::max(0, h - 20), std::max(0, v - 40), std::min(h + 620, right), std::min(v + 360, bottom)});
        }
        press(probe, XK_Return);  // OK: nothing was changed
        return;
      case 8:
        if (wait.not_yet(step, !editor_up())) return;
        phase = 2;
        break;
      default:
        break;
    }
    step = 999;
    quit_saving_nothing(main, 4);
  });
  run_afresh();
  Ticker::stop();
  if (driver.joinable()) driver.join();
  XCloseDisplay(probe);
  ASSERT_EQ(failed, "");
  ASSERT_TRUE(menu_read);
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "layers_menu_plugin_layer_x11.png", menu_picture));
  EXPECT_TRUE(options_offered) << "Options is offered while the liquid metal layer is current";
  EXPECT_TRUE(layer_dialog_seen) << "and opens the layer's own dialog";
  if (dialog_picture.width > 0) {
    ASSERT_TRUE(plat::test::write_png(picture_dir() + "plugin_layer_options_x11.png", dialog_picture));
  }
  EXPECT_EQ(phase.load(), 2);
}

}  // namespace
