/*
 * Runs a print job for the current document, from opening the printer and the dialog to closing
 * the document and spooling it. print_document fills the one shared PrintJob, settles the method
 * and prints one page, or one page per plate for separations. Each page goes through print_page,
 * which works out the layout, refuses an image that does not fit, and hands over to the PostScript
 * or the raster printer. Failures travel in three ways that must agree: return values, the
 * printer's own error and user_abort_requested.
 */
#include "files/printing/print_job.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <new>
#include <utility>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/progress_stack.h"
#include "app/files/preferences.h"
#include "app/frame/shutdown.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "app/text/text_conversions.h"
#include "color/separation_tables.h"
#include "document/layers/vector_export_marks.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "files/printing/print_settings.h"
#include "PicDB/picture_database.h"
#include "tbx_port.h"
#include "tbx_print.h"

namespace {

constexpr int16_t kMessagesList = 1;
constexpr int16_t kBusyCursor = 4;
constexpr uint16_t kPrintWholePagesOption = 0x4;  // of the preference record's option word
constexpr int16_t kSeparationPageLimit = 4;

int32_t trunc_half(double v) { return static_cast<int32_t>(v + 0.5); }

// Relies on the order of the method values: those from kPrintColourPostScript up are taken as
// PostScript, so a new raster method must be numbered below it.
bool is_postscript_method(int16_t method) { return method >= kPrintColourPostScript; }

int16_t device_type(const TbxPrintRecord& r) { return static_cast<int16_t>(r.prStl.wDev >> 8 & 0xFF); }

std::string job_name(const canvas* c) {
  if (c && !c->file_name.empty()) return c->file_name;
  unsigned char untitled[256] = {};
  get_indexed_pstring(untitled, kMessagesList, kUntitledNameItem);
  return std::string(reinterpret_cast<const char*>(untitled + 1), untitled[0]);
}

void alert_if(bool show, int16_t item) {
  if (show) error_alert(item);
}

// The shapes and texts that print as vectors are left out of the composite for the PostScript
// methods; the marks this sets are put back when the page ends.
class VectorLayers {
 public:
  VectorLayers(canvas* doc, bool postscript) : doc_(doc) {
    if (!doc_ || !postscript) return;
    // The flags are saved before the marking call changes them; the other way round, the
    // destructor would put back the marked state. The layers are held by pointer and must outlive
    // this object.
    for_each_layer_below(*doc_, [&](cruiser* item) { saved_.emplace_back(item, item->flags); }, true);
    mark_vector_exportable_items(doc_, false);
    // Counted after the marking, which may change the flags tested here. A count of zero means
    // that the page needs no shape procedures.
    for (auto& [item, flags] : saved_)
      if ((item->kind == kind_shape || item->kind == kind_text) && !(item->flags & (kItemHidden | kItemRasterise)))
        ++count_;
  }
  ~VectorLayers() {
    for (auto& [item, flags] : saved_) item->flags = flags;
  }
  VectorLayers(const VectorLayers&) = delete;
  VectorLayers& operator=(const VectorLayers&) = delete;
  int32_t count() const { return count_; }

 private:
  canvas* doc_;
  std::vector<std::pair<cruiser*, uint32_t>> saved_;
  int32_t count_ = 0;
};

}  // namespace

// One job shared by the whole program, so printing cannot be nested; print_document resets it at
// the start of each run.
PrintJob& print_job() {
  static PrintJob job;
  return job;
}

bool print_without_bands() { return (preference_record().flags68 & kPrintWholePagesOption) != 0; }

