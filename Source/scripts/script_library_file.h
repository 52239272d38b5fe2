// The script library data file: one file of 64 KB blocks whose first block(s) hold a directory
// of named items, each item a chain of blocks linked through the directory's link table, with a
// bitmap of the blocks in use and a 64 by 64 thumbnail per item (three to a block). The whole
// directory stays in memory while the library is open and is written back when it changed.
// Rows, links and block numbers read from a file are checked before they are used, so a
// damaged file gives its numbered message and never reads or writes outside the directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TbxFileParamBlock.h"
#include "tbx_basics.h"

constexpr uint32_t kScriptLibraryFileType = fourcc("J4SD");
constexpr uint32_t kScriptLibraryCreator = fourcc("VOV1");
constexpr int32_t kLibraryBlockBytes = 65536;

// The directory of a new file.
constexpr int32_t kLibraryHeaderBytes = 30;
constexpr int16_t kNewEntryCapacity = 796;
constexpr int16_t kNewLinkCapacity = 3980;
constexpr uint32_t kNewEntriesOffset = 30;
constexpr uint32_t kNewLinksOffset = 41422;
constexpr int32_t kLibraryBitmapBytes = 8192;
constexpr int32_t kLibraryEntryBytes = 52;
constexpr int32_t kLibraryLinkBytes = 4;
constexpr int32_t kLibraryNameLimit = 31;
constexpr int16_t kLargestDirectoryBlocks = 100;
// Block numbers whose file position (block x 65536) a 32-bit position can reach.
constexpr uint32_t kAddressableBlocks = 32768;

// Thumbnail slots: a rectangle of four 16-bit values, then 64 rows of 64 pixels 0x00RRGGBB.
constexpr int32_t kThumbnailSide = 64;
constexpr int32_t kThumbnailBytes = 8 + 4 * kThumbnailSide * kThumbnailSide;  // 16392
constexpr int32_t kThumbnailsPerBlock = 3;

// Bits of an item's flag word.
constexpr uint16_t kItemFromStartup = 0x0001;    // the recording made from start-up
constexpr uint16_t kItemBeingRecorded = 0x0100;  // set until its session is committed

// Messages of string list 32.
enum ScriptLibraryMessage : int16_t {
  kScriptLibraryNoMemory = 2,
  kScriptLibraryDirectorySize = 3,
  kScriptLibraryNoDirectoryMemory = 4,
  kScriptLibraryReadFailed = 5,
  kScriptLibraryEntryCapacity = 6,
  kScriptLibraryEntryCount = 7,
  kScriptLibraryLinkCapacity = 8,
  kScriptLibraryBitmapOffset = 9,
  kScriptLibraryBadBlock = 11,
  kScriptLibraryBadRow = 12,
  kScriptLibraryNoFreeLink = 13,
  kScriptLibraryBadLink = 14,
  kScriptLibrarySeekPastEnd = 15,
  kScriptLibraryNotWritable = 16,
};

struct ScriptLibraryHeader {
  int16_t entry_count = 0;      // rows up to the last one that is not free
  int16_t entry_capacity = 0;
  int16_t link_capacity = 0;
  uint16_t directory_blocks = 0;
  uint16_t blocks_in_use = 0;   // one more than the highest block ever marked
  uint32_t entries_offset = 0;
  uint32_t links_offset = 0;
  uint32_t bitmap_offset = 0;
  uint32_t free_link_head = 0;  // directory offset of the first free link, 0 when none
  uint32_t free_thumbnail_head = 0;  // file position of the first free slot, 0 when none
};

struct ScriptLibraryEntry {
  unsigned char name[32] = {};  // length byte and at most 31 characters
  uint16_t first_link = 0;      // directory offsets, 0 when the item has no block
  uint16_t last_link = 0;
  int32_t length = 0;
  int32_t thumbnail_position = 0;
  int16_t format = 0;
  uint16_t item_flags = 0;
  uint32_t created = 0;  // seconds; 0 marks a free row
};

struct ScriptLibraryLink {
  uint16_t next = 0;   // directory offset of the next link, 0 at the chain's end
  uint16_t block = 0;
};

