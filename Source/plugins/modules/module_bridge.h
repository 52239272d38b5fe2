// The bridge that moves pixels between a document and the buffers a third-party module reads and
// writes: it converts between the program's 32-bit pixels and the module's 8-bit planes, clips
// requests to the image, fills uncovered pixels and missing planes with the dummy value, reads the
// visible composite for exports and makes the new document of an acquire run.
#pragma once

#include <cstdint>
#include <memory>

#include "kernel_memory.h"

class canvas;
class picture;
class IPictureDatabase;

enum ModuleRequestKind : int16_t { kModuleRequestInput = 0, kModuleRequestOutput = 1, kModuleRequestMask = 2 };
constexpr int kModuleRequestKinds = 3;
constexpr int16_t kModuleDummyChannel = 255;
constexpr int kModuleChannelSlots = 16;

// A block of pixels: the program's staging layout or a module's request.
struct ModulePixelMapDesc {
  int16_t kind = kModuleRequestInput;
  uint8_t* data = nullptr;
  int16_t mode = 3;
  int32_t width = 0, height = 0;
  int16_t bits_per_pixel = 32, planes = 4, bits_per_plane = 8;
  int32_t column_bytes = 4, row_bytes = 0, plane_bytes = 1;
  int16_t channel_order[kModuleChannelSlots] = {2, 1, 0, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int16_t order_count = 4;  // the entries of channel_order in use
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  int16_t dummy_value = -1;
};

// The program's layout over a rectangle.
ModulePixelMapDesc program_layout(int32_t top, int32_t left, int32_t bottom, int32_t right);

// Where one kind's pixels come from or go to.
struct ModuleHolder {
  IPictureDatabase* database = nullptr;
  picture* owner = nullptr;  // its size limits the rows and columns read and written
  int32_t row_offset = 0, column_offset = 0;
};

struct ModuleBridgeStore {
  canvas* document = nullptr;
  struct Kind {
    ModulePixelMapDesc staging;
    std::unique_ptr<uint32_t[]> staging_pixels;
    size_t staging_count = 0;
    bool staged = false;  // staging holds the document's pixels of its rectangle
    const ModuleHolder* staged_from = nullptr;
    HGLOBAL module_buffer = nullptr;
    int32_t module_row_bytes = 0, module_height = 0;
  } kinds[kModuleRequestKinds];
  ModuleHolder source, destination;
  const ModuleHolder* holders[kModuleRequestKinds] = {};
  uint8_t host_allocates = 0;
  uint8_t new_document_pending = 0;
  uint8_t read_composite = 0;
  int16_t mode = 3;
};

struct ModuleImageBridge;
struct ModuleBridgeOperations {
  int32_t (*begin)(ModuleImageBridge*);
  int32_t (*prepare_destination)(ModuleImageBridge*);
  int32_t (*transfer)(ModuleImageBridge*);
  int32_t (*end)(ModuleImageBridge*, int32_t status);
  int32_t (*read_back)(ModuleImageBridge*);
  int32_t (*take_result)(ModuleImageBridge*, canvas** out);
  void (*dispose)(ModuleImageBridge*);
};

enum class ModuleRunKind { filter, acquire, export_image };

struct ModuleImageBridge {
  int16_t request_kind = kModuleRequestInput;
  int16_t image_mode = 3;
  int32_t image_width = 0, image_height = 0;
  int32_t horizontal_resolution = 72 << 16, vertical_resolution = 72 << 16;
  int16_t bits_per_pixel = 32, planes = 4, bits_per_plane = 8;
  int32_t column_bytes = 4, plane_bytes = 1;
  int16_t default_channel_map[kModuleChannelSlots] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  ModulePixelMapDesc request;
  int16_t transfer_count = 0;
  int16_t transfer_list[kModuleChannelSlots] = {};
  int16_t operation_top = 0, operation_left = 0, operation_bottom = 0, operation_right = 0;
  uint8_t pixel_mask = 0, rectangle_selection = 0, layer_target = 0, preserve_transparency = 0;
  uint32_t current_colour = 0, background_colour = 0;
  uint8_t direct = 0, shared_source = 0, new_document = 0;
  ModuleBridgeStore store;
  uint8_t last_document = 0;
  int32_t document_counter = -1;
  char first_text[1024] = {};
  char module_name[1024] = {};
  const ModuleBridgeOperations* operations = nullptr;
  const uint8_t* luts[3] = {};
};

// Sets the bridge up for a run of the kind: filters read the source (the saved copy) and write the
// destination; exports read the document's visible composite; acquires make a new document.
void setup_module_bridge(ModuleImageBridge* bridge, ModuleRunKind kind, canvas* document,
                         IPictureDatabase* source, IPictureDatabase* destination, picture* target);

// The channel order and transfer list of a request: the planes lo to hi, with dummy entries
// before and after when absolute planes are asked for.
void set_request_planes(ModuleImageBridge* bridge, int16_t lo, int16_t hi, int16_t pre_dummies, int16_t post_dummies,
                        bool with_dummies);
