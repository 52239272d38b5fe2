// The three preference records kept in memory for the run and stored as resources in the
// contents manager's resource file ('BRSQ' 2, 'PLIB' 2, 'SHPF' 1), and the tile-engine
// settings taken from them. The records are byte images of the resources in memory order
// (the flipper converts the stored big-endian fields). Interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "app/files/BrushGhostPreferences.h"
#include "tbx_basics.h"

constexpr uint32_t kPreferenceType = fourcc("BRSQ");
constexpr int16_t kPreferenceId = 2;
constexpr uint32_t kLibraryPreferenceType = fourcc("PLIB");
constexpr int16_t kLibraryPreferenceId = 2;
constexpr uint32_t kShapePreferenceType = fourcc("SHPF");
constexpr int16_t kShapePreferenceId = 1;
constexpr uint8_t kPreferenceVersion = 9;
constexpr int kLibraryEntryCount = 7;
constexpr int kLibraryEntrySize = 514;
// The whole path of the paper library the run starts with, kept beside the seven remembered
// library paths (whose record keeps its size) in a record of one such entry.
constexpr int16_t kPaperLibraryPathId = 3;

#pragma pack(push, 1)
struct PreferenceRecord {
  uint8_t version;  // 0
  uint8_t level;    // 1
  int16_t value2;
  char paper_library_name[64];  // 4: the paper library the run starts with
  uint16_t flags68;             // 68; bit 0x20: the layer's low-colour drawing
  uint8_t pick_up_underlying_color;  // 70: painting an image layer picks up the colours below it
  uint8_t auto_build_brush;      // 71: the brush is rebuilt as its settings change
  uint8_t quick_clone_options;     // 72: bits 0..3 clear image, tracing paper, switch brush, clone colour
  uint8_t open_windows_maximised;  // 73: document windows open maximised
  uint8_t unused74[58];
  char temp_folder[256];         // 132: folder of the tile engine's temp file
  char brush_library_name[64];   // 388 (content kind 16)
  char path_library_name[64];   // 452: the selection-path library the run starts with
  char content_name_kind9[64];   // 516
  char content_name_kind14[64];  // 580
  int32_t value644;
  int16_t default_units;  // 648: the unit code lengths are shown in first
  int16_t session_days;  // 650: days recorded background sessions are kept; a stored 0 reads as 1
  uint8_t dont_warn_commit;  // 652: no warning before content is committed to pixels
  uint8_t palettes_shown;  // 653
  uint8_t byte654;         // 1 at every load
  uint8_t unused655;
  float value656;
  BrushGhostPreferences brush_ghost;  // 660
  uint8_t auto_select_layer;      // 662: the layer adjuster picks the layer under the pointer
  uint8_t preserve_transparency;  // 663
  int32_t value664;
  int32_t value668;
  int32_t value672;
  uint8_t flags676;
  uint8_t unused677;
  uint32_t colour678;
  uint32_t colour682;
  int32_t memory_percent;  // 686: share of physical memory for tiles
  int16_t value690;
  int32_t value692;
  uint8_t show_welcome;  // 696
  uint8_t welcome_glory_flag;     // 697: the next welcome page starts its glory shots afresh
  int16_t artists_page_index;     // 698: handed to the welcome pages
  float value700;
  uint8_t byte704;
  uint8_t byte705;
  int16_t offline_tip_index;      // 706: the welcome page's offline tip, from 1
  // 708: keep the previous file as a backup when a save replaces it; the General preferences
  // switch it.
  uint8_t create_backup_on_save;
  int16_t value709;  // unaligned; stored in memory order (the flipper leaves it)
  uint8_t byte711;
};

struct LibraryPreferenceRecord {
  char library_paths[kLibraryEntryCount][kLibraryEntrySize];  // UTF-8, empty when byte 0 is 0
};

struct PaperLibraryPathRecord {
  char path[kLibraryEntrySize];  // UTF-8, empty when byte 0 is 0
};

struct ShapePreferenceRecord {
  int32_t curve_paint_flags;
  uint32_t flags;  // 4
  uint32_t outline_color;
  uint32_t selected_point_color;
  uint32_t handle_color;
  int32_t value20;
  int32_t value24;
  int32_t value28;
  uint32_t opacity32;
  uint32_t opacity36;
  int32_t fixed40;  // 16.16
  int32_t fixed44;
  int16_t value48;
  int16_t value50;
  int16_t value52;
  int16_t value54;
  int32_t pick_tolerance;
  uint8_t pick_force;
  uint8_t pad61;
};
#pragma pack(pop)

static_assert(sizeof(PreferenceRecord) == 712);
static_assert(sizeof(LibraryPreferenceRecord) == 3598);
static_assert(sizeof(PaperLibraryPathRecord) == kLibraryEntrySize);
static_assert(sizeof(ShapePreferenceRecord) == 62);

// What a stored shape record sets in the attributes new shapes are copied from.
struct ShapeDefaultsUpdate {
  uint32_t flags;
  int32_t value24;
  int32_t value28;
  uint16_t opacity32;
  uint16_t opacity36;
  int32_t fixed40;
  int32_t fixed44;
  int16_t value48;
  uint8_t packed50_52;  // (value at 52 << 4) | value at 50
};

PreferenceRecord& preference_record();
LibraryPreferenceRecord& library_preference_record();
PaperLibraryPathRecord& paper_library_path_record();
ShapePreferenceRecord& shape_preference_record();
// The unit code new documents show their sizes in (the General preferences' default units).
int16_t default_unit_code();
// The processor flags as the preferences copied them.
uint8_t mmx_in_use();
uint8_t extended_mmx_in_use();

// The share of physical memory the tiles may take, in percent, as the memory preferences let
// the user set it.
constexpr int32_t kLeastMemoryPercent = 5;
constexpr int32_t kMostMemoryPercent = 100;
constexpr int32_t kDefaultMemoryPercent = 80;

void set_default_preference_record(PreferenceRecord& record);
// The temp folder of the defaults: the layer's default volume.
void set_default_temp_folder(PreferenceRecord& record);
void set_default_shape_preferences(ShapePreferenceRecord& record);
// Hands the tile engine the folder of the record's scratch volume (with the MMX flag), making
// the folder first. One that cannot be made or written is told with the temp-file message when
// asked to, so that the user learns of it now rather than when tiles must leave memory.
void hand_scratch_folder_to_engine(bool tell_failure);
void load_preference_record();
void load_shape_preferences();
// The record becomes the shape preferences: the prototype of new shapes takes it and it is stored.
void store_shape_preferences(const ShapePreferenceRecord& record);
void load_library_preference_record();
void save_preference_records();
// Another record of the preferences' resource file, as (type, id): stored whole (in memory
// order), or read back (empty when the file holds none).
void store_preference_resource(uint32_t type, int16_t id, const void* data, int32_t size);
// The same under a resource name (length-prefixed), which a new resource takes.
void store_named_preference_resource(uint32_t type, int16_t id, const unsigned char* name, const void* data,
                                     int32_t size);
std::vector<uint8_t> read_preference_resource(uint32_t type, int16_t id);
// Takes (type, id) out of the preferences' resource file and writes the file; nothing when absent.
void remove_preference_resource(uint32_t type, int16_t id);
// Null when the tile manager cannot make room for the resource's data (which stays unloaded).
TbxHandle load_resource_within_tile_memory(uint32_t type, int16_t id);
bool preserve_transparency_on();
bool pick_up_underlying_color_on();
bool auto_select_layer_on();
