/*
 * Stores pictures, patterns, nozzles and layer groups as named items in one block-structured file,
 * and turns them back into layers or documents. Block 0 starts with the header; pixel tiles take
 * whole blocks, while variable-length records share block 0 and a chain of record blocks, with a
 * separate free list for blocks and for records. An item's record is written last, since it holds
 * the references to its tiles, thumbnail and friskets. The header in memory is shared by these
 * functions: whoever changes a free list writes it back, as closing does not. Bodies are in native
 * order in memory and are swapped on the way to and from the file.
 */
#include "content/item_library_file.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/image_pyramid.h"
#include "app/text/string_lists.h"
#include "content/contents_manager.h"
#include "document/layers/current_layer.h"
#include "document/layers/composited_rows.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_rendering.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerTreeIterator.h"
#include "content/current_nozzle.h"
#include "document/tree/layer.h"
#include "files/safe_file_write.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_geometry.h"
#include "selection/friskets/frisket_list_image.h"
#include "paint/canvas_spread.h"
#include "PicDB/picture_database.h"
#include "tbx_alert.h"
#include "tbx_file.h"
#include "TbxFileInfo.h"
#include "tbx_memory.h"
#include "tbx_rect.h"
#include "windows/document_lifecycle.h"

namespace {

constexpr int16_t kAlertItemNotWritten = 246;
// A free list with this many records is taken for one that loops, and the search in
// add_attr_record gives up.
constexpr int32_t kFreeWalkLimit = 10000;
// The start of a free record's body: block and offset of the next free record, four bytes each.
constexpr int32_t kFreeRecordBody = 8;
constexpr int32_t kSplitMargin = 24;  // a free record is cut only when this much more is left
constexpr uint16_t kVolumeLockBits = 0x8080;
// The top byte of a pixel is its transparency, as make_item_thumbnail reads it, so this is a fully
// clear pixel with no colour.
constexpr uint32_t kEmptyPixel = 0xFF000000;

// Native words in a byte buffer.
uint32_t get32(const uint8_t* p) {
  // Copied by memcpy because a field in a byte buffer need not be aligned for a word.
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
int16_t get16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
void put16(uint8_t* p, int16_t v) { std::memcpy(p, &v, 2); }
// A reference takes eight bytes, the block first and then the offset within it. A negative block
// means that there is no record.
ItemRef get_ref(const uint8_t* p) { return ItemRef{static_cast<int32_t>(get32(p)), get32(p + 4)}; }
void put_ref(uint8_t* p, ItemRef r) {
  put32(p, static_cast<uint32_t>(r.block));
  put32(p + 4, r.offset);
}

void move_friskets(ListHead& list, FixedPoint by) {
  // The shift is in 16.16 fixed point, so one pixel is 65536. The list is circular through its
  // head, which is why the loop ends on the head and not on null.
  if (list_head_empty(list) || (by.x == 0 && by.y == 0)) return;
  for (ListNode* n = list.next; n != &list; n = n->next) offset_frisket(Frisket::from_link(n), by);
}

// Big-endian and native order trade places: the same swap goes both ways, and does nothing on a
// big-endian machine.
void swap32_at(uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) {
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
  }
}
void swap16_at(uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) std::swap(p[0], p[1]);
}
void swap_words(uint8_t* p, int32_t bytes) {
  // Bytes after the last full word stay as they are: of 10 bytes the first 8 are swapped. Writing
  // and reading skip the same tail, so it comes back unchanged.
  for (int32_t i = 0; i + 4 <= bytes; i += 4) swap32_at(p + i);
}

// A body between the file's order and the caller's, by its type; the array of an item follows
// from its flags and counts, read in native order (before a write, after a read).
void swap_body(uint32_t type, uint8_t* body, int32_t length, bool to_file) {
  if (type == kFreeRecordType) {
    // Beyond the link a free record holds leftovers of its former body, which nobody reads.
    swap_words(body, std::min(length, kFreeRecordBody));
    return;
  }
  if (type != kItemRecordType) {
    swap_words(body, length);
    return;
  }
  // Shorter than the fixed fields, the body has no counts to go by and is left unswapped.
  if (length < kItemBodyBytes) return;
  auto array_bytes = [body]() {
    const uint32_t flags = get32(body + kItemFlagsAt);
    const int32_t rows = get16(body + kItemRowsAt), columns = get16(body + kItemColumnsAt);
    // A group has one 8-byte reference per child, an image one 4-byte block number per tile: 3
    // children make 24 bytes, and so do 2 rows of 3 tiles. Negative counts from a damaged record
    // count as 0.
    return (flags & kItemIsGroup) ? 8 * std::max(rows, 0) : 4 * std::max(rows, 0) * std::max(columns, 0);
  };
  // On the way to the file the array must be measured now, since the swaps below put flags and
  // counts in file order. On the way back they are readable only after those swaps, so it is
  // measured then. The name is made of bytes and is not swapped at all.
  const int32_t native_array = to_file ? array_bytes() : 0;
  for (int32_t at : {kItemFlagsAt, kItemResolutionAt, kItemOpacityAt, kItemFrisketStateAt, kItemUnitAt})
    swap32_at(body + at);
  for (int32_t at : {kItemHeightAt, kItemWidthAt, kItemRowsAt, kItemColumnsAt, kItemWordAAt, kItemWordBAt, kItemWordCAt,
                     kItemWordDAt})
    swap16_at(body + at);
  for (int32_t at : {kItemFrisketRefAt, kItemThumbnailRefAt, kItemThirdRefAt}) swap_words(body + at, 8);
  const int32_t array = to_file ? native_array : array_bytes();
  // The second limit keeps the swap inside the body when damaged counts claim a longer array than
  // was stored.
  swap_words(body + kItemBodyBytes, std::min(array, length - kItemBodyBytes));
}

// Worked out in 64 bits, so that a wild block number from a damaged file gives a position file_io
// can refuse and does not wrap round to a valid one.
int64_t position_of(int32_t block, uint32_t offset) { return static_cast<int64_t>(block) * kItemLibraryBlockBytes + offset; }

bool file_io(ItemLibraryFile* file, bool write, int64_t position, void* buffer, int32_t count) {
  // The toolbox takes a 32-bit position. A read outside that range still clears the buffer,
  // because the callers use what they read without looking at the result.
  if (position < 0 || position + count > INT32_MAX) {
    if (!write && count > 0) std::memset(buffer, 0, static_cast<size_t>(count));
    return false;
  }
  TbxFileParamBlock& pb = file->file_block;
  pb.buffer = buffer;
  pb.requestCount = count;
  pb.positionMode = kTbxFsFromStart;
  pb.positionOffset = static_cast<int32_t>(position);
  const TbxResult r = write ? tbx_pb_write(&pb) : tbx_pb_read(&pb);
  if (!write && r != 0) {
    // Reads are not checked: what was not there reads as zeros.
    const int32_t got = std::max(0, pb.actualCount);
    std::memset(static_cast<uint8_t*>(buffer) + got, 0, static_cast<size_t>(count - std::min(got, count)));
    return true;
  }
  // A short write is a failure even when the toolbox reports none.
  return r == 0 && pb.actualCount == count;
}

void flush_volume(ItemLibraryFile* file) {
  TbxVolumeInfoBlock v;
  v.volume = file->volume;
  tbx_pb_flush_volume(&v);
}