// Scale is in inches per pixel, xs and ys in printer dots per pixel. A page of 2400 by 3000 dots
// at 300 an inch is 8 by 10 inches; fitting 1200 by 1200 pixels gives 0.995 * 8 / 1200 inch, xs
// 1.99, a width of 2388 dots, left 6 and top 306.
PrintPageLayout lay_out_print_page(const TbxPrintRecord& record, int32_t width, int32_t height, float resolution,
                                   int16_t method, bool fit_to_page) {
  PrintPageLayout l;
  const ShortRect& page = record.prInfo.rPage;
  // At least 1, because both are divided by just below.
  const int16_t hres = std::max<int16_t>(record.prInfo.iHRes, 1), vres = std::max<int16_t>(record.prInfo.iVRes, 1);
  l.page_width = page.right - page.left;
  l.page_height = page.bottom - page.top;
  const float wi = static_cast<float>(l.page_width) / hres, hi = static_cast<float>(l.page_height) / vres;
  l.page_width_points = static_cast<int32_t>(wi * 72 + 0.5f);
  l.page_height_points = static_cast<int32_t>(hi * 72 + 0.5f);
  l.image_width = std::max(width, 1);
  l.image_height = std::max(height, 1);
  if (fit_to_page) {
    // Separations keep room beside and below the image for the marks and the strip.
    l.scale = method == kPrintSeparations
                  ? 0.995f * std::min((wi - 1.5f) / l.image_width, (hi - 2.0f) / l.image_height)
                  : 0.995f * std::min(wi / l.image_width, hi / l.image_height);
  } else {
    // Without fitting, the document's own resolution decides the size; zero or less counts as 72.
    l.scale = 1.0f / (resolution > 0 ? resolution : 72.0f);
  }
  l.xs = l.scale * hres;
  l.ys = l.scale * vres;
  l.wd = static_cast<int32_t>(l.image_width * l.xs + 0.5f);
  l.hd = static_cast<int32_t>(l.image_height * l.ys + 0.5f);
  l.left = (l.page_width - l.wd) / 2;
  l.top = (l.page_height - l.hd) / 2;
  if (method == kPrintSeparations) {
    // Keeps 0.6 inch at the left for the side mark and an inch below for the strip: at 300 dots an
    // inch and a page bottom of 3000, the image ends at 2700 or higher. A tall image may be pushed
    // above the page top, which print_page_fit then catches.
    l.left = std::max(l.left, trunc_half(0.6 * hres));
    const int32_t strip = trunc_half(vres);
    if (l.top + l.hd + strip > page.bottom) l.top = page.bottom - l.hd - strip;
  } else {
    if (l.left <= 0) l.left = page.left + 1;
    if (l.top + l.hd > page.bottom) l.top = page.bottom - l.hd;
    if (l.top <= 0) l.top = page.top + 1;
  }
  return l;
}

// Separations have a middle answer. On a page 2400 dots wide at 300 an inch, an image from 200 to
// 2300 fits, but with the 180 dots for the mark it reaches 2480, so the result is FitsWithoutMarks
// and print_page only warns.
PrintFit print_page_fit(const TbxPrintRecord& record, const PrintPageLayout& l, int16_t method) {
  const ShortRect& page = record.prInfo.rPage;
  const bool image_fits = l.left + l.wd <= page.right && l.top >= page.top;
  if (method != kPrintSeparations) return image_fits ? PrintFit::Fits : PrintFit::DoesNotFit;
  const int32_t mx = trunc_half(0.6 * record.prInfo.iHRes), my = trunc_half(0.6 * record.prInfo.iVRes);
  if (l.left + l.wd + mx <= page.right && l.top - my >= page.top) return PrintFit::Fits;
  return image_fits ? PrintFit::FitsWithoutMarks : PrintFit::DoesNotFit;
}

void print_command() { print_document(true, true); }

void print_open_page() {
  PrintJob& job = print_job();
  tbx_print_open_page(job.port);
}

