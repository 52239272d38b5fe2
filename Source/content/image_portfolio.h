// The image portfolio: the content library of stored images (floating layers and layer groups
// kept as items of a library item file of signature 'PICD'), its current library and item, and
// the few operations the layer commands use to move a layer into it.
#pragma once

#include <cstdint>

#include "content/item_library_file.h"
#include "palettes/palette_state.h"  // kImageListControl, the portfolio palette's list
#include "TbxFileLocation.h"

class cruiser;

constexpr int16_t kImagePortfolioContentKind = 9;

struct ImagePortfolioState {
  unsigned char library_name[256] = {};  // length-prefixed, the program's own form of the default
  int16_t volume = 0;
  uint32_t folder_id = 0;
  unsigned char item_name[64] = {};
  ItemRef item_reference;  // block -1: not looked up yet
};
ImagePortfolioState& image_portfolio_state();

// The open image-portfolio library. On first use the current library is opened; when none was
// chosen that is the default library in the user's content folder, made empty when it is
// missing. Null when no library can be had.
ItemLibraryFile* image_portfolio_items();
// Opens the named library and makes it the portfolio's; when it fails while another one is open
// that one stays, and the state still takes the new place. False when no library is open at all.
bool set_image_portfolio_library(const unsigned char* name, int16_t volume, uint32_t folder_id);
// Opens the library file at the place as the portfolio's and remembers its path for the next run.
// False, with the open library kept and nothing remembered, when it cannot be opened.
bool open_portfolio_library(const FileLocation& library);
// The portfolio library a start or a workspace switch opens: the file the user opened last while
// it is still there; else the library of the name the preferences give in the user's content
// folder; else the default library there, made empty when it is missing. False when none opened.
bool open_start_portfolio_library();
// True when a top-level item of the name is in the library.
bool library_has_item(ItemLibraryFile* library, const unsigned char* name);
bool image_portfolio_has_name(ItemLibraryFile* portfolio, const unsigned char* name);
// Stores the layer as a top-level item of the name, at the origin of the document; out's block
// is -1 when the portfolio could not store it.
void add_to_image_portfolio(ItemLibraryFile* portfolio, cruiser* item, const unsigned char* name, ItemRef* out);
// The portfolio palette's list lists the library again and is redrawn at once.
void refresh_image_portfolio_list();
