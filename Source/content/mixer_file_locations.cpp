#include "content/mixer_file_locations.h"

#include "content/contents_manager.h"
#include "Framework/DataSource.h"

using Vantyr::Brisal::Framework::DataSource;

namespace {

class MixerFileLocations : public IFileDialogLocations {
 public:
  explicit MixerFileLocations(const char* key) : remembered_(key, TQZStringUTF8(), true) {}
  void GetFolder(std::wstring& folder) override {
    const TQZStringUTF8 kept = remembered_.GetValue();
    if (!kept.Empty()) {
      folder = kept.GetWide();
      return;
    }
    ContentsManager* contents = ContentsManager::Instance();
    folder = contents ? contents->GetFolderPath(3).GetWide() : std::wstring();
  }
  void RememberFolder(const std::wstring& folder) override {
    if (!folder.empty()) remembered_.SetValue(TQZStringUTF8(folder));
  }

 private:
  DataSource<TQZStringUTF8> remembered_;
};

}  // namespace

IFileDialogLocations& mixer_pad_dialog_location() {
  static auto* locations = new MixerFileLocations("Brisal/FileIO/IOLocations/MixerPads");
  return *locations;
}

IFileDialogLocations& mixer_colors_dialog_location() {
  static auto* locations = new MixerFileLocations("Brisal/FileIO/IOLocations/MixerColors");
  return *locations;
}
