// Dialogs loaded from their layout files in a running program: every shipped dialog file loads
// with its buttons and texts, and the colour-management settings dialog opens from its menu
// command, takes the user's choice on OK and leaves the settings as they were on Escape.
#include <string>
#include <vector>

#include "color/cm_settings.h"
#include "commands/command_table.h"
#include "Framework/Dialog.h"
#include "Framework/StringTable.h"
#include "Framework/Win/Dialog.h"
#include "program_run.h"

namespace {

using e2e::ProgramRun;
using namespace Vantyr::Brisal::Framework;

constexpr const char* kShippedDialogs[] = {
    "Send Email Dialog",  "Add Preset",          "Delete Preset",       "CM Settings Dialog",
    "CM Color Proofing",  "CM Assign Profile",   "CM Convert To Profile", "CM Convert From CMYK",
    "CM Mismatch Profile", "CM Missing Profile", "CM Place Profile Mismatch"};

std::wstring text_of(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

BOOL CALLBACK collect_child(HWND child, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
  return TRUE;
}

std::vector<HWND> descendants(HWND window) {
  std::vector<HWND> all;
  EnumChildWindows(window, &collect_child, reinterpret_cast<LPARAM>(&all));
  return all;
}

std::wstring class_of(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

TEST_F(ProgramRun, EveryShippedDialogLoadsWithItsButtonsAndResolvedTexts) {
  bool came_up = false;
  std::vector<std::string> failures;
  run_until_up(
      [&](HWND) {
        for (const char* name : kShippedDialogs) {
          std::unique_ptr<Dialog> dialog(Dialog::Load(TQZStringUTF8(name)));
          if (!dialog || !dialog->okButton || !dialog->cancelButton) {
            failures.push_back(std::string(name) + ": no dialog or buttons");
            continue;
          }
          auto* window = dynamic_cast<Win::Dialog*>(dialog.get());
          if (!window || text_of(window->GetHandle()).find(L'~') != std::wstring::npos)
            failures.push_back(std::string(name) + ": title");
          for (HWND child : descendants(window->GetHandle()))
            if (text_of(child).find(L'~') != std::wstring::npos) failures.push_back(std::string(name) + ": a text");
          // Every element lies inside the content rectangle, clear of the button row.
          ObjectRect content;
          dialog->GetClientRect(content);
          for (IFrameworkObject* child : dialog->GetChildren()) {
            if (child == dialog->buttonRow) continue;
            ObjectRect b;
            child->GetBounds(b);
            if (b.x + b.width > content.width + 1 || b.y + b.height > content.height + 1)
              failures.push_back(std::string(name) + ": an element beyond the content (" + std::to_string(b.x) + "," +
                                 std::to_string(b.y) + " " + std::to_string(b.width) + "x" + std::to_string(b.height) +
                                 " in " + std::to_string(content.width) + "x" + std::to_string(content.height) + ")");
          }
        }
      },
      &came_up);
  ASSERT_TRUE(came_up);
  EXPECT_TRUE(failures.empty()) << failures.front();
}

// The user's part of a run: picks the next rendering intent in the dialog by keyboard, then
// confirms with Enter or leaves with Escape.
struct Answer {
  plat::test::Desktop* desktop = nullptr;
  UINT finish_key = VK_RETURN;
  bool saw_dialog = false;
  std::wstring title;
};
Answer* g_answer = nullptr;

void CALLBACK answer_dialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = FindWindowW(Win::Dialog::kWindowClass, nullptr);
  if (!dialog || !IsWindowVisible(dialog)) return;
  KillTimer(nullptr, id);
  Answer& a = *g_answer;
  a.saw_dialog = true;
  a.title = text_of(dialog);
  std::vector<HWND> combos;
  for (HWND child : descendants(dialog))
    if (class_of(child) == L"ComboBox") combos.push_back(child);
  if (combos.size() < 2) return;
  // The second list is the rendering intent.
  SetFocus(combos[1]);
  a.desktop->input().after(plat::test::ms(30)).key(VK_DOWN).after(plat::test::ms(30)).key(a.finish_key);
}

TEST_F(ProgramRun, TheSettingsDialogOpensFromItsMenuKeepsAChoiceOnOKAndRestoresOnEscape) {
  Answer cancelled;
  cancelled.desktop = desktop.get();
  cancelled.finish_key = VK_ESCAPE;
  Answer confirmed;
  confirmed.desktop = desktop.get();
  int32_t after_escape = -1;
  int32_t after_enter = -1;
  bool came_up = false;
  run_until_up(
      [&](HWND) {
        {
          // The stored intent starts perceptual whatever an earlier run left.
          CMSettingsDialogData settings;
          settings.intent.SetValue(0);
        }
        for (Answer* a : {&cancelled, &confirmed}) {
          g_answer = a;
          SetTimer(nullptr, 0, 50, &answer_dialog);
          run_command_by_name("MenuCanvas|Color_Management", nullptr);
          (a == &cancelled ? after_escape : after_enter) = cm_intent_setting();
        }
        g_answer = nullptr;
      },
      &came_up);
  ASSERT_TRUE(came_up);
  EXPECT_TRUE(cancelled.saw_dialog);
  EXPECT_EQ(cancelled.title, L"Color Management Settings");
  EXPECT_EQ(after_escape, 0);
  EXPECT_TRUE(confirmed.saw_dialog);
  EXPECT_EQ(after_enter, 1);
}

}  // namespace
