// The interface toolkit in a running program: the string files beside the program are read, a
// dialog loaded from its layout file shows their texts and values through its formatters, and a
// timer-driven animation started before the dialog goes on ticking while the dialog is modal.
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "app/files/resource_files.h"
#include "Framework/DataSource.h"
#include "Framework/Dialog.h"
#include "Framework/ItemFactory.h"
#include "Framework/StringTable.h"
#include "Framework/SwitchElements.h"
#include "Framework/Win/Button.h"
#include "Framework/Win/Dialog.h"
#include "Framework/Win/Label.h"
#include "Framework/Win/TimerThreads.h"
#include "program_run.h"
#include "tbx_file_sandbox.h"

namespace {

using e2e::ProgramRun;
using namespace Vantyr::Brisal::Framework;

std::wstring window_text(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

void count_tick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  ++*reinterpret_cast<std::atomic<int>*>(user);
}

// What the check inside the modal run saw.
struct ModalLook {
  Win::Dialog* dialog = nullptr;
  std::atomic<int>* ticks = nullptr;
  int ticks_at_open = -1;
  int ticks_later = -1;
  int checks = 0;
  std::wstring title;
  std::vector<std::wstring> labels;
  std::vector<std::wstring> buttons;
};
ModalLook* g_look = nullptr;

// How many animation ticks the check waits for while the dialog is modal.
constexpr int kTicksWhileModal = 8;

// Runs in the dialog's modal loop: reads what it shows, and after a while cancels it.
void CALLBACK look_at_dialog(HWND, UINT, UINT_PTR id, DWORD) {
  ModalLook& look = *g_look;
  if (look.ticks_at_open < 0) {
    // The animation started before the dialog; its first tick may come late under load.
    if (look.ticks->load() < 1 && ++look.checks < 50) return;
    look.checks = 0;
    look.ticks_at_open = look.ticks->load();
    look.title = window_text(look.dialog->GetHandle());
    for (IFrameworkObject* child : look.dialog->GetChildren()) {
      if (auto* label = dynamic_cast<Win::Label*>(child)) look.labels.push_back(window_text(label->GetHandle()));
      for (IFrameworkObject* inner : child->GetChildren())
        if (auto* button = dynamic_cast<Win::Button*>(inner)) look.buttons.push_back(window_text(button->GetControlHandle()));
    }
    return;
  }
  // The animation's thread may be held back under load: the check waits (up to 10 s) until it
  // has ticked a few times more while the dialog is modal, rather than for a fixed while.
  look.ticks_later = look.ticks->load();
  if (look.ticks_later - look.ticks_at_open < kTicksWhileModal && ++look.checks < 50) return;
  KillTimer(nullptr, id);
  PostMessageA(look.dialog->GetHandle(), Win::Dialog::kCancelMessage, 0, 0);
}

// The program's resources are those beside the built program, as for the program itself (the
// test's own executable lies elsewhere).
class InterfaceRun : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    set_program_folder(TQZStringUTF8(BRISAL_PROGRAM_FOLDER));
    StringTable::Release();
  }
  void TearDown() override {
    StringTable::Release();
    set_program_folder(TQZStringUTF8());
    ProgramRun::TearDown();
  }
};

TEST_F(InterfaceRun, ALayoutDialogShowsTableTextsAndFormattedValuesWhileATimerAnimatesBehindIt) {
  const std::string folder = tbxtest::test_folder("e2e-layouts-");
  tbxtest::write_file(folder + "/check.xml",
                      "<?xml version=\"1.0\"?>\n"
                      "<brisal-ui><dialog caption=\"Branding|AppName\" width=\"400px\" height=\"200px\""
                      " ok-button=\"true default\" cancel-button=\"true\" flow=\"column\">"
                      "<label data-source=\"e2e-opacity\" format=\"percent\" max=\"1\"/>"
                      "<label data-source=\"e2e-angle\" format=\"degrees\" max=\"6.2831855\"/>"
                      "<label caption=\"Dialogs|Cancel\"/>"
                      "</dialog></brisal-ui>");
  DataSource<long> opacity("e2e-opacity", 32768, false);  // one half in 16.16
  DataSource<long> angle("e2e-angle", 102944, false);     // a quarter turn in 16.16
  std::wstring product;
  bool timer_started = false;
  bool cancelled = false;
  ModalLook look;
  bool came_up = false;
  run_until_up(
      [&](HWND) {
        product = StringTable::Instance()->Lookup(L"Branding", L"AppName");
        std::atomic<int> ticks{0};
        HiResTriggerThreadTimer animation;
        timer_started = animation.Start(20, reinterpret_cast<DWORD_PTR>(&ticks), &count_tick);
        auto* dialog = dynamic_cast<Win::Dialog*>(ItemFactory::Instance()->LoadFile(TQZStringUTF8(folder + "/check.xml")));
        ASSERT_NE(dialog, nullptr);
        look.dialog = dialog;
        look.ticks = &ticks;
        g_look = &look;
        SetTimer(nullptr, 0, 200, &look_at_dialog);
        cancelled = dialog->DoModal() == dialog->cancelButton && dialog->cancelButton;
        g_look = nullptr;
        animation.Stop();
        delete dialog;
      },
      &came_up);
  ASSERT_TRUE(came_up);
  // The branded string file has the product's name put in.
  EXPECT_EQ(product, L"Brisal 11");
  EXPECT_TRUE(timer_started);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(look.title, L"Brisal 11");
  EXPECT_EQ(look.labels, (std::vector<std::wstring>{L"50%", L"90\u00b0", L"Cancel"}));
  EXPECT_EQ(look.buttons, (std::vector<std::wstring>{L"OK", L"Cancel"}));
  // The animation kept going while the dialog was up.
  EXPECT_GE(look.ticks_at_open, 1);
  EXPECT_GE(look.ticks_later - look.ticks_at_open, kTicksWhileModal);
}

// A program folder of the test's own whose resources are the built program's, with an interface
// folder holding one layout file.
TEST_F(InterfaceRun, TheInterfaceLayoutsLoadAtStartUp) {
  namespace fs = std::filesystem;
  const std::string folder = tbxtest::test_folder("e2e-program-");
  const fs::path built = fs::path(BRISAL_PROGRAM_FOLDER) / "Resources";
  fs::create_directories(folder + "/Resources/Interface");
  for (const char* part : {"EN", "Brushes"})
    if (fs::exists(built / part)) fs::create_directory_symlink(built / part, fs::path(folder) / "Resources" / part);
  tbxtest::write_file(folder + "/Resources/Interface/switches.xml",
                      "<?xml version=\"1.0\"?>\n<brisal-ui><window-debug-lines visible=\"true\"/>"
                      "<ghost-debug visible=\"false\"/></brisal-ui>");
  set_program_folder(TQZStringUTF8(folder + "/"));
  windowDebugLinesSwitch = false;
  ghostDebugSwitch = true;
  bool came_up = false;
  size_t collected = 0;
  run_until_up([&](HWND) { collected = ItemFactory::Instance()->Collected().size(); }, &came_up);
  ASSERT_TRUE(came_up);
  EXPECT_GE(collected, 2u);
  EXPECT_TRUE(windowDebugLinesSwitch);
  EXPECT_FALSE(ghostDebugSwitch);
}

}  // namespace
