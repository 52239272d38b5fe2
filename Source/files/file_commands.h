// The document commands of the File menu (New, Open, Open Recent, Place, Save, Save As, Iterative
// Save, Revert), the reopening of the last run's documents, the brush creator's scratch pad, and
// the session-script commands that record and play them back: "new", "new_3", "open" and
// "brisal5_open", "save", "save_as", "save_as_eps", "close" and "revert".
#pragma once

#include <cstdint>
#include <string>

#include "scripts/script_registry.h"
#include "TbxFileLocation.h"

struct NewImageSettings;

class canvas;

// Opcodes of the session records.
constexpr int16_t kNewOpcode = 19;
constexpr int16_t kNew3Opcode = 139;
constexpr int16_t kOpenOpcode = 55;
constexpr int16_t kSaveOpcodeRecord = 140;
constexpr int16_t kSaveAsOpcode = 141;
constexpr int16_t kSaveAsEpsOpcode = 171;
constexpr int16_t kCloseOpcode = 57;
constexpr int16_t kRevertOpcode = 230;
constexpr int16_t kChangeFileOpcodeRecord = 59;

void file_new_command();
void file_open_command();
void open_recent_file(int16_t item, bool report_errors);
void open_file_with_bounds(FileLocation* location, bool report_errors, const std::string& bounds_text, std::string* path,
                           const unsigned char* prompt, bool remember_recent);
// The named document in the folder opened in its window, as a file handed to the program (its
// command line, or a file dropped on it): 1 when it opened, 0 after the open's own message.
// Printing is not offered here: a document to print is opened for the user to print it.
int32_t open_document_file(const unsigned char* name, int16_t volume, uint32_t folder_id, bool print);
// The last step of start-up: when a layout's "reopen-documents" element turned the reopen switch
// on, the documents that were open when the program last quit open again, in list order; the
// switch is off afterwards.
void reopen_documents();
void place_file();
void save_current_document(bool add_recent, bool check_exists, bool confirm);
void save_as_command();
void iterative_save();
void revert_document(bool confirmed);
void show_brush_creator_canvas();

// The shared end of the open commands: the window with the bounds text (the document goes when
// it cannot be had), the "open" record, the channel and layer views, the mask selection found.
bool finish_document_open(canvas* c, const std::string& bounds_text = std::string());
// When the reader found mask bytes, the current document shows them as its mask selection.
void show_mask_selection_when_found();

void record_open(const std::string& path);
// The "new_3" record of the current document made with the settings. A name longer than the
// record holds is not recorded cut, as a name the script's later steps would not find: the step
// is left out, and a person who records is told.
void record_new_3(const NewImageSettings& s);
void record_close(bool with_name, const unsigned char* name);
void record_revert();
void record_save_as(const std::string& path, int16_t type, int16_t flags);
void record_save_as_eps(const std::string& path, int16_t type, int16_t flags);
// The record of a save under a chosen file: "save_as_eps" for an EPS file, whose options go with
// it, "save_as" for every other type.
void record_save_to_file(const std::string& path, int16_t type, int16_t flags);
// Keeps max characters of the text: its head and tail around "..." (nothing changes at max 3 or
// less, or for a text that fits).
void truncate_middle_with_ellipsis(std::string& text, int32_t max);

bool new_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool new_3_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool open_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool brisal5_open_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool save_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool save_as_script_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool save_as_eps_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool close_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool revert_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// Registers every command above (a start-up step); false when a registration failed.
bool register_file_commands();
