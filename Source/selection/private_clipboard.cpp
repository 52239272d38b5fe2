/*
 * Holds the program's own clipboard item and exchanges it with the system clipboard as a picture.
 * Export flattens the layer over white paper into a bitmap; import checks a foreign bitmap and
 * turns it into a new opaque layer. The system's change count, remembered after each exchange,
 * tells whether another program has put something there since. update_edit_command_sources
 * compares the counts, imports when they differ and then sets whether cut, copy and paste are
 * available.
 */
#include "selection/private_clipboard.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/frame/main_window.h"
#include "app/text/string_lists.h"
#include "document/compositing/compositor.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/clipboard/clipboard_text.h"
#include "selection/edit_command_sources.h"
#include "selection/selection_state.h"
#include "tbx_memory.h"
#include "tbx_picture.h"
#include "tbx_scrap.h"
#include "win32_strings.h"
#include "win32_user.h"

// Set while the private item has not been offered to the system; an import then keeps that item as
// long as the system's count has not moved.
uint8_t clipboard_export_pending = 0;
// Set when the system holds a picture that could not be taken in. Paste stays enabled for it, so
// that the paste can report the refusal.
uint8_t clipboard_import_refused = 0;
int16_t system_clipboard_count = 0;
// Set while the size question is open, so that an export started from within the message box
// returns at once.
uint8_t clipboard_export_busy = 0;

