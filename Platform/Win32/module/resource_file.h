// The resource file container ("TBXR", version 1), shared by the Toolbox layer's resource files
// and the Win32 layer's module resources.
//
// Layout (header and index integers little-endian, four-character codes as their four bytes,
// first character first; resource data exactly as stored, which for our own types is
// big-endian):
//
//   offset  size  field
//   0       8     magic "TBXRSRC\0"
//   8       4     format version = 1
//   12      4     flags (bit 0: read-only hint)
//   16      8     offset of the index
//   24      4     number of entries
//   28      4     file creator (four-character code, e.g. 'VOV1')
//   32      4     file type (e.g. 'KWST')
//   36      28    reserved (0)
//   64      ...   resource data, each blob 8-byte aligned
//   index   n*24  entries sorted by (type, id): type (4), id (i16), attributes (u16),
//                 data offset (u64), data length (u32), name offset into the name table
//                 (u32, 0xFFFFFFFF = none)
//   names   ...   names as Pascal strings (length byte, then up to 255 bytes), right after the
//                 index
//
// A ResourceFile is the whole file in memory: open() reads and checks it completely, so a
// damaged file is refused at once instead of failing later; write() stores it to a temporary
// file beside the target and renames it over the target, so a crash never leaves half a file.
// Byte-order conversion of resource data (the program's flipper) is the caller's business.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "resource_entry.h"

namespace plat {

constexpr uint32_t kResourceFileVersion = 1;
constexpr uint32_t kResourceFileReadOnlyHint = 0x1;
constexpr size_t kResourceFileHeaderSize = 64;
constexpr size_t kResourceIndexEntrySize = 24;

class ResourceFile {
 public:
  ResourceFile() = default;  // a new, empty file

  // Null when the file cannot be read or is not a valid resource file; *error says why.
  static std::unique_ptr<ResourceFile> open(const std::string& path, std::string* error = nullptr);
  static std::unique_ptr<ResourceFile> from_memory(const uint8_t* data, size_t size,
                                                   std::string* error = nullptr);
  // The file type and creator its header records, reading the header only; false when the file
  // is no resource file. A copied file keeps these where it loses the file system's own record.
  static bool peek_file_kind(const std::string& path, FourCC* type, FourCC* creator);

  FourCC file_type() const { return file_type_; }
  FourCC file_creator() const { return file_creator_; }
  uint32_t flags() const { return flags_; }
  void set_file_type(FourCC type) { file_type_ = type; }
  void set_file_creator(FourCC creator) { file_creator_ = creator; }
  void set_flags(uint32_t flags) { flags_ = flags; }

  // Distinct types in ascending order.
  std::vector<FourCC> types() const;
  size_t count(FourCC type) const;
  size_t size() const { return entries_.size(); }

  // Look-ups. Null when absent. find() never matches a name-only entry.
  const ResourceEntry* find(FourCC type, int16_t id) const;
  // Names compare byte for byte, or ignoring ASCII case when asked (Win32 names).
  const ResourceEntry* find_named(FourCC type, std::string_view name,
                                  bool ignore_case = false) const;
  // The index-th resource of the type (0-based, in id order).
  const ResourceEntry* at(FourCC type, size_t index) const;
  // Every resource of the type, in id order.
  std::vector<const ResourceEntry*> entries(FourCC type) const;
  // The lowest id from `from` upwards that no resource of the type uses; -1 when none is left.
  int32_t unused_id(FourCC type, int16_t from = 128) const;

  // Adds a resource; refuses a duplicate (type, id) or a name longer than 255 bytes.
  bool add(ResourceEntry entry, std::string* error = nullptr);
  // Replaces the resource of the same (type, id), or adds it.
  bool put(ResourceEntry entry, std::string* error = nullptr);
  bool remove(FourCC type, int16_t id);

  std::vector<uint8_t> serialize() const;
  bool write(const std::string& path, std::string* error = nullptr) const;

 private:
  using Key = std::pair<FourCC, int16_t>;
  std::map<Key, ResourceEntry> entries_;
  FourCC file_type_ = 0;
  FourCC file_creator_ = 0;
  uint32_t flags_ = 0;
};

}  // namespace plat
