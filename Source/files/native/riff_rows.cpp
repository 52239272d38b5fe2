/*
 * Turns rows of a plane into records and back, and builds, stores and loads the code tree that one
 * record form uses. Writing lays a row out as bytes, takes horizontal then vertical differences,
 * and emits the shortest form; reading decodes the record, adds the row above, sums across the row
 * and converts to output values. The previous row is kept as horizontal differences, so rows must
 * go through in order. The code tables are shared, so a tree must be in place before a row is
 * coded with it: counted, built and given codes for writing, or loaded for reading.
 */
#include "files/native/riff_rows.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "files/native/riff_stream_state.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

// Null until riff_init_code_tables or the first riff_code_tables call, and null again after
// riff_free_code_tables.
RiffCodeTables* g_tables = nullptr;

// The length of a code is kept in the low five bits of a node's flags, so 31 is the largest that
// fits.
constexpr int kMaxCodeLength = 31;
constexpr int kFastBits = kRiffFastBits;
constexpr uint32_t kNoCandidate = 0xFFFFFFFFu;
// In bytes, the four of the head included; riff_read_record refuses anything shorter.
constexpr int32_t kShortestRecord = 6;

void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// A leaf has the top bit set, so as an int16_t it is negative. The value -1 passes this test too,
// which is why riff_load_code_tree looks for old-style leaf nodes separately.
bool is_leaf(int16_t branch) { return (static_cast<uint16_t>(branch) & 0x8000u) != 0; }
uint8_t leaf_value(int16_t branch) { return static_cast<uint8_t>(branch); }
int16_t leaf_branch(uint8_t value) { return static_cast<int16_t>(0x8000u | value); }

// ---- The transform ----

// The row laid out as n bytes (quarters of the most significant byte first for the wide kinds)
// with the horizontal difference taken, from the end backwards.
void layout_row(uint16_t kind, int32_t width, const void* row, uint8_t* b, int32_t n) {
  // Like bytes are put side by side: the values 0x01020304 and 0x01020305 become 01 01 02 02 03 03
  // 04 05, whose differences are mostly zero.
  if (riff_kind_is_wide(kind)) {
    const auto* v = static_cast<const uint32_t*>(row);
    const int32_t w = width;
    uint8_t* q0 = b;
    uint8_t* q1 = b + w;
    uint8_t* q2 = b + 2 * w;
    uint8_t* q3 = b + 3 * w;
    for (int32_t i = 0; i < w; ++i) {
      const uint32_t x = v[i];
      q0[i] = static_cast<uint8_t>(x >> 24);
      q1[i] = static_cast<uint8_t>(x >> 16);
      q2[i] = static_cast<uint8_t>(x >> 8);
      q3[i] = static_cast<uint8_t>(x);
    }
  } else {
    std::memcpy(b, row, static_cast<size_t>(n));
  }
  // Going backwards keeps b[i - 1] unchanged until it has been subtracted: 10, 12, 15 becomes 10,
  // 2, 3. Differences wrap modulo 256. The row is one string of bytes here, so the first byte of a
  // quarter is taken against the last byte of the quarter before it.
  for (int32_t i = n - 1; i >= 1; --i) b[i] = static_cast<uint8_t>(b[i] - b[i - 1]);
}

// The vertical difference against the previous row's horizontal differences, which the row's
// own replace; the plane's first row keeps its bytes.
void vertical_difference(uint8_t* prev, bool first, uint8_t* b, int32_t n) {
  if (first) {
    std::memcpy(prev, b, static_cast<size_t>(n));
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    // The horizontal difference is saved before b[i] is overwritten, because the next row is
    // compared with it and not with the vertical difference.
    const uint8_t h = b[i];
    b[i] = static_cast<uint8_t>(h - prev[i]);
    prev[i] = h;
  }
}

// ---- Candidates ----

uint32_t code_tree_length(const RiffCodeTables& t, const uint8_t* b, int32_t n) {
  uint64_t bits = 0;
  // Byte 0 travels in the record's head and needs no code. Any other byte whose value has no code
  // in the current tree rules this form out for the row.
  for (int32_t i = 1; i < n; ++i) {
    const uint8_t len = t.code_length[b[i]];
    if (len == 0) return kNoCandidate;
    bits += len;
  }
  // Four bytes of head, the bits rounded up to bytes, then up to an even length: 17 bits take 3
  // bytes, 7 with the head, so 8. The length must also fit the head's 16-bit field.
  uint64_t g = 4 + (bits + 7) / 8;
  g += g & 1;
  return g > 0xFFFF ? kNoCandidate : static_cast<uint32_t>(g);
}

