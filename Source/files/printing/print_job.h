// Printing the current canvas: the job through the Toolbox layer's printing calls, the layout of
// the image on the page, and each page as raster bands (print_raster_page) or as PostScript
// (print_postscript_page).
#pragma once

#include <cstdint>
#include <vector>

#include "app/dialogs/alerts.h"
#include "ShortRect.h"
#include "TbxCGrafPort.h"
#include "TbxPrintRecord.h"

class canvas;

// Results of print_document, and the alerts (items of string list 1) of a job.
constexpr int16_t kPrintNoMemory = kOutOfMemoryAlert;
constexpr int16_t kPrintFailedPage = 1;
constexpr int16_t kPrintingUnavailable = 88;
constexpr int16_t kPrintDocumentFailed = 889;
constexpr int16_t kPrintMarksDoNotFit = 213;
constexpr int16_t kPrintImageDoesNotFit = 214;
constexpr int16_t kPrintNeedsPostScript = 599;
constexpr int16_t kUntitledNameItem = 6;
constexpr int16_t kSeparationSetupItem = 190;
constexpr int16_t kPrintingProgressItem = 890;
constexpr int16_t kPlateProgressItems[4] = {71, 72, 92, 93};

// Plates of print_page: -1 raster and colour PostScript, -2 grey PostScript, 0 ... 3 the inks.
constexpr int16_t kWholePagePlate = -1;
constexpr int16_t kGreyPagePlate = -2;

// One page's layout, in device dots unless named otherwise.
struct PrintPageLayout {
  int32_t page_width = 0;  // W and H, the printable page
  int32_t page_height = 0;
  int32_t page_width_points = 0;
  int32_t page_height_points = 0;
  int32_t image_width = 0;  // w and h, pixels
  int32_t image_height = 0;
  float scale = 0.0f;  // inches per image pixel
  float xs = 0.0f;     // dots per pixel
  float ys = 0.0f;
  int32_t wd = 0;
  int32_t hd = 0;
  int32_t left = 0;
  int32_t top = 0;
};

enum class PrintFit { Fits, FitsWithoutMarks, DoesNotFit };

// The layout of the canvas on the record's printable page for the method.
PrintPageLayout lay_out_print_page(const TbxPrintRecord& record, int32_t width, int32_t height, float resolution,
                                   int16_t method, bool fit_to_page);
// Whether the layout fits the page (with its separation marks for method 3).
PrintFit print_page_fit(const TbxPrintRecord& record, const PrintPageLayout& layout, int16_t method);

// What the pages of one job share.
struct PrintJob {
  canvas* doc = nullptr;
  TbxPrintRecordHandle record = nullptr;
  TbxCGrafPort* port = nullptr;
  int16_t method = 1;
  int16_t plate = kWholePagePlate;
  bool show_alerts = true;
  bool vectors = false;  // shapes and texts go out as PostScript, not in the image
  uint8_t landscape = 0;
  PrintPageLayout layout;
  std::vector<uint32_t> row;  // one canvas row (w * 4 + 16 bytes)
};
PrintJob& print_job();

// File > Print.
void print_command();
// 0 when printed or cancelled; 88, 11, 599, 889 or 1 as the alerts say.
int16_t print_document(bool show_job_dialog, bool show_alerts);
bool print_page(int16_t plate, int16_t progress_item, bool show_alerts);
void print_open_page();

// True when the Toolbox layer's pages print whole rather than band by band.
bool print_without_bands();

// The page as PostScript sent to the printing port (methods 2 to 4); false after an abort or a
// printer error.
bool print_postscript_page(PrintJob& job);
// The page as raster bands (method 1), in one orientation; false when it did not go on.
bool print_raster_page(int32_t w, int32_t h, int32_t wd, int32_t hd, int32_t page_width, int32_t page_height,
                       int32_t left, int32_t top, float xs, float ys, uint8_t landscape);
// The passes a banded page needs, run after each pass while the printer offers bands the other
// way round.
bool print_raster_passes(PrintJob& job);
