// Hook-up of the optional crash-recovery libraries. When they are absent (the normal build)
// every entry here does nothing and answers 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/frame/emergency.h"

bool hook_up_crash_recovery();
// 1: the failure was handed to the recovery library and the guard may handle it; 0: recovery
// is inactive or a quit was requested, keep searching.
int crash_exception_hook(const CrashReport& report);
int log_command(const char* name, int32_t kind, const char* detail);
int recovery_notification(int32_t kind, void* record);

// Recovery notifications.
constexpr int32_t kRecoveryCountDocuments = 3;
constexpr int32_t kRecoveryWriteCopies = 4;
constexpr int32_t kRecoveryQuit = 5;
constexpr int32_t kRecoverySaveScript = 6;

// The library names and entry points, kept as the recovery libraries export them.
constexpr const char* kRecoveryCoreLibrary = "VYRRCVYCORE.DLL";
constexpr const char* kRecoveryIntlLibrary = "VYRRCVYINTL.DLL";

// The recovery record of notification 4: the recovery folder as UTF-16 from byte 0, then from
// byte 520 one NUL-terminated UTF-16 path per recovery copy, packed.
constexpr size_t kRecoveryRecordBytes = 102920;
constexpr size_t kRecoveryCopiesOffset = 520;
constexpr int kRecoveryFolderString = 2058;

// Notification 6 hands the saved script's path to the record's first operation.
class RecoveryScriptReceiver {
 public:
  virtual void ReceivePath(const char16_t* path) = 0;  // null when the path cannot be converted

 protected:
  ~RecoveryScriptReceiver() = default;
};

// The changed documents are kept as recovery copies before an end nobody may be there to answer
// (a quit signal, the display going away). With the recovery library loaded it is told of that
// end and asks for the copies itself, keeping them for the next start; without it the copies are
// written here. True when none needed a copy or all were written.
bool keep_recovery_copies();

// A recovery copy handed back to the program (it lies in the recovery folder) opens as the
// artist's unsaved work under the copy's own name: it is not listed among the recent files, its
// Save asks where to save and closing it asks whether to save it. The copy stays. Paths in UTF-8,
// as the program holds its documents' paths.
bool is_recovery_copy(const std::string& path);
void open_recovery_copy(const std::string& path);

// The recovery folder: the user's documents folder and string 2058 of the localisation library;
// made when missing. Empty when there is no documents folder.
std::string recovery_folder();

// The end of a run: the recovery libraries are freed, the core learning so that the run ended
// as it should (unless a failure was reported to it).
void unhook_crash_recovery();
// For tests: drops the loaded library and the quit-requested flag.
void reset_crash_recovery();
bool crash_recovery_quit_requested();
