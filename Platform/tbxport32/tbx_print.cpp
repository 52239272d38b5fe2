/*
 * Runs print jobs from one shared state object: the chosen destination lasts between jobs, while
 * the port, spool stream and page state belong to the document being printed. The expected order
 * is open, record and dialogs, open document, pages, close document, then spool file, which
 * delivers the result and deletes it. While a page is open, picture comments and copied pixels are
 * appended to the spool as PostScript. Failures are mostly left in the shared error code, which
 * decides at the end whether the document is delivered.
 */
#include "tbx_print.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TbxStdProcs.h"
#include "tbx_dialog_answers.h"
#include "tbx_globals.h"
#include "tbx_paint.h"
#include "tbx_port.h"
#include "user_answers.h"
#include "win32_comdlg.h"
#include "win32_strings.h"

extern char** environ;

namespace {

// Also the fallback when a record holds a resolution that is not in the table below.
constexpr int16_t kDefaultResolution = 300;
constexpr TbxPrintResolution kResolutions[] = {{72, 72}, {150, 150}, {300, 300}, {600, 600}};
constexpr int32_t kMarginPoints = 18;  // a quarter inch on every side
constexpr int32_t kHexBytesPerLine = 32;

// What the person chose, kept from job to job: printer or file, paper, orientation, language.
struct Destination {
  WORD printer = kPrintToFile;  // index into the offered printers
  std::wstring printer_name;
  std::string file;              // the chosen file when printing to a file
  // Index into kPrintPapers; fill_record limits it to the last entry.
  WORD paper = 0;
  // 2 means landscape; every other value is treated as portrait.
  WORD orientation = 1;
  // Zero selects the raster device, anything else PostScript.
  WORD language = 1;
};

// The single state of the printing layer, reached through layer(). Fields above the document part
// survive from one job to the next; most of the rest are set again by tbx_print_open_doc.
struct PrintLayer {
  int16_t open_count = 0;
  int16_t error = 0;
  std::string job_name = "Untitled";
  Destination destination;
  bool destination_chosen = false;  // the first printer becomes the default once
  // The document being printed.
  bool doc_open = false;
  // Its address is the document's identity: the page and close calls ignore any other port
  // pointer.
  TbxCGrafPort port{};
  // The port points at this while a document is open, so it has to live as long as the port does.
  TbxStdProcs procs{};
  std::ofstream spool;
  // Non-empty from the creation of the spool file until tbx_print_spool_file has removed it.
  std::string spool_path;
  bool postscript = true;
  bool landscape = false;
  int16_t copies = 1;
  int16_t hres = kDefaultResolution;
  int16_t vres = kDefaultResolution;
  ShortRect page;   // printable, device dots
  ShortRect paper;  // relative to the page's top-left
  int32_t page_number = 0;
  bool page_open = false;
  // Set once the open page's only band has been handed out.
  bool band_given = false;
};

PrintLayer& layer() {
  static PrintLayer l;
  return l;
}

// ---- Printers ----

// Names here are the system's: the job's (the document's file name), the chosen file's and the
// queues' are all UTF-8, never the program's legacy code page.

bool on_path(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream dirs(path);
  std::string dir;
  // Empty PATH elements are skipped, so they never stand for the current directory here.
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

// The program's output, run from an argument list (never through a shell).
bool run_capture(const std::vector<std::string>& arguments, std::string* output) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the write end of the pipe; its copy of the read end is
  // closed.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv;
  // The pointers borrow the strings of arguments, which must stay unchanged until the spawn call
  // returns.
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its write end, or the read loop below would never see the end of the
  // output.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    return false;
  }
  char buffer[4096];
  ssize_t n = 0;
  // The pipe is drained before waiting: a child blocked on a full pipe would never exit, and
  // waitpid would then hang.
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
    if (output) output->append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int16_t device_type(const Destination& d) { return d.language ? kTbxPostScriptDevice : kTbxRasterDevice; }

// Derives the record's geometry from the destination and resolution. A sheet 612 points wide at
// 300 dots per inch gets a printable width of (612 - 36) * 300 / 72 = 2400 dots, and paper edges
// at -75 and 2475 relative to the page's left. Copies and page range are not touched, so callers
// can refill a record without losing them.
void fill_record(TbxPrintRecord& r, const Destination& d, int16_t hres, int16_t vres) {
  const PrintPaper& paper = kPrintPapers[std::min<size_t>(d.paper, std::size(kPrintPapers) - 1)];
  int32_t w = paper.width, h = paper.height;
  // Papers are listed in portrait form; landscape swaps the sides before anything is computed from
  // them.
  if (d.orientation == 2) std::swap(w, h);
  auto dots = [](int32_t points, int16_t res) { return static_cast<int16_t>(points * res / 72); };
  r.iPrVersion = kTbxPrintRecordVersion;
  r.prInfo.iHRes = hres;
  r.prInfo.iVRes = vres;
  r.prInfo.rPage = ShortRect{0, 0, dots(h - 2 * kMarginPoints, vres), dots(w - 2 * kMarginPoints, hres)};
  r.rPaper = ShortRect{static_cast<int16_t>(-dots(kMarginPoints, vres)), static_cast<int16_t>(-dots(kMarginPoints, hres)),
                       static_cast<int16_t>(dots(h - kMarginPoints, vres)),
                       static_cast<int16_t>(dots(w - kMarginPoints, hres))};
  r.prInfoPT = r.prInfo;
  // The device type sits in the high byte; tbx_print_open_doc shifts it back down to decide on
  // PostScript.
  r.prStl.wDev = static_cast<int16_t>(device_type(d) << 8);
  // The sheet size is in 120ths of an inch here: 792 points become 1320.
  r.prStl.iPageV = static_cast<int16_t>(h * 120 / 72);
  r.prStl.iPageH = static_cast<int16_t>(w * 120 / 72);
  r.prStl.bPort = d.orientation == 2 ? 1 : 0;
  r.prJob.bJDocLoop = kTbxSpooledJob;
}

// Both values must match the same entry, so 300 by 600 is refused although each number occurs in
// the table.
bool known_resolution(int16_t h, int16_t v) {
  return std::any_of(std::begin(kResolutions), std::end(kResolutions),
                     [&](const TbxPrintResolution& e) { return e.h == h && e.v == v; });
}

// The flag is set before the lookup, so the printers are asked for once even when there are none;
// the destination then stays a file. tbx_set_print_file and tbx_set_printer set the flag too,
// which keeps a choice made before the first open.
void choose_default_printer(PrintLayer& l) {
  if (l.destination_chosen) return;
  l.destination_chosen = true;
  const std::vector<std::wstring> names = tbx_printer_names();
  if (!names.empty()) {
    l.destination.printer = 0;
    l.destination.printer_name = names[0];
  }
}

// Builds the list form with a null after each name and one more null at the end.
std::wstring name_list(const std::vector<std::wstring>& names) {
  std::wstring list;
  for (const std::wstring& n : names) list += n + L'\0';
  list += L'\0';
  return list;
}

TbxPrintHookProc hook(bool setup) {
  TbxInitRecord* init = tbx_init_record();
  if (!init) return nullptr;
  return reinterpret_cast<TbxPrintHookProc>(setup ? init->printSetupHook : init->printDialogHook);
}

HWND owner() {
  TbxInitRecord* init = tbx_init_record();
  return init ? init->mainWindow : nullptr;
}

// Runs one of the two dialogs with the program's hook around it.
bool run_dialog(PRINTDLGW& pd, bool setup, const std::vector<std::wstring>& names) {
  // The dialog record only borrows this string, so lpPrinterNames must not be read after
  // run_dialog returns.
  const std::wstring list = name_list(names);
  pd.lStructSize = sizeof(PRINTDLGW);
  pd.hwndOwner = owner();
  pd.lpPrinterNames = list.c_str();
  if (setup) pd.Flags |= PD_PRINTSETUP;
  // A run without a person has to have queued the dialog's answer.
  if (tbx::unattended() && plat::common_dialog_answers().pending() == 0)
    tbx::unexpected_modal(setup ? "print-setup dialog" : "print dialog", 0, "no answer was queued");
  // The hook sees the record before the dialog, when it can still change the fields, and again
  // afterwards, on cancel as well with accepted 0.
  TbxPrintHookProc h = hook(setup);
  if (h) h(1, 0, 0, &pd);
  const BOOL ok = PrintDlgW(&pd);
  if (h) h(0, ok ? 1 : 0, 0, &pd);
  return ok != 0;
}

// An index past the end of the list means printing to a file, whatever its value, and leaves the
// printer name empty.
void take_printer(Destination& d, WORD index, const std::vector<std::wstring>& names) {
  d.printer = index;
  d.printer_name = index < names.size() ? names[index] : L"";
  if (index >= names.size()) d.printer = kPrintToFile;
}

// ---- The PostScript document ----

void write_hex(std::ostream& out, const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    line += digits[bytes[i] >> 4];
    line += digits[bytes[i] & 15];
    // A full line holds 32 bytes as 64 digits; the second test flushes a shorter last line. An
    // empty vector writes nothing.
    if ((i + 1) % kHexBytesPerLine == 0 || i + 1 == bytes.size()) {
      out << line << '\n';
      line.clear();
    }
  }
}

