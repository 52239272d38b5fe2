// The records and codes of the scanner and camera protocol (version 1.5) the program speaks
// with the source manager: identities, the user interface, events, capabilities and their
// containers, image information and memory transfers. Packed to two bytes, as the manager
// lays them out.
#pragma once

#include <cstdint>

#include "win32_types.h"

#pragma pack(push, 2)
struct TwainVersion {
  uint16_t major = 0;
  uint16_t minor = 0;
  uint16_t language = 0;
  uint16_t country = 0;
  char info[34] = {};
};

struct TwainIdentity {
  uint32_t id = 0;
  TwainVersion version;
  uint16_t protocol_major = 0;
  uint16_t protocol_minor = 0;
  uint32_t supported_groups = 0;
  char manufacturer[34] = {};
  char product_family[34] = {};
  char product_name[34] = {};
};

struct TwainUserInterface {
  uint16_t show_ui = 0;
  uint16_t modal_ui = 0;
  HWND parent = nullptr;
};

struct TwainEvent {
  void* event = nullptr;  // the window message
  uint16_t message = 0;   // what the source tells the program
};

struct TwainCapability {
  uint16_t cap = 0;
  uint16_t container_type = 0;
  HGLOBAL container = nullptr;
};

struct TwainFix32 {
  int16_t whole = 0;
  uint16_t fraction = 0;
};

struct TwainImageInfo {
  TwainFix32 x_resolution;
  TwainFix32 y_resolution;
  int32_t width = 0;
  int32_t length = 0;
  int16_t samples_per_pixel = 0;
  int16_t bits_per_sample[8] = {};
  int16_t bits_per_pixel = 0;
  uint16_t planar = 0;
  int16_t pixel_type = 0;
  uint16_t compression = 0;
};

struct TwainPendingTransfers {
  uint16_t count = 0;
  uint32_t reserved = 0;
};

struct TwainSetupMemoryTransfer {
  uint32_t min_buffer = 0;
  uint32_t max_buffer = 0;
  uint32_t preferred = 0;
};

struct TwainMemory {
  uint32_t flags = 0;
  uint32_t length = 0;
  void* memory = nullptr;
};

struct TwainImageMemoryTransfer {
  uint16_t compression = 0;
  uint32_t bytes_per_row = 0;
  uint32_t columns = 0;
  uint32_t rows = 0;
  uint32_t x_offset = 0;
  uint32_t y_offset = 0;
  uint32_t bytes_written = 0;
  TwainMemory memory;
};

// A one-value container and the head of an enumeration, as they lie in their memory blocks.
struct TwainOneValue {
  uint16_t item_type = 0;
  uint32_t item = 0;
};
struct TwainEnumerationHead {
  uint16_t item_type = 0;
  uint32_t count = 0;
  uint32_t current = 0;
  uint32_t default_index = 0;
};
#pragma pack(pop)

static_assert(sizeof(TwainIdentity) == 156);

// The manager's one entry point (export ordinal 1).
using TwainEntry = uint16_t (*)(TwainIdentity* origin, TwainIdentity* destination, uint32_t group, uint16_t data,
                                uint16_t message, void* record);
constexpr int16_t kTwainEntryOrdinal = 1;

constexpr uint32_t kTwainControl = 1;
constexpr uint32_t kTwainImage = 2;

constexpr uint16_t kTwainCapabilityData = 1;
constexpr uint16_t kTwainEventData = 2;
constexpr uint16_t kTwainIdentityData = 3;
constexpr uint16_t kTwainParentData = 4;
constexpr uint16_t kTwainPendingTransfersData = 5;
constexpr uint16_t kTwainSetupMemoryData = 6;
constexpr uint16_t kTwainUserInterfaceData = 9;
constexpr uint16_t kTwainImageInfoData = 0x0101;
constexpr uint16_t kTwainImageMemoryData = 0x0103;

constexpr uint16_t kTwainGet = 0x0001;
constexpr uint16_t kTwainGetDefault = 0x0003;
constexpr uint16_t kTwainSet = 0x0006;
constexpr uint16_t kTwainXferReady = 0x0101;
constexpr uint16_t kTwainCloseRequest = 0x0102;
constexpr uint16_t kTwainOpenManager = 0x0301;
constexpr uint16_t kTwainCloseManager = 0x0302;
constexpr uint16_t kTwainOpenSource = 0x0401;
constexpr uint16_t kTwainCloseSource = 0x0402;
constexpr uint16_t kTwainUserSelect = 0x0403;
constexpr uint16_t kTwainDisableSource = 0x0501;
constexpr uint16_t kTwainEnableSource = 0x0502;
constexpr uint16_t kTwainProcessEvent = 0x0601;
constexpr uint16_t kTwainEndTransfer = 0x0701;

constexpr uint16_t kTwainSuccess = 0;
constexpr uint16_t kTwainFailure = 1;
constexpr uint16_t kTwainCancel = 3;
constexpr uint16_t kTwainSourceEvent = 4;
constexpr uint16_t kTwainNotSourceEvent = 5;
constexpr uint16_t kTwainTransferDone = 6;

constexpr uint16_t kTwainContainerEnumeration = 4;
constexpr uint16_t kTwainContainerOneValue = 5;

constexpr uint16_t kCapTransferCount = 0x0001;
constexpr uint16_t kCapCompression = 0x0100;
constexpr uint16_t kCapPixelType = 0x0101;
constexpr uint16_t kCapTransferMechanism = 0x0103;
constexpr uint16_t kCapPlanarChunky = 0x111F;

// Item sizes by item type: 0 and 3 one byte, 2 and 5 four, 7 two 16-bit halves, 8 eight 16-bit
// words, the others two.
inline int32_t twain_item_size(uint16_t item_type) {
  switch (item_type) {
    case 0:
    case 3: return 1;
    case 2:
    case 5:
    case 7: return 4;
    case 8: return 16;
    default: return 2;
  }
}
