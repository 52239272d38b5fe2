/*
 * Prints one page on a PostScript printer by handing text to the printing port as picture
 * comments. print_postscript_page runs the page between a begin and an end comment: setup items,
 * the composited image row by row in hexadecimal, then shape layers, annotations and, for
 * separations, the marks around the image. Apart from the raw resource writer, the writers all end
 * in send, which works in one shared block, so nothing goes out until open_postscript_channel has
 * succeeded. The wording of most lines lies in a string list, and the code supplies item numbers
 * and values.
 */
#include "files/printing/postscript_page.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "app/text/text_formatting.h"
#include "color/separation_tables.h"
#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"
#include "effects/annotations/annotation_display.h"
#include "files/formats/foreign_formats.h"
#include "files/printing/print_job.h"
#include "files/printing/print_settings.h"
#include "files/printing/shape_postscript.h"
#include "QZStringUTF8.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_picture.h"
#include "tbx_port.h"
#include "tbx_print.h"
#include "tbx_resource.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int32_t kChannelStartBytes = 16;
constexpr int32_t kResourcePiece = 1024;
constexpr int32_t kHexBytesPerLine = 32;
constexpr uint32_t kTextResourceType = 0x54455854;    // 'TEXT'
constexpr uint32_t kScreenResourceType = 0x53435245;  // 'SCRE'
constexpr int16_t kFallbackFontsList = 31;
constexpr int16_t kPageTrailerItem = 3;
constexpr int16_t kPrinterFont = 21;
constexpr int16_t kPrinterTextSize = 10;
constexpr int16_t kPostScriptPortMode = 32;

// Items of string list 5.
enum : int16_t {
  // Items sent through write_postscript_formatted serve as printf formats, so the values passed
  // must agree with the item's text in number, order and type. A changed string needs its callers
  // changed with it.
  kLine = 1,
  kCircle = 2,
  kStepX = 3,
  kStepY = 4,
  kStripFont = 5,
  kStripLines = 6,
  kGreyStep = 7,
  kMarkBegin = 8,
  kMarkPen = 9,
  kMarkInner = 10,
  kImageSize = 12,
  kPictureString = 14,
  kColourSpace = 15,
  kGreySpace = 16,
  kImageNote = 17,
  kSaveState = 20,
  kImageOrigin = 21,
  kImageScale = 22,
  kAnnotationsBegin = 23,
  kRestoreState = 24,
  kScreenBegin = 25,
  kSetScreen = 37,
  kPatchRect = 38,
  kAnnotationsEnd = 39,
  kSpotBegin = 40,
  kSpotEnd = 41,
  kComponents = 42,
  kLabelColour = 43,
  kLabelFont = 44,
  kLabelAt = 45,
  kPatchAt = 47,
  kFirstPatchInk = 48,  // 48 ... 51: cyan, magenta, yellow, black
  kFirstPlateName = 52, // 52 ... 55
  kFirstScaleTick = 56, // 56 ... 60
  kDocumentLabel = 63,
  kPageHeight = 64,
  kGreyImage = 65,
  kColourImage = 67,
};

// Null while no page section is open; send then drops its text silently.
PostScriptTextHandle g_channel = nullptr;

// Copies the text into the channel, adding the line feeds, then cuts the block to the bytes used.
// For "ab" and a return the block first gets 3 + 1 + 64 = 68 bytes and ends at 4. The text must
// not lie in the channel block itself, which is resized and overwritten here.
void send(const char* text, size_t length) {
  if (!g_channel || length == 0) return;
  const auto returns = static_cast<int32_t>(std::count(text, text + length, '\r'));
  // Every carriage return may need a line feed after it.
  tbx_set_handle_size(g_channel, static_cast<int32_t>(length) + returns + 64);
  // The size is read back to learn whether the block grew; if it did not, the text is dropped
  // instead of being written past the end.
  if (tbx_get_handle_size(g_channel) < static_cast<int32_t>(length) + returns) return;
  char* out = static_cast<char*>(*g_channel);
  int32_t n = 0;
  for (size_t i = 0; i < length; ++i) {
    out[n++] = text[i];
    if (text[i] == '\r') out[n++] = '\n';
  }
  tbx_set_handle_size(g_channel, n);
  tbx_add_picture_comment(kPostScriptTextComment, static_cast<int16_t>(std::min<int32_t>(n, INT16_MAX)), g_channel);
}

void send_line(const std::string& text) { write_postscript_text((text + "\r").c_str()); }

