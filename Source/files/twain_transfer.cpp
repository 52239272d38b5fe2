#include "files/twain_transfer.h"

#include <algorithm>
#include <vector>

#include "QZCharset.h"
#include "PicDB/picture_database.h"
#include "app/dialogs/alerts.h"
#include "app/text/string_lists.h"
#include "content/contents_manager.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser.h"
#include "windows/document_lifecycle.h"
#include "windows/twain/twain_session.h"

namespace {

constexpr uint32_t kAppOwnsPointer = 0x0001 | 0x0008;
constexpr uint32_t kFallbackStripBytes = 64 * 1024;
constexpr int16_t kNoCanvasAlert = 73;

uint16_t call_source(uint32_t group, uint16_t data, uint16_t message, void* record) {
  TwainState& s = twain_state();
  if (!s.entry) return kTwainFailure;
  return s.entry(&s.application, &s.source, group, data, message, record);
}

// One strip's rows into the document: 24-bit RGB or 8-bit grey samples as opaque pixels.
void put_strip(canvas* c, const TwainImageMemoryTransfer& strip, int16_t samples) {
  const auto* bytes = static_cast<const uint8_t*>(strip.memory.memory);
  const int32_t columns = std::min<int32_t>(static_cast<int32_t>(strip.columns), c->width - static_cast<int32_t>(strip.x_offset));
  if (columns <= 0) return;
  std::vector<uint32_t> row(static_cast<size_t>(columns));
  for (uint32_t r = 0; r < strip.rows; ++r) {
    const int32_t y = static_cast<int32_t>(strip.y_offset + r);
    if (y >= c->height) break;
    const uint8_t* p = bytes + static_cast<size_t>(r) * strip.bytes_per_row;
    for (int32_t x = 0; x < columns; ++x) {
      uint32_t rgb;
      if (samples == 3) rgb = uint32_t{p[3 * x]} << 16 | uint32_t{p[3 * x + 1]} << 8 | p[3 * x + 2];
      else rgb = uint32_t{p[x]} * 0x010101u;
      row[static_cast<size_t>(x)] = 0xFF000000u | rgb;
    }
    c->plane_database(plane_colour)->pb_put(static_cast<int16_t>(y), static_cast<int16_t>(strip.x_offset),
                                            static_cast<int16_t>(columns), row.data());
  }
}

}  // namespace

canvas* twain_memory_transfer(const TwainImageInfo& info) {
  if (info.width < 1 || info.length < 1 || info.width > 16382 || info.length > 16382) return nullptr;
  std::wstring name;
  get_indexed_wstring(name, kTwainDocumentNameList, kTwainDocumentNameItem);
  const std::string path = ContentsManager::Instance()->GetFolderPath(0).StrGet() + w_to_utf8(name);
  double resolution = info.x_resolution.whole + info.x_resolution.fraction / 65536.0;
  if (resolution < 1.0) resolution = 72.0;
  canvas* c = create_document_canvas(static_cast<int16_t>(info.width), static_cast<int16_t>(info.length), path,
                                     resolution, 1, 1, 1, 0x00FFFFFF, true);
  if (!c) {
    error_alert(kNoCanvasAlert);
    return nullptr;
  }
  TwainSetupMemoryTransfer setup;
  const uint32_t bytes = call_source(kTwainControl, kTwainSetupMemoryData, kTwainGet, &setup) == kTwainSuccess &&
                                 setup.preferred > 0
                             ? setup.preferred
                             : kFallbackStripBytes;
  std::vector<uint8_t> buffer(bytes);
  for (;;) {
    TwainImageMemoryTransfer strip;
    strip.memory = TwainMemory{kAppOwnsPointer, bytes, buffer.data()};
    const uint16_t result = call_source(kTwainImage, kTwainImageMemoryData, kTwainGet, &strip);
    if (result != kTwainSuccess && result != kTwainTransferDone) break;
    // A strip that claims more than the buffer holds is not read beyond it.
    if (strip.bytes_per_row > 0 && static_cast<uint64_t>(strip.rows) * strip.bytes_per_row > bytes)
      strip.rows = bytes / strip.bytes_per_row;
    const uint32_t needed = static_cast<uint32_t>(info.samples_per_pixel) * strip.columns;
    if (strip.bytes_per_row >= needed) put_strip(c, strip, info.samples_per_pixel);
    if (result == kTwainTransferDone) break;
  }
  if (!open_document_window(c, false, "")) return nullptr;
  return c;
}
