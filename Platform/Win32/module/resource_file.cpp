#include "resource_file.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "byte_order.h"

namespace plat {
namespace {

constexpr char kMagic[8] = {'T', 'B', 'X', 'R', 'S', 'R', 'C', '\0'};
constexpr uint32_t kNoName = 0xFFFFFFFFu;

bool fail(std::string* error, std::string what) {
  if (error) *error = std::move(what);
  return false;
}

// A rewrite makes a new file: what the file system records beside the old one (among it the
// file's type and creator, which a file whose own header has none keeps only there) goes over to
// the new one, which takes the old one's place. Attributes the file system refuses to copy (of
// another owner's namespace) are left out. A header that names a type speaks for the file, and a
// type recorded beside the old file (read before the header) must not outvote it, so then nothing
// goes over.
void copy_attributes(const std::string& from, int to) {
  ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
  if (size <= 0) return;
  std::vector<char> names(static_cast<size_t>(size));
  size = ::listxattr(from.c_str(), names.data(), names.size());
  if (size <= 0) return;
  std::vector<char> value;
  for (const char* name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
    const ssize_t length = ::getxattr(from.c_str(), name, nullptr, 0);
    if (length < 0) continue;
    value.resize(static_cast<size_t>(length));
    if (::getxattr(from.c_str(), name, value.data(), value.size()) == length)
      ::fsetxattr(to, name, value.data(), value.size(), 0);
  }
}

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

uint32_t read_be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

bool fourcc_from_text(std::string_view text, FourCC* out) {
  if (text.size() != 4) return false;
  *out = read_be32(reinterpret_cast<const uint8_t*>(text.data()));
  return true;
}

std::string fourcc_text(FourCC code) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    unsigned char c = static_cast<unsigned char>(code >> shift);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

std::unique_ptr<ResourceFile> ResourceFile::open(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    fail(error, path + ": " + std::strerror(errno));
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    fail(error, path + ": read error");
    return nullptr;
  }
  std::string why;
  auto file = from_memory(bytes.data(), bytes.size(), &why);
  if (!file) fail(error, path + ": " + why);
  return file;
}

bool ResourceFile::peek_file_kind(const std::string& path, FourCC* type, FourCC* creator) {
  std::ifstream in(path, std::ios::binary);
  uint8_t header[kResourceFileHeaderSize] = {};
  if (!in || !in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
  if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return false;
  if (creator) *creator = read_be32(header + 28);
  if (type) *type = read_be32(header + 32);
  return true;
}

std::unique_ptr<ResourceFile> ResourceFile::from_memory(const uint8_t* data, size_t size,
                                                        std::string* error) {
  if (size < kResourceFileHeaderSize || std::memcmp(data, kMagic, sizeof kMagic) != 0) {
    fail(error, "not a resource file");
    return nullptr;
  }
  ByteReader header(data + 8, kResourceFileHeaderSize - 8);
  uint32_t version = header.le32();
  uint32_t flags = header.le32();
  uint64_t index_offset = header.le64();
  uint32_t count = header.le32();
  if (version != kResourceFileVersion) {
    fail(error, "unsupported resource file version " + std::to_string(version));
    return nullptr;
  }
  auto file = std::make_unique<ResourceFile>();
  file->flags_ = flags;
  file->file_creator_ = read_be32(data + 28);
  file->file_type_ = read_be32(data + 32);
  if (index_offset < kResourceFileHeaderSize || index_offset > size ||
      static_cast<uint64_t>(count) * kResourceIndexEntrySize > size - index_offset) {
    fail(error, "index outside the file");
    return nullptr;
  }
  const uint64_t names_offset = index_offset + static_cast<uint64_t>(count) * kResourceIndexEntrySize;
  const uint64_t names_size = size - names_offset;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = data + index_offset + static_cast<uint64_t>(i) * kResourceIndexEntrySize;
    ByteReader r(e + 4, kResourceIndexEntrySize - 4);
    ResourceEntry entry;
    entry.type = read_be32(e);
    entry.id = static_cast<int16_t>(r.le16());
    entry.attributes = r.le16();
    uint64_t offset = r.le64();
    uint32_t length = r.le32();
    uint32_t name_offset = r.le32();
    std::string where = "resource " + fourcc_text(entry.type) + " " + std::to_string(entry.id);
    if (offset > index_offset || length > index_offset - offset) {
      fail(error, where + ": data outside the file");
      return nullptr;
    }
    entry.data.assign(data + offset, data + offset + length);
    if (name_offset != kNoName) {
      if (name_offset >= names_size || data[names_offset + name_offset] > names_size - name_offset - 1) {
        fail(error, where + ": name outside the file");
        return nullptr;
      }
      const uint8_t* pstr = data + names_offset + name_offset;
      entry.name = std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0]);
    }
    Key key{entry.type, entry.id};
    if (!file->entries_.emplace(key, std::move(entry)).second) {
      fail(error, where + ": listed twice");
      return nullptr;
    }
  }
  return file;
}