// Installed as the port's comment_proc by tbx_print_open_doc. Comments that arrive between pages
// or for a raster device are dropped, because text outside a page's save and restore would affect
// the rest of the document.
void print_comment(int16_t kind, int16_t size, TbxHandle data) {
  PrintLayer& l = layer();
  if (!l.page_open || !l.postscript) return;
  constexpr int16_t kPostScriptText = 192;
  // The size bytes go in unchanged and need no terminating null.
  if (kind == kPostScriptText && size > 0 && data && *data) l.spool.write(static_cast<const char*>(*data), size);
  else if (kind == 190) l.spool << "\n%%BeginObject: program PostScript\n";
  else if (kind == 191) l.spool << "\n%%EndObject\n";
}

// The page's own coordinates: device dots with y growing up from the printable area's
// bottom-left; the printing port's rectangles (y down from its top-left) are turned into them.
void begin_page_coordinates(PrintLayer& l) {
  // At 300 dots per inch the scale is 0.24, so the numbers that follow are device dots. With
  // quarter-inch margins the translation is 75 75, which puts the origin at the printable area's
  // corner.
  const double sx = 72.0 / l.hres, sy = 72.0 / l.vres;
  // Landscape pages lie across the portrait paper the document's media names.
  const int32_t paper_h = l.paper.bottom - l.paper.top;
  // This comes before the scaling, so the shift is in points: a landscape sheet 2550 dots high at
  // 300 gives 612 0 translate, and the rotation then turns x up the portrait sheet.
  if (l.landscape) l.spool << paper_h * sy << " 0 translate 90 rotate\n";
  l.spool << sx << ' ' << sy << " scale " << -l.paper.left << ' ' << (l.paper.bottom - l.page.bottom) << " translate\n";
}

}  // namespace

