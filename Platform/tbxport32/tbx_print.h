// Printing: a job is a PostScript document. Pages drawn into the printing port become image
// operators (pixels copied into the port) and the PostScript the program sends as picture
// comments (kinds 190 to 192) goes in as it comes; a raster device drops the comments. The
// document is spooled to a temporary file and, by tbx_print_spool_file, handed to the chosen
// printer through the system's `lp` or copied to the file the person chose.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TbxBitMap.h"
#include "TbxCGrafPort.h"
#include "TbxPrintRecord.h"

// The errors tbx_print_error reports.
constexpr int16_t kTbxPrintAbort = 128;
constexpr int16_t kTbxPrintIOError = -27;
constexpr int16_t kTbxPrintNotOpen = -4101;
constexpr int16_t kTbxPrintNoDestination = -4099;

// The program's print and print-setup callbacks, called before (opening 1) and after (opening 0,
// accepted 1 when the person chose OK) each dialog with the dialog's record.
using TbxPrintHookProc = void (*)(int16_t opening, int16_t accepted, int32_t unused, void* dialog_record);

void tbx_print_open();
void tbx_print_close();
int16_t tbx_print_error();
void tbx_set_print_error(int16_t error);

// The record filled for the current printer and paper; validate makes a kept record agree with
// them again (true when it changed).
void tbx_print_default(TbxPrintRecordHandle record);
bool tbx_print_validate(TbxPrintRecordHandle record);
// The print-setup dialog; true when the person chose OK (the record then follows the choice).
bool tbx_print_style_dialog(TbxPrintRecordHandle record);
// The job dialog; true when the person chose OK and, when printing to a file, chose the file.
bool tbx_print_job_dialog(TbxPrintRecordHandle record);

// The operations of tbx_print_general, with what data points at.
constexpr int16_t kTbxPrintGetResolutions = 4;  // TbxPrintResolutions
constexpr int16_t kTbxPrintSetResolution = 5;   // TbxPrintResolution
constexpr int16_t kTbxPrintDraftBits = 6;       // none: pages may print in bands
constexpr int16_t kTbxPrintNoDraftBits = 7;     // none: pages print whole
constexpr int16_t kTbxPrintGetRotation = 8;     // uint8_t: 1 when the page is landscape
struct TbxPrintResolution {
  int16_t h = 0;
  int16_t v = 0;
};
struct TbxPrintResolutions {
  int16_t count = 0;
  TbxPrintResolution entries[8];
};
// 0, or -1 for an operation the layer does not know (the error is set too).
int16_t tbx_print_general(int16_t operation, TbxPrintRecordHandle record, void* data);

// The name the next job spools under (UTF-8).
void tbx_set_print_job_name(const std::string& name);

// The printing port of a new document, current on return; null with the error set when there is
// nowhere to print to or the spool file cannot be made.
TbxCGrafPort* tbx_print_open_doc(TbxPrintRecordHandle record);
void tbx_print_close_doc(TbxCGrafPort* port);
void tbx_print_open_page(TbxCGrafPort* port);
void tbx_print_close_page(TbxCGrafPort* port);
// The next printer band of the open page in port coordinates; empty once the page is done.
void tbx_next_print_band(ShortRect* band);
// Delivers the spooled document: to the printer through `lp`, or to the chosen file.
void tbx_print_spool_file(TbxPrintRecordHandle record);

// Where the next job goes without its dialog: a file (an empty path clears the choice) or a
// printer offered by tbx_printer_names.
void tbx_set_print_file(const std::string& path);
bool tbx_set_printer(const std::wstring& name);
// The printers the system accepts jobs for (`lpstat -a`), when it has `lp`.
std::vector<std::wstring> tbx_printer_names();

// The copy into the printing port: true when the destination is the open page's map (the
// pixels then became an image operator of the page).
namespace tbx {
bool print_copy_pixels(const TbxBitMap* source, const TbxBitMap* destination, const ShortRect& src_rect,
                       const ShortRect& dst_rect);
}  // namespace tbx
