/*
 * Moves pixel blocks between a module's memory and the document's picture databases. Transfers
 * pass through a staging buffer of 32-bit pixels, one for each request kind: with direct set,
 * document pixels are staged and converted into the module's layout, otherwise the module's block
 * is converted into staging and written out. The fourth byte is held complemented in staging
 * compared with the document. setup_module_bridge chooses the table of operations for a run, after
 * which begin comes first, prepare_destination before the transfers, and dispose last. A canvas
 * made for an import belongs to the bridge until take_result.
 */
#include "plugins/modules/module_bridge.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "PicDB/picture_database.h"
#include "Tiles/tile_manager.h"
#include "app/text/string_lists.h"
#include "content/contents_manager.h"
#include "document/compositing/layer_composite.h"
#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser.h"
#include "document/tree/document_changes.h"
#include "plugins/modules/module_record.h"
#include "windows/document_lifecycle.h"

namespace {

constexpr int16_t kMessageList = 1;
constexpr int16_t kUntitledName = 6;
constexpr uint32_t kWhitePaper = 0x00FFFFFF;

uint8_t dummy_byte(int16_t value) { return value < 0 ? 0xFF : static_cast<uint8_t>(value); }

// Gives the channel's slot within a pixel, which the caller multiplies by plane_bytes, or -1 if
// the block lacks it.
int position_of(const ModulePixelMapDesc& d, int16_t channel) {
  const int n = std::min<int>(d.order_count, kModuleChannelSlots);
  for (int i = 0; i < n; ++i)
    if (d.channel_order[i] == channel) return i;
  return -1;
}

// Copies the transfer list's channels from one block into the other over their common rectangle.
void convert_pixels(const ModuleImageBridge* b, const ModulePixelMapDesc& from, ModulePixelMapDesc& to) {
  const int32_t top = std::max(from.top, to.top), bottom = std::min(from.bottom, to.bottom);
  const int32_t left = std::max(from.left, to.left), right = std::min(from.right, to.right);
  if (top >= bottom || left >= right || !from.data || !to.data) return;
  for (int16_t t = 0; t < b->transfer_count; ++t) {
    const int16_t channel = b->transfer_list[t];
    const int source = position_of(from, channel), target = position_of(to, channel);
    // A channel the target has no place for is skipped; one the source lacks is filled with the
    // target's dummy value.
    if (target < 0) continue;
    const uint8_t fill = dummy_byte(to.dummy_value);
    for (int32_t y = top; y < bottom; ++y) {
      // Row, column and plane steps add up: with 3-byte columns and 1-byte planes in the order 0,
      // 1, 2, channel 2 five pixels from the left edge is at byte 17 of its row.
      const uint8_t* s = from.data + static_cast<ptrdiff_t>(y - from.top) * from.row_bytes +
                         static_cast<ptrdiff_t>(left - from.left) * from.column_bytes +
                         static_cast<ptrdiff_t>(std::max(source, 0)) * from.plane_bytes;
      uint8_t* d = to.data + static_cast<ptrdiff_t>(y - to.top) * to.row_bytes +
                   static_cast<ptrdiff_t>(left - to.left) * to.column_bytes + static_cast<ptrdiff_t>(target) * to.plane_bytes;
      for (int32_t x = left; x < right; ++x, s += from.column_bytes, d += to.column_bytes) *d = source < 0 ? fill : *s;
    }
  }
}

// Each kind has its own buffers, so fetching a mask does not disturb an output block the module
// still holds.
ModuleBridgeStore::Kind& kind_of(ModuleImageBridge* b) { return b->store.kinds[b->request.kind]; }

// A staging buffer in the program's layout for the request's rectangle.
int32_t make_staging(ModuleImageBridge* b) {
  ModuleBridgeStore::Kind& k = kind_of(b);
  const ModulePixelMapDesc& r = b->request;
  const size_t count = static_cast<size_t>(r.right - r.left) * static_cast<size_t>(r.bottom - r.top);
  // Reuse depends on the pixel count and mode, not the shape: 100 by 50 and 50 by 100 share a
  // buffer. The rectangle is therefore set anew below in either case.
  if (!k.staging_pixels || k.staging_count != count || k.staging.mode != b->store.mode) {
    ITileManager& tiles = ITileManager::instance();
    tiles.memory_prep(tiles.GetDesiredFreeMem() + count * 4);
    k.staging_pixels.reset(new (std::nothrow) uint32_t[count]);
    k.staging_count = k.staging_pixels ? count : 0;
    k.staged = false;
    if (!k.staging_pixels) return kModuleMemFull;
  }
  k.staging = program_layout(r.top, r.left, r.bottom, r.right);
  k.staging.kind = r.kind;
  k.staging.data = reinterpret_cast<uint8_t*>(k.staging_pixels.get());
  return 0;
}

// The document's pixels of the request's rectangle into the staging buffer.
int32_t stage(ModuleImageBridge* b) {
  ModuleBridgeStore::Kind& k = kind_of(b);
  const ModulePixelMapDesc& r = b->request;
  const ModuleHolder* holder = b->store.holders[r.kind];
  // Same rectangle from the same holder: the staged pixels still hold, because write_staging
  // clears the flag for each kind staged from a holder it writes to.
  if (k.staged && k.staging_pixels && k.staged_from == holder && k.staging.top == r.top && k.staging.left == r.left &&
      k.staging.bottom == r.bottom && k.staging.right == r.right)
    return 0;
  if (int32_t e = make_staging(b)) return e;
  const int32_t width = r.right - r.left;
  // Prepared for the complement below. With dummy_value -1 the fill is 0xFF, so a pixel outside
  // the picture ends up with 0xFF colour bytes and a fourth byte of 0, and as 0 in a mask.
  const uint8_t fill = static_cast<uint8_t>(~(r.dummy_value < 0 ? 0 : static_cast<uint8_t>(r.dummy_value)));
  int32_t column_from = std::max(r.left, 0), column_to = std::min(r.right, b->image_width);
  int32_t row_from = 0, row_to = b->image_height;
  if (holder && holder->owner && !b->store.read_composite) {
    // Document column plus column_offset gives the picture's column. A picture 100 wide with
    // origin_h 30 has offset -30 and so covers document columns 30 up to 130.
    column_from = std::max(column_from, -holder->column_offset);
    column_to = std::min(column_to, holder->owner->width - holder->column_offset);
    row_from = std::max(row_from, -holder->row_offset);
    row_to = std::min(row_to, holder->owner->height - holder->row_offset);
  }
  uint32_t* pixels = k.staging_pixels.get();
  for (int32_t y = r.top; y < r.bottom; ++y) {
    uint32_t* row = pixels + static_cast<ptrdiff_t>(y - r.top) * width;
    std::memset(row, fill, static_cast<size_t>(width) * 4);
    if (y < row_from || y >= row_to || column_from >= column_to) continue;
    uint32_t* at = row + (column_from - r.left);
    const auto count = static_cast<int16_t>(column_to - column_from);
    if (b->store.read_composite && b->store.document)
      get_composited_row(b->store.document, static_cast<int16_t>(y), static_cast<int16_t>(column_from), count, at, 0, 0, 1);
    else if (holder && holder->database)
      holder->database->pb_get_extended(static_cast<int16_t>(y + holder->row_offset),
                                        static_cast<int16_t>(column_from + holder->column_offset), count, at);
  }
  // Runs over the fill as well as the pixels read. A mask spreads the complemented fourth byte
  // over all four bytes, so that any channel position yields it.
  for (size_t i = 0; i < k.staging_count; ++i) {
    const uint32_t fourth = pixels[i] >> 24;
    if (r.kind == kModuleRequestMask) {
      const uint32_t m = 255 - fourth;
      pixels[i] = m << 24 | m << 16 | m << 8 | m;
    } else {
      pixels[i] = (pixels[i] & 0x00FFFFFF) | (255 - fourth) << 24;
    }
  }
  k.staged = true;
  k.staged_from = holder;
  return 0;
}

// The staging rows into the kind's holder, the fourth byte complemented back.
int32_t write_staging(ModuleImageBridge* b) {
  ModuleBridgeStore::Kind& k = kind_of(b);
  const ModuleHolder* holder = b->store.holders[b->request.kind];
  if (!holder || !holder->database) return -1;
  // Apart from masks, only RGB staging with four planes can be stored.
  if (b->request.kind != kModuleRequestMask && (b->store.mode != kModuleModeRGB || k.staging.planes != 4)) return -1;
  const ModulePixelMapDesc& s = k.staging;
  // Parts of the block outside the image or the picture are dropped without an error.
  int32_t column_from = std::max(s.left, 0), column_to = std::min(s.right, b->image_width);
  int32_t row_from = std::max(s.top, 0), row_to = std::min(s.bottom, b->image_height);
  if (holder->owner) {
    column_from = std::max(column_from, -holder->column_offset);
    column_to = std::min(column_to, holder->owner->width - holder->column_offset);
    row_from = std::max(row_from, -holder->row_offset);
    row_to = std::min(row_to, holder->owner->height - holder->row_offset);
  }
  if (column_from >= column_to) return 0;
  std::vector<uint32_t> row;
  try {
    row.resize(static_cast<size_t>(column_to - column_from));
  } catch (const std::bad_alloc&) {
    return kModuleMemFull;
  }
  const auto* pixels = reinterpret_cast<const uint32_t*>(s.data);
  const int32_t width = s.right - s.left;
  for (int32_t y = row_from; y < row_to; ++y) {
    const uint32_t* from = pixels + static_cast<ptrdiff_t>(y - s.top) * width + (column_from - s.left);
    // Works on a copy, leaving staging as it is; a fourth byte of 0x80 goes out as 0x7F.
    for (size_t i = 0; i < row.size(); ++i) row[i] = (from[i] & 0x00FFFFFF) | (255 - (from[i] >> 24)) << 24;
    holder->database->pb_put(static_cast<int16_t>(y + holder->row_offset),
                             static_cast<int16_t>(column_from + holder->column_offset),
                             static_cast<int16_t>(row.size()), row.data());
  }
  // What was staged no longer matches the document.
  for (ModuleBridgeStore::Kind& other : b->store.kinds)
    if (other.staged_from == holder) other.staged = false;
  return 0;
}

int32_t answer_zero(ModuleImageBridge*) { return 0; }
int32_t refuse_read_back(ModuleImageBridge*) { return kModuleGeneralFailure; }

void take_holders(ModuleImageBridge* b) {
  ModuleBridgeStore& s = b->store;
  // These point into the bridge's own store, so the bridge must stay where it is once begin has
  // run.
  s.holders[kModuleRequestInput] = &s.source;
  s.holders[kModuleRequestMask] = &s.source;
  s.holders[kModuleRequestOutput] = &s.destination;
}

int32_t begin(ModuleImageBridge* b) {
  ModuleBridgeStore& s = b->store;
  // An import has no picture yet; its size comes from the module and its holder from
  // prepare_destination.
  if (!b->new_document) {
    take_holders(b);
    const picture* p = s.source.owner ? s.source.owner : s.document;
    if (p) {
      b->image_width = p->width;
      b->image_height = p->height;
    }
  }
  b->image_mode = kModuleModeRGB;
  b->bits_per_pixel = 32;
  b->bits_per_plane = 8;
  if (s.document) {
    b->horizontal_resolution = b->vertical_resolution = static_cast<int32_t>(s.document->resolution * 65536.0);
  }
  return 0;
}

int32_t prepare_destination(ModuleImageBridge* b) {
  ModuleBridgeStore& s = b->store;
  if (s.read_composite) reset_layer_pick_cache();
  if (!b->new_document) return 0;
  unsigned char name[256] = {};
  get_indexed_pstring(name, kMessageList, kUntitledName);
  canvas* c = create_document_canvas(static_cast<int16_t>(b->image_width), static_cast<int16_t>(b->image_height),
                                     path_in_contents_folder(std::string(reinterpret_cast<const char*>(name + 1), name[0])),
                                     b->horizontal_resolution / 65536.0, 0, 0, 0, kWhitePaper, false);
  if (!c) return kModuleMemFull;
  // From here the bridge owns the canvas: end with an error, or dispose, deletes it while
  // new_document_pending is set.
  s.document = c;
  s.new_document_pending = 1;
  s.destination = ModuleHolder{c->plane_database(plane_colour), c, 0, 0};
  s.holders[b->request.kind] = &s.destination;
  // Only RGB goes on. The other modes return an error after the canvas exists, and end then
  // deletes it.
  switch (b->request.mode) {
    case kModuleModeRGB: s.mode = kModuleModeRGB; return 0;
    case kModuleModeCMYK: s.mode = kModuleModeCMYK; return kModuleModeNotSupported;
    case kModuleModeIndexed:
    case kModuleModeBitmap:
    case kModuleModeGray: s.mode = kModuleModeGray; return kModuleModeNotSupported;
    default: return kModuleModeNotSupported;
  }
}

int32_t transfer(ModuleImageBridge* b) {
  ModulePixelMapDesc& r = b->request;
  if (r.right <= r.left || r.bottom <= r.top) return 0;
  ModuleBridgeStore::Kind& k = kind_of(b);
  if (b->direct) {
    if (int32_t e = stage(b)) return e;
    if (b->store.host_allocates) {
      // Reused only if both its row size and its height suffice: a buffer of 10 rows of 400 bytes
      // is replaced for a request of 20 rows of 100 bytes, even though that needs less memory.
      if (!k.module_buffer || k.module_row_bytes < r.row_bytes || k.module_height < r.bottom - r.top) {
        if (k.module_buffer) {
          GlobalUnlock(k.module_buffer);
          GlobalFree(k.module_buffer);
          k.module_buffer = nullptr;
        }
        const auto bytes = static_cast<SIZE_T>(r.row_bytes) * static_cast<SIZE_T>(r.bottom - r.top);
        ITileManager& tiles = ITileManager::instance();
        tiles.memory_prep(tiles.GetDesiredFreeMem() + bytes);
        k.module_buffer = GlobalAlloc(GMEM_MOVEABLE, bytes);
        if (!k.module_buffer) return kModuleMemFull;
        k.module_row_bytes = r.row_bytes;
        k.module_height = r.bottom - r.top;
      }
      // GMEM_MOVEABLE gives a handle, and the lock turns it into the pointer the module works with
      // until the buffer is replaced or disposed of.
      r.data = static_cast<uint8_t*>(GlobalLock(k.module_buffer));
      if (!r.data) return kModuleMemFull;
    } else if (!r.data) {
      return kModuleGeneralFailure;
    }
    convert_pixels(b, k.staging, r);
    return 0;
  }
  // With fewer channels delivered than b->planes, the document's pixels are staged first so the
  // missing channels keep their values. A block with enough channels needs no read.
  if (b->transfer_count < b->planes) {
    if (int32_t e = stage(b)) return e;
  } else if (int32_t e = make_staging(b)) {
    return e;
  }
  convert_pixels(b, r, k.staging);
  return write_staging(b);
}

void free_staging(ModuleBridgeStore& s) {
  for (ModuleBridgeStore::Kind& k : s.kinds) {
    k.staging_pixels.reset();
    k.staging_count = 0;
    k.staged = false;
    k.staged_from = nullptr;
    k.staging = ModulePixelMapDesc{};
  }
}

void delete_pending_document(ModuleBridgeStore& s) {
  // Canvases passed in by a filter or export run are never pending, so they are not released here.
  if (!s.new_document_pending || !s.document) return;
  release_cruiser(s.document);
  s.document = nullptr;
  s.new_document_pending = 0;
}

int32_t end(ModuleImageBridge* b, int32_t status) {
  free_staging(b->store);
  if (status != 0) delete_pending_document(b->store);
  if (b->store.host_allocates) b->request.data = nullptr;
  return status;
}

int32_t take_result(ModuleImageBridge* b, canvas** out) {
  ModuleBridgeStore& s = b->store;
  if (s.new_document_pending && s.document) {
    // Cleared before the window opens, because a failed open destroys the canvas and
    // delete_pending_document must not release it again.
    s.new_document_pending = 0;
    // A window that cannot open takes the canvas with it.
    if (!open_document_window(s.document, false, "")) {
      s.document = nullptr;
      return -1;
    }
    set_document_changed(s.document->document_changed, true);
  }
  if (out) *out = s.document;
  // The bridge lets go of the canvas here, so dispose leaves it alone.
  s.document = nullptr;
  return 0;
}

// Works from any point after setup. Every released pointer is reset, so a second call finds
// nothing to free.
void dispose(ModuleImageBridge* b) {
  ModuleBridgeStore& s = b->store;
  free_staging(s);
  for (ModuleBridgeStore::Kind& k : s.kinds) {
    if (k.module_buffer) {
      GlobalUnlock(k.module_buffer);
      GlobalFree(k.module_buffer);
    }
    k.module_buffer = nullptr;
    k.module_row_bytes = k.module_height = 0;
  }
  delete_pending_document(s);
  s.source = s.destination = ModuleHolder{};
  for (const ModuleHolder*& h : s.holders) h = nullptr;
}

constexpr ModuleBridgeOperations kFilterOperations{&begin, &prepare_destination, &transfer, &end,
                                                   &answer_zero, &take_result, &dispose};
// An export produces no document, so its take_result is null and must not be called.
constexpr ModuleBridgeOperations kExportOperations{&begin, &prepare_destination, &transfer, &end,
                                                   &answer_zero, nullptr, &dispose};
constexpr ModuleBridgeOperations kAcquireOperations{&begin, &prepare_destination, &transfer, &end,
                                                    &refuse_read_back, &take_result, &dispose};

// Offsets are the negated origin: with origin_h 30, document column 35 is picture column 5.
// Without an owner they are 0.
ModuleHolder holder_of(IPictureDatabase* database, picture* owner) {
  return ModuleHolder{database, owner, owner ? -owner->origin_v : 0, owner ? -owner->origin_h : 0};
}

}  // namespace

