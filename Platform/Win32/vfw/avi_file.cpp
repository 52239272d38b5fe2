// Reading and writing the RIFF 'AVI ' container. A file opened for reading is parsed once: its
// main header, its streams (header, format, name) and where each stream's samples lie (from the
// index when there is one, else from a walk of the 'movi' list). A new file is written beside
// its name: the headers go out when the first sample arrives, the samples follow, and the last
// release adds the index, fills in the lengths and gives the file its name.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "avi_internal.h"
#include "win32_strings.h"

namespace plat::vfw {

namespace {

// Turns AVI bytes into per-stream sample tables and back, behind the AVIFile and AVIStream calls.
// Opening for reading runs parse_file, which builds the streams and then fills each one's samples
// with absolute data offsets, lengths and flags; read_sample later needs just that table and the
// open input. Writing keeps the same table: write_samples appends a chunk and records it, and
// finish_writing turns the records into the index. Streams and formats must be set before the
// first sample, because the head is later rewritten in place. File, stream and frame handles share
// one reference count on the file, and dropping the last one triggers finishing and deletion.
constexpr DWORD kRiff = avi_fourcc('R', 'I', 'F', 'F');
constexpr DWORD kList = avi_fourcc('L', 'I', 'S', 'T');
constexpr DWORD kAvi = avi_fourcc('A', 'V', 'I', ' ');
constexpr DWORD kHdrl = avi_fourcc('h', 'd', 'r', 'l');
constexpr DWORD kAvih = avi_fourcc('a', 'v', 'i', 'h');
constexpr DWORD kStrl = avi_fourcc('s', 't', 'r', 'l');
constexpr DWORD kStrh = avi_fourcc('s', 't', 'r', 'h');
constexpr DWORD kStrf = avi_fourcc('s', 't', 'r', 'f');
constexpr DWORD kStrn = avi_fourcc('s', 't', 'r', 'n');
constexpr DWORD kMovi = avi_fourcc('m', 'o', 'v', 'i');
constexpr DWORD kRec = avi_fourcc('r', 'e', 'c', ' ');
constexpr DWORD kIdx1 = avi_fourcc('i', 'd', 'x', '1');
constexpr DWORD kAvifHasIndex = 0x10;
constexpr uint32_t kMainHeaderBytes = 56;
constexpr uint32_t kStreamHeaderBytes = 56;
// A RIFF file's sizes are 32-bit: the writer stops well before they would wrap.
constexpr uint64_t kMostFileBytes = 0xFFF00000u;
// Reaching this limit fails the whole parse, not just the extra stream: a 65th stream list makes
// the open return AVIERR_BADFORMAT.
constexpr size_t kMostStreams = 64;
// A longer format chunk is skipped when read, leaving the stream's format empty;
// AVIStreamSetFormat refuses sizes above the same 1 MiB.
constexpr uint32_t kMostFormatBytes = 1 << 20;

// The top byte is widened to unsigned before the shift, since a value of 0x80 or more moved up 24
// places would not fit a signed int.
uint32_t get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// Stream n's sample chunks are "nnxx": two decimal digits, then the kind.
int stream_of_chunk(DWORD id) {
  // The first character sits in the low byte, so "12wb" gives a = 1, b = 2 and stream 12. An id
  // without two leading digits, such as 'LIST', gives -1.
  const int a = static_cast<int>(id & 0xFF) - '0', b = static_cast<int>(id >> 8 & 0xFF) - '0';
  if (a < 0 || a > 9 || b < 0 || b > 9) return -1;
  return a * 10 + b;
}
// Accepts the kinds "db", "dc" and "wb". Other chunks, such as 'rec ' entries in an index, fall
// out here and never become samples.
bool is_sample_chunk(DWORD id) {
  const char c = static_cast<char>(id >> 16 & 0xFF), d = static_cast<char>(id >> 24 & 0xFF);
  return (c == 'd' && (d == 'b' || d == 'c')) || (c == 'w' && d == 'b');
}
// The number must be 0 to 99 to fit two digits; AVIFileCreateStreamW holds to that by refusing a
// stream once there are 100. Stream 12 gives "12db".
DWORD sample_chunk_id(int stream) {
  return avi_fourcc(static_cast<char>('0' + stream / 10), static_cast<char>('0' + stream % 10), 'd', 'b');
}

// Bounded reads at absolute offsets. It borrows the input stream, which must outlive it, and moves
// its read position on each read that passes the bounds test.
class Reader {
 public:
  Reader(std::ifstream& in, uint64_t size) : in_(in), size_(size) {}

