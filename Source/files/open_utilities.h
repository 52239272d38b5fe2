// Small routines the file-opening code shares: checking that a file can be opened and learning
// its type, opening a document for a command, length-prefixed names as core strings, the folder
// the library dialogs start in, and giving a name the extension of a file type.
#pragma once

#include <cstdint>

#include "QZStringUTF8.h"
#include "TbxFileLocation.h"
#include "TbxFileRef.h"

// True when the file could be opened; its four-character type (the catalogue's, or from its
// extension) in type. With report, a file that cannot be opened is reported.
bool check_and_type_file(const FileLocation& location, uint32_t* type, bool report);
// The message that a file (a name or a full path) could not be opened.
void report_cannot_open(const TQZStringUTF8& file);
// Opens the file of the reference (or one chosen in the open dialog) in a window; true when a
// document was opened.
bool open_document_for_command(const FileRef* ref, bool reuse_frisket_answer, bool report, bool remember_recent);
void qzstring_from_pstring(TQZStringUTF8& out, const unsigned char* pstring);
void get_library_default_folder(int16_t* volume, uint32_t* folder_id);
void set_library_default_folder(int16_t volume, uint32_t folder_id);
// Appends "." and the type's extension text to the length-prefixed name (at most max_length
// characters) unless it already ends in that extension, or has one and keep_existing is set;
// true when one was added.
bool add_type_extension(unsigned char* name, uint32_t type, bool keep_existing, int16_t max_length);
