// The nozzle selector: the drop-down list of the nozzle library's items (those of its second
// library first). Choosing one reads its picture from the library at the nozzle scale and loads
// it for the image hose, which paints with its cells. Interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "content/item_library_file.h"
#include "palettes/CDropDownListControl.h"

class picture;

constexpr int16_t kNozzleSelectorMenu = 31;
constexpr int16_t kNozzleSelectorSettings = 9;
constexpr int32_t kNozzleSelectorKind = 8;
constexpr int16_t kCurrentNozzleControl = 141;
constexpr int16_t kNozzleUseBrushGridControl = 232;
constexpr int16_t kNozzleNameControl = 234;
constexpr int16_t kNozzleScaleControl = 235;

class CNozzleSelector : public CDropDownListControl {
 public:
  CNozzleSelector();
  void ApplySelection() override;
  void LoadCells() override;
  // The cells again from the library's two files, the selection kept in range but not applied.
  void ReadCells() override;
  Vantyr::Brisal::Commands::CCommand* CreateCommand(int32_t index) override;
  const std::string& GetWorkspaceKey() override;
};

CNozzleSelector* nozzle_selector();
// The catalogue: a second instance filled like the main one but never arranged by the
// workspace, so that the workspace's nozzles group sees the whole library. Never shown.
CNozzleSelector* nozzle_catalog_selector();
// The list the nozzle mover's changes are shown in: the second instance the workspace reads.
inline CNozzleSelector* nozzle_mover_selector() { return nozzle_catalog_selector(); }
void destroy_nozzle_selectors();

// The main selector's cell made the current nozzle; nothing for an index without a cell or a
// cell of neither library file.
void select_nozzle_by_index(int16_t index);
// The named nozzle (looked up in the first library, then the second) made current.
void select_nozzle_by_name(const unsigned char* name);
// Reads the item (the reference filled by the name lookup when its block is -1) at the nozzle
// scale and loads it for the image hose.
void load_library_nozzle(const unsigned char* name, ItemRef* reference);

// The current nozzle picture released: nothing is loaded for the image hose afterwards.
void release_current_nozzle();

ItemLibraryFile* nozzle_library_first_file();
ItemLibraryFile* nozzle_library_second_file();

const unsigned char* nozzle_library_name();
const unsigned char* current_nozzle_name();
int16_t nozzle_first_volume();
int32_t nozzle_first_folder();
int16_t nozzle_second_volume();
int32_t nozzle_second_folder();

// The "Current Nozzle" area's procedures: the selector drawn in it, a click opens its list.
void register_nozzle_palette_areas();
