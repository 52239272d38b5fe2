// What the common dialogs share: building their templates, the extended error of the last one,
// and taking a queued answer once a dialog is up.
#pragma once

#include <optional>
#include <string>

#include "win32_comdlg.h"

namespace plat::comdlg {

// Posted by a dialog to itself once it is set up: a queued answer is applied then.
constexpr UINT kMsgApplyAnswer = WM_USER + 0x3F0;

void set_error(DWORD code);

DialogTemplate::Item item(const wchar_t* cls, const wchar_t* text, uint32_t id, uint32_t style, int16_t x, int16_t y,
                          int16_t cx, int16_t cy);
DialogTemplate dialog_frame(const std::wstring& title, int16_t cx, int16_t cy);

// The dialog's owner window for a caller's owner: its top-level window.
HWND owner_of(HWND owner);

// Clicks one of the dialog's buttons as a person does.
void press(HWND dlg, int id);
// The next queued answer, once a dialog is up: none when nothing is queued (the input script
// may answer instead); a Cancel answer presses Cancel and gives none; an answer of another kind
// ends the run's test. *answered tells that the queue answered.
std::optional<CommonDialogAnswer> take_answer(HWND dlg, CommonDialogAnswer::Kind kind, const char* dialog, bool* answered);

}  // namespace plat::comdlg
