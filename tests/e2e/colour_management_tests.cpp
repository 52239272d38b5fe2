// Colour management in a running program: the Canvas menu's profile dialogs on a document,
// answered as a person would, and the proofing switch.
#include <string>
#include <vector>

#include "color/CMDocument.h"
#include "color/ICMProfile.h"
#include "colour_profiles.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "Framework/Win/Dialog.h"
#include "program_run.h"
#include "windows/document_lifecycle.h"

namespace {

using e2e::ProgramRun;

// EnumChildWindows hands its LPARAM through untouched, so it carries the vector to fill. Text
// beyond 511 characters is cut, and controls without text add no entry.
BOOL CALLBACK collect_text(HWND child, LPARAM texts) {
  wchar_t text[512] = {};
  GetWindowTextW(child, text, 512);
  if (*text) reinterpret_cast<std::vector<std::wstring>*>(texts)->push_back(text);
  return TRUE;
}

// What the person sees in the dialog once it is up, then Enter.
struct Look {
  // Set before the timer starts, since the callback queues its key press through it.
  plat::test::Desktop* desktop = nullptr;
  std::wstring title;
  std::vector<std::wstring> texts;
};
// A timer callback gets no pointer of the caller's, so the Look to fill is passed here. Null makes
// a tick do nothing.
Look* g_look = nullptr;

void CALLBACK look_and_confirm(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = FindWindowW(Vantyr::Brisal::Framework::Win::Dialog::kWindowClass, nullptr);
  // Returning before KillTimer leaves the timer running, so the search repeats at the next tick
  // until the dialog is visible.
  if (!dialog || !IsWindowVisible(dialog) || !g_look) return;
  KillTimer(nullptr, id);
  wchar_t title[256] = {};
  GetWindowTextW(dialog, title, 256);
  g_look->title = title;
  EnumChildWindows(dialog, &collect_text, reinterpret_cast<LPARAM>(&g_look->texts));
  // Enter is queued for 30 ms later, not handled here, so title and texts are already stored when
  // it arrives.
  g_look->desktop->input().after(plat::test::ms(30)).key(VK_RETURN, 13);
}

// Finds a part of a text too: "sRGB" would match a control that reads "Use the default profile
// (sRGB IEC61966-2.1)".
bool shows(const Look& look, const std::wstring& text) {
  for (const std::wstring& t : look.texts)
    if (t.find(text) != std::wstring::npos) return true;
  return false;
}

TEST_F(ProgramRun, TheCanvasMenusProfileDialogsWorkOnTheCurrentDocument) {
  Look assign, convert;
  assign.desktop = convert.desktop = desktop.get();
  bool came_up = false, had_linear = false, changed = false, proofed = false, unproofed = false;
  std::wstring assigned;
  run_until_up(
      [&](HWND) {
        // A failed ASSERT leaves only this lambda. The flags above then keep false, and the checks
        // after the run fail.
        ASSERT_TRUE(new_document(120, 80, 72.0, 0, 0, 0, 0x00FFFFFF, 0, ""));
        canvas* c = current_canvas;
        ASSERT_NE(c, nullptr);
        // Starting from the linear profile makes the later switch to the sRGB path show that the
        // dialog did it.
        c->colour_document->AssignProfileFile(cmtest::linear_path());
        had_linear = c->colour_document->GetProfile()->description == cmtest::kLinearDescription;
        g_look = &assign;
        // The timer must be set before the command, as the next line reads the result as soon as
        // the command returns.
        SetTimer(nullptr, 0, 50, &look_and_confirm);
        run_command_by_name("MenuCanvas|CM_AssignProfile", nullptr);
        // OK on the default choice gives the document the default profile as its own.
        assigned = c->colour_document->GetProfile()->path;
        g_look = &convert;
        SetTimer(nullptr, 0, 50, &look_and_confirm);
        run_command_by_name("MenuCanvas|CM_ConvertProfile", nullptr);
        changed = c->document_changed.changed != 0;
        run_command_by_name("MenuCanvas|CM_ColorProofingToggle", nullptr);
        proofed = c->colour_document->IsProofing();
        run_command_by_name("MenuCanvas|CM_ColorProofingToggle", nullptr);
        unproofed = !c->colour_document->IsProofing();
        // Any later tick now stops at the null check.
        g_look = nullptr;
        c->document_changed.changed = 0;
      },
      &came_up);
  ASSERT_TRUE(came_up);
  EXPECT_TRUE(had_linear);
  EXPECT_EQ(assign.title, L"Assign Profile");
  EXPECT_TRUE(shows(assign, L"Use the default profile (sRGB IEC61966-2.1)"));
  EXPECT_EQ(assigned, cmtest::srgb_path());
  EXPECT_EQ(convert.title, L"Convert to Profile");
  EXPECT_TRUE(changed);
  EXPECT_TRUE(proofed);
  EXPECT_TRUE(unproofed);
}

}  // namespace
