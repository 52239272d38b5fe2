/*
 * Keeps the program-wide print choices and the one print record, and adds the program's own
 * controls to the system print dialog. The dialog edits a pending method that replaces the kept
 * one only when the dialog is accepted, while the two check boxes change the settings directly.
 * Opening must run first, since it installs the hook procedure and seeds the pending method that
 * procedure shows. Page setup works on the shared record between opening and closing the printing
 * layer.
 */
#include "files/printing/print_settings.h"

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/frame/shutdown.h"
#include "app/graphics/screen_geometry.h"
#include "app/text/text_conversions.h"
#include "commands/control_binding.h"
#include "tbx_globals.h"
#include "tbx_memory.h"
#include "tbx_print.h"
#include "win32_comdlg.h"

namespace {

constexpr int16_t kPrintingUnavailableMessage = 88;
constexpr int16_t kPageSetupControl = 355;
constexpr DWORD kHookFlags = PD_ENABLEPRINTTEMPLATE | PD_ENABLEPRINTHOOK | PD_NOSELECTION;  // 0x5004
constexpr DWORD kClearedFlags = kHookFlags | PD_NOPAGENUMS;                                    // 0x500C
constexpr WORD kSeparationPages = 4;

// The open print dialog's record, which the dialog procedure updates as methods are chosen.
PRINTDLGW* g_dialog_record = nullptr;

// True for the setup dialog and for a query of the printer's defaults, neither of which gets the
// method controls.
bool is_setup_or_defaults(const PRINTDLGW* pd) { return pd->Flags & (PD_PRINTSETUP | PD_RETURNDEFAULT); }

// The box is offered for the raster method alone, but its check mark is refreshed either way, so
// it is right when it appears again.
void show_grey_box(HWND window, int16_t method) {
  HWND box = GetDlgItem(window, kGreyRasterBox);
  ShowWindow(box, method == kPrintRaster ? SW_SHOW : SW_HIDE);
  CheckDlgButton(window, kGreyRasterBox, print_settings().grey_raster ? BST_CHECKED : BST_UNCHECKED);
}

// Separations print up to four pages, one per plate, so only they offer a page range.
void show_page_range(HWND window, int16_t method, bool select_all) {
  const bool range = method == kPrintSeparations;
  // The record exists only while a dialog is open. Its upper page limit follows the method: 4 for
  // separations, 1 for the others.
  if (g_dialog_record) g_dialog_record->nMaxPage = range ? kSeparationPages : 1;
  for (int id : kPageRangeControls) EnableWindow(GetDlgItem(window, id), range ? TRUE : FALSE);
  // Leaving separations puts the choice back to all pages, so a range typed for the plates does
  // not linger behind disabled fields. While the dialog is being set up the caller passes false
  // and the selection stays as it is.
  if (!range && select_all) CheckRadioButton(window, kAllPagesButton, kPageRangeControls[0], kAllPagesButton);
}

void choose_method(HWND window, int16_t method) {
  // Only the pending method changes here. Method 3, for example, checks button 1061 + 3 - 1 = 1063
  // and enables the page range.
  print_settings().pending_method = method;
  CheckRadioButton(window, kFirstMethodButton, kFirstMethodButton + 3, kFirstMethodButton + method - 1);
  show_grey_box(window, method);
  show_page_range(window, method, true);
}

}  // namespace

PrintSettings& print_settings() {
  static PrintSettings settings;
  return settings;
}

void install_print_dialog_hook(int16_t opening, int16_t accepted, int32_t, void* record) {
  auto* pd = static_cast<PRINTDLGW*>(record);
  if (!pd || is_setup_or_defaults(pd)) return;
  PrintSettings& s = print_settings();
  if (opening) {
    TbxInitRecord* init = tbx_init_record();
    pd->lpfnPrintHook = print_dialog_hook_proc;
    pd->Flags |= kHookFlags;
    // The template is loaded from this module, so the localised one is preferred and the program
    // itself is the fallback.
    pd->hInstance = init ? (init->localisationInstance ? init->localisationInstance : init->programInstance) : nullptr;
    pd->lpPrintTemplateName = MAKEINTRESOURCEW(kPrintTemplateId);
    pd->nMinPage = 1;
    // All four plates are allowed at first; the dialog procedure narrows this to 1 when the method
    // it starts with is not separations.
    pd->nMaxPage = kSeparationPages;
    s.pending_method = s.method;
    return;
  }
  // Takes back the flags set on opening, and the page-number flag with them, whether the dialog
  // was accepted or cancelled.
  pd->Flags &= ~kClearedFlags;
  // After a cancel the pending method is simply ignored, because the next opening overwrites it.
  if (accepted) s.method = s.pending_method;
  g_dialog_record = nullptr;
}