// g must be what code_tree_length gave for the same row and tables: it is written as the record's
// length and decides how many zero bytes pad the end.
void emit_code_tree(const RiffCodeTables& t, const uint8_t* b, int32_t n, uint32_t g, uint8_t* out) {
  put16(out, b[0]);
  put16(out + 2, g);
  uint8_t* p = out + 4;
  uint64_t acc = 0;
  int pending = 0;
  for (int32_t i = 1; i < n; ++i) {
    // Fewer than 8 bits are pending before a code is added and a code has at most 31, so the bits
    // still needed fit easily in acc. Bits already written stay above them and fall away in the
    // cast to a byte.
    acc = (acc << t.code_length[b[i]]) | t.code_bits[b[i]];
    pending += t.code_length[b[i]];
    while (pending >= 8) {
      pending -= 8;
      *p++ = static_cast<uint8_t>(acc >> pending);
    }
  }
  // The last bits are moved to the top of their byte, since the decoder reads from the top: a
  // pending 101 is written as 10100000.
  if (pending > 0) *p++ = static_cast<uint8_t>(acc << (8 - pending));
  while (p < out + g) *p++ = 0;
}

// False when fewer than four bytes are left, so a short run at the row's end is stored as literal
// bytes.
bool four_equal(const uint8_t* b, int32_t p, int32_t n) {
  return p + 3 < n && b[p] == b[p + 1] && b[p] == b[p + 2] && b[p] == b[p + 3];
}

// The run-length items of b[1..n-1] (into out when given); the record's length with its head
// and fill byte.
uint32_t run_length_record(const uint8_t* b, int32_t n, uint8_t* out) {
  // Called with a null out to measure and again with a buffer to write. Both passes take the same
  // path, so the measured length holds for the written record.
  uint32_t at = 4;
  int32_t p = 1;
  while (p < n) {
    if (four_equal(b, p, n)) {
      int32_t q = p + 4;
      while (q < n && b[q] == b[p]) ++q;
      // Counts are stored less one, so that 256 fits in a byte. A run of 600 becomes items of 256,
      // 256 and 88, stored as 255, 255 and 87, in 9 bytes.
      for (int32_t left = q - p; left > 0;) {
        const int32_t c = std::min(left, 256);
        if (out) {
          out[at] = 1;
          out[at + 1] = static_cast<uint8_t>(c - 1);
          out[at + 2] = b[p];
        }
        at += 3;
        left -= c;
      }
      p = q;
    } else {
      // A literal stretch covers at least four bytes unless the row ends first, and then goes on
      // until four equal bytes begin. For 1 followed by seven 7s it takes 1, 7, 7, 7 and leaves
      // the last four 7s as a run.
      int32_t q = std::min(p + 4, n);
      while (q < n && !four_equal(b, q, n)) ++q;
      for (int32_t from = p; from < q;) {
        const int32_t c = std::min(q - from, 256);
        if (out) {
          out[at] = 0;
          out[at + 1] = static_cast<uint8_t>(c - 1);
          std::memcpy(out + at + 2, b + from, static_cast<size_t>(c));
        }
        at += 2 + static_cast<uint32_t>(c);
        from += c;
      }
      p = q;
    }
  }
  // Records have an even length; the zero added here is not read as an item, because the decoder
  // stops once the row is full.
  if (at & 1) {
    if (out) out[at] = 0;
    ++at;
  }
  if (out) {
    put16(out, 0x0200u | b[0]);
    put16(out + 2, at > 0xFFFF ? 0xFFFF : at);
  }
  return at;
}

// h must be at least n + 3, the head and the n - 1 bytes after the first; the rest is filled with
// zeros.
void emit_stored(const uint8_t* b, int32_t n, uint32_t h, uint8_t* out) {
  put16(out, 0x0100u | b[0]);
  put16(out + 2, h);
  std::memcpy(out + 4, b + 1, static_cast<size_t>(n - 1));
  std::memset(out + 4 + (n - 1), 0, h - 4 - static_cast<uint32_t>(n - 1));
}

// The shortest record of the transformed row b into rec; its length.
uint32_t encode_transformed(const RiffCodeTables& t, const uint8_t* b, int32_t n, uint8_t* rec) {
  // h is both the limit for the other two forms and the length a stored record is written with.
  const uint32_t h = static_cast<uint32_t>(riff_largest_record_for(n));
  if (h < static_cast<uint32_t>(kShortestRecord)) {
    // A one-byte row: every form would be shorter than a reader accepts.
    emit_stored(b, n, kShortestRecord, rec);
    return kShortestRecord;
  }
  // kNoCandidate is larger than h, so a row the tree cannot code falls through to the other forms.
  // On equal lengths the code tree wins over run length, and either wins over stored: with h = 104
  // and g = f = 90 the code tree is written.
  const uint32_t g = code_tree_length(t, b, n);
  const uint32_t f = run_length_record(b, n, nullptr);
  if (g <= h) {
    if (g <= f) {
      emit_code_tree(t, b, n, g, rec);
      return g;
    }
    return run_length_record(b, n, rec);
  }
  if (f <= h) return run_length_record(b, n, rec);
  emit_stored(b, n, h, rec);
  return h;
}

// ---- Decoding ----

