// The print and print-setup dialogs. The standard controls come first; a caller's template adds
// its controls below them, so that its ids and the standard ones live in one dialog as hooks
// expect. The hook sees every message first; a non-zero answer to a command means it handled it.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "comdlg_internal.h"
#include "module_resources.h"
#include "user_answers.h"

namespace plat::comdlg {

namespace {

// Shows the print or print-setup dialog and writes the person's choices back into the caller's
// PRINTDLGW. run checks the record, gathers the printer names and the caller's template, and
// starts a modal dialog from what build_template returns. In dialog_proc, WM_INITDIALOG leads to
// init, which fills the controls from the record, and OK leads to accept, which reads them back.
// All of them share one PrintDialog on run's stack, reached through DWLP_USER. A cancelled dialog
// skips accept, so the choices are not written.
constexpr int kWidth = 280;
constexpr int kStandardHeight = 72;
constexpr int kSetupHeight = 96;
constexpr int kButtonsHeight = 24;
constexpr int kLanguageCount = 2;  // 0 raster pages, 1 PostScript

struct PrintDialog {
  PRINTDLGW* pd = nullptr;
  HWND dlg = nullptr;
  bool setup = false;
  bool ok = false;
  bool answered = false;
  std::vector<std::wstring> printers;

  // Null means either that the flag is off or that the flag is on without a function; run tells
  // the two apart by looking at the flag again.
  LPPRINTHOOKPROC hook() const {
    if (setup) return (pd->Flags & PD_ENABLESETUPHOOK) ? pd->lpfnSetupHook : nullptr;
    return (pd->Flags & PD_ENABLEPRINTHOOK) ? pd->lpfnPrintHook : nullptr;
  }
};

std::vector<std::wstring> printer_names(LPCWSTR list) {
  std::vector<std::wstring> out;
  // The names lie end to end with an empty one closing the list: "A\0B\0\0" gives A and B. A null
  // list gives no names.
  for (const wchar_t* p = list; p && *p; p += wcslen(p) + 1) out.emplace_back(p);
  return out;
}

// The caller's part goes between the standard controls and the buttons. With an extra template 50
// units high, the print dialog is 72 + 50 + 24 = 146 high and its buttons start at 72 + 50 + 4 =
// 126.
DialogTemplate build_template(const PrintDialog& d, const std::optional<DialogTemplate>& extra) {
  const int16_t top_height = d.setup ? kSetupHeight : kStandardHeight;
  const int16_t extra_height = extra ? static_cast<int16_t>(extra->cy) : 0;
  DialogTemplate t = dialog_frame(d.setup ? L"Print Setup" : L"Print", kWidth,
                                  static_cast<int16_t>(top_height + extra_height + kButtonsHeight));
  // A label has to stand right before its control in the list, because its mnemonic moves the
  // focus to the next control that can take it.
  t.items.push_back(item(L"Static", L"&Printer:", 0xFFFF, SS_LEFT, 6, 8, 40, 9));
  t.items.push_back(item(L"ComboBox", L"", cmb4, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 48, 6, 150, 80));
  if (d.setup) {
    t.items.push_back(item(L"Static", L"Pa&per:", 0xFFFF, SS_LEFT, 6, 28, 40, 9));
    t.items.push_back(item(L"ComboBox", L"", cmb2, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 48, 26, 150, 80));
    t.items.push_back(item(L"Static", L"&Language:", 0xFFFF, SS_LEFT, 6, 48, 40, 9));
    t.items.push_back(item(L"ComboBox", L"", cmb1, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 48, 46, 150, 60));
    t.items.push_back(item(L"Static", L"Orientation:", 0xFFFF, SS_LEFT, 206, 24, 68, 9));
    t.items.push_back(item(L"Button", L"P&ortrait", rad1, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 210, 34, 60, 10));
    t.items.push_back(item(L"Button", L"L&andscape", rad2, BS_AUTORADIOBUTTON, 210, 48, 60, 10));
  } else {
    t.items.push_back(item(L"Button", L"Print to &file", chx1, BS_AUTOCHECKBOX | WS_TABSTOP, 204, 7, 70, 10));
    t.items.push_back(item(L"Static", L"Print range:", 0xFFFF, SS_LEFT, 6, 25, 80, 9));
    // WS_GROUP on the first radio button opens the group that the page button joins, so checking
    // either clears the other.
    t.items.push_back(item(L"Button", L"&All", rad1, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 12, 36, 40, 10));
    t.items.push_back(item(L"Button", L"Pa&ges", rad3, BS_AUTORADIOBUTTON, 12, 50, 40, 10));
    // Unlike the other labels, this one and the "to" label carry ids of their own, so that init
    // can grey them with the range.
    t.items.push_back(item(L"Static", L"&from:", stc2, SS_RIGHT, 54, 51, 24, 9));
    t.items.push_back(item(L"Edit", L"", edt1, WS_BORDER | WS_TABSTOP | ES_NUMBER, 80, 49, 24, 12));
    t.items.push_back(item(L"Static", L"&to:", stc3, SS_RIGHT, 106, 51, 16, 9));
    t.items.push_back(item(L"Edit", L"", edt2, WS_BORDER | WS_TABSTOP | ES_NUMBER, 124, 49, 24, 12));
    t.items.push_back(item(L"Static", L"&Copies:", 0xFFFF, SS_LEFT, 186, 36, 34, 9));
    t.items.push_back(item(L"Edit", L"", edt3, WS_BORDER | WS_TABSTOP | ES_NUMBER, 222, 34, 30, 12));
  }
  if (extra)
    for (DialogTemplate::Item c : extra->items) {
      // Works on a copy of the item. A control at y 5 in the caller's template lands at 77 in the
      // print dialog and at 101 in print setup.
      c.y = static_cast<int16_t>(c.y + top_height);
      c.style = (c.style & ~WS_CHILD) | WS_CHILD;
      t.items.push_back(c);
    }
  const int16_t buttons = static_cast<int16_t>(top_height + extra_height + 4);
  t.items.push_back(item(L"Button", L"OK", IDOK, WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, kWidth - 106, buttons, 48, 14));
  t.items.push_back(item(L"Button", L"Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, kWidth - 54, buttons, 48, 14));
  return t;
}

// Without printers a file is the one possible target, whatever nPrinter holds.
bool to_file(const PrintDialog& d) { return d.printers.empty() || d.pd->nPrinter == kPrintToFile; }

void init(PrintDialog& d) {
  HWND printers = GetDlgItem(d.dlg, cmb4);
  for (const std::wstring& name : d.printers)
    SendMessageW(printers, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  // Keeps the list from being empty; accept knows from d.printers that this entry is no printer.
  if (d.printers.empty()) SendMessageW(printers, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"PostScript file"));
  // An index past the end of the list selects the first entry.
  const WORD chosen = d.pd->nPrinter < d.printers.size() ? d.pd->nPrinter : 0;
  SendMessageW(printers, CB_SETCURSEL, chosen, 0);
  if (d.setup) {
    HWND paper = GetDlgItem(d.dlg, cmb2);
    for (const PrintPaper& p : kPrintPapers) SendMessageW(paper, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name));
    // A paper number beyond the table selects its last entry, so the list has a selection either
    // way.
    SendMessageW(paper, CB_SETCURSEL, std::min<WORD>(d.pd->nPaper, std::size(kPrintPapers) - 1), 0);
    HWND language = GetDlgItem(d.dlg, cmb1);
    SendMessageW(language, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Raster pages"));
    SendMessageW(language, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"PostScript"));
    SendMessageW(language, CB_SETCURSEL, std::min<WORD>(d.pd->nLanguage, kLanguageCount - 1), 0);
    CheckRadioButton(d.dlg, rad1, rad2, d.pd->nOrientation == 2 ? rad2 : rad1);
  } else {
    CheckDlgButton(d.dlg, chx1, to_file(d) ? BST_CHECKED : BST_UNCHECKED);
    // With no printers the box stays checked and greyed, so printing to a file cannot be switched
    // off.
    EnableWindow(GetDlgItem(d.dlg, chx1), d.printers.empty() ? FALSE : TRUE);
    EnableWindow(printers, to_file(d) ? FALSE : TRUE);
    const bool pages = (d.pd->Flags & PD_PAGENUMS) != 0;
    // Clears every button with an id from rad1 to rad3 before checking one, so the range has to
    // span the whole group.
    CheckRadioButton(d.dlg, rad1, rad3, pages ? rad3 : rad1);
    // A from-page of 0 with a minimum of 1 shows as 1. The to-page below is likewise lifted to the
    // from-page, so 3 and 0 show as 3 and 3.
    SetDlgItemInt(d.dlg, edt1, std::max(d.pd->nFromPage, d.pd->nMinPage), FALSE);
    SetDlgItemInt(d.dlg, edt2, std::max(d.pd->nToPage, d.pd->nFromPage), FALSE);
    SetDlgItemInt(d.dlg, edt3, std::max<WORD>(d.pd->nCopies, 1), FALSE);
    if (d.pd->Flags & PD_NOPAGENUMS)
      for (int id : {rad3, edt1, edt2, stc2, stc3}) EnableWindow(GetDlgItem(d.dlg, id), FALSE);
  }
  // Posted rather than sent, so a queued answer is played after WM_INITDIALOG is finished, with
  // the hook's changes already made.
  PostMessageW(d.dlg, kMsgApplyAnswer, 0, 0);
}

// With limits 1 and 10, a typed 15 gives 10 and an empty field gives 1. std::clamp needs its upper
// limit not to lie below the lower one, so reversed limits collapse to low.
WORD page_field(HWND dlg, int id, WORD low, WORD high) {
  BOOL good = FALSE;
  const UINT v = GetDlgItemInt(dlg, id, &good, FALSE);
  if (!good) return low;
  return static_cast<WORD>(std::clamp<UINT>(v, low, std::max(low, high)));
}

void accept(PrintDialog& d) {
  PRINTDLGW& pd = *d.pd;
  // The list is unsorted and init fills it in the order of d.printers, so the selected row is the
  // printer's index.
  const auto printer = static_cast<WORD>(SendDlgItemMessageW(d.dlg, cmb4, CB_GETCURSEL, 0, 0));
  if (d.setup) {
    if (!d.printers.empty()) pd.nPrinter = printer;
    // Having no selection is reported as -1, which becomes entry 0.
    pd.nPaper = static_cast<WORD>(std::max<LRESULT>(0, SendDlgItemMessageW(d.dlg, cmb2, CB_GETCURSEL, 0, 0)));
    pd.nLanguage = static_cast<WORD>(std::max<LRESULT>(0, SendDlgItemMessageW(d.dlg, cmb1, CB_GETCURSEL, 0, 0)));
    pd.nOrientation = IsDlgButtonChecked(d.dlg, rad2) == BST_CHECKED ? 2 : 1;
  } else {
    pd.nPrinter = d.printers.empty() || IsDlgButtonChecked(d.dlg, chx1) == BST_CHECKED ? kPrintToFile : printer;
    // Both flags are cleared first so that a setting from an earlier call cannot outlive the
    // person's new choice. The record's other flags stay as they were.
    pd.Flags &= ~(PD_PAGENUMS | PD_PRINTTOFILE);
    if (pd.nPrinter == kPrintToFile) pd.Flags |= PD_PRINTTOFILE;
    // The range is read even when its controls were disabled by the hook: a disabled range
    // button cannot be checked by the person.
    if (IsDlgButtonChecked(d.dlg, rad3) == BST_CHECKED && IsWindowEnabled(GetDlgItem(d.dlg, rad3))) {
      pd.Flags |= PD_PAGENUMS;
      WORD from = page_field(d.dlg, edt1, pd.nMinPage, pd.nMaxPage);
      WORD to = page_field(d.dlg, edt2, pd.nMinPage, pd.nMaxPage);
      // Pages typed as 9 to 4 come back as 4 to 9.
      if (to < from) std::swap(from, to);
      pd.nFromPage = from;
      pd.nToPage = to;
    } else {
      pd.nFromPage = pd.nMinPage;
      pd.nToPage = pd.nMaxPage;
    }
    // An empty field or a 0 gives one copy, and anything above 999 gives 999.
    pd.nCopies = page_field(d.dlg, edt3, 1, 999);
  }
  // run returns this flag and not the dialog's result, so it has to be set on the way out through
  // OK.
  d.ok = true;
  EndDialog(d.dlg, IDOK);
}

// Plays a queued answer through the real controls, so the hook and the command handling run as
// they do for a person. Controls the dialog does not have are passed over.
void apply_answer(PrintDialog& d) {
  std::optional<CommonDialogAnswer> taken = take_answer(d.dlg, CommonDialogAnswer::Kind::Print,
                                                        d.setup ? "print-setup dialog" : "print dialog", &d.answered);
  if (!taken) return;
  // As a person does it: each control clicked in turn, then OK.
  for (int id : taken->presses)
    if (HWND control = GetDlgItem(d.dlg, id)) SendMessageW(control, BM_CLICK, 0, 0);
  press(d.dlg, taken->then_cancel ? IDCANCEL : IDOK);
}

INT_PTR CALLBACK dialog_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* d = reinterpret_cast<PrintDialog*>(GetWindowLongPtrW(h, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    // The pointer arrives with this message and is stored for later ones. Messages that come
    // earlier find null and are left to the default handling.
    d = reinterpret_cast<PrintDialog*>(lp);
    SetWindowLongPtrW(h, DWLP_USER, lp);
    d->dlg = h;
    init(*d);
    // The hook runs after init, so it can change controls that are already filled. It gets the
    // caller's record as its parameter, not the PrintDialog.
    if (d->hook()) return static_cast<INT_PTR>(d->hook()(h, msg, wp, reinterpret_cast<LPARAM>(d->pd)));
    return TRUE;
  }
  if (!d) return FALSE;
  // The posted answer message is internal and is kept from the hook.
  if (d->hook() && msg != kMsgApplyAnswer)
    if (UINT_PTR r = d->hook()(h, msg, wp, lp)) return static_cast<INT_PTR>(r);
  switch (msg) {
    case kMsgApplyAnswer:
      apply_answer(*d);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK: accept(*d); return TRUE;
        case IDCANCEL: EndDialog(h, IDCANCEL); return TRUE;
        case chx1:
          // In print setup an id of chx1 could come only from the caller's template, so the
          // printer list is left alone there.
          if (!d->setup)
            EnableWindow(GetDlgItem(h, cmb4), IsDlgButtonChecked(h, chx1) == BST_CHECKED ? FALSE : TRUE);
          return TRUE;
        // init also sets these fields and so raises EN_CHANGE; the focus test keeps that from
        // choosing the page range before anyone has typed.
        case edt1:
        case edt2:
          // Typing a page number chooses the range, as the person means.
          if (HIWORD(wp) == EN_CHANGE && GetFocus() == GetDlgItem(h, LOWORD(wp)) && IsWindowEnabled(GetDlgItem(h, rad3)))
            CheckRadioButton(h, rad1, rad3, rad3);
          return TRUE;
        default: return FALSE;
      }
    default:
      return FALSE;
  }
}

BOOL run(PRINTDLGW* pd) {
  set_error(0);
  if (!pd || pd->lStructSize != sizeof(PRINTDLGW)) return set_error(CDERR_STRUCTSIZE), FALSE;
  PrintDialog d;
  d.pd = pd;
  d.setup = (pd->Flags & PD_PRINTSETUP) != 0;
  d.printers = printer_names(pd->lpPrinterNames);
  // Answers without showing a dialog: an index past the list becomes the first printer, or
  // printing to a file when there are none.
  if (pd->Flags & PD_RETURNDEFAULT) {
    if (pd->nPrinter >= d.printers.size()) pd->nPrinter = d.printers.empty() ? kPrintToFile : 0;
    return TRUE;
  }
  // A hook flag without its function is an error, not a dialog without a hook.
  if (d.hook() == nullptr && (pd->Flags & (d.setup ? PD_ENABLESETUPHOOK : PD_ENABLEPRINTHOOK)))
    return set_error(CDERR_NOHOOK), FALSE;
  std::optional<DialogTemplate> extra;
  const DWORD template_flag = d.setup ? PD_ENABLESETUPTEMPLATE : PD_ENABLEPRINTTEMPLATE;
  const DWORD handle_flag = d.setup ? PD_ENABLESETUPTEMPLATEHANDLE : PD_ENABLEPRINTTEMPLATEHANDLE;
  // The handle is the address of a DialogTemplate, which is copied here. It wins over a template
  // name when both flags are set.
  if (pd->Flags & handle_flag) {
    const HGLOBAL block = d.setup ? pd->hSetupTemplate : pd->hPrintTemplate;
    if (!block) return set_error(CDERR_NOHINSTANCE), FALSE;
    extra = *reinterpret_cast<const DialogTemplate*>(block);
  } else if (pd->Flags & template_flag) {
    LPCWSTR name = d.setup ? pd->lpSetupTemplateName : pd->lpPrintTemplateName;
    if (!name) return set_error(CDERR_NOTEMPLATE), FALSE;
    extra = find_dialog_template(reinterpret_cast<HMODULE>(pd->hInstance), name);
    if (!extra) return set_error(CDERR_FINDRESFAILURE), FALSE;
  }
  DialogTemplate t = build_template(d, extra);
  CommonDialogRecord rec{d.setup ? L"print setup" : L"print", t.title, L"", false};
  INT_PTR r = DialogBoxIndirectParamW(nullptr, &t, owner_of(pd->hwndOwner), dialog_proc, reinterpret_cast<LPARAM>(&d));
  // Known only once the dialog has run. The record is stored before the failure test, so a dialog
  // that could not be made is listed too.
  rec.answered = d.answered;
  common_dialog_answers().record(rec);
  if (r == -1) return set_error(CDERR_DIALOGFAILURE), FALSE;
  // Only accept sets ok, so a hook that ends the dialog itself yields FALSE with no error set.
  return d.ok ? TRUE : FALSE;
}

}  // namespace

}  // namespace plat::comdlg

BOOL PrintDlgW(PRINTDLGW* pd) { return plat::comdlg::run(pd); }