std::vector<FourCC> ResourceFile::types() const {
  std::vector<FourCC> out;
  for (const auto& [key, entry] : entries_)
    if (out.empty() || out.back() != key.first) out.push_back(key.first);
  return out;
}

size_t ResourceFile::count(FourCC type) const {
  auto lo = entries_.lower_bound({type, INT16_MIN});
  auto hi = type == UINT32_MAX ? entries_.end() : entries_.lower_bound({type + 1, INT16_MIN});
  return static_cast<size_t>(std::distance(lo, hi));
}

const ResourceEntry* ResourceFile::find(FourCC type, int16_t id) const {
  auto it = entries_.find({type, id});
  if (it == entries_.end() || (it->second.attributes & kResourceNameOnly)) return nullptr;
  return &it->second;
}

const ResourceEntry* ResourceFile::find_named(FourCC type, std::string_view name,
                                              bool ignore_case) const {
  for (const ResourceEntry* e : entries(type))
    if (e->name && (ignore_case ? ascii_iequals(*e->name, name) : *e->name == name)) return e;
  return nullptr;
}

const ResourceEntry* ResourceFile::at(FourCC type, size_t index) const {
  auto all = entries(type);
  return index < all.size() ? all[index] : nullptr;
}

std::vector<const ResourceEntry*> ResourceFile::entries(FourCC type) const {
  std::vector<const ResourceEntry*> out;
  for (auto it = entries_.lower_bound({type, INT16_MIN}); it != entries_.end() && it->first.first == type; ++it)
    out.push_back(&it->second);
  return out;
}

int32_t ResourceFile::unused_id(FourCC type, int16_t from) const {
  for (int32_t id = from; id <= INT16_MAX; ++id)
    if (!entries_.count({type, static_cast<int16_t>(id)})) return id;
  return -1;
}

bool ResourceFile::add(ResourceEntry entry, std::string* error) {
  std::string where = "resource " + fourcc_text(entry.type) + " " + std::to_string(entry.id);
  if (entry.name && entry.name->size() > 255) return fail(error, where + ": name longer than 255 bytes");
  if (entries_.count({entry.type, entry.id})) return fail(error, where + ": defined twice");
  Key key{entry.type, entry.id};
  entries_.emplace(key, std::move(entry));
  return true;
}

bool ResourceFile::put(ResourceEntry entry, std::string* error) {
  remove(entry.type, entry.id);
  return add(std::move(entry), error);
}

bool ResourceFile::remove(FourCC type, int16_t id) { return entries_.erase({type, id}) > 0; }

std::vector<uint8_t> ResourceFile::serialize() const {
  ByteWriter w;
  w.bytes(kMagic, sizeof kMagic);
  w.le32(kResourceFileVersion);
  w.le32(flags_);
  size_t index_offset_at = w.size();
  w.le64(0);
  w.le32(static_cast<uint32_t>(entries_.size()));
  w.be32(file_creator_);
  w.be32(file_type_);
  w.zeros(kResourceFileHeaderSize - w.size());

  std::vector<uint64_t> offsets;
  for (const auto& [key, entry] : entries_) {
    w.align(8);
    offsets.push_back(w.size());
    w.bytes(entry.data.data(), entry.data.size());
  }
  w.align(8);
  w.patch_le64(index_offset_at, w.size());
  ByteWriter names;
  size_t i = 0;
  for (const auto& [key, entry] : entries_) {
    w.be32(entry.type);
    w.le16(static_cast<uint16_t>(entry.id));
    w.le16(entry.attributes);
    w.le64(offsets[i++]);
    w.le32(static_cast<uint32_t>(entry.data.size()));
    if (entry.name) {
      w.le32(static_cast<uint32_t>(names.size()));
      names.u8(static_cast<uint8_t>(entry.name->size()));
      names.bytes(entry.name->data(), entry.name->size());
    } else {
      w.le32(kNoName);
    }
  }
  w.bytes(names.data().data(), names.size());
  return w.take();
}

bool ResourceFile::write(const std::string& path, std::string* error) const {
  std::vector<uint8_t> bytes = serialize();
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(error, tmp + ": " + std::strerror(errno));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail(error, tmp + ": " + std::strerror(err));
    }
    done += static_cast<size_t>(n);
  }
  if (file_type_ == 0) copy_attributes(path, fd);
  bool synced = ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && synced) {
    synced = false;
    err = errno;
  }
  if (!synced) {
    ::unlink(tmp.c_str());
    return fail(error, tmp + ": " + std::strerror(err));
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return fail(error, path + ": " + std::strerror(err));
  }
  return true;
}

}  // namespace plat
