// How pages are printed, as one program-wide record that the print dialog edits (not kept
// between runs), the print record that keeps the person's page setup, the hooks that extend the
// Toolbox layer's print dialogs with the program's own controls, and the page-setup command.
#pragma once

#include <cstdint>

#include "TbxPrintRecord.h"
#include "tbx_basics.h"
#include "win32_user.h"

struct TbxPrintResolutions;

// The ways a page can be printed.
constexpr int16_t kPrintRaster = 1;
constexpr int16_t kPrintColourPostScript = 2;
constexpr int16_t kPrintSeparations = 3;
constexpr int16_t kPrintGreyPostScript = 4;

// Frequency and angle of one plate's halftone screen.
struct HalftoneScreen {
  float frequency = 0.0f;
  float angle = 0.0f;
};

constexpr uint8_t kScreenPerCentimetre = 0x1;

struct PrintSettings {
  int16_t method = kPrintRaster;
  int16_t pending_method = kPrintRaster;  // chosen in the open print dialog, kept on OK
  uint8_t fit_to_page = 1;
  uint8_t grey_raster = 0;
  double page_y_scale = 1.0;  // device dots per image pixel vertically of the last page laid out
  uint8_t screen_flags = 0;
  HalftoneScreen screens[4] = {{58.8348f, 101.3099f}, {58.8348f, 168.6901f}, {60.0f, 90.0f}, {70.7107f, 45.0f}};
  int16_t screen_type = 1;
};

PrintSettings& print_settings();

// The controls the print dialog's template adds and those of the standard dialog it governs.
constexpr int kPrintTemplateId = 1601;
constexpr int kFirstMethodButton = 1061;  // 1061 ... 1064: methods 1 ... 4
constexpr int kGreyRasterBox = 1042;
constexpr int kFitToPageBox = 1045;
constexpr int kUnusedTemplateBox = 1046;
constexpr int kAllPagesButton = 1056;
constexpr int kPageRangeControls[] = {1058, 1152, 1153, 1089, 1090};

// The callbacks the Toolbox layer calls before (opening) and after each print or print-setup
// dialog; the last argument is the dialog's record.
void install_print_dialog_hook(int16_t opening, int16_t accepted, int32_t unused, void* record);
UINT_PTR print_dialog_hook_proc(HWND window, UINT message, WPARAM parameter, LPARAM record);
void install_print_setup_hook(int16_t opening, int16_t accepted, int32_t unused, void* record);
UINT_PTR print_setup_hook_proc(HWND window, UINT message, WPARAM parameter, LPARAM record);

// The print record, made with the printer's defaults on first use; kept for the whole run.
TbxPrintRecordHandle print_record();
// Validates the kept record, or makes it.
void prepare_print_record();
// Frees the print record once the run is over; the next use makes it from the defaults again.
void release_print_record();

// File > Page Setup: 0, or 88 when the printing layer cannot be opened (alert 88 with the dialog).
int16_t page_setup(bool show_dialog);

// The index of the first square resolution at least the canvas resolution, else the last.
int16_t choose_print_resolution(float canvas_resolution, const TbxPrintResolutions& list);

