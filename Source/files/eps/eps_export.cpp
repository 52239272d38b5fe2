/*
 * Exports a document as a set of five EPS files, one composite and four ink plates, with a TIFF
 * preview inside the composite. The export works out sizes, opens the files, writes the header
 * lines, then runs the document through the resampler once for all plates, again for the optional
 * composite image and again for the preview. The row callbacks reach the current export through a
 * file-level pointer, and two global flags decide which files receive text and samples. The files
 * take their names only after all five are written, and replaced plates stay aside until the
 * settling call.
 */
#include "files/eps/eps_export.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/files/file_system_calls.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "app/text/text_formatting.h"
#include "color/separation_tables.h"
#include "document/compositing/selection_blends.h"
#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "effects/resample_rows.h"
#include "files/eps/eps_options.h"
#include "files/formats/foreign_formats.h"
#include "files/output_file.h"
#include "files/save_flow.h"
#include "QZStringUTF8.h"
#include "tbx_text.h"

// Together the flags route output: plates active without composite-only sends each line to its
// target files, and any other combination sends text to file 0. An image section sets both and
// puts the earlier values back.
bool platesActive = false;
bool compositeOnly = false;

namespace {

constexpr uint32_t kEpsFileType = fourcc("EPSF");
constexpr uint32_t kEpsCreator = fourcc("VOV1");
constexpr int16_t kBusyCursorId = 4;
constexpr int16_t kMessagesList = 1;
constexpr int16_t kSeparationSetupItem = 190;
constexpr int kAsideNameTries = 999;
constexpr int16_t kPlatesProgressItem = 79;
constexpr int16_t kPreviewProgressItem = 116;
constexpr int16_t kCompositeProgressItem = 212;
constexpr int16_t kProgramFilesList = 3;
constexpr int16_t kFirstPlateSuffixItem = 22;
constexpr int32_t kHeaderBytes = 32;
constexpr int32_t kPreviewPixelLimit = 512000;  // 4 * Wpt * Hpt
constexpr int32_t kStripBytes = 12000;
constexpr int32_t kMaxStripBytes = 65535;
constexpr int32_t kTiffEntryCount = 11;
// 8 header bytes, 2 for the entry count, 11 x 12 for the entries, 4 for the next-directory offset
// and 6 for the bits per sample make 152; the strip tables start right after.
constexpr int32_t kTiffFixedBytes = 152;  // header, directory, next-directory offset, bits per sample
constexpr int32_t kHexBytesPerLine = 32;
constexpr size_t kNameLimit = 255;

// Items of string list 5.
enum : int16_t {
  kSectionStart = 11,
  kColourImageBinary = 18,
  kGreyImageBinary = 19,
  kAfterImageOperator = 20,
  kAfterSamples = 24,
  kSectionProcs = 25,
  kColumnsLine = 26,
  kRowsLine = 27,
  kWidthPointsLine = 28,
  kHeightPointsLine = 29,
  kRowBytesLine = 30,
  kCompositeSectionNote = 31,
  kToPixelsLine = 32,
  kToPointsLine = 33,
  kScaleLine = 34,
  kGreyImageHex = 65,
  kColourImageHex = 66,
  kBeforeSamples1 = 69,
  kSectionEnd = 71,
  kFirstHeaderLine = 72,
  kTitleLine = 74,
  kDateLine = 75,
  kBoundingBoxLine = 76,
  kOptionalLine = 77,
  kCompositeInks = 78,
  kFirstPlateInks = 79,
  kFirstPlateName = 83,
  kEndComments = 87,
  kNoCompositeImage = 88,
  kBeforeSamples2 = 89,
  kPagesLine = 90,
  kTextDataMarker = 91,
  kBinaryDataMarker = 92,
  kCreatorLine = 93,
};

// Everything one export shares with its row callbacks.
struct EpsExport {
  EpsFileSet files;
  canvas* doc = nullptr;
  std::vector<uint8_t> row_buffer;   // one plate row (w bytes), or a colour composite row
  std::vector<uint32_t> ink_row;
  const EpsOptions* options = nullptr;
};

// Must point at the running export before a row callback is called, and is put back before that
// export's local data goes out of scope.
EpsExport* g_export = nullptr;

// The format text comes from the string list, so the compiler cannot check the arguments: their
// number, order and types must match the conversions of that item.
std::string formatted(int16_t item, ...) {
  const std::string format = get_postscript_line(item);
  va_list args;
  va_start(args, item);
  std::string out = string_vprintf(format.c_str(), args);
  va_end(args);
  return out;
}

void line(EpsFileSet& files, int16_t item, int16_t target) {
  const std::string text = get_postscript_line(item);
  write_eps_line(files, text.c_str(), target);
}

void put_le16(std::ostream& out, uint32_t v) {
  const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
  out.write(b, 2);
}

void put_le32(std::ostream& out, uint32_t v) {
  const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v >> 16 & 0xFF),
                     static_cast<char>(v >> 24 & 0xFF)};
  out.write(b, 4);
}