void build_fast_table(RiffCodeTables& t) {
  // Each prefix is walked from the root. A leaf reached after 3 bits fills all 512 entries that
  // begin with those bits, so a single lookup gives both the byte and the number of bits to
  // consume.
  for (uint32_t prefix = 0; prefix < (1u << kFastBits); ++prefix) {
    int16_t node = 0;
    RiffCodeTables::Fast f;
    f.value_or_node = 0;
    f.length = 0;
    for (int bit = 0; bit < kFastBits; ++bit) {
      const bool one = (prefix >> (kFastBits - 1 - bit)) & 1;
      const int16_t br = one ? t.decode[node].one : t.decode[node].zero;
      if (is_leaf(br)) {
        f.value_or_node = leaf_value(br);
        f.length = static_cast<uint8_t>(bit + 1);
        break;
      }
      node = br;
      // Overwritten at each step, so a prefix that meets no leaf ends with the node from which
      // decode_symbol goes on bit by bit.
      f.value_or_node = static_cast<uint16_t>(node);
    }
    t.fast[prefix] = f;
  }
}

// Every branch reachable from the root is a leaf of one byte value or a node of the table.
bool tree_is_sound(const RiffCodeNode* table, int16_t count) {
  if (count < 1 || count > kRiffCodeNodes) return false;
  std::vector<uint8_t> seen(static_cast<size_t>(count), 0);
  std::vector<int16_t> stack{0};
  while (!stack.empty()) {
    const int16_t node = stack.back();
    stack.pop_back();
    // A node seen before is skipped, so the check ends even for a table whose branches lead back
    // to earlier nodes. Entries that cannot be reached from the root are not checked.
    if (seen[static_cast<size_t>(node)]) continue;
    seen[static_cast<size_t>(node)] = 1;
    for (int16_t br : {table[node].zero, table[node].one}) {
      if (is_leaf(br)) {
        // Bits 8 to 14 of a leaf must be clear: 0x8041 is accepted, 0xFFFF is not.
        if ((static_cast<uint16_t>(br) & 0x7F00u) != 0) return false;
      } else if (br < 0 || br >= count) {
        return false;
      } else {
        stack.push_back(br);
      }
    }
  }
  return true;
}

bool install_tree(const RiffCodeNode* table, int16_t count) {
  // Checked before the shared tables are touched, so when table is separate from them a refused
  // tree leaves the earlier one in place.
  if (!tree_is_sound(table, count)) return false;
  RiffCodeTables* t = riff_code_tables();
  if (!t) return false;
  // The caller may have filled t->decode directly, in which case there is nothing to copy. The
  // encoder's code_length and code_bits are not changed by installing a tree.
  if (table != t->decode) std::memcpy(t->decode, table, sizeof(RiffCodeNode) * static_cast<size_t>(count));
  t->decode_count = count;
  build_fast_table(*t);
  return true;
}

// The program's default tree ('FHUF' 0), kept once it has been loaded.
const std::vector<RiffCodeNode>* default_tree() {
  static std::vector<RiffCodeNode> tree;
  if (!tree.empty()) return &tree;
  TbxHandle h = tbx_find_resource(fourcc("FHUF"), 0);
  if (!h) return nullptr;
  tbx_load_resource_data(h);
  const int32_t size = *h ? tbx_get_handle_size(h) : 0;
  // Four bytes per node, copied as they are: unlike a section's stored tree, the branches get no
  // conversion from offsets to node numbers.
  if (size >= 4 && size % 4 == 0 && size / 4 <= kRiffCodeNodes) {
    tree.resize(static_cast<size_t>(size / 4));
    std::memcpy(tree.data(), *h, static_cast<size_t>(size));
  }
  tbx_release_resource_memory(h);
  // A tree that fails is cleared, so the next call looks for the resource again instead of
  // returning a bad one.
  if (tree.empty() || !tree_is_sound(tree.data(), static_cast<int16_t>(tree.size()))) {
    tree.clear();
    return nullptr;
  }
  return &tree;
}

// Reads bits from the top of each byte down; both total and at count bits, not bytes.
struct BitReader {
  const uint8_t* data;
  uint64_t total;  // bits
  uint64_t at = 0;
  uint32_t peek(int count) const {  // the record buffer has bytes to spare after the record
    uint64_t word = 0;
    // Loads eight bytes from the one holding the current bit, then swaps them so that the first
    // byte is the most significant. Up to 7 bits already consumed are shifted out, leaving at
    // least 57, far more than the 12 asked for. The load may pass the record's end, and total is
    // not looked at here.
    std::memcpy(&word, data + (at >> 3), sizeof word);
    word = __builtin_bswap64(word);
    return static_cast<uint32_t>((word << (at & 7)) >> (64 - count));
  }
  bool bit(bool* one) {
    if (at >= total) return false;
    *one = (data[at >> 3] >> (7 - (at & 7))) & 1;
    ++at;
    return true;
  }
};