  bool read_at(uint64_t at, void* out, size_t n) {
    // The test subtracts instead of adding at and n, so a huge offset or length cannot wrap round
    // and pass.
    if (at > size_ || n > size_ - at) return false;
    // An earlier short read leaves the fail and end flags set, and seeking would then fail too, so
    // they are cleared first.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(at));
    in_.read(static_cast<char*>(out), static_cast<std::streamsize>(n));
    return in_.gcount() == static_cast<std::streamsize>(n);
  }
  // Gives the id and the body length as stored. Whether the body fits its parent is left to the
  // caller, which knows where the parent ends.
  bool chunk_head(uint64_t at, DWORD* id, uint32_t* length) {
    uint8_t b[8];
    if (!read_at(at, b, 8)) return false;
    *id = get32(b);
    *length = get32(b + 4);
    return true;
  }
  uint64_t size() const { return size_; }

 private:
  std::ifstream& in_;
  uint64_t size_;
};

// Needs at least 56 bytes in b, as the last field ends at byte 55. The whole record is cleared
// first, the name included, so a name read before the header would be lost.
void read_stream_header(const std::vector<uint8_t>& b, AVISTREAMINFOW& info) {
  info = {};
  info.fccType = get32(&b[0]);
  info.fccHandler = get32(&b[4]);
  info.dwFlags = get32(&b[8]);
  info.wPriority = get16(&b[12]);
  info.wLanguage = get16(&b[14]);
  info.dwInitialFrames = get32(&b[16]);
  info.dwScale = get32(&b[20]);
  info.dwRate = get32(&b[24]);
  info.dwStart = get32(&b[28]);
  info.dwLength = get32(&b[32]);
  info.dwSuggestedBufferSize = get32(&b[36]);
  info.dwQuality = get32(&b[40]);
  info.dwSampleSize = get32(&b[44]);
  // The frame's sides are stored as signed 16-bit values; the cast through int16_t keeps a
  // negative one negative when it widens, so 0xFFFF becomes -1 and not 65535.
  info.rcFrame.left = static_cast<int16_t>(get16(&b[48]));
  info.rcFrame.top = static_cast<int16_t>(get16(&b[50]));
  info.rcFrame.right = static_cast<int16_t>(get16(&b[52]));
  info.rcFrame.bottom = static_cast<int16_t>(get16(&b[54]));
}

// Reads the chunks between at, just past the 'strl' kind code, and end. The stream joins the file
// only at the very end, so a failure part way adds nothing to file.streams.
bool parse_stream_list(Reader& r, uint64_t at, uint64_t end, AviFile& file) {
  auto s = std::make_unique<AviStream>();
  s->file = &file;
  // The number is the stream's place in file.streams, and add_sample relies on that to go from a
  // chunk's two digits straight to its stream.
  s->number = static_cast<int>(file.streams.size());
  bool have_header = false;
  while (at + 8 <= end) {
    DWORD id = 0;
    uint32_t length = 0;
    // The loop condition guarantees at + 8 <= end, so the subtraction cannot go below zero. A
    // chunk that overruns its list fails the parse here, unlike in the sample list, where it
    // merely ends the walk.
    if (!r.chunk_head(at, &id, &length) || length > end - at - 8) return false;
    if (id == kStrh && length >= kStreamHeaderBytes) {
      std::vector<uint8_t> b(kStreamHeaderBytes);
      if (!r.read_at(at + 8, b.data(), b.size())) return false;
      read_stream_header(b, s->info);
      have_header = true;
    } else if (id == kStrf && length <= kMostFormatBytes) {
      s->format.resize(length);
      if (length && !r.read_at(at + 8, s->format.data(), length)) return false;
    } else if (id == kStrn && length < 512) {
      std::string name(length, '\0');
      if (length && !r.read_at(at + 8, name.data(), length)) return false;
      // The stored length may count a terminator and padding; the name is cut at its first zero
      // byte before it is converted.
      name.resize(strnlen(name.c_str(), name.size()));
      const std::wstring wide = from_utf8(name);
      wcsncpy(s->info.szName, wide.c_str(), std::size(s->info.szName) - 1);
    }
    // Chunk bodies start on even offsets, and the pad byte is not counted in the length: a body of
    // 5 bytes moves at by 8 + 5 + 1 = 14.
    at += 8 + length + (length & 1);
  }
  if (!have_header || file.streams.size() >= kMostStreams) return false;
  file.streams.push_back(std::move(s));
  return true;
}

// Gathers the main header and the stream lists in whatever order they come. Streams are counted by
// the lists found, not by the count stored in the main header, and a file without a main header is
// refused.
bool parse_header_list(Reader& r, uint64_t at, uint64_t end, AviFile& file) {
  while (at + 8 <= end) {
    DWORD id = 0;
    uint32_t length = 0;
    if (!r.chunk_head(at, &id, &length) || length > end - at - 8) return false;
    if (id == kAvih && length >= kMainHeaderBytes) {
      uint8_t b[kMainHeaderBytes];
      if (!r.read_at(at + 8, b, sizeof b)) return false;
      file.micro_seconds_per_frame = get32(b);
      file.max_bytes_per_second = get32(b + 4);
      file.flags = get32(b + 12);
      file.total_frames = get32(b + 16);
      file.suggested_buffer = get32(b + 28);
      file.width = get32(b + 32);
      file.height = get32(b + 36);
      file.have_main_header = true;
    } else if (id == kList && length >= 4) {
      uint8_t kind[4];
      if (!r.read_at(at + 8, kind, 4)) return false;
      if (get32(kind) == kStrl && !parse_stream_list(r, at + 12, at + 8 + length, file)) return false;
    }
    at += 8 + length + (length & 1);
  }
  return file.have_main_header;
}

// Drops chunks that are not samples or that name a stream the headers did not declare, so a stray
// id costs one entry and not the file. The offset is that of the data, 8 bytes past the chunk's
// head.
void add_sample(AviFile& file, DWORD id, uint64_t offset, uint32_t length, DWORD flags) {
  if (!is_sample_chunk(id)) return;
  const int n = stream_of_chunk(id);
  if (n < 0 || static_cast<size_t>(n) >= file.streams.size()) return;
  file.streams[static_cast<size_t>(n)]->samples.push_back(AviSample{offset, length, flags});
}

// The samples of a 'movi' list walked in file order, nested 'rec ' lists included.
bool walk_movie_list(Reader& r, uint64_t at, uint64_t end, AviFile& file, int depth) {
  while (at + 8 <= end) {
    DWORD id = 0;
    uint32_t length = 0;
    // A sample cut short by the file's end is left out with everything after it.
    if (!r.chunk_head(at, &id, &length) || length > end - at - 8) return true;
    // The depth limit bounds the recursion on nested lists. Past it a list is handed to
    // add_sample, which ignores it because 'LIST' is not a sample id.
    if (id == kList && length >= 4 && depth < 4) {
      uint8_t kind[4];
      if (r.read_at(at + 8, kind, 4) && get32(kind) == kRec && !walk_movie_list(r, at + 12, at + 8 + length, file, depth + 1))
        return false;
    } else {
      // A walk has no index entry to take flags from, so samples found this way carry 0, with no
      // key frame marked.
      add_sample(file, id, at + 8, length, 0);
    }
    at += 8 + length + (length & 1);
  }
  return true;
}

// Index offsets count from the 'movi' list's kind code in most files and from the file's start
// in a few: the first entry tells which by where it lands.
bool read_index(Reader& r, uint64_t at, uint32_t length, uint64_t movi_kind, AviFile& file) {
  // An entry is 16 bytes: id, flags, offset, length. A cut-off entry at the end is ignored, and an
  // index with no whole entry returns false so that the caller walks the samples instead.
  const uint32_t entries = length / 16;
  if (entries == 0) return false;
  std::vector<uint8_t> b(static_cast<size_t>(entries) * 16);
  if (!r.read_at(at, b.data(), b.size())) return false;
  uint64_t base = movi_kind;
  {
    DWORD id = 0;
    uint32_t len = 0;
    const DWORD first = get32(&b[0]);
    const uint32_t offset = get32(&b[8]);
    // With the kind code at 2000 and a first offset of 2004, the head at 4004 is tried first, then
    // the one at 2004; a match only at the latter sets base to 0. An offset of 4 matches at 2004
    // at once. If neither place matches, offsets still count from the kind code.
    if (!(r.chunk_head(movi_kind + offset, &id, &len) && id == first) && r.chunk_head(offset, &id, &len) && id == first)
      base = 0;
  }
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t* e = &b[static_cast<size_t>(i) * 16];
    const DWORD id = get32(e);
    const uint64_t chunk = base + get32(e + 8);
    const uint32_t chunk_length = get32(e + 12);
    // Entries pointing outside the file are skipped one by one, and later samples move up a place.
    // The sums are 64-bit, so they cannot wrap; the check also keeps read_sample from sizing its
    // buffer beyond the file's size.
    if (chunk + 8 > r.size() || chunk_length > r.size() - chunk - 8) continue;
    add_sample(file, id, chunk + 8, chunk_length, get32(e + 4));
  }
  return true;
}

bool parse_file(std::ifstream& in, uint64_t size, AviFile& file) {
  Reader r(in, size);
  uint8_t head[12];
  if (!r.read_at(0, head, 12) || get32(head) != kRiff || get32(head + 8) != kAvi) return false;
  // Takes the smaller of the real size and the size the RIFF head claims, so bytes after the RIFF
  // chunk are not parsed and an overstated size does no harm.
  const uint64_t end = std::min<uint64_t>(size, 8ull + get32(head + 4));
  uint64_t at = 12, movi_kind = 0, movi_end = 0, index_at = 0;
  uint32_t index_length = 0;
  bool headers = false;
  while (at + 8 <= end) {
    DWORD id = 0;
    uint32_t length = 0;
    if (!r.chunk_head(at, &id, &length)) break;
    // A file cut short keeps what lies before the cut.
    if (length > end - at - 8) length = static_cast<uint32_t>(end - at - 8);
    if (id == kList && length >= 4) {
      uint8_t kind[4];
      if (!r.read_at(at + 8, kind, 4)) return false;
      const DWORD k = get32(kind);
      if (k == kHdrl) {
        if (!parse_header_list(r, at + 12, at + 8 + length, file)) return false;
        headers = true;
      } else if (k == kMovi && movi_kind == 0) {
        movi_kind = at + 8;
        movi_end = at + 8 + length;
      }
    } else if (id == kIdx1) {
      index_at = at + 8;
      index_length = length;
    }
    at += 8 + length + (length & 1);
  }
  if (!headers || movi_kind == 0) return false;
  // The index is read after the loop, once both the streams and the 'movi' position are known;
  // add_sample drops samples of streams not yet present.
  if (!(index_at && read_index(r, index_at, index_length, movi_kind, file))) {
    for (auto& s : file.streams) s->samples.clear();
    // The walk starts 4 bytes on, past the kind code, at the first chunk's head.
    if (!walk_movie_list(r, movi_kind + 4, movi_end, file, 0)) return false;
  }
  return true;
}

// The values after the length come to 14 words of 32 bits, which is the 56 bytes announced; a
// field added or removed must keep that sum. Frame time and size come from the first video stream.
void write_main_header(std::vector<uint8_t>& out, const AviFile& file, uint32_t frames) {
  const AVISTREAMINFOW* video = nullptr;
  for (const auto& s : file.streams)
    if (s->info.fccType == streamtypeVIDEO) {
      video = &s->info;
      break;
    }
  const uint32_t rate = video && video->dwRate ? video->dwRate : 1, scale = video && video->dwScale ? video->dwScale : 1;
  put32(out, kAvih);
  put32(out, kMainHeaderBytes);
  // Microseconds per frame, rounded down: scale 1 and rate 25 give 40000, scale 1001 and rate
  // 30000 give 33366. The product is taken in 64 bits because 32 would overflow from a scale of
  // 4295 on.
  put32(out, static_cast<uint32_t>(1000000ull * scale / rate));
  put32(out, file.max_bytes_per_second);
  put32(out, 0);
  put32(out, kAvifHasIndex);
  put32(out, frames);
  put32(out, 0);
  put32(out, static_cast<uint32_t>(file.streams.size()));
  put32(out, video ? video->dwSuggestedBufferSize : 0);
  put32(out, video ? static_cast<uint32_t>(video->rcFrame.right - video->rcFrame.left) : 0);
  put32(out, video ? static_cast<uint32_t>(video->rcFrame.bottom - video->rcFrame.top) : 0);
  for (int i = 0; i < 4; ++i) put32(out, 0);
}

// The list is built in its own buffer first because its length goes in front of it. That length
// includes the 'strl' code and the pad bytes.
void write_stream_list(std::vector<uint8_t>& out, const AviStream& s) {
  std::vector<uint8_t> body;
  put32(body, kStrl);
  const AVISTREAMINFOW& i = s.info;
  put32(body, kStrh);
  put32(body, kStreamHeaderBytes);
  put32(body, i.fccType);
  put32(body, i.fccHandler);
  put32(body, i.dwFlags);
  put16(body, i.wPriority);
  put16(body, i.wLanguage);
  put32(body, i.dwInitialFrames);
  // Zero becomes 1 in scale and rate, so that a reader dividing one by the other does not divide
  // by zero.
  put32(body, i.dwScale ? i.dwScale : 1);
  put32(body, i.dwRate ? i.dwRate : 1);
  put32(body, i.dwStart);
  // This is 0 when the head first goes out and the true count when finish_writing writes it again;
  // the field's width does not change.
  put32(body, static_cast<uint32_t>(s.samples.size()));
  put32(body, i.dwSuggestedBufferSize);
  put32(body, i.dwQuality);
  put32(body, i.dwSampleSize);
  put16(body, static_cast<uint16_t>(i.rcFrame.left));
  put16(body, static_cast<uint16_t>(i.rcFrame.top));
  put16(body, static_cast<uint16_t>(i.rcFrame.right));
  put16(body, static_cast<uint16_t>(i.rcFrame.bottom));
  put32(body, kStrf);
  put32(body, static_cast<uint32_t>(s.format.size()));
  body.insert(body.end(), s.format.begin(), s.format.end());
  if (s.format.size() & 1) body.push_back(0);
  const std::string name = to_utf8(i.szName);
  if (!name.empty()) {
    put32(body, kStrn);
    put32(body, static_cast<uint32_t>(name.size() + 1));
    body.insert(body.end(), name.begin(), name.end());
    body.push_back(0);
    // The terminator counts towards the length, so "left" makes 5 bytes and gets a pad byte, while
    // "cam" makes 4 and gets none.
    if ((name.size() + 1) & 1) body.push_back(0);
  }
  put32(out, kList);
  put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
}

// Everything before the samples: the RIFF head, the header list and the head of 'movi'.
std::vector<uint8_t> file_head(const AviFile& file, uint32_t frames, uint32_t riff_length, uint32_t movi_length) {
  std::vector<uint8_t> header_list;
  put32(header_list, kHdrl);
  write_main_header(header_list, file, frames);
  for (const auto& s : file.streams) write_stream_list(header_list, *s);
  std::vector<uint8_t> out;
  put32(out, kRiff);
  put32(out, riff_length);
  put32(out, kAvi);
  put32(out, kList);
  put32(out, static_cast<uint32_t>(header_list.size()));
  out.insert(out.end(), header_list.begin(), header_list.end());
  put32(out, kList);
  put32(out, movi_length);
  put32(out, kMovi);
  return out;
}

uint32_t longest_stream(const AviFile& file) {
  uint32_t n = 0;
  for (const auto& s : file.streams) n = std::max(n, static_cast<uint32_t>(s->samples.size()));
  return n;
}

// Does its work once; later calls return true straight away. From here on file.writing blocks new
// streams and format changes, which keeps the head's size fixed.
bool start_writing(AviFile& file) {
  if (file.writing) return true;
  file.out.open(file.temporary_path, std::ios::out | std::ios::binary | std::ios::trunc);
  if (!file.out) return false;
  // The lengths are placeholders until the end; 4 is a 'movi' list holding nothing but its kind
  // code.
  const std::vector<uint8_t> head = file_head(file, 0, 0, 4);
  file.out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // The head ends with the 4-byte 'movi' code, so this is that code's offset, the point the index
  // counts from.
  file.movi_kind = head.size() - 4;
  file.written = head.size();
  file.writing = true;
  return static_cast<bool>(file.out);
}

// The index, then the head written again with the lengths now known, then the name.
bool finish_writing(AviFile& file) {
  // A file closed without any sample has not been started yet; this gives it its headers and an
  // empty index all the same.
  if (!start_writing(file)) return false;
  std::vector<std::pair<DWORD, const AviSample*>> order;
  for (const auto& s : file.streams)
    for (const AviSample& sample : s->samples) order.emplace_back(sample_chunk_id(s->number), &sample);
  // The table is kept per stream, while the index lists chunks in file order, so the streams are
  // merged by offset. The pointers stay valid because no sample is added while order is in use.
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second->offset < b.second->offset; });
  std::vector<uint8_t> index;
  put32(index, kIdx1);
  put32(index, static_cast<uint32_t>(order.size() * 16));
  for (const auto& [id, sample] : order) {
    put32(index, id);
    put32(index, sample->flags);
    // Steps back from the data to the chunk's head and counts from the 'movi' code. The first
    // sample's data lies at movi_kind + 12, so its entry holds 4, the form read_index tries first.
    put32(index, static_cast<uint32_t>(sample->offset - 8 - file.movi_kind));
    put32(index, sample->length);
  }
  // Taken from file.written before the index goes out, so it covers the kind code and the sample
  // chunks but not the index. The RIFF length below does include the index, less the 8 bytes of
  // its own head.
  const uint64_t movi_length = file.written - file.movi_kind;
  file.out.seekp(0, std::ios::end);
  file.out.write(reinterpret_cast<const char*>(index.data()), static_cast<std::streamsize>(index.size()));
  const uint64_t total = file.written + index.size();
  const std::vector<uint8_t> head =
      file_head(file, longest_stream(file), static_cast<uint32_t>(total - 8), static_cast<uint32_t>(movi_length));
  file.out.seekp(0);
  file.out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
  file.out.close();
  // The fail flag stays set after a failed write, and close sets it if the final flush fails, so
  // this one test covers the samples, the index and the head.
  if (!file.out.good() && file.out.fail()) {
    std::remove(file.temporary_path.c_str());
    return false;
  }
  // The final name is given only after the close has succeeded, so a half-written file stays under
  // the temporary name and is removed on failure.
  if (std::rename(file.temporary_path.c_str(), file.path.c_str()) != 0) {
    std::remove(file.temporary_path.c_str());
    return false;
  }
  return true;
}

