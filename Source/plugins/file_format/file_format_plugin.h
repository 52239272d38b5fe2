// The vector artwork file format plug-in compiled into the program: its suites, the formats it
// registers, the properties it tells the host about, and the entry through which the host asks
// it to read or write artwork.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugins/plugin_host.h"
#include "plugins/plugin_runs.h"
#include "plugins/plugin_selectors.h"
#include "plugins/suites/art_suites.h"
#include "plugins/suites/block_suite.h"
#include "plugins/suites/file_format_suite.h"

namespace FileFormatAI {

constexpr char kAcquirePropertySelector[] = "AI Acquire Property";
constexpr char kReleasePropertySelector[] = "AI Release Property";

// What "AI Go File Format" asks for.
constexpr int32_t kGoReadFile = 1;
constexpr int32_t kGoWriteFile = 2;
constexpr int32_t kGoReadMemory = 8;

constexpr uint32_t kArtworkFormatFileType = fourcc("ART5");
// Item 2 of this list is the format's title in the open and save dialogs.
constexpr int16_t kArtworkFormatTitleList = 28;
constexpr int16_t kArtworkFormatTitleItem = 2;

constexpr uint32_t kPropertyVendor = fourcc("ADBE");
constexpr uint32_t kImportPropertyKey = fourcc("impt");
constexpr uint32_t kExportPropertyKey = fourcc("expt");
constexpr char kExportedSuiteName[] = "AI File Format Plug-in";
constexpr int32_t kExportedSuiteVersion = 1;

// The suites in the order the plug-in acquires them; the globals block holds them so.
struct PluginGlobals {
  const ArtSuite* art = nullptr;
  const BlockSuite* block = nullptr;
  const DocumentViewSuite* document_view = nullptr;
  const FileFormatSuite* file_format = nullptr;
  const GroupSuite* group = nullptr;
  const LayerSuite* layer = nullptr;
  const MatchingArtSuite* matching_art = nullptr;
  const PathSuite* path = nullptr;
  const PathStyleSuite* path_style = nullptr;
  const UserSuite* user = nullptr;
};
constexpr size_t kArtworkSuiteCount = 10;

struct SuiteName {
  const char* name;
  int32_t version;
};
extern const SuiteName kArtworkSuiteTable[kArtworkSuiteCount];

// "AI Go File Format": the format reference (in memory mode the handle of the text), the file.
using FileFormatMessage = PluginFileFormatMessage;

// "AI Acquire Property" and "AI Release Property".
struct PropertyMessage {
  PluginMessage head;
  uint32_t vendor = 0;
  uint32_t key = 0;
  uint32_t unused = 0;
  void* property = nullptr;
  int32_t answered = 0;
};

// A property block: vendor, key, id, the length of what follows, the entry count, then the
// entries (their length, the suite name NUL-padded to a multiple of 4, the version), all 32-bit.
int32_t build_artwork_property(PropertyMessage* message);
int32_t register_artwork_formats(PluginMessage* message);
int32_t release_artwork_suites(PluginMessage* message);
int32_t read_artwork_message(FileFormatMessage* message);
int32_t write_artwork_message(FileFormatMessage* message);

// The plug-in's suites as one read or write uses them.
ArtworkSuites artwork_suites(const PluginGlobals& globals);
// The suites the plug-in holds between Startup and Shutdown.
PluginGlobals& artwork_plugin_suites();

int32_t plugin_entry(const char* selector, void* message);

class Plugin : public AI_Integrated_Plugin {
 public:
  Plugin();
  ~Plugin() override;
};

}  // namespace FileFormatAI
