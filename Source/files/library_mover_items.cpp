// What the library mover does to the items of its libraries. In a resource file an item is a
// resource of the kind's type named by the item, with companions of the same name and, for looks
// and scripts, a run of unnamed chunks at the ids after its own; in an item library it is a
// top-level item record with its members, tiles, thumbnail and mask; in a script library it is
// a named entry with its thumbnail.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/files/resource_file_scopes.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "brushes/looks/look_library.h"
#include "content/gradients/gradient_library.h"
#include "content/item_library_file.h"
#include "files/library_mover.h"
#include "scripts/library_item_streams.h"
#include "scripts/script_library.h"
#include "scripts/script_library_file.h"
#include "scripts/session_script.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

// Item of string list 1 holding the one gradient name that delete_library_resources refuses to
// remove from the gradient library's own file.
constexpr int16_t kBuiltInGradientName = 339;
constexpr uint32_t kLookItemType = fourcc("BLKS");
constexpr int32_t kEntryCopyPiece = 256;
// A group's body is followed by one 8-byte reference per member, an image's by one 4-byte block
// number per tile; copy_folder_item uses both sizes to check and walk the array.
constexpr int32_t kItemRefBytes = 8;

// Automatic loading off for the scope: finding a resource reads only its map entry.
class LoadingOff {
 public:
  // The earlier setting is kept and put back, not simply switched on, so one scope may open inside
  // another without turning loading on too early.
  LoadingOff() : was_(tbx_resource_loading()) { tbx_set_resource_loading(0); }
  ~LoadingOff() { tbx_set_resource_loading(was_ ? 1 : 0); }
  LoadingOff(const LoadingOff&) = delete;
  LoadingOff& operator=(const LoadingOff&) = delete;

 private:
  bool was_;
};

// A copy of the resource's data the caller owns, or null.
TbxHandle data_copy(TbxHandle resource) {
  // The data is loaded explicitly, so this works on a handle found while automatic loading was
  // off. The resource's own memory is released once the copy exists, so a caller that needs the id
  // reads it before calling.
  if (!resource) return nullptr;
  tbx_load_resource_data(resource);
  if (!*resource) return nullptr;
  // Duplicating replaces the handle variable it is given, so a second variable goes in and the
  // original stays at hand for the release below.
  TbxHandle copy = resource;
  if (tbx_duplicate_handle(&copy) != kTbxNoErr) copy = nullptr;
  tbx_release_resource_memory(resource);
  return copy;
}

int16_t id_of(TbxHandle resource) {
  int16_t id = 0;
  tbx_read_resource_info(resource, &id, nullptr, nullptr);
  return id;
}

// Removes the resource from the current file.
void remove_resource(TbxHandle resource) {
  if (!resource) return;
  // The file has to give up the resource before its handle is freed; freed first, the resource map
  // would still point at that memory.
  tbx_detach_resource(resource);
  tbx_free_handle(resource);
}

// The highest id among the current file's resources of the type, or floor.
int16_t highest_id(uint32_t type, int16_t floor) {
  // Starting from the floor means an empty file yields the floor itself: with floor 1000 and ids
  // 1003 and 1010 the result is 1010, with no resources it is 1000. Indexes start at 1.
  int16_t highest = floor;
  const int16_t n = tbx_count_current_file_resources(type);
  for (int16_t i = 1; i <= n; ++i)
    if (TbxHandle h = tbx_find_resource_by_index_in_current_file(type, i)) highest = std::max(highest, id_of(h));
  return highest;
}

// The data of the chunks at the ids after the item's, up to the first missing id.
std::vector<TbxHandle> chunk_run(uint32_t type, int16_t item_id) {
  std::vector<TbxHandle> chunks;
  // The run ends at the first gap: for item 200 with chunks 201, 202 and 204, only 201 and 202 are
  // taken. The condition also ends the loop when the id passes 32767 and turns negative.
  for (int16_t id = static_cast<int16_t>(item_id + 1); id > item_id; ++id) {
    TbxHandle chunk = tbx_find_resource_in_current_file(type, id);
    if (!chunk) break;
    TbxHandle copy = data_copy(chunk);
    if (!copy) break;
    chunks.push_back(copy);
  }
  return chunks;
}

void add_resource(TbxHandle data, uint32_t type, int16_t id, const unsigned char* name) {
  // Adds to the current file, so the caller selects the destination first. The handle passes to
  // the file here and is released after saving, so the caller must not use or free it afterwards.
  // Null data is skipped.
  if (!data) return;
  static const unsigned char kNoName[1] = {0};
  tbx_add_resource_to_file(data, type, id, name ? name : kNoName);
  tbx_save_resource(data);
  tbx_release_resource_memory(data);
}