// ---- Opening and the record ----

void tbx_print_open() {
  // Opens are counted, and each one clears the error of earlier work.
  PrintLayer& l = layer();
  ++l.open_count;
  l.error = 0;
  choose_default_printer(l);
}

void tbx_print_close() {
  PrintLayer& l = layer();
  // Surplus closes are ignored. The last matching close also ends a document that was left open,
  // but does not deliver it.
  if (l.open_count > 0) --l.open_count;
  if (l.open_count == 0 && l.doc_open) tbx_print_close_doc(&l.port);
}

int16_t tbx_print_error() { return layer().error; }
void tbx_set_print_error(int16_t error) { layer().error = error; }

void tbx_print_default(TbxPrintRecordHandle record) {
  if (!record || !*record) return;
  **record = TbxPrintRecord{};
  fill_record(**record, layer().destination, kDefaultResolution, kDefaultResolution);
}

// A record with another version or an unlisted resolution falls back to 300 by 300; otherwise its
// resolution is kept and only the values derived from the destination are renewed.
bool tbx_print_validate(TbxPrintRecordHandle record) {
  if (!record || !*record) return false;
  TbxPrintRecord& r = **record;
  // Copied before the refill so that the comparison at the end can tell whether anything changed.
  const TbxPrintRecord before = r;
  int16_t h = r.prInfo.iHRes, v = r.prInfo.iVRes;
  if (r.iPrVersion != kTbxPrintRecordVersion || !known_resolution(h, v)) h = v = kDefaultResolution;
  fill_record(r, layer().destination, h, v);
  if (r.prJob.iCopies < 1) r.prJob.iCopies = 1;
  return std::memcmp(&before, &r, sizeof r) != 0;
}