// A nonzero result tells the system dialog that the message has been dealt with; 0 leaves it to
// the standard handling.
UINT_PTR print_dialog_hook_proc(HWND window, UINT message, WPARAM parameter, LPARAM record) {
  PrintSettings& s = print_settings();
  if (message == WM_INITDIALOG) {
    center_window_on_monitor(get_screen_geometry(), window);
    // Must be set before show_page_range below, which writes the page limit through it.
    g_dialog_record = reinterpret_cast<PRINTDLGW*>(record);
    CheckRadioButton(window, kFirstMethodButton, kFirstMethodButton + 3, kFirstMethodButton + s.pending_method - 1);
    ShowWindow(GetDlgItem(window, kFitToPageBox), SW_SHOW);
    CheckDlgButton(window, kFitToPageBox, s.fit_to_page ? BST_CHECKED : BST_UNCHECKED);
    ShowWindow(GetDlgItem(window, kUnusedTemplateBox), SW_HIDE);
    show_grey_box(window, s.pending_method);
    show_page_range(window, s.pending_method, false);
    return TRUE;
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(parameter);
  // The two boxes take effect at once, so a cancelled dialog keeps them.
  if (id == kGreyRasterBox) {
    s.grey_raster = s.grey_raster ? 0 : 1;
    CheckDlgButton(window, kGreyRasterBox, s.grey_raster ? BST_CHECKED : BST_UNCHECKED);
    return 1;
  }
  if (id == kFitToPageBox) {
    s.fit_to_page = s.fit_to_page ? 0 : 1;
    CheckDlgButton(window, kFitToPageBox, s.fit_to_page ? BST_CHECKED : BST_UNCHECKED);
    return 1;
  }
  if (id == kUnusedTemplateBox) return 1;
  if (id >= kFirstMethodButton && id < kFirstMethodButton + 4) {
    // Buttons follow the method numbers, so 1062 gives 1062 - 1061 + 1 = 2.
    choose_method(window, static_cast<int16_t>(id - kFirstMethodButton + 1));
    return 1;
  }
  return 0;
}

void install_print_setup_hook(int16_t opening, int16_t, int32_t, void* record) {
  auto* pd = static_cast<PRINTDLGW*>(record);
  // Acts on setup dialogs alone, the ones the print dialog's hook turns away.
  if (!pd || !(pd->Flags & PD_PRINTSETUP)) return;
  if (opening) {
    pd->lpfnSetupHook = print_setup_hook_proc;
    pd->Flags |= PD_ENABLESETUPHOOK;
  } else {
    pd->Flags &= ~PD_ENABLESETUPHOOK;
  }
}

UINT_PTR print_setup_hook_proc(HWND window, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) center_window_on_monitor(get_screen_geometry(), window);
  return 0;
}

namespace {
TbxPrintRecordHandle g_print_record = nullptr;
// Whether the record has met the printer once, so the next preparation validates it.
bool g_print_record_prepared = false;
}  // namespace

// Returns null when the memory cannot be had, and a later call tries again.
TbxPrintRecordHandle print_record() {
  TbxPrintRecordHandle& record = g_print_record;
  if (!record) {
    record = reinterpret_cast<TbxPrintRecordHandle>(tbx_alloc_handle_clear(sizeof(TbxPrintRecord)));
    if (record) tbx_print_default(record);
  }
  return record;
}

void prepare_print_record() {
  // A new record starts from the printer's defaults; a kept one is brought in line with the
  // printer, which may have changed since.
  if (g_print_record_prepared) tbx_print_validate(print_record());
  else print_record();
  g_print_record_prepared = true;
}

void release_print_record() {
  if (g_print_record) tbx_free_handle(reinterpret_cast<TbxHandle>(g_print_record));
  g_print_record = nullptr;
  // Cleared along with the handle, so the next preparation makes a new record instead of
  // validating it.
  g_print_record_prepared = false;
}

int16_t page_setup(bool show_dialog) {
  tbx_print_open();
  // A failed opening is still closed, and the record is left untouched.
  if (tbx_print_error() != 0) {
    if (show_dialog) error_alert(kPrintingUnavailableMessage);
    tbx_print_close();
    return kPrintingUnavailableMessage;
  }
  prepare_print_record();
  if (show_dialog) {
    print_dialog_modal_flag = 1;
    tbx_print_style_dialog(print_record());
    print_dialog_modal_flag = 0;
  }
  tbx_print_close();
  // Printer code may alter the floating-point control word, so the saved one is put back before
  // other work goes on.
  set_fpu_control_word(saved_fpu_control_word());
  redraw_bound_controls(kPageSetupControl, true);
  return 0;
}

// The first match wins, not the smallest, so the result depends on the list's order. For a canvas
// at 200 and entries 150x150, 300x600 and 600x600, the unequal second entry is passed over and
// index 2 is returned. An empty list gives -1.
int16_t choose_print_resolution(float canvas_resolution, const TbxPrintResolutions& list) {
  for (int16_t i = 0; i < list.count; ++i) {
    const TbxPrintResolution& e = list.entries[i];
    if (e.h == e.v && e.h >= canvas_resolution) return i;
  }
  return static_cast<int16_t>(list.count - 1);
}