// The header is 32 bytes: 4 of magic, six 32-bit values and two 16-bit ones. It is written first
// with zero lengths to hold the place and again once they are known, so its size must not change.
// 0xFFFF says that no checksum is given.
void write_binary_header(std::ostream& out, uint32_t ps_length, uint32_t tiff_start, uint32_t tiff_length) {
  const char magic[4] = {static_cast<char>(0xC5), static_cast<char>(0xD0), static_cast<char>(0xD3),
                         static_cast<char>(0xC6)};
  out.write(magic, 4);
  put_le32(out, kHeaderBytes);
  put_le32(out, ps_length);
  put_le32(out, 0);
  put_le32(out, 0);
  put_le32(out, tiff_start);
  put_le32(out, tiff_length);
  put_le16(out, 0xFFFF);
  put_le16(out, 0);
}

// ---- Row callbacks ----

struct SourceRows {
  int32_t first = 0;
  int32_t rows = 0;
  int32_t width = 0;
  int32_t next = 0;
  bool progress = true;
};

void eps_read_source_row(void* state, uint32_t* row) {
  auto* s = static_cast<SourceRows*>(state);
  // Only a hidden canvas leaves parts of the composite transparent; over a shown canvas the top
  // bytes say nothing about transparency, and reading them as such would whiten the whole image.
  const bool whiten = g_export->options->whitenTransparency && (g_export->doc->flags & kItemHidden) != 0;
  get_composited_row(g_export->doc, static_cast<int16_t>(s->first + s->next), 0, static_cast<int16_t>(s->width), row,
                     0, whiten ? 1 : 0, 0);
  if (whiten) {
    for (int32_t i = 0; i < s->width; ++i) {
      const uint32_t tt = row[i] >> 24;
      if (tt == 255) row[i] = 0xFFFFFFFFu;
      else if (tt != 0) row[i] = blend_rgb(0x00FFFFFFu, row[i], (255 - tt) * 257);
    }
  }
  ++s->next;
  // The last row would give 65536, which wraps to 0 in 16 bits, hence the clamp; the 64-bit
  // product keeps tall documents from overflowing.
  if (s->progress && s->rows > 0)
    set_progress(static_cast<uint16_t>(std::min<int64_t>(0xFFFF, static_cast<int64_t>(s->next) * 65536 / s->rows)),
                 true);
}

void write_samples(std::ostream* out, const uint8_t* bytes, int32_t count) {
  if (!out) return;
  if (g_export->options->hexData) write_hex_lines(*out, bytes, count);
  else out->write(reinterpret_cast<const char*>(bytes), count);
}

struct ImageRows {
  int32_t columns = 0;
};

// Turns one resampled row into samples for the current section. A plate pass feeds four files from
// the same row, reusing one buffer; a grey composite writes one byte per pixel and a colour one
// four, in the same ink order as the plates.
int16_t eps_write_image_row(void* state, const uint32_t* row) {
  const int32_t n = static_cast<ImageRows*>(state)->columns;
  EpsExport& e = *g_export;
  if (platesActive) {
    separate_row_to_inks(row, e.ink_row.data(), n);
    for (int k = 0; k < 4; ++k) {
      // Plates are drawn with the one-sample grey image, where 0 is darkest, so ink is inverted:
      // full ink 255 becomes 0. The colour composite keeps its ink values as they are.
      for (int32_t i = 0; i < n; ++i)
        e.row_buffer[static_cast<size_t>(i)] = static_cast<uint8_t>(255 - (e.ink_row[static_cast<size_t>(i)] >> (8 * k) & 0xFF));
      write_samples(e.files.file[k + 1], e.row_buffer.data(), n);
    }
  } else if (compositeOnly) {
    grey_row_from_rgb(e.row_buffer.data(), n, row);
    write_samples(e.files.file[0], e.row_buffer.data(), n);
  } else {
    separate_row_to_inks(row, e.ink_row.data(), n);
    for (int32_t i = 0; i < n; ++i) {
      const uint32_t v = e.ink_row[static_cast<size_t>(i)];
      uint8_t* p = &e.row_buffer[static_cast<size_t>(i) * 4];
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v >> 16);
      p[3] = static_cast<uint8_t>(v >> 24);
    }
    write_samples(e.files.file[0], e.row_buffer.data(), n * 4);
  }
  return 0;
}

