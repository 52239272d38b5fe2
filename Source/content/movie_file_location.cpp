/*
 * Gives movie dialogs their starting folder from a settings value, or from the documents folder
 * while that value is empty. One object serves all callers.
 */
#include "content/movie_file_location.h"

#include "effects/documents_folder.h"
#include "Framework/DataSource.h"

using Vantyr::Brisal::Framework::DataSource;

namespace {

class MovieFileLocations : public IFileDialogLocations {
 public:
  void GetFolder(std::wstring& folder) override {
    const TQZStringUTF8 kept = remembered().GetValue();
    if (!kept.Empty()) {
      folder = kept.GetWide();
      return;
    }
    TQZStringUTF8 documents;
    // A result other than 0 means that no documents folder was found, and the folder stays empty.
    folder = get_documents_folder(documents) == 0 ? documents.GetWide() : std::wstring();
    // The dialogs join the folder and the name as they stand.
    if (!folder.empty() && folder.back() != L'/') folder += L'/';
  }
  void RememberFolder(const std::wstring& folder) override {
    // An empty folder never overwrites the one kept.
    if (!folder.empty()) remembered().SetValue(TQZStringUTF8(folder));
  }

 private:
  static DataSource<TQZStringUTF8>& remembered() {
    // Created on first use, not at program start, and never deleted.
    static auto* source = new DataSource<TQZStringUTF8>("Brisal/FileIO/IOLocations/Movies", TQZStringUTF8(), true);
    return *source;
  }
};

}  // namespace

IFileDialogLocations& movie_file_dialog_location() {
  static MovieFileLocations locations;
  return locations;
}