bool tbx_print_style_dialog(TbxPrintRecordHandle record) {
  PrintLayer& l = layer();
  const std::vector<std::wstring> names = tbx_printer_names();
  PRINTDLGW pd{};
  pd.nPrinter = l.destination.printer;
  pd.nPaper = l.destination.paper;
  pd.nOrientation = l.destination.orientation;
  pd.nLanguage = l.destination.language;
  // Cancelling returns before the destination or the record is changed.
  if (!run_dialog(pd, true, names)) return false;
  // Without printers the dialog's index has nothing to refer to, so the earlier choice stays.
  if (!names.empty()) take_printer(l.destination, pd.nPrinter, names);
  l.destination.paper = pd.nPaper;
  l.destination.orientation = pd.nOrientation;
  l.destination.language = pd.nLanguage;
  tbx_print_validate(record);
  return true;
}

bool tbx_print_job_dialog(TbxPrintRecordHandle record) {
  if (!record || !*record) return false;
  PrintLayer& l = layer();
  TbxPrintRecord& r = **record;
  const std::vector<std::wstring> names = tbx_printer_names();
  PRINTDLGW pd{};
  pd.nMinPage = 1;
  pd.nMaxPage = 9999;
  // Page numbers and copies below 1, such as those of a fresh zeroed record, are raised to 1 for
  // the dialog.
  pd.nFromPage = static_cast<WORD>(std::max<int16_t>(r.prJob.iFstPage, 1));
  pd.nToPage = static_cast<WORD>(std::max<int16_t>(r.prJob.iLstPage, 1));
  pd.nCopies = static_cast<WORD>(std::max<int16_t>(r.prJob.iCopies, 1));
  pd.nPrinter = l.destination.printer;
  if (!run_dialog(pd, false, names)) return false;
  // Without a chosen range the job covers 1 to 9999, the same upper limit the dialog was given.
  r.prJob.iFstPage = static_cast<int16_t>((pd.Flags & PD_PAGENUMS) ? pd.nFromPage : 1);
  r.prJob.iLstPage = static_cast<int16_t>((pd.Flags & PD_PAGENUMS) ? pd.nToPage : 9999);
  r.prJob.iCopies = static_cast<int16_t>(pd.nCopies);
  take_printer(l.destination, pd.nPrinter, names);
  if (l.destination.printer != kPrintToFile) return true;
  // Printing to a file: the person names it.
  std::wstring file(1024, L'\0');
  const std::wstring suggested = plat::from_utf8(std::filesystem::path(l.job_name).stem().string() + ".ps");
  std::copy(suggested.begin(), suggested.end(), file.begin());
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner();
  ofn.lpstrFilter = L"PostScript (*.ps)\0*.ps\0All files\0*\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrTitle = L"Print to File";
  ofn.lpstrDefExt = L"ps";
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  if (!GetSaveFileNameW(&ofn)) return false;
  // Going through c_str() cuts the 1024-character buffer at its first null, leaving just the path.
  l.destination.file = plat::to_utf8(file.c_str());
  return true;
}

