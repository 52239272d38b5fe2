// The answers of dialogs that run without a person, the extended error and the template helpers.
#include "comdlg_internal.h"
#include "user_answers.h"

namespace plat {

// Answers are used in the order they were pushed: this adds at the back and take() removes from
// the front.
void CommonDialogAnswers::push(CommonDialogAnswer answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(std::move(answer));
}
void CommonDialogAnswers::clear() {
  std::lock_guard lock(mutex_);
  answers_.clear();
  shown_.clear();
}
size_t CommonDialogAnswers::pending() const {
  std::lock_guard lock(mutex_);
  return answers_.size();
}
std::vector<CommonDialogRecord> CommonDialogAnswers::shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}
// Returns false and leaves *out untouched when the queue is empty. The test and the removal share
// one lock, so two threads cannot take the same answer.
bool CommonDialogAnswers::take(CommonDialogAnswer* out) {
  std::lock_guard lock(mutex_);
  if (answers_.empty()) return false;
  *out = answers_.front();
  answers_.erase(answers_.begin());
  return true;
}
void CommonDialogAnswers::record(CommonDialogRecord r) {
  std::lock_guard lock(mutex_);
  shown_.push_back(std::move(r));
}

// Allocated once and never deleted, so the queue can still be used while static objects are being
// destroyed at exit.
CommonDialogAnswers& common_dialog_answers() {
  static auto* a = new CommonDialogAnswers();
  return *a;
}

}  // namespace plat

namespace plat::comdlg {

namespace {
// One value per thread: a dialog that fails on one thread does not change the error another thread
// reads.
thread_local DWORD t_error = 0;
}

void set_error(DWORD code) { t_error = code; }

DialogTemplate::Item item(const wchar_t* cls, const wchar_t* text, uint32_t id, uint32_t style, int16_t x, int16_t y,
                          int16_t cx, int16_t cy) {
  DialogTemplate::Item i;
  i.window_class = cls;
  i.text.text = text;
  i.id = id;
  i.style = WS_CHILD | WS_VISIBLE | style;
  i.x = x;
  i.y = y;
  i.cx = cx;
  i.cy = cy;
  return i;
}

DialogTemplate dialog_frame(const std::wstring& title, int16_t cx, int16_t cy) {
  DialogTemplate t;
  // DS_SETFONT makes the template's font count; the sizes given here are dialog units and scale
  // with that font.
  t.style = DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  t.cx = cx;
  t.cy = cy;
  t.title = title;
  t.font = DialogTemplate::Font{8, 0, false, 0, L"MS Shell Dlg"};
  return t;
}

// A null or already destroyed owner gives null, so the dialog opens without an owner.
HWND owner_of(HWND owner) { return owner && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr; }

// Sent, not posted: the dialog's handler for the button has finished when this returns.
void press(HWND dlg, int id) {
  SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

std::optional<CommonDialogAnswer> take_answer(HWND dlg, CommonDialogAnswer::Kind kind, const char* dialog, bool* answered) {
  CommonDialogAnswer answer;
  if (!common_dialog_answers().take(&answer)) return std::nullopt;
  *answered = true;
  // Tested before the kind is compared, since Cancel fits a dialog of whatever kind.
  if (answer.kind == CommonDialogAnswer::Kind::Cancel) {
    press(dlg, IDCANCEL);
    return std::nullopt;
  }
  if (answer.kind != kind) throw UnexpectedDialog(std::string("the ") + dialog + " was answered with an answer for another dialog");
  return answer;
}

}  // namespace plat::comdlg

// Reading does not clear the value; it stays until the next set_error on this thread.
DWORD CommDlgExtendedError() { return plat::comdlg::t_error; }