// Decodes symbol k of a code-tree record; false when its bits run out.
inline bool decode_symbol(const RiffCodeTables& t, BitReader& r, uint8_t* b, int32_t k) {
  int16_t node = 0;
  // The table is used only while 12 real bits remain, so neither padding nor bytes after the
  // record can count as code. An entry consumes at most 12 bits, so at cannot pass total and the
  // subtraction cannot wrap. The last few symbols are read bit by bit.
  if (r.total - r.at >= static_cast<uint64_t>(kFastBits)) {
    const RiffCodeTables::Fast& f = t.fast[r.peek(kFastBits)];
    if (f.length) {
      b[k] = static_cast<uint8_t>(f.value_or_node);
      r.at += f.length;
      return true;
    }
    node = static_cast<int16_t>(f.value_or_node);
    r.at += kFastBits;
  }
  for (;;) {
    bool one = false;
    if (!r.bit(&one)) return false;
    const int16_t br = one ? t.decode[node].one : t.decode[node].zero;
    if (is_leaf(br)) {
      b[k] = leaf_value(br);
      return true;
    }
    node = br;
  }
}

bool decode_code_tree(const RiffCodeTables& t, const uint8_t* rec, int32_t length, uint8_t* b, int32_t n) {
  // The head is not part of the bits. Whatever is left after n - 1 symbols is padding and is not
  // examined.
  BitReader r{rec + 4, static_cast<uint64_t>(length - 4) * 8};
  for (int32_t k = 1; k < n; ++k)
    if (!decode_symbol(t, r, b, k)) return false;
  return true;
}

// Two code-tree records of one plane at once: each symbol waits for the one before it, so a
// second record's symbols fill the time between.
bool decode_code_trees(const RiffCodeTables& t, const uint8_t* rec_a, int32_t length_a, uint8_t* a,
                       const uint8_t* rec_b, int32_t length_b, uint8_t* b, int32_t n, bool* good_b) {
  BitReader ra{rec_a + 4, static_cast<uint64_t>(length_a - 4) * 8};
  BitReader rb{rec_b + 4, static_cast<uint64_t>(length_b - 4) * 8};
  bool ok_a = true, ok_b = true;
  int32_t k = 1;
  for (; k < n && ok_a && ok_b; ++k) {
    ok_a = decode_symbol(t, ra, a, k);
    ok_b = decode_symbol(t, rb, b, k);
  }
  // k has already moved past the column both records tried, so the one that did not fail continues
  // from there alone. After a full first loop neither of these loops runs.
  for (int32_t j = k; ok_a && j < n; ++j) ok_a = decode_symbol(t, ra, a, j);
  for (int32_t j = k; ok_b && j < n; ++j) ok_b = decode_symbol(t, rb, b, j);
  *good_b = ok_b;
  return ok_a;
}

// Each item is checked against the record's length before it is read and against the row's width
// before it is written, so a bad count ends the decoding instead of running past a buffer.
bool decode_run_length(const uint8_t* rec, int32_t length, uint8_t* b, int32_t n) {
  int32_t at = 4;
  int32_t k = 1;
  while (k < n) {
    if (at + 2 > length) return false;
    const uint8_t kind = rec[at];
    // The inverse of the stored count less one, giving 1 to 256.
    const int32_t c = rec[at + 1] + 1;
    if (k + c > n) return false;
    if (kind == 1) {
      if (at + 3 > length) return false;
      std::memset(b + k, rec[at + 2], static_cast<size_t>(c));
      at += 3;
    } else if (kind == 0) {
      if (at + 2 + c > length) return false;
      std::memcpy(b + k, rec + at + 2, static_cast<size_t>(c));
      at += 2 + c;
    } else {
      return false;
    }
    k += c;
  }
  return true;
}

// Changes b in place, so a caller that needs the row's sums for the next row must copy them first.
// Grey levels are turned round before the remap table is applied, which therefore sees the
// inverted values.
void convert_output(const RiffStreamState& s, uint8_t* b, int32_t n, void* out) {
  if (s.plane_kind == kRiffPlaneGrey) {
    // With 256 levels, 0 becomes 255 and 255 becomes 0; with fewer levels the clamp keeps a byte
    // above the top level at 0.
    const int32_t top = s.plane_levels - 1;
    for (int32_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(std::clamp(top - b[i], 0, 255));
  }
  if (s.remap)
    for (int32_t i = 0; i < n; ++i) b[i] = s.remap_table[b[i]];
  if (riff_kind_is_wide(s.plane_kind)) {
    auto* v = static_cast<uint32_t*>(out);
    const int32_t w = s.plane_width;
    // Uncompressed rows hold the four bytes of each value together; compressed rows hold them in
    // four quarters, as layout_row leaves them.
    if (s.uncompressed) {
      for (int32_t i = 0; i < w; ++i)
        v[i] = (uint32_t(b[4 * i]) << 24) | (uint32_t(b[4 * i + 1]) << 16) | (uint32_t(b[4 * i + 2]) << 8) |
               b[4 * i + 3];
    } else {
      for (int32_t i = 0; i < w; ++i)
        v[i] = (uint32_t(b[i]) << 24) | (uint32_t(b[w + i]) << 16) | (uint32_t(b[2 * w + i]) << 8) | b[3 * w + i];
    }
  } else if (s.plane_kind == kRiffPlaneGrey) {
    auto* v = static_cast<uint32_t*>(out);
    // The byte is repeated in the three lower bytes under a full top byte: 0x80 gives 0xFF808080.
    for (int32_t i = 0; i < n; ++i) v[i] = 0xFF000000u | (uint32_t(b[i]) * 0x010101u);
  } else if (s.plane_kind == kRiffPlaneMask) {
    std::memcpy(out, b, static_cast<size_t>(n));
  }
}

}  // namespace

