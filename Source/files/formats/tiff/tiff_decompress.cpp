/*
 * Turns compressed TIFF strip data into plain bytes or pixel rows, working on the state that
 * tiff_codec_state() holds. LZW takes a whole strip from the pointer it is given and needs its
 * string space allocated beforehand. PackBits, ThunderScan and Huffman take one row a call from
 * the strip input, which tiff_set_strip_input must first point at the strip and which remembers
 * where the last row stopped. That input has two separate positions: PackBits and ThunderScan move
 * the byte cursor and charge their use to the remaining count, while Huffman pulls bits through
 * tiff_read_bit and leaves the count alone.
 */
#include "files/formats/tiff/tiff_decompress.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "files/formats/tiff/tiff_state.h"
#include "tbx_prim_pack.h"

namespace {

TiffStripReader& input() { return tiff_codec_state().strips; }

// ---- strip input ----

// The bytes the strip input has handed out since it was set, charged against the remaining
// count that bounds how much input the rows of a strip may take.
void charge(const uint8_t* from) { input().remaining -= static_cast<int32_t>(input().cursor - from); }

// ---- LZW ----

constexpr int kClear = 256;
constexpr int kEndOfInformation = 257;
// Codes 256 and 257 are control codes, so the first string a strip defines gets 258.
constexpr int kFirstFree = 258;
// Room that must be left in the output before each code is read, End of Information included: a
// strip that decodes to 8000 bytes needs a capacity of at least 9001.
constexpr size_t kCapacityReserve = 1000;

class LzwCodes {
 public:
  LzwCodes(const uint8_t* bytes, size_t length) : bytes_(bytes), bits_left_(length * 8) {}
  // The next code, or -1 when the input ends before it.
  int next(int width) {
    // Checked before any byte is touched, so an empty input, even a null one, gives -1 at once.
    if (bits_left_ < static_cast<size_t>(width)) return -1;
    int code = 0;
    for (int i = 0; i < width; ++i) {
      // position_ counts bits from the start of the input, most significant first: position 11 is
      // in byte 1, shifted down by 4.
      code = (code << 1) | ((bytes_[position_ >> 3] >> (7 - (position_ & 7))) & 1);
      ++position_;
    }
    bits_left_ -= width;
    return code;
  }

