// Where every writer of a whole document file gets its stream: a room check, the note that an
// existing native document is being replaced, the file created with its type and creator, and
// a binary output stream on it. The stream writes to a partial file beside the document's file
// and takes the file's name only when commit_document_output succeeds, so a failed or abandoned
// write never leaves a damaged file under that name.
#pragma once

#include <cstdint>
#include <ostream>

class canvas;

// Set while a created file takes the place of an existing one of the same type and creator.
extern uint8_t replacing_native_document;

// True when the file can be written (room, folder, type and creator); false after the message
// that says why not (20 for no room, "File could not be created" with the file's name).
bool prepare_output_file(canvas* doc, int32_t estimate, uint32_t type, uint32_t creator);
// Tells the user that the document's file could not be made, by the name the user chose: what a
// writer says when the document's folder cannot even be found (removed while the document was open).
void report_document_file_not_created(const canvas& doc);
// A new stream at the start of the empty file at the document's full path, or null (no message
// when only the opening failed). The caller releases it with release_document_output.
std::ostream* create_document_output_file(canvas* doc, int32_t estimate, uint32_t type, uint32_t creator);
// Flushes the stream to the disk and gives the file its name; false (and the stream failed)
// when any of it fails. Writers call it where they check their stream at the end.
bool commit_document_output(std::ostream* out);
// Only the flush to the disk, the file keeping its partial name until commit_document_output: a
// writer of several files writes them all out before any takes the place of an earlier one.
bool write_out_document_output(std::ostream* out);
// The same for a writer whose own library does not say why a write failed: a stream that failed
// on the way, or a commit that fails, is told to the user as a file that could not be written
// (a full or locked disk), so that no failed save passes without a word.
bool commit_document_output_or_report(std::ostream* out);
// Closes the stream; a stream that was never committed leaves no file behind.
void release_document_output(std::ostream* out);
