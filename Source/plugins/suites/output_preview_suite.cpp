#include "plugins/suites/output_preview_suite.h"

#include <string>

#include "content/contents_manager.h"
#include "plugins/PluginEntry.h"
#include "plugins/plugin_host.h"

namespace {
constexpr int16_t kOutputPreviewExtraValue = 8;
constexpr int16_t kMainContentFolder = 0;
}  // namespace

int32_t kmwAddOutputPreview(uint32_t plugin_value, const wchar_t* const* title) {
  const std::wstring text = title && *title ? std::wstring(*title) : std::wstring();
  add_plugin_item(0, 0, kPluginItemOutputPreview, std::wstring(), text, nullptr, kOutputPreviewExtraValue, 0,
                  plugin_value, 0);
  return 0;
}

int32_t kmwGetContentFolderVolume(int32_t* volume) {
  // The manager raises its own failures; the plug-in only ever sees a folder.
  const int16_t v = ContentsManager::Instance()->GetFolderVolume(kMainContentFolder);
  if (volume) *volume = v;
  return 0;
}

int32_t kmwGetContentFolderID(int32_t* folder_id) {
  const uint32_t id = ContentsManager::Instance()->GetFolderDirID(kMainContentFolder);
  if (folder_id) *folder_id = static_cast<int32_t>(id);
  return 0;
}

void fill_output_preview_suite(OutputPreviewSuite& s) {
  s.kmwAddOutputPreview = kmwAddOutputPreview;
  s.kmwGetContentFolderVolume = kmwGetContentFolderVolume;
  s.kmwGetContentFolderID = kmwGetContentFolderID;
}