// The 36 counted bytes of the header in the file's order, then zeros to 164.
void encode_header(const ItemLibraryHeader& h, uint8_t* out) {
  std::memset(out, 0, kItemLibraryHeaderBytes);
  // Nine words of four bytes, in the order in which decode_header takes them apart; a change here
  // needs the same change there.
  const uint32_t words[9] = {h.signature,
                             static_cast<uint32_t>(h.first_free_block),
                             static_cast<uint32_t>(h.free_blocks),
                             static_cast<uint32_t>(h.record_chain),
                             static_cast<uint32_t>(h.first_free_record.block),
                             h.first_free_record.offset,
                             static_cast<uint32_t>(h.free_records),
                             static_cast<uint32_t>(h.items),
                             static_cast<uint32_t>(h.blocks)};
  for (int i = 0; i < 9; ++i) {
    put32(out + 4 * i, words[i]);
    swap32_at(out + 4 * i);
  }
}
ItemLibraryHeader decode_header(uint8_t* in) {
  // The swap is done in the caller's buffer, which is in native order afterwards and cannot be
  // decoded a second time.
  for (int i = 0; i < 9; ++i) swap32_at(in + 4 * i);
  ItemLibraryHeader h;
  h.signature = get32(in);
  h.first_free_block = static_cast<int32_t>(get32(in + 4));
  h.free_blocks = static_cast<int32_t>(get32(in + 8));
  h.record_chain = static_cast<int32_t>(get32(in + 12));
  h.first_free_record = get_ref(in + 16);
  h.free_records = static_cast<int32_t>(get32(in + 24));
  h.items = static_cast<int32_t>(get32(in + 28));
  h.blocks = static_cast<int32_t>(get32(in + 32));
  return h;
}

struct RecordHeader {
  // Counts the record header as well as the body, so the offset plus the length is where the next
  // record in the block starts.
  int32_t length = 0;
  uint32_t type = 0;
};
RecordHeader read_record_header(ItemLibraryFile* file, ItemRef at) {
  uint8_t raw[kItemRecordHeaderBytes] = {};
  // Past the end of the file this reads as length 0 and type 0. The length is then below the size
  // of a record header, which read_library_record and next_library_record refuse.
  file_io(file, false, position_of(at.block, at.offset), raw, kItemRecordHeaderBytes);
  swap_words(raw, 8);
  return RecordHeader{static_cast<int32_t>(get32(raw)), get32(raw + 4)};
}
bool write_record_header(ItemLibraryFile* file, ItemRef at, int32_t length, uint32_t type) {
  uint8_t raw[kItemRecordHeaderBytes] = {};
  put32(raw, static_cast<uint32_t>(length));
  put32(raw + 4, type);
  swap_words(raw, 8);
  return file_io(file, true, position_of(at.block, at.offset), raw, kItemRecordHeaderBytes);
}
ItemRef read_free_link(ItemLibraryFile* file, ItemRef at) {
  uint8_t raw[kFreeRecordBody] = {};
  file_io(file, false, position_of(at.block, at.offset + kItemRecordHeaderBytes), raw, kFreeRecordBody);
  swap_words(raw, kFreeRecordBody);
  return get_ref(raw);
}
bool write_free_link(ItemLibraryFile* file, ItemRef at, ItemRef link) {
  uint8_t raw[kFreeRecordBody];
  put_ref(raw, link);
  swap_words(raw, kFreeRecordBody);
  return file_io(file, true, position_of(at.block, at.offset + kItemRecordHeaderBytes), raw, kFreeRecordBody);
}

// New blocks at the end of the file; the first one's number, or -1 when the file cannot grow.
int32_t extend_file(ItemLibraryFile* file, int32_t count) {
  // The new end is reckoned from the header's block count: with 5 blocks and a count of 2 the file
  // is set to 7 blocks and 5 is returned. The count is raised only in memory here; both callers
  // write the header afterwards.
  const int32_t first = file->header.blocks;
  const int64_t length = position_of(first + count, 0);
  if (count <= 0 || length > INT32_MAX || tbx_set_eof(file->file_block.refNum, static_cast<int32_t>(length)) != 0)
    return -1;
  file->header.blocks += count;
  flush_volume(file);
  return first;
}

// A new record block at the head of the chain, all of it one free record at the head of the
// free list.
bool add_record_block(ItemLibraryFile* file, int32_t count) {
  // For a single block this may be one that a deleted tile gave back, whose old contents still
  // have to be overwritten; several blocks come from the end of the file.
  const int32_t block = allocate_library_block(file, count);
  if (block < 0) return false;
  // The block begins with the number of the block that headed the chain so far, which
  // next_library_record follows, and a size in bytes. Both are on file before the chain's head
  // moves to this block, so that the walk finds a valid link there.
  uint8_t head[kRecordBlockHeaderBytes] = {};
  put32(head, static_cast<uint32_t>(file->header.record_chain));
  put32(head + 4, static_cast<uint32_t>(count * kItemLibraryBlockBytes));
  swap_words(head, 8);
  if (!file_io(file, true, position_of(block, 0), head, kRecordBlockHeaderBytes)) return false;
  file->header.record_chain = block;
  const ItemRef free{block, static_cast<uint32_t>(kRecordBlockHeaderBytes)};
  // The new free record links to the old head of the list before it becomes the head itself; the
  // other way round the rest of the list would be lost.
  if (!write_record_header(file, free, kItemLibraryBlockBytes - kRecordBlockHeaderBytes, kFreeRecordType) ||
      !write_free_link(file, free, file->header.first_free_record))
    return false;
  file->header.first_free_record = free;
  ++file->header.free_records;
  return write_library_header(file);
}

uint8_t* body_of(TbxHandle h) { return reinterpret_cast<uint8_t*>(*h); }

TbxHandle read_body(ItemLibraryFile* file, ItemRef at, int32_t length, uint32_t type) {
  if (length < 0) return nullptr;
  // At least one byte is asked for, so that an empty body still gives a handle and null keeps
  // meaning failure. The caller frees the handle.
  TbxHandle h = tbx_alloc_handle(std::max(length, 1));
  if (!h) return nullptr;
  file_io(file, false, position_of(at.block, at.offset + kItemRecordHeaderBytes), *h, length);
  swap_body(type, body_of(h), length, false);
  return h;
}

void free_tiles(ItemLibraryFile* file, const uint8_t* body, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const auto block = static_cast<int32_t>(get32(body + kItemBodyBytes + 4 * i));
    // A negative number marks a tile that got no block, as in an item whose storing broke off.
    if (block >= 0) free_library_block(file, block);
  }
}

int16_t height_of(const ShortRect& r) { return static_cast<int16_t>(r.bottom - r.top); }
int16_t width_of(const ShortRect& r) { return static_cast<int16_t>(r.right - r.left); }

void put_name(uint8_t* body, const unsigned char* name) {
  // The name is a counted string: the length byte, then the characters. A longer name is cut at
  // the limit and a null one is stored as empty.
  const int n = std::min<int>(name ? name[0] : 0, kItemNameLimit);
  body[kItemNameAt] = static_cast<uint8_t>(n);
  if (n) std::memcpy(body + kItemNameAt + 1, name + 1, static_cast<size_t>(n));
}
void name_of(const cruiser* item, unsigned char* out) {
  // The caller's buffer needs one byte more than the name limit, for the length.
  const size_t n = std::min<size_t>(item->name.size(), kItemNameLimit);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, item->name.data(), n);
}

// The pixels of an image layer into its tiles, each block taken as it is filled.
bool store_tiles(ItemLibraryFile* file, layer* l, uint8_t* body, int32_t rows, int32_t columns) {
  // All the blocks are reserved before the first pixel is written, so a file that cannot grow is
  // noticed at once. The allocations below then draw on the free list and need not extend the file
  // one block at a time.
  if (!reserve_library_blocks(file, rows * columns)) return false;
  std::vector<uint32_t> tile;
  try {
    tile.resize(static_cast<size_t>(kItemTileSide) * kItemTileSide);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const ShortRect& b = l->bounds;
  const int16_t height = height_of(b), width = width_of(b);
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      const int32_t block = allocate_library_block(file, 1);
      // Noted before the tile is written: when the write fails, undo_partial_item finds the block
      // here and gives it back.
      put32(body + kItemBodyBytes + 4 * (r * columns + c), static_cast<uint32_t>(block));
      if (block < 0) return false;
      // Tiles on the right and bottom edges are only partly covered by pixels. Filling each tile
      // first keeps the pixels of the tile before it out of the unused part.
      std::fill(tile.begin(), tile.end(), kItemThumbnailPadding);
      const auto x = static_cast<int16_t>(c * kItemTileSide);
      // With a tile side of 128, for example, a layer 300 wide has columns at 0, 128 and 256, and
      // the last one takes 44 pixels.
      const auto n = static_cast<int16_t>(std::min<int32_t>(kItemTileSide, width - x));
      for (int32_t y = 0; y < kItemTileSide && r * kItemTileSide + y < height; ++y) {
        // Bounds lie in the document and pixels count from the layer's origin, so the difference
        // gives the pixel row: bounds at 50 with the origin at 40 start at row 10.
        const auto row = static_cast<int16_t>(b.top - l->origin_v + r * kItemTileSide + y);
        get_layer_row_with_impasto(current_canvas, l, row, static_cast<int16_t>(b.left - l->origin_h + x), n,
                                &tile[static_cast<size_t>(y) * kItemTileSide]);
      }
      if (!write_library_tile(file, block, tile.data())) return false;
    }
  }
  return true;
}