// State of the strip writer: left counts the bytes still due in the current strip, and next_offset
// is where that strip begins, measured from the start of the TIFF rather than of the file.
struct PreviewRows {
  std::ostream* out = nullptr;
  int32_t pw = 0;
  int32_t full_strip = 0;
  int32_t left = 0;
  int32_t strip = 0;
  uint32_t next_offset = 0;
  std::vector<uint32_t>* offsets = nullptr;
  std::vector<uint16_t>* counts = nullptr;
  std::vector<char> bytes;
};

int16_t eps_write_preview_row(void* state, const uint32_t* row) {
  auto* p = static_cast<PreviewRows*>(state);
  for (int32_t i = 0; i < p->pw; ++i) {
    p->bytes[static_cast<size_t>(i) * 3] = static_cast<char>(row[i] >> 16 & 0xFF);
    p->bytes[static_cast<size_t>(i) * 3 + 1] = static_cast<char>(row[i] >> 8 & 0xFF);
    p->bytes[static_cast<size_t>(i) * 3 + 2] = static_cast<char>(row[i] & 0xFF);
  }
  p->out->write(p->bytes.data(), static_cast<std::streamsize>(p->pw) * 3);
  p->left -= p->pw * 3;
  // The strip is full, so its start and length are noted for the tables. A shorter last strip does
  // not get here and is noted by the caller.
  if (p->left <= 0) {
    if (static_cast<size_t>(p->strip) < p->offsets->size()) {
      (*p->offsets)[static_cast<size_t>(p->strip)] = p->next_offset;
      (*p->counts)[static_cast<size_t>(p->strip)] = static_cast<uint16_t>(p->full_strip);
    }
    p->next_offset += static_cast<uint32_t>(p->full_strip);
    ++p->strip;
    p->left = p->full_strip;
  }
  return 0;
}

// ---- Image sections ----

int16_t write_eps_image_section(EpsFileSet& files, const EpsGeometry& g, int32_t rows, int32_t columns, bool grey,
                                bool to_plates) {
  const bool saved_plates = platesActive;
  const bool saved_composite = compositeOnly;
  compositeOnly = grey;
  platesActive = to_plates;
  const EpsOptions& o = *g_export->options;
  const int16_t t = kEpsAllPlates;
  line(files, kSectionStart, t);
  write_eps_line(files, formatted(kColumnsLine, columns).c_str(), t);
  write_eps_line(files, formatted(kRowsLine, rows).c_str(), t);
  write_eps_line(files, formatted(kWidthPointsLine, g.wpt).c_str(), t);
  write_eps_line(files, formatted(kHeightPointsLine, g.hpt).c_str(), t);
  const int32_t row_bytes = to_plates || grey ? columns : columns * 4;
  write_eps_line(files, formatted(kRowBytesLine, row_bytes).c_str(), t);
  line(files, kCompositeSectionNote, kEpsComposite);
  line(files, kSectionProcs, t);
  // The second line holds the reciprocals of the first line's ratios: 1200 pixels at 300 per inch
  // are 288 points, 0.24 one way and 4.1667 the other. The casts avoid integer division, which
  // would give 0 here.
  write_eps_line(files,
                 formatted(kToPixelsLine, g.hpt, static_cast<double>(g.wpt) / g.w, static_cast<double>(g.hpt) / g.h,
                           0, 0)
                     .c_str(),
                 t);
  write_eps_line(files,
                 formatted(kToPointsLine, 0, 0, static_cast<double>(g.w) / g.wpt, static_cast<double>(g.h) / g.hpt,
                           -g.hpt)
                     .c_str(),
                 t);
  line(files, kScaleLine, t);
  const bool one_sample = to_plates || grey;
  line(files, one_sample ? (o.hexData ? kGreyImageHex : kGreyImageBinary) : (o.hexData ? kColourImageHex : kColourImageBinary),
       t);
  line(files, kAfterImageOperator, t);
  line(files, kSectionProcs, t);
  line(files, kBeforeSamples1, t);
  line(files, kBeforeSamples2, t);

  unsigned char title[256] = {};
  get_indexed_pstring(title, kMessagesList, to_plates ? kPlatesProgressItem : kCompositeProgressItem);
  begin_progress(title);
  SourceRows source;
  source.rows = g.h;
  source.width = g.w;
  ImageRows sink{columns};
  const int16_t result = resample_image_rows(false, g.h, g.w, rows, columns, eps_read_source_row, &source,
                                             eps_write_image_row, &sink, false, kResampleColour, 0.0, 0.0);
  end_progress();
  // A failed section is left unclosed, as the caller then gives up the whole set; the flags below
  // are restored either way.
  if (result == 0) {
    line(files, kAfterSamples, t);
    line(files, kSectionEnd, t);
  }
  platesActive = saved_plates;
  compositeOnly = saved_composite;
  return result;
}

