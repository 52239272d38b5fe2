#include "content/contents_manager.h"

#include "app/text/string_lists.h"
#include "tbx_file.h"
#include "tbx_resource.h"

namespace {

// Where the default name of a content kind comes from: an item of a string list (the second
// item for form 1, 0 when it is the first's), or a fixed name.
struct ContentNameRow {
  int16_t kind;
  int16_t list;
  int16_t item;
  int16_t form1_item;
  const char* fixed;
};

constexpr ContentNameRow kContentNames[] = {
    {1, 3, 7, 0, nullptr},      {2, 3, 11, 0, nullptr},     {3, 3, 6, 5, nullptr},
    {4, 1003, 3, 0, nullptr},   {6, 1003, 4, 0, nullptr},   {7, 3, 4, 3, nullptr},
    {8, 3, 41, 41, nullptr},    {9, 3, 27, 26, nullptr},    {10, 3, 10, 9, nullptr},
    {12, 3, 39, 39, nullptr},   {13, 1003, 5, 0, nullptr},  {14, 3, 29, 28, nullptr},
    {15, 3, 75, 0, nullptr},    {16, 3, 1, 0, nullptr},     {17, 3, 77, 76, nullptr},
    {18, 3, 78, 0, nullptr},    {19, 1003, 1, 0, nullptr},  {20, 1003, 7, 0, nullptr},
    {21, 9880, 5, 0, nullptr},  {22, 0, 0, 0, "Workspace.xml"},
    {23, 0, 0, 0, "UserPrefs.xml"},          {24, 0, 0, 0, "Auto Painting Styles"},
    {25, 0, 0, 0, "Smart Stroke Styles"},    {26, 0, 0, 0, "Custom AP Style.xml"},
    {27, 0, 0, 0, "Presets"},
};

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

namespace {

const ContentNameRow* content_name_row(int16_t kind) {
  for (const ContentNameRow& row : kContentNames)
    if (row.kind == kind) return &row;
  return nullptr;
}

int16_t content_name_item(const ContentNameRow& row, int16_t form) {
  return form == 1 && row.form1_item ? row.form1_item : row.item;
}

}  // namespace

void ContentsManager::GetContentName(unsigned char* out, int16_t kind, int16_t form) {
  const ContentNameRow* row = content_name_row(kind);
  if (!row) return;
  if (row->fixed) to_pstring(row->fixed, out);
  else get_indexed_pstring(out, row->list, content_name_item(*row, form));
}

void ContentsManager::GetContentName(TQZStringUTF8& name, int16_t kind, int16_t form) {
  const ContentNameRow* row = content_name_row(kind);
  if (!row) return;
  if (row->fixed) {
    name = TQZStringUTF8(row->fixed);
    return;
  }
  std::wstring text;
  get_indexed_wstring(text, row->list, content_name_item(*row, form));
  name = TQZStringUTF8(text);
}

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

std::string path_in_contents_folder(const std::string& name) {
  return ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes() + name;
}

bool delete_contents_manager() {
  delete instance();
  instance() = nullptr;
  return true;
}