// A record stored (or a child, or a tile) is undone when the item as a whole could not be.
void undo_partial_item(ItemLibraryFile* file, uint8_t* body, bool group, int32_t count) {
  // Both references were set to none before any part was stored, so what is not negative here was
  // really written.
  for (int32_t at : {kItemFrisketRefAt, kItemThumbnailRefAt}) {
    const ItemRef r = get_ref(body + at);
    if (r.block >= 0) free_library_record(file, r);
  }
  // Count is the number of tiles for an image and the number of children tried for a group. A
  // child that failed is among them, but its reference is negative and is passed over.
  if (!group) {
    free_tiles(file, body, count);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    const ItemRef child = get_ref(body + kItemBodyBytes + 8 * i);
    // Children are not in the header's item count, so their removal must not lower it.
    if (child.block >= 0) delete_library_item(file, child, false);
  }
}

}  // namespace

uint32_t item_body_word(const uint8_t* at) { return get32(at); }
int16_t item_body_half(const uint8_t* at) { return get16(at); }
ItemRef item_body_ref(const uint8_t* at) { return get_ref(at); }
void put_item_body_ref(uint8_t* at, ItemRef ref) { put_ref(at, ref); }

bool library_names_equal(const unsigned char* a, const unsigned char* b) {
  // Lengths are compared first and then the bytes as they are, so upper and lower case differ. A
  // null name equals nothing, not even another null.
  return a && b && a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

namespace {

bool write_empty_library(const unsigned char* name, int16_t volume, uint32_t folder_id, uint32_t signature) {
  ItemLibraryFile file;
  file.volume = volume;
  if (tbx_open_file(volume, folder_id, name, kTbxPermSharedReadWrite, &file.file_block.refNum) != 0) return false;
  bool made = tbx_set_eof(file.file_block.refNum, kItemLibraryBlockBytes) == 0;
  file.header.signature = signature;
  // The rest of block 0 after the header becomes the first free record, so small items can be
  // stored before a record block is needed.
  file.header.first_free_record = ItemRef{0, static_cast<uint32_t>(kItemLibraryHeaderBytes)};
  file.header.free_records = 1;
  file.header.blocks = 1;
  const ItemRef rest{0, static_cast<uint32_t>(kItemLibraryHeaderBytes)};
  // Each step runs only when the one before it worked, but the file is closed and flushed in
  // either case.
  made = made && write_library_header(&file) &&
         write_record_header(&file, rest, kItemLibraryBlockBytes - kItemLibraryHeaderBytes, kFreeRecordType) &&
         write_free_link(&file, rest, ItemRef{});
  tbx_close_file(file.file_block.refNum);
  flush_volume(&file);
  return made;
}

}  // namespace

bool create_item_library(const unsigned char* name, int16_t volume, uint32_t folder_id, uint32_t signature) {
  // Made whole beside an earlier file of the name, which it replaces only then: a write that fails
  // keeps that library and its items.
  return make_located_file_safely(volume, folder_id, name, [signature](const FileLocation& made) {
           TbxFileInfo kind;
           kind.type = signature;
           kind.creator = kItemLibraryCreator;
           // The location handed in is the one to write to, not the name and folder of the outer
           // call, which may still belong to the earlier library.
           tbx_set_file_info(&made, &kind);  // a file system without extended attributes keeps none
           return write_empty_library(made.name, made.volume, made.parentId, signature);
         }) == SafeWriteResult::kWritten;
}

ItemLibraryFile* open_item_library(const unsigned char* name, int16_t volume, uint32_t folder_id) {
  auto* file = new (std::nothrow) ItemLibraryFile;
  if (!file || !name) {
    // Also reached with a null name, when the object has been made; deleting null does nothing.
    delete file;
    return nullptr;
  }
  std::memcpy(file->name, name, static_cast<size_t>(name[0]) + 1);
  TbxVolumeInfoBlock v;
  v.volume = volume;
  // A locked or full volume is opened for reading straight away. When the volume cannot be asked,
  // it is taken as writable and the open call decides.
  const bool volume_read_only = tbx_pb_get_volume_info(&v) == 0 && ((v.attributes & kVolumeLockBits) || v.writableBytes == 0);
  int16_t ref = 0;
  TbxResult r = volume_read_only ? -1 : tbx_open_file(volume, folder_id, name, kTbxPermSharedReadWrite, &ref);
  if (r != 0) {
    r = tbx_open_file(volume, folder_id, name, kTbxPermRead, &ref);
    // Set before the result is known, which does no harm: when this open fails too, the object is
    // deleted. Later add_library_item does nothing for a file so marked.
    file->read_only = 1;
  }
  if (r != 0) {
    delete file;
    return nullptr;
  }
  file->file_block.refNum = ref;
  file->volume = volume;
  file->folder_id = folder_id;
  file->open = 1;
  uint8_t raw[kItemLibraryHeaderBytes] = {};
  // The header is taken as it stands, and a file too short for one reads as zeros. The signature
  // it holds decides later how an item's words are read.
  file_io(file, false, 0, raw, kItemLibraryHeaderBytes);
  file->header = decode_header(raw);
  return file;
}

void close_item_library(ItemLibraryFile* file) {
  if (!file || !file->open) return;
  tbx_close_file(file->file_block.refNum);
  // Flushed after the close, so that what closing wrote out is included. The header is not written
  // here, and the caller's pointer is dead afterwards.
  flush_volume(file);
  file->open = 0;
  delete file;
}

bool write_library_header(ItemLibraryFile* file) {
  uint8_t raw[kItemLibraryHeaderBytes];
  encode_header(file->header, raw);
  return file_io(file, true, 0, raw, kItemLibraryHeaderBytes);
}

bool write_library_record(ItemLibraryFile* file, int32_t block, uint32_t offset, const void* body, int32_t length,
                          uint32_t type) {
  const ItemRef at{block, offset};
  // The stored length includes the record header, the length passed in does not.
  if (!write_record_header(file, at, length + kItemRecordHeaderBytes, type)) return false;
  // The swap is done in a copy, so the caller's body stays in native order; add_library_item still
  // reads its references from it when it has to undo the item.
  std::vector<uint8_t> copy(static_cast<const uint8_t*>(body), static_cast<const uint8_t*>(body) + length);
  swap_body(type, copy.data(), length, true);
  return file_io(file, true, position_of(block, offset + kItemRecordHeaderBytes), copy.data(), length);
}

bool add_attr_record(ItemLibraryFile* file, const void* body, int32_t length, uint32_t type, ItemRef* out) {
  *out = ItemRef{-1, 0};
  // A request for more than the largest record is refused at once, since no block could hold it
  // however far the file grew.
  const int32_t needed = length + kItemRecordHeaderBytes;
  if (length < 0 || needed > kLargestRecordBytes) return false;
  // The first round searches the space there is. When nothing fits, a record block is added at the
  // head of the free list and the second round searches again; there is no third.
  for (int attempt = 0; attempt < 2; ++attempt) {
    ItemRef previous{};
    // The count is asked as well as the link, so a header that counts no free records gives an
    // empty list whatever its link says.
    ItemRef at = file->header.free_records > 0 ? file->header.first_free_record : ItemRef{};
    for (int32_t visited = 0; at.block >= 0; ++visited) {
      if (visited + 1 >= kFreeWalkLimit) {
        alert_message_text("infinite loop in add_attr_record");
        return false;
      }
      // The first free record that fits is taken, not the best one. To fit it must have exactly
      // the needed length, or be long enough to be cut.
      const RecordHeader h = read_record_header(file, at);
      const ItemRef next = read_free_link(file, at);
      if (h.length == needed) {
        // An exact fit leaves the list: the record before it, or the header when it was the first,
        // now points to the one after it.
        --file->header.free_records;
        if (previous.block < 0) file->header.first_free_record = next;
        else if (!write_free_link(file, previous, next)) return false;
        if (!write_library_header(file) || !write_library_record(file, at.block, at.offset, body, length, type)) return false;
        *out = at;
        return true;
      }
      // With 100 bytes needed, a free record of 200 is cut, one of 124 is passed over because only
      // 24 would be left, and one of 100 is used whole above. The remainder has to go on holding a
      // record header and a link.
      if (h.length > needed + kSplitMargin) {
        // The free record keeps its start; the new record takes its last bytes.
        if (!write_record_header(file, at, h.length - needed, kFreeRecordType)) return false;
        // For 100 bytes out of a free record of 200 at offset 1000, the free one shrinks to 100
        // and the new one starts at 1100. The two lengths must add up to the old one, as the walk
        // steps by them. List and header need no change, since the free record keeps its place and
        // its link.
        const ItemRef placed{at.block, at.offset + static_cast<uint32_t>(h.length - needed)};
        if (!write_library_record(file, placed.block, placed.offset, body, length, type)) return false;
        *out = placed;
        return true;
      }
      previous = at;
      at = next;
    }
    if (attempt == 1 || !add_record_block(file, (length + 57919) / kItemLibraryBlockBytes)) return false;
  }
  return false;
}

void free_library_record(ItemLibraryFile* file, ItemRef where) {
  // An absent reference is quietly ignored, so callers can pass an item's references without
  // testing them.
  if (where.block < 0) return;
  const RecordHeader h = read_record_header(file, where);
  // A record that a damaged file lists twice goes onto the free list once: twice would loop it.
  if (h.type == kFreeRecordType) return;
  // Only the type changes. The length stays because the walk needs it to reach the next record,
  // and neighbouring free records are not joined. The link overwrites the first eight bytes of the
  // old body, so references kept there must be read before this call.
  write_record_header(file, where, h.length, kFreeRecordType);
  write_free_link(file, where, file->header.first_free_record);
  file->header.first_free_record = where;
  ++file->header.free_records;
  write_library_header(file);
}

void read_library_tile(ItemLibraryFile* file, int32_t block, uint32_t* tile) {
  // A tile fills its block from the first byte and has no record header. The buffer must hold
  // kItemTileBytes; whatever the file does not have comes back as zeros.
  file_io(file, false, position_of(block, 0), tile, kItemTileBytes);
  swap_words(reinterpret_cast<uint8_t*>(tile), kItemTileBytes);
}

bool write_library_tile(ItemLibraryFile* file, int32_t block, const uint32_t* tile) {
  // Swapped in a copy, so the caller's pixels stay usable.
  std::vector<uint32_t> copy(tile, tile + kItemTileBytes / 4);
  swap_words(reinterpret_cast<uint8_t*>(copy.data()), kItemTileBytes);
  return file_io(file, true, position_of(block, 0), copy.data(), kItemTileBytes);
}

void free_library_block(ItemLibraryFile* file, int32_t block) {
  uint8_t link[4];
  // The first four bytes of a free block hold the number of the next free one, and the block
  // becomes the new head. The file does not shrink; the block waits for the next single-block
  // allocation.
  put32(link, static_cast<uint32_t>(file->header.first_free_block));
  swap32_at(link);
  file_io(file, true, position_of(block, 0), link, 4);
  file->header.first_free_block = block;
  ++file->header.free_blocks;
  write_library_header(file);
}

bool reserve_library_blocks(ItemLibraryFile* file, int32_t count) {
  // With 6 blocks wanted and 2 free, the file grows by 4.
  const int32_t missing = count - file->header.free_blocks;
  if (missing <= 0) return true;
  const int32_t first = extend_file(file, missing);
  if (first < 0) return false;
  bool written = true;
  for (int32_t b = first; b < first + missing; ++b) {
    uint8_t link[4];
    put32(link, static_cast<uint32_t>(file->header.first_free_block));
    swap32_at(link);
    // The write stands before the flag, so that a failure does not skip the links of the remaining
    // blocks, which join the list all the same.
    written = file_io(file, true, position_of(b, 0), link, 4) && written;
    // Each new block becomes the head in turn, so the last one added is handed out first.
    file->header.first_free_block = b;
    ++file->header.free_blocks;
  }
  return write_library_header(file) && written;
}

int32_t allocate_library_block(ItemLibraryFile* file, int32_t count) {
  int32_t block = -1;
  // Only a single block can come from the free list, as free blocks need not lie side by side. For
  // more, the file is extended and the blocks are consecutive, with the first one's number
  // returned.
  if (count == 1 && file->header.free_blocks > 0 && file->header.first_free_block >= 0) {
    block = file->header.first_free_block;
    uint8_t link[4] = {};
    file_io(file, false, position_of(block, 0), link, 4);
    swap32_at(link);
    // The link must be read before the caller overwrites the block; it becomes the new head of the
    // list.
    file->header.first_free_block = static_cast<int32_t>(get32(link));
    --file->header.free_blocks;
  } else {
    block = extend_file(file, count);
    if (block < 0) return -1;
  }
  return write_library_header(file) ? block : -1;
}

void add_library_item(ItemLibraryFile* file, cruiser* item, const unsigned char* name, bool top_level, int16_t origin_h,
                      int16_t origin_v, ItemRef* out) {
  *out = ItemRef{-1, 0};
  if (!file || !item || file->read_only) return;
  // An earlier item of the name goes first, which keeps top-level names unique and frees its space
  // for the new one. Children are not looked up, so they may share a name with any item.
  if (top_level) delete_library_item_named(file, name);
  auto* group = item->kind == kind_group ? dynamic_cast<cruiser_group*>(item) : nullptr;
  auto* l = group ? nullptr : dynamic_cast<layer*>(item);
  if (!group && !l) return;
  int32_t rows = 0, columns = 0, count = 0;
  if (group) {
    recompute_group_bounds(group);
    // The children are counted before anything is stored, because the body with its array of
    // references is allocated in one piece.
    for (ListNode* n = group->children.next; n && n != &group->children; n = n->next) ++count;
    rows = count;
  } else {
    update_layer_bounds(l, false);
    // Rounded up, so that a partly filled tile counts: with a side of 128, a height of 300 gives
    // (300 + 127) / 128 = 3 rows.
    rows = (height_of(l->bounds) + kItemTileSide - 1) / kItemTileSide;
    columns = (width_of(l->bounds) + kItemTileSide - 1) / kItemTileSide;
    count = rows * columns;
  }
  const int32_t length = kItemBodyBytes + (group ? 8 : 4) * count;
  // Cleared memory, so that fields which do not apply to this kind of item or library are stored
  // as zeros.
  TbxHandle handle = tbx_alloc_handle_clear(length);
  if (!handle) {
    error_alert(kOutOfMemoryAlert);
    if (top_level) flush_volume(file);
    return;
  }
  uint8_t* body = body_of(handle);
  const ShortRect& b = item->bounds;
  uint32_t flags = group ? kItemIsGroup : 0;
  if (l) {
    if (l->attributes.mask_enabled) flags |= kItemMaskApplied;
    if (l->attributes.mask_inverted) flags |= kItemMaskInverted;
    if (l->frisket_state) flags |= kItemFrisketList;
  }
  // This flag is what lets find_top_level tell an item from a child of the same name.
  if (top_level) flags |= kItemTopLevel;
  put32(body + kItemFlagsAt, flags);
  put16(body + kItemHeightAt, height_of(b));
  put16(body + kItemWidthAt, width_of(b));
  put16(body + kItemRowsAt, static_cast<int16_t>(rows));
  put16(body + kItemColumnsAt, static_cast<int16_t>(group ? 0 : columns));
  if (l) {
    put32(body + kItemOpacityAt, l->attributes.opacity);
    put32(body + kItemFrisketStateAt, static_cast<uint32_t>(l->frisket_value));
  }
  put32(body + kItemUnitAt, 0x10000);
  // Zero would be a valid block number, so absent references must be written as such: undoing and
  // deleting free whatever is not negative.
  for (int32_t at : {kItemFrisketRefAt, kItemThumbnailRefAt, kItemThirdRefAt}) put_ref(body + at, ItemRef{});
  if (file->header.signature == kImagePortfolioSignature) {
    // In a portfolio the item's place is kept relative to the given origin. Children get the same
    // origin and not the group's corner, so each child's place can be used without its parent's.
    put16(body + kItemWordAAt, static_cast<int16_t>(b.left - origin_h));
    put16(body + kItemWordBAt, static_cast<int16_t>(b.top - origin_v));
    if (l) put16(body + kItemWordCAt, l->composite_method);
  } else if (file->header.signature == kPatternLibrarySignature && l) {
    // The tiling: its type, offset and the two values scaled with the offset.
    put16(body + kItemWordAAt, l->wrap_values[0]);
    put16(body + kItemWordBAt, l->wrap_values[1]);
    put16(body + kItemWordCAt, l->wrap_values[2]);
    put16(body + kItemWordDAt, l->wrap_values[3]);
  } else if (file->header.signature == kNozzleLibrarySignature) {
    // The loaded nozzle's cells: the items of each rank, the rank, the cell size.
    const CurrentNozzleState& nozzle = current_nozzle_state();
    put16(body + kItemWordAAt, nozzle.layout.item_count[0]);
    put16(body + kItemWordBAt, nozzle.layout.item_count[1]);
    put16(body + kItemWordCAt, nozzle.layout.item_count[2]);
    put16(body + kItemWordDAt, nozzle.layout.rank);
    // The opacity field holds the cell size here, width in the upper half: 64 by 48 becomes
    // 0x00400030. The casts to unsigned keep a negative height from spilling into the width.
    // read_library_item splits the word in the same way.
    put32(body + kItemOpacityAt, static_cast<uint32_t>(static_cast<uint16_t>(nozzle.layout.cell_width)) << 16 |
                                     static_cast<uint16_t>(nozzle.layout.cell_height));
    // In a nozzle library this flag stands for the brush grid and replaces what the layer's
    // frisket state set above.
    flags = nozzle.use_brush_grid ? (flags | kItemFrisketList) : (flags & ~kItemFrisketList);
    put32(body + kItemFlagsAt, flags);
  }
  put_name(body, name);
  bool stored = true, child_failed = false;
  int32_t done = 0;
  if (group) {
    for (ListNode* n = group->children.next; n && n != &group->children && stored; n = n->next, ++done) {
      cruiser* child = cruiser::from_link(n);
      unsigned char child_name[256];
      name_of(child, child_name);
      ItemRef ref;
      add_library_item(file, child, child_name, false, origin_h, origin_v, &ref);
      put_ref(body + kItemBodyBytes + 8 * done, ref);
      // The failed child's reference is already in the array and is negative. The loop still adds
      // it to done before it stops, and undo_partial_item skips it.
      if (ref.block < 0) stored = false, child_failed = true;
    }
  } else {
    // The cleared array would name block 0, which holds the header. With -1 in every place, an
    // undo after a failure part-way frees only blocks that were really taken.
    for (int32_t i = 0; i < count; ++i) put32(body + kItemBodyBytes + 4 * i, static_cast<uint32_t>(-1));
    stored = store_tiles(file, l, body, rows, columns);
    done = count;
  }
  if (stored && top_level) {
    // Children get no thumbnail. An item whose thumbnail cannot be made is stored without one, but
    // one that cannot be written fails the item.
    if (TbxHandle thumbnail = make_item_thumbnail(item, file->header.signature == kImagePortfolioSignature)) {
      ItemRef ref;
      stored = add_attr_record(file, *thumbnail, kItemThumbnailBytes, kThumbnailRecordType, &ref);
      put_ref(body + kItemThumbnailRefAt, ref);
      tbx_free_handle(thumbnail);
    }
  }
  if (stored && l && !list_head_empty(l->frisket_list)) {
    // Kept relative to the item's corner, as the item's pixels are.
    const FixedPoint offset{(l->origin_h - b.left) * 65536, (l->origin_v - b.top) * 65536};
    move_friskets(l->frisket_list, offset);
    TbxHandle image = make_frisket_list_image(l->frisket_list, 0, false);
    // The layer's own friskets were moved for the image, so they are put back before anything can
    // fail.
    move_friskets(l->frisket_list, FixedPoint{-offset.x, -offset.y});
    ItemRef ref;
    stored = image && add_attr_record(file, *image, tbx_get_handle_size(image), kFrisketRecordType, &ref);
    if (stored) put_ref(body + kItemFrisketRefAt, ref);
    if (image) tbx_free_handle(image);
  }
  const canvas* document = current_canvas;
  // Kept in 16.16 fixed point: 72 becomes 4718592, which is also the value when no document is
  // open.
  put32(body + kItemResolutionAt, static_cast<uint32_t>((document ? document->resolution : 72.0f) * 65536.0f));
  ItemRef placed;
  // Written after all its parts, when the body holds their references. Until then a walk through
  // the records does not meet the item, so it does not show up half stored.
  if (stored) stored = add_attr_record(file, body, length, kItemRecordType, &placed);
  if (stored) {
    *out = placed;
    if (top_level) {
      // Only top-level items are counted, which is why delete_library_item has to be told whether
      // to lower the count.
      ++file->header.items;
      write_library_header(file);
      flush_volume(file);
    }
  } else {
    undo_partial_item(file, body, group != nullptr, done);
    // A child that fails has had its own chance to show an alert. Staying silent here keeps one
    // failure deep in nested groups from being reported again at each level above.
    if (!child_failed) error_alert(kAlertItemNotWritten);
    if (top_level) {
      write_library_header(file);
      flush_volume(file);
    }
  }
  tbx_free_handle(handle);
}

void delete_library_item_named(ItemLibraryFile* file, const unsigned char* name) {
  ItemRef at;
  // Removes the first top-level item of the name and does nothing when there is none. The search
  // moves the file's walk cursor.
  if (find_library_item(file, name, &at)) delete_library_item(file, at, true);
}

namespace {
bool group_record_fits(TbxHandle handle, int16_t children, int16_t depth);
void delete_item_at(ItemLibraryFile* file, ItemRef where, bool count, int16_t depth);
}  // namespace

// Count is true for an item that the header counts and false for a child. The depth starts at 1
// and grows with each group entered.
void delete_library_item(ItemLibraryFile* file, ItemRef where, bool count) { delete_item_at(file, where, count, 1); }

namespace {

void delete_item_at(ItemLibraryFile* file, ItemRef where, bool count, int16_t depth) {
  uint32_t type = 0;
  TbxHandle h = read_library_record(file, where, &type);
  if (!h) return;
  // A reference to a record already freed, or to one of another kind, ends here, so a child that
  // is listed twice is deleted only once.
  if (type != kItemRecordType) {
    tbx_free_handle(h);
    return;
  }
  const uint8_t* body = body_of(h);
  const bool group = (get32(body + kItemFlagsAt) & kItemIsGroup) != 0;
  const int32_t rows = get16(body + kItemRowsAt), columns = get16(body + kItemColumnsAt);
  if (group) {
    // The children of a damaged group are left where they are; the group itself still goes.
    if (group_record_fits(h, static_cast<int16_t>(rows), depth))
      for (int32_t i = 0; i < rows; ++i)
        delete_item_at(file, get_ref(body + kItemBodyBytes + 8 * i), false, static_cast<int16_t>(depth + 1));
    free_library_record(file, get_ref(body + kItemThumbnailRefAt));
  } else {
    for (int32_t at : {kItemFrisketRefAt, kItemThumbnailRefAt, kItemThirdRefAt}) free_library_record(file, get_ref(body + at));
    // Counts from a damaged record may claim more tiles than the body has room for, so only block
    // numbers inside the body are used.
    const int32_t in_body = (tbx_get_handle_size(h) - kItemBodyBytes) / 4;
    free_tiles(file, body, std::min(std::max(rows, 0) * std::max(columns, 0), in_body));
  }
  tbx_free_handle(h);
  // Comes after the parts. The body used above is a copy in memory, so freeing the tiles and
  // records did not disturb it.
  free_library_record(file, where);
  if (count) {
    --file->header.items;
    write_library_header(file);
  }
}

}  // namespace

void rewind_library_records(ItemLibraryFile* file) {
  // The walk starts behind the header in block 0, which is not part of the chain but counts as the
  // first block visited. The file has one cursor: each search by name rewinds it, so none may be
  // made in the middle of a walk.
  file->cursor_block = 0;
  file->cursor_offset = kItemLibraryHeaderBytes;
  file->cursor_next_block = file->header.record_chain;
  file->cursor_blocks_visited = 1;
}

namespace {

// The blocks the file really holds, whatever its header says: a chain that leads outside them,
// back to block 0 or round more blocks than there are is damaged and would never end.
int32_t blocks_in_file(ItemLibraryFile* file) {
  int32_t length = 0;
  if (tbx_get_eof(file->file_block.refNum, &length) != 0 || length < 0) return 0;
  // Rounded up, so a last block that is only partly there still counts. When the length cannot be
  // had the result is 0, which ends a walk after block 0.
  return (length + kItemLibraryBlockBytes - 1) / kItemLibraryBlockBytes;
}

}  // namespace

TbxHandle next_library_record(ItemLibraryFile* file, uint32_t* type, ItemRef* out) {
  for (;;) {
    // At the end of a block the walk moves to the next one in the chain; a negative number ends
    // it.
    if (file->cursor_offset > static_cast<uint32_t>(kItemLibraryBlockBytes - 1)) {
      if (file->cursor_next_block < 0) return nullptr;
      const int32_t blocks = blocks_in_file(file);
      if (file->cursor_next_block == 0 || file->cursor_next_block >= blocks || file->cursor_blocks_visited >= blocks)
        return nullptr;
      ++file->cursor_blocks_visited;
      file->cursor_block = file->cursor_next_block;
      uint8_t head[4] = {};
      file_io(file, false, position_of(file->cursor_block, 0), head, 4);
      swap32_at(head);
      file->cursor_next_block = static_cast<int32_t>(get32(head));
      file->cursor_offset = kRecordBlockHeaderBytes;
    }
    const ItemRef at{file->cursor_block, file->cursor_offset};
    const RecordHeader h = read_record_header(file, at);
    // A record must at least hold its own header and must end inside the block. The lower limit
    // also keeps the walk moving: a length of 0 would read the same place for ever.
    if (h.length < kItemRecordHeaderBytes ||
        h.length > kItemLibraryBlockBytes - static_cast<int32_t>(file->cursor_offset)) {
      file->cursor_offset = kItemLibraryBlockBytes;  // a damaged record ends the block
      continue;
    }
    // The cursor moves on before the record is judged, so both skipping it and returning it leave
    // the cursor at the next one.
    file->cursor_offset += static_cast<uint32_t>(h.length);
    // An item record too short for its fixed fields is damaged and stepped over like any other.
    if (h.type != kItemRecordType || h.length < kItemRecordHeaderBytes + kItemBodyBytes) continue;
    // Only item records get this far, and the caller frees the body. When memory runs out the walk
    // ends as if there were no more records.
    TbxHandle body = read_body(file, at, h.length - kItemRecordHeaderBytes, h.type);
    if (!body) return nullptr;
    *type = h.type;
    *out = at;
    return body;
  }
}

TbxHandle read_library_record(ItemLibraryFile* file, ItemRef where, uint32_t* type) {
  if (!file || where.block < 0) return nullptr;
  const RecordHeader h = read_record_header(file, where);
  // The upper limit keeps a damaged length from asking for a huge handle.
  if (h.length < kItemRecordHeaderBytes || h.length > kLargestRecordBytes) return nullptr;
  // With this check callers may read the fixed fields of an item body without testing its size.
  // Other types come back too, free records included, so the type must be compared before the body
  // is used.
  if (h.type == kItemRecordType && h.length < kItemRecordHeaderBytes + kItemBodyBytes) return nullptr;
  *type = h.type;
  return read_body(file, where, h.length - kItemRecordHeaderBytes, h.type);
}

namespace {

// The first top-level item record of the name: its body (the caller's) and place.
TbxHandle find_top_level(ItemLibraryFile* file, const unsigned char* name, ItemRef* at) {
  if (!file || !name) return nullptr;
  rewind_library_records(file);
  uint32_t type = 0;
  while (TbxHandle h = next_library_record(file, &type, at)) {
    const uint8_t* body = body_of(h);
    // Children of groups have records of their own and may bear the same name; without the flag
    // they are passed over.
    if ((get32(body + kItemFlagsAt) & kItemTopLevel) && library_names_equal(body + kItemNameAt, name)) return h;
    tbx_free_handle(h);
  }
  return nullptr;
}

}  // namespace

bool find_library_item(ItemLibraryFile* file, const unsigned char* name, ItemRef* out) {
  *out = ItemRef{-1, 0};
  // A separate variable is needed because the walk sets the place for each record it passes.
  // Written straight to the result, a failed search would leave the place of some other item
  // there.
  ItemRef at;
  TbxHandle h = find_top_level(file, name, &at);
  if (!h) return false;
  tbx_free_handle(h);
  *out = at;
  return true;
}

TbxHandle find_library_item_record(ItemLibraryFile* file, const unsigned char* name) {
  ItemRef at;
  return find_top_level(file, name, &at);
}

TbxHandle library_item_thumbnail(ItemLibraryFile* file, const unsigned char* name) {
  ItemRef at;
  TbxHandle h = find_top_level(file, name, &at);
  if (!h) return nullptr;
  const ItemRef thumbnail = get_ref(body_of(h) + kItemThumbnailRefAt);
  // The reference has been copied out, so the item's body can go before the thumbnail is read.
  tbx_free_handle(h);
  uint32_t type = 0;
  TbxHandle pixels = read_library_record(file, thumbnail, &type);
  // Guards against a reference that leads to a record of another kind in a damaged file. An item
  // without a thumbnail has given null already.
  if (pixels && type != kThumbnailRecordType) {
    tbx_free_handle(pixels);
    return nullptr;
  }
  return pixels;
}

TbxHandle make_item_thumbnail(cruiser* item, bool through_mask) {
  if (!item) return nullptr;
  // A group is sampled from its members rendered over clear pixels.
  layer* rendered = nullptr;
  auto* l = dynamic_cast<layer*>(item);
  if (item->kind == kind_group) {
    const ShortRect& b = item->bounds;
    rendered = create_layer(std::max<int16_t>(height_of(b), 1), std::max<int16_t>(width_of(b), 1), kEmptyPixel);
    if (!rendered) return nullptr;
    // Origin and bounds are those of the group, so the sampling below works on the rendered layer
    // as on any other.
    rendered->origin_h = b.left;
    rendered->origin_v = b.top;
    rendered->bounds = b;
    render_progress() = RenderProgress{0, -1};
    render_item_into_layer(item, rendered, true, false);
    item->bounds = b;
    l = rendered;
  }
  TbxHandle h = l ? tbx_alloc_handle(kItemThumbnailBytes) : nullptr;
  if (!h) {
    if (rendered) release_cruiser(rendered);
    return nullptr;
  }
  auto* out = reinterpret_cast<uint32_t*>(*h);
  // The padding shows beside a picture that is not square, and everywhere when there is no colour
  // plane or the bounds are empty.
  std::fill(out, out + kItemThumbnailSide * kItemThumbnailSide, kItemThumbnailPadding);
  const ShortRect& b = l->bounds;
  const int32_t height = height_of(b), width = width_of(b);
  IPictureDatabase* db = l->plane_database(plane_colour);
  if (db && height > 0 && width > 0) {
    // The longer side spans the thumbnail; the other is centred on white.
    int32_t used_rows = kItemThumbnailSide, used_columns = kItemThumbnailSide;
    // For a side of 64 and a picture 200 wide and 100 high: (64 * 100 + 100) / 200 = 32 rows, the
    // added half of the width rounding to nearest. A margin of (64 - 32) / 2 = 16 rows is then
    // left above.
    if (height < width) used_rows = std::min<int32_t>((kItemThumbnailSide * height + width / 2) / width, kItemThumbnailSide);
    else used_columns = std::min<int32_t>((kItemThumbnailSide * width + height / 2) / height, kItemThumbnailSide);
    // A very long, thin picture would round to 0 rows or columns and make the step divide by zero.
    used_rows = std::max(used_rows, 1);
    used_columns = std::max(used_columns, 1);
    const int32_t top = (kItemThumbnailSide - used_rows) / 2, left = (kItemThumbnailSide - used_columns) / 2;
    // The step from sample to sample in 16.16 fixed point: 100 pixels over 32 rows give 204800, or
    // 3.125 pixels. The fraction is carried along, so the samples spread evenly over the whole
    // picture.
    const int64_t step_v = (static_cast<int64_t>(height) << 16) / used_rows;
    const int64_t step_h = (static_cast<int64_t>(width) << 16) / used_columns;
    // A mask that is switched off still counts when the layer has friskets. Without either, the
    // colour is used as it is.
    const bool masked = through_mask && (l->attributes.mask_enabled || !list_head_empty(l->frisket_list));
    // Where the document shows its impasto lit, a layer that shows its depth is sampled as shown
    // rather than averaged.
    canvas* document = current_canvas;
    IPictureDatabase* depth = l->plane_database(plane_depth);
    const bool lit = document && document->impasto_lit && document->impasto_map && l->depth_composite_method != 0 && depth &&
                     depth->IsValid();
    for (int32_t r = 0; r < used_rows; ++r) {
      for (int32_t c = 0; c < used_columns; ++c) {
        const auto y = static_cast<int16_t>(b.top - l->origin_v + ((r * step_v) >> 16));
        const auto x = static_cast<int16_t>(b.left - l->origin_h + ((c * step_h) >> 16));
        // The mask is taken from this one pixel, even where the colour is an average.
        const uint32_t pixel = db->GetPixel(y, x);
        // The colour is the mean over a third of a thumbnail row's height, so that fine detail
        // does not alias.
        uint32_t shown = 0;
        if (lit) get_layer_row_with_impasto(document, l, y, x, 1, &shown);
        else shown = get_pixel_averaged(l, x, y, static_cast<int32_t>(step_v / 3));
        if (masked) {
          // The transparency as the mask, widened; with the opacity the share of white.
          const uint32_t m = pixel >> 24;
          // Multiplying by 257 maps 0 to 255 exactly onto 0 to 65535.
          uint32_t mask = 257 * m;
          if (l->attributes.mask_inverted) mask = 0xFFFF - mask;
          // With opacity 0xFFFF a solid pixel gives a share of 1, which vanishes in the rounding
          // below, and a clear pixel gives 0xFFFF. With opacity 0x8000 a solid pixel gives 0x8000,
          // about half.
          const uint32_t white = 0xFFFF - ((l->attributes.opacity * (0xFFFF - mask)) >> 16);
          uint32_t mixed = 0;
          for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t p = (shown >> shift) & 0xFF;
            // Moves the channel towards 255 by the share of white: a black channel with a share of
            // 0x8000 becomes 127, and with 0xFFFF a channel of 55 gains 200 and is full. The top
            // byte of the mixed pixel stays 0, since the transparency has been worked in.
            mixed |= std::min<uint32_t>(p + (((white >> 1) * (255 - p) + 0x3FFF) >> 15), 255) << shift;
          }
          shown = mixed;
        }
        out[(top + r) * kItemThumbnailSide + left + c] = shown;
      }
    }
  }
  if (rendered) release_cruiser(rendered);
  return h;
}

