/*
 * Keeps a script library data file, whose leading blocks hold a big-endian directory: a header, a
 * table of script rows, a table of links and a bitmap of taken blocks. Opening decodes that
 * directory into native tables in a ScriptLibrary; edits change the tables and set
 * directory_changed, and write_script_library_directory encodes them back. A script's contents
 * hang on its row as a chain of links, each naming one block, while unused links and thumbnail
 * slots form free lists. Block and thumbnail bytes go straight to the file, so a change to them is
 * complete only once the directory is written too.
 */
#include "scripts/script_library_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/dialogs/alerts.h"
#include "app/files/volumes.h"
#include "files/safe_file_write.h"
#include "scripts/script_library.h"
#include "scripts/session_writer_internal.h"
#include "tbx_file.h"
#include "TbxFileInfo.h"

namespace {

// Owns the open records, newest first. A record enters once open_script_library has accepted its
// file and leaves in close_script_library, which also deletes it.
std::vector<ScriptLibrary*>& library_list() {
  static std::vector<ScriptLibrary*> libraries;
  return libraries;
}

// The header takes 30 bytes, and encode_header mirrors these offsets, so the two must change
// together. The counts are cast to signed, so a stored 0x8000 becomes -32768 and adopt_directory
// turns it away as out of range.
void decode_header(const uint8_t* in, ScriptLibraryHeader* h) {
  h->entry_count = static_cast<int16_t>(get_be(in, 2));
  h->entry_capacity = static_cast<int16_t>(get_be(in + 2, 2));
  h->link_capacity = static_cast<int16_t>(get_be(in + 4, 2));
  h->directory_blocks = static_cast<uint16_t>(get_be(in + 6, 2));
  h->blocks_in_use = static_cast<uint16_t>(get_be(in + 8, 2));
  h->entries_offset = get_be(in + 10, 4);
  h->links_offset = get_be(in + 14, 4);
  h->bitmap_offset = get_be(in + 18, 4);
  h->free_link_head = get_be(in + 22, 4);
  h->free_thumbnail_head = get_be(in + 26, 4);
}

void encode_header(const ScriptLibraryHeader& h, uint8_t* out) {
  put_be(out, static_cast<uint16_t>(h.entry_count), 2);
  put_be(out + 2, static_cast<uint16_t>(h.entry_capacity), 2);
  put_be(out + 4, static_cast<uint16_t>(h.link_capacity), 2);
  put_be(out + 6, h.directory_blocks, 2);
  put_be(out + 8, h.blocks_in_use, 2);
  put_be(out + 10, h.entries_offset, 4);
  put_be(out + 14, h.links_offset, 4);
  put_be(out + 18, h.bitmap_offset, 4);
  put_be(out + 22, h.free_link_head, 4);
  put_be(out + 26, h.free_thumbnail_head, 4);
}

// A row takes 52 bytes: the name field up to byte 32, then numbers in big-endian order. The name
// is copied as bytes, since its first byte is a length and the rest are characters. encode_entry
// must keep the same offsets.
void decode_entry(const uint8_t* in, ScriptLibraryEntry* e) {
  std::memcpy(e->name, in, sizeof e->name);
  e->first_link = static_cast<uint16_t>(get_be(in + 32, 2));
  e->last_link = static_cast<uint16_t>(get_be(in + 34, 2));
  e->length = static_cast<int32_t>(get_be(in + 36, 4));
  e->thumbnail_position = static_cast<int32_t>(get_be(in + 40, 4));
  e->format = static_cast<int16_t>(get_be(in + 44, 2));
  e->item_flags = static_cast<uint16_t>(get_be(in + 46, 2));
  e->created = get_be(in + 48, 4);
}

void encode_entry(const ScriptLibraryEntry& e, uint8_t* out) {
  std::memcpy(out, e.name, sizeof e.name);
  put_be(out + 32, e.first_link, 2);
  put_be(out + 34, e.last_link, 2);
  put_be(out + 36, static_cast<uint32_t>(e.length), 4);
  put_be(out + 40, static_cast<uint32_t>(e.thumbnail_position), 4);
  put_be(out + 44, static_cast<uint16_t>(e.format), 2);
  put_be(out + 46, e.item_flags, 2);
  put_be(out + 48, e.created, 4);
}

// The new file's directory block, in file order.
std::vector<uint8_t> empty_directory() {
  std::vector<uint8_t> d(kLibraryBlockBytes, 0);
  ScriptLibraryHeader h;
  h.entry_capacity = kNewEntryCapacity;
  h.link_capacity = kNewLinkCapacity;
  h.directory_blocks = 1;
  h.blocks_in_use = 1;
  h.entries_offset = kNewEntriesOffset;
  h.links_offset = kNewLinksOffset;
  h.bitmap_offset = kLibraryBlockBytes - kLibraryBitmapBytes;
  // Free links are named by their byte offset from the start of the directory, so the head is the
  // offset of the first link and 0 can mean that none is left.
  h.free_link_head = kNewLinksOffset;
  encode_header(h, d.data());
  // Chains all links in file order. With the table at offset 1000 and 4-byte links, link 0 holds
  // 1004, link 1 holds 1008 and the last holds 0, which ends the list. Their block fields stay 0.
  for (int32_t i = 0; i < kNewLinkCapacity; ++i) {
    const uint32_t next = i + 1 < kNewLinkCapacity ? kNewLinksOffset + kLibraryLinkBytes * (i + 1) : 0;
    put_be(d.data() + kNewLinksOffset + kLibraryLinkBytes * i, next, 2);
  }
  d[h.bitmap_offset] = 1;  // block 0, the directory
  return d;
}

// Reads or writes count bytes at an absolute position and fills in the caller's parameter block
// for it. The position is 64 bits wide so that the sum cannot wrap before it is compared with the
// largest 32-bit file position. A write that stores fewer bytes than asked counts as failed.
bool file_io(ScriptLibrary* library, TbxFileParamBlock* pb, bool write, int64_t position, void* buffer, int32_t count) {
  if (position < 0 || position + count > INT32_MAX) return false;
  pb->refNum = library->file_block.refNum;
  pb->buffer = buffer;
  pb->requestCount = count;
  pb->positionMode = kTbxFsFromStart;
  pb->positionOffset = static_cast<int32_t>(position);
  const TbxResult r = write ? tbx_pb_write(pb) : tbx_pb_read(pb);
  if (!write && r == kTbxEofErr) {
    // A block taken but not written yet lies beyond the file's end: it reads as zeros.
    std::memset(static_cast<uint8_t*>(buffer) + std::max(0, pb->actualCount), 0,
                static_cast<size_t>(count - std::max(0, pb->actualCount)));
    // The caller's parameter block must report success as well, because reading past the end is a
    // normal case here.
    pb->result = 0;
    return true;
  }
  return r == 0 && pb->actualCount == count;
}

// A refNum of 0 means no open file, so closing twice does nothing.
void close_file(ScriptLibrary* library) {
  if (library->file_block.refNum) tbx_close_file(library->file_block.refNum);
  library->file_block.refNum = 0;
}

// Converts the directory read from the file and checks that every table lies inside it. The
// offsets are checked too (the tables may not overlap the header or run past the bitmap), so
// that no row or link of a damaged file is looked for outside the directory.
int16_t adopt_directory(ScriptLibrary* l) {
  const uint8_t* d = l->directory.data();
  const auto size = static_cast<int64_t>(l->directory.size());
  ScriptLibraryHeader& h = l->header;
  decode_header(d, &h);
  // The bitmap fills the end of the directory, so both tables have to stop where it starts.
  const int64_t table_end = size - kLibraryBitmapBytes;
  // The sums are done in 64 bits: an offset near the top of the 32-bit range gives a sum past
  // table_end instead of wrapping round to a small one.
  if (h.entry_capacity < 1 || h.entry_capacity > (size - 8222) / 56 || h.entries_offset < kLibraryHeaderBytes ||
      h.entries_offset + static_cast<int64_t>(kLibraryEntryBytes) * h.entry_capacity > table_end)
    return kScriptLibraryEntryCapacity;
  if (h.entry_count < 0 || h.entry_count > h.entry_capacity) return kScriptLibraryEntryCount;
  // The link table must also end within the first 65536 bytes, because rows and links store link
  // offsets in 16 bits. A link at 65536 would be stored as 0, which means the end of a chain.
  if (h.link_capacity < 1 || h.link_capacity > (size - 52 * h.entry_capacity - 8222) / 4 ||
      h.links_offset < kLibraryHeaderBytes ||
      h.links_offset + static_cast<int64_t>(kLibraryLinkBytes) * h.link_capacity > table_end ||
      h.links_offset + static_cast<int64_t>(kLibraryLinkBytes) * h.link_capacity > 65536)
    return kScriptLibraryLinkCapacity;
  if (h.bitmap_offset != table_end) return kScriptLibraryBitmapOffset;
  // Rows are decoded up to the capacity, not just up to entry_count, because the directory is
  // written back with its whole row table.
  l->entries.assign(static_cast<size_t>(h.entry_capacity), ScriptLibraryEntry{});
  for (int32_t i = 0; i < h.entry_capacity; ++i) {
    decode_entry(d + h.entries_offset + kLibraryEntryBytes * i, &l->entries[i]);
    // The length byte comes from the file; capping it keeps later uses of the name inside the name
    // field.
    l->entries[i].name[0] = std::min<unsigned char>(l->entries[i].name[0], kLibraryNameLimit);
  }
  l->links.assign(static_cast<size_t>(h.link_capacity), ScriptLibraryLink{});
  for (int32_t i = 0; i < h.link_capacity; ++i) {
    const uint8_t* p = d + h.links_offset + kLibraryLinkBytes * i;
    l->links[i].next = static_cast<uint16_t>(get_be(p, 2));
    l->links[i].block = static_cast<uint16_t>(get_be(p + 2, 2));
  }
  l->bitmap.assign(d + h.bitmap_offset, d + h.bitmap_offset + kLibraryBitmapBytes);
  return 0;
}

// Bits count from the lowest: block 10 is bit 2 of byte 1, mask 0x04. There is no range check, so
// callers bound the block number first.
bool bit_set(const std::vector<uint8_t>& bitmap, uint32_t block) { return bitmap[block / 8] & (1u << (block % 8)); }

// The common gate for row numbers: 0 to entry_count - 1 pass, anything else, or a null library,
// shows a message and gives null. A free row (created 0) inside that range passes too. The result
// points into the library's own table, so whoever writes through it must also set
// directory_changed.
ScriptLibraryEntry* checked_row(const ScriptLibrary* library, int16_t row) {
  if (!library || row < 0 || row >= library->header.entry_count) {
    show_script_message(kScriptLibraryBadRow);
    return nullptr;
  }
  return const_cast<ScriptLibraryEntry*>(&library->entries[static_cast<size_t>(row)]);
}

// The first byte is the length: 3, 'F', 'o', 'g' gives "Fog".
std::string name_of(const ScriptLibraryEntry& e) {
  return std::string(reinterpret_cast<const char*>(e.name + 1), std::min<size_t>(e.name[0], kLibraryNameLimit));
}

// A thumbnail begins with four 16-bit values and goes on in 32-bit words, so the two parts are
// converted at different widths. The word loop needs kThumbnailBytes to be a multiple of 4, or its
// last step would run past the end. thumbnail_to_native is the exact reverse.
void thumbnail_to_file_order(const uint8_t* in, uint8_t* out) {
  for (int i = 0; i < 4; ++i) {
    int16_t v;
    std::memcpy(&v, in + 2 * i, 2);
    put_be(out + 2 * i, static_cast<uint16_t>(v), 2);
  }
  for (int32_t i = 8; i < kThumbnailBytes; i += 4) {
    uint32_t v;
    std::memcpy(&v, in + i, 4);
    put_be(out + i, v, 4);
  }
}

void thumbnail_to_native(const uint8_t* in, uint8_t* out) {
  for (int i = 0; i < 4; ++i) {
    const auto v = static_cast<int16_t>(get_be(in + 2 * i, 2));
    std::memcpy(out + 2 * i, &v, 2);
  }
  for (int32_t i = 8; i < kThumbnailBytes; i += 4) {
    const uint32_t v = get_be(in + i, 4);
    std::memcpy(out + i, &v, 4);
  }
}

// A thumbnail position read from the file must be one of the three slots of a block in use
// beyond the directory, or the slot's bytes would land on the directory or an item.
bool thumbnail_slot_valid(const ScriptLibrary* library, uint32_t position) {
  // A position splits into a block and an offset in it: block 5 plus one thumbnail's length is
  // slot 1 of block 5. An offset that is no multiple of the thumbnail size, or that lies past the
  // last slot, fails. The block is bounded before bit_set uses it as an index.
  const uint32_t block = position / kLibraryBlockBytes;
  const uint32_t offset = position % kLibraryBlockBytes;
  return block >= library->header.directory_blocks && block < library->header.blocks_in_use &&
         block < kAddressableBlocks && bit_set(library->bitmap, block) && offset % kThumbnailBytes == 0 &&
         offset / kThumbnailBytes < static_cast<uint32_t>(kThumbnailsPerBlock);
}

}  // namespace

