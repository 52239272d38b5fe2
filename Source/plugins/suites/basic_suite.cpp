/*
 * Answers a plug-in's request for a named suite with the address of a table of host functions. A
 * request passes through acquire_in to find_in, which matches name and version against kSuiteRows;
 * the row's built_table then fills the table if need be and returns it. There are two sets of
 * tables, one behind integrated_basic_suite and find_suite, the other behind file_basic_suite,
 * each with its own built flags. Both are function statics, so an address handed out stays valid
 * until the program ends.
 */
#include "plugins/suites/basic_suite.h"

#include <cstring>
#include <iterator>

#include "plugins/plugin_selectors.h"
#include "plugins/suites/block_suite.h"
#include "plugins/suites/brush_suite.h"
#include "plugins/suites/floater_suite.h"
#include "plugins/suites/kmw_user_suite.h"
#include "plugins/suites/picture_suite.h"
#include "plugins/suites/art_material_suite.h"
#include "plugins/suites/file_format_suite.h"
#include "plugins/suites/art_suite.h"
#include "plugins/suites/document_view_suite.h"
#include "plugins/suites/layer_group_suites.h"
#include "plugins/suites/path_suites.h"
#include "plugins/suites/user_suites.h"
#include "plugins/suites/region_export_suite.h"
#include "plugins/suites/output_preview_suite.h"

