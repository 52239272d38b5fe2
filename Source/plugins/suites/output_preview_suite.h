// "KMW Output Preview": a plug-in names itself an output-preview provider while it starts, and
// finds the program's main content folder. Providers are kept and counted by the host; nothing
// offers them to the user yet.
#pragma once

#include <cstdint>

struct OutputPreviewSuite {
  int32_t (*kmwAddOutputPreview)(uint32_t plugin_value, const wchar_t* const* title);
  int32_t (*kmwGetContentFolderVolume)(int32_t* volume);
  int32_t (*kmwGetContentFolderID)(int32_t* folder_id);
};

void fill_output_preview_suite(OutputPreviewSuite& suite);

int32_t kmwAddOutputPreview(uint32_t plugin_value, const wchar_t* const* title);
int32_t kmwGetContentFolderVolume(int32_t* volume);
int32_t kmwGetContentFolderID(int32_t* folder_id);