// This is the live list, not a copy: opening or closing a library changes it, so it must not be
// walked while closing its members.
const std::vector<ScriptLibrary*>& open_script_libraries() { return library_list(); }

void create_script_library_file(const unsigned char* name, int16_t volume, uint32_t folder) {
  // Made whole beside an earlier file of the name, which it replaces only then: a write that fails
  // keeps that library and its scripts.
  make_located_file_safely(volume, folder, name, [](const FileLocation& made) {
    TbxFileInfo kind;
    kind.type = kScriptLibraryFileType;
    kind.creator = kScriptLibraryCreator;
    tbx_set_file_info(&made, &kind);  // a file system without extended attributes keeps none
    std::vector<uint8_t> block;
    try {
      block = empty_directory();
    } catch (const std::bad_alloc&) {
      return false;
    }
    int16_t ref = 0;
    if (tbx_open_data_fork(made.volume, made.parentId, made.name, kTbxPermReadWrite, &ref) != 0) return false;
    TbxFileParamBlock pb;
    pb.refNum = ref;
    pb.buffer = block.data();
    pb.requestCount = kLibraryBlockBytes;
    pb.positionMode = kTbxFsFromStart;
    pb.positionOffset = 0;
    // The length is set before the block is written, and a failure or a short write makes the
    // whole creation fail.
    const bool written = tbx_set_eof(ref, kLibraryBlockBytes) == 0 && tbx_pb_write(&pb) == 0 &&
                         pb.actualCount == kLibraryBlockBytes;
    tbx_close_file(ref);
    flush_volume(made.volume);
    return written;
  });
}

