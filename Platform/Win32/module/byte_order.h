// Field-by-field readers and writers for stored layouts: resources are big-endian, the
// container's header and index little-endian. Nothing stored is ever copied as a C++ struct.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class ByteWriter {
 public:
  void u8(uint8_t v) { out_.push_back(v); }
  void be16(uint16_t v) {
    u8(static_cast<uint8_t>(v >> 8));
    u8(static_cast<uint8_t>(v));
  }
  void be32(uint32_t v) {
    be16(static_cast<uint16_t>(v >> 16));
    be16(static_cast<uint16_t>(v));
  }
  void be64(uint64_t v) {
    be32(static_cast<uint32_t>(v >> 32));
    be32(static_cast<uint32_t>(v));
  }
  void le16(uint16_t v) {
    u8(static_cast<uint8_t>(v));
    u8(static_cast<uint8_t>(v >> 8));
  }
  void le32(uint32_t v) {
    le16(static_cast<uint16_t>(v));
    le16(static_cast<uint16_t>(v >> 16));
  }
  void le64(uint64_t v) {
    le32(static_cast<uint32_t>(v));
    le32(static_cast<uint32_t>(v >> 32));
  }
  void bytes(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    out_.insert(out_.end(), p, p + n);
  }
  void zeros(size_t n) { out_.insert(out_.end(), n, 0); }
  void align(size_t a) {
    while (out_.size() % a) out_.push_back(0);
  }
  // Text kept as UTF-16: a 16-bit count of code units, then the units, all big-endian.
  void utf16be(std::wstring_view text);
  // Overwrites bytes already written (offsets fixed up after the fact).
  void patch_le64(size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) out_[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }

  size_t size() const { return out_.size(); }
  std::vector<uint8_t>& data() { return out_; }
  std::vector<uint8_t> take() { return std::move(out_); }

 private:
  std::vector<uint8_t> out_;
};

// Reads past the end yield zeros and clear ok(), so a decoder checks once at the end.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : p_(data), n_(size) {}

  bool ok() const { return ok_; }
  bool at_end() const { return pos_ == n_; }
  size_t pos() const { return pos_; }
  size_t remaining() const { return n_ - pos_; }

  uint8_t u8() { return need(1) ? p_[pos_++] : 0; }
  uint16_t be16() {
    if (!need(2)) return 0;
    uint16_t v = static_cast<uint16_t>(p_[pos_] << 8 | p_[pos_ + 1]);
    pos_ += 2;
    return v;
  }
  uint32_t be32() {
    uint32_t hi = be16();
    return hi << 16 | be16();
  }
  uint16_t le16() {
    if (!need(2)) return 0;
    uint16_t v = static_cast<uint16_t>(p_[pos_] | p_[pos_ + 1] << 8);
    pos_ += 2;
    return v;
  }
  uint32_t le32() {
    uint32_t lo = le16();
    return lo | static_cast<uint32_t>(le16()) << 16;
  }
  uint64_t le64() {
    uint64_t lo = le32();
    return lo | static_cast<uint64_t>(le32()) << 32;
  }
  bool bytes(void* out, size_t n) {
    if (!need(n)) return false;
    std::memcpy(out, p_ + pos_, n);
    pos_ += n;
    return true;
  }
  void skip(size_t n) {
    if (need(n)) pos_ += n;
  }
  std::wstring utf16be();

 private:
  bool need(size_t n) {
    if (!ok_ || n > n_ - pos_) {
      ok_ = false;
      return false;
    }
    return true;
  }
  const uint8_t* p_;
  size_t n_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace plat