// ---- TIFF preview ----

bool write_tiff_preview(EpsFileSet& files, const EpsGeometry& g) {
  std::ostream& out = *files.file[0];
  const auto T = static_cast<uint32_t>(out.tellp());
  const int32_t n = g.strips;
  std::vector<uint32_t> offsets;
  std::vector<uint16_t> counts;
  try {
    offsets.assign(static_cast<size_t>(n) + 16, 0);
    counts.assign(static_cast<size_t>(n) + 32, 0);
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  unsigned char title[256] = {};
  get_indexed_pstring(title, kMessagesList, kPreviewProgressItem);
  begin_progress(title);
  const uint32_t table_offsets_at = kTiffFixedBytes;
  const uint32_t table_counts_at = kTiffFixedBytes + 4 * static_cast<uint32_t>(n);
  std::streamoff offsets_location = T + table_offsets_at;
  std::streamoff counts_location = T + table_counts_at;
  out.write("II", 2);
  put_le16(out, 42);
  put_le32(out, 8);
  put_le16(out, kTiffEntryCount);
  // Each entry takes 12 bytes, and TIFF wants the tags ascending. A new entry needs
  // kTiffEntryCount and kTiffFixedBytes raised to match, or the offsets behind the directory are
  // wrong.
  auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    put_le16(out, tag);
    put_le16(out, type);
    put_le32(out, count);
    if (type == 3 && count == 1) {
      put_le16(out, value);
      put_le16(out, 0);
    } else {
      put_le32(out, value);
    }
  };
  constexpr uint16_t kShort = 3, kLong = 4;
  entry(254, kLong, 1, 0);
  entry(256, kShort, 1, static_cast<uint32_t>(g.pw));
  entry(257, kShort, 1, static_cast<uint32_t>(g.ph));
  entry(258, kShort, 3, kTiffFixedBytes - 6);
  entry(259, kShort, 1, 1);
  entry(262, kShort, 1, 2);
  // TIFF keeps a value of up to 4 bytes in the entry itself, so a single 32-bit offset is patched
  // here instead of in the table. For the 16-bit counts below, two still fit.
  if (n == 1) {
    put_le16(out, 273);
    put_le16(out, kLong);
    put_le32(out, 1);
    offsets_location = out.tellp();
    put_le32(out, 0);
  } else {
    entry(273, kLong, static_cast<uint32_t>(n), table_offsets_at);
  }
  entry(277, kShort, 1, 3);
  entry(278, kLong, 1, static_cast<uint32_t>(g.rows_per_strip));
  if (n <= 2) {
    put_le16(out, 279);
    put_le16(out, kShort);
    put_le32(out, static_cast<uint32_t>(n));
    counts_location = out.tellp();
    put_le32(out, 0);
  } else {
    entry(279, kShort, static_cast<uint32_t>(n), table_counts_at);
  }
  entry(284, kShort, 1, 1);
  put_le32(out, 0);
  for (int i = 0; i < 3; ++i) put_le16(out, 8);
  // Both tables are reserved even when the entries hold the values, so the samples start at 152 +
  // 6n in every case: 362 for 35 strips.
  for (int32_t i = 0; i < n; ++i) put_le32(out, 0);
  for (int32_t i = 0; i < n; ++i) put_le16(out, 0);

  PreviewRows p;
  p.out = &out;
  p.pw = g.pw;
  p.full_strip = g.rows_per_strip * g.pw * 3;
  p.left = p.full_strip;
  p.next_offset = table_counts_at + 2 * static_cast<uint32_t>(n);
  p.offsets = &offsets;
  p.counts = &counts;
  p.bytes.resize(static_cast<size_t>(g.pw) * 3);
  SourceRows source;
  source.rows = g.h;
  source.width = g.w;
  resample_image_rows(false, g.h, g.w, g.ph, g.pw, eps_read_source_row, &source, eps_write_preview_row, &p, false,
                      kResampleColour, 0.0, 0.0);
  // Records a last strip that ended early: with 409 rows at 12 per strip, 34 strips are full and
  // the 35th holds a single row.
  if (p.left < p.full_strip && static_cast<size_t>(p.strip) < offsets.size()) {
    offsets[static_cast<size_t>(p.strip)] = p.next_offset;
    counts[static_cast<size_t>(p.strip)] = static_cast<uint16_t>(p.full_strip - p.left);
  }
  const auto end = static_cast<uint32_t>(out.tellp());
  const uint32_t tiff_length = end - T;
  out.seekp(offsets_location);
  for (int32_t i = 0; i < n; ++i) put_le32(out, offsets[static_cast<size_t>(i)]);
  out.seekp(counts_location);
  for (int32_t i = 0; i < n; ++i) put_le16(out, counts[static_cast<size_t>(i)]);
  // T is also the end of the PostScript, so its length is T less the 32 header bytes. The position
  // then returns to the end of the file.
  out.seekp(0);
  write_binary_header(out, T - kHeaderBytes, T, tiff_length);
  out.seekp(end);
  end_progress();
  return true;
}