void destroy(AviFile* file) {
  // Finishing waits for the last reference because until then a stream handle could still add
  // samples.
  if (file->mode_write) finish_writing(*file);
  delete file;
}

}  // namespace

// Treat the file and its streams as gone after this call: deleting the file deletes the streams it
// owns. Anything needed from them must be read beforehand.
void release_file_reference(AviFile* file) {
  if (file && --file->references == 0) destroy(file);
}

HRESULT write_samples(AviStream& s, LONG start, LONG samples, const void* buffer, LONG size, DWORD flags) {
  AviFile& file = *s.file;
  if (!file.mode_write || samples < 0 || size < 0 || (size > 0 && !buffer)) return AVIERR_BADPARAM;
  // Samples can be neither overwritten nor skipped: with 3 recorded, only start = 3 is accepted.
  if (start != static_cast<LONG>(s.samples.size())) return AVIERR_UNSUPPORTED;  // samples go in order
  if (!start_writing(file)) return AVIERR_FILEWRITE;
  // Counts the 8-byte head and a possible pad byte along with the data, in 64 bits, before
  // anything is written.
  if (file.written + 8 + static_cast<uint64_t>(size) + 1 > kMostFileBytes) return AVIERR_FILEWRITE;
  std::vector<uint8_t> head;
  put32(head, sample_chunk_id(s.number));
  put32(head, static_cast<uint32_t>(size));
  file.out.seekp(static_cast<std::streamoff>(file.written));
  file.out.write(reinterpret_cast<const char*>(head.data()), 8);
  if (size) file.out.write(static_cast<const char*>(buffer), size);
  if (size & 1) file.out.put('\0');
  if (!file.out) return AVIERR_FILEWRITE;
  // Recorded only once the stream reports success, so a failed write leaves both the sample count
  // and file.written as they were. The offset is that of the data, past the 8-byte head.
  s.samples.push_back(AviSample{file.written + 8, static_cast<uint32_t>(size), flags});
  file.written += 8 + static_cast<uint64_t>(size) + (size & 1);
  // One sample a chunk; a chunk of several samples counts each of them.
  for (LONG i = 1; i < samples; ++i) s.samples.push_back(AviSample{file.written, 0, flags});
  return AVIERR_OK;
}