// Needs the document, record, method and port that print_document puts in the job. True only when
// the page was drawn and neither a printer error nor an abort is pending.
bool print_page(int16_t plate, int16_t progress_item, bool show_alerts) {
  PrintJob& job = print_job();
  clear_user_abort();
  canvas* doc = job.doc;
  const TbxPrintRecord& record = **job.record;
  try {
    job.row.assign(static_cast<size_t>(doc->width) + 4, 0);  // w * 4 + 16 bytes
  } catch (const std::bad_alloc&) {
    alert_if(show_alerts, kOutOfMemoryAlert);
    return false;
  }
  job.plate = plate;
  job.show_alerts = show_alerts;
  PrintSettings& settings = print_settings();
  job.layout = lay_out_print_page(record, doc->width, doc->height, doc->resolution, job.method, settings.fit_to_page != 0);
  settings.page_y_scale = job.layout.ys;
  // The plates share one layout, so the check and its alert are tied to plate 0 instead of coming
  // up again for each plate.
  if (job.method != kPrintSeparations || plate == 0) {
    const PrintFit fit = print_page_fit(record, job.layout, job.method);
    if (fit == PrintFit::FitsWithoutMarks) {
      alert_if(show_alerts, kPrintMarksDoNotFit);
    } else if (fit == PrintFit::DoesNotFit) {
      alert_if(show_alerts, kPrintImageDoesNotFit);
      // Set together with the printer's abort error, so that print_document does not add a printer
      // failure alert to the one just shown and does not spool the job.
      user_abort_requested = 1;
      tbx_set_print_error(kTbxPrintAbort);
      return false;
    }
  }
  // Must live until the page is printed: its destructor puts the layer flags back when this
  // function returns.
  VectorLayers vectors(doc, is_postscript_method(job.method));
  job.vectors = vectors.count() > 0;
  unsigned char title[256] = {};
  get_indexed_pstring(title, kMessagesList, progress_item);
  begin_progress(title);
  set_cursor_by_id(kBusyCursor, 0);
  job.landscape = 0;
  tbx_print_general(kTbxPrintGetRotation, job.record, &job.landscape);
  const bool ok = is_postscript_method(job.method) ? print_postscript_page(job) : print_raster_passes(job);
  end_progress();
  return ok && tbx_print_error() == 0 && !user_abort_requested;
}