// ---- The set ----

void release_set(EpsFileSet& files) {
  for (std::ostream*& f : files.file) {
    if (f) release_document_output(f);
    f = nullptr;
  }
}

}  // namespace

// Works out the sizes of the set before a file is opened. Points round to nearest and are at least
// 1, and a resolution of zero or less counts as 72: 1200 pixels at 300 per inch become 288 points.
EpsGeometry eps_geometry(int32_t w, int32_t h, double res, bool include_composite, bool composite_in_colour,
                         bool hex_data) {
  EpsGeometry g;
  g.w = w;
  g.h = h;
  g.res = res > 0 ? res : 72.0;
  g.wpt = static_cast<int32_t>(w * 72.0 / g.res + 0.5);
  g.hpt = static_cast<int32_t>(h * 72.0 / g.res + 0.5);
  g.wpt = std::max(g.wpt, 1);
  g.hpt = std::max(g.hpt, 1);
  if (4.0 * g.wpt * g.hpt <= kPreviewPixelLimit) {
    g.pw = g.wpt;
    g.ph = g.hpt;
  } else {
    // s is the reduction in percent, at least 100 here because the product exceeds the limit. 612
    // x 792 points give 1938816 against 512000, so s is 194 and the preview 316 x 409.
    const auto s = static_cast<int32_t>(100.0 / std::sqrt(kPreviewPixelLimit / (static_cast<double>(g.wpt) * g.hpt * 4.0)));
    g.pw = (g.wpt * 100 + s - 1) / s;
    g.ph = (g.hpt * 100 + s - 1) / s;
  }
  // A strip's byte count is 16-bit: a preview row may not pass 65535 bytes.
  if (g.pw * 3 > kMaxStripBytes) {
    const int32_t pw = kMaxStripBytes / 3;
    g.ph = std::max<int32_t>(1, static_cast<int32_t>(static_cast<int64_t>(g.ph) * pw / g.pw));
    g.pw = pw;
  }
  if (include_composite) {
    // The composite image is held to 72 pixels per inch and never enlarged: 1200 pixels at 300 per
    // inch become 288.
    const double f = std::min(72.0 / g.res, 1.0);
    g.cw = static_cast<int32_t>(f * w);
    g.ch = static_cast<int32_t>(f * h);
  }
  g.composite_bytes = 4096 + static_cast<int64_t>(w) * h * (hex_data ? 8 : 4) + static_cast<int64_t>(g.pw) * g.ph * 4;
  if (include_composite) g.composite_bytes += static_cast<int64_t>(g.cw) * g.ch * (composite_in_colour ? 4 : 1);
  // A strip holds whole rows, up to 12000 bytes where more than one fits: 316 pixels take 948
  // bytes a row, so 12 rows. Rows wider than 2000 pixels get a strip each.
  g.rows_per_strip = std::max<int32_t>(1, kStripBytes / (g.pw * 3));
  g.strips = (g.ph + g.rows_per_strip - 1) / g.rows_per_strip;
  return g;
}

