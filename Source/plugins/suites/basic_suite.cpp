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

namespace {

// One instance's tables; a table is filled the first time a plug-in asks for it.
struct SuiteTables {
  BlockSuite block;
  FloaterSuite floater;
  PictureSuite picture;
  KmwUserSuite kmw_user;
  ArtMaterialSuite art_material;
  AIBrushSuite brush;
  bool built[6] = {};
};

struct SuiteRow {
  const char* name;
  int32_t highest_version;
  const void* (*table)(SuiteTables&, bool& built);
};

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
};
// One built flag for each row.
static_assert(std::size(kSuiteRows) == std::size(SuiteTables{}.built));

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

SuiteTables& file_tables() {
  static SuiteTables tables;
  return tables;
}

// Suites are the host's for the whole run: releasing one changes nothing.
int32_t release_nothing(const void*) { return 0; }

int32_t acquire_for_file_plugin(const char* name, int32_t version, const void** suite) {
  return acquire_in(file_tables(), name, version, suite);
}

}  // namespace

int32_t acquire_suite(const char* name, int32_t version, const void** suite) {
  return acquire_in(integrated_tables(), name, version, suite);
}

const void* find_suite(const char* name, int32_t version) { return find_in(integrated_tables(), name, version); }

const BasicSuite& integrated_basic_suite() {
  static const BasicSuite suite{acquire_suite, release_nothing};
  return suite;
}

const BasicSuite& file_basic_suite() {
  static const BasicSuite suite{acquire_for_file_plugin, release_nothing};
  return suite;
}
