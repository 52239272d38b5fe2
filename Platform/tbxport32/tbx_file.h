// File Manager: volumes and folder ids, FileLocations and FileRefs, catalogue
// information, data-fork I/O with 16-bit reference numbers, parameter blocks, special folders,
// the default folder and the documents of the command line.
//
// Every native path the program hands in may be written the Windows way (drive letters, '\',
// letter case that differs from the disk); it goes through the kernel's path mapping. Paths
// handed out are this system's full paths in the system code page. One volume stands for each
// drive letter (reference -1 for A: ... -26 for Z:); a path belongs to the drive whose root
// holds it most closely, C: for everything under "/" by default. Folder ids are handed out for
// the run: 2 is the root of a volume, other folders (and files, as node ids) count from 16.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TbxAppFile.h"
#include "TbxCatalogEntryBlock.h"
#include "TbxCatalogInfo.h"
#include "TbxFcbInfoBlock.h"
#include "TbxFileInfo.h"
#include "TbxFileParamBlock.h"
#include "TbxFileRef.h"
#include "TbxFileReply.h"
#include "TbxFileLocation.h"
#include "TbxFolderLookupBlock.h"
#include "TbxMakeRefBlock.h"
#include "TbxVolumeInfoBlock.h"
#include "tbx_basics.h"

// Results of the file calls.
constexpr TbxResult kTbxDiskFullErr = -34;
constexpr TbxResult kTbxNoSuchVolumeErr = -35;
constexpr TbxResult kTbxIoErr = -36;
constexpr TbxResult kTbxBadNameErr = -37;
constexpr TbxResult kTbxFileNotOpenErr = -38;
constexpr TbxResult kTbxEofErr = -39;
constexpr TbxResult kTbxPositionErr = -40;
constexpr TbxResult kTbxTooManyFilesErr = -42;
constexpr TbxResult kTbxFileNotFoundErr = -43;
constexpr TbxResult kTbxVolumeLockedErr = -44;
constexpr TbxResult kTbxFileBusyErr = -47;  // open, so it cannot be deleted
constexpr TbxResult kTbxDuplicateNameErr = -48;
constexpr TbxResult kTbxOpenForWriteErr = -49;  // already open for writing (its number is given)
constexpr TbxResult kTbxRefNumErr = -51;
constexpr TbxResult kTbxPermissionErr = -54;
constexpr TbxResult kTbxWritePermissionErr = -61;
constexpr TbxResult kTbxFolderNotFoundErr = -120;
constexpr TbxResult kTbxAccessDeniedErr = -5000;
constexpr TbxResult kTbxNameTooLongErr = -8785;

// Open permissions.
constexpr int8_t kTbxPermCurrent = 0;  // read-write when allowed, else read-only
constexpr int8_t kTbxPermRead = 1;
constexpr int8_t kTbxPermWrite = 2;
constexpr int8_t kTbxPermReadWrite = 3;
constexpr int8_t kTbxPermSharedReadWrite = 4;

// Special-folder domains and types.
constexpr int16_t kTbxOnSystemDisk = -32768;
constexpr int16_t kTbxSystemDomain = -32766;
constexpr int16_t kTbxLocalDomain = -32765;
constexpr int16_t kTbxNetworkDomain = -32764;
constexpr int16_t kTbxUserDomain = -32763;
constexpr int16_t kTbxClassicDomain = -32762;
constexpr uint32_t kTbxDocumentsFolder = fourcc("docs");
constexpr uint32_t kTbxTemporaryFolder = fourcc("temp");
constexpr uint32_t kTbxAppSupportFolder = fourcc("asup");
constexpr uint32_t kTbxPreferencesFolder = fourcc("pref");
constexpr uint32_t kTbxDesktopFolder = fourcc("desk");

// --- Volumes, folders and working-folder references -------------------------------------