// Gives the one record for a file that is already open, or opens and checks the file and adds a
// new record. A null result means that the file is not open with the permission asked for.
ScriptLibrary* open_script_library(const unsigned char* name, int16_t volume, uint32_t folder, int8_t permission) {
  if (!name) return nullptr;
  const std::string file_name(reinterpret_cast<const char*>(name + 1), name[0]);
  for (ScriptLibrary* open : library_list()) {
    if (open->volume != volume || open->folder != folder || open->file_name != file_name) continue;
    // A library whose file was deleted or replaced outside the program is not the file asked
    // for: its scripts are gone from the disk. It is left to the owners that still hold it and
    // the file is opened anew.
    if (!tbx_open_file_still_named(open->file_block.refNum)) continue;
    // A request to read is met by whatever access the library has; any other request needs the
    // same permission, or the file is reopened below.
    if (open->file_block.permission == permission || permission == kTbxPermRead) return open;
    // The file is reopened under the same record, so pointers held elsewhere stay good and
    // directory changes not yet written are kept. Both parameter blocks must get the new refNum,
    // since the old one is closed.
    tbx_close_file(open->file_block.refNum);
    int16_t ref = 0;
    if (tbx_open_data_fork(volume, folder, name, permission, &ref) == 0) {
      open->file_block.refNum = ref;
      open->file_block.permission = permission;
      open->directory_block.refNum = ref;
      return open;
    }
    // The library stays usable for reading.
    open->file_block.refNum = 0;
    if (tbx_open_data_fork(volume, folder, name, kTbxPermRead, &ref) == 0) {
      open->file_block.refNum = ref;
      open->file_block.permission = kTbxPermRead;
      open->directory_block.refNum = ref;
    }
    // The record stays in the list for its other holders, though this caller does not get the
    // access it asked for.
    return nullptr;
  }
  auto* l = new (std::nothrow) ScriptLibrary;
  if (!l) {
    show_script_message(kScriptLibraryNoMemory);
    return nullptr;
  }
  int16_t ref = 0;
  // A file that cannot be opened gives null without a message, unlike the refusals below.
  if (tbx_open_data_fork(volume, folder, name, permission, &ref) != 0) {
    delete l;
    return nullptr;
  }
  l->file_block.refNum = ref;
  l->file_block.permission = permission;
  uint8_t head[kLibraryHeaderBytes] = {};
  // The record is not in the list yet, so refusing it takes no more than closing its file and
  // deleting it.
  const auto refuse = [&](int16_t message) -> ScriptLibrary* {
    if (message) show_script_message(message);
    close_file(l);
    delete l;
    return nullptr;
  };
  // An empty file is not a read failure here: file_io supplies zeros, and a directory of 0 blocks
  // is then refused.
  if (!file_io(l, &l->file_block, false, 0, head, sizeof head)) return refuse(kScriptLibraryReadFailed);
  decode_header(head, &l->header);
  // The field is unsigned in the file; a value read as negative is out of range as well.
  if (static_cast<int16_t>(l->header.directory_blocks) < 0 || l->header.directory_blocks > kLargestDirectoryBlocks ||
      l->header.directory_blocks == 0)
    return refuse(kScriptLibraryDirectorySize);
  try {
    l->directory.assign(static_cast<size_t>(l->header.directory_blocks) * kLibraryBlockBytes, 0);
  } catch (const std::bad_alloc&) {
    return refuse(kScriptLibraryNoDirectoryMemory);
  }
  // Read directly instead of through file_io, which would fill a directory cut short with zeros;
  // here that file is refused.
  TbxFileParamBlock pb = l->file_block;
  pb.buffer = l->directory.data();
  pb.requestCount = static_cast<int32_t>(l->directory.size());
  pb.positionMode = kTbxFsFromStart;
  pb.positionOffset = 0;
  if (tbx_pb_read(&pb) != 0 || pb.actualCount != pb.requestCount) return refuse(kScriptLibraryReadFailed);
  l->volume = volume;
  l->folder = folder;
  l->file_name = file_name;
  // Directory writes get a parameter block of their own, whose result
  // write_script_library_directory looks at before it starts another write.
  l->directory_block = l->file_block;
  if (const int16_t bad = adopt_directory(l)) return refuse(bad);
  library_list().insert(library_list().begin(), l);
  return l;
}

