/*
 * Keeps a chain of open resource files and lends their resources to the program as memory handles.
 * Each file has a map of stored entries and a table of slots for the handles given out, while a
 * shared owner table leads from a handle back to its file and key. A look-up finds an entry, then
 * makes or reuses its handle and converts the data to memory order. Changes travel back in steps:
 * marking a handle, capturing its bytes into the map, and writing the map to disk. One mutex
 * guards this state, and the last result is kept for the program to query.
 */
#include "tbx_resource.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "QZResourceFile.h"
#include "resource_file.h"
#include "tbx_cursor.h"
#include "tbx_dialog.h"
#include "tbx_file.h"
#include "tbx_file_internal.h"
#include "tbx_globals.h"
#include "tbx_memory.h"

namespace {

using Key = std::pair<uint32_t, int16_t>;

constexpr int16_t kFirstFreeId = 128;
constexpr uint32_t kStringListType = fourcc("Str#");
constexpr uint32_t kStringListTypeUpper = fourcc("STR#");
constexpr uint32_t kNumberFormatType = fourcc("itl0");
constexpr const char* kLayerResourceFile = "TBXPORT.RSR";

// A resource of an open file as the program sees it: the handle it was given, whether the
// handle holds the data yet, and whether the program changed it since it was last stored.
struct Slot {
  TbxHandle handle = nullptr;
  // False for a handle given out while loading was off; such a handle is empty until its data is
  // asked for.
  bool loaded = false;
  bool changed = false;
};

struct OpenFile {
  int16_t ref = kTbxNoResourceFile;
  std::string path;
  // The permission as requested; writable below holds what it came to after the access check.
  int8_t permission = kTbxPermRead;
  bool writable = false;
  // Entries here stay in stored byte order. Handles hold separate converted copies, so an edit in
  // a handle does not reach the map until it is captured.
  std::unique_ptr<plat::ResourceFile> map;
  std::map<Key, Slot> slots;
  bool dirty = false;  // the map differs from the disk
};

// The file pointer is not owning. It points into the chain, so closing a file has to remove each
// owner entry that names it.
struct Owner {
  OpenFile* file = nullptr;
  Key key;
};

struct ResourceState {
  // Shared with the file calls. It has to be recursive because public calls here call one another
  // while holding it.
  std::recursive_mutex& mutex = plat::tbx_file_system_mutex();
  std::vector<std::unique_ptr<OpenFile>> chain;  // most recently opened first
  int16_t current = kTbxNoResourceFile;
  // The reverse of the slots of all files; a slot and its owner entry must be added, moved and
  // removed together.
  std::map<TbxHandle, Owner> owners;
  TbxResult last = kTbxNoErr;
  uint8_t loading = 1;
  TbxHandle number_format = nullptr;
  TbxGlobalsTable* globals_seen = nullptr;
};

ResourceState& state() {
  static ResourceState s;
  return s;
}

TbxResult set_result(TbxResult r) { return state().last = r; }

// Once the program hands its globals over, its byte is the switch; it starts as the layer's
// own setting so that the hand-over does not turn loading off behind the program's back.
uint8_t* loading_byte() {
  ResourceState& s = state();
  TbxGlobalsTable* g = tbx_program_globals();
  if (!g || !g->resourceLoading) return &s.loading;
  // A table not seen before receives the layer's setting once. From then on the byte in the table
  // decides, so what the program writes there is not overwritten by later calls.
  if (g != s.globals_seen) {
    s.globals_seen = g;
    *g->resourceLoading = s.loading;
  }
  return g->resourceLoading;
}

// The layer's own resource types are stored in their classic big-endian layouts and handed
// out in memory order, so every reader (the layer's and the program's) sees native fields.
// Direction 1 converts stored -> memory after a load, 0 memory -> stored before a write; a
// count inside a record is read in memory order either way (after the swap on load, before it
// on write). Bytes past the end of a short record are never touched.
void swap16_at(uint8_t* p, int32_t size, int32_t at) {
  if (at >= 0 && at + 2 <= size) std::swap(p[at], p[at + 1]);
}
void swap32_at(uint8_t* p, int32_t size, int32_t at) {
  if (at < 0 || at + 4 > size) return;
  std::swap(p[at], p[at + 3]);
  std::swap(p[at + 1], p[at + 2]);
}
// Swaps the 16-bit fields that lie wholly inside both the range and the record. From 0 to 10 it
// swaps at 0, 2, 4, 6 and 8; a record of 7 bytes stops after 4.
void swap16_run(uint8_t* p, int32_t size, int32_t from, int32_t to) {
  for (int32_t at = from; at + 2 <= std::min(size, to); at += 2) swap16_at(p, size, at);
}
void swap32_run(uint8_t* p, int32_t size, int32_t from, int32_t to) {
  for (int32_t at = from; at + 4 <= std::min(size, to); at += 4) swap32_at(p, size, at);
}
// Copies the bytes instead of casting the pointer, so the address need not be aligned.
int16_t read16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// Every field of an alert template, a cursor's image, mask and hot spot, and so on.
void flip_all16(int, uint8_t* p, int32_t size) { swap16_run(p, size, 0, size); }

// A leading 16-bit count (string lists, pattern tables).
void flip_count16(int, uint8_t* p, int32_t size) { swap16_at(p, size, 0); }

// Dialog template: rectangle, definition, visible and go-away bytes, 32-bit reference, item
// list id, title, and an optional position word after the (even-aligned) title.
void flip_dialog(int, uint8_t* p, int32_t size) {
  swap16_run(p, size, 0, 10);
  // The two words at 10 to 13 hold single-byte fields and are left alone; the reference starts at
  // 14.
  swap32_at(p, size, 14);
  swap16_at(p, size, 18);
  if (size > 20) {
    // The title's length byte is at 20 and its text at 21. A title of 4 characters ends at 25, so
    // the position word is at 26; one of 5 ends at 26 and needs no padding.
    int32_t after_title = 21 + p[20];
    swap16_at(p, size, after_title + (after_title & 1));
  }
}

// Item list: (count - 1), then per item a 32-bit handle slot (zero when stored), its rectangle, kind, data length
// and the data (padded to even); icon, picture and control items carry a 16-bit resource id.
void flip_item_list(int direction, uint8_t* p, int32_t size) {
  if (size < 2) return;
  if (direction) swap16_at(p, size, 0);
  // An empty list stores -1, which gives a count of 0 and skips the loop.
  int32_t count = read16(p) + 1;
  if (!direction) swap16_at(p, size, 0);
  int32_t at = 2;
  for (int32_t i = 0; i < count && at + 14 <= size; ++i) {
    swap32_at(p, size, at);
    swap16_run(p, size, at + 4, at + 12);
    // The top bit is not part of the kind; without the mask an item that has it set would miss its
    // id swap.
    uint8_t kind = p[at + 12] & 0x7F;
    int32_t length = p[at + 13];
    // An item whose data runs past the record ends the walk, since the place of the next item
    // could not be relied on.
    if (at + 14 + length > size) break;
    if ((kind == kTbxIconItem || kind == kTbxPictureItem || kind == kTbxControlItem) && length >= 2)
      swap16_at(p, size, at + 14);
    // Moves past the 14 fixed bytes and the padded data: a length of 5 advances 14 + 5 + 1 = 20
    // bytes.
    at += 14 + length + (length & 1);
  }
}

// Menu: id, width, height, definition id, filler, 32-bit enable flags, then title and items
// (bytes only).
void flip_menu(int, uint8_t* p, int32_t size) {
  swap16_run(p, size, 0, 10);
  swap32_at(p, size, 10);
}

// Colour cursor: the black-and-white record, then 16 x 16 32-bit pixels.
void flip_color_cursor(int, uint8_t* p, int32_t size) {
  // The two parts need different swap widths, so the size of TbxCursor fixes where the 16-bit
  // fields end and the 32-bit pixels begin.
  swap16_run(p, size, 0, static_cast<int32_t>(sizeof(TbxCursor)));
  swap32_run(p, size, static_cast<int32_t>(sizeof(TbxCursor)), size);
}

struct LayerTypeRule {
  uint32_t type;
  void (*flip)(int direction, uint8_t* data, int32_t size);
};

// A type listed here is converted by the layer alone and never reaches the program's flipper. A
// type in neither list keeps its stored bytes.
constexpr LayerTypeRule kLayerTypeRules[] = {
    {fourcc("ALRT"), flip_all16},       {fourcc("DLOG"), flip_dialog},
    {fourcc("DITL"), flip_item_list},   {fourcc("MENU"), flip_menu},
    {fourcc("CURS"), flip_all16},       {fourcc("crsr"), flip_color_cursor},
    {kStringListType, flip_count16},    {kStringListTypeUpper, flip_count16},
    {fourcc("TAP#"), flip_count16},
};

const LayerTypeRule* layer_rule(uint32_t type) {
  for (const LayerTypeRule& r : kLayerTypeRules)
    if (r.type == type) return &r;
  return nullptr;
}

// The layer's rule for its own types; otherwise the program's flipper and the type's position
// in its list, or no call at all.
void flip(int direction, uint32_t type, std::vector<uint8_t>* bytes_or_null, TbxHandle handle) {
  // Works on a byte vector when one is given, otherwise on the handle's block in place. Writers
  // pass a vector, so the program's handle stays in memory order while the stored copy is
  // converted.
  if (const LayerTypeRule* rule = layer_rule(type)) {
    if (bytes_or_null)
      rule->flip(direction, bytes_or_null->data(), static_cast<int32_t>(bytes_or_null->size()));
    else if (handle && *handle)
      rule->flip(direction, reinterpret_cast<uint8_t*>(*handle), tbx_get_handle_size(handle));
    return;
  }
  TbxInitRecord* init = tbx_init_record();
  if (!init || !init->resourceFlipper || !init->flipperTypeList) return;
  int16_t index = -1;
  // The list ends at a zero type. The flipper is told the position in the list, not the type, so
  // the order of the program's list matters.
  for (int16_t i = 0; init->flipperTypeList[i] != 0 && i < 1024; ++i) {
    if (init->flipperTypeList[i] == type) {
      index = i;
      break;
    }
  }
  if (index < 0) return;
  if (bytes_or_null) {
    if (!bytes_or_null->empty())
      init->resourceFlipper(direction, index, static_cast<int32_t>(bytes_or_null->size()),
                            bytes_or_null->data());
  } else {
    int32_t size = tbx_get_handle_size(handle);
    if (size > 0) init->resourceFlipper(direction, index, size, *handle);
  }
}

// Changes only the resource bit and keeps the rest of the handle's state.
void mark_as_resource(TbxHandle h, bool on) {
  int8_t st = tbx_get_handle_state(h);
  st = static_cast<int8_t>(on ? (st | kTbxHandleResource) : (st & ~kTbxHandleResource));
  tbx_set_handle_state(h, st);
}

// A handle the program freed with the memory calls is no longer ours to touch.
bool still_ours(TbxHandle h) {
  return tbx_is_handle(h) && (tbx_get_handle_state(h) & kTbxHandleResource);
}

OpenFile* file_of(int16_t ref) {
  for (auto& f : state().chain)
    if (f->ref == ref) return f.get();
  return nullptr;
}

OpenFile* current_file() { return file_of(state().current); }

// The files a chain look-up visits: the current one and every one opened before it.
std::vector<OpenFile*> search_order() {
  ResourceState& s = state();
  std::vector<OpenFile*> out;
  bool started = false;
  for (auto& f : s.chain) {
    // Newer files come first in the chain, so everything before the current file is skipped. With
    // no current file the list stays empty.
    if (f->ref == s.current) started = true;
    if (started) out.push_back(f.get());
  }
  return out;
}

// Ends the tie between a resource and the handle that held its data: the handle becomes a
// plain block the caller owns (or frees).
void forget_handle(OpenFile& f, const Key& key, TbxHandle handle) {
  // Takes the key by reference: callers pass their own copy, because a key inside the owner entry
  // would be destroyed by the second erase.
  f.slots.erase(key);
  state().owners.erase(handle);
  mark_as_resource(handle, false);
}

// Returns the entry for a live resource handle. When the program has freed the handle, this also
// clears what is left of it, so a later look-up makes a fresh handle. The pointer stays good until
// that entry is erased.
Owner* owner_of(TbxHandle h) {
  ResourceState& s = state();
  auto it = s.owners.find(h);
  if (it == s.owners.end()) return nullptr;
  if (!still_ours(h)) {
    auto& slots = it->second.file->slots;
    auto slot = slots.find(it->second.key);
    // The slot may hold a newer handle by now, so it goes only if it still names this one.
    if (slot != slots.end() && slot->second.handle == h) slots.erase(slot);
    s.owners.erase(it);
    return nullptr;
  }
  return &it->second;
}

// The calls on a resource handle report a handle that is no resource's as not found.
Owner* owner_or_fail(TbxHandle h) {
  Owner* o = owner_of(h);
  if (!o) set_result(kTbxResNotFoundErr);
  return o;
}

// A slot's handle is valid while it is still a resource handle registered for this slot (the
// program may have freed it, and the memory calls may have handed the same handle out again).
bool slot_valid(const OpenFile& f, const Key& key, const Slot& slot) {
  if (!slot.handle || !still_ours(slot.handle)) return false;
  auto it = state().owners.find(slot.handle);
  return it != state().owners.end() && it->second.file == &f && it->second.key == key;
}

// Sizes the slot's handle, copies the stored bytes in and converts them there. The slot must
// already have a valid handle. loaded is set last, so after a failure the next request tries
// again.
TbxResult fill(OpenFile& f, const Key& key, Slot& slot) {
  const plat::ResourceEntry* e = f.map->find(key.first, key.second);
  if (!e) return kTbxResNotFoundErr;
  int32_t size = static_cast<int32_t>(e->data.size());
  tbx_set_handle_size(slot.handle, size);
  if (tbx_last_memory_result() != kTbxNoErr) return kTbxMemFullErr;
  if (size > 0) std::memcpy(*slot.handle, e->data.data(), e->data.size());
  flip(1, key.first, nullptr, slot.handle);
  slot.loaded = true;
  return kTbxNoErr;
}

// Stores what the program holds in a changed resource's handle into the file's map.
TbxResult capture(OpenFile& f, const Key& key, Slot& slot) {
  if (!slot.changed) return kTbxNoErr;
  const plat::ResourceEntry* e = f.map->find(key.first, key.second);
  if (!e) return kTbxResNotFoundErr;
  // Starts from the stored entry so that name, id and attributes carry over; only the data is
  // replaced.
  plat::ResourceEntry entry = *e;
  // If the data was never loaded or the handle has been freed, there are no bytes to take and the
  // stored data stays.
  if (slot.loaded && slot_valid(f, key, slot)) {
    int32_t size = tbx_get_handle_size(slot.handle);
    // Converts the copy in the entry, not the handle, which the program may go on using in memory
    // order.
    entry.data.assign(*slot.handle, *slot.handle + size);
    flip(0, key.first, &entry.data, nullptr);
  }
  entry.attributes = static_cast<uint16_t>(entry.attributes & ~plat::kResourceChanged);
  if (!f.map->put(std::move(entry))) return kTbxAddResFailedErr;
  slot.changed = false;
  // The map is now ahead of the disk; write_file does the rest.
  f.dirty = true;
  return kTbxNoErr;
}

// Turns an entry into the handle the program sees. Repeated look-ups of a resource return the same
// handle while it is valid. Sets the last result in every case.
TbxHandle handle_for(OpenFile& f, const plat::ResourceEntry& e) {
  ResourceState& s = state();
  Key key{e.type, e.id};
  Slot& slot = f.slots[key];
  if (slot.handle && !slot_valid(f, key, slot)) {
    auto it = s.owners.find(slot.handle);
    // The same handle value may since have been registered for another resource, so the owner
    // entry is removed only if it still names this slot.
    if (it != s.owners.end() && it->second.file == &f && it->second.key == key) s.owners.erase(it);
    slot = Slot{};
  }
  if (!slot.handle) {
    // Starts at size 0, so that the program gets a usable handle even with loading off; fill gives
    // it its size later.
    TbxHandle h = tbx_alloc_handle(0);
    if (!h) {
      f.slots.erase(key);
      set_result(kTbxMemFullErr);
      return nullptr;
    }
    slot.handle = h;
    mark_as_resource(h, true);
    s.owners[h] = Owner{&f, key};
  }
  // When filling fails the empty handle stays in its slot, and the next look-up tries again with
  // it.
  if (!slot.loaded && *loading_byte()) {
    TbxResult r = fill(f, key, slot);
    if (r != kTbxNoErr) {
      set_result(r);
      return nullptr;
    }
  }
  set_result(kTbxNoErr);
  return slot.handle;
}

// The first file in the list that has the resource wins, so an entry in a newer file hides one
// with the same type and id in an older file.
TbxHandle find_in(const std::vector<OpenFile*>& files, uint32_t type, int16_t id) {
  for (OpenFile* f : files)
    if (const plat::ResourceEntry* e = f->map->find(type, id)) return handle_for(*f, *e);
  set_result(kTbxResNotFoundErr);
  return nullptr;
}

TbxHandle find_named_in(const std::vector<OpenFile*>& files, uint32_t type,
                        const unsigned char* name) {
  if (!name) {
    set_result(kTbxParamErr);
    return nullptr;
  }
  std::string_view text(reinterpret_cast<const char*>(name + 1), name[0]);
  for (OpenFile* f : files)
    if (const plat::ResourceEntry* e = f->map->find_named(type, text)) return handle_for(*f, *e);
  set_result(kTbxResNotFoundErr);
  return nullptr;
}

// The index starts at 1 and runs on through the files. If the first holds 3 of the type and the
// second 2, index 4 becomes n = 3, passes the first file with n = 0 and picks the second file's
// first entry. Ids found in several files count each time.
TbxHandle find_indexed_in(const std::vector<OpenFile*>& files, uint32_t type, int16_t index) {
  if (index >= 1) {
    size_t n = static_cast<size_t>(index - 1);
    for (OpenFile* f : files) {
      size_t count = f->map->count(type);
      if (n < count) return handle_for(*f, *f->map->at(type, n));
      n -= count;
    }
  }
  set_result(kTbxResNotFoundErr);
  return nullptr;
}

int16_t count_in(const std::vector<OpenFile*>& files, uint32_t type) {
  size_t n = 0;
  for (OpenFile* f : files) n += f->map->count(type);
  set_result(kTbxNoErr);
  // Counts above 32767 are reported as 32767, because the result is a signed 16-bit value.
  return static_cast<int16_t>(n > 32767 ? 32767 : n);
}

// Returns the lowest id from 128 up that no listed file uses for the type, then tries 1 to 127.
// With 128 and 129 taken it gives 130. Negative ids are not offered, and 0 means that nothing was
// free.
int16_t unused_in(const std::vector<OpenFile*>& files, uint32_t type) {
  auto free_id = [&](int32_t id) {
    for (OpenFile* f : files)
      if (f->map->find(type, static_cast<int16_t>(id))) return false;
    return true;
  };
  for (int32_t id = kFirstFreeId; id <= 32767; ++id)
    if (free_id(id)) return set_result(kTbxNoErr), static_cast<int16_t>(id);
  for (int32_t id = 1; id < kFirstFreeId; ++id)
    if (free_id(id)) return set_result(kTbxNoErr), static_cast<int16_t>(id);
  set_result(kTbxAddResFailedErr);
  return 0;
}

std::vector<OpenFile*> all_files() {
  std::vector<OpenFile*> out;
  for (auto& f : state().chain) out.push_back(f.get());
  return out;
}

TbxResult write_file(OpenFile& f) {
  // Captures come before the dirty test because capturing is what marks the file dirty; tested
  // first, edits still in handles would be missed.
  for (auto& [key, slot] : f.slots) {
    TbxResult r = capture(f, key, slot);
    if (r != kTbxNoErr) return r;
  }
  if (!f.dirty) return kTbxNoErr;
  // Reached only with something to store, so flushing an unchanged read-only file succeeds.
  if (!f.writable) return kTbxWritePermissionErr;
  std::string error;
  if (!f.map->write(f.path, &error)) return kTbxIoErr;
  f.dirty = false;
  return kTbxNoErr;
}

// Connects the resource file class to this chain. Runs on each open, but the once flag lets the
// hooks be set a single time.
void install_core_hooks() {
  static std::once_flag once;
  std::call_once(once, [] {
    TQZResourceFile::SetHooks({&tbx_selected_resource_file, &tbx_close_all_resource_files});
  });
}

// Opens a file by path, puts it at the head of the chain and makes it current. On failure the
// chain and the current file stay as they were.
int16_t open_path(const std::string& path, int8_t permission) {
  install_core_hooks();
  ResourceState& s = state();
  // A path already open is only made current. It keeps the access it was first opened with; the
  // permission passed now is not looked at.
  for (auto& f : s.chain) {
    if (f->path == path) {
      s.current = f->ref;
      set_result(kTbxNoErr);
      return f->ref;
    }
  }
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
    set_result(kTbxFileNotFoundErr);
    return kTbxNoResourceFile;
  }
  if (permission < kTbxPermCurrent || permission > kTbxPermSharedReadWrite) {
    set_result(kTbxParamErr);
    return kTbxNoResourceFile;
  }
  bool can_write = access(path.c_str(), W_OK) == 0;
  // kTbxPermCurrent takes whatever the disk allows, so a read-only file opens without error; the
  // other writing permissions fail on one.
  bool wants_write = permission != kTbxPermRead && permission != kTbxPermCurrent;
  if (wants_write && !can_write) {
    set_result(kTbxPermissionErr);
    return kTbxNoResourceFile;
  }
  std::string error;
  std::unique_ptr<plat::ResourceFile> map = plat::ResourceFile::open(path, &error);
  if (!map) {
    set_result(kTbxMapReadErr);
    return kTbxNoResourceFile;
  }
  // Allocated after the map has been read, so a file that cannot be parsed uses up no reference.
  int16_t ref = plat::tbx_allocate_file_reference();
  if (ref == 0) {
    set_result(kTbxTooManyFilesErr);
    return kTbxNoResourceFile;
  }
  auto f = std::make_unique<OpenFile>();
  f->ref = ref;
  f->path = path;
  f->permission = permission;
  f->writable = permission == kTbxPermCurrent ? can_write : wants_write;
  f->map = std::move(map);
  s.chain.insert(s.chain.begin(), std::move(f));
  s.current = ref;
  set_result(kTbxNoErr);
  return ref;
}