struct ScriptLibrary {
  TbxFileParamBlock file_block;       // the open file and its permission
  TbxFileParamBlock directory_block;  // used only to write the directory back
  ScriptLibraryHeader header;
  std::vector<ScriptLibraryEntry> entries;
  std::vector<ScriptLibraryLink> links;
  std::vector<uint8_t> bitmap;
  // The directory as read, so that bytes this program does not interpret are written back.
  std::vector<uint8_t> directory;
  uint8_t directory_changed = 0;
  int16_t use_count = 0;
  int16_t volume = 0;
  uint32_t folder = 0;
  std::string file_name;
};

// Makes the empty library in place of any file of the name, which it replaces only once it stands
// whole; nothing changes on failure.
void create_script_library_file(const unsigned char* name, int16_t volume, uint32_t folder);
// The open library, or none (after its message). A library already open is shared; asking for
// write access to one open read-only reopens its file.
ScriptLibrary* open_script_library(const unsigned char* name, int16_t volume, uint32_t folder, int8_t permission);
// Writes the directory back, closes the file and frees the library.
void close_script_library(ScriptLibrary* library);
void close_all_script_libraries();
const std::vector<ScriptLibrary*>& open_script_libraries();
void write_script_library_directory(ScriptLibrary* library);

// Directory rows. Every call with a row outside 0 .. entry_count - 1 shows message 12 and does
// nothing (accessors answer 0).
int16_t script_library_find_entry(const ScriptLibrary* library, const std::string& name);
void set_script_library_entry_name(ScriptLibrary* library, int16_t row, const std::string& name);
void set_script_library_entry_flags(ScriptLibrary* library, int16_t row, uint16_t bits);
void clear_script_library_entry_flags(ScriptLibrary* library, int16_t row, uint16_t bits);
int32_t script_library_item_length(const ScriptLibrary* library, int16_t row);
uint32_t script_library_item_created(const ScriptLibrary* library, int16_t row);
uint16_t script_library_item_flags(const ScriptLibrary* library, int16_t row);
void script_library_item_name(const ScriptLibrary* library, int16_t row, std::string* name);
bool script_library_item_name_and_thumbnail(const ScriptLibrary* library, int16_t row, std::string* name,
                                            bool* has_thumbnail);
int16_t count_script_library_items(const ScriptLibrary* library);
// Row of the n-th item counting from 0 with free rows skipped, or -1.
int16_t script_library_row_of_item(const ScriptLibrary* library, int16_t n);
// Gives the item's blocks, links and thumbnail slot back; the row keeps its name and time.
void free_script_library_item(ScriptLibrary* library, int16_t row);
void delete_script_library_entry(ScriptLibrary* library, int16_t row);
// A thumbnail block of kThumbnailBytes in this machine's order; read leaves it unchanged when
// the item has none.
void read_script_thumbnail(ScriptLibrary* library, int16_t row, std::vector<uint8_t>* thumbnail);
void store_script_thumbnail(ScriptLibrary* library, int16_t row, const std::vector<uint8_t>& thumbnail);

// --- What the item streams use --------------------------------------------------------------

// The first clear block of the bitmap, marked; 0 (the directory's own) when none is free.
uint16_t take_free_library_block(ScriptLibrary* library);
// The directory offset of a free link taken off the free list; 0 (message 13) when none.
uint16_t take_free_library_link(ScriptLibrary* library);
// The link at a directory offset, or null (message 14) for an offset outside the link table.
ScriptLibraryLink* library_link_at(ScriptLibrary* library, uint16_t offset);
// Whether the block is one of the file's (message 11 when not).
bool library_block_valid(const ScriptLibrary* library, uint16_t block);
void release_library_block(ScriptLibrary* library, uint16_t block);
void release_library_link(ScriptLibrary* library, uint16_t offset);
// The row, or null after message 12.
ScriptLibraryEntry* library_entry(ScriptLibrary* library, int16_t row);
// Reads or writes kLibraryBlockBytes of a block through the parameter block; a block the file
// does not reach yet reads as zeros.
bool read_library_block(ScriptLibrary* library, uint16_t block, uint8_t* buffer);
bool write_library_block(ScriptLibrary* library, TbxFileParamBlock* pb, uint16_t block, const uint8_t* buffer);