bool riff_init_code_tables() {
  // Does nothing when the tables exist already. Failure to allocate gives null instead of an
  // exception, which the result reports.
  if (!g_tables) g_tables = new (std::nothrow) RiffCodeTables();
  return g_tables != nullptr;
}

void riff_free_code_tables() {
  delete g_tables;
  g_tables = nullptr;
}

// Makes the tables on demand, so a call after riff_free_code_tables gets new ones without the
// earlier tree. Null when memory runs out.
RiffCodeTables* riff_code_tables() {
  if (!g_tables) riff_init_code_tables();
  return g_tables;
}

void riff_write_row(RiffStreamState* s, const void* row) {
  if (!s || !s->out || !row) return;
  const int32_t n = riff_row_bytes(*s);
  if (n <= 0) return;
  uint8_t* b = s->current_row.get();
  // Uncompressed rows go out with no head and no differences, the wide kinds with the most
  // significant byte first.
  if (s->uncompressed) {
    if (riff_kind_is_wide(s->plane_kind)) {
      const auto* v = static_cast<const uint32_t*>(row);
      for (int32_t i = 0; i < s->plane_width; ++i) {
        b[4 * i] = static_cast<uint8_t>(v[i] >> 24);
        b[4 * i + 1] = static_cast<uint8_t>(v[i] >> 16);
        b[4 * i + 2] = static_cast<uint8_t>(v[i] >> 8);
        b[4 * i + 3] = static_cast<uint8_t>(v[i]);
      }
      s->out->write(reinterpret_cast<const char*>(b), n);
    } else {
      s->out->write(static_cast<const char*>(row), n);
    }
    ++s->rows_done;
    return;
  }
  layout_row(s->plane_kind, s->plane_width, row, b, n);
  // rows_done picks out the plane's first row, so it must be 0 when a plane starts; otherwise the
  // row is taken against whatever previous_row still holds.
  vertical_difference(s->previous_row.get(), s->rows_done == 0, b, n);
  uint8_t* rec = s->record.get();
  const uint32_t length = encode_transformed(*riff_code_tables(), b, n, rec);
  s->out->write(reinterpret_cast<const char*>(rec), length);
  ++s->rows_done;
}

// Makes the same transform as riff_write_row, so the counts describe the bytes the tree will code.
// It also advances rows_done and replaces previous_row, so rows_done must be back at 0 before the
// same plane is written.
void riff_count_row_bytes(RiffStreamState* s, const void* row, uint32_t counts[256]) {
  if (!s || !row || !counts) return;
  const int32_t n = riff_row_bytes(*s);
  if (n <= 0) return;
  uint8_t* b = s->current_row.get();
  layout_row(s->plane_kind, s->plane_width, row, b, n);
  vertical_difference(s->previous_row.get(), s->rows_done == 0, b, n);
  for (int32_t i = 0; i < n; ++i) ++counts[b[i]];
  ++s->rows_done;
}

int riff_read_record(RiffStreamState* s, uint8_t* rec, int32_t* length) {
  if (!s || !s->in) return kRiffRowStreamFailed;
  s->in->read(reinterpret_cast<char*>(rec), 4);
  if (!*s->in) return kRiffRowStreamFailed;
  *length = get16(rec + 2);
  // The length includes the head. A bad one is reported before the rest is read, leaving the
  // stream just after the four bytes of the head.
  if (*length > s->largest_record || *length < kShortestRecord) return kRiffRowBadLength;
  s->in->read(reinterpret_cast<char*>(rec + 4), *length - 4);
  if (!*s->in) return kRiffRowStreamFailed;
  // Zeros after the record let the decoder look a few bytes ahead.
  std::memset(rec + *length, 0, 4);
  return kRiffRowRead;
}