// A reference that stands for (volume, folder id), for replies and app files; the same pair
// always gives the same reference.
int16_t tbx_open_working_folder(int16_t volume, uint32_t folder_id);
// (volume, folder id) of a working-folder reference, of an open file's reference (its folder),
// of a volume reference (its root) or of 0 (the default folder).
TbxResult tbx_get_open_file_location(int16_t reference, int16_t* volume, uint32_t* folder_id);
// The native path of a folder, NUL-terminated, without a trailing separator (except "/").
TbxResult tbx_folder_path(uint32_t folder_id, int16_t volume, char* out, int32_t size = 256);
TbxResult tbx_get_folder_path(uint32_t folder_id, int16_t volume, char* out, int32_t size = 256);
// The default folder: where location calls with volume 0 and folder 0 look. It starts as the
// per-user scratch folder. name receives its native path (NUL-terminated, 256 bytes).
TbxResult tbx_get_default_volume(char* name, int16_t* volume, uint32_t* folder_id);
TbxResult tbx_get_default_folder(const char* reserved, int16_t* volume, uint32_t* folder_id);
// With a path, that folder; else (volume, folder id).
TbxResult tbx_set_default_folder(const char* path, int16_t volume, uint32_t folder_id);
// The folder the standard file dialogs open in (the program's remembered dialog folder when it
// handed the globals table over): its native path, NUL-terminated.
TbxResult tbx_get_current_folder(char* out, int32_t size);
TbxResult tbx_set_current_folder(const char* path);
TbxResult tbx_find_folder(int16_t domain, uint32_t folder_type, bool create, TbxFileRef* out);
TbxResult tbx_find_special_folder(int16_t domain, uint32_t folder_type, bool create,
                                  int16_t* volume, uint32_t* folder_id);
// Where the special folder is or would be, without making it: for a folder made only when
// something is saved there (the save dialog makes the folder it saves into).
TbxResult tbx_locate_special_folder(int16_t domain, uint32_t folder_type, int16_t* volume,
                                    uint32_t* folder_id);
// Its native path, NUL-terminated, made or not.
TbxResult tbx_special_folder_path(int16_t domain, uint32_t folder_type, char* out, int32_t size);

// --- FileLocations, FileRefs and paths ----------------------------------------------------

// 0 for an existing file, -43 for a missing one in an existing folder (the FileLocation is
// filled in both cases); another error leaves it as it was.
TbxResult tbx_make_file_spec_in_folder(int16_t volume, uint32_t folder_id,
                                       const unsigned char* name, FileLocation* out);
TbxResult tbx_make_fsspec(int16_t volume, uint32_t folder_id, const unsigned char* name,
                          FileLocation* out);
// References name existing files and folders only.
TbxResult tbx_make_file_ref(TbxMakeRefBlock* block);
TbxResult tbx_make_ref_in_folder(const TbxFileRef* folder, int32_t name_length,
                                 const uint16_t* name, TbxFileRef* out);
TbxResult tbx_file_spec_to_ref(const FileLocation* location, TbxFileRef* out);
TbxResult tbx_path_to_file_ref(const char* path, TbxFileRef* out, uint8_t* is_folder);
// The file need not exist; its folder must.
TbxResult tbx_path_to_file_location(const char* path, FileLocation* out, void* reserved);
TbxResult tbx_path_to_typed_file_location(const char* path, uint32_t* type, int16_t* volume,
                                      uint32_t* folder_id, unsigned char* name);
TbxResult tbx_path_to_folder_ref(const char* path, TbxFileRef* out);
// Fills the reply of a dropped or named file; reply->good stays 0 when the path names no file.
TbxResult tbx_resolve_path(const char* path, TbxFileReply* reply);
TbxResult tbx_file_ref_to_path(const TbxFileRef* ref, char* out, int32_t size);
TbxResult tbx_ref_to_path(const TbxFileRef* ref, char* out, int32_t size);
// 0 for a reference that names an existing file or folder.
TbxResult tbx_check_file_ref(const TbxFileRef* ref);
// location and parent are optional outputs; the parent of a volume's root is all zero bytes.
TbxResult tbx_get_catalog_info(const TbxFileRef* ref, uint32_t which, TbxCatalogInfo* info,
                               FileLocation* location, TbxFileRef* parent);

// --- File information and volumes --------------------------------------------------------