namespace {

constexpr int16_t kAlertNoTileBuffer = 6;
constexpr int16_t kAlertNoTarget = 249;
constexpr int16_t kNewDocumentNameList = 1;
constexpr int16_t kNewDocumentNameItem = 6;

const unsigned char kNoFrisketName[1] = {0};

// The item's stored friskets into the picture, back at its place in the picture's pixels.
void read_friskets(ItemLibraryFile* file, ItemRef where, picture* target) {
  uint32_t type = 0;
  TbxHandle image = read_library_record(file, where, &type);
  if (!image) return;
  // The reverse of the shift in add_library_item. Missing or unreadable friskets raise no alert;
  // the item simply comes without them.
  if (type == kFrisketRecordType && read_frisket_list_image(target->frisket_list, image, false, kNoFrisketName))
    move_friskets(target->frisket_list, FixedPoint{(target->bounds.left - target->origin_h) * 65536,
                                               (target->bounds.top - target->origin_v) * 65536});
  tbx_free_handle(image);
}

// The name a document read from a library gets: the untitled text, a hyphen and the running
// number that every new document takes.
std::string read_document_name() {
  unsigned char base[256] = {};
  get_indexed_pstring(base, kNewDocumentNameList, kNewDocumentNameItem);
  int16_t& counter = untitled_counter();
  const int16_t number = counter;
  // The counter moves on as soon as a name is made, so a document that then cannot be created
  // leaves a gap in the numbers.
  counter = static_cast<int16_t>(counter + 1);
  return std::string(reinterpret_cast<const char*>(base + 1), base[0]) + "-" + std::to_string(number);
}

// The tiles of an image item into the picture's colour plane at its pixel origin, clipped to the
// item's size; false when no tile buffer can be had.
bool read_tiles(ItemLibraryFile* file, const uint8_t* body, picture* target, int16_t row0, int16_t column0) {
  // The caller must have checked that the tile array matches the item's size and lies inside the
  // body, as it is read here without further tests.
  IPictureDatabase* db = target->plane_database(plane_colour);
  if (!db) return false;
  std::vector<uint32_t> tile;
  try {
    tile.resize(static_cast<size_t>(kItemTileSide) * kItemTileSide);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const int16_t height = get16(body + kItemHeightAt), width = get16(body + kItemWidthAt);
  const int16_t rows = get16(body + kItemRowsAt), columns = get16(body + kItemColumnsAt);
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      const auto block = static_cast<int32_t>(get32(body + kItemBodyBytes + 4 * (r * columns + c)));
      // A tile without a block leaves the picture's pixels as they were created.
      if (block < 0) continue;
      read_library_tile(file, block, tile.data());
      // Only the part inside the item is copied; the padding of the tiles on the edges stays out
      // of the picture.
      const auto n = static_cast<int16_t>(std::min<int32_t>(kItemTileSide, width - c * kItemTileSide));
      for (int32_t y = 0; y < kItemTileSide && r * kItemTileSide + y < height; ++y)
        db->pb_put(static_cast<int16_t>(row0 + r * kItemTileSide + y), static_cast<int16_t>(column0 + c * kItemTileSide), n,
                   &tile[static_cast<size_t>(y) * kItemTileSide]);
    }
  }
  return true;
}

