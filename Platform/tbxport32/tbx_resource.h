// Resource Manager: typed, numbered and named resources in open resource files.
//
// The open files form a chain, most recently opened first; look-ups start at the current file
// and go on down the chain (tbx_select_resource_file only moves the start). A resource is
// handed out as a handle holding its data in memory order: the program's flipper converts the
// stored (big-endian) bytes of the copy it receives, and converts a copy back before the bytes
// are stored. Changes live in memory until the file is flushed or closed; flushing writes the
// whole file beside the old one and renames it over it. Calls report through
// tbx_last_resource_result.
#pragma once

#include <cstdint>

#include "TbxFileRef.h"
#include "TbxFileLocation.h"
#include "TbxNumberFormat.h"
#include "tbx_basics.h"

constexpr int16_t kTbxNoResourceFile = -1;

constexpr TbxResult kTbxResNotFoundErr = -192;
constexpr TbxResult kTbxResFileNotFoundErr = -193;
constexpr TbxResult kTbxAddResFailedErr = -194;
constexpr TbxResult kTbxRemoveResFailedErr = -196;
constexpr TbxResult kTbxResAttrErr = -198;
constexpr TbxResult kTbxMapReadErr = -199;

// Resource attributes.
constexpr int16_t kTbxResChanged = 0x02;
constexpr int16_t kTbxResPreload = 0x04;
constexpr int16_t kTbxResProtected = 0x08;
constexpr int16_t kTbxResLocked = 0x10;
constexpr int16_t kTbxResPurgeable = 0x20;
constexpr int16_t kTbxResSysHeap = 0x40;

// --- Files and the chain ------------------------------------------------------------------

// Creates an empty resource file with the type and creator; an existing file is left alone
// (duplicate-name result).
void tbx_create_resource_file(int16_t volume, uint32_t folder_id, const unsigned char* name,
                              uint32_t creator, uint32_t type, int16_t script);
// Reference or -1. Opening makes the file current; opening an open file again gives its
// reference. Permission 1 read-only, 4 shared read-write (0, 2 and 3 as the file calls).
int16_t tbx_open_resource_file(int16_t volume, uint32_t folder_id, const unsigned char* name,
                               int8_t permission);
int16_t tbx_open_resource_file_in(const TbxFileRef* folder, const unsigned char* name,
                                  int8_t permission);
// Asked before an open by FileLocation: 0 to go on (always, here).
int16_t tbx_resource_file_precheck(const FileLocation* location, int16_t* result);
// Opens the layer's own resource file and the program's (its full path, or "0" for none):
// nonzero when the program's file (or, for "0", the layer's) is open and current.
int16_t tbx_open_app_resource_file(const unsigned char* path);
void tbx_flush_resource_file(int16_t ref);
// Gives an open resource file the type and creator: at once to the file system, and to its own
// header, which is what a rewritten file keeps (written now when the file can be written).
TbxResult tbx_set_resource_file_kind(int16_t ref, uint32_t type, uint32_t creator);
// Writes pending changes, then frees the handles of the file's loaded resources.
void tbx_close_resource_file(int16_t ref);
// Closes every open file; the built-in number format goes with them.
void tbx_close_all_resource_files();
int16_t tbx_selected_resource_file();
void tbx_select_resource_file(int16_t ref);

// --- Look-ups -------------------------------------------------------------------------------

TbxHandle tbx_find_resource(uint32_t type, int16_t id);
TbxHandle tbx_find_resource_in_current_file(uint32_t type, int16_t id);
TbxHandle tbx_find_named_resource(uint32_t type, const unsigned char* name);
TbxHandle tbx_find_named_resource_in_current_file(uint32_t type, const unsigned char* name);
// index from 1; null past the last.
TbxHandle tbx_find_resource_by_index(uint32_t type, int16_t index);
TbxHandle tbx_find_resource_by_index_in_current_file(uint32_t type, int16_t index);
int16_t tbx_count_resources_of_type(uint32_t type);
int16_t tbx_count_current_file_resources(uint32_t type);
// Item (from 1) of the string list; empty when the list or the item is missing.
void tbx_get_indexed_string(unsigned char* out, int16_t list_id, int16_t item);
// Selector 0: the number-format record (a resource 'itl0' 0 when a file holds one). Null for
// other selectors.
TbxHandle tbx_get_intl_resource(int16_t selector);

// --- One resource ---------------------------------------------------------------------------

// Each output may be null; name receives an empty string for an unnamed resource.
void tbx_read_resource_info(TbxHandle handle, int16_t* id, uint32_t* type, unsigned char* name);
// A null name keeps the name.
void tbx_set_resource_info(TbxHandle handle, int16_t id, const unsigned char* name);
int16_t tbx_get_resource_attrs(TbxHandle handle);
void tbx_set_resource_attrs(TbxHandle handle, int16_t attributes);
// Size of the stored data, also when not loaded; -1 for a handle that is not a resource.
int32_t tbx_resource_data_size(TbxHandle handle);
void tbx_load_resource_data(TbxHandle handle);
// Automatic loading of resource data (the program's byte once it handed its globals over).
void tbx_set_resource_loading(int16_t on);
bool tbx_resource_loading();
// Adds the handle to the current file under (type, id, name); the handle becomes a resource.
void tbx_add_resource_to_file(TbxHandle handle, uint32_t type, int16_t id,
                              const unsigned char* name);
void tbx_mark_resource_changed(TbxHandle handle);
// Stores the data of a changed resource in its file's map (on disk at the next flush).
void tbx_save_resource(TbxHandle handle);
// The resource stays in its file; the handle becomes an ordinary handle of the caller's.
void tbx_take_over_resource(TbxHandle handle);
// Removes the resource from its file; the handle becomes the caller's, who frees it.
void tbx_detach_resource(TbxHandle handle);
// Frees the data; the file keeps the resource (pending changes are kept in the map first).
void tbx_release_resource_memory(TbxHandle handle);
// Ids not used for the type: in any open file / in the current file. 0 when none is left.
int16_t tbx_unique_resource_id(uint32_t type);
int16_t tbx_unused_resource_id(uint32_t type);
int16_t tbx_unused_resource_id_in_current_file(uint32_t type);
TbxResult tbx_last_resource_result();
