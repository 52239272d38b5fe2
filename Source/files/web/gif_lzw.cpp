/*
 * Turns rows of palette indices into the LZW codes of GIF image data and back again. The encoder
 * keeps a pending string from call to call, so a match may run on over a row end; once a pixel no
 * longer extends it, its code goes out and the longer string joins the table. The decoder rebuilds
 * the same table one string behind, from the codes alone, so code numbers and width changes must
 * stay in step on both sides.
 */
#include "files/web/gif_lzw.h"

#include <algorithm>
#include <cstring>

namespace {

// Rotates the hash left by 7 bits and adds the pixel, so a string's hash follows from its prefix's
// without rereading pixels: 1 then 2 gives 1 * 128 + 2 = 130.
uint32_t rotate_add(uint32_t hash, uint8_t pixel) { return ((hash << 7) | (hash >> 25)) + pixel; }

// The width a code needs once code has just been given out (8 gives 4 bits ... 2048 gives 12).
int32_t width_after(int32_t code, int32_t width) {
  for (int32_t bits = 3; bits <= 11; ++bits)
    if (code == (1 << bits)) return bits + 1;
  return width;
}

}  // namespace

int32_t gif_string_bytes(int32_t pixels, int32_t code_size) {
  // Rounds up to whole bytes: 5 pixels at 2 bits take 17 / 8 = 2 bytes.
  return pixels <= 1 ? 1 : (pixels * code_size + 7) / 8;
}

GifLzwEncoder::GifLzwEncoder() : nodes_(kGifMaxCodes), buckets_(kGifBuckets, -1) {}

void GifLzwEncoder::reset_table() {
  std::fill(buckets_.begin(), buckets_.end(), -1);
  pixels_.clear();
  free_ = kGifStoreBytes;
  const int32_t roots = 1 << c_;
  for (int32_t i = 0; i < roots; ++i) {
    Node& n = nodes_[static_cast<size_t>(i)];
    n = Node{static_cast<int16_t>(i), 1, static_cast<uint32_t>(i), static_cast<int32_t>(pixels_.size()), -1};
    pixels_.push_back(static_cast<uint8_t>(i));
    free_ -= 1;
    const int32_t b = static_cast<int32_t>(n.hash % kGifBuckets);
    n.next = buckets_[static_cast<size_t>(b)];
    buckets_[static_cast<size_t>(b)] = i;
  }
  // The two codes after the roots are clear and end: at code size 8, 256 clears, 257 ends and the
  // first string gets 258.
  next_code_ = roots + 2;
  width_ = c_ + 1;
  pending_code_ = -1;
  pending_.clear();
}

void GifLzwEncoder::emit(uint32_t code, int32_t width, std::vector<uint8_t>& out) {
  bits_ |= static_cast<uint64_t>(code) << bit_count_;
  bit_count_ += width;
  while (bit_count_ >= 8) {
    out.push_back(static_cast<uint8_t>(bits_ & 0xFF));
    bits_ >>= 8;
    bit_count_ -= 8;
  }
}

void GifLzwEncoder::restart(std::vector<uint8_t>& out) {
  if (pending_code_ >= 0) emit(static_cast<uint32_t>(pending_code_), width_, out);
  // The clear code must go out before reset_table, which drops width_ back to c_ + 1.
  emit(1u << c_, width_, out);
  reset_table();
}

bool GifLzwEncoder::matches(const Node& node, uint8_t pixel) const {
  // encode_row has compared the lengths first, so the node is one pixel longer than pending_ and
  // the last index stays inside its string.
  return std::equal(pending_.begin(), pending_.end(), pixels_.begin() + node.pixels) &&
         pixels_[static_cast<size_t>(node.pixels) + pending_.size()] == pixel;
}

bool GifLzwEncoder::add_string(uint8_t pixel) {
  const auto length = static_cast<int32_t>(pending_.size() + 1);
  // Room is tested with the unpacked length; on failure free_ ends at zero or below, which is what
  // free_bytes() then reports.
  if (length >= free_) {
    free_ -= length;
    return false;
  }
  if (length > kGifMaxStringPixels) return false;
  Node& n = nodes_[static_cast<size_t>(next_code_)];
  n.code = static_cast<int16_t>(next_code_);
  n.length = static_cast<int16_t>(length);
  n.hash = rotate_add(pending_hash_, pixel);
  n.pixels = static_cast<int32_t>(pixels_.size());
  pixels_.insert(pixels_.end(), pending_.begin(), pending_.end());
  pixels_.push_back(pixel);
  free_ -= gif_string_bytes(length, c_);
  const int32_t b = static_cast<int32_t>(n.hash % kGifBuckets);
  n.next = buckets_[static_cast<size_t>(b)];
  buckets_[static_cast<size_t>(b)] = next_code_;
  width_ = width_after(next_code_, width_);
  ++next_code_;
  return true;
}

