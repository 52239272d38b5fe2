// Finding the third-party modules among the plug-in folder's files, reading the property lists
// their resource files carry, and loading a module's library for a run and freeing it after.
//
// A module is a shared object named with the kind's extension ("Invert.8bf"); its resources lie
// beside it in a resource file of the program's own container format, named after it with the
// extension ".rsr" ("Invert.rsr"), as the module layer reads every shared object's resources.
// The property lists are resources of type 'PIPL' (any number or name); the older per-kind
// resources are of types '8BIF', '8BAM', '8BEM' and '8BFM' with their 'PIMI' information.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugins/modules/module_record.h"

class TQZFile;

// Registers the modules among the files (by extension); always answers 0x80010001.
int32_t register_module_files(const std::vector<TQZFile*>& files, uint32_t class_mask);
// Registers every module the file declares; 0.
int32_t read_module_properties(TQZFile* file);
// The same for one file by its path (what register_module_files calls for a module file).
int32_t register_module_file(const std::string& path);
void describe_module(const ThirdPartyModuleHandle* handle, ModuleDescription* out);

// Loads the module's library and finds its entry for a run of the kind (operation 0, 'Read' or
// 'Save'); 0 or 0x80010001.
int32_t resolve_module_entry(ThirdPartyModuleRecord* record, uint32_t wanted_kind, uint32_t operation);
// Frees the library after a run; the run's result, or 0x80010080 when the user cancelled.
int32_t unload_module(ThirdPartyModuleRecord* record, int32_t run_result);
// One call of the module's entry with the module's data word; an invalid record only gets a
// result of 1.
void call_module_entry(ThirdPartyModuleRecord* record, int16_t selector, void* parameter_block, intptr_t* data,
                       int16_t* result);

// The plug-in folder the person chose, its modules' libraries may lie in it alone.
void set_module_folder(const std::string& folder);
const std::string& module_folder();

// At quit, and for tests: every record freed and the list emptied.
void release_third_party_modules();
