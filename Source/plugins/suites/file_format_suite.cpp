/*
 * Turns one format registration into up to two plug-in items, a reader and a writer, which share
 * category, name, file type and plug-in value and differ in item kind and extra value.
 */
#include "plugins/suites/file_format_suite.h"

#include "app/text/string_lists.h"
#include "app/text/text_conversions.h"
#include "plugins/PluginEntry.h"
#include "plugins/plugin_host.h"
#include "plugins/suites/not_provided.h"

namespace {

// The extra value tells the item's reader from its writer when the host sends it the format call.
constexpr int16_t kReaderExtraValue = 1;
constexpr int16_t kWriterExtraValue = 2;

}  // namespace

// Flags 7 (1 + 2 + 4) register a hidden reader and a writer; 4 alone registers nothing, and the
// answer is still 0.
int32_t kmwAddFileFormat(uint32_t plugin_value, std::wstring name, const uint32_t* file_type, int32_t flags) {
  unsigned char category_text[256] = {};
  get_indexed_pstring(category_text, kFileFormatCategoryList, kFileFormatCategoryItem);
  std::wstring category;
  wstring_from_pstring(category, category_text);
  // A missing file type is registered as 0.
  const uint32_t type = file_type ? *file_type : 0;
  if (flags & kFileFormatReads) {
    const int16_t kind = (flags & kFileFormatReadsSilently) ? kPluginItemAcquireHidden : kPluginItemAcquire;
    add_plugin_item(0, 0, kind, category, name, nullptr, kReaderExtraValue, type, plugin_value, 0);
  }
  if (flags & kFileFormatWrites)
    add_plugin_item(0, 0, kPluginItemExport, category, name, nullptr, kWriterExtraValue, type, plugin_value, 0);
  return 0;
}

void fill_file_format_suite(FileFormatSuite& suite) {
  suite.kmwAddFileFormat = kmwAddFileFormat;
  // Each spare slot gets a function, so a plug-in calling one does not jump through an unset
  // pointer.
  for (auto& entry : suite.unused) entry = answer_nothing;
}

void fill_mac_file_format_suite(MacFileFormatSuite& suite) {
  for (auto& entry : suite.unused) entry = answer_nothing;
}