namespace {

// One instance's tables; a table is filled the first time a plug-in asks for it.
struct SuiteTables {
  BlockSuite block;
  FloaterSuite floater;
  PictureSuite picture;
  KmwUserSuite kmw_user;
  ArtMaterialSuite art_material;
  AIBrushSuite brush;
  FileFormatSuite file_format;
  MacFileFormatSuite mac_file_format;
  ArtSuite art;
  DocumentViewSuite document_view;
  PathSuite path;
  PathStyleSuite path_style;
  LayerSuite layer;
  GroupSuite group;
  MatchingArtSuite matching_art;
  UserSuite user;
  MacUserSuite mac_user;
  PluginSuite plugin;
  MacPluginSuite mac_plugin;
  RegionExportSuite region_export;
  OutputPreviewSuite output_preview;
  // Indexed by a row's place in kSuiteRows, not by the order of the members above: built[0]
  // belongs to floater and built[2] to block. A new suite needs a row and a larger count here.
  bool built[21] = {};
};

// The table function hides the suite's type, so that rows for different suites fit in one array.
struct SuiteRow {
  const char* name;
  int32_t highest_version;
  const void* (*table)(SuiteTables&, bool& built);
};

// T ties the member to its fill function, so pairing a table with another suite's fill does not
// compile.
template <typename T, T SuiteTables::*member, void (*fill)(T&)>
const void* built_table(SuiteTables& tables, bool& built) {
  if (!built) {
    fill(tables.*member);
    built = true;
  }
  return &(tables.*member);
}

// In the order the host compares names; the first row that matches and accepts the version wins.
const SuiteRow kSuiteRows[] = {
    {"KMW Plugin Floater Suite", 1, built_table<FloaterSuite, &SuiteTables::floater, fill_floater_suite>},
    {"KMW Picture Suite", 2, built_table<PictureSuite, &SuiteTables::picture, fill_picture_suite>},
    {"AI Block Suite", 2, built_table<BlockSuite, &SuiteTables::block, fill_block_suite>},
    {"AI KMW User Suite", 1, built_table<KmwUserSuite, &SuiteTables::kmw_user, fill_kmw_user_suite>},
    {"KMW Art Material Suite", 1, built_table<ArtMaterialSuite, &SuiteTables::art_material, fill_art_material_suite>},
    {"KMW Go Plugin Brush", kBrushSuiteVersion, built_table<AIBrushSuite, &SuiteTables::brush, fill_brush_suite>},
    {"AI File Format Suite", 4, built_table<FileFormatSuite, &SuiteTables::file_format, fill_file_format_suite>},
    {"AI Mac File Format Suite", 2,
     built_table<MacFileFormatSuite, &SuiteTables::mac_file_format, fill_mac_file_format_suite>},
    {"AI Art Suite", 2, built_table<ArtSuite, &SuiteTables::art, fill_art_suite>},
    {"AI Document View Suite", 2,
     built_table<DocumentViewSuite, &SuiteTables::document_view, fill_document_view_suite>},
    {"AI Path Suite", 2, built_table<PathSuite, &SuiteTables::path, fill_path_suite>},
    {"AI Path Style Suite", 2, built_table<PathStyleSuite, &SuiteTables::path_style, fill_path_style_suite>},
    {"AI Layer Suite", 4, built_table<LayerSuite, &SuiteTables::layer, fill_layer_suite>},
    {"AI Group Suite", 2, built_table<GroupSuite, &SuiteTables::group, fill_group_suite>},
    {"AI Matching Art Suite", 2, built_table<MatchingArtSuite, &SuiteTables::matching_art, fill_matching_art_suite>},
    {"AI User Suite", 2, built_table<UserSuite, &SuiteTables::user, fill_user_suite>},
    {"AI Mac User Suite", 3, built_table<MacUserSuite, &SuiteTables::mac_user, fill_mac_user_suite>},
    {"AI Plugin Suite", 2, built_table<PluginSuite, &SuiteTables::plugin, fill_plugin_suite>},
    {"AI Mac Plugin Suite", 2, built_table<MacPluginSuite, &SuiteTables::mac_plugin, fill_mac_plugin_suite>},
    {"KMW Brisal Pack Suite", 1,
     built_table<RegionExportSuite, &SuiteTables::region_export, fill_region_export_suite>},
    {"KMW Output Preview", 1, built_table<OutputPreviewSuite, &SuiteTables::output_preview, fill_output_preview_suite>},
};
// One built flag for each row.
static_assert(std::size(kSuiteRows) == std::size(SuiteTables{}.built));

// A lower version gets the same table as the highest: "AI Art Suite" is found for version 1 or 2,
// but not for 3. The index advances with every row passed over, to stay on that row's built flag.
const void* find_in(SuiteTables& tables, const char* name, int32_t version) {
  if (!name) return nullptr;
  int index = 0;
  for (const SuiteRow& row : kSuiteRows) {
    if (std::strcmp(row.name, name) == 0 && version <= row.highest_version)
      return row.table(tables, tables.built[index]);
    ++index;
  }
  return nullptr;
}

// On failure *suite is left null, so no earlier pointer remains in it. An unknown name and a
// version that is too high give the same error.
int32_t acquire_in(SuiteTables& tables, const char* name, int32_t version, const void** suite) {
  if (!suite) return kPluginErrorParameter;
  *suite = nullptr;
  *suite = find_in(tables, name, version);
  return *suite ? 0 : kPluginErrorSuite;
}

SuiteTables& integrated_tables() {
  static SuiteTables tables;
  return tables;
}

// Separate from the integrated set: filling a table here leaves the other set's table and flag
// untouched.
SuiteTables& file_tables() {
  static SuiteTables tables;
  return tables;
}

// The acquire entry of a BasicSuite has no parameter for the set of tables, so each set needs a
// function of its own.
int32_t acquire_for_file_plugin(const char* name, int32_t version, const void** suite) {
  return acquire_in(file_tables(), name, version, suite);
}

}  // namespace

// Suites are the host's for the whole run: releasing one changes nothing.
int32_t release_suite(const void*) { return 0; }

int32_t acquire_suite(const char* name, int32_t version, const void** suite) {
  return acquire_in(integrated_tables(), name, version, suite);
}

// Gives the same address as acquire_suite for the same request, but a failure shows only as null.
const void* find_suite(const char* name, int32_t version) { return find_in(integrated_tables(), name, version); }

const BasicSuite& integrated_basic_suite() {
  static const BasicSuite suite{acquire_suite, release_suite};
  return suite;
}

const BasicSuite& file_basic_suite() {
  static const BasicSuite suite{acquire_for_file_plugin, release_suite};
  return suite;
}
