// The paper selector: the drop-down list of the papers of the paper library, one cell per paper
// with its 30 x 30 icon and its name; choosing a cell makes its paper the current paper.
// Interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "palettes/CDropDownListControl.h"
#include "tbx_basics.h"

constexpr int16_t kPaperSelectorMenu = 29;
// The menu's heading and its rule come before the display modes.
constexpr int16_t kPaperSelectorFixedItems = 2;
constexpr int16_t kPaperSelectorSettings = 4;
constexpr int32_t kPaperSelectorKind = 3;
constexpr int16_t kCurrentPaperControl = 143;
constexpr int16_t kPaperBrightnessControl = 245;
constexpr int16_t kPaperContrastControl = 247;
constexpr int16_t kPaperInvertGrainControl = 250;
constexpr int16_t kPaperNameControl = 251;
constexpr int16_t kPaperPreviewControl = 252;
constexpr int16_t kPaperScaleControl = 254;

class CPaperSelector : public CDropDownListControl {
 public:
  CPaperSelector();
  void ApplySelection() override;
  // The cell's paper as a grey thumbnail of the grain, under the current paper's settings.
  void MakeCellPicture(CellInfo* cell, int16_t width, int16_t height) override;
  // The cells again from the library's icons; the selection is applied unless there are none.
  void LoadCells() override;
  // The same cells, the selection kept in range but not applied.
  void ReadCells() override;
  Vantyr::Brisal::Commands::CCommand* CreateCommand(int32_t index) override;
  const std::string& GetWorkspaceKey() override;
};

// The main selector, made, filled and arranged by the workspace on first use.
CPaperSelector* paper_selector();
// The second selector: every paper of the library in the order of its icons, never arranged by
// the workspace, for the workspace's lists of library contents. Made and filled on first use;
// choosing one of its cells chooses the main selector's cell of that index.
CPaperSelector* paper_catalog_selector();
// After another library was opened: the catalogue filled again, the workspace's papers group
// made again from it, then the main selector filled and arranged again.
void rebuild_paper_catalog();
// The named paper made current as a choice does it, without recording it or telling the preview's
// listeners (a script playing its recorded choice).
void make_paper_current(const unsigned char* name);
// Makes the named paper (length-prefixed) current: its remembered grain settings, its texture as
// the grain, its name on the paper controls, recorded and published. A paper whose texture is missing
// becomes current by name after a message, with the grain before kept.
int16_t select_paper_by_name(const unsigned char* name);
// The main selector's cell of that index selected and its paper made current (stored palette
// settings name papers by their place); an index outside the list changes nothing.
void select_paper_cell(int16_t index);
// The main selector's cell of that name selected and applied (a palette's paper button, a
// script); a null or empty name does nothing.
void select_paper_cell_by_name(const unsigned char* name);
// The named paper's texture resource, the caller's to free; null after a message when the
// library has none of that name, and quietly null while no paper library is open.
TbxHandle load_paper_texture(const unsigned char* name);
// The named paper's texture installed as the grain under the current settings; nothing changes
// when it cannot be loaded.
void install_paper_texture(const unsigned char* name);
// A 16.16 value into the current grain settings and onto the controls that show it, drawn later;
// the grain is not installed again (the paper commands that follow do that).
void set_paper_brightness(int32_t value);
void set_paper_contrast(int32_t value);
void set_paper_scale(int32_t value);
// The main selector's cell of the current paper selected and drawn again, when the list holds it;
// for a paper made current without the list (a document brought to the front).
void show_current_paper_in_selector();
// Fills the main selector again from the library and selects the paper it had by name; the
// selection's result.
void refresh_paper_selector();
void destroy_paper_selectors();
// The current paper's name for the interface ("current-texture-preview"): its listeners hear of
// every selection, also of the same paper again.
void publish_texture_preview_name(const std::string& name);