// A case that cannot be served, for instance for lack of data, breaks out of the switch and ends
// like an unknown operation, with -1. Successful operations return directly and leave the stored
// error alone.
int16_t tbx_print_general(int16_t operation, TbxPrintRecordHandle record, void* data) {
  PrintLayer& l = layer();
  switch (operation) {
    case kTbxPrintGetResolutions: {
      auto* out = static_cast<TbxPrintResolutions*>(data);
      if (!out) break;
      out->count = static_cast<int16_t>(std::size(kResolutions));
      // The caller's array has room for eight entries; the table fills four, and count says how
      // many are valid.
      std::copy(std::begin(kResolutions), std::end(kResolutions), out->entries);
      return 0;
    }
    case kTbxPrintSetResolution: {
      auto* res = static_cast<TbxPrintResolution*>(data);
      if (!res || !record || !*record || !known_resolution(res->h, res->v)) break;
      // Page and paper rectangles are in dots, so they have to be recomputed together with the
      // resolution.
      fill_record(**record, l.destination, res->h, res->v);
      return 0;
    }
    case kTbxPrintDraftBits:
    case kTbxPrintNoDraftBits: return 0;
    case kTbxPrintGetRotation:
      if (!data) break;
      *static_cast<uint8_t*>(data) = l.destination.orientation == 2 ? 1 : 0;
      return 0;
    default: break;
  }
  l.error = -1;
  return -1;
}

void tbx_set_print_job_name(const std::string& name) { layer().job_name = name.empty() ? "Untitled" : name; }

// ---- The document ----

TbxCGrafPort* tbx_print_open_doc(TbxPrintRecordHandle record) {
  // Conditions are checked in order: the layer must be open, the record present with no other
  // document in progress, and a file job must have a path. Nothing is created until all of them
  // hold.
  PrintLayer& l = layer();
  if (l.open_count == 0) {
    l.error = kTbxPrintNotOpen;
    return nullptr;
  }
  if (!record || !*record || l.doc_open) {
    l.error = kTbxPrintIOError;
    return nullptr;
  }
  if (l.destination.printer == kPrintToFile && l.destination.file.empty()) {
    l.error = kTbxPrintNoDestination;
    return nullptr;
  }
  const TbxPrintRecord& r = **record;
  std::string pattern = (std::filesystem::temp_directory_path() / "brisal-print-XXXXXX").string();
  // mkstemp creates the file under a unique name and writes that name into pattern. The descriptor
  // is closed at once because the stream opens the file by name.
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    l.error = kTbxPrintIOError;
    return nullptr;
  }
  close(fd);
  l.spool_path = pattern;
  l.spool.open(l.spool_path, std::ios::binary | std::ios::trunc);
  if (!l.spool) {
    std::remove(l.spool_path.c_str());
    l.error = kTbxPrintIOError;
    return nullptr;
  }
  l.spool.precision(6);
  l.postscript = (r.prStl.wDev >> 8) == kTbxPostScriptDevice;
  l.landscape = l.destination.orientation == 2;
  l.copies = std::max<int16_t>(r.prJob.iCopies, 1);
  // A zero or negative resolution would break the divisions by hres and vres below and in
  // begin_page_coordinates.
  l.hres = r.prInfo.iHRes > 0 ? r.prInfo.iHRes : kDefaultResolution;
  l.vres = r.prInfo.iVRes > 0 ? r.prInfo.iVRes : kDefaultResolution;
  l.page = r.prInfo.rPage;
  l.paper = r.rPaper;
  l.page_number = 0;
  l.page_open = false;
  l.doc_open = true;
  // Dots are turned back into points for the header: 2550 dots at 300 per inch are 612 points.
  const int32_t paper_w = (l.paper.right - l.paper.left) * 72 / l.hres;
  const int32_t paper_h = (l.paper.bottom - l.paper.top) * 72 / l.vres;
  // The media is always named in portrait form. A landscape sheet of 792 by 612 points is
  // therefore announced as 612 by 792, and each page is rotated onto it.
  const int32_t box_w = l.landscape ? paper_h : paper_w, box_h = l.landscape ? paper_w : paper_h;
  l.spool << "%!PS-Adobe-3.0\n%%Creator: Brisal\n%%Title: (" << l.job_name << ")\n%%Pages: (atend)\n%%BoundingBox: 0 0 "
          << box_w << ' ' << box_h << "\n%%DocumentMedia: Plain " << box_w << ' ' << box_h << " 0 () ()\n%%EndComments\n"
          << "%%BeginSetup\n<< /PageSize [" << box_w << ' ' << box_h << "] >> setpagedevice\n";
  if (l.copies > 1) l.spool << "/#copies " << l.copies << " def\n";
  l.spool << "%%EndSetup\n";
  l.port = TbxCGrafPort{};
  tbx_open_port(&l.port);
  l.port.portRect = l.page;
  l.procs = TbxStdProcs{};
  l.procs.comment_proc = print_comment;
  // These procedures are how picture comments drawn into the port reach print_comment; closing the
  // document detaches them again.
  l.port.grafProcs = &l.procs;
  l.error = 0;
  return &l.port;
}