// A record's body as bytes, or empty when it cannot be read.
std::vector<uint8_t> record_bytes(ItemLibraryFile* file, ItemRef where, uint32_t* type) {
  TbxHandle h = read_library_record(file, where, type);
  if (!h) return {};
  // The bytes move into a vector and the handle is freed at once, so callers can edit the body and
  // return early without releasing anything.
  const auto* body = reinterpret_cast<const uint8_t*>(*h);
  std::vector<uint8_t> bytes(body, body + tbx_get_handle_size(h));
  tbx_free_handle(h);
  return bytes;
}

// The top-level item of the name in the first library of a side, else in its second.
bool find_side_item(const MoverSide& side, const unsigned char* name, ItemLibraryFile** file, ItemRef* where) {
  // When both libraries hold the name, the first one wins.
  for (ItemLibraryFile* l : {side.first, side.second})
    if (l && find_library_item(l, name, where)) {
      *file = l;
      return true;
    }
  return false;
}

bool copy_folder_selection(const MoverSide& from, const MoverSide& to, const unsigned char* name) {
  // Copies go only into a side's first library; its second is searched as a source but never
  // receives an item here.
  if (!to.first || to.first->read_only) return false;
  ItemLibraryFile* source = nullptr;
  ItemRef where;
  // The source is looked up before the destination is touched, so a name that is not found leaves
  // the destination as it was.
  if (!find_side_item(from, name, &source, &where)) return false;
  delete_library_item_named(to.first, name);
  ItemRef made;
  return copy_folder_item(source, to.first, where, &made, true);
}

// The first top-level record of the old name takes the new one.
bool rename_folder_item(ItemLibraryFile* file, const unsigned char* old_name, const unsigned char* new_name) {
  // The name is a fixed-length field inside the body, so the record keeps its size and is written
  // back over itself. Its block and offset stay the same, and references to it remain valid.
  ItemRef where;
  if (!file || file->read_only || !find_library_item(file, old_name, &where)) return false;
  uint32_t type = 0;
  std::vector<uint8_t> body = record_bytes(file, where, &type);
  if (body.size() < static_cast<size_t>(kItemBodyBytes)) return false;
  const int n = std::min<int>(new_name[0], kItemNameLimit);
  // The whole field, length byte included, is zeroed first; otherwise changing "Landscape" to
  // "Sky" would leave "dscape" behind the new name.
  std::memset(body.data() + kItemNameAt, 0, static_cast<size_t>(kItemNameLimit) + 1);
  body[kItemNameAt] = static_cast<uint8_t>(n);
  std::memcpy(body.data() + kItemNameAt + 1, new_name + 1, static_cast<size_t>(n));
  return write_library_record(file, where.block, where.offset, body.data(), static_cast<int32_t>(body.size()), type);
}

// Whether the script of this id in the file is one whose chunks a recording goes on storing: only
// the program's script library is recorded into.
bool script_resource_being_recorded(int16_t file, int16_t id) {
  // The file is checked first because ids are unique only within one file: a script in another
  // library may carry the same id as the one being recorded.
  return file == script_library_res_file() && mover_state().kind->item_type == kScriptFirstChunkType &&
         stored_script_being_recorded(id);
}

}  // namespace

