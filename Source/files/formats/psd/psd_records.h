// What the layered-document reader and writer share: the records of the file, built in host
// order and turned to the file's big-endian order in place (turning one twice restores it), the
// mapping of composite methods to blend keys and back, the Unicode layer names and the row
// packer.
#pragma once

#include <cstdint>
#include <string>

#include "tbx_basics.h"

#pragma pack(push, 2)
struct PsdFileHeader {
  uint32_t signature = 0;  // "8BPS"
  uint16_t version = 0;    // 1
  uint8_t reserved[6] = {};
  uint16_t channels = 0;
  uint32_t rows = 0;
  uint32_t columns = 0;
  uint16_t depth = 0;  // bits per channel
  uint16_t mode = 0;   // 1 grey, 3 RGB, 4 CMYK, 7 multichannel
};

struct PsdResourceHeader {
  uint32_t signature = 0;  // "8BIM"
  uint16_t id = 0;
  uint16_t name = 0;  // an empty name padded to even
  uint32_t size = 0;
};

struct PsdShortResourceHeader {
  uint32_t signature = 0;
  uint16_t id = 0;
  uint32_t size = 0;
};

struct PsdResolutionInfo {
  int32_t h_res = 0;  // 16.16
  uint16_t h_res_unit = 0;
  uint16_t width_unit = 0;
  int32_t v_res = 0;  // 16.16
  uint16_t v_res_unit = 0;
  uint16_t height_unit = 0;
};

struct PsdDisplayInfo {
  uint16_t colour_space = 0;
  uint16_t colour[4] = {};
  uint16_t opacity = 0;  // 0 to 100
  uint8_t kind = 0;
  uint8_t pad = 0;
};

struct PsdChannelInfo {
  int16_t id = 0;
  uint32_t length = 0;
};

struct PsdPathRecord {
  uint16_t selector = 0;
  int32_t points[6] = {};  // three points, vertical then horizontal, 8.24 fractions of the size
};
#pragma pack(pop)

static_assert(sizeof(PsdFileHeader) == 26);
static_assert(sizeof(PsdResourceHeader) == 12);
static_assert(sizeof(PsdShortResourceHeader) == 10);
static_assert(sizeof(PsdResolutionInfo) == 16);
static_assert(sizeof(PsdDisplayInfo) == 14);
static_assert(sizeof(PsdChannelInfo) == 6);
static_assert(sizeof(PsdPathRecord) == 26);

constexpr uint32_t kPsdSignature = fourcc("8BPS");
constexpr uint32_t kPsdResourceSignature = fourcc("8BIM");

void swap_psd_file_header(PsdFileHeader* h);
void swap_psd_resource_header(PsdResourceHeader* h);
void swap_psd_short_resource_header(PsdShortResourceHeader* h);
void swap_psd_resolution_info(PsdResolutionInfo* r);
void swap_psd_display_info(PsdDisplayInfo* d);
void swap_psd_channel_info(PsdChannelInfo* c);
void swap_psd_path_record(PsdPathRecord* p);

// The blend key a layer of the composite method is written with (wet paint turns the darkening
// method into multiply); 0 for the methods the format has no key for.
uint32_t psd_blend_key_for_method(int16_t method, bool wet_paint);
// The method a key reads back as; -1 for a key outside the table (the layer keeps its own).
int16_t psd_method_for_blend_key(uint32_t key);

// The first 32 characters of the length-prefixed name as Mac Roman into UTF-16: out[0] the unit
// count, then the units. False when no unit came out.
bool pstring_to_utf16_maccp(const unsigned char* name, uint16_t out[33]);
int32_t pstring_utf16_length_maccp(const unsigned char* name);
// The layer's own UTF-8 name as the format's Unicode name: out[0] the unit count, then at most 32
// units, a character that would not fit whole left off. Letters the length-prefixed name has no room
// for in its code page are kept here. False when no unit came out.
bool utf8_to_utf16_layer_name(const std::string& name, uint16_t out[33]);

// Worst-case output of packbits_encode for count input bytes.
constexpr int32_t packbits_bound(int32_t count) { return 2 * (count + (count + 126) / 127); }
// One row as PackBits packets; false (nothing written) without input, output or length.
bool packbits_encode(const uint8_t* in, uint8_t* out, int32_t count, int32_t* packed_length);
