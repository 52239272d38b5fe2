/*
 * Packs a folder into a ZIP archive and unpacks one, using zlib only for raw deflate and checksums
 * and building the ZIP records byte by byte. Both directions work on the whole archive in memory:
 * zip collects sorted entries, appends headers and bodies to one buffer and the directory to
 * another, then writes the file once; unzip reads the file, finds the end record and follows the
 * directory from there. Nothing is kept between calls. Every outcome after the null check passes
 * through status_of, which sets both the request's status word and the return value.
 */
#include "zarc32.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint16_t kVersion = 20;
constexpr uint16_t kUtf8Names = 0x0800;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr size_t kLocalHeaderBytes = 30;
constexpr size_t kCentralHeaderBytes = 46;
constexpr size_t kEndBytes = 22;
constexpr uint64_t kLargestEntry = 0xFFFFFFFEu;  // beyond this an archive needs the 64-bit form
constexpr uint16_t kDosDate1980 = 0x21;          // 1 January 1980, the earliest date the format has

// Takes either request type as a bare pointer, which works because words is the first member of
// both, so word 0 lies at the request's own address. New members must not be put ahead of it.
int32_t status_of(int32_t status, void* request) {
  *static_cast<int32_t*>(request) = status;
  return status == kZarcNoError ? 0 : 2;
}

// Turns a wide text into UTF-8 with forward slashes; null gives an empty string. For example
// U+00E9 becomes C3 A9, and the pair D83D DE00 becomes U+1F600, then F0 9F 98 80. A half without
// its partner is encoded alone in three bytes. Looking at p[1] stays within the text, since at
// worst it is the terminating zero.
std::string utf8_of(const wchar_t* text) {
  std::string out;
  if (!text) return out;
  for (const wchar_t* p = text; *p; ++p) {
    auto c = static_cast<uint32_t>(*p);
    // Wide texts made of UTF-16 halves keep their pairs.
    const auto next = static_cast<uint32_t>(p[1]);
    if (c >= 0xD800 && c < 0xDC00 && next >= 0xDC00 && next < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
      ++p;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  // The program's paths may use either separator.
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// ZIP fields are little-endian whatever the machine, so values are split by shifts: put32 of
// 0x04034b50 appends 50 4B 03 04.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
// Reading byte by byte needs no alignment, which matters because ZIP records start at arbitrary
// offsets. Neither reader checks bounds; the caller has to.
uint32_t get16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }
uint32_t get32(const uint8_t* p) { return get16(p) | get16(p + 2) << 16; }

bool read_file(const fs::path& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Replaces whatever out held; an empty file succeeds with an empty vector.
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool write_file(const fs::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Closing before the test makes a failed flush of the last buffered bytes count as a failure
  // too.
  out.close();
  return !out.fail();
}

// Raw deflate, as the archive format keeps it; empty when deflating fails.
std::vector<uint8_t> deflate_bytes(const std::vector<uint8_t>& data) {
  z_stream z{};
  // Negative window bits select raw deflate, without the zlib header and trailer that a ZIP entry
  // must not contain.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can complete;
  // the buffer is cut to the real length afterwards.
  std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return result == Z_STREAM_END ? out : std::vector<uint8_t>{};
}

// The caller sizes out to the expected length beforehand. Data that would unpack to more cannot
// reach Z_STREAM_END within that space, and data that unpacks to less fails the total_out
// comparison, so only an exact fit succeeds.
bool inflate_bytes(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&z, Z_FINISH);
  const bool whole = result == Z_STREAM_END && z.total_out == out.size();
  inflateEnd(&z);
  return whole;
}

// A name kept in an archive, made safe: relative, no part that climbs out of the folder it is
// unpacked into. Empty when it cannot be.
std::string safe_entry_name(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.empty() || name[0] == '/' || name.find(':') != std::string::npos) return {};
  size_t start = 0;
  // The bound includes name.size() so that the last part is checked as well. "docs/" yields "docs"
  // and then an empty part, which is accepted; "a/../b" is refused at its second part, while
  // "a..b" passes because only a whole part equal to ".." counts.
  while (start <= name.size()) {
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string part = name.substr(start, end - start);
    if (part == "..") return {};
    start = end + 1;
  }
  return name;
}

struct Entry {
  std::string name;  // relative, '/' between parts; folders end in '/'
  fs::path file;     // empty for a folder
};

}  // namespace