void write_script_library_directory(ScriptLibrary* library) {
  // Only a write still in progress holds the next one back: after a failed write the directory
  // is tried again, so that it is not lost for good by one full disk.
  if (!library || !library->directory_changed || library->directory_block.result == kTbxPbInProgress) return;
  const ScriptLibraryHeader& h = library->header;
  uint8_t* d = library->directory.data();
  // The tables go back to the offsets adopt_directory checked on opening, so encoding stays inside
  // the directory buffer.
  encode_header(h, d);
  for (int32_t i = 0; i < h.entry_capacity; ++i) encode_entry(library->entries[i], d + h.entries_offset + kLibraryEntryBytes * i);
  for (int32_t i = 0; i < h.link_capacity; ++i) {
    uint8_t* p = d + h.links_offset + kLibraryLinkBytes * i;
    put_be(p, library->links[i].next, 2);
    put_be(p + 2, library->links[i].block, 2);
  }
  std::memcpy(d + h.bitmap_offset, library->bitmap.data(), kLibraryBitmapBytes);
  if (file_io(library, &library->directory_block, true, 0, d, static_cast<int32_t>(library->directory.size())))
    library->directory_changed = 0;
}

// Ends a library for all its holders: their pointers are invalid afterwards. The directory has to
// be written before close_file, as the write needs the open refNum.
void close_script_library(ScriptLibrary* library) {
  if (!library) return;
  auto& all = library_list();
  // The program's hold on the library in use goes first, so that no later load or write of the
  // scripts reaches the freed record; giving it up may close the library already.
  if (library == current_script_item()) {
    close_script_library();
    if (std::find(all.begin(), all.end(), library) == all.end()) return;
  }
  auto& pending = pending_library_items();
  // Taken off the pending list as well, so that no later pass over that list meets the freed
  // record.
  pending.erase(std::remove(pending.begin(), pending.end(), library), pending.end());
  write_script_library_directory(library);
  close_file(library);
  all.erase(std::remove(all.begin(), all.end(), library), all.end());
  delete library;
}

