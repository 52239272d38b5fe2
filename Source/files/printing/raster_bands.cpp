// Raster pages: the composite resampled to 1/m of the device resolution, collected a few rows at
// a time in a small band pixmap and stretched m-fold onto the printing port, clipped to the
// printer's current band when the printer hands the page out in bands.
#include <algorithm>
#include <cstring>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/pixmaps.h"
#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"
#include "effects/resample_rows.h"
#include "files/printing/print_job.h"
#include "files/printing/print_settings.h"
#include "tbx_draw.h"
#include "tbx_print.h"

namespace {

constexpr int32_t kMaxBandRows = 8;
constexpr int32_t kColourBandBytes = 32768;
constexpr int32_t kGreyBandBytes = 65536;
constexpr int16_t kDitherCopy = 64;

// The printer's band of the page being printed, and the passes over it.
struct PrinterBands {
  ShortRect band;
  bool done = false;
  int16_t pass = 0;
  int16_t expected_passes = 1;
};
PrinterBands g_bands;

struct BandRecord {
  uint8_t landscape = 0;
  bool grey = false;
  int32_t row_length = 0;   // target pixels per resampled row
  int32_t total_rows = 0;   // target rows
  int32_t rows_done = 0;
  int32_t source_rows_done = 0;
  int32_t source_rows = 0;
  int32_t source_length = 0;
  int32_t band_rows = 0;    // rows (columns in landscape) the band holds
  int32_t stored = 0;       // rows stored in the band so far
  int32_t m = 1;
  ShortRect destination;    // where the band goes on the page
  TbxPixMapHandle band = nullptr;
  TbxCGrafPort* port = nullptr;
  bool ended = false;       // the page ended early (abort, error, no more bands)
};

int16_t round_down(int32_t v, int32_t m) { return static_cast<int16_t>(v >= 0 ? v / m * m : -((-v + m - 1) / m) * m); }
int16_t round_up(int32_t v, int32_t m) { return static_cast<int16_t>(-round_down(-v, m)); }

void round_rect(ShortRect& r, int32_t m) {
  if (m <= 1) return;
  r.top = round_down(r.top, m);
  r.left = round_down(r.left, m);
  r.bottom = round_up(r.bottom, m);
  r.right = round_up(r.right, m);
}

bool empty(const ShortRect& r) { return r.bottom <= r.top || r.right <= r.left; }
bool same_rect(const ShortRect& a, const ShortRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

uint8_t* band_row(const BandRecord& b, int32_t y) {
  TbxPixMap& map = **b.band;
  const uint32_t stride = map.rowBytesLong ? map.rowBytesLong : (map.rowBytes & kTbxRowBytesMask);
  return static_cast<uint8_t*>(map.baseAddr) + static_cast<size_t>(stride) * y;
}

void clear_band(const BandRecord& b) {
  TbxPixMap& map = **b.band;
  const int32_t rows = map.bounds.bottom - map.bounds.top;
  const uint32_t stride = map.rowBytesLong ? map.rowBytesLong : (map.rowBytes & kTbxRowBytesMask);
  std::memset(map.baseAddr, 255, static_cast<size_t>(stride) * rows);
}

void copy_band(const BandRecord& b, const ShortRect& source, const ShortRect& destination) {
  tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(*b.band), reinterpret_cast<TbxBitMap*>(*b.port->portPixMap),
                  &source, &destination, kDitherCopy, nullptr);
}

// The part of the band whose destination lies inside the printer's band.
void copy_inside_printer_band(const BandRecord& b, const ShortRect& source, const ShortRect& destination) {
  ShortRect d = destination;
  const ShortRect& p = g_bands.band;
  d.top = std::max(d.top, p.top);
  d.left = std::max(d.left, p.left);
  d.bottom = std::min(d.bottom, p.bottom);
  d.right = std::min(d.right, p.right);
  if (empty(d)) return;
  ShortRect s = source;
  s.top = static_cast<int16_t>(s.top + (d.top - destination.top) / b.m);
  s.left = static_cast<int16_t>(s.left + (d.left - destination.left) / b.m);
  s.bottom = static_cast<int16_t>(s.bottom - (destination.bottom - d.bottom) / b.m);
  s.right = static_cast<int16_t>(s.right - (destination.right - d.right) / b.m);
  if (!empty(s)) copy_band(b, s, d);
}

// Sends the rows the band holds; false when the page ends.
bool send_band(BandRecord& b) {
  if (b.stored == 0) return true;
  ShortRect destination = b.destination;
  ShortRect source{0, 0, 0, 0};
  if (b.landscape) {
    destination.right = static_cast<int16_t>(destination.left + b.stored * b.m);
    source = ShortRect{0, 0, static_cast<int16_t>(b.row_length), static_cast<int16_t>(b.stored)};
  } else {
    destination.bottom = static_cast<int16_t>(destination.top + b.stored * b.m);
    source = ShortRect{0, 0, static_cast<int16_t>(b.stored), static_cast<int16_t>(b.row_length)};
  }
  if (print_without_bands()) {
    copy_band(b, source, destination);
  } else if (!g_bands.done) {
    copy_inside_printer_band(b, source, destination);
    const bool past = b.landscape ? destination.right > g_bands.band.right : destination.bottom > g_bands.band.bottom;
    if (past) {
      tbx_next_print_band(&g_bands.band);
      if (empty(g_bands.band)) {
        b.ended = true;
        return false;
      }
      round_rect(g_bands.band, b.m);
      const bool before = b.landscape ? g_bands.band.left < destination.left : g_bands.band.top < destination.top;
      if (before) {
        g_bands.done = true;
        return false;
      }
      copy_inside_printer_band(b, source, destination);
    }
  }
  if (b.landscape) b.destination.left = destination.right;
  else b.destination.top = destination.bottom;
  clear_band(b);
  b.stored = 0;
  return tbx_print_error() == 0;
}

void print_get_source_row(void* context, uint32_t* row) {
  auto& b = *static_cast<BandRecord*>(context);
  canvas* doc = print_job().doc;
  if (b.landscape)
    get_composited_column(doc, 0, static_cast<int16_t>(b.source_rows_done), static_cast<int16_t>(b.source_length), row, 0);
  else
    get_composited_row(doc, static_cast<int16_t>(b.source_rows_done), 0, static_cast<int16_t>(b.source_length), row, 0, 0, 0);
  ++b.source_rows_done;
}

int16_t print_put_band_row(void* context, const uint32_t* row) {
  auto& b = *static_cast<BandRecord*>(context);
  if (b.ended) return 1;
  for (int32_t i = 0; i < b.row_length; ++i) {
    const uint32_t p = row[i];
    const uint8_t grey = static_cast<uint8_t>((77 * (p >> 16 & 0xFF) + 151 * (p >> 8 & 0xFF) + 28 * (p & 0xFF)) >> 8);
    if (b.landscape) {
      uint8_t* r = band_row(b, i);
      if (b.grey) r[b.stored] = grey;
      else reinterpret_cast<uint32_t*>(r)[b.stored] = p & 0x00FFFFFF;
    } else {
      uint8_t* r = band_row(b, b.stored);
      if (b.grey) r[i] = grey;
      else reinterpret_cast<uint32_t*>(r)[i] = p & 0x00FFFFFF;
    }
  }
  ++b.stored;
  if (b.stored == b.band_rows && !send_band(b)) {
    b.ended = true;
    return 1;
  }
  ++b.rows_done;
  const float done = static_cast<float>(b.rows_done) / std::max(b.total_rows, 1);
  const float fraction = print_without_bands() ? done : (g_bands.pass + done) / std::max<int16_t>(g_bands.expected_passes, 1);
  if (check_user_abort() || set_progress_fraction(std::min(fraction, 1.0f), true)) {
    user_abort_requested = 1;
    b.ended = true;
    return 1;
  }
  if (tbx_print_error() != 0) {
    b.ended = true;
    return 1;
  }
  return 0;
}

}  // namespace