// Swaps the last four characters of the name, whatever they are, for the plate's suffix; a shorter
// name is kept whole. plate runs from 1 to 4. An empty result means the name would pass 255 bytes,
// and the caller must treat it as a failure.
std::string eps_plate_name(const std::string& name, int plate) {
  TQZStringUTF8 suffix;
  get_indexed_qzstring(suffix, kProgramFilesList, static_cast<int16_t>(kFirstPlateSuffixItem + plate - 1));
  std::string out = name.size() >= 4 ? name.substr(0, name.size() - 4) : name;
  out += suffix.Bytes();
  return out.size() > kNameLimit ? std::string() : out;
}

// Sends one line, ended by a line feed, to the files its target names. Targets count only while
// the plates are active; otherwise the text goes to the composite. Unopened files and targets out
// of range are passed over silently.
void write_eps_line(EpsFileSet& files, const char* text, int16_t target) {
  std::string bytes = text ? text : "";
  bytes += '\n';
  auto put = [&](int i) {
    if (files.file[i]) files.file[i]->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  if (!platesActive || compositeOnly) {
    put(0);
    return;
  }
  switch (target) {
    case kEpsAllPlates:
      for (int i = 1; i < kEpsFileCount; ++i) put(i);
      break;
    case kEpsAllFiles:
      for (int i = 0; i < kEpsFileCount; ++i) put(i);
      break;
    default:
      if (target >= 0 && target < kEpsFileCount) put(target);
      break;
  }
}

// Breaks the bytes into lines of 64 digits ended by CR and LF. Each call starts a new line, so 70
// bytes give lines of 64, 64 and 12 digits.
void write_hex_lines(std::ostream& out, const uint8_t* bytes, int32_t count) {
  static const char kDigits[] = "0123456789ABCDEF";
  char text[kHexBytesPerLine * 2 + 2];
  for (int32_t at = 0; at < count; at += kHexBytesPerLine) {
    const int32_t n = std::min(kHexBytesPerLine, count - at);
    for (int32_t i = 0; i < n; ++i) {
      text[i * 2] = kDigits[bytes[at + i] >> 4];
      text[i * 2 + 1] = kDigits[bytes[at + i] & 0x0F];
    }
    text[n * 2] = '\r';
    text[n * 2 + 1] = '\n';
    out.write(text, n * 2 + 2);
  }
}

namespace {

// A plate of the set just written, and the earlier file it replaced (empty when it replaced none).
struct ReplacedPlate {
  std::string path;
  std::string earlier;
};

// Outlives the export, so that the plates can be accepted or undone later.
std::vector<ReplacedPlate>& replaced_plates() {
  static std::vector<ReplacedPlate> plates;
  return plates;
}

// A name beside the plate that no file has: the plate's name with ".earlier" and, when that is
// taken, a number; empty when every one is.
std::string free_aside_name(const std::string& path) {
  for (int n = 0; n <= kAsideNameTries; ++n) {
    const std::string candidate = path + ".earlier" + (n ? std::to_string(n) : std::string());
    std::error_code error;
    if (!std::filesystem::exists(candidate, error) && !error) return candidate;
  }
  return {};
}

}  // namespace

// Runs the whole export. Returns 0 for a finished set, 1 when it stops before an output file is
// open and -1 when it fails after that. On success the replaced plates are still aside, and the
// settling call decides their fate.
int16_t export_eps_document(canvas* c, const std::string& name) {
  if (!c) return 1;
  // A set that no save settled (an export on its own) is complete: its earlier plates go.
  settle_replaced_eps_plates(true);
  EpsOptions& o = eps_options();
  if (o.interactive && run_eps_options_dialog() == 0) return 1;
  platesActive = true;
  compositeOnly = false;
  set_cursor_by_id(kBusyCursorId, 0);
  const EpsGeometry g = eps_geometry(c->width, c->height, c->resolution, o.includeComposite, o.compositeInColour,
                                     o.hexData);

  unsigned char tables_name[256] = {};
  get_indexed_pstring(tables_name, kMessagesList, kSeparationSetupItem);
  bool loaded_tables = false;
  if (!load_separation_tables(tables_name, &loaded_tables)) {
    error_alert(kOutOfMemoryAlert);
    return 1;
  }

  std::string plate_names[4];
  for (int k = 0; k < 4; ++k) {
    plate_names[k] = eps_plate_name(name, k + 1);
    if (plate_names[k].empty()) {
      release_separation_tables(loaded_tables);
      error_alert(kWriteFailedMessage);
      return 1;
    }
  }

  EpsExport e;
  e.doc = c;
  e.options = &o;
  const auto estimate = static_cast<int32_t>(std::min<int64_t>(g.composite_bytes, std::numeric_limits<int32_t>::max()));
  e.files.file[0] = create_document_output_file(c, estimate, kEpsFileType, kEpsCreator);
  if (!e.files.file[0]) {
    release_separation_tables(loaded_tables);
    return 1;
  }
  const std::string kept_name = c->file_name;
  for (int k = 0; k < 4; ++k) {
    // The output file is named after the document, so the document borrows each plate name in
    // turn; every way out puts the kept name back.
    c->set_file_name(plate_names[k]);
    e.files.file[k + 1] = create_document_output_file(c, 0, kEpsFileType, kEpsCreator);
    if (!e.files.file[k + 1]) {
      c->set_file_name(kept_name);
      release_set(e.files);
      release_separation_tables(loaded_tables);
      return -1;
    }
  }
  c->set_file_name(kept_name);
  try {
    // Large enough for a full-width plate row or a four-byte composite row, whichever is longer.
    // The composite is never wider than the document, so ink_row needs only g.w.
    e.row_buffer.resize(static_cast<size_t>(std::max({g.w, g.cw * 4, 1})));
    e.ink_row.resize(static_cast<size_t>(std::max(g.w, 1)));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    release_set(e.files);
    release_separation_tables(loaded_tables);
    return -1;
  }
  // e is local, so from here each return must put the outer pointer back first.
  EpsExport* const outer = g_export;
  g_export = &e;
  EpsFileSet& f = e.files;
  write_binary_header(*f.file[0], 0, 0, 0);

  // The header lines. The title is the name the set is saved under, not the temporary name the
  // composite is written to.
  line(f, kFirstHeaderLine, kEpsAllFiles);
  line(f, kCreatorLine, kEpsAllFiles);
  write_eps_line(f, formatted(kTitleLine, name.c_str()).c_str(), kEpsAllFiles);
  uint32_t now = 0;
  tbx_get_date_time(&now);
  unsigned char date[256] = {}, time[256] = {};
  tbx_date_text(now, kTbxDateShort, date);
  tbx_time_text(now, false, time);
  const std::string date_text(reinterpret_cast<const char*>(date + 1), date[0]);
  const std::string time_text(reinterpret_cast<const char*>(time + 1), time[0]);
  write_eps_line(f, formatted(kDateLine, date_text.c_str(), time_text.c_str()).c_str(), kEpsAllFiles);
  write_eps_line(f, formatted(kBoundingBoxLine, g.wpt, g.hpt).c_str(), kEpsAllFiles);
  if (!o.omitLine77) line(f, kOptionalLine, kEpsAllFiles);
  line(f, kCompositeInks, kEpsComposite);
  // Each plate gets its own ink line, while the composite lists the file names of all four.
  for (int k = 0; k < 4; ++k) line(f, static_cast<int16_t>(kFirstPlateInks + k), static_cast<int16_t>(kEpsPlate1 + k));
  for (int k = 0; k < 4; ++k)
    write_eps_line(f, formatted(static_cast<int16_t>(kFirstPlateName + k), plate_names[k].c_str()).c_str(),
                   kEpsComposite);
  line(f, kPagesLine, kEpsAllFiles);
  if (o.hexData) {
    line(f, kTextDataMarker, kEpsAllFiles);
  } else {
    // Without its image the composite holds no binary samples, so it is marked as text even when
    // the plates are binary.
    line(f, o.includeComposite ? kBinaryDataMarker : kTextDataMarker, kEpsComposite);
    line(f, kBinaryDataMarker, kEpsAllPlates);
  }
  line(f, kEndComments, kEpsAllFiles);

  int16_t result = write_eps_image_section(f, g, g.h, g.w, false, true);
  if (result == 0) {
    if (o.includeComposite) {
      result = write_eps_image_section(f, g, g.ch, g.cw, !o.compositeInColour, false);
    } else {
      line(f, kNoCompositeImage, kEpsComposite);
    }
  }
  // The sections above use the tables to turn colours into inks; the preview is written from RGB
  // and does not need them.
  release_separation_tables(loaded_tables);
  for (std::ostream* s : f.file)
    if (s && s->good()) s->flush();
  if (result != 0) {
    g_export = outer;
    release_set(f);
    if (result == 1) error_alert(kOutOfMemoryAlert);
    return -1;
  }
  if (!write_tiff_preview(f, g)) {
    g_export = outer;
    release_set(f);
    return -1;
  }
  g_export = outer;
  // Every file of the set is checked, the plates as well as the composite: a plate cut short by
  // a full disk must not pass for a whole set.
  bool good = true;
  for (std::ostream* s : f.file) good = good && s && !s->fail();
  // All five files reach the disk under their partial names before any of them takes a name, so
  // that a failure on the way (a full disk) leaves the plates of an earlier set of the same names
  // as they were. Then the composite takes its name (the temporary one the save gives it, which
  // replaces nothing) and the plates theirs. A set that cannot be completed leaves none of its
  // new files.
  // A plate that takes the place of an earlier one keeps that one under a second name until the
  // save has given the composite its name too: a rename that fails on the way (a folder or a
  // locked file in the way) then puts back every earlier plate already replaced.
  for (std::ostream* s : f.file) good = good && write_out_document_output(s);
  std::vector<std::string> committed;
  if (good && commit_document_output(f.file[0])) committed.push_back(c->full_path());
  else good = false;
  std::vector<ReplacedPlate>& plates = replaced_plates();
  plates.clear();
  for (int k = 1; good && k <= 4; ++k) {
    ReplacedPlate plate{c->folder_path() + plate_names[k - 1], {}};
    if (std::filesystem::exists(plate.path)) {
      plate.earlier = free_aside_name(plate.path);
      if (plate.earlier.empty() || !keep_file_aside(plate.path, plate.earlier)) {
        good = false;
        break;
      }
    }
    if (commit_document_output(f.file[k])) {
      plates.push_back(plate);
    } else {
      // This plate never joined the list, so settling would not remove its second name.
      if (!plate.earlier.empty()) file_system_calls().unlink(plate.earlier.c_str());
      good = false;
    }
  }
  if (!good) {
    // The streams are released before files are renamed or removed; the plates are undone first,
    // then the composite is deleted.
    release_set(f);
    settle_replaced_eps_plates(false);
    for (const std::string& path : committed) file_system_calls().unlink(path.c_str());
    error_alert(kWriteFailedMessage);
    return -1;
  }
  release_set(f);
  return 0;
}

// Ends the undecided state of the last set. Accepting deletes the earlier plates; undoing renames
// them back over the new ones and deletes new plates that replaced nothing. The list is empty
// afterwards, so a second call does nothing.
void settle_replaced_eps_plates(bool keep_new) {
  std::vector<ReplacedPlate>& plates = replaced_plates();
  for (const ReplacedPlate& plate : plates) {
    if (keep_new) {
      if (!plate.earlier.empty()) file_system_calls().unlink(plate.earlier.c_str());
    } else if (plate.earlier.empty()) {
      file_system_calls().unlink(plate.path.c_str());
    } else {
      // Should even this rename fail, the earlier plate stays whole under its second name.
      file_system_calls().rename(plate.earlier.c_str(), plate.path.c_str());
    }
  }
  plates.clear();
}