bool writable_or_fail(OpenFile* f, TbxResult failure) {
  if (f->writable) return true;
  set_result(failure);
  return false;
}

// A protected resource keeps its data, number and name until its protection is taken off.
bool unprotected_or_fail(const OpenFile& f, const Key& key, TbxResult failure) {
  // A resource missing from the map fails as well, so callers may dereference the entry after this
  // test.
  const plat::ResourceEntry* e = f.map->find(key.first, key.second);
  if (e && !(e->attributes & plat::kResourceProtected)) return true;
  set_result(failure);
  return false;
}

// An empty name counts as no name at all.
std::optional<std::string> name_of(const unsigned char* name) {
  if (!name || name[0] == 0) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

}  // namespace

namespace plat {

bool tbx_resource_file_is_open(const std::string& path) {
  std::lock_guard lock(state().mutex);
  for (auto& f : state().chain)
    if (f->path == path) return true;
  return false;
}

bool tbx_resource_file_location(int16_t ref, std::string* path, int8_t* permission) {
  std::lock_guard lock(state().mutex);
  OpenFile* f = file_of(ref);
  if (!f) return false;
  *path = f->path;
  *permission = f->permission;
  return true;
}

}  // namespace plat

// --- Files and the chain --------------------------------------------------------------------

void tbx_create_resource_file(int16_t volume, uint32_t folder_id, const unsigned char* name,
                              uint32_t creator, uint32_t type, int16_t) {
  std::lock_guard lock(state().mutex);
  std::string path;
  TbxResult r = plat::tbx_location_path(volume, folder_id, name, &path);
  if (r != kTbxNoErr) {
    set_result(r);
    return;
  }
  if (!name || name[0] == 0) {
    set_result(kTbxBadNameErr);
    return;
  }
  struct stat st;
  // An existing file is left untouched and reported as a duplicate.
  if (stat(path.c_str(), &st) == 0) {
    set_result(kTbxDuplicateNameErr);
    return;
  }
  plat::ResourceFile file;
  file.set_file_type(type);
  file.set_file_creator(creator);
  std::string error;
  if (!file.write(path, &error)) {
    std::string folder = path.substr(0, path.find_last_of('/') + 1);
    // Tells a folder that cannot be written apart from other write failures.
    set_result(access(folder.c_str(), W_OK) == 0 ? kTbxIoErr : kTbxPermissionErr);
    return;
  }
  TbxFileInfo info;
  info.type = type;
  info.creator = creator;
  tbx_set_file_info(volume, folder_id, name,
                    &info);  // a file system without extended attributes keeps none
  set_result(kTbxNoErr);
}

