#include "content/mixer_file_locations.h"

#include "content/contents_manager.h"
#include "content/file_dialog_locations.h"
#include "Framework/DataSource.h"

using Vantyr::Brisal::Framework::DataSource;

namespace {

// The mixer pads' folder: the one last used, else the user's content folder.
class MixerPadLocations : public IFileDialogLocations {
 public:
  explicit MixerPadLocations(const char* key) : remembered_(key, TQZStringUTF8(), true) {}
  std::wstring GetLocation() override {
    const TQZStringUTF8 kept = remembered_.GetValue();
    if (!kept.Empty()) return kept.GetWide();
    ContentsManager* contents = ContentsManager::Instance();
    return contents ? contents->GetFolderPath(kUserContentFolder).GetWide() : std::wstring();
  }
  void SetLocation(const std::wstring& folder) override {
    if (!folder.empty()) remembered_.SetValue(TQZStringUTF8(folder));
  }

 private:
  DataSource<TQZStringUTF8> remembered_;
};

}  // namespace

IFileDialogLocations& mixer_pad_dialog_location() {
  static auto* locations = new MixerPadLocations("Brisal/FileIO/IOLocations/MixerPads");
  return *locations;
}

IFileDialogLocations& mixer_colors_dialog_location() { return *color_mixer_colors_location(); }