// Fails for a file being written, whose input was never opened. An empty sample succeeds with out
// emptied; a short read returns false although out has already been resized.
bool read_sample(AviStream& s, size_t index, std::vector<uint8_t>& out) {
  AviFile& file = *s.file;
  if (index >= s.samples.size() || !file.in.is_open()) return false;
  const AviSample& sample = s.samples[index];
  out.resize(sample.length);
  if (!sample.length) return true;
  file.in.clear();
  file.in.seekg(static_cast<std::streamoff>(sample.offset));
  file.in.read(reinterpret_cast<char*>(out.data()), sample.length);
  return file.in.gcount() == static_cast<std::streamsize>(sample.length);
}

}  // namespace plat::vfw

using namespace plat::vfw;

// Every file and stream keeps its own state, so there is nothing library-wide to set up or end.
void AVIFileInit() {}
void AVIFileExit() {}

HRESULT AVIFileOpenW(PAVIFILE* file, LPCWSTR path, UINT mode, void*) {
  if (!file || !path) return AVIERR_BADPARAM;
  *file = nullptr;
  // Owned here until the end, so an early return frees the record without passing through destroy,
  // and no file is finished for a failed open.
  auto f = std::make_unique<AviFile>();
  f->path = plat::to_utf8(path);
  if (mode & OF_CREATE) {
    // OF_CREATE must come with OF_WRITE. Without OF_CREATE the file is opened for reading,
    // whatever else mode holds.
    if (!(mode & OF_WRITE)) return AVIERR_BADPARAM;
    f->mode_write = true;
    f->temporary_path = f->path + ".partial";
    // The name must be one a file can be made under before anything is promised.
    std::ofstream probe(f->temporary_path, std::ios::binary | std::ios::trunc);
    if (!probe) return AVIERR_FILEOPEN;
    // Closed before the removal, since Windows does not normally delete a file that is still open.
    probe.close();
    std::remove(f->temporary_path.c_str());
  } else {
    f->in.open(f->path, std::ios::binary);
    if (!f->in) return AVIERR_FILEOPEN;
    f->in.seekg(0, std::ios::end);
    const auto size = static_cast<uint64_t>(f->in.tellg());
    if (!parse_file(f->in, size, *f)) return AVIERR_BADFORMAT;
  }
  *file = f.release();
  return AVIERR_OK;
}

