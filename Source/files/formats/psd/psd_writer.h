// Saving a document as a layered PSD file: 8-bit RGB with the canvas as the background layer,
// every item of the layer stack as layers (groups as folders, shapes and texts as their rendered
// pixels), the flattened composite, optionally the mask channels as alpha channels, and the
// resolution, guides and paths as image resources.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>

#include "files/formats/deferred_lengths.h"

class canvas;
class cruiser;
class cruiser_group;
struct Frisket;

// The lengths of a compressed file that are known only after packing: the section and layer
// info lengths, each record's channel lengths and the channels' tables of packed row lengths.
class PsdLengthFixups {
 public:
  bool init(int16_t record_count, std::ostream* stream);
  void add_to_section_length(uint32_t value);
  void add_to_layer_info_length(uint32_t value);
  bool add_to_channel_length(int16_t record, int channel, uint32_t value);
  void add_row_length(int16_t record, int channel, int32_t row, uint16_t length);
  void alloc_layer_channels(int16_t record, int channel_count, int32_t rows);
  void alloc_channel_rows(int channel, int32_t rows);
  bool reserve_row_table(int16_t record, int channel, int32_t rows);
  void write_deferred();

  int16_t current_record = -1;
  int16_t current_channel = -1;

 private:
  std::unique_ptr<DeferredLengthTable> table_;
  int16_t record_count_ = 0;
};

// 0 written, 1 failed (the user has been told), 3 cancelled at the selection question.
int16_t write_psd_document(canvas* c, int16_t include_alpha, uint8_t write_info, uint8_t);

// The records an item gives: a group its members' (its own two are counted by the caller), a
// shape its rendered fill and stroke, a text its text and shadow layers, anything else one.
int16_t count_psd_layers(cruiser* item);
// The layer and mask section of an uncompressed file less its own length field.
int32_t psd_layer_info_size(canvas* c);
int32_t psd_item_layer_size(canvas* c, cruiser* item);
int32_t psd_group_records_size(canvas* c);
// The bytes of a path resource's records, and of the whole resource with its header.
int32_t psd_path_data_size(const Frisket* f);
int32_t psd_path_resource_size(const Frisket* f);
// The records of the layer section: the canvas as the background, an item's records (a
// top-level group's two of its own around its members), one of a group's two, one channel
// entry; running_id is the next layer id and advances past what was written.
void write_psd_background_record(std::ostream& out, canvas* c, int32_t& running_id, PsdLengthFixups* fixups);
void write_psd_layer_record(std::ostream& out, canvas* c, cruiser* item, int32_t& running_id, PsdLengthFixups* fixups,
                            bool top_level);
void write_psd_group_record(std::ostream& out, canvas* c, cruiser_group* group, bool divider, int32_t id,
                            PsdLengthFixups* fixups);
void write_psd_channel_info(std::ostream& out, PsdLengthFixups* fixups, int16_t channel_id, int32_t pixel_count);
// The channel blocks of the records, in the same order; false when a row could not be packed.
bool write_psd_background_channel_data(std::ostream& out, canvas* c, PsdLengthFixups* fixups);
bool write_psd_item_channel_data(std::ostream& out, canvas* c, cruiser* item, PsdLengthFixups* fixups, bool top_level);
void write_psd_group_channel_data(std::ostream& out);
void write_psd_tagged_block(std::ostream& out, uint32_t key, int32_t length, uint32_t first_word, const void* data);