// Takes the front one each time, because closing erases it from the list and would invalidate an
// iterator.
void close_all_script_libraries() {
  while (!library_list().empty()) close_script_library(library_list().front());
}

// Callers that change the row through this pointer must set directory_changed themselves.
ScriptLibraryEntry* library_entry(ScriptLibrary* library, int16_t row) { return checked_row(library, row); }

// Names are compared byte for byte, so case matters, and the lowest matching row wins. Free rows
// are skipped. A name longer than kLibraryNameLimit never matches, as stored names are cut to that
// length.
int16_t script_library_find_entry(const ScriptLibrary* library, const std::string& name) {
  if (!library) return -1;
  for (int16_t row = 0; row < library->header.entry_count; ++row) {
    const ScriptLibraryEntry& e = library->entries[static_cast<size_t>(row)];
    if (e.created != 0 && name_of(e) == name) return row;
  }
  return -1;
}

void set_script_library_entry_name(ScriptLibrary* library, int16_t row, const std::string& name) {
  ScriptLibraryEntry* e = checked_row(library, row);
  if (!e) return;
  const size_t n = std::min<size_t>(name.size(), kLibraryNameLimit);
  // The whole field is cleared first, so that "Fog" written over "Sunset" leaves no "set" behind
  // in the file.
  std::memset(e->name, 0, sizeof e->name);
  e->name[0] = static_cast<unsigned char>(n);
  std::memcpy(e->name + 1, name.data(), n);
  library->directory_changed = 1;
}

