// The golden grid's presets as a person uses them on the X11 backend: with the divine-proportion
// figure shown, Add Preset names the figure "Half Size" (the name dialog), a smaller figure is
// saved the same way, the preset pop-up then lists both; choosing "Half Size" brings the first
// figure back exactly, and Delete Preset takes the chosen preset off the list. The pictures are
// written as PNG files for people to look at (BRISAL_SCREENSHOT_DIR or the test's scratch folder).
#include <cstdint>
#include <string>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "commands/control_binding.h"
#include "commands/menu_commands.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "palettes/popup_object.h"
#include "png_image.h"
#include "private_x_server.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "tbx_menu.h"
#include "view/golden_grid.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/BrslWinEditArea.h"
#include "windows/document_lifecycle.h"

// Xlib last: its macros would break the headers above.
#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using e2e::picture_dir;
using e2e::x_screen;

void send(const char* command, palette_obj* control) {
  std::basic_string<unsigned char> text(1, static_cast<unsigned char>(std::string(command).size()));
  text.append(reinterpret_cast<const unsigned char*>(command));
  perform_menu_command_by_text(text.c_str(), control, 0, 0);
}

// What the golden palette's size slider sends.
class SliderValue : public palette_obj {
 public:
  explicit SliderValue(int32_t value) : value_(value) {}
  bool QueryA() override { return true; }
  int32_t GetFixedValue() override { return value_; }

 private:
  int32_t value_;
};

std::vector<std::string> items(TbxMenuHandle menu) {
  std::vector<std::string> out;
  for (int16_t i = 1; i <= tbx_count_menu_items(menu); ++i) {
    unsigned char t[256] = {};
    tbx_get_menu_item_text(menu, i, t);
    out.emplace_back(reinterpret_cast<const char*>(t + 1), t[0]);
  }
  return out;
}

// The figure's coloured pixels over the white document.
int coloured(const plat::test::RgbImage& picture) {
  int n = 0;
  for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
    if (picture.rgb[i] < 235 || picture.rgb[i + 1] < 235 || picture.rgb[i + 2] < 235) ++n;
  return n;
}

class GridPresetsX11 : public ProgramRun {};

TEST_F(GridPresetsX11, AGoldenPresetSavedByNameBringsItsFigureBackWhenChosen) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  int step = 0;
  canvas* doc = nullptr;
  RECT shown{};
  // The golden palette's preset pop-up as the palette's layout binds it.
  popup_object popup;
  std::vector<std::string> listed, after_delete;
  int16_t chosen_after_edit = 0, chosen_after_apply = 0;
  plat::test::RgbImage full, half, restored;
  CommandInvocation invocation = performed_invocation();
  auto shown_rect = [&] {
    HWND child = static_cast<BrslWinEditArea*>(doc->window->GetEditArea())->GetChildWindow();
    GetWindowRect(child, &shown);
    return shown;
  };
  auto grab = [&] { return x_screen(probe, shown_rect()); };
  e2e::TickWait wait;
  e2e::XStillScreen full_drawn;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (step++) {
      case 0:
        return;
      case 1:
        doc = create_canvas(200, 320, e2e::scratch_document("grid-presets-x11"), 0x00FFFFFF, false);
        if (!doc || !open_document_window(doc, false, "") || !doc->window) {
          step = 99;
          PostMessageA(main, WM_CLOSE, 0, 0);
          return;
        }
        popup.popup.menu = tbx_create_menu(4441, reinterpret_cast<const unsigned char*>("\x07" "Presets"));
        bind_control_by_id(true, kGoldenPresetsPopup, &popup);
        run_command_by_name("MenuWindow|Hide_Palettes", &invocation);
        run_command_by_name("MenuCompositionLayouts|SHDivProp", &invocation);
        return;
      case 2:
        return;
      case 3: {
        // The figure drawn whole.
        if (wait.not_yet(step, full_drawn.still(probe, shown_rect(), full) && coloured(full) > 1000)) return;
        tbxtest_push_text_answer(1, "Full Size");
        send("Golden Add Preset", nullptr);
        SliderValue half_size(32768);
        send("Set Golden Size", &half_size);
        chosen_after_edit = popup.GetShortValue();
        tbxtest_push_text_answer(1, "Half Size");
        send("Golden Add Preset", nullptr);
        listed = items(popup.popup.menu);
        return;
      }
      case 4:
        return;
      case 5:
        half = grab();
        if (wait.not_yet(step, coloured(half) < coloured(full) * 3 / 4)) return;
        popup.SetShortValue(0, false);  // a person picks "Full Size"
        send("Golden Presets Popup", &popup);
        chosen_after_apply = popup.GetShortValue();
        return;
      case 6:
        return;
      case 7:
        restored = grab();
        if (wait.not_yet(step, restored.rgb == full.rgb)) return;
        send("Golden Delete Preset", nullptr);
        after_delete = items(popup.popup.menu);
        tbxtest_push_answer(3);  // the changed document: Don't Save
        PostMessageA(doc->window->NativeWindow(), WM_CLOSE, 0, 0);
        return;
      default:
        step = 99;
        tbxtest_clear_answers();
        bind_control_by_id(false, kGoldenPresetsPopup, &popup);
        tbx_free_menu(popup.popup.menu);
        popup.popup.menu = nullptr;
        Ticker::stop();
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run_afresh();
  XCloseDisplay(probe);
  ASSERT_GE(step, 99);
  ASSERT_FALSE(full.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "golden_preset_full_x11.png", full));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "golden_preset_half_x11.png", half));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "golden_preset_restored_x11.png", restored));
  EXPECT_EQ(chosen_after_edit, -1);  // the edited figure matches no preset
  EXPECT_EQ(listed, (std::vector<std::string>{"Full Size", "Half Size"}));
  EXPECT_EQ(chosen_after_apply, 0);
  EXPECT_GT(coloured(full), 1000);
  EXPECT_LT(coloured(half), coloured(full) * 3 / 4);
  EXPECT_EQ(restored.rgb, full.rgb);
  EXPECT_EQ(after_delete, std::vector<std::string>{"Half Size"});
}

}  // namespace