extern "C" {

// All arguments are ignored, so the callbacks are never called and the integer is left untouched.
int32_t unzip_init(ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback,
                   ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback,
                   ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback,
                   int32_t*) {
  // Every question the callbacks would answer (overwrite, passwords, progress) has one answer
  // here: files are replaced, nothing is encrypted, nothing is shown.
  return 0;
}

int32_t zip_init(ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback,
                 ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback,
                 ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback, ZarcCallback,
                 ZarcCallback, int32_t*) {
  return 0;
}

// The archive file is opened only after all entries have been packed in memory, so a failure
// before that leaves an existing archive as it was.
int32_t zip(ZipRequest* request) {
  if (!request) return 2;
  if (!request->archive_path || !request->files || !request->files->pattern) return status_of(kZarcBadRequest, request);
  std::string pattern = utf8_of(request->files->pattern);
  const std::string every = "/*.*";
  // utf8_of has already turned backslashes round, so a pattern ending in "\*.*" matches here.
  // "C:\data\*.*" leaves the folder "C:/data".
  if (pattern.size() < every.size() || pattern.compare(pattern.size() - every.size(), every.size(), every) != 0)
    return status_of(kZarcBadRequest, request);
  const fs::path folder = pattern.substr(0, pattern.size() - every.size());
  std::error_code error;
  if (!fs::is_directory(folder, error)) return status_of(kZarcCannotRead, request);
  // In name order, so that the same folder always gives the same archive.
  std::vector<Entry> entries;
  // The walk does not descend into linked folders, but is_directory follows links, so a link to a
  // folder is packed as an empty folder. Things that are neither folders nor regular files are
  // left out.
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path relative = fs::relative(it->path(), folder, error);
    // Leaves at once, because the next call given the same error object would overwrite the
    // failure.
    if (error) break;
    if (it->is_directory(error)) entries.push_back({relative.generic_string() + "/", {}});
    else if (it->is_regular_file(error)) entries.push_back({relative.generic_string(), it->path()});
  }
  if (error) return status_of(kZarcCannotRead, request);
  // A folder's name is a prefix of the names inside it, so "a/" sorts before "a/b" and is created
  // first on unpacking.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  std::vector<uint8_t> archive, directory;
  for (const Entry& e : entries) {
    std::vector<uint8_t> data;
    if (!e.file.empty() && !read_file(e.file, data)) return status_of(kZarcCannotRead, request);
    // These limits keep the casts below lossless: sizes and the entry's offset go into 32-bit
    // fields, the name length into a 16-bit one.
    if (data.size() > kLargestEntry || archive.size() > kLargestEntry || e.name.size() > 0xFFFF)
      return status_of(kZarcUnsupported, request);
    const auto crc = static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
    std::vector<uint8_t> packed = data.empty() ? std::vector<uint8_t>{} : deflate_bytes(data);
    // Deflated data is used only when it is smaller. Empty files, incompressible data and a failed
    // deflate, which returns an empty vector, are all stored as they are.
    const bool deflated = !packed.empty() && packed.size() < data.size();
    const std::vector<uint8_t>& body = deflated ? packed : data;
    const auto offset = static_cast<uint32_t>(archive.size());
    // The local and central headers share most fields in the same order, so one loop writes both,
    // with the central-only fields slipped in. The sums must stay 30 and 46 bytes before the name,
    // as unzip steps by these sizes.
    for (std::vector<uint8_t>* header : {&archive, &directory}) {
      const bool central = header == &directory;
      put32(*header, central ? kCentralHeaderSignature : kLocalHeaderSignature);
      if (central) put16(*header, kVersion);
      put16(*header, kVersion);
      put16(*header, kUtf8Names);
      put16(*header, deflated ? kDeflated : kStored);
      put16(*header, 0);  // time
      put16(*header, kDosDate1980);
      put32(*header, crc);
      put32(*header, static_cast<uint32_t>(body.size()));
      put32(*header, static_cast<uint32_t>(data.size()));
      put16(*header, static_cast<uint32_t>(e.name.size()));
      put16(*header, 0);  // extra field
      if (central) {
        put16(*header, 0);  // comment
        put16(*header, 0);  // disk
        put16(*header, 0);  // internal attributes
        put32(*header, 0);  // external attributes
        put32(*header, offset);
      }
      header->insert(header->end(), e.name.begin(), e.name.end());
    }
    archive.insert(archive.end(), body.begin(), body.end());
  }
  // Checked again after the loop, since the last body may have pushed the directory's offset over
  // the limit; the entry count has only 16 bits.
  if (entries.size() > 0xFFFF || archive.size() > kLargestEntry) return status_of(kZarcUnsupported, request);
  const auto directory_at = static_cast<uint32_t>(archive.size());
  archive.insert(archive.end(), directory.begin(), directory.end());
  put32(archive, kEndSignature);
  put16(archive, 0);
  put16(archive, 0);
  // The count appears twice, for this disk and for the whole archive; with a single disk they are
  // equal. unzip reads the second, at byte 10.
  put16(archive, static_cast<uint32_t>(entries.size()));
  put16(archive, static_cast<uint32_t>(entries.size()));
  put32(archive, static_cast<uint32_t>(directory.size()));
  put32(archive, directory_at);
  put16(archive, 0);
  if (!write_file(utf8_of(request->archive_path), archive.data(), archive.size())) return status_of(kZarcCannotWrite, request);
  return status_of(kZarcNoError, request);
}

