/*
 * Holds two tables of kernel calls: a constant one, and a copy whose entries callers can replace
 * by reference.
 */
#include "Tiles/system_calls.h"

namespace RIP {
namespace {

// Filled by position, in the field order of SystemCalls: CloseHandle and SetEndOfFile share a
// signature, so swapping them would still compile.
const SystemCalls kKernelCalls = {
    GlobalMemoryStatusEx, GetSystemInfo,  VirtualAlloc,     VirtualFree,     GetVersionExA,
    CreateEventA,         CloseHandle,    CreateFileA,      DeleteFileA,     GetDiskFreeSpaceA,
    GetTempPathA,         SetFilePointer, SetEndOfFile,     GetFileSize,     ReadFile,
    WriteFile,            GetOverlappedResult,
};

SystemCalls g_calls = kKernelCalls;

}  // namespace

SystemCalls& system_calls() { return g_calls; }
const SystemCalls& default_system_calls() { return kKernelCalls; }

}  // namespace RIP
