#include "content/contents_manager.h"

#include "tbx_file.h"
#include "tbx_resource.h"

namespace {

ContentsManager*& instance() {
  static ContentsManager* manager = nullptr;
  return manager;
}

void to_pstring(const char* text, unsigned char* out) {
  int n = 0;
  while (text[n] && n < 255) {
    out[n + 1] = static_cast<unsigned char>(text[n]);
    ++n;
  }
  out[0] = static_cast<unsigned char>(n);
}

}  // namespace

void BrisalContents::Close() {
  if (ref_num_ == -1) return;
  tbx_close_resource_file(ref_num_);
  ref_num_ = -1;
}

ContentsManager* ContentsManager::Instance() {
  if (!instance()) instance() = new ContentsManager();
  return instance();
}

ContentsManager::~ContentsManager() { preferences_.Close(); }

int16_t ContentsManager::Startup(int16_t application_resource_file, int16_t startup_mode) {
  application_resource_file_ = application_resource_file;
  startup_mode_ = startup_mode;
  // The user's folders are made now; without them the data files are looked for and made where
  // they will be once the folders exist.
  PrepareUserFolders(startup_mode, true);
  if (preferences_.GetRefNum() != -1) return 0;
  int16_t volume = 0;
  uint32_t folder = 0;
  TbxResult found =
      tbx_find_special_folder(kTbxUserDomain, kTbxPreferencesFolder, true, &volume, &folder);
  if (found != 0) return static_cast<int16_t>(found);
  unsigned char name[256];
  to_pstring(kPreferenceFileName, name);
  // The defaults are made and stored again by each reader when it finds nothing.
  if (startup_mode == kRestoreDefaultsStartupMode) tbx_delete_file(volume, folder, name);
  tbx_create_resource_file(volume, folder, name, kContentsCreator, kPreferenceFileType, -1);
  int16_t previous = tbx_selected_resource_file();
  int16_t ref = tbx_open_resource_file(volume, folder, name, 4);
  TbxResult opened = tbx_last_resource_result();
  if (previous != -1) tbx_select_resource_file(previous);
  if (ref == -1) return static_cast<int16_t>(opened != 0 ? opened : kTbxResFileNotFoundErr);
  preferences_.Opened(ref, volume, folder);
  return 0;
}

int16_t preference_resource_file() {
  ContentsManager* manager = instance();
  return manager ? manager->Preferences().GetRefNum() : -1;
}

bool delete_contents_manager() {
  delete instance();
  instance() = nullptr;
  return true;
}