HRESULT AVIFileInfoW(PAVIFILE file, AVIFILEINFOW* info, LONG size) {
  if (!file || !info || size < static_cast<LONG>(sizeof(AVIFILEINFOW))) return AVIERR_BADPARAM;
  *info = {};
  info->dwMaxBytesPerSec = file->max_bytes_per_second;
  info->dwFlags = file->flags;
  info->dwStreams = static_cast<DWORD>(file->streams.size());
  info->dwSuggestedBufferSize = file->suggested_buffer;
  info->dwWidth = file->width;
  info->dwHeight = file->height;
  // Rate over scale gives frames per second: 40000 microseconds make 1000000 / 40000 = 25. A
  // stored 0 becomes 1 to keep that division possible.
  info->dwScale = file->micro_seconds_per_frame ? file->micro_seconds_per_frame : 1;
  info->dwRate = 1000000;
  // The file's length is its longest stream's, in frames of the main header's rate.
  DWORD length = 0;
  for (const auto& s : file->streams) length = std::max<DWORD>(length, static_cast<DWORD>(s->samples.size()));
  info->dwLength = length;
  wcsncpy(info->szFileType, L"AVI", 63);
  return AVIERR_OK;
}

HRESULT AVIFileGetStream(PAVIFILE file, PAVISTREAM* stream, DWORD type, LONG index) {
  if (!file || !stream) return AVIERR_BADPARAM;
  *stream = nullptr;
  LONG seen = 0;
  for (auto& s : file->streams) {
    // A type of 0 matches every stream, and index counts matches only: with one video and two
    // audio streams, audio index 1 is the third stream. An index past the matches, or a negative
    // one, ends in AVIERR_NODATA.
    if (type != 0 && s->info.fccType != type) continue;
    if (seen++ != index) continue;
    ++s->references;
    // A stream handle also holds the file, so the stream stays usable after the caller releases
    // its file handle.
    ++file->references;
    *stream = s.get();
    return AVIERR_OK;
  }
  return AVIERR_NODATA;
}