void tbx_print_open_page(TbxCGrafPort* port) {
  PrintLayer& l = layer();
  if (!l.doc_open || port != &l.port || l.page_open) return;
  ++l.page_number;
  l.page_open = true;
  l.band_given = false;
  // The save is matched by the restore in tbx_print_close_page, so one page's scaling and state
  // cannot leak into the next.
  l.spool << "%%Page: " << l.page_number << ' ' << l.page_number << "\nsave\n";
  begin_page_coordinates(l);
}

void tbx_print_close_page(TbxCGrafPort* port) {
  PrintLayer& l = layer();
  if (!l.page_open || port != &l.port) return;
  l.page_open = false;
  l.spool << "\nrestore\nshowpage\n";
  // Stream failures stay set, so a write that failed anywhere earlier in the document shows up
  // here too.
  if (!l.spool) l.error = kTbxPrintIOError;
}

void tbx_next_print_band(ShortRect* band) {
  PrintLayer& l = layer();
  if (!band) return;
  // The whole page is one band: the document holds the page as PostScript, not as device rows.
  *band = l.page_open && !l.band_given ? l.page : ShortRect{};
  if (l.page_open) l.band_given = true;
}

void tbx_print_close_doc(TbxCGrafPort* port) {
  PrintLayer& l = layer();
  if (!l.doc_open || port != &l.port) return;
  // An open page is finished first, so its restore and showpage come before the trailer.
  if (l.page_open) tbx_print_close_page(port);
  l.spool << "%%Trailer\n%%Pages: " << l.page_number << "\n%%EOF\n";
  l.spool.close();
  // Checked after closing, because the last buffered bytes are written only then.
  if (l.spool.fail()) l.error = kTbxPrintIOError;
  // The port stops being current, and loses its procedures, before it is closed, so no later
  // drawing goes to a closed port.
  if (tbx_current_port() == &l.port) tbx_set_current_port(nullptr);
  l.port.grafProcs = nullptr;
  tbx_close_port(&l.port);
  l.doc_open = false;
}

// A document with an error is deleted without being delivered. The path is cleared in every case,
// so a second call does nothing.
void tbx_print_spool_file(TbxPrintRecordHandle) {
  PrintLayer& l = layer();
  if (l.spool_path.empty()) return;
  if (l.error == 0) {
    if (l.destination.printer == kPrintToFile) {
      // Written, not copied: a copy would take the private spool file's owner-only mode, and
      // the person's file should be made (or kept) as any other of theirs.
      std::ifstream in(l.spool_path, std::ios::binary);
      std::ofstream out(l.destination.file, std::ios::binary | std::ios::trunc);
      if (in && out) out << in.rdbuf();
      out.close();
      // The output is closed before this test so that a failed final write, such as on a full
      // disk, is noticed.
      if (!in || !out) l.error = kTbxPrintIOError;
    } else {
      // The queue name came from the system's own list; nothing typed reaches a shell.
      const std::vector<std::string> arguments = {"lp", "-d", plat::to_utf8(l.destination.printer_name.c_str()), "-t",
                                                  l.job_name, "--", l.spool_path};
      if (!run_capture(arguments, nullptr)) l.error = kTbxPrintIOError;
    }
  }
  std::remove(l.spool_path.c_str());
  l.spool_path.clear();
}

void tbx_set_print_file(const std::string& path) {
  PrintLayer& l = layer();
  // Marks the choice as made, so a later tbx_print_open does not replace it with the first
  // printer.
  l.destination_chosen = true;
  l.destination.file = path;
  l.destination.printer = kPrintToFile;
  l.destination.printer_name.clear();
}