// Adds bits to those already set; like the other row edits it reaches the file with the next
// directory write.
void set_script_library_entry_flags(ScriptLibrary* library, int16_t row, uint16_t bits) {
  if (ScriptLibraryEntry* e = checked_row(library, row)) {
    e->item_flags |= bits;
    library->directory_changed = 1;
  }
}

void clear_script_library_entry_flags(ScriptLibrary* library, int16_t row, uint16_t bits) {
  if (ScriptLibraryEntry* e = checked_row(library, row)) {
    // Only the given bits go: flags 0x0005 with bits 0x0004 become 0x0001.
    e->item_flags &= static_cast<uint16_t>(~bits);
    library->directory_changed = 1;
  }
}

// A result of 0 can mean an empty item or a bad row; the bad row has also shown a message.
int32_t script_library_item_length(const ScriptLibrary* library, int16_t row) {
  const ScriptLibraryEntry* e = checked_row(library, row);
  return e ? e->length : 0;
}

// 0 also marks a free row, which is how the searches and counts here tell it from a script.
uint32_t script_library_item_created(const ScriptLibrary* library, int16_t row) {
  const ScriptLibraryEntry* e = checked_row(library, row);
  return e ? e->created : 0;
}

uint16_t script_library_item_flags(const ScriptLibrary* library, int16_t row) {
  const ScriptLibraryEntry* e = checked_row(library, row);
  return e ? e->item_flags : 0;
}

// On a bad row *name keeps what it held.
void script_library_item_name(const ScriptLibrary* library, int16_t row, std::string* name) {
  const ScriptLibraryEntry* e = checked_row(library, row);
  if (e && name) *name = name_of(*e);
}

// Either output may be null when the caller does not need it. Position 0 can stand for "no
// thumbnail" because the directory lies there.
bool script_library_item_name_and_thumbnail(const ScriptLibrary* library, int16_t row, std::string* name,
                                            bool* has_thumbnail) {
  const ScriptLibraryEntry* e = checked_row(library, row);
  if (!e) return false;
  if (name) *name = name_of(*e);
  if (has_thumbnail) *has_thumbnail = e->thumbnail_position != 0;
  return true;
}

// entry_count includes the gaps that deleted scripts leave, so the scripts are counted row by row.
int16_t count_script_library_items(const ScriptLibrary* library) {
  if (!library) return 0;
  int16_t count = 0;
  for (int16_t row = 0; row < library->header.entry_count; ++row)
    if (library->entries[static_cast<size_t>(row)].created != 0) ++count;
  return count;
}

// Turns the n-th script, from 0, into its row by moving the target one further for each free row
// met. With rows used, free, used, used and n = 1, the free row 1 moves the target to 2, and row 2
// is the answer; n = 3 ends at 4, past the table, and gives -1.
int16_t script_library_row_of_item(const ScriptLibrary* library, int16_t n) {
  if (!library || n < 0) return -1;
  int32_t target = n;
  for (int32_t row = 0; row < library->header.entry_count && row <= target; ++row)
    if (library->entries[static_cast<size_t>(row)].created == 0) ++target;
  return target < library->header.entry_count ? static_cast<int16_t>(target) : -1;
}

// Passes the directory's own blocks too; writing and releasing turn those away separately.
bool library_block_valid(const ScriptLibrary* library, uint16_t block) {
  if (block < library->header.blocks_in_use) return true;
  show_script_message(kScriptLibraryBadBlock);
  return false;
}

// Links are named by directory offset, not by index. With the table at 1000, offset 1008 is link
// 2, while 1010 falls inside a link and is refused. Offset 0 is refused with a message, so callers
// test for the end of a chain before they ask.
ScriptLibraryLink* library_link_at(ScriptLibrary* library, uint16_t offset) {
  const uint32_t start = library->header.links_offset;
  if (offset < start || (offset - start) % kLibraryLinkBytes != 0 ||
      (offset - start) / kLibraryLinkBytes >= static_cast<uint32_t>(library->header.link_capacity)) {
    show_script_message(kScriptLibraryBadLink);
    return nullptr;
  }
  return &library->links[(offset - start) / kLibraryLinkBytes];
}

