#include "content/image_portfolio.h"

#include <cstring>
#include <string>

#include "content/contents_manager.h"
#include "tbx_file.h"
#include "tbx_memory.h"

namespace {

// The default library's place: the user's content folder, under the default name.
bool default_library_place(unsigned char* name, int16_t* volume, uint32_t* folder_id) {
  ContentsManager* contents = ContentsManager::Instance();
  if (!contents) return false;
  ContentsManager::GetContentName(name, kImagePortfolioContentKind, 0);
  if (name[0] == 0) return false;
  const std::string folder(contents->GetFolderPath(kUserContentFolder).Bytes());
  if (folder.empty()) return false;
  const std::string path = folder + std::string(reinterpret_cast<const char*>(name + 1), name[0]);
  uint32_t type = 0;
  unsigned char found[256] = {};
  const TbxResult r = tbx_path_to_typed_file_location(path.c_str(), &type, volume, folder_id, found);
  return r == 0 || r == kTbxFileNotFoundErr;
}

}  // namespace

ImagePortfolioState& image_portfolio_state() {
  static ImagePortfolioState state;
  return state;
}

bool set_image_portfolio_library(const unsigned char* name, int16_t volume, uint32_t folder_id) {
  ContentsManager* contents = ContentsManager::Instance();
  if (!contents || !name) return false;
  if (ItemLibraryFile* opened = open_item_library(name, volume, folder_id)) contents->ImagePortfolio().SetLibrary(opened);
  else if (!contents->ImagePortfolio().GetLibrary()) return false;
  ImagePortfolioState& s = image_portfolio_state();
  std::memcpy(s.library_name, name, static_cast<size_t>(name[0]) + 1);
  s.volume = volume;
  s.folder_id = folder_id;
  return true;
}

ItemLibraryFile* image_portfolio_items() {
  ContentsManager* contents = ContentsManager::Instance();
  if (!contents) return nullptr;
  if (ItemLibraryFile* open = contents->ImagePortfolio().GetLibrary()) return open;
  ImagePortfolioState& s = image_portfolio_state();
  if (s.library_name[0] && set_image_portfolio_library(s.library_name, s.volume, s.folder_id))
    return contents->ImagePortfolio().GetLibrary();
  unsigned char name[256] = {};
  int16_t volume = 0;
  uint32_t folder_id = 0;
  if (!default_library_place(name, &volume, &folder_id)) return nullptr;
  if (!set_image_portfolio_library(name, volume, folder_id)) {
    // No library of the default name yet: an empty one is made there.
    if (!create_item_library(name, volume, folder_id, kImagePortfolioSignature) ||
        !set_image_portfolio_library(name, volume, folder_id))
      return nullptr;
  }
  return contents->ImagePortfolio().GetLibrary();
}

bool library_has_item(ItemLibraryFile* library, const unsigned char* name) {
  TbxHandle record = find_library_item_record(library, name);
  if (!record) return false;
  tbx_free_handle(record);
  return true;
}

bool image_portfolio_has_name(ItemLibraryFile* portfolio, const unsigned char* name) {
  return library_has_item(portfolio, name);
}

void add_to_image_portfolio(ItemLibraryFile* portfolio, cruiser* item, const unsigned char* name, ItemRef* out) {
  *out = ItemRef{-1, 0};
  if (!portfolio) return;
  add_library_item(portfolio, item, name, true, 0, 0, out);
}