bool riff_decode_record(const RiffStreamState& s, const uint8_t* rec, int32_t length, uint8_t* b) {
  const int32_t n = riff_row_bytes(s);
  // The high byte names the form (0 code tree, 1 stored, 2 run length) and the low byte is the
  // row's first byte: 0x0241 is a run-length record of a row beginning with 0x41.
  const uint16_t first = get16(rec);
  b[0] = static_cast<uint8_t>(first);
  if (first < 0x100) return decode_code_tree(*riff_code_tables(), rec, length, b, n);
  if ((first & 0xFF00u) == 0x0100u) {
    if (n - 1 > length - 4) return false;
    std::memcpy(b + 1, rec + 4, static_cast<size_t>(n - 1));
    return true;
  }
  if ((first & 0xFF00u) == 0x0200u) return decode_run_length(rec, length, b, n);
  return false;
}

bool riff_decode_records(const RiffStreamState& s, const uint8_t* rec_a, int32_t length_a, uint8_t* a,
                         const uint8_t* rec_b, int32_t length_b, uint8_t* b) {
  // Only two code-tree records can be decoded side by side. Otherwise they go one after the other,
  // and b is left alone when the first fails.
  if (get16(rec_a) >= 0x100 || get16(rec_b) >= 0x100)
    return riff_decode_record(s, rec_a, length_a, a) && riff_decode_record(s, rec_b, length_b, b);
  const int32_t n = riff_row_bytes(s);
  a[0] = static_cast<uint8_t>(get16(rec_a));
  b[0] = static_cast<uint8_t>(get16(rec_b));
  bool good_b = false;
  const bool good_a = decode_code_trees(*riff_code_tables(), rec_a, length_a, a, rec_b, length_b, b, n, &good_b);
  return good_a && good_b;
}

// Undoes vertical_difference, wrapping the same way: 200 above 10 was stored as 66, and 200 + 66
// gives 10 again.
void riff_add_rows(uint8_t* b, const uint8_t* above, int32_t n) {
  for (int32_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(b[i] + above[i]);
}

void riff_finish_row(const RiffStreamState& s, uint8_t* b, void* out) {
  const int32_t n = riff_row_bytes(s);
  // Must run upwards, since each byte needs its left neighbour already restored; 10, 2, 3 becomes
  // 10, 12, 15.
  for (int32_t i = 1; i < n; ++i) b[i] = static_cast<uint8_t>(b[i] + b[i - 1]);
  if (out) convert_output(s, b, n, out);
}

int riff_read_row(RiffStreamState* s, void* out) {
  if (!s || !s->in) return kRiffRowStreamFailed;
  if (s->rows_done >= s->plane_height) return kRiffRowPlaneEnd;
  const int32_t n = riff_row_bytes(*s);
  if (n <= 0 || n + 16 > s->buffer_bytes) return kRiffRowBadLength;
  uint8_t* b = s->current_row.get();
  if (s->uncompressed) {
    s->in->read(reinterpret_cast<char*>(b), n);
    if (!*s->in) return kRiffRowStreamFailed;
    ++s->rows_done;
    if (out) convert_output(*s, b, n, out);
    return kRiffRowRead;
  }
  uint8_t* rec = s->record.get();
  int32_t length = 0;
  const int got = riff_read_record(s, rec, &length);
  if (got != kRiffRowRead) return got;
  // A failure returns before previous_row and rows_done change, but the stream has already moved
  // past the record.
  if (!riff_decode_record(*s, rec, length, b)) return kRiffRowBadRecord;
  uint8_t* prev = s->previous_row.get();
  if (s->rows_done > 0) riff_add_rows(b, prev, n);
  // Kept before riff_finish_row turns the vertical sums into output values in the same buffer.
  // This happens for a null out as well, so rows can be skipped and the next one still decodes.
  std::memcpy(prev, b, static_cast<size_t>(n));
  ++s->rows_done;
  riff_finish_row(*s, b, out);
  return kRiffRowRead;
}

void riff_begin_piece(const RiffStreamState& s, RiffPieceCoder& coder, const void* above) {
  const int32_t n = riff_row_bytes(s);
  const size_t bytes = static_cast<size_t>(riff_largest_record_for(n)) + 16;
  // The three buffers grow together, so the size of one stands for all; a coder used again for a
  // smaller plane keeps its larger buffers.
  if (coder.previous.size() < bytes) {
    coder.previous.resize(bytes);
    coder.current.resize(bytes);
    coder.record.resize(bytes + 36);
  }
  coder.first = above == nullptr;
  // previous must hold what vertical_difference would have left after that row, its horizontal
  // differences, so the row above goes through the same layout.
  if (above) layout_row(s.plane_kind, s.plane_width, above, coder.previous.data(), n);
}

// Changes only the coder and the caller's buffers; the shared tables are just read. Counting does
// not touch out and returns 0. The counters are plain increments, so pieces counted on several
// threads need an array each.
uint32_t riff_encode_piece_row(const RiffStreamState& s, RiffPieceCoder& coder, const void* row, uint8_t* out,
                               uint32_t counts[256]) {
  const int32_t n = riff_row_bytes(s);
  uint8_t* b = coder.current.data();
  layout_row(s.plane_kind, s.plane_width, row, b, n);
  vertical_difference(coder.previous.data(), coder.first, b, n);
  coder.first = false;
  if (counts) {
    for (int32_t i = 0; i < n; ++i) ++counts[b[i]];
    return 0;
  }
  return encode_transformed(*riff_code_tables(), b, n, out);
}

// ---- The code tree ----

namespace {

int16_t pick_lightest(RiffEncoderNode* nodes, int16_t next) {
  int16_t best = -1;
  for (int16_t i = 0; i < next; ++i) {
    if (nodes[i].flags & kRiffNodeJoined) continue;
    // The strict comparison gives equal weights to the lower index, so the same counts lead to the
    // same tree.
    if (best < 0 || nodes[i].weight < nodes[best].weight) best = i;
  }
  // Marking the node takes it out of later searches, so a second call returns the next lightest.
  // The result is -1 when none is left.
  if (best >= 0) nodes[best].flags |= kRiffNodeJoined;
  return best;
}

// Joins the two lightest nodes until one remains. Weights 1, 1 and 3 first give a node of 2, then
// a root of 5, with code lengths 2, 2 and 1. At least two counts must be non-zero for the root to
// have branches.
int16_t build_once(const uint32_t counts[256]) {
  RiffEncoderNode* nodes = riff_code_tables()->nodes;
  for (int v = 0; v < 256; ++v) {
    nodes[v] = RiffEncoderNode{};
    nodes[v].value = static_cast<uint8_t>(v);
    nodes[v].flags = kRiffNodeLeaf;
    nodes[v].weight = counts[v];
    // A value that does not occur counts as joined from the start, so it is never picked and gets
    // no code.
    if (counts[v] == 0) nodes[v].flags |= kRiffNodeJoined | kRiffNodeNoCode;
  }
  // Entries 0 to 255 are the byte values and joined nodes follow. Joining 256 leaves makes 255
  // more, so 511 of the 512 entries are used at most.
  int16_t next = 256;
  for (;;) {
    const int16_t a = pick_lightest(nodes, next);
    const int16_t b = pick_lightest(nodes, next);
    if (b < 0) return a;
    RiffEncoderNode& n = nodes[next];
    n = RiffEncoderNode{};
    const uint64_t sum = uint64_t(nodes[a].weight) + nodes[b].weight;
    // Held at the largest value, because a sum that wrapped would look light and be joined too
    // early.
    n.weight = sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(sum);
    n.zero = a;
    n.one = b;
    ++next;
  }
}

int deepest_leaf(int16_t root) {
  const RiffEncoderNode* nodes = riff_code_tables()->nodes;
  int deepest = 0;
  std::vector<std::pair<int16_t, int>> stack{{root, 0}};
  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    stack.pop_back();
    if (nodes[node].flags & kRiffNodeLeaf) {
      deepest = std::max(deepest, depth);
      continue;
    }
    stack.push_back({nodes[node].zero, depth + 1});
    stack.push_back({nodes[node].one, depth + 1});
  }
  return deepest;
}

}  // namespace