HRESULT AVIFileCreateStreamW(PAVIFILE file, PAVISTREAM* stream, AVISTREAMINFOW* info) {
  if (!file || !stream || !info) return AVIERR_BADPARAM;
  *stream = nullptr;
  // Streams are declared before the headers go out with the first sample.
  if (!file->mode_write || file->writing || file->streams.size() >= 100) return AVIERR_UNSUPPORTED;
  auto s = std::make_unique<AviStream>();
  s->file = file;
  s->number = static_cast<int>(file->streams.size());
  s->info = *info;
  // The name comes from the caller and may fill the whole array; the forced terminator stops
  // to_utf8 from reading past it.
  s->info.szName[std::size(s->info.szName) - 1] = 0;
  s->references = 1;
  ++file->references;
  *stream = s.get();
  // The vector holds owning pointers, so the address already given to the caller stays good when
  // the vector grows.
  file->streams.push_back(std::move(s));
  return AVIERR_OK;
}

ULONG AVIFileRelease(PAVIFILE file) {
  if (!file) return 0;
  // Worked out before the release, which may delete the file and its count.
  const ULONG left = static_cast<ULONG>(file->references - 1);
  release_file_reference(file);
  return left;
}

HRESULT AVIStreamInfoW(PAVISTREAM stream, AVISTREAMINFOW* info, LONG size) {
  if (!stream || !info || size < static_cast<LONG>(sizeof(AVISTREAMINFOW))) return AVIERR_BADPARAM;
  *info = stream->info;
  // The length reported is the number of samples recorded, not the one the stream header claims,
  // which can differ in a cut file.
  info->dwLength = static_cast<DWORD>(stream->samples.size());
  return AVIERR_OK;
}

HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, LPVOID format, LONG size) {
  // The sign is tested first, so the cast to unsigned never sees a negative size.
  if (!stream || !format || size <= 0 || static_cast<uint32_t>(size) > 1u << 20) return AVIERR_BADPARAM;
  AviFile& file = *stream->file;
  // The format is part of the headers: it can be set until the first sample is written.
  if (!file.mode_write || file.writing || position != 0) return AVIERR_UNSUPPORTED;
  if (stream->info.fccType == streamtypeVIDEO) {
    if (size < static_cast<LONG>(sizeof(BITMAPINFOHEADER))) return AVIERR_BADFORMAT;
    BITMAPINFOHEADER h;
    // Copied out because the caller's buffer need not be aligned for the structure.
    std::memcpy(&h, format, sizeof h);
    // A negative height is let through, as it marks a top-down image; only zero is refused.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1)
      return AVIERR_BADFORMAT;
  }
  const auto* b = static_cast<const uint8_t*>(format);
  stream->format.assign(b, b + size);
  return AVIERR_OK;
}

HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, LPVOID buffer, LONG size, DWORD flags,
                       LONG* samples_written, LONG* bytes_written) {
  // Cleared before any check, so every failure reports nothing written.
  if (samples_written) *samples_written = 0;
  if (bytes_written) *bytes_written = 0;
  if (!stream) return AVIERR_BADPARAM;
  const HRESULT r = write_samples(*stream, start, samples, buffer, size, flags);
  if (r == AVIERR_OK) {
    if (samples_written) *samples_written = samples;
    if (bytes_written) *bytes_written = size;
  }
  return r;
}

LONG AVIStreamLength(PAVISTREAM stream) { return stream ? static_cast<LONG>(stream->samples.size()) : -1; }

ULONG AVIStreamRelease(PAVISTREAM stream) {
  if (!stream) return 0;
  // The count is taken and the file pointer fetched before the file is released, because the
  // stream itself may be deleted with it.
  const ULONG left = static_cast<ULONG>(--stream->references);
  AviFile* file = stream->file;
  // The record stays with its file (the headers name every stream); the file goes with its last
  // reference.
  release_file_reference(file);
  return left;
}

// With valid arguments the answer is always AVIERR_NOCOMPRESSOR and a null stream; no reference to
// source is taken.
HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, AVICOMPRESSOPTIONS* options, void*) {
  if (!compressed || !source || !options) return AVIERR_BADPARAM;
  *compressed = nullptr;
  return AVIERR_NOCOMPRESSOR;
}
