// Library item files: the random-access file of fixed-size blocks that holds the named items of
// the pattern library, the nozzle library and the image portfolio. An item is an image layer (its
// pixels in tiles of 120 by 120) or a layer group (a list of child items), with a 32 by 32
// thumbnail. Every number in the file is big-endian; record bodies handed out are in native
// order, in relocatable handles the caller frees.
#pragma once

#include <cstdint>

#include "TbxFileParamBlock.h"
#include "ShortPoint.h"
#include "tbx_basics.h"

class cruiser;

constexpr int32_t kItemLibraryBlockBytes = 57856;  // 0xE200
constexpr int32_t kItemLibraryHeaderBytes = 164;
constexpr int32_t kRecordBlockHeaderBytes = 24;
constexpr int32_t kItemRecordHeaderBytes = 16;
constexpr int32_t kItemTileSide = 120;
constexpr int32_t kItemTileBytes = kItemTileSide * kItemTileSide * 4;  // 57600
constexpr int32_t kItemBodyBytes = 248;        // a 'FLOT' body before its array
constexpr int32_t kLargestRecordBytes = kItemLibraryBlockBytes - kRecordBlockHeaderBytes;
constexpr int32_t kItemThumbnailSide = 32;
constexpr int32_t kItemThumbnailBytes = kItemThumbnailSide * kItemThumbnailSide * 4;  // 4096
constexpr uint32_t kItemThumbnailPadding = 0x00FFFFFF;

constexpr uint32_t kFreeRecordType = fourcc("FREE");
constexpr uint32_t kItemRecordType = fourcc("FLOT");
constexpr uint32_t kThumbnailRecordType = fourcc("PICT");
constexpr uint32_t kFrisketRecordType = fourcc("KWKT");
constexpr uint32_t kImagePortfolioSignature = fourcc("PICD");
constexpr uint32_t kPatternLibrarySignature = fourcc("PATL");
constexpr uint32_t kNozzleLibrarySignature = fourcc("NOZL");
constexpr uint32_t kItemLibraryCreator = fourcc("VOV1");

// Flags of an item record.
constexpr uint32_t kItemIsGroup = 0x01;
constexpr uint32_t kItemMaskApplied = 0x02;
constexpr uint32_t kItemMaskInverted = 0x04;
constexpr uint32_t kItemFrisketList = 0x08;
constexpr uint32_t kItemTopLevel = 0x10;

// Offsets in a 'FLOT' body.
constexpr int32_t kItemFlagsAt = 0, kItemHeightAt = 4, kItemWidthAt = 6, kItemRowsAt = 8, kItemColumnsAt = 10;
constexpr int32_t kItemResolutionAt = 12, kItemWordAAt = 16, kItemWordBAt = 18, kItemOpacityAt = 20;
constexpr int32_t kItemFrisketStateAt = 24, kItemUnitAt = 28, kItemFrisketRefAt = 32, kItemThumbnailRefAt = 40;
constexpr int32_t kItemThirdRefAt = 48, kItemNameAt = 56, kItemWordCAt = 120, kItemWordDAt = 122;
constexpr int32_t kItemNameLimit = 63;

// A position in the file: block -1 means none.
struct ItemRef {
  int32_t block = -1;
  uint32_t offset = 0;
};

struct ItemLibraryHeader {
  uint32_t signature = 0;
  int32_t first_free_block = -1;
  int32_t free_blocks = 0;
  int32_t record_chain = -1;  // the first record block after block 0
  ItemRef first_free_record;
  int32_t free_records = 0;
  int32_t items = 0;  // top-level items
  int32_t blocks = 0;
};

// The open file; owned by whoever opened it and freed by close_item_library.
struct ItemLibraryFile {
  ItemLibraryHeader header;
  TbxFileParamBlock file_block;
  unsigned char name[256] = {};
  uint8_t read_only = 0;
  uint8_t open = 0;
  int16_t volume = 0;
  uint32_t folder_id = 0;
  // The iteration cursor.
  int32_t cursor_block = 0;
  int32_t cursor_next_block = -1;
  uint32_t cursor_offset = kItemLibraryHeaderBytes;
  int32_t cursor_blocks_visited = 1;
};