 private:
  const uint8_t* bytes_;
  size_t bits_left_;
  size_t position_ = 0;
};

// Forgets the strings by moving free_end back. The 256 literal bytes at the front of the space are
// not rewritten; they must still be there from tiff_allocate_lzw_table. Old lengths and starts
// above 257 stay behind, but the decoder refuses codes beyond next_free, so they are not reached.
void reset_table(TiffLzwTable& t, int& next_free, int& width) {
  for (int i = 0; i < 256; ++i) {
    t.length[i] = 1;
    t.start[i] = static_cast<uint32_t>(i);
  }
  t.free_end = 256;
  next_free = kFirstFree;
  width = 9;
}

// Stores previous's string followed by one byte as the entry at code; the stored prefix is
// shared when it lies right before the free end of the space.
bool add_entry(TiffLzwTable& t, int code, int previous, uint8_t last) {
  // After a reset, previous 65 has its byte at 65, far from the free end at 256: the byte is
  // copied to 256, last goes to 257 and the entry starts at 256. If that entry is the next
  // previous, it ends at 258, just at the free end, so a single byte is appended and the longer
  // string keeps start 256.
  const size_t prefix = t.length[previous];
  const size_t prefix_start = t.start[previous];
  // Lengths are stored in 16 bits, so a longer string would wrap to a short one.
  if (prefix + 1 > 0xFFFF) return false;
  if (prefix_start + prefix == t.free_end) {
    if (t.free_end + 1 > kTiffLzwStringSpace) return false;
    t.space[t.free_end++] = last;
    t.start[code] = static_cast<uint32_t>(prefix_start);
  } else {
    if (t.free_end + prefix + 1 > kTiffLzwStringSpace) return false;
    std::memmove(t.space.get() + t.free_end, t.space.get() + prefix_start, prefix);
    t.space[t.free_end + prefix] = last;
    t.start[code] = static_cast<uint32_t>(t.free_end);
    t.free_end += prefix + 1;
  }
  t.length[code] = static_cast<uint16_t>(prefix + 1);
  return true;
}

// ---- CCITT modified Huffman ----

struct HuffmanCode {
  // The length is part of the match because leading zeros count: among the white codes 0x08 means
  // 3 in four bits, 11 in five, 12 in six and 20 in seven.
  uint8_t bits;
  uint16_t code;
  int16_t run;
};

// Lookup does not depend on the order of the entries. What matters is the run: below 64 it ends a
// run, from 64 up it is added and another code must follow.
constexpr HuffmanCode kWhiteCodes[] = {
    {8, 0x35, 0},    {6, 0x07, 1},    {4, 0x07, 2},    {4, 0x08, 3},    {4, 0x0B, 4},    {4, 0x0C, 5},
    {4, 0x0E, 6},    {4, 0x0F, 7},    {5, 0x13, 8},    {5, 0x14, 9},    {5, 0x07, 10},   {5, 0x08, 11},
    {6, 0x08, 12},   {6, 0x03, 13},   {6, 0x34, 14},   {6, 0x35, 15},   {6, 0x2A, 16},   {6, 0x2B, 17},
    {7, 0x27, 18},   {7, 0x0C, 19},   {7, 0x08, 20},   {7, 0x17, 21},   {7, 0x03, 22},   {7, 0x04, 23},
    {7, 0x28, 24},   {7, 0x2B, 25},   {7, 0x13, 26},   {7, 0x24, 27},   {7, 0x18, 28},   {8, 0x02, 29},
    {8, 0x03, 30},   {8, 0x1A, 31},   {8, 0x1B, 32},   {8, 0x12, 33},   {8, 0x13, 34},   {8, 0x14, 35},
    {8, 0x15, 36},   {8, 0x16, 37},   {8, 0x17, 38},   {8, 0x28, 39},   {8, 0x29, 40},   {8, 0x2A, 41},
    {8, 0x2B, 42},   {8, 0x2C, 43},   {8, 0x2D, 44},   {8, 0x04, 45},   {8, 0x05, 46},   {8, 0x0A, 47},
    {8, 0x0B, 48},   {8, 0x52, 49},   {8, 0x53, 50},   {8, 0x54, 51},   {8, 0x55, 52},   {8, 0x24, 53},
    {8, 0x25, 54},   {8, 0x58, 55},   {8, 0x59, 56},   {8, 0x5A, 57},   {8, 0x5B, 58},   {8, 0x4A, 59},
    {8, 0x4B, 60},   {8, 0x32, 61},   {8, 0x33, 62},   {8, 0x34, 63},
    // make-up codes
    {5, 0x1B, 64},   {5, 0x12, 128},  {6, 0x17, 192},  {7, 0x37, 256},  {8, 0x36, 320},  {8, 0x37, 384},
    {8, 0x64, 448},  {8, 0x65, 512},  {8, 0x68, 576},  {8, 0x67, 640},  {9, 0xCC, 704},  {9, 0xCD, 768},
    {9, 0xD2, 832},  {9, 0xD3, 896},  {9, 0xD4, 960},  {9, 0xD5, 1024}, {9, 0xD6, 1088}, {9, 0xD7, 1152},
    {9, 0xD8, 1216}, {9, 0xD9, 1280}, {9, 0xDA, 1344}, {9, 0xDB, 1408}, {9, 0x98, 1472}, {9, 0x99, 1536},
    {9, 0x9A, 1600}, {6, 0x18, 1664}, {9, 0x9B, 1728},
};

constexpr HuffmanCode kBlackCodes[] = {
    {10, 0x37, 0},   {3, 0x02, 1},    {2, 0x03, 2},    {2, 0x02, 3},    {3, 0x03, 4},    {4, 0x03, 5},
    {4, 0x02, 6},    {5, 0x03, 7},    {6, 0x05, 8},    {6, 0x04, 9},    {7, 0x04, 10},   {7, 0x05, 11},
    {7, 0x07, 12},   {8, 0x04, 13},   {8, 0x07, 14},   {9, 0x18, 15},   {10, 0x17, 16},  {10, 0x18, 17},
    {10, 0x08, 18},  {11, 0x67, 19},  {11, 0x68, 20},  {11, 0x6C, 21},  {11, 0x37, 22},  {11, 0x28, 23},
    {11, 0x17, 24},  {11, 0x18, 25},  {12, 0xCA, 26},  {12, 0xCB, 27},  {12, 0xCC, 28},  {12, 0xCD, 29},
    {12, 0x68, 30},  {12, 0x69, 31},  {12, 0x6A, 32},  {12, 0x6B, 33},  {12, 0xD2, 34},  {12, 0xD3, 35},
    {12, 0xD4, 36},  {12, 0xD5, 37},  {12, 0xD6, 38},  {12, 0xD7, 39},  {12, 0x6C, 40},  {12, 0x6D, 41},
    {12, 0xDA, 42},  {12, 0xDB, 43},  {12, 0x54, 44},  {12, 0x55, 45},  {12, 0x56, 46},  {12, 0x57, 47},
    {12, 0x64, 48},  {12, 0x65, 49},  {12, 0x52, 50},  {12, 0x53, 51},  {12, 0x24, 52},  {12, 0x37, 53},
    {12, 0x38, 54},  {12, 0x27, 55},  {12, 0x28, 56},  {12, 0x58, 57},  {12, 0x59, 58},  {12, 0x2B, 59},
    {12, 0x2C, 60},  {12, 0x5A, 61},  {12, 0x66, 62},  {12, 0x67, 63},
    // make-up codes
    {10, 0x0F, 64},  {12, 0xC8, 128}, {12, 0xC9, 192}, {12, 0x5B, 256}, {12, 0x33, 320}, {12, 0x34, 384},
    {12, 0x35, 448}, {13, 0x6C, 512}, {13, 0x6D, 576}, {13, 0x4A, 640}, {13, 0x4B, 704}, {13, 0x4C, 768},
    {13, 0x4D, 832}, {13, 0x72, 896}, {13, 0x73, 960}, {13, 0x74, 1024}, {13, 0x75, 1088}, {13, 0x76, 1152},
    {13, 0x77, 1216}, {13, 0x52, 1280}, {13, 0x53, 1344}, {13, 0x54, 1408}, {13, 0x55, 1472}, {13, 0x5A, 1536},
    {13, 0x5B, 1600}, {13, 0x64, 1664}, {13, 0x65, 1728},
};

// The extended make-up codes both colours share.
constexpr HuffmanCode kExtendedCodes[] = {
    {11, 0x08, 1792}, {11, 0x0C, 1856}, {11, 0x0D, 1920}, {12, 0x12, 1984}, {12, 0x13, 2048},
    {12, 0x14, 2112}, {12, 0x15, 2176}, {12, 0x16, 2240}, {12, 0x17, 2304}, {12, 0x1C, 2368},
    {12, 0x1D, 2432}, {12, 0x1E, 2496}, {12, 0x1F, 2560},
};

// Only black make-up codes are this long; white codes stop at nine bits and the shared ones at
// twelve.
constexpr int kLongestCode = 13;

template <size_t N>
const HuffmanCode* find_code(const HuffmanCode (&table)[N], int bits, int code) {
  for (const HuffmanCode& c : table)
    if (c.bits == bits && c.code == code) return &c;
  return nullptr;
}

// Adds codes up until one below 64 arrives. A white run of 200 is 010111 for 192, then 10011 for
// 8. Once the input is used up tiff_read_bit supplies zeros, so the search reaches one of the
// empty-run exits and cannot loop for ever.
int16_t decode_run(const HuffmanCode* table, size_t count) {
  int32_t run = 0;
  for (;;) {
    int code = 0;
    int bits = 0;
    const HuffmanCode* found = nullptr;
    while (!found) {
      code = (code << 1) | tiff_read_bit();
      ++bits;
      // Eight to ten 0 bits and a 1, twelve 0 bits, or a sequence no code begins with: the
      // run ends empty.
      if ((code == 1 && bits >= 9 && bits <= 11) || (code == 0 && bits >= 12) || bits > kLongestCode) return 0;
      if (code == 1 && bits == 12) break;  // EOL
      for (size_t i = 0; i < count && !found; ++i)
        if (table[i].bits == bits && table[i].code == code) found = &table[i];
      if (!found) found = find_code(kExtendedCodes, bits, code);
    }
    if (!found) {
      --run;
      continue;
    }
    run += found->run;
    if (found->run < 64) break;
  }
  // Make-up codes may follow one another without limit: thirteen of 2560 make 33280, which is held
  // at 32767 rather than wrapping negative in the cast.
  return static_cast<int16_t>(std::clamp<int32_t>(run, INT16_MIN, INT16_MAX));
}

}  // namespace

