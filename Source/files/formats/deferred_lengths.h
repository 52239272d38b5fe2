// The lengths a layered-file writer owes before the data they measure: a 4-byte slot is
// written where a length is due, the length grows while its data is written, and every placed
// length (and every table of 16-bit compressed row lengths) is written back at the end.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

struct DeferredLengthSlot {
  int32_t position = -1;  // where the slot lies; -1 while none was written
  uint32_t value = 0;
};

struct RowLengthTable {
  int32_t position = -1;  // where the table lies; -1 while not placed
  int32_t count = 0;
  std::unique_ptr<uint16_t[]> lengths;
};

constexpr int kLayerLengthSlots = 6;

class DeferredLengthTable {
 public:
  // layer_count layers of six slots each; channel_counts[i] row tables of rows_per_table[i] rows
  // each for layer i (no tables where the vectors are shorter).
  DeferredLengthTable(std::ostream* stream, int16_t layer_count, const std::vector<int32_t>& channel_counts = {},
                      const std::vector<int32_t>& rows_per_table = {});

  // Adds the amount; a slot not yet placed takes the stream's position when place is set, and its
  // value so far is written there as a big-endian slot. Nothing without a stream.
  void add_length(DeferredLengthSlot& slot, uint32_t amount, bool place);
  void add_first_length(uint32_t amount, bool place) { add_length(first_, amount, place); }
  void add_second_length(uint32_t amount, bool place) { add_length(second_, amount, place); }
  // False for a layer or slot outside the table.
  bool add_layer_length(int16_t layer, int slot, uint32_t amount, bool place);
  // The row's compressed length, added to the layer's slot of the channel (placing it) and kept
  // for the channel's row table; nothing for a layer, channel or row outside the table.
  void add_row_length(int16_t layer, int channel, int32_t row, uint16_t length);
  // Gives the channel of the layer a row table of rows entries (all 0), replacing any it had;
  // nothing for a layer or channel outside the table.
  void size_row_table(int16_t layer, int channel, int32_t rows);
  // Places the channel's row table at the stream's position (its rows written as zeros for now).
  bool place_row_table(int16_t layer, int channel);
  // Writes every placed table and length back and returns to where the stream was. A failed
  // stream writes nothing and keeps its failure for the writer to report.
  bool patch_lengths();

  const DeferredLengthSlot& first_slot() const { return first_; }
  const DeferredLengthSlot& layer_slot(int16_t layer, int slot) const { return layers_[layer].slots[slot]; }

 private:
  struct LayerLengths {
    DeferredLengthSlot slots[kLayerLengthSlots];
    std::vector<RowLengthTable> tables;
  };
  bool stream_ok() const { return stream_ && !stream_->fail(); }
  void write_at(int32_t position, const void* bytes, size_t count);

  DeferredLengthSlot first_;
  DeferredLengthSlot second_;
  int16_t layer_count_ = 0;
  std::vector<LayerLengths> layers_;
  std::ostream* stream_ = nullptr;
};
