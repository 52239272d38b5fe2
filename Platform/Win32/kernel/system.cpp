/*
 * Answers Win32 questions about the system, the user and the environment from POSIX and C library
 * calls. The A and W forms of the version and variable getters share one template each, which
 * adapts to the caller's character type at compile time. Names and values of variables cross to
 * the C library as UTF-8 and come back in the caller's form. A text getter whose buffer is missing
 * or too small writes no text and reports the room needed, terminator included. The error mode is
 * the only state kept here.
 */
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "kernel_system.h"
#include "win32_error.h"
#include "win32_strings.h"

namespace {

constexpr DWORD kMajor = 6;
constexpr DWORD kMinor = 1;
constexpr DWORD kBuild = 7601;
constexpr const char* kServicePack = "Service Pack 1";

std::atomic<UINT> g_error_mode{0};

// The caller has to fill in dwOSVersionInfoSize first. A larger size passes too, so a longer
// structure that begins with these fields is accepted, but nothing past the fields of Info is
// written.
template <typename Info>
bool fill_version(Info* info) {
  if (!info || info->dwOSVersionInfoSize < sizeof(Info)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  info->dwMajorVersion = kMajor;
  info->dwMinorVersion = kMinor;
  info->dwBuildNumber = kBuild;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  size_t i = 0;
  // Copying one character at a time lets the same loop widen the text for the W structure. It
  // stops with i at 14, where the terminator goes.
  for (; kServicePack[i]; ++i) info->szCSDVersion[i] = kServicePack[i];
  info->szCSDVersion[i] = 0;
  return true;
}

// A variable's value in the caller's characters (the ANSI side sees the system code page),
// or the room it needs with the terminator when the buffer is missing or too small.
template <typename Ch>
DWORD environment_variable(const std::wstring& name, Ch* buffer, DWORD size) {
  const char* v = std::getenv(plat::to_utf8(name).c_str());
  if (!v) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  std::basic_string<Ch> value;
  if constexpr (std::is_same_v<Ch, char>)
    value = plat::narrow(plat::from_utf8(v));
  else
    value = plat::from_utf8(v);
  // For "abc", size 3 returns 4 and writes nothing, while size 4 copies and returns 3. A result
  // below size therefore means success.
  if (!buffer || size < value.size() + 1) return static_cast<DWORD>(value.size() + 1);
  std::copy_n(value.c_str(), value.size() + 1, buffer);
  return static_cast<DWORD>(value.size());
}

}  // namespace

// Major sits in the low byte, minor in the next and the build in the high word: 6, 1 and 7601 give
// 0x1DB10106.
DWORD GetVersion() { return kMajor | (kMinor << 8) | (kBuild << 16); }

BOOL GetVersionExA(LPOSVERSIONINFOA info) { return fill_version(info) ? TRUE : FALSE; }
BOOL GetVersionExW(LPOSVERSIONINFOW info) { return fill_version(info) ? TRUE : FALSE; }

// The exchange stores the new mode and returns the previous one in a single step, so concurrent
// callers cannot lose a value between a read and a write.
UINT SetErrorMode(UINT mode) { return g_error_mode.exchange(mode); }
UINT GetErrorMode() { return g_error_mode.load(); }
UINT SetHandleCount(UINT count) { return count; }

BOOL GetComputerNameA(LPSTR buffer, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  char host[256] = {};
  // Holding back one byte of the zeroed array keeps the name terminated even if gethostname cuts
  // it without writing a terminator.
  if (gethostname(host, sizeof host - 1) != 0) std::strcpy(host, "localhost");
  // The original's computer names are the first label, upper case, at most 15 characters.
  std::string name(host, std::strcspn(host, "."));
  if (name.size() > MAX_COMPUTERNAME_LENGTH) name.resize(MAX_COMPUTERNAME_LENGTH);
  // toupper is undefined for negative values, so a byte above 127 has to pass through unsigned
  // char first.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!buffer || *size < name.size() + 1) {
    *size = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  // On success the count leaves out the terminator, though the failure above includes it.
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *size = static_cast<DWORD>(name.size());
  return TRUE;
}

BOOL GetUserNameA(LPSTR buffer, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string name;
  if (passwd* pw = getpwuid(geteuid())) name = pw->pw_name;
  if (name.empty())
    if (const char* u = std::getenv("USER")) name = u;
  // Converted before the size check, because the room needed is counted in code-page bytes and a
  // letter can take more bytes in UTF-8.
  name = plat::narrow(plat::from_utf8(name));
  if (!buffer || *size < name.size() + 1) {
    *size = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // The count includes the terminator on success as well, unlike GetComputerNameA: "ann" gives 4.
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *size = static_cast<DWORD>(name.size() + 1);
  return TRUE;
}

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
  if (!name) return SetLastError(ERROR_ENVVAR_NOT_FOUND), 0;
  return environment_variable(plat::widen(name), buffer, size);
}

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
  if (!name) return SetLastError(ERROR_ENVVAR_NOT_FOUND), 0;
  return environment_variable(name, buffer, size);
}

BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
  // setenv would refuse these names itself. Catching them first keeps them apart from the later
  // failure, which is reported as lack of memory.
  if (!name || !*name || std::strchr(name, '=')) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string n = plat::to_utf8(plat::widen(name));
  // A null value removes the variable, and removing one that does not exist still succeeds. An
  // empty value keeps the variable with no text.
  int r =
      value ? setenv(n.c_str(), plat::to_utf8(plat::widen(value)).c_str(), 1) : unsetenv(n.c_str());
  if (r != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return TRUE;
}

void OutputDebugStringA(LPCSTR text) {
#ifndef NDEBUG
  if (text) std::fputs(plat::to_utf8(plat::widen(text)).c_str(), stderr);
#else
  (void)text;
#endif
}

void OutputDebugStringW(LPCWSTR text) {
#ifndef NDEBUG
  if (text) std::fputs(plat::to_utf8(text).c_str(), stderr);
#else
  (void)text;
#endif
}