// Patterns and nozzles are painted at many scales: the picture keeps its reduced copies, one
// pyramid for a pattern, one per cell of a nozzle's grid (averaged by coverage).
void build_item_pyramid(picture* target, bool nozzle, int32_t columns, int32_t rows) {
  set_cursor_by_id(kBusyCursor, 0);
  if (!target->image_pyramid) target->image_pyramid = new Mip;
  auto* pyramid = static_cast<Mip*>(target->image_pyramid);
  // A nozzle with a cell size of 0 has a grid of 0 by 0, which is raised to one cell here.
  pyramid->Setup(target, nozzle, std::max(columns, 1), std::max(rows, 1));
  if (nozzle) pyramid->BuildAll(nullptr);
  else pyramid->BuildCell(nullptr, 0);
  set_cursor_by_id(kRestoreCursor, 0);
}

// Whether a group record's child array lies inside its body, and the group is no deeper than a
// layer tree goes: a damaged group that lists itself or an ancestor would otherwise nest for ever.
bool group_record_fits(TbxHandle handle, int16_t children, int16_t depth) {
  // For 3 children the body needs 24 bytes after the fixed fields. Reading and deleting both ask
  // this before they touch the array of children.
  return children >= 0 && depth < LayerTreeIterator::kLevels &&
         tbx_get_handle_size(handle) >= kItemBodyBytes + 8 * static_cast<int32_t>(children);
}

