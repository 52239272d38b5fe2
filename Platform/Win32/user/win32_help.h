// Help requests and the OLE library's start-up. No help viewer exists on this platform: a help
// request is recorded where the program (and its tests) can see it, and answered as handled.
#pragma once

#include <string>
#include <vector>

#include "win32_types.h"

constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_HELPONHELP = 0x0004;
constexpr UINT HELP_FINDER = 0x000B;

BOOL WinHelpA(HWND hwnd, const char* help_file, UINT command, ULONG_PTR data);

namespace plat {

struct HelpRequest {
  HWND window = nullptr;
  std::string file;
  UINT command = 0;
  ULONG_PTR data = 0;
};

// Every help request of the process, oldest first.
std::vector<HelpRequest> help_requests();
void clear_help_requests();

}  // namespace plat
