// Writing a document to a file: the one place a canvas is saved (loss warnings, the writer of its
// type under a temporary name in the target folder, then the temporary file renamed over the old
// one, which is kept as a backup when the preference asks for it), plain Save, and Save As with
// its dialog and options.
#pragma once

#include <cstdint>
#include <string>

#include "win32_types.h"

class canvas;

// Results of save_document besides the writers' own (3: a writer's options were cancelled).
constexpr int16_t kSaveWritten = 0;
constexpr int16_t kSaveFailed = -1;
constexpr int16_t kSaveWarningRefused = -2;
constexpr int16_t kSaveCancelledByWriter = 3;
constexpr int16_t kSaveDialogTemplate = 1622;

// How a canvas is to be saved, and how it was named before, to put back when nothing was saved.
struct DocumentSaveInfo {
  struct Fields {
    int16_t type = 1;
    int16_t uncompressed = 0;
    std::string file_name;
    std::string folder_path;
  };
  DocumentSaveInfo(canvas* c, const std::string& title_key);
  void ApplyChoice(canvas* c) const;
  void Restore(canvas* c) const;

  std::string title;
  uint8_t layered = 0;
  uint8_t changed = 0;
  Fields previous;
  Fields chosen;
};

// The save options, kept from one Save As to the next.
struct SaveOptions {
  int16_t chosen_type = 1;
  int16_t save_alpha_option = 1;
  int16_t save_uncompressed_option = 0;
  uint8_t embed_profile_option = 1;
  std::wstring embed_profile_label;
  uint8_t layered = 0;
};
SaveOptions& save_options();

// The preference: keep the previous file as a backup when a save replaces it.
bool create_backup_on_save();

int16_t save_document(canvas* c, int16_t alpha, bool interactive, bool keep_backup, bool confirm);
bool save_or_save_as(canvas* c, bool force_dialog, int16_t alpha, bool confirm);
bool save_as_interactive(canvas* c);
// The save dialog's embed-profile box: its label names the document's profile (or the working
// one), and it starts on the document's own flag; the choice goes back into the document.
void prepare_embed_profile_choice(canvas* c);
void apply_embed_profile_choice(canvas* c);
bool run_save_dialog(bool first_time, DocumentSaveInfo& description);
INT_PTR save_dialog_hook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The temporary name beside the target (0), or -36 when every candidate is taken. A whole file
// under a candidate is passed over; a half-written one that an earlier save left when the run
// ended under it is removed and its name taken.
int16_t make_temp_save_name(canvas* c);
// The name a message shows for a file the save makes: the name the user chose while the file is
// the temporary one a save writes first, the file's own name otherwise.
std::string name_shown_for_saved_file(const canvas& c, const std::string& file_name);
// Gives the file at path a second name, aside (a second link, or a copy where the disk makes no
// links), so that it survives a rename over path; false when neither can be made.
bool keep_file_aside(const std::string& path, const std::string& aside);
// Puts the written temporary file in the target's place; 0, or the file system's error.
int16_t finish_safe_save(canvas* c, const std::string& target_name, bool keep_backup);