// Rows are unpadded, four bytes a pixel: 10 pixels take 40 bytes. data is left for the caller to
// set.
ModulePixelMapDesc program_layout(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  ModulePixelMapDesc d;
  d.top = top, d.left = left, d.bottom = bottom, d.right = right;
  d.width = right - left;
  d.height = bottom - top;
  d.row_bytes = d.width * 4;
  return d;
}

void setup_module_bridge(ModuleImageBridge* b, ModuleRunKind kind, canvas* document, IPictureDatabase* source,
                         IPictureDatabase* destination, picture* target) {
  *b = ModuleImageBridge{};
  ModuleBridgeStore& s = b->store;
  s.document = document;
  s.mode = kModuleModeRGB;
  switch (kind) {
    case ModuleRunKind::filter:
      b->shared_source = 1;
      s.host_allocates = 1;
      s.source = holder_of(source, target);
      s.destination = holder_of(destination, target);
      b->operations = &kFilterOperations;
      break;
    case ModuleRunKind::export_image:
      b->request_kind = b->request.kind = kModuleRequestInput;
      b->direct = 1;
      s.host_allocates = 1;
      s.read_composite = 1;
      s.source = holder_of(source, document);
      s.destination = holder_of(destination, document);
      b->operations = &kExportOperations;
      break;
    // No holders and no host allocation: the module brings its own memory, and the destination
    // appears in prepare_destination.
    case ModuleRunKind::acquire:
      b->request_kind = b->request.kind = kModuleRequestOutput;
      b->new_document = 1;
      b->operations = &kAcquireOperations;
      break;
  }
}

// With one trailing dummy and planes 0 to 2 the order is 0, 1, 2, dummy and the count 4; without
// dummies the count is 3. Entries beyond kModuleChannelSlots are dropped, and unused slots are -1.
void set_request_planes(ModuleImageBridge* b, int16_t lo, int16_t hi, int16_t pre_dummies, int16_t post_dummies,
                        bool with_dummies) {
  int16_t n = 0;
  auto add = [&](int16_t channel) {
    if (n < kModuleChannelSlots) b->request.channel_order[n++] = channel;
  };
  if (with_dummies)
    for (int16_t i = 0; i < pre_dummies; ++i) add(kModuleDummyChannel);
  for (int16_t p = lo; p <= hi && p < kModuleChannelSlots; ++p) add(p);
  if (with_dummies)
    for (int16_t i = 0; i < post_dummies; ++i) add(kModuleDummyChannel);
  for (int16_t i = n; i < kModuleChannelSlots; ++i) b->request.channel_order[i] = -1;
  b->request.order_count = n;
  b->transfer_count = n;
  std::copy(b->request.channel_order, b->request.channel_order + n, b->transfer_list);
}