// ---- strip input ----

void tiff_set_strip_input(const uint8_t* bytes, size_t length, int32_t remaining) {
  TiffStripReader& s = input();
  s.start = bytes;
  s.end = bytes + length;
  s.remaining = remaining;
  s.cursor = bytes;
  // The bit reader has its own cursor, one byte ahead because the first byte is loaded here. An
  // empty strip leaves unread at 0, which counts as used up.
  s.bits.cursor = bytes;
  s.bits.unread = 0;
  s.bits.current = 0;
  if (s.bits.cursor < s.end) {
    s.bits.current = *s.bits.cursor++;
    s.bits.unread = 8;
  }
}

int tiff_read_bit() {
  TiffStripReader& s = input();
  if (s.bits.unread == 0) {
    if (s.bits.cursor >= s.end) return 0;
    s.bits.current = *s.bits.cursor++;
    s.bits.unread = 8;
  }
  // With 8 bits unread the first shift is 7, so the top bit comes out first.
  --s.bits.unread;
  return (s.bits.current >> s.bits.unread) & 1;
}

bool tiff_strip_input_used_up() {
  const TiffStripReader& s = input();
  return s.bits.unread == 0 && s.bits.cursor >= s.end;
}

// ---- LZW ----

bool tiff_allocate_lzw_table() {
  TiffLzwTable& t = tiff_codec_state().lzw;
  // Space from an earlier call is kept and reused; without memory the function returns false
  // instead of throwing.
  if (!t.space) t.space.reset(new (std::nothrow) uint8_t[kTiffLzwStringSpace]);
  if (!t.space) return false;
  for (int i = 0; i < 256; ++i) t.space[i] = static_cast<uint8_t>(i);
  return true;
}