// Makes an empty library file (any file of that name goes first); false when it cannot be made.
bool create_item_library(const unsigned char* name, int16_t volume, uint32_t folder_id, uint32_t signature);
// Read-only when the volume is locked or full, or when the file opens for reading only; null
// when it cannot be opened at all. The signature is not checked.
ItemLibraryFile* open_item_library(const unsigned char* name, int16_t volume, uint32_t folder_id);
void close_item_library(ItemLibraryFile* file);
bool write_library_header(ItemLibraryFile* file);

// Stores an item (an image layer or a group of them) under the name; with top_level set any
// top-level item of that name goes first and the thumbnail is stored beside it. out is (-1, 0)
// on failure, which error message 246 tells (11 when the body cannot be had).
void add_library_item(ItemLibraryFile* file, cruiser* item, const unsigned char* name, bool top_level, int16_t origin_h,
                      int16_t origin_v, ItemRef* out);
void delete_library_item_named(ItemLibraryFile* file, const unsigned char* name);
// Frees the item record and everything it owns; with count the item count goes down by one.
void delete_library_item(ItemLibraryFile* file, ItemRef where, bool count);
bool find_library_item(ItemLibraryFile* file, const unsigned char* name, ItemRef* out);
// The decoded body of the top-level item of that name, or null.
TbxHandle find_library_item_record(ItemLibraryFile* file, const unsigned char* name);
// The 4096-byte thumbnail of the top-level item of that name, or null.
TbxHandle library_item_thumbnail(ItemLibraryFile* file, const unsigned char* name);
void rewind_library_records(ItemLibraryFile* file);
// The next item record in file order (children included), or null at the end.
TbxHandle next_library_record(ItemLibraryFile* file, uint32_t* type, ItemRef* out);
TbxHandle read_library_record(ItemLibraryFile* file, ItemRef where, uint32_t* type);
// The item at the reference as a new layer (a group for a group item, its members read the same
// way), or, without as_layer, as a new document named after the untitled text and the running
// number. A layer sits at the stored position moved by the placement point, inside the current
// document when there is one and a point is given; with at_origin it starts at (0, 0). Null for
// anything but an item record or when the picture cannot be made (alert 249) or filled (alert 6).
cruiser* read_library_item(ItemLibraryFile* file, ItemRef where, bool at_origin, int16_t depth, bool as_layer,
                           const ShortPoint* place);
// 32 by 32 pixels on white; through_mask lets the layer's transparency and opacity show white.
TbxHandle make_item_thumbnail(cruiser* item, bool through_mask);

// The block and record operations underneath.
bool add_attr_record(ItemLibraryFile* file, const void* body, int32_t length, uint32_t type, ItemRef* out);
bool write_library_record(ItemLibraryFile* file, int32_t block, uint32_t offset, const void* body, int32_t length,
                          uint32_t type);
void free_library_record(ItemLibraryFile* file, ItemRef where);
void read_library_tile(ItemLibraryFile* file, int32_t block, uint32_t* tile);
bool write_library_tile(ItemLibraryFile* file, int32_t block, const uint32_t* tile);
void free_library_block(ItemLibraryFile* file, int32_t block);
bool reserve_library_blocks(ItemLibraryFile* file, int32_t count);
int32_t allocate_library_block(ItemLibraryFile* file, int32_t count);

// Words and references of a decoded body, which is in this machine's order.
uint32_t item_body_word(const uint8_t* at);
int16_t item_body_half(const uint8_t* at);
ItemRef item_body_ref(const uint8_t* at);
void put_item_body_ref(uint8_t* at, ItemRef ref);

// Names in records: length-prefixed, compared byte for byte.
bool library_names_equal(const unsigned char* a, const unsigned char* b);