bool tbx_set_printer(const std::wstring& name) {
  const std::vector<std::wstring> names = tbx_printer_names();
  auto it = std::find(names.begin(), names.end(), name);
  // An unknown name leaves the previous destination in place.
  if (it == names.end()) return false;
  PrintLayer& l = layer();
  l.destination_chosen = true;
  take_printer(l.destination, static_cast<WORD>(it - names.begin()), names);
  return true;
}

// Runs lpstat anew on every call, so the result can differ between calls. A missing tool or a
// failed run gives an empty list.
std::vector<std::wstring> tbx_printer_names() {
  std::vector<std::wstring> names;
  if (!on_path("lp") || !on_path("lpstat")) return names;
  std::string output;
  if (!run_capture({"lpstat", "-a"}, &output)) return names;
  std::stringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    // The queue name is the text up to the first blank or tab; a line without either is taken
    // whole.
    const std::string queue = line.substr(0, line.find_first_of(" \t"));
    if (!queue.empty()) names.push_back(plat::from_utf8(queue));
  }
  return names;
}

namespace tbx {

bool print_copy_pixels(const TbxBitMap* source, const TbxBitMap* destination, const ShortRect& src_rect,
                       const ShortRect& dst_rect) {
  // False means the destination is not the printing port's map and nothing was done. True means
  // the copy was dealt with here, including cases where nothing is drawn, such as between pages or
  // with an empty rectangle.
  PrintLayer& l = layer();
  if (!l.doc_open || !l.port.portPixMap || !*l.port.portPixMap ||
      destination != reinterpret_cast<const TbxBitMap*>(*l.port.portPixMap))
    return false;
  if (!l.page_open) return true;
  const MapView sv = view_of(source);
  if (!sv.valid()) return true;
  ShortRect s = src_rect;
  // Clipping the source to its map's bounds keeps the pixel reads below inside the map.
  s.left = std::max(s.left, sv.bounds.left);
  s.top = std::max(s.top, sv.bounds.top);
  s.right = std::min(s.right, sv.bounds.right);
  s.bottom = std::min(s.bottom, sv.bounds.bottom);
  const int32_t cols = s.right - s.left, rows = s.bottom - s.top;
  if (cols <= 0 || rows <= 0 || dst_rect.right <= dst_rect.left || dst_rect.bottom <= dst_rect.top) return true;
  // An 8-bit map sends one byte per pixel for the image operator; other depths send three, in the
  // red, green, blue order colorimage expects.
  const bool grey = sv.depth == 8;
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(cols) * rows * (grey ? 1 : 3));
  for (int32_t y = s.top; y < s.bottom; ++y)
    for (int32_t x = s.left; x < s.right; ++x) {
      const uint32_t rgb = sv.to_rgb(sv.get(x, y));
      if (grey) {
        bytes.push_back(static_cast<uint8_t>(rgb & 0xFF));
      } else {
        bytes.push_back(static_cast<uint8_t>(rgb >> 16 & 0xFF));
        bytes.push_back(static_cast<uint8_t>(rgb >> 8 & 0xFF));
        bytes.push_back(static_cast<uint8_t>(rgb & 0xFF));
      }
    }
  const int32_t w = dst_rect.right - dst_rect.left, h = dst_rect.bottom - dst_rect.top;
  const int32_t page_h = l.page.bottom - l.page.top;
  // The destination's bottom edge becomes its height above the page's bottom: on a page 3150 dots
  // high, a bottom of 300 gives 2850. The negative row term in the matrix puts the first pixel row
  // at the top.
  l.spool << "gsave " << dst_rect.left - l.page.left << ' ' << page_h - (dst_rect.bottom - l.page.top) << " translate "
          << w << ' ' << h << " scale\n"
          << cols << ' ' << rows << " 8 [" << cols << " 0 0 " << -rows << " 0 " << rows << "] currentfile /ASCIIHexDecode filter ";
  // The false and 3 tell colorimage that all three components come interleaved from one source.
  l.spool << (grey ? "image\n" : "false 3 colorimage\n");
  write_hex(l.spool, bytes);
  // The > ends the hex data for ASCIIHexDecode; without it the filter would read on into the
  // page's next commands.
  l.spool << ">\ngrestore\n";
  return true;
}

}  // namespace tbx