namespace {

// Owned here: set_private_clipboard releases the old item when a different one, or null, takes its
// place.
cruiser* clipboard_item = nullptr;

constexpr int32_t kDibHeaderBytes = 40;
constexpr uint32_t kDibBitFields = 3;
constexpr uint32_t kPaperWhite = 0x00FFFFFF;
constexpr UINT kQuestionFlags = MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL;

// Lowest byte first, whatever the machine's order: 0x1234 in 2 bytes is stored as 34 12. get_le
// reads the same layout back.
void put_le(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t get_le(const uint8_t* at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | at[i];
  return v;
}

int16_t scrap_count() {
  const TbxScrapRecord* info = tbx_scrap_info();
  return info ? info->scrapCount : 0;
}

// The end of every way out of an export: nothing is pending, the count is the system's.
void finish_export(bool logged) {
  // Putting a picture on the system clipboard changes its count. Taking the new count here keeps
  // the next update from importing the program's own picture.
  system_clipboard_count = scrap_count();
  clipboard_export_pending = 0;
  if (logged) set_alerts_logged(0);
}

bool exportable(const layer* l) {
  return l && (l->kind == kind_image_layer || l->kind == kind_dynamic_layer ||
               l->kind == kind_watercolour_layer || l->kind == kind_liquid_ink_layer);
}

// The layer combined over the paper, row after row, as a picture: the 10-byte header, then a
// bottom-up 32-bit bitmap.
bool build_picture(layer* k, std::vector<uint8_t>& out) {
  IPictureDatabase* db = k->plane_database(plane_colour);
  const int32_t w = k->width, h = k->height;
  if (!db || w <= 0 || h <= 0) return false;
  // Computed in 64 bits because w * h * 4 can exceed 32 bits; the limit below is there since the
  // scrap call takes an int32_t size. A 100 by 50 layer needs 10 + 40 + 20000 = 20050 bytes.
  const int64_t total = 10 + kDibHeaderBytes + int64_t{w} * h * 4;
  if (total > INT32_MAX) return false;
  out.assign(static_cast<size_t>(total), 0);
  // Only the low 16 bits of the size fit: 160050 is stored as 28978. The import therefore goes by
  // the scrap's own length and not by this field.
  put_le(out.data(), static_cast<uint32_t>(total) & 0xFFFF, 2);
  const ShortRect frame{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
  std::memcpy(out.data() + 2, &frame, sizeof frame);
  uint8_t* info = out.data() + 10;
  put_le(info, kDibHeaderBytes, 4);
  put_le(info + 4, static_cast<uint32_t>(w), 4);
  // A positive height marks the rows as bottom-up. The compression field at offset 16 stays 0,
  // plain rows, from the zero fill above.
  put_le(info + 8, static_cast<uint32_t>(h), 4);
  put_le(info + 12, 1, 2);
  put_le(info + 14, 32, 2);
  put_le(info + 20, static_cast<uint32_t>(w * h * 4), 4);
  uint8_t* bits = info + kDibHeaderBytes;
  return combine_layer_over_paper(k, kPaperWhite, [&](int16_t y, const uint32_t* combined, const uint32_t*) {
    // Row 0 of the layer goes to the last line of the bitmap and row h - 1 to the first.
    uint8_t* line = bits + static_cast<size_t>(h - 1 - y) * w * 4;
    for (int32_t x = 0; x < w; ++x) put_le(line + 4 * x, combined[x] & 0x00FFFFFF, 4);
  });
}

}  // namespace

cruiser* private_clipboard_item() { return clipboard_item; }

layer* private_clipboard_layer() { return dynamic_cast<layer*>(clipboard_item); }

// Hands take each row combined over the paper along with the layer's own values. Both pointers are
// to buffers reused for the next row, so take must copy what it wants to keep.
bool combine_layer_over_paper(layer* k, uint32_t paper,
                              const std::function<void(int16_t, const uint32_t*, const uint32_t*)>& take) {
  IPictureDatabase* db = k ? k->plane_database(plane_colour) : nullptr;
  if (!db || k->width <= 0) return false;
  const int16_t w = k->width;
  std::vector<uint32_t> source, row;
  try {
    source.resize(static_cast<size_t>(w));
    row.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The layer's own combine, without its selection restriction.
  const uint8_t restricted = k->draw_restricted;
  // The restriction is lifted only while the combine is set up, then put back, so the layer itself
  // is unchanged.
  k->draw_restricted = 0;
  setup_picture_combine(k, false);
  k->draw_restricted = restricted;
  const FloatCombineProc combine = IRIP::GetFloatCombineProc();
  for (int16_t y = 0; y < k->height; ++y) {
    // The combine works on the row in place, so the paper must be laid down afresh each time.
    std::fill(row.begin(), row.end(), paper);
    db->pb_get(y, 0, w, source.data());
    // Seeded by the document position the layer's pixels were copied from, so that a dissolving
    // copy keeps the pattern it showed there.
    IRIP::SetCombineCoordinates(k->origin_h, k->origin_v + y);
    if (combine) combine(row.data(), source.data(), w);
    take(y, row.data(), source.data());
  }
  return true;
}

// Takes over ownership of the item. Passing the item already held does not release it, but marks
// it for export again.
void set_private_clipboard(cruiser* item) {
  if (clipboard_item && clipboard_item != item) release_cruiser(clipboard_item);
  clipboard_item = item;
  clipboard_export_pending = item ? 1 : 0;
}

void export_clipboard_to_system() {
  if (clipboard_export_busy) return;
  const bool logged = main_window_state().activationInProgress != 0;
  // While the main window is being activated alerts are switched to logging; every way out below
  // must switch that off again.
  if (logged) set_alerts_logged(1);
  layer* k = private_clipboard_layer();
  if (!exportable(k)) {
    clipboard_export_pending = 0;
    if (logged) set_alerts_logged(0);
    return;
  }
  const int64_t bytes = int64_t{k->width} * k->height * 4;
  if (bytes > kClipboardAskBytes) {
    clipboard_export_busy = 1;
    unsigned char question[256] = {};
    get_indexed_pstring(question, kErrorMessageList, kClipboardSizeQuestion);
    // The list string is a Pascal string: its first byte is the length and the text follows.
    const std::string text(reinterpret_cast<const char*>(question + 1), question[0]);
    const int answer = MessageBoxA(nullptr, text.c_str(), "", kQuestionFlags);
    clipboard_export_busy = 0;
    if (answer != IDYES) {
      finish_export(logged);
      return;
    }
  }
  std::vector<uint8_t> picture;
  // The bitmap is built before the system clipboard is cleared, so a failure here leaves the
  // system's contents as they were.
  if (!build_picture(k, picture) || picture.size() < 16) {
    error_alert(kAlertClipboardExport);
    finish_export(logged);
    return;
  }
  tbx_clear_scrap();
  tbx_put_scrap(static_cast<int32_t>(picture.size()), kTbxScrapPicture, picture.data());
  tbx_end_clipboard_access();
  finish_export(logged);
}

void import_system_clipboard() {
  if (clipboard_export_pending && scrap_count() == system_clipboard_count) return;
  // The private item is dropped before the system's contents are looked at, so it is gone even
  // when no picture is found.
  set_private_clipboard(nullptr);
  clipboard_import_refused = 0;
  const int32_t n = tbx_get_scrap(nullptr, kTbxScrapPicture, nullptr);
  if (n <= 0) return;
  // From here on a picture is there: what cannot be taken in is refused for the next paste to say.
  clipboard_import_refused = 1;
  if (n < 10 + kDibHeaderBytes) return;
  TbxHandle handle = tbx_alloc_handle(n);
  if (!handle) return;
  tbx_prepare_scrap_read();
  const int32_t read = tbx_get_scrap(handle, kTbxScrapPicture, nullptr);
  std::vector<uint8_t> data;
  if (read >= 10 + kDibHeaderBytes) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(*handle);
    data.assign(bytes, bytes + std::min(read, n));
  }
  tbx_free_handle(handle);
  if (data.empty()) return;
  ShortRect frame;
  std::memcpy(&frame, data.data() + 2, sizeof frame);
  const int32_t h = frame.bottom - frame.top, w = frame.right - frame.left;
  if (h <= 1 || w <= 1 || int64_t{h} * w > kClipboardMostPixels) return;
  const uint8_t* info = data.data() + 10;
  const int32_t dib_w = static_cast<int32_t>(get_le(info + 4, 4));
  const int32_t dib_h = static_cast<int32_t>(get_le(info + 8, 4));
  const uint32_t depth = get_le(info + 14, 2);
  const uint32_t compression = get_le(info + 16, 4);
  // A negative height means top-down rows. It is negated in 64 bits because the lowest int32_t
  // value has no positive counterpart.
  const int64_t rows = dib_h < 0 ? -int64_t{dib_h} : dib_h;
  // Plain rows only; 32-bit rows may come with their channel masks behind the header.
  const bool masks = compression == kDibBitFields && depth == 32;
  if ((depth != 32 && depth != 24) || (compression != 0 && !masks) || dib_w != w || rows != h) return;
  // Bitmap rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and a
  // stride of 16.
  const size_t stride = (static_cast<size_t>(w) * (depth / 8) + 3) & ~size_t{3};
  const size_t offset = 10 + size_t{get_le(info, 4)} + (masks ? 12 : 0);
  // The length is checked before the subtraction, which is unsigned and would wrap. Dividing by
  // the stride avoids a product that could overflow.
  if (data.size() < offset || (data.size() - offset) / stride < static_cast<size_t>(rows)) return;
  layer* l = create_layer(static_cast<int16_t>(h), static_cast<int16_t>(w), 0xFF000000);
  if (!l) return;
  IPictureDatabase* db = l->plane_database(plane_colour);
  std::vector<uint32_t> row(static_cast<size_t>(w));
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* line = data.data() + offset + stride * static_cast<size_t>(dib_h < 0 ? y : h - 1 - y);
    for (int32_t x = 0; x < w; ++x)
      row[static_cast<size_t>(x)] = get_le(line + x * (depth / 8), 3);  // opaque: top byte 0
    db->pb_put(static_cast<int16_t>(y), 0, static_cast<int16_t>(w), row.data());
  }
  l->origin_h = l->origin_v = 0;
  l->bounds = ShortRect{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
  l->attributes.mask_enabled = 1;
  l->attributes.mask_inverted = 0;
  l->attributes.opacity = 0xFFFF;
  std::wstring name;
  if (get_indexed_wstring(name, kErrorMessageList, kClipboardLayerName)) l->name = plat::to_utf8(name);
  // Stored directly, as set_private_clipboard would mark the layer for export back to the system
  // it came from. The old item was already released above.
  clipboard_item = l;
  clipboard_import_refused = 0;
  clipboard_export_pending = 0;
  system_clipboard_count = scrap_count();
}

void refresh_edit_command_sources() {
  const canvas* c = current_canvas;
  const bool copy = c && canvas_has_selection(c, nullptr);
  const bool paste =
      c && (clipboard_item || clipboard_import_refused || system_clipboard_text_length() > 0);
  enable_cut_source().SetValue(copy);
  enable_copy_source().SetValue(copy);
  enable_paste_source().SetValue(paste);
}

void update_edit_command_sources() {
  if (scrap_count() != system_clipboard_count) {
    import_system_clipboard();
    // The count is taken even when the import gave up early, so the same refused contents are not
    // tried again at each update.
    system_clipboard_count = scrap_count();
  }
  refresh_edit_command_sources();
}
