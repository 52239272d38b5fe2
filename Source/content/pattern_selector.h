// The pattern selector: the drop-down list of the pattern library's items (those of its second
// library first), and the current pattern that choosing one makes: its picture, loaded from the
// library at the pattern scale, becomes the clone source that the cloning brushes read unless a
// movie playback keeps its own. Interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "color/colour_controls.h"
#include "content/item_library_file.h"
#include "palettes/CDropDownListControl.h"

class picture;

constexpr int16_t kPatternSelectorMenu = 30;
constexpr int16_t kPatternSelectorSettings = 5;
constexpr int32_t kPatternSelectorKind = 4;
constexpr int16_t kPatternSelectorFixedItems = 2;
constexpr int16_t kCurrentPatternControl = 144;
constexpr int16_t kPatternColumnsControl = 266;
constexpr int16_t kPatternNameControl = 268;
constexpr int16_t kPatternOffsetControl = 269;
constexpr int16_t kPatternPreviewControl = 270;
constexpr int16_t kPatternRowsControl = 271;
constexpr int16_t kPatternScaleControl = 272;
constexpr int16_t kPatternTypeControl = 273;
constexpr int16_t kPatternFillSource = 2;

struct CurrentPatternState {
  unsigned char name[64] = {};  // length-prefixed
  ItemRef reference;            // block -1: looked up by name
  int32_t scale = 0x10000;      // 16.16, 1.0 after every new choice
  picture* pattern = nullptr;  // the current pattern picture
  int32_t offset_fraction = 0;  // of the tile's width (type 2) or height (type 3), 16.16
  // The stamp of the library entry the pattern was chosen from (library_item_stamp), 0 when it
  // came from anywhere else: a refill keeps the pattern as the user has it while the entry stays.
  uint64_t library_entry = 0;
};
CurrentPatternState& current_pattern_state();

class CPatternSelector : public CDropDownListControl {
 public:
  CPatternSelector();
  void ApplySelection() override;
  void LoadCells() override;
  // The cells again from the library's two files, the selection kept in range but not applied.
  void ReadCells() override;
  Vantyr::Brisal::Commands::CCommand* CreateCommand(int32_t index) override;
  const std::string& GetWorkspaceKey() override;
};

// The main selector, filled and arranged by the workspace on first use.
CPatternSelector* pattern_selector();
// The catalogue: a second instance filled like the main one but never arranged by the
// workspace, so that the workspace's patterns group sees the whole library. Never shown.
CPatternSelector* pattern_catalog_selector();
// The list the pattern mover's changes are shown in: the second instance the workspace reads.
inline CPatternSelector* pattern_mover_selector() { return pattern_catalog_selector(); }
void destroy_pattern_selectors();

// The main selector's cell made the current pattern: nothing for an index without a cell or a
// cell of neither library file.
void select_pattern_by_index(int16_t index);
// The named pattern made current (looked up in the first library, then the second); with keep
// the clone source stays what it is.
void select_pattern_by_name(const unsigned char* name, bool keep_clone_source);
// Reads the item (the reference filled by the name lookup when its block is -1) as the current
// pattern picture at the pattern scale.
void load_library_pattern(const unsigned char* name, ItemRef* reference, bool keep_clone_source);
// The picture becomes the clone source as a pattern; the offset fraction follows its tiling.
void use_pattern_as_clone_source(picture* pattern);
// The pattern scale (16.16) is stored and shown; the pattern is not loaded again.
void set_pattern_scale(int32_t scale);
// The current pattern's name, preview, size and offset on the palette's controls.
void show_pattern_on_controls();

// The current pattern picture released (and the clone source with it when it is the pattern).
void release_current_pattern();

// The pattern library's files (the one asked for becomes current), null when absent.
ItemLibraryFile* pattern_library_first_file();
ItemLibraryFile* pattern_library_second_file();

const unsigned char* pattern_library_name();
const unsigned char* current_pattern_name();
picture* current_pattern_picture();
int32_t pattern_scale();
int32_t pattern_offset_fraction();
int16_t pattern_first_volume();
int32_t pattern_first_folder();
int16_t pattern_second_volume();
int32_t pattern_second_folder();
