/*
 * Serves the folder in which the mixer's file dialogs open, through one shared object for pads and
 * the colour mixer's own object for colours. The pad object keeps its folder in a settings value
 * that dialogs read and write.
 */
#include "content/mixer_file_locations.h"

#include "content/contents_manager.h"
#include "content/file_dialog_locations.h"
#include "Framework/DataSource.h"

using Vantyr::Brisal::Framework::DataSource;

namespace {

// Pads open where the last pad was, and in the user's content folder before any was.
class MixerPadLocations : public IFileDialogLocations {
 public:
  MixerPadLocations() : remembered_("Brisal/FileIO/IOLocations/MixerPads", TQZStringUTF8(), true) {}
  std::wstring GetLocation() override {
    // An empty setting counts as no folder used yet.
    const TQZStringUTF8 kept = remembered_.GetValue();
    if (!kept.Empty()) return kept.GetWide();
    ContentsManager* contents = ContentsManager::Instance();
    return contents ? contents->GetFolderPath(3).GetWide() : std::wstring();
  }
  void SetLocation(const std::wstring& folder) override {
    // An empty folder is ignored, so the last one kept survives.
    if (!folder.empty()) remembered_.SetValue(TQZStringUTF8(folder));
  }

 private:
  DataSource<TQZStringUTF8> remembered_;
};

}  // namespace

IFileDialogLocations& mixer_pad_dialog_location() {
  // Made on first use and never deleted, so the reference holds until the process ends.
  static auto* locations = new MixerPadLocations();
  return *locations;
}

IFileDialogLocations& mixer_colors_dialog_location() { return *color_mixer_colors_location(); }