int32_t unzip(UnzipRequest* request) {
  if (!request) return 2;
  if (!request->archive_path || !request->folder_path) return status_of(kZarcBadRequest, request);
  std::vector<uint8_t> archive;
  if (!read_file(utf8_of(request->archive_path), archive)) return status_of(kZarcCannotRead, request);
  if (archive.size() < kEndBytes) return status_of(kZarcBadArchive, request);
  // The end record lies in the last 64 K + 22 bytes (it may carry a comment).
  size_t end = archive.size() - kEndBytes + 1;
  // For a 70000-byte archive the lowest candidate is 70000 - 65535 - 22 = 4443; smaller archives
  // are searched down to 0.
  const size_t lowest = archive.size() > 0xFFFF + kEndBytes ? archive.size() - 0xFFFF - kEndBytes : 0;
  bool found = false;
  // The decrement follows the comparison, so end starts one past the last candidate: with 100
  // bytes it starts at 79 and tests 78 first. Afterwards end is the record's position and the
  // upper bound for the directory.
  while (end-- > lowest)
    if (get32(&archive[end]) == kEndSignature) {
      found = true;
      break;
    }
  if (!found) return status_of(kZarcBadArchive, request);
  const uint32_t count = get16(&archive[end + 10]);
  size_t at = get32(&archive[end + 16]);
  const fs::path folder = utf8_of(request->folder_path);
  std::error_code error;
  fs::create_directories(folder, error);
  // Tests the result instead of the error, so a folder that already exists is as good as a new
  // one.
  if (!fs::is_directory(folder, error)) return status_of(kZarcCannotWrite, request);
  for (uint32_t i = 0; i < count; ++i) {
    // Offsets come from the archive itself, so each header must be shown to lie before the end
    // record before any of its fields is read.
    if (at + kCentralHeaderBytes > end || get32(&archive[at]) != kCentralHeaderSignature) return status_of(kZarcBadArchive, request);
    const uint8_t* h = &archive[at];
    const uint32_t method = get16(h + 10), crc = get32(h + 16), packed = get32(h + 20), size = get32(h + 24);
    const size_t name_length = get16(h + 28), extra = get16(h + 30), comment = get16(h + 32);
    const size_t local = get32(h + 42);
    if (at + kCentralHeaderBytes + name_length > end) return status_of(kZarcBadArchive, request);
    const std::string name = safe_entry_name(std::string(reinterpret_cast<const char*>(h + kCentralHeaderBytes), name_length));
    if (name.empty()) return status_of(kZarcUnsafeName, request);
    // Moves on before the folder case can continue the loop; the next round checks the new
    // position.
    at += kCentralHeaderBytes + name_length + extra + comment;
    const fs::path target = folder / name;
    if (name.back() == '/') {
      fs::create_directories(target, error);
      if (error) return status_of(kZarcCannotWrite, request);
      continue;
    }
    if (local + kLocalHeaderBytes > archive.size() || get32(&archive[local]) != kLocalHeaderSignature)
      return status_of(kZarcBadArchive, request);
    // Name and extra lengths are read again from the local header, because its extra field may
    // differ in length from the directory's copy.
    const size_t data_at = local + kLocalHeaderBytes + get16(&archive[local + 26]) + get16(&archive[local + 28]);
    // The first test keeps the subtraction in the second from wrapping below zero.
    if (data_at > archive.size() || packed > archive.size() - data_at) return status_of(kZarcBadArchive, request);
    std::vector<uint8_t> data;
    if (method == kStored) {
      // The range check above used packed while the copy below uses size, so they must agree.
      if (packed != size) return status_of(kZarcBadArchive, request);
      data.assign(archive.begin() + static_cast<long>(data_at), archive.begin() + static_cast<long>(data_at + size));
    } else if (method == kDeflated) {
      data.resize(size);
      if (!inflate_bytes(&archive[data_at], packed, data)) return status_of(kZarcBadArchive, request);
    } else {
      return status_of(kZarcUnsupported, request);
    }
    if (static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size()))) != crc) return status_of(kZarcBadArchive, request);
    // An archive need not list its folders, so the parent is made here; if that fails, opening the
    // file fails and reports it.
    fs::create_directories(target.parent_path(), error);
    if (!write_file(target, data.data(), data.size())) return status_of(kZarcCannotWrite, request);
  }
  return status_of(kZarcNoError, request);
}

}  // extern "C"
