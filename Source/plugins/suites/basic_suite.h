// The basic suite every message carries: the plug-in asks it for the host's callback suites by
// name and version. Plug-ins loaded from files and integrated plug-ins each get an instance with
// tables of their own, built on first request and kept for the run.
#pragma once

#include <cstdint>

struct BasicSuite {
  int32_t (*acquire)(const char* name, int32_t version, const void** suite);
  int32_t (*release_suite)(const void* suite);
};

const BasicSuite& integrated_basic_suite();
const BasicSuite& file_basic_suite();

// The integrated instance's answers: 0 with the table, 'PARM' for a null result address,
// 'STE?' (and a null table) for a name the host lacks or a version above what it accepts.
int32_t acquire_suite(const char* name, int32_t version, const void** suite);
// 0; the suites stay the host's for the run.
int32_t release_suite(const void* suite);
// The table of the integrated instance, or null.
const void* find_suite(const char* name, int32_t version);
