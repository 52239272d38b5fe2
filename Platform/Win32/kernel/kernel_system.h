// Version, error mode, names and environment.
#pragma once

#include "win32_types.h"

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
using LPOSVERSIONINFOA = OSVERSIONINFOA*;

struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
using LPOSVERSIONINFOW = OSVERSIONINFOW*;

// An NT-family system (6.1, build 7601): major in the low byte, minor in the next, the build in
// the high word, the top bit clear.
DWORD GetVersion();
// dwOSVersionInfoSize must be at least sizeof the record (ERROR_INSUFFICIENT_BUFFER otherwise).
BOOL GetVersionExA(LPOSVERSIONINFOA info);
BOOL GetVersionExW(LPOSVERSIONINFOW info);

constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;
constexpr UINT SEM_NOALIGNMENTFAULTEXCEPT = 0x0004;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;
// Stored and returned; there are no system error boxes to suppress.
UINT SetErrorMode(UINT mode);
UINT GetErrorMode();
// File handles are not limited here; returns count.
UINT SetHandleCount(UINT count);

constexpr DWORD MAX_COMPUTERNAME_LENGTH = 15;
// size in: the buffer's characters. Success: size = length without terminator. Too small:
// ERROR_BUFFER_OVERFLOW and size = characters needed including the terminator.
BOOL GetComputerNameA(LPSTR buffer, LPDWORD size);
// Success: size = length including the terminator. Too small: ERROR_INSUFFICIENT_BUFFER and the
// size needed.
BOOL GetUserNameA(LPSTR buffer, LPDWORD size);

// Length without terminator; when the buffer is too small, the size needed including it; 0 with
// ERROR_ENVVAR_NOT_FOUND when the variable is not set.
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value);  // value NULL removes it

// Written to stderr in debug builds; nothing in release builds.
void OutputDebugStringA(LPCSTR text);
void OutputDebugStringW(LPCWSTR text);
