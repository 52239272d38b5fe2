// The compression-options dialog: the compressor to write a video stream with, and the key-frame
// and data-rate choices the caller lets the person make. Full frames is the one compressor
// carried; it stores every frame whole, so its key-frame and data-rate choices stay dimmed.
#include <string>

#include "comdlg_internal.h"
#include "user_answers.h"
#include "win32_vfw.h"

namespace {

using plat::CommonDialogAnswer;
using plat::CommonDialogRecord;
using plat::DialogTemplate;
using plat::comdlg::dialog_frame;
using plat::comdlg::item;

// Dialog units, as are the positions below. OK starts at 220 - 106 = 114 and ends at 162; Cancel
// runs from 166 to 214, leaving a margin of 6.
constexpr int16_t kWidth = 220;

// Lives on the stack of AVISaveOptions; the window holds only a pointer to it, which is sound
// because the dialog is modal and closes before that call returns.
struct OptionsDialog {
  AVICOMPRESSOPTIONS* options = nullptr;
  UINT flags = 0;
  HWND dlg = nullptr;
  // Set by accept alone, so closing the dialog in any other way leaves the call's result FALSE.
  bool ok = false;
  bool answered = false;
};

// Each optional row moves y down, and the frame's height follows it: with both flags y goes 8, 28,
// 46, 64, giving a height of 88 and buttons at 68; with neither, a height of 52.
DialogTemplate build_template(const OptionsDialog& d) {
  int16_t y = 8;
  DialogTemplate t;
  // Gathered apart from the template because dialog_frame needs the final height and its result
  // replaces the whole of t.
  std::vector<DialogTemplate::Item> items;
  items.push_back(item(L"Static", L"&Compressor:", 0xFFFF, SS_LEFT, 6, static_cast<int16_t>(y + 2), 50, 9));
  items.push_back(item(L"ComboBox", L"", kCompressorList, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 58, y, 150, 60));
  y = static_cast<int16_t>(y + 20);
  if (d.flags & ICMF_CHOOSE_KEYFRAME) {
    items.push_back(item(L"Button", L"&Key Frame Every", kKeyFrameCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 6, y, 80, 10));
    items.push_back(item(L"Edit", L"", kKeyFrameEdit, WS_BORDER | WS_TABSTOP | ES_NUMBER, 90, static_cast<int16_t>(y - 1), 30, 12));
    items.push_back(item(L"Static", L"frames", 0xFFFF, SS_LEFT, 124, static_cast<int16_t>(y + 1), 40, 9));
    y = static_cast<int16_t>(y + 18);
  }
  if (d.flags & ICMF_CHOOSE_DATARATE) {
    items.push_back(item(L"Button", L"&Data Rate", kDataRateCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 6, y, 80, 10));
    items.push_back(item(L"Edit", L"", kDataRateEdit, WS_BORDER | WS_TABSTOP | ES_NUMBER, 90, static_cast<int16_t>(y - 1), 30, 12));
    items.push_back(item(L"Static", L"KB/sec", 0xFFFF, SS_LEFT, 124, static_cast<int16_t>(y + 1), 40, 9));
    y = static_cast<int16_t>(y + 18);
  }
  t = dialog_frame(L"Video Compression", kWidth, static_cast<int16_t>(y + 24));
  t.items = std::move(items);
  t.items.push_back(item(L"Button", L"OK", IDOK, WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, kWidth - 106, static_cast<int16_t>(y + 4), 48, 14));
  t.items.push_back(item(L"Button", L"Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, kWidth - 54, static_cast<int16_t>(y + 4), 48, 14));
  return t;
}

void init(OptionsDialog& d) {
  HWND list = GetDlgItem(d.dlg, kCompressorList);
  SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kFullFramesCompressor));
  SendMessageW(list, CB_SETCURSEL, 0, 0);
  const AVICOMPRESSOPTIONS& o = *d.options;
  CheckDlgButton(d.dlg, kKeyFrameCheck, (o.dwFlags & AVICOMPRESSF_KEYFRAMES) ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemInt(d.dlg, kKeyFrameEdit, o.dwKeyFrameEvery, FALSE);
  CheckDlgButton(d.dlg, kDataRateCheck, (o.dwFlags & AVICOMPRESSF_DATARATE) ? BST_CHECKED : BST_UNCHECKED);
  // The field counts in KB and the division drops the remainder: 1535 bytes a second shows as 1.
  SetDlgItemInt(d.dlg, kDataRateEdit, o.dwBytesPerSecond / 1024, FALSE);
  // A row whose flag was not given was never built, so its controls have no handle and are passed
  // over.
  for (int id : {kKeyFrameCheck, kKeyFrameEdit, kDataRateCheck, kDataRateEdit})
    if (HWND c = GetDlgItem(d.dlg, id)) EnableWindow(c, FALSE);
  // Posted, not sent, so a queued answer is applied only after WM_INITDIALOG has been handled.
  PostMessageW(d.dlg, plat::comdlg::kMsgApplyAnswer, 0, 0);
}

// Writes the handler and nothing else: the key-frame interval, data rate and flags keep the values
// the caller passed in.
void accept(OptionsDialog& d) {
  d.options->fccHandler = kAviHandlerDib;
  d.ok = true;
  EndDialog(d.dlg, IDOK);
}

void apply_answer(OptionsDialog& d) {
  std::optional<CommonDialogAnswer> taken =
      plat::comdlg::take_answer(d.dlg, CommonDialogAnswer::Kind::Compression, "compression-options dialog", &d.answered);
  // With no answer taken the dialog stays open and waits for a person.
  if (!taken) return;
  for (int id : taken->presses)
    if (HWND control = GetDlgItem(d.dlg, id)) SendMessageW(control, BM_CLICK, 0, 0);
  plat::comdlg::press(d.dlg, taken->then_cancel ? IDCANCEL : IDOK);
}

INT_PTR CALLBACK dialog_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* d = reinterpret_cast<OptionsDialog*>(GetWindowLongPtrW(h, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    d = reinterpret_cast<OptionsDialog*>(lp);
    SetWindowLongPtrW(h, DWLP_USER, lp);
    d->dlg = h;
    init(*d);
    return TRUE;
  }
  // Messages that arrive before WM_INITDIALOG find no state stored yet and go to the default
  // handling.
  if (!d) return FALSE;
  switch (msg) {
    case plat::comdlg::kMsgApplyAnswer: apply_answer(*d); return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK: accept(*d); return TRUE;
        case IDCANCEL: EndDialog(h, IDCANCEL); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

}  // namespace

BOOL AVISaveOptions(HWND owner, UINT flags, int streams, PAVISTREAM* stream_list, LPAVICOMPRESSOPTIONS* options) {
  if (streams <= 0 || !stream_list || !options) return FALSE;
  // One dialog serves every stream: there is one compressor to choose.
  OptionsDialog d;
  d.flags = flags;
  // Checked for the whole array before the dialog opens, so a null entry is refused with no option
  // changed.
  for (int i = 0; i < streams; ++i)
    if (!options[i]) return FALSE;
  d.options = options[0];
  DialogTemplate t = build_template(d);
  CommonDialogRecord rec{L"compression options", t.title, L"", false};
  const INT_PTR r = DialogBoxIndirectParamW(nullptr, &t, plat::comdlg::owner_of(owner), dialog_proc, reinterpret_cast<LPARAM>(&d));
  // Recorded whatever the outcome, a cancelled dialog included.
  rec.answered = d.answered;
  plat::common_dialog_answers().record(rec);
  if (r == -1 || !d.ok) return FALSE;
  // accept has already filled entry 0; the rest follow only after OK, so cancelling changes none
  // of them.
  for (int i = 1; i < streams; ++i) options[i]->fccHandler = kAviHandlerDib;
  return TRUE;
}

// Fields are cleared without freeing what they point to, so memory a caller put there remains the
// caller's to free. Zero streams with a null array succeeds, and null entries are skipped.
HRESULT AVISaveOptionsFree(int streams, LPAVICOMPRESSOPTIONS* options) {
  if (streams < 0 || (streams > 0 && !options)) return AVIERR_BADPARAM;
  // What the dialog gave the options (a compressor's format and parameters) goes back; full
  // frames gives none.
  for (int i = 0; i < streams; ++i)
    if (options[i]) {
      options[i]->lpFormat = nullptr;
      options[i]->cbFormat = 0;
      options[i]->lpParms = nullptr;
      options[i]->cbParms = 0;
    }
  return AVIERR_OK;
}