// Works on the body in memory: each thumbnail, mask, tile or member is copied first and its new
// reference put in place of the source's, then the body is written last, when everything it points
// to exists. Groups call this again for each member with top_level false. On failure *made keeps
// its block of -1.
bool copy_folder_item(ItemLibraryFile* source, ItemLibraryFile* destination, ItemRef item, ItemRef* made,
                      bool top_level) {
  *made = ItemRef{-1, 0};
  if (!source || !destination || destination->read_only) return false;
  uint32_t type = 0;
  std::vector<uint8_t> body = record_bytes(source, item, &type);
  if (type != kItemRecordType || body.size() < static_cast<size_t>(kItemBodyBytes)) return false;
  const uint32_t flags = item_body_word(body.data() + kItemFlagsAt);
  const bool group = (flags & kItemIsGroup) != 0;
  // Both counts are signed halves, and negative ones count as zero. A group keeps its member count
  // in the rows field and ignores columns.
  const int32_t rows = std::max<int16_t>(item_body_half(body.data() + kItemRowsAt), 0);
  const int32_t columns = std::max<int16_t>(item_body_half(body.data() + kItemColumnsAt), 0);
  const int32_t entries = group ? rows : rows * columns;
  // The array after the body must be fully present before the loops below index it. An image of 3
  // rows and 4 columns needs 12 × 4 = 48 bytes past the body, a group of 5 members 5 × 8 = 40.
  if (body.size() < static_cast<size_t>(kItemBodyBytes + (group ? kItemRefBytes : 4) * entries)) return false;

  // What this call made in the destination, taken back when the copy cannot be completed.
  std::vector<ItemRef> records, members;
  std::vector<int32_t> tiles;
  // Captures the lists by reference, so it takes back whatever they hold at the moment of failure,
  // and returns false so that callers can return its result directly. Anything made in the
  // destination has to be put in a list straight away.
  auto undo = [&]() {
    for (ItemRef member : members) delete_library_item(destination, member, false);
    for (int32_t tile : tiles) free_library_block(destination, tile);
    for (ItemRef record : records) free_library_record(destination, record);
    return false;
  };
  // The thumbnail, the mask and the item's third record, each copied under a new reference.
  for (int32_t at : {kItemThumbnailRefAt, kItemFrisketRefAt, kItemThirdRefAt}) {
    const ItemRef old = item_body_ref(body.data() + at);
    // A negative block means the item has no such record; the field is carried over unchanged.
    if (old.block < 0) continue;
    uint32_t record_type = 0;
    const std::vector<uint8_t> bytes = record_bytes(source, old, &record_type);
    ItemRef copy;
    if (bytes.empty() ||
        !add_attr_record(destination, bytes.data(), static_cast<int32_t>(bytes.size()), record_type, &copy))
      return undo();
    records.push_back(copy);
    put_item_body_ref(body.data() + at, copy);
  }
  uint8_t* array = body.data() + kItemBodyBytes;
  if (group) {
    for (int32_t i = 0; i < entries; ++i) {
      ItemRef member;
      if (!copy_folder_item(source, destination, item_body_ref(array + kItemRefBytes * i), &member, false)) return undo();
      members.push_back(member);
      put_item_body_ref(array + kItemRefBytes * i, member);
    }
  } else if (entries > 0) {
    // Room for all the tiles is requested before the first is copied, so a refusal is met before
    // any tile has been written.
    if (!reserve_library_blocks(destination, entries)) return undo();
    std::vector<uint32_t> tile;
    // An exception leaving the function here would skip undo and strand the records already
    // copied.
    try {
      tile.resize(kItemTileBytes / 4);
    } catch (const std::bad_alloc&) {
      return undo();
    }
    for (int32_t i = 0; i < entries; ++i) {
      const auto from = static_cast<int32_t>(item_body_word(array + 4 * i));
      read_library_tile(source, from, tile.data());
      const int32_t block = allocate_library_block(destination, 1);
      if (block < 0) return undo();
      // Listed before it is written, so a failed write gives this block back too.
      tiles.push_back(block);
      if (!write_library_tile(destination, block, tile.data())) return undo();
      const auto stored = static_cast<uint32_t>(block);
      std::memcpy(array + 4 * i, &stored, 4);
    }
  }
  ItemRef placed;
  if (!add_attr_record(destination, body.data(), static_cast<int32_t>(body.size()), kItemRecordType, &placed))
    return undo();
  // The header counts top-level items only: copying a group of three members raises the count by
  // one, not four.
  if (top_level) {
    ++destination->header.items;
    write_library_header(destination);
  }
  *made = placed;
  return true;
}