uint16_t take_free_library_block(ScriptLibrary* library) {
  // Block 0 is the directory's: "none free" can never hand it out as an item's block. Blocks
  // whose position a 32-bit file position cannot reach count as taken.
  for (uint32_t block = library->header.directory_blocks; block < kAddressableBlocks; ++block) {
    if (bit_set(library->bitmap, block)) continue;
    library->bitmap[block / 8] |= static_cast<uint8_t>(1u << (block % 8));
    // blocks_in_use is one past the highest block ever taken. Taking block 5 when it is 5 makes it
    // 6; reusing block 3 leaves it alone.
    if (library->header.blocks_in_use <= block) library->header.blocks_in_use = static_cast<uint16_t>(block + 1);
    library->directory_changed = 1;
    return static_cast<uint16_t>(block);
  }
  return 0;
}

// Takes the first link off the free list and returns its offset, or 0 when there is none. The link
// comes back with next 0, ready to end a chain; the caller fills in its block.
uint16_t take_free_library_link(ScriptLibrary* library) {
  const auto head = static_cast<uint16_t>(library->header.free_link_head);
  // The header keeps the head in 32 bits but links are named in 16, so the full value is tested:
  // 0x10004 would otherwise pass as link offset 4.
  if (head == 0 || library->header.free_link_head > 0xFFFF) {
    show_script_message(kScriptLibraryNoFreeLink);
    return 0;
  }
  ScriptLibraryLink* link = library_link_at(library, head);
  if (!link) return 0;
  library->header.free_link_head = link->next;
  link->next = 0;
  library->directory_changed = 1;
  return head;
}

// Clears the bit only: the block's bytes stay in the file and blocks_in_use does not go down. The
// directory's blocks are refused, since a freed one could be handed out for a script's data.
void release_library_block(ScriptLibrary* library, uint16_t block) {
  if (block < library->header.directory_blocks || !library_block_valid(library, block)) return;
  library->bitmap[block / 8] &= static_cast<uint8_t>(~(1u << (block % 8)));
  library->directory_changed = 1;
}

void release_library_link(ScriptLibrary* library, uint16_t offset) {
  ScriptLibraryLink* link = library_link_at(library, offset);
  if (!link) return;
  // The link goes to the front of the free list, so the one released last is taken first.
  link->next = static_cast<uint16_t>(library->header.free_link_head);
  link->block = 0;
  library->header.free_link_head = offset;
  library->directory_changed = 1;
}

bool read_library_block(ScriptLibrary* library, uint16_t block, uint8_t* buffer) {
  // Works on a copy of the parameter block, so the library's own keeps its state. The buffer must
  // hold a whole block.
  TbxFileParamBlock pb = library->file_block;
  return file_io(library, &pb, false, static_cast<int64_t>(block) * kLibraryBlockBytes, buffer, kLibraryBlockBytes);
}

bool write_library_block(ScriptLibrary* library, TbxFileParamBlock* pb, uint16_t block, const uint8_t* buffer) {
  // Directory blocks are refused, because item data written there would destroy the tables.
  if (!library_block_valid(library, block) || block < library->header.directory_blocks) return false;
  return file_io(library, pb, true, static_cast<int64_t>(block) * kLibraryBlockBytes, const_cast<uint8_t*>(buffer),
                 kLibraryBlockBytes);
}

// Gives back a row's blocks, links and thumbnail slot but keeps the row with its name, flags and
// date; delete_script_library_entry clears those too.
void free_script_library_item(ScriptLibrary* library, int16_t row) {
  ScriptLibraryEntry* e = checked_row(library, row);
  if (!e) return;
  // A damaged chain may loop: no chain is longer than the link table.
  std::vector<uint16_t> chain;
  // The chain is collected before anything is released, because releasing a link overwrites the
  // next field that the walk follows.
  for (uint16_t at = e->first_link; at != 0 && chain.size() < library->links.size();) {
    ScriptLibraryLink* link = library_link_at(library, at);
    if (!link) break;
    chain.push_back(at);
    at = link->next;
  }
  // Blocks go before links: releasing a link sets its block to 0, and the block number would be
  // lost.
  for (uint16_t at : chain) release_library_block(library, library->links[(at - library->header.links_offset) / 4].block);
  for (uint16_t at : chain) release_library_link(library, at);
  // The free thumbnail slots are chained inside the file itself: the first four bytes of the slot
  // take the old head, and the slot becomes the new head only if that write worked.
  if (e->thumbnail_position != 0 && thumbnail_slot_valid(library, static_cast<uint32_t>(e->thumbnail_position))) {
    uint8_t head[4];
    put_be(head, library->header.free_thumbnail_head, 4);
    TbxFileParamBlock pb = library->file_block;
    if (file_io(library, &pb, true, e->thumbnail_position, head, sizeof head))
      library->header.free_thumbnail_head = static_cast<uint32_t>(e->thumbnail_position);
  }
  e->first_link = e->last_link = 0;
  e->length = e->thumbnail_position = 0;
  library->directory_changed = 1;
}

