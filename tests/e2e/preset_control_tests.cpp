// The preset control of the colour-management settings dialog in a running program: its row
// (caption, list and the two picture buttons) is laid out beside the settings, and changing a
// setting of its group selects the modified preset that the change was saved under.
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "Framework/Controls/PresetControl.h"
#include "Framework/Win/Dialog.h"
#include "Framework/Win/IWinObject.h"
#include "program_run.h"

namespace {

using e2e::ProgramRun;
using namespace Vantyr::Brisal::Framework;

HWND settings_dialog() {
  HWND dialog = FindWindowW(Win::Dialog::kWindowClass, L"Color Management Settings");
  return dialog && IsWindowVisible(dialog) ? dialog : nullptr;
}

RECT screen_rect(IFrameworkObject* element) {
  RECT r{};
  if (auto* windowed = dynamic_cast<Win::IWinObject*>(element)) GetWindowRect(windowed->GetHandle(), &r);
  return r;
}

BOOL CALLBACK collect_list(HWND child, LPARAM lists) {
  wchar_t name[32] = {};
  GetClassNameW(child, name, 32);
  if (std::wstring(name) == L"ComboBox") reinterpret_cast<std::vector<HWND>*>(lists)->push_back(child);
  return TRUE;
}

// The user's part, one step per tick: look at the row, change a setting, leave the dialog.
struct Session {
  plat::test::Desktop* desktop = nullptr;
  int stage = 0;
  int ticks = 0;
  bool row_in_order = false;
  bool pictures = false;
  std::wstring caption;
  std::wstring selected;
};
Session* g_session = nullptr;

void CALLBACK step(HWND, UINT, UINT_PTR id, DWORD) {
  Session& s = *g_session;
  using plat::test::ms;
  // A step that never comes leaves the dialog, so the test ends and says where it stopped.
  if (++s.ticks > 100 || s.stage == 2) {
    KillTimer(nullptr, id);
    s.desktop->input().after(ms(20)).key(VK_ESCAPE);
    return;
  }
  PresetControl* control = PresetControl::Current();
  HWND dialog = settings_dialog();
  if (!control || !control->comboBox || !control->label || !control->addButton || !control->deleteButton || !dialog)
    return;
  if (s.stage == 0) {
    const RECT label = screen_rect(control->label);
    const RECT combo = screen_rect(control->comboBox);
    const RECT add = screen_rect(control->addButton);
    const RECT remove = screen_rect(control->deleteButton);
    s.row_in_order = label.right <= combo.left && combo.right < add.left && add.right <= remove.left &&
                     add.bottom - add.top > 4;
    s.pictures = control->addButton->image && control->deleteButton->image;
    control->label->GetCaption(s.caption);
    // The rendering intent (the second list), a setting of the preset group, one step down.
    std::vector<HWND> lists;
    EnumChildWindows(dialog, &collect_list, reinterpret_cast<LPARAM>(&lists));
    HWND intent = lists.size() > 1 ? lists[1] : nullptr;
    if (intent) {
      SetFocus(intent);
      s.desktop->input().after(ms(20)).key(VK_DOWN);
    }
    s.stage = 1;
    return;
  }
  if (control->comboBox->GetSelectedText().empty()) return;
  s.selected = control->comboBox->GetSelectedText();
  s.stage = 2;
}

TEST_F(ProgramRun, TheSettingsDialogsPresetRowSitsBesideItsSettingsAndAChangedSettingSelectsAModifiedPreset) {
  Session session;
  session.desktop = desktop.get();
  bool came_up = false;
  run_until_up(
      [&](HWND) {
        g_session = &session;
        SetTimer(nullptr, 0, 50, &step);
        run_command_by_name("MenuCanvas|Color_Management", nullptr);
        g_session = nullptr;
      },
      &came_up);
  ASSERT_TRUE(came_up);
  EXPECT_EQ(session.stage, 2) << "the user's steps stopped there";
  EXPECT_EQ(session.caption, L"Presets:");
  EXPECT_TRUE(session.row_in_order);
  EXPECT_TRUE(session.pictures);
  // The shipped default preset is the one chosen at first, so the change is saved as its
  // modified form.
  EXPECT_EQ(session.selected, L"Default (modified)");
}

}  // namespace