void tiff_free_lzw_table() { tiff_codec_state().lzw.space.reset(); }

bool tiff_lzw_decode_strip(const uint8_t* compressed, size_t length, uint8_t* output, size_t capacity,
                           size_t* produced) {
  TiffLzwTable& t = tiff_codec_state().lzw;
  *produced = 0;
  if (!t.space || !output) return false;
  LzwCodes codes(compressed, compressed ? length : 0);
  int next_free = kFirstFree;
  int width = 9;
  reset_table(t, next_free, width);
  size_t out = 0;
  int previous = -1;
  bool first = true;
  for (;;) {
    // Also guards the single-byte write after a Clear, which has no capacity check of its own.
    if (capacity - std::min(capacity, out) <= kCapacityReserve) return false;
    const int code = codes.next(width);
    if (code < 0) return false;
    if (code == kEndOfInformation) break;
    if (code == kClear) {
      reset_table(t, next_free, width);
      previous = -1;
      first = false;
      continue;
    }
    // No data code is accepted before the first Clear.
    if (first) return false;
    if (previous < 0) {
      // The code after a Clear starts the table afresh: only a literal can stand here.
      if (code > 255) return false;
      output[out++] = static_cast<uint8_t>(code);
      previous = code;
      continue;
    }
    // A code equal to next_free is allowed: it names the entry this very step is about to add.
    if (code > next_free) return false;
    // A full table must be followed by Clear or End of Information, both handled above; a further
    // data code fails the strip.
    if (next_free >= kTiffLzwEntries) return false;
    uint8_t first_byte;
    if (code < next_free) {
      const size_t n = t.length[code];
      // A string can be longer than the 1000-byte reserve, so its whole length is checked too.
      if (out + n > capacity) return false;
      std::memcpy(output + out, t.space.get() + t.start[code], n);
      first_byte = output[out];
      out += n;
    } else {
      // The entry does not exist yet, but it must be previous's string plus that string's own
      // first byte. After a Clear, the codes 65 and 258 give A and then AA, and 258 is then stored
      // as AA.
      const size_t n = t.length[previous];
      if (out + n + 1 > capacity) return false;
      std::memcpy(output + out, t.space.get() + t.start[previous], n);
      first_byte = output[out];
      output[out + n] = first_byte;
      out += n + 1;
    }
    if (!add_entry(t, next_free, previous, first_byte)) return false;
    ++next_free;
    // The width grows one code early: once entry 510 is stored next_free is 511, and the next code
    // is read with ten bits although 511 would still fit in nine.
    if (next_free == 511) width = 10;
    else if (next_free == 1023) width = 11;
    else if (next_free == 2047) width = 12;
    previous = code;
  }
  *produced = out;
  return true;
}

// ---- PackBits ----

bool tiff_packbits_row(uint8_t* row, size_t byte_count) {
  TiffStripReader& s = input();
  const uint8_t* from = s.cursor;
  const uint8_t* cursor = s.cursor;
  uint8_t* out = row;
  // The size is checked before it is narrowed to the 32-bit count; a larger row fails without
  // reading anything.
  const bool whole = byte_count <= INT32_MAX &&
                     tbx_unpack_bits(&cursor, static_cast<int32_t>(s.end - s.cursor), &out,
                                     static_cast<int32_t>(byte_count));
  s.cursor = cursor;
  // Must follow the cursor update, since the charge is the distance the cursor moved. With 100
  // remaining, a row that takes 40 leaves 60; exactly 0 still passes.
  charge(from);
  return whole && s.remaining >= 0;
}