int16_t tbx_open_resource_file(int16_t volume, uint32_t folder_id, const unsigned char* name,
                               int8_t permission) {
  std::lock_guard lock(state().mutex);
  std::string path;
  TbxResult r = plat::tbx_location_path(volume, folder_id, name, &path);
  if (r != kTbxNoErr || !name || name[0] == 0) {
    set_result(r != kTbxNoErr ? r : kTbxBadNameErr);
    return kTbxNoResourceFile;
  }
  return open_path(path, permission);
}

int16_t tbx_open_resource_file_in(const TbxFileRef* folder, const unsigned char* name,
                                  int8_t permission) {
  if (!folder || !name || name[0] == 0) {
    set_result(kTbxParamErr);
    return kTbxNoResourceFile;
  }
  TbxCatalogInfo info;
  TbxResult r =
      tbx_get_catalog_info(folder, kTbxCatInfoNodeFlags | kTbxCatInfoVolume | kTbxCatInfoNodeId,
                           &info, nullptr, nullptr);
  // The reference must name a folder, as its node id serves as the parent in the call below.
  if (r != kTbxNoErr || !(info.nodeFlags & kTbxNodeIsFolder)) {
    set_result(r != kTbxNoErr ? r : kTbxFolderNotFoundErr);
    return kTbxNoResourceFile;
  }
  return tbx_open_resource_file(info.volume, info.nodeId, name, permission);
}

