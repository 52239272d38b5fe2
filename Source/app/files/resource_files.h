// Resource files: where the interface files of the current language are found, the registry
// switches, and the program's wrappers of the layer's resource-file calls. Every routine that
// switches the current resource file selects the previous one again before it returns.
#pragma once

#include <cstdint>
#include <string>

#include "app/files/FolderRef.h"
#include "QZStringUTF8.h"
#include "tbx_basics.h"
#include "TbxFileLocation.h"
#include "TbxFileRef.h"

constexpr int16_t kNoResourceFile = -1;
constexpr uint32_t kLibraryCreator = fourcc("VOV1");
constexpr const char* kProgramRegistryKey = "SOFTWARE\\Vantyr\\Brisal\\11.0";
constexpr const char* kLanguageValue = "UILanguage";
constexpr const char* kDefaultLanguage = "EN";
constexpr const char* kResourcesFolder = "Resources";
constexpr int16_t kNewFileDialogTemplate = 1623;
constexpr int kNewFileButton = 1027;

// The program's folder, ending with the separator. Tests run the program in a folder of theirs
// (empty: the executable's folder again).
TQZStringUTF8 program_folder();
void set_program_folder(const TQZStringUTF8& folder);

// Search order: Resources/<language>/name, Resources/EN/name, Resources/name below the program
// folder. out holds the last path tried, also when nothing was found.
bool locate_resource_file(const TQZStringUTF8& name, TQZStringUTF8& out);
// The same search for a file or a folder.
bool locate_resource_item(const TQZStringUTF8& name, TQZStringUTF8& out);
// The two language folders only.
bool find_language_resource(const TQZStringUTF8& name, TQZStringUTF8& out);
bool find_resource_file_location(const TQZStringUTF8& name, FileLocation* out);
// The same search for a file or a folder, as a reference to it.
bool find_resource_file_spec(const TQZStringUTF8& name, FileRef* out);
// The registry's "UILanguage" once it was read, else "EN" (and the next call tries again).
std::string ui_language_code();
// The next call reads the registry again, as the first call of a new process does: for a run of
// the program that starts afresh in a process that ran it before.
void forget_ui_language();
// On for a readable value of at most 4 bytes that is not zero.
bool registry_switch_on(const char* value_name);

TbxResult create_resource_file(const unsigned char* name, int16_t volume, uint32_t folder_id, uint32_t file_type,
                               uint32_t creator, FileLocation* out);
TbxResult create_resource_file_in_folder(const FileRef* folder, const TQZStringUTF8& name, uint32_t file_type,
                                         uint32_t creator);
// A new, empty resource file of the name in place of any earlier file there, which it replaces only
// once it stands whole: a failure keeps that file as it was. False when the new file could not be
// made.
bool replace_with_new_resource_file(const unsigned char* name, int16_t volume, uint32_t folder_id, uint32_t file_type,
                                    uint32_t creator);
// A reference number, or -1.
int16_t open_resource_file(int16_t volume, uint32_t folder_id, const unsigned char* name, int8_t permission);
int16_t open_resource_file_spec(const FileLocation* location, int8_t permission);
int16_t open_resource_file_path(const char* path, int8_t permission);
int16_t open_resource_file_in_folder(const FileRef* folder, const TQZStringUTF8& name, int8_t permission);
// The open dialog with a "new file" button, which leads to a save dialog that creates the file.
bool choose_or_create_resource_file(const unsigned char* prompt, unsigned char* out_name, int16_t* out_volume,
                                    uint32_t* out_folder_id, uint32_t file_type1, uint32_t file_type2,
                                    uint32_t creator, FolderRef* remembered);

// Makes a resource file current for its lifetime, optionally with automatic loading on.
class ResFileScope {
 public:
  explicit ResFileScope(int16_t ref);
  ResFileScope(int16_t ref, bool wants_loading);
  ~ResFileScope();
  ResFileScope(const ResFileScope&) = delete;
  ResFileScope& operator=(const ResFileScope&) = delete;

 private:
  uint8_t loading_was_on_ = 0;
  uint8_t wants_loading_ = 0;
  int16_t saved_file_ = kNoResourceFile;
};

int16_t count_resources_in_file(int16_t ref, uint32_t type);
// Copies at most byte_count bytes (never past the resource's end) and releases its memory.
bool read_resource_from_file(int16_t ref, int32_t byte_count, void* destination, uint32_t type, int16_t id,
                             unsigned char* out_name);
// A negative id becomes an unused one and is written back; a used id is replaced only when
// asked. On success the handle is freed and set to null.
bool store_handle_as_resource(int16_t ref, TbxHandle* handle, uint32_t type, int16_t* id, const unsigned char* name,
                              bool replace);
bool store_block_as_resource(int16_t ref, int32_t byte_count, const void* data, uint32_t type, int16_t* id,
                             const unsigned char* name, bool replace);
