// The LZW compression of GIF image data: the encoder that turns rows of palette indices into
// codes packed least significant bit first, and the decoder that turns them back. Both keep the
// strings of their code table in a store of 512,000 bytes, counted as if packed at the code size,
// and start over (encoder) or fail (decoder) when it runs low.
#pragma once

#include <cstdint>
#include <vector>

constexpr int32_t kGifStoreBytes = 512000;
constexpr int32_t kGifMaxCodes = 4096;
constexpr int32_t kGifBuckets = 1029;
constexpr int32_t kGifMaxStringPixels = 10000;

// The bytes a table string of n pixels takes in the store at code size c.
int32_t gif_string_bytes(int32_t pixels, int32_t code_size);

class GifLzwEncoder {
 public:
  GifLzwEncoder();
  // Compresses one row, appending whole bytes to out. first_row starts the image (its data
  // begins with a clear code); last_row ends it with the end code. False when the store cannot
  // take a new string (free_bytes() tells how short it fell).
  bool encode_row(const uint8_t* indices, int32_t count, std::vector<uint8_t>& out, int32_t code_size,
                  bool first_row, bool last_row);
  int32_t free_bytes() const { return free_; }

 private:
  struct Node {
    int16_t code = 0;
    int16_t length = 0;
    uint32_t hash = 0;
    int32_t pixels = 0;  // start in pixels_
    int32_t next = -1;   // next node of the bucket
  };
  void reset_table();
  void emit(uint32_t code, int32_t width, std::vector<uint8_t>& out);
  void restart(std::vector<uint8_t>& out);
  bool add_string(uint8_t pixel);
  bool matches(const Node& node, uint8_t pixel) const;

  int32_t c_ = 2;
  int32_t width_ = 3;
  int32_t next_code_ = 6;
  uint64_t bits_ = 0;
  int32_t bit_count_ = 0;
  int32_t free_ = kGifStoreBytes;
  std::vector<Node> nodes_;
  std::vector<int32_t> buckets_;
  std::vector<uint8_t> pixels_;  // every table string's pixels one after another
  // The pending string: its code, hash and pixels.
  int32_t pending_code_ = -1;
  uint32_t pending_hash_ = 0;
  std::vector<uint8_t> pending_;
};

class GifLzwDecoder {
 public:
  // Decodes while more than 3 input bytes and at least 1001 bytes of output space remain; the
  // pointers and counts are moved past what was used. False on a bad code or when the store is
  // exhausted (free_bytes() <= 0 then); done is set by the end code.
  bool decode(const uint8_t*& input, int32_t& input_count, uint8_t*& output, int32_t& output_space, bool& done,
              int32_t code_size, bool first_call);
  int32_t free_bytes() const { return free_; }

 private:
  void reset_table();

  int32_t c_ = 2;
  int32_t width_ = 3;
  int32_t next_code_ = 6;
  uint64_t bits_ = 0;
  int32_t bit_count_ = 0;
  int32_t previous_ = -1;
  int32_t free_ = kGifStoreBytes;
  std::vector<std::vector<uint8_t>> strings_;
};