std::string vformat(int16_t n, va_list args) { return string_vprintf(get_postscript_line(n), args); }

char plate_letter(int16_t plate) { return plate == 0 ? 'C' : plate == 1 ? 'M' : plate == 2 ? 'Y' : ' '; }

// Sends the spot function resource line by line; false when there is no such resource.
bool write_spot_function(int16_t resource_id, int16_t plate) {
  TbxHandle spot = tbx_find_resource(kScreenResourceType, resource_id);
  if (!spot || !*spot) return false;
  write_postscript_formatted(kSpotBegin, plate_letter(plate));
  // The loop reads from a copy, so it does not depend on the resource's block staying in place
  // while send resizes the channel.
  const std::string text(static_cast<const char*>(*spot), static_cast<size_t>(tbx_get_handle_size(spot)));
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\r', start);
    // Each line keeps its own return; a last line without one is sent as it stands.
    end = end == std::string::npos ? text.size() : end + 1;
    write_postscript_text(text.substr(start, end - start).c_str());
    start = end;
  }
  write_postscript_item(kSpotEnd);
  return true;
}

// An abort by the user and an abort reported by the printer both end up in user_abort_requested.
// Any other printer error stops the page without setting that flag, which lets print_document tell
// the user about it.
bool row_failed() {
  if (check_user_abort() || tbx_print_error() == kTbxPrintAbort) user_abort_requested = 1;
  return user_abort_requested || tbx_print_error() != 0;
}

void write_annotation_line(void*, const char* line) { write_postscript_text(line); }

}  // namespace

// A channel that is already open is kept, so a second call neither leaks the block nor starts a
// new one.
bool open_postscript_channel() {
  if (!g_channel) g_channel = tbx_alloc_handle(kChannelStartBytes);
  return g_channel != nullptr;
}

void close_postscript_channel() {
  if (g_channel) tbx_free_handle(g_channel);
  g_channel = nullptr;
}

void write_postscript_text(const char* text) {
  if (text) send(text, std::strlen(text));
}

void write_postscript_item(int16_t n) { send_line(get_postscript_line(n)); }

void write_postscript_item_2d(int16_t n, double a, double b) { write_postscript_formatted(n, a, b); }

void write_postscript_item_3d(int16_t n, double a, double b, double c) { write_postscript_formatted(n, a, b, c); }

void write_postscript_formatted(int16_t n, ...) {
  va_list args;
  va_start(args, n);
  const std::string text = vformat(n, args);
  va_end(args);
  send_line(text);
}

// Goes round send, so returns are not widened here. A missing resource or a closed channel sends
// nothing.
void write_text_resource_postscript(int16_t resource_id) {
  TbxHandle text = tbx_find_resource(kTextResourceType, resource_id);
  if (!text || !*text) return;
  const int32_t size = tbx_get_handle_size(text);
  if (!g_channel) return;
  // The block is grown to a full piece once, before anything is sent; later resizes never ask for
  // more. A resource of 2500 bytes goes out as 1024, 1024 and 452.
  tbx_set_handle_size(g_channel, kResourcePiece);
  if (tbx_get_handle_size(g_channel) < kResourcePiece) {
    alert_message_text("Out of Memory");
    return;
  }
  for (int32_t at = 0; at < size; at += kResourcePiece) {
    const int32_t piece = std::min(kResourcePiece, size - at);
    tbx_set_handle_size(g_channel, piece);
    // Both handles are dereferenced again in every pass, after the resize, because resizing a
    // handle may move its block.
    std::memcpy(*g_channel, static_cast<const char*>(*text) + at, static_cast<size_t>(piece));
    tbx_add_picture_comment(kPostScriptTextComment, static_cast<int16_t>(piece), g_channel);
  }
}

// The high half of a byte comes first, so 165 becomes A5. 70 bytes make lines of 32, 32 and 6; a
// full line takes 64 digits and a return, 65 of the 66 characters in the buffer. No terminating
// zero is written, so send must be given the length.
void write_postscript_hex(const uint8_t* bytes, int32_t count) {
  static const char digits[] = "0123456789ABCDEF";
  char line[kHexBytesPerLine * 2 + 2];
  for (int32_t at = 0; at < count; at += kHexBytesPerLine) {
    const int32_t n = std::min(kHexBytesPerLine, count - at);
    for (int32_t i = 0; i < n; ++i) {
      line[2 * i] = digits[bytes[at + i] >> 4];
      line[2 * i + 1] = digits[bytes[at + i] & 15];
    }
    line[2 * n] = '\r';
    send(line, static_cast<size_t>(2 * n + 1));
  }
}