// ---- ThunderScan ----

bool tiff_thunderscan_row(uint8_t* row, int32_t pixel_count) {
  TiffStripReader& s = input();
  const uint8_t* from = s.cursor;
  // Each row starts from pixel value 0, not from the last pixel of the row before.
  int last = 0;
  int32_t written = 0;
  auto put = [&](int value) {
    if (written >= pixel_count) return;
    const uint8_t nibble = static_cast<uint8_t>(value & 0x0F);
    uint8_t& b = row[written >> 1];
    // Replaces one nibble and keeps its neighbour, so the row need not be cleared first.
    b = (written & 1) ? static_cast<uint8_t>((b & 0xF0) | nibble) : static_cast<uint8_t>((b & 0x0F) | nibble << 4);
    ++written;
  };
  static constexpr int kTwoBit[4] = {0, 1, 0, -1};
  static constexpr int kThreeBit[8] = {0, 1, 2, 3, 0, -3, -2, -1};
  while (written < pixel_count && s.cursor < s.end) {
    const uint8_t b = *s.cursor++;
    switch (b >> 6) {
      case 0:
        // Repeats the last value up to 63 times.
        for (int n = b & 0x3F; n > 0 && written < pixel_count; --n) put(last);
        break;
      case 1:
        // Three two-bit differences, where 2 means no pixel. After a 5, the byte 0x47 holds 0, 1
        // and 3 and gives 5, 6, 5.
        for (int shift = 4; shift >= 0; shift -= 2) {
          const int d = (b >> shift) & 3;
          if (d == 2) continue;
          last += kTwoBit[d];
          put(last);
        }
        break;
      case 2:
        // Two three-bit differences, where 4 means no pixel. last is not wrapped itself; put keeps
        // its low four bits, so 14 plus 3 is stored as 1, and a following -3 gives 14 again.
        for (int shift = 3; shift >= 0; shift -= 3) {
          const int d = (b >> shift) & 7;
          if (d == 4) continue;
          last += kThreeBit[d];
          put(last);
        }
        break;
      default:
        last = b & 0x0F;
        put(last);
        break;
    }
  }
  charge(from);
  // Input that ends early does not fail the row; pixels not reached keep what the buffer held.
  return s.remaining >= 0;
}

// ---- CCITT ----

int16_t ccitt_white_run() { return decode_run(kWhiteCodes, std::size(kWhiteCodes)); }
int16_t ccitt_black_run() { return decode_run(kBlackCodes, std::size(kBlackCodes)); }

bool tiff_ccitt_row(uint8_t* row, size_t row_bytes, int32_t pixel_count) {
  TiffStripReader& s = input();
  // Each row starts on a byte boundary, so leftover bits of a begun byte are dropped. A count of 8
  // is the untouched byte that tiff_set_strip_input loaded and must be kept.
  if (s.bits.unread > 0 && s.bits.unread < 8) s.bits.unread = 0;
  std::memset(row, 0, row_bytes);
  // Bounds the row by both pixels and buffer; the 64-bit product keeps row_bytes times 8 from
  // overflowing.
  const int32_t limit = std::min<int64_t>(pixel_count, int64_t(row_bytes) * 8);
  int32_t done = 0;
  // Colours alternate from white, so a row that begins black opens with a white run of 0.
  bool white = true;
  while (done < limit && !tiff_strip_input_used_up()) {
    int32_t run = white ? ccitt_white_run() : ccitt_black_run();
    run = std::min(run, limit - done);
    if (run > 0 && !white) {
      // Sets single bits up to a byte boundary, then whole bytes, then the rest: a run over pixels
      // 5 to 19 sets 0x07 in byte 0, 0xFF in byte 1 and 0xF0 in byte 2.
      int32_t x = done;
      const int32_t stop = done + run;
      while (x < stop && (x & 7)) {
        row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        ++x;
      }
      while (x + 8 <= stop) {
        row[x >> 3] = 0xFF;
        x += 8;
      }
      while (x < stop) {
        row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        ++x;
      }
    }
    // A run of zero or less paints nothing but still switches the colour.
    if (run > 0) done += run;
    white = !white;
  }
  return true;
}