cruiser* read_group_item(ItemLibraryFile* file, const uint8_t* body, int16_t depth, const ShortPoint* place) {
  cruiser_group* group = create_layer_group();
  if (!group) return nullptr;
  group->name.assign(reinterpret_cast<const char*>(body + kItemNameAt + 1), std::min<int>(body[kItemNameAt], kItemNameLimit));
  const int16_t children = get16(body + kItemRowsAt);
  ShortRect united{};
  for (int16_t i = 0; i < children; ++i) {
    // Children are read as layers at their stored places and one level deeper. One child that
    // cannot be read fails the whole group, so a group does not come back incomplete.
    cruiser* child = read_library_item(file, get_ref(body + kItemBodyBytes + 8 * i), false,
                                       static_cast<int16_t>(depth + 1), true, place);
    if (!child) {
      release_cruiser(group);
      return nullptr;
    }
    list_append(group->children, child->link);
    // The first child's bounds replace the empty start value. Uniting with it would stretch the
    // group's bounds to the point 0,0.
    if (tbx_empty_rect(united)) united = child->bounds;
    else tbx_union_rect(&united, &child->bounds, &united);
  }
  // The bounds come from the children as they were placed, not from the size stored in the group's
  // record.
  group->bounds = united;
  group->origin_h = united.left;
  group->origin_v = united.top;
  return group;
}

}  // namespace

