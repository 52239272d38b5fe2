// Row records of the native format: the difference transform, the three record forms (code
// tree, run length, stored) with the choice of the shortest, the per-section code tree and the
// decoder with its checks and output conversions.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "files/native/riff_format.h"

struct RiffStreamState;

// Results of riff_read_row.
constexpr int kRiffRowRead = 0;
constexpr int kRiffRowPlaneEnd = 1;
constexpr int kRiffRowBadRecord = 2;
constexpr int kRiffRowBadLength = 3;
constexpr int kRiffRowStreamFailed = -1;

// The tables of the current section's code tree, shared by the whole program (made once at
// start-up) and rebuilt for every section written or read. While a plane's rows are coded they
// only are read, so the threads coding pieces of one plane share them.
constexpr int kRiffCodeNodes = 512;
constexpr int kRiffFastBits = 12;
constexpr uint8_t kRiffNodeJoined = 0x80;
constexpr uint8_t kRiffNodeLeaf = 0x40;
constexpr uint8_t kRiffNodeNoCode = 0x20;
constexpr uint8_t kRiffNodeLengthMask = 0x1F;
struct RiffEncoderNode {
  uint8_t value = 0;
  uint8_t flags = 0;
  int16_t number = 0;  // in the decode table
  int16_t one = -1;
  int16_t zero = -1;
  uint32_t code = 0;
  uint32_t weight = 0;
};
static_assert(sizeof(RiffEncoderNode) == 16);

struct RiffCodeTables {
  RiffCodeNode decode[kRiffCodeNodes];  // memory form: node numbers, or 0x8000 + a byte value
  RiffEncoderNode nodes[kRiffCodeNodes];
  int16_t decode_count = 0;
  // Derived from the decode table for speed: the byte and code length of every prefix of
  // kRiffFastBits bits that ends in a leaf, else the node reached after them (length 0).
  struct Fast {
    uint16_t value_or_node = 0;
    uint8_t length = 0;
  } fast[1 << kRiffFastBits];
  // The encoder's code of every byte value (length 0: the value has no code).
  uint8_t code_length[256] = {};
  uint32_t code_bits[256] = {};
};

// False when the tables cannot be had (start-up error 5).
bool riff_init_code_tables();
void riff_free_code_tables();
RiffCodeTables* riff_code_tables();

// Writes one row of the current plane (4-byte values for the wide kinds, bytes otherwise).
void riff_write_row(RiffStreamState* s, const void* row);
// Reads one row into out (4-byte values for the wide kinds and kind 0, bytes for kind 8;
// nothing for other kinds or a null out).
int riff_read_row(RiffStreamState* s, void* out);
// Adds the transformed bytes of one row of the current plane to the counters.
void riff_count_row_bytes(RiffStreamState* s, const void* row, uint32_t counts[256]);

// ---- Pieces of a plane ----
// A plane's rows can be coded in pieces of consecutive rows, each on its own thread with its
// own buffers: a piece starts from the row above it, and the records come out byte for byte as
// riff_write_row makes them. Reading splits the same way: a record read from the stream is
// decoded to its vertical differences on any thread; summing them down the plane is left to the
// caller (the sums are per column, so pieces can be summed from zero and offset afterwards).
struct RiffPieceCoder {
  std::vector<uint8_t> previous;  // the previous row's horizontal differences
  std::vector<uint8_t> current;
  std::vector<uint8_t> record;
  bool first = true;
};
// above: the plane's row before the piece, or null for a piece at the plane's top.
void riff_begin_piece(const RiffStreamState& s, RiffPieceCoder& coder, const void* above);
// Encodes the piece's next row into out (room for riff_largest_record_for(n) + 16 bytes) and
// returns the record's length; with counts, counts the transformed bytes instead.
uint32_t riff_encode_piece_row(const RiffStreamState& s, RiffPieceCoder& coder, const void* row, uint8_t* out,
                               uint32_t counts[256]);
// Reads one record of the current plane into rec (room for the largest record + 16), checking
// its length; kRiffRowRead or the failure.
int riff_read_record(RiffStreamState* s, uint8_t* rec, int32_t* length);
// The record's vertical differences into b (n bytes); false for a record that does not decode.
// The decoder reads ahead: rec holds at least 12 bytes after the record.
bool riff_decode_record(const RiffStreamState& s, const uint8_t* rec, int32_t length, uint8_t* b);
// Two records of the plane into a and b, faster than one after the other; false when either
// does not decode.
bool riff_decode_records(const RiffStreamState& s, const uint8_t* rec_a, int32_t length_a, uint8_t* a,
                         const uint8_t* rec_b, int32_t length_b, uint8_t* b);
// b += above, byte by byte (the vertical sum of n bytes).
void riff_add_rows(uint8_t* b, const uint8_t* above, int32_t n);
// From a row's vertical sums to its values in out (null: none), as riff_read_row gives them.
void riff_finish_row(const RiffStreamState& s, uint8_t* b, void* out);

// The writer's tree: built from counts, codes assigned, numbered for the decode table, stored.
int16_t riff_build_code_tree(const uint32_t counts[256]);
uint64_t riff_assign_codes(int16_t root);
int16_t riff_build_decode_table(int16_t root);
void riff_write_code_tree(std::ostream* out, const RiffCodeNode* table, int16_t count);
// Loads a section's stored tree (count 0 to 511) from the stream, or the program's default
// tree when there is no stream; false for a tree that cannot be used.
bool riff_load_code_tree(std::istream* in, RiffCodeNode* table, int16_t count);
