/*
 * Keeps running totals for lengths that must stand in the stream before the data they measure.
 * Adding to a slot can also reserve its four bytes at the current position, and a row table
 * reserves two bytes a row in the same way. Later additions change only memory, until
 * patch_lengths seeks back to each recorded position and overwrites the placeholder. A position of
 * -1 marks whatever was never placed, and the patching passes over it.
 */
#include "files/formats/deferred_lengths.h"

namespace {

// Shifting fixes the byte order whatever the host's: 0x01020304 gives 01 02 03 04.
void big_endian32(uint32_t value, unsigned char out[4]) {
  out[0] = static_cast<unsigned char>(value >> 24);
  out[1] = static_cast<unsigned char>(value >> 16);
  out[2] = static_cast<unsigned char>(value >> 8);
  out[3] = static_cast<unsigned char>(value);
}

}  // namespace

// layers_ is sized from layer_count_, so layer_count_ must stay declared before it in the class.
// Negative counts become 0, and make_unique zeroes the row lengths.
DeferredLengthTable::DeferredLengthTable(std::ostream* stream, int16_t layer_count,
                                         const std::vector<int32_t>& channel_counts,
                                         const std::vector<int32_t>& rows_per_table)
    : layer_count_(layer_count < 0 ? 0 : layer_count), layers_(static_cast<size_t>(layer_count_)), stream_(stream) {
  for (size_t i = 0; i < layers_.size() && i < channel_counts.size(); ++i) {
    layers_[i].tables.resize(static_cast<size_t>(channel_counts[i] > 0 ? channel_counts[i] : 0));
    const int32_t rows = i < rows_per_table.size() && rows_per_table[i] > 0 ? rows_per_table[i] : 0;
    for (RowLengthTable& table : layers_[i].tables) {
      table.count = rows;
      table.lengths = std::make_unique<uint16_t[]>(static_cast<size_t>(rows));
    }
  }
}

void DeferredLengthTable::add_length(DeferredLengthSlot& slot, uint32_t amount, bool place) {
  if (!stream_) return;
  slot.value += amount;
  // A slot is placed once. Adding 2 with place set writes 00 00 00 02; adding 10 more leaves the
  // file alone and the value at 12 for patch_lengths.
  if (slot.position >= 0 || !place) return;
  const std::streamoff at = stream_ok() ? static_cast<std::streamoff>(stream_->tellp()) : -1;
  slot.position = at < 0 ? -1 : static_cast<int32_t>(at);
  // The value so far stands in the file until the end patches the whole one in.
  unsigned char bytes[4];
  big_endian32(slot.value, bytes);
  if (stream_ok()) stream_->write(reinterpret_cast<const char*>(bytes), 4);
}

bool DeferredLengthTable::add_layer_length(int16_t layer, int slot, uint32_t amount, bool place) {
  if (layer < 0 || layer >= layer_count_ || slot < 0 || slot >= kLayerLengthSlots) return false;
  add_length(layers_[static_cast<size_t>(layer)].slots[slot], amount, place);
  return true;
}

void DeferredLengthTable::add_row_length(int16_t layer, int channel, int32_t row, uint16_t length) {
  if (layer < 0 || layer >= layer_count_ || channel < 0 || channel >= kLayerLengthSlots) return;
  LayerLengths& lengths = layers_[static_cast<size_t>(layer)];
  // The slot grows before the table is looked up, so a row without a table entry still counts in
  // the channel's total.
  add_length(lengths.slots[channel], length, true);
  if (static_cast<size_t>(channel) >= lengths.tables.size()) return;
  RowLengthTable& table = lengths.tables[static_cast<size_t>(channel)];
  if (row >= 0 && row < table.count) table.lengths[static_cast<size_t>(row)] = length;
}

void DeferredLengthTable::size_row_table(int16_t layer, int channel, int32_t rows) {
  if (layer < 0 || layer >= layer_count_ || channel < 0 || channel >= kLayerLengthSlots) return;
  std::vector<RowLengthTable>& tables = layers_[static_cast<size_t>(layer)].tables;
  // Growing to reach this channel also creates empty, unplaced tables for any lower channels
  // lacking one.
  if (tables.size() <= static_cast<size_t>(channel)) tables.resize(static_cast<size_t>(channel) + 1);
  RowLengthTable& table = tables[static_cast<size_t>(channel)];
  table.count = rows > 0 ? rows : 0;
  // The new table has no place in the stream, so place_row_table must follow for it to be patched.
  table.position = -1;
  table.lengths = std::make_unique<uint16_t[]>(static_cast<size_t>(table.count));
}

bool DeferredLengthTable::place_row_table(int16_t layer, int channel) {
  if (layer < 0 || layer >= layer_count_ || !stream_) return false;
  LayerLengths& lengths = layers_[static_cast<size_t>(layer)];
  if (channel < 0 || static_cast<size_t>(channel) >= lengths.tables.size()) return false;
  RowLengthTable& table = lengths.tables[static_cast<size_t>(channel)];
  if (!stream_ok()) return false;
  table.position = static_cast<int32_t>(stream_->tellp());
  // The zeros take the table's final size, 6 bytes for 3 rows, so data written after it already
  // lies at its final offset.
  const std::vector<char> zeros(static_cast<size_t>(table.count) * 2, 0);
  stream_->write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  return true;
}

// Leaves the stream just past the written bytes; the caller has to restore the position.
void DeferredLengthTable::write_at(int32_t position, const void* bytes, size_t count) {
  if (position < 0 || !stream_ok()) return;
  stream_->seekp(position);
  if (stream_ok()) stream_->write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
}

bool DeferredLengthTable::patch_lengths() {
  if (!stream_ok()) return true;
  // Taken before the first write_at moves the stream, so that writing can resume there afterwards.
  const std::streampos end = stream_->tellp();
  for (LayerLengths& lengths : layers_) {
    for (const RowLengthTable& table : lengths.tables) {
      if (table.position < 0) continue;
      std::vector<unsigned char> bytes(static_cast<size_t>(table.count) * 2);
      for (int32_t r = 0; r < table.count; ++r) {
        // High byte first: a length of 0x0123 is stored as 01 23.
        bytes[static_cast<size_t>(r) * 2] = static_cast<unsigned char>(table.lengths[static_cast<size_t>(r)] >> 8);
        bytes[static_cast<size_t>(r) * 2 + 1] = static_cast<unsigned char>(table.lengths[static_cast<size_t>(r)]);
      }
      write_at(table.position, bytes.data(), bytes.size());
    }
    for (const DeferredLengthSlot& slot : lengths.slots) {
      unsigned char bytes[4];
      big_endian32(slot.value, bytes);
      write_at(slot.position, bytes, 4);
    }
  }
  for (const DeferredLengthSlot* slot : {&first_, &second_}) {
    unsigned char bytes[4];
    big_endian32(slot->value, bytes);
    write_at(slot->position, bytes, 4);
  }
  if (stream_ok()) stream_->seekp(end);
  return true;
}