int16_t riff_build_code_tree(const uint32_t counts_in[256]) {
  uint32_t counts[256];
  std::memcpy(counts, counts_in, sizeof counts);
  // Two values with a count guarantee two leaves, so the root is a real node even for a plane
  // whose bytes are all alike.
  if (counts[0] == 0) counts[0] = 1;
  if (counts[1] == 0) counts[1] = 1;
  for (;;) {
    const int16_t root = build_once(counts);
    // Otherwise the counts are halved and the tree is built again. A count of 1 stays 1, so no
    // value loses its code, and the loop ends: at worst the counts all reach 1, where even 256
    // values need codes of only 8 bits.
    if (deepest_leaf(root) <= kMaxCodeLength) return root;
    // Statistics this skewed would give codes longer than a code word holds.
    for (uint32_t& c : counts)
      if (c > 0) c = std::max<uint32_t>(1, c / 2);
  }
}

uint64_t riff_assign_codes(int16_t root) {
  RiffCodeTables* t = riff_code_tables();
  RiffEncoderNode* nodes = t->nodes;
  // Lengths from the previous tree must go, since code_tree_length takes length 0 to mean that a
  // value has no code.
  std::memset(t->code_length, 0, sizeof t->code_length);
  std::memset(t->code_bits, 0, sizeof t->code_bits);
  uint64_t total = 0;
  struct Step {
    int16_t node;
    uint32_t code;
    uint8_t length;
  };
  std::vector<Step> stack{{root, 0, 0}};
  while (!stack.empty()) {
    const Step st = stack.back();
    stack.pop_back();
    RiffEncoderNode& n = nodes[st.node];
    if (n.flags & kRiffNodeLeaf) {
      n.code = st.code;
      n.flags = static_cast<uint8_t>((n.flags & ~kRiffNodeLengthMask) | st.length);
      t->code_length[n.value] = st.length;
      t->code_bits[n.value] = st.code;
      // Uses the weights the tree was built with, so the total includes the counts raised to 1 for
      // values 0 and 1 and any halving done by riff_build_code_tree.
      total += uint64_t(n.weight) * st.length;
      continue;
    }
    // A step down adds one bit at the low end: from code 10, the zero branch is 100 and the one
    // branch 101, both of length 3.
    stack.push_back({n.one, (st.code << 1) | 1u, static_cast<uint8_t>(st.length + 1)});
    stack.push_back({n.zero, st.code << 1, static_cast<uint8_t>(st.length + 1)});
  }
  return total;
}

