// The Brisal program: the whole program lives in the app library; this hands it the command
// line the way the system hands it to a windowed program, as one string.
#include <string>

#include "app/frame/winmain.h"
#include "win32_module.h"

int main(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (!line.empty()) line += ' ';
    if (arg.find_first_of(" \t") != std::string::npos) line += '"' + arg + '"';
    else line += arg;
  }
  return WinMain(GetModuleHandleA(nullptr), nullptr, line.data(), SW_SHOWDEFAULT);
}