void delete_script_library_entry(ScriptLibrary* library, int16_t row) {
  ScriptLibraryEntry* e = checked_row(library, row);
  if (!e) return;
  free_script_library_item(library, row);
  *e = ScriptLibraryEntry{};
  // Only free rows at the end are cut off. A gap in the middle stays, so the other scripts keep
  // their row numbers. With 5 rows and row 3 already free, deleting row 4 brings the count down to
  // 3.
  ScriptLibraryHeader& h = library->header;
  while (h.entry_count > 0 && library->entries[static_cast<size_t>(h.entry_count - 1)].created == 0) --h.entry_count;
  library->directory_changed = 1;
}

void read_script_thumbnail(ScriptLibrary* library, int16_t row, std::vector<uint8_t>* thumbnail) {
  ScriptLibraryEntry* e = checked_row(library, row);
  if (!e || e->thumbnail_position == 0 || !thumbnail) return;
  if (!thumbnail_slot_valid(library, static_cast<uint32_t>(e->thumbnail_position))) return;
  // Read into a buffer of its own first, so that a failed read leaves the caller's thumbnail as it
  // was.
  std::vector<uint8_t> stored(kThumbnailBytes);
  TbxFileParamBlock pb = library->file_block;
  if (!file_io(library, &pb, false, e->thumbnail_position, stored.data(), kThumbnailBytes)) return;
  thumbnail->assign(kThumbnailBytes, 0);
  thumbnail_to_native(stored.data(), thumbnail->data());
}

// Reuses the script's own slot, else takes the first free slot, else cuts a new block into slots.
// A thumbnail shorter than kThumbnailBytes is ignored, and bytes beyond that size are not stored.
void store_script_thumbnail(ScriptLibrary* library, int16_t row, const std::vector<uint8_t>& thumbnail) {
  ScriptLibraryEntry* e = checked_row(library, row);
  if (!e || thumbnail.size() < static_cast<size_t>(kThumbnailBytes)) return;
  ScriptLibraryHeader& h = library->header;
  // A stored position that is no real slot is treated as no thumbnail, so that the picture is not
  // written over other data.
  if (e->thumbnail_position != 0 && !thumbnail_slot_valid(library, static_cast<uint32_t>(e->thumbnail_position)))
    e->thumbnail_position = 0;
  // A free-slot list that leads outside the slots is dropped; new slots are taken instead.
  if (h.free_thumbnail_head != 0 && !thumbnail_slot_valid(library, h.free_thumbnail_head)) h.free_thumbnail_head = 0;
  if (e->thumbnail_position == 0) {
    if (h.free_thumbnail_head == 0) {
      const uint16_t block = take_free_library_block(library);
      if (block == 0) return;
      std::vector<uint8_t> slots;
      try {
        slots.assign(kLibraryBlockBytes, 0);
      } catch (const std::bad_alloc&) {
        return;
      }
      // With three slots, slot 0 holds 0, slot 1 leads to slot 0 and slot 2 to slot 1, so they are
      // handed out in the order 2, 1, 0.
      const uint32_t base = static_cast<uint32_t>(block) * kLibraryBlockBytes;
      // Each slot's first word leads to the one before; the last becomes the head.
      for (int32_t i = 1; i < kThumbnailsPerBlock; ++i) put_be(slots.data() + i * kThumbnailBytes, base + (i - 1) * kThumbnailBytes, 4);
      TbxFileParamBlock pb = library->file_block;
      // The block must be in the file before the head points into it, because the next link is
      // read back from there.
      if (!write_library_block(library, &pb, block, slots.data())) return;
      h.free_thumbnail_head = base + (kThumbnailsPerBlock - 1) * kThumbnailBytes;
    }
    // The link to the next free slot lies in the slot's first bytes, so it has to be read before
    // the picture overwrites them.
    uint8_t next[4] = {};
    TbxFileParamBlock pb = library->file_block;
    if (!file_io(library, &pb, false, h.free_thumbnail_head, next, sizeof next)) return;
    e->thumbnail_position = static_cast<int32_t>(h.free_thumbnail_head);
    h.free_thumbnail_head = get_be(next, 4);
    library->directory_changed = 1;
  }
  std::vector<uint8_t> stored(kThumbnailBytes);
  thumbnail_to_file_order(thumbnail.data(), stored.data());
  TbxFileParamBlock pb = library->file_block;
  file_io(library, &pb, true, e->thumbnail_position, stored.data(), kThumbnailBytes);
  library->directory_changed = 1;
}