bool copy_script_entry(ScriptLibrary* source, ScriptLibrary* destination, const unsigned char* name) {
  // A library cannot be copied into itself: the loop that later removes older entries of the name
  // would delete the source row as well.
  if (!source || !destination || source == destination || !name) return false;
  const std::string text = pstr_bytes(name);
  const int16_t row = script_library_find_entry(source, text);
  if (row < 0) return false;
  // The entry is streamed through two sessions set up by hand, one reading the source row and one
  // writing a new destination row. Each exit from here on has to release whichever sessions were
  // prepared.
  ScriptSession reader;
  reader.storage_kind = kSessionInLibrary;
  reader.flags = kSessionOpen;
  if (!prepare_library_session_buffers(&reader, source) || !open_script_library_item(source, &reader, row, nullptr)) {
    release_library_session(&reader);
    return false;
  }
  ScriptSession writer;
  writer.storage_kind = kSessionInLibrary;
  writer.flags = kSessionOpen;
  if (!prepare_library_session_buffers(&writer, destination)) {
    release_library_session(&reader);
    return false;
  }
  create_script_library_item(destination, &writer);
  if (writer.item_index < 0) {
    release_library_session(&reader);
    release_library_session(&writer);
    return false;
  }
  const int16_t made = writer.item_index;
  uint8_t piece[kEntryCopyPiece];
  bool complete = true;
  // Copies in pieces of at most 256 bytes, counted down from the length the row states: an entry
  // of 600 bytes goes as 256, 256 and 88.
  for (int32_t left = script_library_item_length(source, row); left > 0;) {
    const int32_t n = std::min(left, kEntryCopyPiece);
    if (!library_session_read(&reader, piece, n)) {
      complete = false;
      break;
    }
    library_session_write(&writer, piece, n);
    left -= n;
  }
  release_library_session(&reader);
  // The flush comes before the release, since bytes still waiting in the writer's buffers would go
  // with them.
  library_session_flush(&writer);
  release_library_session(&writer);
  if (!complete) {
    // A source entry shorter than its row says: the partial copy goes.
    delete_script_library_entry(destination, made);
    write_script_library_directory(destination);
    return false;
  }
  // The copy is finished, so it must not carry the recording mark; with it, refused_while_recorded
  // would refuse to remove or rename the entry.
  clear_script_library_entry_flags(destination, made, kItemBeingRecorded);
  // Older entries of the name go only now that the copy is complete, so a failed read leaves them
  // in place. The new row is named after the loop, and the test against made keeps the loop from
  // deleting it.
  for (int16_t old = script_library_find_entry(destination, text); old >= 0 && old != made;
       old = script_library_find_entry(destination, text))
    delete_script_library_entry(destination, old);
  set_script_library_entry_name(destination, made, text);
  std::string ignored;
  bool has_thumbnail = false;
  if (script_library_item_name_and_thumbnail(source, row, &ignored, &has_thumbnail) && has_thumbnail) {
    std::vector<uint8_t> thumbnail(kThumbnailBytes, 0);
    read_script_thumbnail(source, row, &thumbnail);
    store_script_thumbnail(destination, made, thumbnail);
  }
  // Written once, after the deletions, the name and the thumbnail are all in place, so the stored
  // directory matches the finished rows.
  write_script_library_directory(destination);
  return true;
}

bool refused_while_recorded(const MoverSide& side, const unsigned char* name) {
  bool recorded = false;
  switch (mover_state().kind->storage) {
    case MoverStorage::item_library: break;
    case MoverStorage::script_library: {
      const int16_t row = side.scripts ? script_library_find_entry(side.scripts, pstr_bytes(name)) : -1;
      // Here the mark lies in the entry's own flags; for resource files the answer comes from the
      // id, through script_resource_being_recorded.
      recorded = row >= 0 && (side.scripts->entries[static_cast<size_t>(row)].item_flags & kItemBeingRecorded);
      break;
    }
    case MoverStorage::resource_file:
      if (side.file != -1) {
        CurrentResourceFile keep(side.file);
        LoadingOff off;
        TbxHandle item = tbx_find_named_resource_in_current_file(mover_state().kind->item_type, name);
        recorded = item && script_resource_being_recorded(side.file, id_of(item));
      }
      break;
  }
  if (recorded) tbx_beep(1);
  return recorded;
}

bool rename_mover_item(int side, const unsigned char* old_name, const unsigned char* new_name) {
  MoverSide& s = mover_state().sides[side];
  switch (mover_state().kind->storage) {
    case MoverStorage::item_library:
      // The second library is tried only when the first could not do it, whether the name is
      // absent there, the library is read-only or the write failed.
      return rename_folder_item(s.first, old_name, new_name) || rename_folder_item(s.second, old_name, new_name);
    case MoverStorage::script_library: {
      const int16_t row = s.scripts ? script_library_find_entry(s.scripts, pstr_bytes(old_name)) : -1;
      if (row < 0) return false;
      std::string name = pstr_bytes(new_name);
      // Names longer than the library's limit are cut rather than refused.
      if (name.size() > static_cast<size_t>(kLibraryNameLimit)) name.resize(kLibraryNameLimit);
      set_script_library_entry_name(s.scripts, row, name);
      write_script_library_directory(s.scripts);
      return true;
    }
    case MoverStorage::resource_file: break;
  }
  return rename_library_resources(s.file, old_name, new_name);
}