// The top byte of each pixel is dropped: 0xFF102030 gives 10, 20, 30 in hexadecimal. The output
// needs three bytes for each pixel.
void pack_rgb_row(const uint32_t* pixels, uint8_t* out, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t p = pixels[i];
    out[3 * i] = static_cast<uint8_t>(p >> 16 & 0xFF);
    out[3 * i + 1] = static_cast<uint8_t>(p >> 8 & 0xFF);
    out[3 * i + 2] = static_cast<uint8_t>(p & 0xFF);
  }
}

void invert_bytes(uint8_t* bytes, int32_t count) {
  for (int32_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(255 - bytes[i]);
}

std::string postscript_string_text(const std::string& text) {
  std::string out;
  // The bytes are taken as unsigned so that those above 127 do not turn negative, which would
  // upset both the range test and the octal form.
  for (unsigned char c : text) {
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c > 126) {
      // Octal codes have three digits so that a digit following in the text cannot be read as part
      // of the code; byte 233 becomes \351.
      out += string_printf("\\%03o", c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The point is the centre, w and h the full extent of the outer cross. With x 300 and w 100 the
// outer line runs from 250 to 350 and the inner one from 280 to 320. The pen item is sent again at
// the end because kMarkInner came after the first one.
void write_registration_mark(double x, double y, double w, double h) {
  write_postscript_item(kMarkBegin);
  write_postscript_item(kMarkPen);
  write_postscript_formatted(kLine, x - w / 2, y, x + w / 2, y);
  write_postscript_formatted(kLine, x, y - h / 2, x, y + h / 2);
  write_postscript_item_3d(kCircle, x, y, 0.2 * w);
  write_postscript_item(kMarkInner);
  write_postscript_formatted(kLine, x - 0.2 * w, y, x + 0.2 * w, y);
  write_postscript_formatted(kLine, x, y - 0.2 * h, x, y + 0.2 * h);
  write_postscript_item(kMarkPen);
}

void write_halftone_screens(const PrintSettings& settings, int16_t plate) {
  // Turns lines per centimetre into lines per inch: 60 per centimetre is sent as 152.4.
  const double factor = (settings.screen_flags & kScreenPerCentimetre) ? 2.54 : 1.0;
  int16_t resource = 0;
  bool has_spot = true;
  // Types 1 to 3 name one spot function for every plate, type 4 takes the resource numbered like
  // the plate, and other types send no spot function, only the screen.
  switch (settings.screen_type) {
    case 1: resource = -1; break;
    case 2: resource = -3; break;
    case 3: resource = -2; break;
    case 4: resource = plate; break;
    default: has_spot = false; break;
  }
  // A missing resource has sent nothing yet, since write_spot_function looks it up before its
  // opening line, so resource -1 can still take its place cleanly.
  if (has_spot && !write_spot_function(resource, plate)) write_spot_function(-1, plate);
  const HalftoneScreen& screen = settings.screens[std::clamp<int16_t>(plate, 0, 3)];
  const char letter = settings.screen_type == 4 && plate < 3 ? plate_letter(plate) : ' ';
  write_postscript_formatted(kSetScreen, factor * screen.frequency, static_cast<double>(screen.angle), letter);
}

void write_separation_strip(int16_t plate, double x, double y, double step_x, double step_y) {
  write_postscript_formatted(kStepX, step_x);
  write_postscript_formatted(kStepY, step_y);
  write_postscript_item(kStripFont);
  write_postscript_item(kStripLines);
  static constexpr double kLevels[6] = {0.0, 0.0, 0.95, 0.75, 0.5, 0.25};
  // Each plate's six grey steps start where the previous plate's end, so the plates' ramps lie
  // side by side when the sheets are laid over each other. With a step of 10, plate 2 starts 120
  // to the right of x. Plate 3 ends at 24 steps, where the scale ticks begin.
  const double x0 = x + 6 * step_x * plate;
  for (int k = 0; k < 6; ++k) write_postscript_item_3d(kGreyStep, kLevels[k], x0 + k * step_x, y);
  write_postscript_item(kLabelColour);
  write_postscript_item(kLabelFont);
  const double patch_x = x0 + 6 * step_x + step_x / 2;
  write_postscript_item_2d(kPatchAt, patch_x, y);
  write_postscript_item(static_cast<int16_t>(kFirstPatchInk + std::clamp<int16_t>(plate, 0, 3)));
  // The first three plates get three patches in a row; the black plate gets one.
  const int patches = plate < 3 ? 3 : 1;
  for (int k = 0; k < patches; ++k) write_postscript_item_3d(kPatchRect, patch_x + k * step_x, y, step_x);
  const std::string plate_name = get_postscript_line(static_cast<int16_t>(kFirstPlateName + std::clamp<int16_t>(plate, 0, 3)));
  write_postscript_item_2d(kLabelAt, x, y + 2.5 * step_y);
  send_line("(" + postscript_string_text(plate_name) + ") show");
  for (int k = 0; k < 5; ++k)
    write_postscript_item_2d(static_cast<int16_t>(kFirstScaleTick + k), x + 24 * step_x + k * step_x, y);
  write_postscript_item_2d(kLabelAt, x, y + 4 * step_y);
  canvas* doc = print_job().doc;
  std::string name = doc ? doc->file_name : std::string();
  if (name.empty()) {
    // The name comes back as a Pascal string, its length in byte 0 and its text from byte 1.
    unsigned char untitled[256] = {};
    get_indexed_pstring(untitled, 1, kUntitledNameItem);
    name.assign(reinterpret_cast<const char*>(untitled + 1), untitled[0]);
  }
  char date[64] = {}, time_text[64] = {};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Date and time follow the current locale. print_document has set "C" before a PostScript page,
  // which gives forms such as 03/09/24 and 14:05:00 with nothing in them to escape.
  std::strftime(date, sizeof date, "%x", &local);
  std::strftime(time_text, sizeof time_text, "%X", &local);
  write_postscript_formatted(kDocumentLabel, postscript_string_text(name).c_str(), date, time_text,
                             postscript_string_text(plate_name).c_str());
}

// Needs the job's document, record, layout, row buffer and plate filled in, as print_page does
// before it calls. False means the wrong device, no channel or a stop during the image; trouble in
// the later parts is left to print_page, which tests the printer error and the abort flag
// afterwards.
bool print_postscript_page(PrintJob& job) {
  const TbxPrintRecord& record = **job.record;
  if ((record.prStl.wDev >> 8 & 0xFF) != kTbxPostScriptDevice) {
    user_abort_requested = 1;
    if (job.show_alerts) error_alert(kPrintNeedsPostScript);
    return false;
  }
  // A pen of size zero leaves no mark, so this line touches the port without showing on the page.
  // The size goes back to 1 before the PostScript section begins.
  tbx_set_pen_size(0, 0);
  tbx_move_pen_to(0, 0);
  tbx_draw_line_to(1, 1);
  tbx_set_text_font(kPrinterFont);
  tbx_set_text_size(kPrinterTextSize);
  tbx_set_port_mode(kPostScriptPortMode);
  tbx_set_pen_size(1, 1);
  tbx_reset_pen();
  tbx_add_picture_comment(kPostScriptBeginComment, 0, nullptr);
  if (!open_postscript_channel()) return false;
  canvas* doc = job.doc;
  const PrintPageLayout& l = job.layout;
  const int16_t method = job.method;
  if (job.vectors) write_text_resource_postscript(kShapeProcedureSet);
  write_postscript_formatted(kImageSize, l.image_width, l.image_height, static_cast<double>(l.xs));
  write_postscript_formatted(kComponents, method == kPrintColourPostScript ? 3 : 1);
  write_postscript_item(kPictureString);
  write_postscript_item(kImageNote);
  write_postscript_item(method == kPrintColourPostScript ? kColourImage : kGreyImage);
  write_postscript_item(kSaveState);
  write_postscript_formatted(kPageHeight, l.page_height);
  write_postscript_item(method == kPrintColourPostScript ? kColourSpace : kGreySpace);
  write_postscript_formatted(kImageOrigin, l.left, l.top);
  write_postscript_item(kImageScale);
  // Sized for the colour case of three bytes a pixel; the grey and separation rows use one byte a
  // pixel of it.
  std::vector<uint8_t> bytes(static_cast<size_t>(l.image_width) * 3 + 16);
  for (int32_t y = 0; y < l.image_height; ++y) {
    get_composited_row(doc, static_cast<int16_t>(y), 0, static_cast<int16_t>(l.image_width), job.row.data(),
                       job.vectors ? 1 : 0, 0, 0);
    int32_t count = l.image_width;
    if (method == kPrintColourPostScript) {
      pack_rgb_row(job.row.data(), bytes.data(), l.image_width);
      count *= 3;
    } else if (method == kPrintSeparations) {
      separate_channel_row(job.row.data(), bytes.data(), l.image_width, job.plate);
      // Separation rows are inverted before they are sent; grey and colour rows go out as they
      // were made.
      invert_bytes(bytes.data(), l.image_width);
    } else {
      grey_row_from_rgb(bytes.data(), l.image_width, job.row.data());
    }
    write_postscript_hex(bytes.data(), count);
    // The product is taken in 64 bits, because from row 32768 on it would overflow 32. Row 250 of
    // 1000 gives 16384 on the scale up to 65535.
    const auto progress = static_cast<uint16_t>(std::min<int64_t>(65535, static_cast<int64_t>(y) * 65536 / l.image_height));
    bool stop = row_failed();
    // A true result from set_progress counts as the user's wish to stop, and is recorded like any
    // other abort.
    if (!stop && set_progress(progress, true)) {
      user_abort_requested = 1;
      stop = true;
    }
    if (stop) {
      close_postscript_channel();
      return false;
    }
  }
  write_postscript_item(kRestoreState);
  // Later PostScript paints over earlier, so the shapes follow the image they lie on.
  if (job.vectors) write_shape_layers_postscript(doc, l.xs, l.ys, l.left, l.top, job.plate);
  unsigned char trailer[256] = {};
  // Sent by its stored length and with no return added, unlike the items of the other list.
  if (get_indexed_pstring(trailer, kFallbackFontsList, kPageTrailerItem) && trailer[0])
    send(reinterpret_cast<const char*>(trailer + 1), trailer[0]);
  // Scales the current font from 72 units an inch to the printer's resolution: 300 gives a factor
  // of 4.166667. The number needs a decimal point, hence the "C" locale.
  if (record.prInfo.iHRes != 72)
    write_postscript_text(string_printf("currentfont %f scalefont setfont\r", record.prInfo.iHRes / 72.0).c_str());
  if (annotations_shown) {
    const double x0 = l.left, y0 = l.top;
    write_postscript_formatted(kAnnotationsBegin, l.page_height, x0, y0);
    // Without an edit area for the document no annotations are written, but the begin and end
    // items still go out as a pair.
    if (BrslEditArea* view = edit_area_of(doc)) write_annotations_postscript(nullptr, view, doc, write_annotation_line, l.xs, 0);
    write_postscript_formatted(kAnnotationsEnd, x0, y0, l.page_height);
    write_postscript_item(kRestoreState);
  }
  if (method == kPrintSeparations) {
    write_postscript_item(kScreenBegin);
    write_halftone_screens(print_settings(), job.plate);
    write_postscript_item(kGreySpace);
    const ShortRect& page = record.prInfo.rPage;
    const double hres = record.prInfo.iHRes, vres = record.prInfo.iVRes;
    // The marks are placed around the part of the image that lies on the page, not around an edge
    // that falls outside it. MW and MH are three eighths of an inch in printer dots, 112.5 at 300
    // dots an inch.
    const double X0 = std::max<int32_t>(page.left, l.left), X1 = std::min<int32_t>(page.right, l.left + l.wd);
    const double Y0 = std::max<int32_t>(page.top, l.top), Y1 = std::min<int32_t>(page.bottom, l.top + l.hd);
    const double XC = (X0 + X1) / 2, YC = (Y0 + Y1) / 2, MW = 0.375 * hres, MH = 0.375 * vres;
    // A side mark centred 0.375 inch out and 0.375 inch wide reaches 0.5625 inch from the image,
    // which is within the 0.6 inch that print_page_fit asks for.
    write_registration_mark(X1 + MW, YC, MW, MH);
    write_registration_mark(X0 - MW, YC, MW, MH);
    write_registration_mark(XC, Y0 - MH, MW, MH);
    // The strip's 24 steps of 0.1875 inch make 4.5 inches, so starting 2.25 inches left of the
    // centre centres it. The two lower marks stand 0.375 inch beyond its ends, at 2.625.
    write_separation_strip(job.plate, XC - 2.25 * hres, Y1 + 0.75 * vres, 0.1875 * hres, 0.1875 * vres);
    write_registration_mark(XC - 2.625 * hres, Y1 + MH, MW, MH);
    write_registration_mark(XC + 2.625 * hres, Y1 + MH, MW, MH);
    write_postscript_item(kRestoreState);
  }
  write_postscript_item(kRestoreState);
  tbx_add_picture_comment(kPostScriptEndComment, 0, nullptr);
  close_postscript_channel();
  return true;
}