bool GifLzwEncoder::encode_row(const uint8_t* indices, int32_t count, std::vector<uint8_t>& out, int32_t code_size,
                               bool first_row, bool last_row) {
  if (first_row) {
    c_ = std::clamp(code_size, 2, 8);
    reset_table();
    bits_ = 0;
    bit_count_ = 0;
    emit(1u << c_, width_, out);
  }
  // Restarting at 4094 keeps every code within 12 bits and every node inside nodes_.
  auto full = [&] { return next_code_ >= 4094 || free_ < 2000; };
  if (full()) restart(out);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t p = indices[i];
    if (pending_code_ < 0) {
      pending_code_ = p;
      pending_hash_ = p;
      pending_.assign(1, p);
      continue;
    }
    const uint32_t hash = rotate_add(pending_hash_, p);
    int32_t found = -1;
    for (int32_t n = buckets_[hash % kGifBuckets]; n >= 0; n = nodes_[static_cast<size_t>(n)].next) {
      const Node& node = nodes_[static_cast<size_t>(n)];
      if (node.hash == hash && node.length == static_cast<int32_t>(pending_.size() + 1) && matches(node, p)) {
        found = n;
        break;
      }
    }
    if (found >= 0) {
      pending_code_ = found;
      pending_hash_ = hash;
      pending_.push_back(p);
      continue;
    }
    // No table string continues with p: the prefix goes out at the width in force before
    // add_string, which may widen the codes after it.
    emit(static_cast<uint32_t>(pending_code_), width_, out);
    if (!add_string(p)) return false;
    pending_code_ = p;
    pending_hash_ = p;
    pending_.assign(1, p);
    const bool image_done = last_row && i == count - 1;
    if (!image_done && full()) restart(out);
  }
  if (!last_row) return true;
  if (pending_code_ >= 0) emit(static_cast<uint32_t>(pending_code_), width_, out);
  // On reading the last code the decoder adds a string that the encoder never does, so the end
  // code takes the width as if next_code_ had been given out: with next_code_ at 8 it has 4 bits,
  // not 3.
  const int32_t end_width = width_after(next_code_, width_);
  emit((1u << c_) + 1, end_width, out);
  // The zero codes push the last bits of the end code out as whole bytes, since emit holds back up
  // to 7; what is left after them is dropped.
  for (int k = 0; k < 4; ++k) emit(0, end_width, out);
  bits_ = 0;
  bit_count_ = 0;
  return true;
}

void GifLzwDecoder::reset_table() {
  const int32_t roots = 1 << c_;
  strings_.assign(static_cast<size_t>(kGifMaxCodes), {});
  for (int32_t i = 0; i < roots; ++i) strings_[static_cast<size_t>(i)].assign(1, static_cast<uint8_t>(i));
  free_ = kGifStoreBytes - roots;
  next_code_ = roots + 2;
  width_ = c_ + 1;
  previous_ = -1;
}

bool GifLzwDecoder::decode(const uint8_t*& input, int32_t& input_count, uint8_t*& output, int32_t& output_space,
                           bool& done, int32_t code_size, bool first_call) {
  if (first_call) {
    c_ = std::clamp(code_size, 1, 8);
    reset_table();
    bits_ = 0;
    bit_count_ = 0;
  }
  const int32_t clear = 1 << c_, end = clear + 1;
  // A code of at most 12 bits needs no more than 2 new bytes, so the inner loop can read without
  // checking the count again.
  while (input_count > 3 && output_space >= 1001) {
    while (bit_count_ < width_) {
      bits_ |= static_cast<uint64_t>(*input++) << bit_count_;
      bit_count_ += 8;
      --input_count;
    }
    const auto code = static_cast<int32_t>(bits_ & ((1u << width_) - 1));
    bits_ >>= width_;
    bit_count_ -= width_;
    if (code > next_code_) return false;
    if (code == end) {
      done = true;
      return true;
    }
    if (code == clear) {
      reset_table();
      continue;
    }
    // The code the encoder made from the previous string and its own first pixel.
    if (code == next_code_ && previous_ < 0) return false;
    // The code may be the one about to be added: pixels 5 5 5 at code size 8 arrive as 5, 258, and
    // 258 is then the previous string 5 plus its own first pixel.
    std::vector<uint8_t> s = code == next_code_ ? strings_[static_cast<size_t>(previous_)]
                                                : strings_[static_cast<size_t>(code)];
    if (code == next_code_) s.push_back(s.front());
    if (static_cast<int32_t>(s.size()) > output_space) return false;
    std::memcpy(output, s.data(), s.size());
    output += s.size();
    output_space -= static_cast<int32_t>(s.size());
    // The first code after a clear has no previous string and adds nothing, which keeps this table
    // one string behind the encoder's.
    if (previous_ >= 0 && next_code_ < kGifMaxCodes) {
      std::vector<uint8_t> added = strings_[static_cast<size_t>(previous_)];
      added.push_back(s.front());
      free_ -= gif_string_bytes(static_cast<int32_t>(added.size()), c_);
      if (free_ <= 0) return false;
      strings_[static_cast<size_t>(next_code_)] = std::move(added);
      // The encoder widens its codes once it gives out the code after this one.
      if (++next_code_ >= (1 << width_) && width_ < 12) ++width_;
    }
    previous_ = code;
  }
  return true;
}