int16_t tbx_resource_file_precheck(const FileLocation*, int16_t*) { return 0; }

// Opens the layer's file first and the program's second, so the program's file is current and its
// resources hide the layer's. Returns 1 or 0, not a file reference; a missing layer file does not
// stop the program's own file from opening.
int16_t tbx_open_app_resource_file(const unsigned char* path) {
  std::lock_guard lock(state().mutex);
  TbxInitRecord* init = tbx_init_record();
  const char* layer_name =
      init && init->layerResourceFile ? init->layerResourceFile : kLayerResourceFile;
  // The layer's own file lies beside the program or in its Resources folder.
  int16_t layer = kTbxNoResourceFile;
  for (std::string name : {std::string(layer_name), std::string("Resources/") + layer_name}) {
    char buffer[256];
    tbx_app_file_path(buffer, name.c_str());
    std::string posix = plat::tbx_posix_path(buffer);
    struct stat st;
    if (stat(posix.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      layer = open_path(posix, kTbxPermRead);
      if (layer != kTbxNoResourceFile) break;
    }
  }
  // Null, an empty string and the single character 0 all stand for no file of the program's own.
  bool default_name = !path || path[0] == 0 || (path[0] == 1 && path[1] == '0');
  if (default_name) return layer != kTbxNoResourceFile ? 1 : 0;
  std::string native(reinterpret_cast<const char*>(path + 1), path[0]);
  int16_t ref = open_path(plat::tbx_posix_path(native.c_str()), kTbxPermRead);
  return ref != kTbxNoResourceFile ? 1 : 0;
}

void tbx_flush_resource_file(int16_t ref) {
  std::lock_guard lock(state().mutex);
  OpenFile* f = file_of(ref);
  if (!f) {
    set_result(kTbxResFileNotFoundErr);
    return;
  }
  set_result(write_file(*f));
}

// Unlike most calls here it hands its result back and leaves the last result alone. The file is
// written only if the type or creator differs and it is writable.
TbxResult tbx_set_resource_file_kind(int16_t ref, uint32_t type, uint32_t creator) {
  std::lock_guard lock(state().mutex);
  OpenFile* f = file_of(ref);
  if (!f) return kTbxResFileNotFoundErr;
  TbxResult r = kTbxNoErr;
  if (f->map->file_type() != type || f->map->file_creator() != creator) {
    f->map->set_file_type(type);
    f->map->set_file_creator(creator);
    if (f->writable) {
      f->dirty = true;
      r = write_file(*f);
    }
  }
  // After the write: the file written is a new one, without the old one's attributes. A file
  // system without extended attributes keeps none; the header still tells.
  plat::tbx_store_file_info(f->path, type, creator);
  return r;
}

void tbx_close_resource_file(int16_t ref) {
  ResourceState& s = state();
  std::lock_guard lock(s.mutex);
  OpenFile* f = file_of(ref);
  if (!f) {
    set_result(kTbxResFileNotFoundErr);
    return;
  }
  // The result is held back and reported at the end, since the file closes whether or not the
  // write succeeded. Changes to a read-only file are dropped without an error.
  TbxResult r = f->writable ? write_file(*f) : kTbxNoErr;
  for (auto& [key, slot] : f->slots) {
    // A handle the program freed, or one now used for another resource, must not be freed here.
    if (!slot_valid(*f, key, slot)) continue;
    s.owners.erase(slot.handle);
    mark_as_resource(slot.handle, false);
    tbx_free_handle(slot.handle);
  }
  // Removes entries the loop above passed over; they would otherwise point to the file record
  // destroyed below.
  for (auto it = s.owners.begin(); it != s.owners.end();)
    it = it->second.file == f ? s.owners.erase(it) : std::next(it);
  plat::tbx_release_file_reference(ref);
  for (auto it = s.chain.begin(); it != s.chain.end(); ++it) {
    if (it->get() == f) {
      s.chain.erase(it);
      break;
    }
  }
  // When the current file closes, the most recently opened one left takes its place; closing
  // another file does not change the selection.
  if (s.current == ref) s.current = s.chain.empty() ? kTbxNoResourceFile : s.chain.front()->ref;
  set_result(r);
}

void tbx_close_all_resource_files() {
  ResourceState& s = state();
  std::lock_guard lock(s.mutex);
  while (!s.chain.empty()) tbx_close_resource_file(s.chain.front()->ref);
  // The built-in number format stands in for a file's resource, so it goes with the files;
  // the next request makes it again.
  if (s.number_format && tbx_is_handle(s.number_format)) tbx_free_handle(s.number_format);
  s.number_format = nullptr;
}

// Reading the current file and switching loading leave the last result alone, so that a scope
// restored between a call and its result check does not hide a failure.
int16_t tbx_selected_resource_file() {
  std::lock_guard lock(state().mutex);
  return state().current;
}

void tbx_select_resource_file(int16_t ref) {
  std::lock_guard lock(state().mutex);
  if (!file_of(ref)) {
    set_result(kTbxResFileNotFoundErr);
    return;
  }
  state().current = ref;
  set_result(kTbxNoErr);
}

// --- Look-ups ---------------------------------------------------------------------------------

TbxHandle tbx_find_resource(uint32_t type, int16_t id) {
  std::lock_guard lock(state().mutex);
  return find_in(search_order(), type, id);
}

TbxHandle tbx_find_resource_in_current_file(uint32_t type, int16_t id) {
  std::lock_guard lock(state().mutex);
  OpenFile* f = current_file();
  return find_in(f ? std::vector<OpenFile*>{f} : std::vector<OpenFile*>{}, type, id);
}

TbxHandle tbx_find_named_resource(uint32_t type, const unsigned char* name) {
  std::lock_guard lock(state().mutex);
  return find_named_in(search_order(), type, name);
}

TbxHandle tbx_find_named_resource_in_current_file(uint32_t type, const unsigned char* name) {
  std::lock_guard lock(state().mutex);
  OpenFile* f = current_file();
  return find_named_in(f ? std::vector<OpenFile*>{f} : std::vector<OpenFile*>{}, type, name);
}

TbxHandle tbx_find_resource_by_index(uint32_t type, int16_t index) {
  std::lock_guard lock(state().mutex);
  return find_indexed_in(search_order(), type, index);
}

TbxHandle tbx_find_resource_by_index_in_current_file(uint32_t type, int16_t index) {
  std::lock_guard lock(state().mutex);
  OpenFile* f = current_file();
  return find_indexed_in(f ? std::vector<OpenFile*>{f} : std::vector<OpenFile*>{}, type, index);
}

int16_t tbx_count_resources_of_type(uint32_t type) {
  std::lock_guard lock(state().mutex);
  return count_in(search_order(), type);
}

int16_t tbx_count_current_file_resources(uint32_t type) {
  std::lock_guard lock(state().mutex);
  OpenFile* f = current_file();
  return count_in(f ? std::vector<OpenFile*>{f} : std::vector<OpenFile*>{}, type);
}

void tbx_get_indexed_string(unsigned char* out, int16_t list_id, int16_t item) {
  if (!out) return;
  // Set before the search, so each failure leaves an empty string.
  out[0] = 0;
  std::lock_guard lock(state().mutex);
  // A string list: a big-endian count, then the strings one after another.
  for (OpenFile* f : search_order()) {
    const plat::ResourceEntry* e = f->map->find(kStringListType, list_id);
    if (!e) e = f->map->find(kStringListTypeUpper, list_id);
    if (!e) continue;
    const std::vector<uint8_t>& d = e->data;
    // The first file holding the list decides: a missing item is reported as not found without
    // trying older files.
    if (d.size() < 2 || item < 1) break;
    // Read from the map, not a handle, so the count is still big-endian: bytes 1 and 2 mean 258.
    size_t count = static_cast<size_t>(d[0]) << 8 | d[1];
    size_t at = 2;
    for (size_t i = 1; i <= count && at < d.size(); ++i) {
      size_t len = d[at];
      // A string that runs past the data ends the search, whatever the count says.
      if (at + 1 + len > d.size()) break;
      if (i == static_cast<size_t>(item)) {
        // The caller's buffer needs room for up to 256 bytes: the length and at most 255
        // characters.
        out[0] = static_cast<unsigned char>(len);
        std::memcpy(out + 1, d.data() + at + 1, len);
        set_result(kTbxNoErr);
        return;
      }
      at += 1 + len;
    }
    break;
  }
  set_result(kTbxResNotFoundErr);
}

TbxHandle tbx_get_intl_resource(int16_t selector) {
  ResourceState& s = state();
  std::lock_guard lock(s.mutex);
  if (selector != 0) {
    set_result(kTbxResNotFoundErr);
    return nullptr;
  }
  for (OpenFile* f : search_order())
    if (const plat::ResourceEntry* e = f->map->find(kNumberFormatType, 0))
      return handle_for(*f, *e);
  // Made on first use and again if the program has freed it. It has no owner entry, so calls that
  // expect a resource handle report it as not found.
  if (!s.number_format || !tbx_is_handle(s.number_format)) {
    TbxNumberFormat record;
    s.number_format = nullptr;
    if (tbx_ptr_to_handle(&record, &s.number_format, sizeof record) != kTbxNoErr) {
      set_result(kTbxMemFullErr);
      return nullptr;
    }
  }
  set_result(kTbxNoErr);
  return s.number_format;
}

// --- One resource -----------------------------------------------------------------------------

void tbx_read_resource_info(TbxHandle handle, int16_t* id, uint32_t* type, unsigned char* name) {
  std::lock_guard lock(state().mutex);
  Owner* o = owner_or_fail(handle);
  if (!o) return;
  const plat::ResourceEntry* e = o->file->map->find(o->key.first, o->key.second);
  if (id) *id = o->key.second;
  if (type) *type = o->key.first;
  if (name) {
    name[0] = 0;
    if (e && e->name) {
      // The name goes out length-prefixed, so the buffer needs one byte more than the name.
      name[0] = static_cast<unsigned char>(e->name->size());
      std::memcpy(name + 1, e->name->data(), e->name->size());
    }
  }
  set_result(kTbxNoErr);
}

void tbx_set_resource_info(TbxHandle handle, int16_t id, const unsigned char* name) {
  ResourceState& s = state();
  std::lock_guard lock(s.mutex);
  Owner* o = owner_or_fail(handle);
  if (!o) return;
  OpenFile& f = *o->file;
  if (!writable_or_fail(&f, kTbxResAttrErr) || !unprotected_or_fail(f, o->key, kTbxResAttrErr)) return;
  Key old_key = o->key;
  Key new_key{old_key.first, id};
  // The new id must be free in this file only; other files may use it.
  if (new_key != old_key && f.map->find(new_key.first, new_key.second)) {
    set_result(kTbxAddResFailedErr);
    return;
  }
  plat::ResourceEntry entry = *f.map->find(old_key.first, old_key.second);
  entry.id = id;
  // A null name keeps the present one; an empty name removes it.
  if (name) entry.name = name_of(name);
  f.map->remove(old_key.first, old_key.second);
  if (!f.map->add(entry)) {
    set_result(kTbxAddResFailedErr);
    return;
  }
  if (new_key != old_key) {
    // The slot moves whole, so the handle and its loaded and changed flags follow the new id, and
    // the owner is updated to match.
    f.slots[new_key] = f.slots[old_key];
    f.slots.erase(old_key);
    o->key = new_key;
  }
  f.dirty = true;
  set_result(kTbxNoErr);
}

int16_t tbx_get_resource_attrs(TbxHandle handle) {
  std::lock_guard lock(state().mutex);
  Owner* o = owner_or_fail(handle);
  if (!o) return 0;
  const plat::ResourceEntry* e = o->file->map->find(o->key.first, o->key.second);
  uint16_t attributes = e->attributes & 0xFF;
  // The changed bit comes from the slot, because an edit may not have been captured yet.
  if (o->file->slots[o->key].changed) attributes |= kTbxResChanged;
  set_result(kTbxNoErr);
  return static_cast<int16_t>(attributes);
}

void tbx_set_resource_attrs(TbxHandle handle, int16_t attributes) {
  std::lock_guard lock(state().mutex);
  Owner* o = owner_or_fail(handle);
  if (!o) return;
  OpenFile& f = *o->file;
  // Protection is not tested here, or it could never be taken off again.
  if (!writable_or_fail(&f, kTbxResAttrErr)) return;
  plat::ResourceEntry entry = *f.map->find(o->key.first, o->key.second);
  // The changed bit follows the program's edits; the layer's own high bits stay as they are.
  uint16_t kept = entry.attributes & 0xFF00;
  entry.attributes = static_cast<uint16_t>(kept | (attributes & 0xFF & ~kTbxResChanged));
  f.map->put(std::move(entry));
  // The bit can be switched on this way, but leaving it out does not cancel a pending change.
  if (attributes & kTbxResChanged) f.slots[o->key].changed = true;
  f.dirty = true;
  set_result(kTbxNoErr);
}

// Gives the stored size, which is known even when nothing is loaded and which ignores a resized
// handle until it is captured. A handle without a resource gives -1.
int32_t tbx_resource_data_size(TbxHandle handle) {
  std::lock_guard lock(state().mutex);
  Owner* o = owner_or_fail(handle);
  if (!o) return -1;
  const plat::ResourceEntry* e = o->file->map->find(o->key.first, o->key.second);
  set_result(kTbxNoErr);
  return static_cast<int32_t>(e->data.size());
}

void tbx_load_resource_data(TbxHandle handle) {
  std::lock_guard lock(state().mutex);
  Owner* o = owner_or_fail(handle);
  if (!o) return;
  Slot& slot = o->file->slots[o->key];
  // Data already loaded is not read again, so edits in the handle survive.
  set_result(slot.loaded ? kTbxNoErr : fill(*o->file, o->key, slot));
}

void tbx_set_resource_loading(int16_t on) {
  std::lock_guard lock(state().mutex);
  *loading_byte() = on ? 1 : 0;
  // The layer's own copy is set too, because it applies without program globals and seeds a table
  // not seen before.
  state().loading = on ? 1 : 0;
}

bool tbx_resource_loading() {
  std::lock_guard lock(state().mutex);
  return *loading_byte() != 0;
}

void tbx_add_resource_to_file(TbxHandle handle, uint32_t type, int16_t id,
                              const unsigned char* name) {
  ResourceState& s = state();
  std::lock_guard lock(s.mutex);
  OpenFile* f = current_file();
  if (!f) {
    set_result(kTbxResFileNotFoundErr);
    return;
  }
  // Only a plain live block can be added: a handle that already belongs to a resource would end up
  // with two owners.
  if (!handle || !tbx_is_handle(handle) || owner_of(handle) ||
      (tbx_get_handle_state(handle) & kTbxHandleResource)) {
    set_result(kTbxAddResFailedErr);
    return;
  }
  if (!writable_or_fail(f, kTbxAddResFailedErr)) return;
  if (f->map->find(type, id)) {
    set_result(kTbxAddResFailedErr);
    return;
  }
  plat::ResourceEntry entry;
  entry.type = type;
  entry.id = id;
  entry.name = name_of(name);
  int32_t size = tbx_get_handle_size(handle);
  entry.data.assign(*handle, *handle + size);
  // Converts the entry's copy; the handle keeps memory order and stays in use as the resource's
  // handle.
  flip(0, type, &entry.data, nullptr);
  if (!f->map->add(std::move(entry))) {
    set_result(kTbxAddResFailedErr);
    return;
  }
  Key key{type, id};
  // Entered as loaded and changed, so edits made after this call are captured at the next save,
  // flush or close without another mark.
  f->slots[key] = Slot{handle, true, true};
  s.owners[handle] = Owner{f, key};
  mark_as_resource(handle, true);
  f->dirty = true;
  set_result(kTbxNoErr);
}

// Only sets a flag. The bytes are taken from the handle when it is captured, so edits made between
// marking and saving are stored too.
void tbx_mark_resource_changed(TbxHandle handle) {
  std::lock_guard lock(state().mutex);
  Owner* o = owner_or_fail(handle);
  if (!o) return;
  if (!writable_or_fail(o->file, kTbxResAttrErr) ||
      !unprotected_or_fail(*o->file, o->key, kTbxResAttrErr))
    return;
  Slot& slot = o->file->slots[o->key];
  if (!slot.loaded) {
    set_result(kTbxResAttrErr);  // nothing the program could have changed
    return;
  }
  slot.changed = true;
  set_result(kTbxNoErr);
}

void tbx_save_resource(TbxHandle handle) {
  std::lock_guard lock(state().mutex);
  Owner* o = owner_or_fail(handle);
  if (!o) return;
  // Brings the change into the map in memory; the disk is written by a flush or by closing the
  // file. An unchanged resource succeeds without doing anything.
  set_result(capture(*o->file, o->key, o->file->slots[o->key]));
}

// The resource stays in the file while the handle becomes the caller's to free, even if capturing
// failed. The next look-up makes a new handle.
void tbx_take_over_resource(TbxHandle handle) {
  ResourceState& s = state();
  std::lock_guard lock(s.mutex);
  Owner* o = owner_or_fail(handle);
  if (!o) return;
  OpenFile& f = *o->file;
  Key key = o->key;
  TbxResult r = capture(f, key, f.slots[key]);
  forget_handle(f, key, handle);
  set_result(r);
}

// Removes the resource from the file's map but keeps the block, which the caller then owns. The
// disk changes at the next write.
void tbx_detach_resource(TbxHandle handle) {
  ResourceState& s = state();
  std::lock_guard lock(s.mutex);
  Owner* o = owner_or_fail(handle);
  if (!o) return;
  OpenFile& f = *o->file;
  if (!writable_or_fail(&f, kTbxRemoveResFailedErr) ||
      !unprotected_or_fail(f, o->key, kTbxRemoveResFailedErr))
    return;
  // A copy, because forget_handle erases the entry that o points to.
  Key key = o->key;
  f.map->remove(key.first, key.second);
  forget_handle(f, key, handle);
  f.dirty = true;
  set_result(kTbxNoErr);
}

void tbx_release_resource_memory(TbxHandle handle) {
  ResourceState& s = state();
  std::lock_guard lock(s.mutex);
  Owner* o = owner_or_fail(handle);
  if (!o) return;
  OpenFile& f = *o->file;
  Key key = o->key;
  TbxResult r = capture(f, key, f.slots[key]);
  if (r != kTbxNoErr) {
    set_result(r);  // the data stays in the handle rather than being lost
    return;
  }
  // The tie is cut before the block is freed, so no table keeps a dead handle.
  forget_handle(f, key, handle);
  tbx_free_handle(handle);
  set_result(kTbxNoErr);
}

int16_t tbx_unique_resource_id(uint32_t type) {
  std::lock_guard lock(state().mutex);
  // Searches every open file, including those opened after the current one, which a look-up would
  // skip.
  return unused_in(all_files(), type);
}

int16_t tbx_unused_resource_id(uint32_t type) {
  std::lock_guard lock(state().mutex);
  return unused_in(all_files(), type);
}

int16_t tbx_unused_resource_id_in_current_file(uint32_t type) {
  std::lock_guard lock(state().mutex);
  OpenFile* f = current_file();
  if (!f) {
    set_result(kTbxResFileNotFoundErr);
    return 0;
  }
  return unused_in({f}, type);
}

// Successful calls overwrite the result too, so it has to be read straight after the call in
// question.
TbxResult tbx_last_resource_result() {
  std::lock_guard lock(state().mutex);
  return state().last;
}