bool print_raster_page(int32_t w, int32_t h, int32_t wd, int32_t hd, int32_t, int32_t, int32_t left, int32_t top,
                       float, float ys, uint8_t landscape) {
  PrintJob& job = print_job();
  BandRecord b;
  b.landscape = landscape;
  b.grey = print_settings().grey_raster != 0;
  b.port = job.port;
  b.m = ys >= 2.0f ? static_cast<int32_t>(ys) : 1;
  const int32_t tw = std::max(wd / b.m, 1), th = std::max(hd / b.m, 1);
  b.row_length = landscape ? th : tw;
  b.total_rows = landscape ? tw : th;
  b.source_rows = landscape ? w : h;
  b.source_length = landscape ? h : w;
  const int32_t by_bytes = b.grey ? (kGreyBandBytes / b.row_length) & ~1 : kColourBandBytes / (4 * b.row_length);
  // Rows too long for the band's budget still go one at a time.
  b.band_rows = std::max<int32_t>(1, std::min({kMaxBandRows, b.total_rows, by_bytes}));
  const ShortRect& port = job.port->portRect;
  // Each band is stretched m-fold by its copy, so the destination starts on a multiple of m, as
  // the printer's bands do, and stays m times the target size: rounding its far edges up as well
  // would spread the target over one pixel more than it has, shifting every printed pixel off
  // the document's.
  const int16_t destination_top = round_down(port.top + top, b.m), destination_left = round_down(port.left + left, b.m);
  b.destination = ShortRect{destination_top, destination_left, static_cast<int16_t>(destination_top + b.m * th),
                            static_cast<int16_t>(destination_left + b.m * tw)};
  if (!print_without_bands()) round_rect(g_bands.band, b.m);
  const auto band_h = static_cast<int16_t>(landscape ? b.row_length : b.band_rows);
  const auto band_w = static_cast<int16_t>(landscape ? b.band_rows : b.row_length);
  auto no_memory = [&]() {
    if (job.show_alerts) error_alert(kOutOfMemoryAlert);
    return false;
  };
  b.band = b.grey ? new_pixmap8_grey(band_h, band_w) : new_pixmap32(band_h, band_w);
  if (!b.band) return no_memory();
  clear_band(b);
  const int16_t result = resample_image_rows(false, b.source_rows, b.source_length, b.total_rows, b.row_length,
                                             print_get_source_row, &b, print_put_band_row, &b, false, kResampleColour,
                                             0.0, 0.0);
  if (result == kResampleDone && !b.ended) send_band(b);  // the rows of a last, partly filled band
  dispose_pixmap32(b.band);
  if (result == kResampleNoMemory) return no_memory();
  ++g_bands.pass;
  if (g_bands.expected_passes <= g_bands.pass) g_bands.expected_passes = static_cast<int16_t>(g_bands.pass + 1);
  return !user_abort_requested && tbx_print_error() == 0 && (result == kResampleDone || b.ended);
}

bool print_raster_passes(PrintJob& job) {
  // The first printer band, and how many passes the page is likely to take.
  g_bands = PrinterBands{};
  if (!print_without_bands()) {
    tbx_next_print_band(&g_bands.band);
    const ShortRect& page = (*job.record)->prInfo.rPage;
    g_bands.expected_passes = same_rect(g_bands.band, page) || empty(g_bands.band) ? 1 : 2;
  }
  uint8_t landscape = job.landscape;
  const PrintPageLayout& l = job.layout;
  for (;;) {
    g_bands.done = false;
    if (!print_raster_page(l.image_width, l.image_height, l.wd, l.hd, l.page_width, l.page_height, l.left, l.top, l.xs,
                           l.ys, landscape))
      return false;
    if (print_without_bands()) return true;
    // Another pass only when the printer still has a band, lying the other way.
    tbx_next_print_band(&g_bands.band);
    if (empty(g_bands.band)) return true;
    const bool tall = g_bands.band.bottom - g_bands.band.top > g_bands.band.right - g_bands.band.left;
    if (tall == (landscape != 0)) return true;
    landscape = landscape ? 0 : 1;
  }
}