// Type and creator as stored with the file; a file without them is typed by its extension
// through the program's file-type table.
TbxResult tbx_get_file_info(int16_t volume, uint32_t folder_id, const unsigned char* name,
                            TbxFileInfo* out);
TbxResult tbx_get_file_info(const FileLocation* location, TbxFileInfo* out);
TbxResult tbx_set_file_info(int16_t volume, uint32_t folder_id, const unsigned char* name,
                            const TbxFileInfo* info);
TbxResult tbx_set_file_info(const FileLocation* location, const TbxFileInfo* info);
TbxResult tbx_get_volume_info(int16_t volume, TbxVolumeInfoBlock* out);

// --- Data forks ---------------------------------------------------------------------------

TbxResult tbx_create_file(int16_t volume, uint32_t folder_id, const unsigned char* name,
                          uint32_t creator, uint32_t type);
TbxResult tbx_create_file_by_location(const FileLocation* location, uint32_t creator, uint32_t type,
                                  int16_t script);
TbxResult tbx_delete_file(int16_t volume, uint32_t folder_id, const unsigned char* name);
TbxResult tbx_open_data_fork(int16_t volume, uint32_t folder_id, const unsigned char* name,
                             int8_t permission, int16_t* ref);
TbxResult tbx_open_file(int16_t volume, uint32_t folder_id, const unsigned char* name,
                        int8_t permission, int16_t* ref);
// count in: bytes asked; out: bytes moved. Reading past the end gives -39 with the bytes that
// were there.
TbxResult tbx_read_file(int16_t ref, int32_t* count, void* buffer);
TbxResult tbx_write_file(int16_t ref, int32_t* count, const void* buffer);
TbxResult tbx_close_file(int16_t ref);
TbxResult tbx_set_eof(int16_t ref, int32_t length);
TbxResult tbx_get_eof(int16_t ref, int32_t* length);
TbxResult tbx_set_file_position(int16_t ref, int16_t mode, int32_t offset);
TbxResult tbx_get_file_position(int16_t ref, int32_t* position);
// False when the file open under ref was deleted, or its name now leads to another file (one
// replaced while open): a reference held for a long time is checked with it before it is reused.
bool tbx_open_file_still_named(int16_t ref);

// --- Parameter blocks (complete before they return; the result is also in the block) ------

TbxResult tbx_pb_read(TbxFileParamBlock* pb, bool async = false);
TbxResult tbx_pb_write(TbxFileParamBlock* pb, bool async = false);
TbxResult tbx_pb_close(TbxFileParamBlock* pb, bool async = false);
TbxResult tbx_pb_get_eof(TbxFileParamBlock* pb, bool async = false);
TbxResult tbx_pb_get_file_info(TbxFileParamBlock* pb, bool async = false);
TbxResult tbx_pb_get_fcb_info(TbxFcbInfoBlock* pb, bool async = false);
// Entries come sorted by name, "." and ".." left out; past the last one: -43.
TbxResult tbx_pb_get_catalog_entry(TbxCatalogEntryBlock* pb, bool async = false);
TbxResult tbx_pb_get_volume_info(TbxVolumeInfoBlock* pb, bool async = false);
TbxResult tbx_pb_flush_volume(TbxVolumeInfoBlock* pb, bool async = false);
TbxResult tbx_pb_begin_folder_lookup(TbxFolderLookupBlock* pb);
TbxResult tbx_pb_folder_from_path(TbxFolderLookupBlock* pb);
TbxResult tbx_pb_folder_info(TbxFolderLookupBlock* pb);
TbxResult tbx_pb_end_folder_lookup(TbxFolderLookupBlock* pb);

// --- Documents of the command line --------------------------------------------------------

// A new handle (the caller's): TbxAppFilesHeader then one TbxAppFile per existing document
// named on the command line of the initialisation record; "/p" or "-p" asks for printing.
TbxHandle tbx_get_app_files();
// The documents a command line names, as tbx_get_app_files reads them: words split at blanks
// outside double quotes, the quotes removed, switches ("/p", "-x") left out.
std::vector<std::string> tbx_command_line_documents(const char* line);