bool copy_mover_selection() {
  MoverState& m = mover_state();
  PStr255 name = {};
  if (!mover_selection_name(name)) return false;
  const int destination = 1 - m.side;
  if (!mover_side_open(m.sides[destination])) return false;
  const int16_t source_side = m.side;
  const ShortPoint source_cell = m.cell;
  const MoverSide& from = m.sides[source_side];
  MoverSide& to = m.sides[destination];
  switch (m.kind->storage) {
    case MoverStorage::item_library: copy_folder_selection(from, to, name); break;
    case MoverStorage::script_library: copy_script_entry(from.scripts, to.scripts, name); break;
    case MoverStorage::resource_file: copy_library_resources(from.file, to.file, name); break;
  }
  // The list is rebuilt whatever the copy returned. The true result therefore tells the caller
  // that there was a selection and an open destination, not that an item was copied.
  rebuild_mover_list(destination);
  // The source keeps its selection: rebuilding the other side does not touch it.
  m.has_selection = true;
  m.side = source_side;
  m.cell = source_cell;
  update_mover_buttons(false);
  return true;
}

bool remove_mover_selection() {
  MoverState& m = mover_state();
  PStr255 name = {};
  if (!mover_selection_name(name)) return false;
  const int side = m.side;
  MoverSide& s = m.sides[side];
  switch (m.kind->storage) {
    case MoverStorage::item_library:
      // Removal acts on the first library only; an item shown from the second stays.
      if (!s.first || s.first->read_only) return false;
      delete_library_item_named(s.first, name);
      break;
    case MoverStorage::script_library: {
      const int16_t row = s.scripts ? script_library_find_entry(s.scripts, pstr_bytes(name)) : -1;
      if (row < 0) return false;
      // A recording still writes into that row: removing it would leave the session writing into a
      // free row that the next stored script takes.
      if (refused_while_recorded(s, name)) return false;
      delete_script_library_entry(s.scripts, row);
      write_script_library_directory(s.scripts);
      break;
    }
    case MoverStorage::resource_file:
      if (!delete_library_resources(s.file, name)) return false;
      break;
  }
  rebuild_mover_list(side);
  // Cleared before the two calls below, because both read the selection: the name then shows empty
  // and the buttons follow. Every refusal above returns earlier, leaving list and selection as
  // they were.
  m.has_selection = false;
  show_mover_selection();
  update_mover_buttons(false);
  return true;
}

void copy_library_resources(int16_t source, int16_t destination, const unsigned char* name) {
  const MoverKind* kind = mover_state().kind;
  if (!kind || source == destination || destination == -1 || source == -1) return;
  CurrentResourceFile keep(destination);
  // The id of an item about to be replaced is remembered, so the copy takes over the same id.
  int16_t replaced_id = 0;
  bool replacing = false;
  {
    LoadingOff off;
    if (TbxHandle old = tbx_find_named_resource_in_current_file(kind->item_type, name)) {
      replaced_id = id_of(old);
      replacing = true;
    }
  }
  // A refused deletion, such as a script still being recorded or the protected gradient, ends the
  // copy before anything is added.
  if (replacing && !delete_library_resources(destination, name)) return;
  tbx_select_resource_file(destination);
  int16_t new_id = 0;
  if (kind->chunk_type) {
    LoadingOff off;
    // Going above the highest id of both types leaves the ids after the item free for its chunks:
    // with items up to 1004 and chunks up to 1010, the item gets 1011 and its chunks start at
    // 1012.
    new_id = static_cast<int16_t>(
        std::max(highest_id(kind->item_type, kind->lowest_new_id), highest_id(kind->chunk_type, kind->lowest_new_id)) +
        1);
  }

  tbx_select_resource_file(source);
  TbxHandle item = nullptr, companion = nullptr;
  std::vector<TbxHandle> chunks;
  int16_t item_id = 0;
  if (TbxHandle found = tbx_find_named_resource_in_current_file(kind->item_type, name)) {
    // Read before data_copy, which releases the resource's memory; the id is needed to find the
    // chunks.
    item_id = id_of(found);
    item = data_copy(found);
  }
  if (!item) return;
  if (kind->chunk_type) chunks = chunk_run(kind->chunk_type, item_id);
  if (kind->copied_companion) {
    companion = data_copy(tbx_find_named_resource_in_current_file(kind->copied_companion, name));
    // A look without its small picture gets one drawn from its preview.
    if (!companion && kind->item_type == kLookItemType)
      if (TbxHandle preview = tbx_find_named_resource_in_current_file(kLookPictType, name)) {
        tbx_load_resource_data(preview);
        companion = render_picture_at_frame_size(preview);
        tbx_release_resource_memory(preview);
      }
  }

  tbx_select_resource_file(destination);
  // A replaced item's id comes first, then the id above all items and chunks for chunked kinds,
  // and otherwise any unused id, since such a kind has no run to keep together.
  const int16_t id = replacing ? replaced_id
                     : kind->chunk_type ? new_id
                                        : tbx_unused_resource_id_in_current_file(kind->item_type);
  add_resource(item, kind->item_type, id, name);
  int16_t chunk_id = id;
  // The id is raised before each use, so an item at 1011 with three chunks puts them at 1012, 1013
  // and 1014, the unbroken run that chunk_run reads back.
  for (TbxHandle chunk : chunks) add_resource(chunk, kind->chunk_type, ++chunk_id, nullptr);
  if (companion) {
    // The look's small picture goes under a free id; the icons of the others follow the item's.
    const bool own_id = !kind->chunk_type || kind->companion_at_item_id;
    const int16_t companion_id = own_id ? id : tbx_unused_resource_id_in_current_file(kind->copied_companion);
    if (own_id) {
      LoadingOff off;
      // A companion left at this id under another name would not have been found by name; it is
      // removed so that two resources of one type do not share an id.
      remove_resource(tbx_find_resource_in_current_file(kind->copied_companion, companion_id));
    }
    add_resource(companion, kind->copied_companion, companion_id, name);
  }
  tbx_flush_resource_file(destination);
}