int16_t riff_build_decode_table(int16_t root) {
  RiffCodeTables* t = riff_code_tables();
  RiffEncoderNode* nodes = t->nodes;
  std::vector<int16_t> order;
  std::vector<int16_t> stack{root};
  while (!stack.empty()) {
    const int16_t node = stack.back();
    stack.pop_back();
    if (nodes[node].flags & kRiffNodeLeaf) continue;
    // Only inner nodes get numbers. The root is visited first and gets 0, where decoding starts.
    nodes[node].number = static_cast<int16_t>(order.size());
    order.push_back(node);
    stack.push_back(nodes[node].one);
    stack.push_back(nodes[node].zero);
  }
  auto branch = [&](int16_t child) {
    return (nodes[child].flags & kRiffNodeLeaf) ? leaf_branch(nodes[child].value) : nodes[child].number;
  };
  // A second pass, because a branch refers to its child's number, which is not known yet when the
  // parent is visited.
  for (size_t i = 0; i < order.size(); ++i) {
    t->decode[i].zero = branch(nodes[order[i]].zero);
    t->decode[i].one = branch(nodes[order[i]].one);
  }
  t->decode_count = static_cast<int16_t>(order.size());
  build_fast_table(*t);
  return t->decode_count;
}

void riff_write_code_tree(std::ostream* out, const RiffCodeNode* table, int16_t count) {
  if (!out || !table || count <= 0) return;
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * 4);
  // A node number is stored as the byte offset of its four-byte entry, so node 3 becomes 12; a
  // leaf such as 0x8041 is stored unchanged.
  auto stored = [](int16_t br) { return is_leaf(br) ? static_cast<uint16_t>(br) : static_cast<uint16_t>(br * 4); };
  for (int16_t i = 0; i < count; ++i) {
    put16(&bytes[static_cast<size_t>(i) * 4], stored(table[i].zero));
    put16(&bytes[static_cast<size_t>(i) * 4 + 2], stored(table[i].one));
  }
  out->write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool riff_load_code_tree(std::istream* in, RiffCodeNode* table, int16_t count) {
  if (!table) return false;
  // table then needs room for the whole default tree, whatever count says.
  if (!in || count < 1) {
    const std::vector<RiffCodeNode>* tree = default_tree();
    if (!tree) return false;
    std::memcpy(table, tree->data(), tree->size() * sizeof(RiffCodeNode));
    return install_tree(table, static_cast<int16_t>(tree->size()));
  }
  if (count > kRiffCodeNodes - 1) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * 4);
  in->read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!*in) return false;
  for (int16_t i = 0; i < count; ++i) {
    table[i].zero = static_cast<int16_t>(get16(&bytes[static_cast<size_t>(i) * 4]));
    table[i].one = static_cast<int16_t>(get16(&bytes[static_cast<size_t>(i) * 4 + 2]));
  }
  // Older files store a leaf as a node of its own whose zero branch is -1 and whose one branch
  // is the byte; such branches become leaves. Then node offsets become node numbers.
  auto legacy_leaf = [&](int16_t i) { return table[i].zero == -1; };
  // This pass must finish before offsets are divided, since it tells targets by their offsets. A
  // rewritten branch is 0x8000 plus a byte, never -1, so it cannot make its node look like an
  // old-style leaf to later steps.
  for (int16_t i = 0; i < count; ++i) {
    if (legacy_leaf(i)) continue;
    for (int16_t* br : {&table[i].zero, &table[i].one}) {
      if (is_leaf(*br) || *br % 4 != 0) continue;
      const int16_t target = static_cast<int16_t>(*br / 4);
      if (target < count && table[target].zero == -1) *br = leaf_branch(static_cast<uint8_t>(table[target].one));
    }
  }
  for (int16_t i = 0; i < count; ++i) {
    if (legacy_leaf(i)) continue;
    for (int16_t* br : {&table[i].zero, &table[i].one}) {
      if (is_leaf(*br)) continue;
      // An offset inside an entry is refused; 12 becomes node 3. Old-style leaf nodes are passed
      // over because their one branch is a byte, not an offset, and nothing refers to them any
      // more.
      if (*br % 4 != 0) return false;
      *br = static_cast<int16_t>(*br / 4);
    }
  }
  // The range of the node numbers is checked here. A failure at this point leaves table already
  // overwritten.
  return install_tree(table, count);
}
