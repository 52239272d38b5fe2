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

// Every changed document that allows a recovery copy saved as one into the recovery folder, the
// documents keeping their own names and changed state. True when none needed a copy or all were
// written.
bool keep_recovery_copies();

// While the program runs, the changed documents are kept as recovery copies now and then, so that
// an end that leaves no time for them (the process killed, the machine going down) still leaves
// the work behind. Each round replaces the copies of the round before; a normal end of the run
// removes the last round's. Called between events: a round is due once the interval has passed
// since the last one and a document changed since; nothing runs while a document window or a
// movie is busy. True when a round ran.
constexpr uint32_t kRunningCopyIntervalTicks = 2 * 60 * 60;  // two minutes of 1/60 s
bool keep_running_recovery_copies(uint32_t now_ticks);
// Removes the copies the last round wrote (the run ends with its documents closed as the user
// chose, or kept by an unattended quit's own copies).
void forget_running_recovery_copies();
// The recovery copies this run's rounds hold, in the order of the documents.
const std::vector<std::string>& running_recovery_copies();

// At the start: the recovery copies that an earlier run left in the recovery folder and that no
// start has offered yet are offered once, and opened when the user wants them. Whatever the
// answer, the copies stay where they are until the user removes them. The number of copies
// offered.
int offer_recovery_copies();
// The file in the recovery folder that lists the copies already offered, one name a line.
constexpr const char* kOfferedCopiesFile = ".offered";

// The recovery folder: the user's documents folder and string 2058 of the localisation library;
// made when missing. Empty when there is no documents folder.
std::string recovery_folder();

// For tests: drops the loaded library and the quit-requested flag.
void reset_crash_recovery();
bool crash_recovery_quit_requested();
