// Hook-up of the optional crash-recovery libraries. When they are absent (the normal build)
// every entry here does nothing and answers 0.
#pragma once

#include <cstdint>

#include "emergency.h"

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

// For tests: drops the loaded library and the quit-requested flag.
void reset_crash_recovery();
bool crash_recovery_quit_requested();
