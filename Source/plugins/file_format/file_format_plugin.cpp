/*
 * Receives the host's messages through plugin_entry and answers them by selector string. Startup
 * acquires the suites into a static PluginGlobals, copies that into a block allocated by the host
 * and registers the formats. The block's address travels in the message's globals field, so that
 * an unload can hand it out and a reload can restore the static pointers from it. Reading and
 * writing take their suites from the static and therefore need a startup or a reload before them.
 */
#include "plugins/file_format/file_format_plugin.h"

#include <cstring>
#include <string>

#include "app/text/string_lists.h"
#include "app/text/text_conversions.h"
#include "plugins/file_format/artwork_about.h"
#include "plugins/file_format/artwork_alerts.h"
#include "plugins/file_format/artwork_reader.h"
#include "plugins/file_format/artwork_writer.h"
#include "plugins/integrated/integrated_frame.h"
#include "tbx_memory.h"

namespace FileFormatAI {

// The order is bound to the receivers in suite_rows, which are paired with these rows by index.
// build_artwork_property announces the same table to the host, so a change here alters both what
// is acquired and what is announced.
const SuiteName kArtworkSuiteTable[kArtworkSuiteCount] = {
    {"AI Art Suite", 2},   {"AI Block Suite", 2},        {"AI Document View Suite", 2},
    {"AI File Format Suite", 4}, {"AI Group Suite", 2},   {"AI Layer Suite", 4},
    {"AI Matching Art Suite", 2}, {"AI Path Suite", 2},   {"AI Path Style Suite", 2},
    {"AI User Suite", 2},
};

namespace {

// Null until startup has allocated the block or a reload has brought it back, and null again after
// shutdown.
PluginGlobals* globals_block = nullptr;

// The suite table with the receivers of the plug-in's suite pointers, in table order.
void suite_rows(PluginGlobals& g, PluginSuiteEntry* rows) {
  // Each address has to stand at the index of its suite in kArtworkSuiteTable. Two swapped entries
  // would put one suite's pointer into another's variable, and the casts keep the compiler from
  // noticing.
  const void** receivers[kArtworkSuiteCount] = {
      reinterpret_cast<const void**>(&g.art),          reinterpret_cast<const void**>(&g.block),
      reinterpret_cast<const void**>(&g.document_view), reinterpret_cast<const void**>(&g.file_format),
      reinterpret_cast<const void**>(&g.group),        reinterpret_cast<const void**>(&g.layer),
      reinterpret_cast<const void**>(&g.matching_art), reinterpret_cast<const void**>(&g.path),
      reinterpret_cast<const void**>(&g.path_style),   reinterpret_cast<const void**>(&g.user),
  };
  for (size_t i = 0; i < kArtworkSuiteCount; ++i)
    rows[i] = PluginSuiteEntry{kArtworkSuiteTable[i].name, kArtworkSuiteTable[i].version, receivers[i]};
}

// The length with its NUL, rounded up to a multiple of four: the 12 characters of "AI Art Suite"
// take 16 bytes, and so do the 13 of "AI User Suite".
size_t padded_name_length(const char* name) { return (std::strlen(name) + 1 + 3) & ~static_cast<size_t>(3); }

// Entries of a property block: length, padded name, version.
void* property_block(uint32_t key, const SuiteName* entries, size_t count) {
  // The head is vendor, key, a 0, the number of bytes that follow, and the entry count. That byte
  // number includes the count word itself, hence the 4 added to entry_bytes below.
  constexpr size_t kHeadWords = 5;
  size_t entry_bytes = 0;
  for (size_t i = 0; i < count; ++i) entry_bytes += 4 + padded_name_length(entries[i].name) + 4;
  const size_t size = kHeadWords * 4 + entry_bytes;
  // The block has to come cleared, because only the characters of each name are copied and the
  // zeros behind them serve as NUL and padding.
  auto* block = reinterpret_cast<uint8_t*>(tbx_alloc_block_clear(static_cast<int32_t>(size)));
  if (!block) return nullptr;
  const auto put = [](uint8_t* at, uint32_t value) { std::memcpy(at, &value, 4); };
  put(block, kPropertyVendor);
  put(block + 4, key);
  put(block + 8, 0);
  put(block + 12, static_cast<uint32_t>(4 + entry_bytes));
  put(block + 16, static_cast<uint32_t>(count));
  uint8_t* at = block + kHeadWords * 4;
  for (size_t i = 0; i < count; ++i) {
    const size_t padded = padded_name_length(entries[i].name);
    // The length word covers the padded name and the version but not itself. "AI Art Suite" with
    // version 2 is stored as 20, 16 bytes of name and 2, which is 24 bytes; alone in a block it
    // would make 44 bytes, with 28 in the fourth word of the head.
    put(at, static_cast<uint32_t>(padded + 4));
    std::memcpy(at + 4, entries[i].name, std::strlen(entries[i].name));
    put(at + 4 + padded, static_cast<uint32_t>(entries[i].version));
    at += 4 + padded + 4;
  }
  return block;
}

int32_t startup(PluginMessage* m) {
  PluginGlobals& suites = artwork_plugin_suites();
  PluginSuiteEntry rows[kArtworkSuiteCount];
  suite_rows(suites, rows);
  // The suites come first because the allocation below already goes through the block suite.
  int32_t r = acquire_plugin_suites(m->basic_suite, rows, kArtworkSuiteCount);
  if (r != 0) return r;
  void* block = nullptr;
  if ((r = suites.block->kmwAllocateBlock(sizeof(PluginGlobals), &block)) != 0) return r;
  globals_block = static_cast<PluginGlobals*>(block);
  *globals_block = suites;
  m->globals = reinterpret_cast<uintptr_t>(globals_block);
  return register_artwork_formats(m);
}

int32_t go_file_format(FileFormatMessage* m) {
  switch (m->option) {
    case kGoReadFile:
    case kGoReadMemory:
      return read_artwork_message(m);
    case kGoWriteFile:
      return write_artwork_message(m);
    default:
      return 0;
  }
}

}  // namespace

// A local static is built on the first call, so it exists however early in the program's start
// that call comes. Callers share the one object by reference, which lets a reload replace its
// contents for all of them.
PluginGlobals& artwork_plugin_suites() {
  static PluginGlobals suites;
  return suites;
}

// Gathers the pointers that reading and writing use and leaves out block and file_format, which
// serve startup, shutdown and registration. The copy is made anew for each request, so it follows
// a reload.
ArtworkSuites artwork_suites(const PluginGlobals& g) {
  ArtworkSuites s;
  s.art = g.art;
  s.path = g.path;
  s.path_style = g.path_style;
  s.group = g.group;
  s.layer = g.layer;
  s.matching_art = g.matching_art;
  s.document_view = g.document_view;
  s.user = g.user;
  return s;
}

// The import property lists the suites the plug-in needs, the export property the one it offers.
// Another vendor or key returns 0 with the message left as it was. The block made here belongs to
// the property until plugin_entry frees it on the release selector.
int32_t build_artwork_property(PropertyMessage* m) {
  if (m->vendor != kPropertyVendor) return 0;
  void* block = nullptr;
  if (m->key == kImportPropertyKey) {
    block = property_block(kImportPropertyKey, kArtworkSuiteTable, kArtworkSuiteCount);
  } else if (m->key == kExportPropertyKey) {
    const SuiteName exported{kExportedSuiteName, kExportedSuiteVersion};
    block = property_block(kExportPropertyKey, &exported, 1);
  } else {
    return 0;
  }
  m->property = block;
  m->answered = 0;
  return 0;
}

// One name and file type are added twice, first for reading and then for writing, and the second
// only when the first succeeded. The title arrives as a length-prefixed string and is widened for
// the suite.
int32_t register_artwork_formats(PluginMessage* m) {
  unsigned char title[256] = {};
  get_indexed_pstring(title, kArtworkFormatTitleList, kArtworkFormatTitleItem);
  std::wstring name;
  wstring_from_pstring(name, title);
  const FileFormatSuite* suite = artwork_plugin_suites().file_format;
  const uint32_t type = kArtworkFormatFileType;
  int32_t r = suite->kmwAddFileFormat(m->plugin_value, name, &type, kFileFormatReads);
  if (r == 0) r = suite->kmwAddFileFormat(m->plugin_value, name, &type, kFileFormatWrites);
  return r;
}

// Builds the same rows that startup acquired with, so the release names the same suites, versions
// and receivers.
int32_t release_artwork_suites(PluginMessage* m) {
  PluginSuiteEntry rows[kArtworkSuiteCount];
  suite_rows(artwork_plugin_suites(), rows);
  return release_plugin_suites(m->basic_suite, rows, kArtworkSuiteCount, true);
}

int32_t read_artwork_message(FileFormatMessage* m) {
  const bool from_file = m->option == kGoReadFile;
  return read_artwork(artwork_suites(artwork_plugin_suites()), m->format_reference,
                      from_file ? kArtworkFromFile : kArtworkFromMemory, m->name, m->volume, m->directory_id);
}

int32_t write_artwork_message(FileFormatMessage* m) {
  return write_artwork_file(artwork_suites(artwork_plugin_suites()), m->name, m->volume, m->directory_id);
}

// The real type of message follows from the selector, so each cast holds only within its own
// branch. Startup, shutdown, about and the file requests pass their result to report_artwork_error
// before returning it; the other selectors, unknown ones included, return directly.
int32_t plugin_entry(const char* selector, void* message) {
  auto* m = static_cast<PluginMessage*>(message);
  // Properties, Unload and Reload never touch the suites.
  if (std::strcmp(selector, kAcquirePropertySelector) == 0) return build_artwork_property(static_cast<PropertyMessage*>(message));
  if (std::strcmp(selector, kReleasePropertySelector) == 0) {
    auto* p = static_cast<PropertyMessage*>(message);
    tbx_free_block(p->property);
    p->property = nullptr;
    return 0;
  }
  if (std::strcmp(selector, kUnloadSelector) == 0) {
    m->globals = reinterpret_cast<uintptr_t>(globals_block);
    return 0;
  }
  if (std::strcmp(selector, kReloadSelector) == 0) {
    globals_block = reinterpret_cast<PluginGlobals*>(m->globals);
    // The pointers are copied out of the block because the other functions read the static and not
    // the block. A null address leaves the static as it is.
    if (globals_block) artwork_plugin_suites() = *globals_block;
    return 0;
  }
  int32_t result = 0;
  if (std::strcmp(selector, kStartupSelector) == 0) {
    result = startup(m);
  } else if (std::strcmp(selector, kShutdownSelector) == 0) {
    // The globals block goes back too, so that nothing of the plug-in outlives its shutdown.
    const BlockSuite* block = artwork_plugin_suites().block;
    result = release_artwork_suites(m);
    if (block && globals_block) block->kmwDisposeBlock(globals_block);
    globals_block = nullptr;
  } else if (std::strcmp(selector, kAboutSelector) == 0) {
    result = show_artwork_about_box(m);
  } else if (std::strcmp(selector, kGoFileFormatSelector) == 0) {
    result = go_file_format(static_cast<FileFormatMessage*>(message));
  } else {
    return 0;
  }
  report_artwork_error(result);
  return result;
}

Plugin::Plugin() : AI_Integrated_Plugin(plugin_entry) {}
Plugin::~Plugin() = default;

}  // namespace FileFormatAI

// Constructing this object during static initialisation is what hands plugin_entry to the base
// class; nothing else here refers to it.
FileFormatAI::Plugin file_format_ai_plugin;