// Returns 0 when the job is done, but also when there is no document or the user cancels the
// dialog; otherwise the code of what failed.
int16_t print_document(bool show_job_dialog, bool show_alerts) {
  PrintJob& job = print_job();
  canvas* doc = current_canvas;
  if (!doc) return 0;
  PrintSettings& settings = print_settings();
  TbxCGrafPort* saved_port = nullptr;
  tbx_get_current_port(&saved_port);
  tbx_set_print_job_name(job_name(doc));
  tbx_print_open();
  if (tbx_print_error() != 0) {
    alert_if(show_alerts, kPrintingUnavailable);
    tbx_print_close();
    return kPrintingUnavailable;
  }
  prepare_print_record();
  // Clears what the previous job left behind, so the fields below must be set after it.
  job = PrintJob{};
  job.doc = doc;
  job.record = print_record();
  TbxPrintRecord& record = **job.record;
  TbxPrintResolutions resolutions;
  if (tbx_print_general(kTbxPrintGetResolutions, job.record, &resolutions) == 0 && resolutions.count > 0) {
    TbxPrintResolution chosen = resolutions.entries[choose_print_resolution(doc->resolution, resolutions)];
    tbx_print_general(kTbxPrintSetResolution, job.record, &chosen);
  }
  // A driver that refuses the resolution calls is no reason to fail the job, so their error is
  // cleared before the dialog's result is tested.
  tbx_set_print_error(0);
  record.prJob.iFstPage = 1;
  record.prJob.iLstPage = 1;
  if (show_job_dialog) {
    // The dialog offers only what the printer can do.
    if (device_type(record) == kTbxPostScriptDevice) {
      // Only the raster method is replaced; a grey or separation choice stays. The change is made
      // in the settings themselves, so it outlasts this job.
      if (settings.method == kPrintRaster) settings.method = kPrintColourPostScript;
    } else if (settings.method != kPrintRaster) {
      settings.method = kPrintRaster;
    }
    print_dialog_modal_flag = 1;
    const bool accepted = tbx_print_job_dialog(job.record);
    print_dialog_modal_flag = 0;
    if (!accepted || tbx_print_error() != 0) {
      // Leaves without finish, since the locale and the separation tables have not been touched
      // yet.
      tbx_print_close();
      tbx_set_current_port(saved_port);
      return 0;
    }
  }
  // Read after the dialog, which may have changed the settings.
  job.method = settings.method;
  const int16_t device = device_type(record);
  int16_t first = record.prJob.iFstPage, last = record.prJob.iLstPage;
  prep_desired_memory();
  tbx_print_general(print_without_bands() || job.method != kPrintRaster ? kTbxPrintNoDraftBits : kTbxPrintDraftBits,
                    job.record, nullptr);
  const bool postscript = is_postscript_method(job.method);
  // PostScript wants a decimal point whatever the person's locale says.
  if (postscript) std::setlocale(LC_ALL, "C");
  int16_t result = 0;
  bool separations = false;
  // Every exit from here on goes through this. It captures by reference, so it sees the result and
  // the separations flag as they stand at the call, and frees the tables only if they were loaded.
  auto finish = [&]() {
    if (postscript) std::setlocale(LC_ALL, "");
    tbx_print_close();
    set_fpu_control_word(saved_fpu_control_word());
    if (separations) free_separations();
    prep_desired_memory();
    tbx_set_current_port(saved_port);
    return result;
  };
  if (job.method == kPrintSeparations) {
    unsigned char setup[256] = {};
    get_indexed_pstring(setup, kMessagesList, kSeparationSetupItem);
    if (!load_separations(setup)) {
      alert_if(show_alerts, kOutOfMemoryAlert);
      result = kPrintNoMemory;
      return finish();
    }
    separations = true;
    last = std::min<int16_t>(last, kSeparationPageLimit);
  }
  // Can still happen when no dialog was shown, because the method is matched to the device only
  // there.
  if (postscript && device != kTbxPostScriptDevice) {
    user_abort_requested = 1;
    alert_if(show_alerts, kPrintNeedsPostScript);
    result = kPrintNeedsPostScript;
    return finish();
  }
  job.port = tbx_print_open_doc(job.record);
  if (!job.port || tbx_print_error() != 0) {
    alert_if(show_alerts, kPrintDocumentFailed);
    result = kPrintDocumentFailed;
    return finish();
  }
  // Closes the page even when printing it failed, and reads the error after closing, so that a
  // failure in the closing itself is noticed too.
  auto one_page = [&](int16_t plate, int16_t title) {
    print_open_page();
    const bool ok = print_page(plate, title, show_alerts);
    tbx_print_close_page(job.port);
    const int16_t error = tbx_print_error();
    // A printer error is told even when the caller wanted no alerts: the page is lost.
    if (error != 0 && error != kTbxPrintAbort && !user_abort_requested) error_alert(kPrintDocumentFailed);
    return ok;
  };
  if (job.method == kPrintSeparations) {
    // The page range picks the plates, page 1 being plate 0: pages 2 to 3 print plates 1 and 2.
    // The first failed plate ends the loop.
    for (int16_t plate = 0; plate < 4 && result == 0; ++plate)
      if (plate + 1 >= first && plate + 1 <= last && !one_page(plate, kPlateProgressItems[plate])) result = kPrintFailedPage;
  } else {
    const int16_t plate = job.method == kPrintGreyPostScript ? kGreyPagePlate : kWholePagePlate;
    if (!one_page(plate, kPrintingProgressItem)) result = kPrintFailedPage;
  }
  tbx_print_close_doc(job.port);
  // A spooled job is sent on only after its document is closed, and not after an error or an
  // abort.
  if (record.prJob.bJDocLoop == kTbxSpooledJob && tbx_print_error() == 0 && !user_abort_requested)
    tbx_print_spool_file(job.record);
  // Catches an error raised while closing or spooling; an abort is not turned into a failure here.
  if (result == 0 && tbx_print_error() != 0 && tbx_print_error() != kTbxPrintAbort) result = kPrintFailedPage;
  job.port = nullptr;
  return finish();
}