bool delete_library_resources(int16_t file, const unsigned char* name) {
  const MoverKind* kind = mover_state().kind;
  if (!kind || file == -1) return false;
  // Only the gradient library's own file is protected; an item of the same name in another file
  // can be removed. Because copying deletes first, a copy over the built-in gradient is refused
  // too.
  if (file == gradient_library_item().GetRefNum() && kind->item_type == kGradientResourceType) {
    PStr255 built_in = {};
    get_indexed_pstring(built_in, kMoverMessageList, kBuiltInGradientName);
    if (pstring_equal(built_in, name)) return false;
  }
  CurrentResourceFile keep(file);
  {
    LoadingOff off;
    TbxHandle item = tbx_find_named_resource_in_current_file(kind->item_type, name);
    // The id is taken while the handle is still valid. After remove_resource below, item is only
    // tested for null, to tell whether companions and chunks at ids tied to it should go.
    const int16_t item_id = item ? id_of(item) : 0;
    // The recording since start-up goes on storing chunks after its first one: it stays.
    if (item && script_resource_being_recorded(file, item_id)) {
      tbx_beep(1);
      return false;
    }
    remove_resource(item);
    // These are found by name, so they are removed even when the item itself is missing; the
    // result is true in that case as well.
    for (uint32_t type : kind->named_companions)
      if (type) remove_resource(tbx_find_named_resource_in_current_file(type, name));
    if (item && kind->companion_at_item_id)
      remove_resource(tbx_find_resource_in_current_file(kind->copied_companion, item_id));
    // Takes the same unbroken run that chunk_run copies, stopping at the first missing id or when
    // the id wraps past 32767.
    if (item && kind->chunk_type)
      for (int16_t id = static_cast<int16_t>(item_id + 1); id > item_id; ++id) {
        TbxHandle chunk = tbx_find_resource_in_current_file(kind->chunk_type, id);
        if (!chunk) break;
        remove_resource(chunk);
      }
  }
  tbx_flush_resource_file(file);
  return true;
}

bool rename_library_resources(int16_t file, const unsigned char* old_name, const unsigned char* new_name) {
  const MoverKind* kind = mover_state().kind;
  if (!kind || file == -1) return false;
  CurrentResourceFile keep(file);
  auto rename = [&](uint32_t type) {
    TbxHandle h = tbx_find_named_resource_in_current_file(type, old_name);
    if (!h) return false;
    // Id and name are set together, so the present id is passed back unchanged. Chunks are tied to
    // the item by id and carry no name, which is why they need no step here.
    tbx_set_resource_info(h, id_of(h), new_name);
    tbx_mark_resource_changed(h);
    tbx_save_resource(h);
    tbx_release_resource_memory(h);
    return true;
  };
  // The item decides the outcome: if it is missing, no companion is touched. A missing companion
  // is simply passed over, as not every item has one.
  if (!rename(kind->item_type)) return false;
  for (uint32_t type : kind->named_companions)
    if (type) rename(type);
  tbx_flush_resource_file(file);
  return true;
}