cruiser* read_library_item(ItemLibraryFile* file, ItemRef where, bool at_origin, int16_t depth, bool as_layer,
                           const ShortPoint* place) {
  uint32_t type = 0;
  TbxHandle handle = read_library_record(file, where, &type);
  // A null result without an alert stands for a record that cannot be read or is damaged. Alerts
  // are raised below only when a picture or a tile buffer cannot be had.
  if (!handle) return nullptr;
  if (type != kItemRecordType) {
    tbx_free_handle(handle);
    return nullptr;
  }
  const uint8_t* body = body_of(handle);
  const uint32_t flags = get32(body + kItemFlagsAt);
  const int16_t height = get16(body + kItemHeightAt), width = get16(body + kItemWidthAt);
  cruiser* result = nullptr;
  if (flags & kItemIsGroup) {
    if (group_record_fits(handle, get16(body + kItemRowsAt), depth)) result = read_group_item(file, body, depth, place);
  } else if (height > 0 && width > 0) {
    const int16_t rows = get16(body + kItemRowsAt), columns = get16(body + kItemColumnsAt);
    // A damaged record whose tile array does not match its size is not read.
    const bool complete = rows == (height + kItemTileSide - 1) / kItemTileSide &&
                          columns == (width + kItemTileSide - 1) / kItemTileSide &&
                          tbx_get_handle_size(handle) >= kItemBodyBytes + 4 * rows * columns;
    ShortRect r{0, 0, height, width};
    // Words A and B are a place in a portfolio. Pattern and nozzle libraries keep tiling values
    // and cell counts there, so this branch does not suit their items.
    if (!at_origin) {
      r.left = get16(body + kItemWordAAt);
      r.top = get16(body + kItemWordBAt);
      r.right = static_cast<int16_t>(r.left + width);
      r.bottom = static_cast<int16_t>(r.top + height);
    }
    picture* target = nullptr;
    layer* as = nullptr;
    canvas* document = nullptr;
    if (!complete) {
      target = nullptr;
    } else if (as_layer) {
      // The item is moved by the given place only when there is a document to put it in; otherwise
      // it keeps the stored place and its origin is set to its own corner.
      if (current_canvas && place) {
        tbx_offset_rect(&r, place->h, place->v);
        as = create_layer_for_rect(current_canvas, r, kEmptyPixel);
      } else {
        as = create_layer(height, width, kEmptyPixel);
        if (as) {
          as->origin_h = r.left;
          as->origin_v = r.top;
        }
      }
      // The bounds are the item's rectangle whichever way the layer was made; the friskets and the
      // tile positions below are worked out from them.
      if (as) as->bounds = r;
      target = as;
    } else {
      document = create_canvas(height, width, path_in_contents_folder(read_document_name()), kItemThumbnailPadding, false);
      target = document;
    }
    if (!target) {
      if (complete) error_alert(kAlertNoTarget);
    } else {
      const bool applied = (flags & kItemMaskApplied) != 0, inverted = (flags & kItemMaskInverted) != 0;
      if (as) {
        as->attributes.mask_enabled = applied ? 1 : 0;
        as->attributes.mask_inverted = inverted ? 1 : 0;
        // A nozzle's word there is its cell size.
        if (file->header.signature != kNozzleLibrarySignature)
          as->attributes.opacity = static_cast<uint16_t>(std::min<uint32_t>(get32(body + kItemOpacityAt), 0xFFFF));
        as->composite_method = get16(body + kItemWordCAt);
        as->name.assign(reinterpret_cast<const char*>(body + kItemNameAt + 1), std::min<int>(body[kItemNameAt], kItemNameLimit));
      } else {
        document->current_mask_enabled = applied ? 1 : 0;
        document->current_mask_inverted = inverted ? 1 : 0;
      }
      // The flag is taken as the frisket state for now; the nozzle branch below uses it for the
      // brush grid and clears the state again.
      target->frisket_state = (flags & kItemFrisketList) ? 1 : 0;
      if (file->header.signature == kPatternLibrarySignature) {
        target->wrap_around = 1;
        for (int i = 0; i < 4; ++i)
          target->wrap_values[i] = get16(body + (i == 0 ? kItemWordAAt : i == 1 ? kItemWordBAt : i == 2 ? kItemWordCAt : kItemWordDAt));
      } else if (file->header.signature == kNozzleLibrarySignature) {
        // Reading a nozzle item changes the loaded nozzle for the whole program, and does so
        // before its tiles are read.
        CurrentNozzleState& nozzle = current_nozzle_state();
        ImageHoseLayout& layout = nozzle.layout;
        layout.item_count[0] = get16(body + kItemWordAAt);
        layout.item_count[1] = get16(body + kItemWordBAt);
        layout.item_count[2] = get16(body + kItemWordCAt);
        layout.rank = get16(body + kItemWordDAt);
        const uint32_t cell = get32(body + kItemOpacityAt);
        layout.cell_width = static_cast<int16_t>(cell >> 16);
        layout.cell_height = static_cast<int16_t>(cell & 0xFFFF);
        // The grid is not stored but follows from the picture: 256 wide with cells of 64 gives 4
        // columns. A cell size of 0 gives 0 and not a division by zero.
        layout.columns = static_cast<int16_t>(layout.cell_width > 0 ? width / layout.cell_width : 0);
        layout.rows = static_cast<int16_t>(layout.cell_height > 0 ? height / layout.cell_height : 0);
        nozzle.use_brush_grid = (flags & kItemFrisketList) ? 1 : 0;
        target->frisket_state = 0;
      }
      target->frisket_value = static_cast<int32_t>(get32(body + kItemFrisketStateAt));
      // Where the item's corner lies in the layer's own pixels: 0 when the origin is that corner,
      // 30 when the top is 30 and the origin 0. A new document starts at 0.
      const auto row0 = static_cast<int16_t>(as ? r.top - as->origin_v : 0);
      const auto column0 = static_cast<int16_t>(as ? r.left - as->origin_h : 0);
      if (read_tiles(file, body, target, row0, column0)) {
        const ItemRef friskets = get_ref(body + kItemFrisketRefAt);
        if (friskets.block >= 0) read_friskets(file, friskets, target);
        // Has to follow the tiles, as the reduced copies are made from the finished pixels.
        if (file->header.signature == kPatternLibrarySignature) build_item_pyramid(target, false, 1, 1);
        else if (file->header.signature == kNozzleLibrarySignature)
          build_item_pyramid(target, true, current_nozzle_state().layout.columns, current_nozzle_state().layout.rows);
        result = target;
      } else {
        error_alert(kAlertNoTileBuffer);
        // The picture was already made, so it is released here and the caller gets null.
        release_cruiser(target);
      }
    }
  }
  // Each child had its own level set by its own call, one deeper than its group.
  if (result) result->tree_level = depth;
  // Freed only now, because body points into the handle and was read up to this point.
  tbx_free_handle(handle);
  return result;
}
