// The Brisal program: the whole program lives in the app library; this hands it the command
// line the way the system hands it to a windowed program, as one string.
#include <string>

#include "app/frame/winmain.h"
#include "win32_module.h"

int main(int argc, char** argv) {
  std::string line = command_line_of_arguments(argc, argv);
  return WinMain(GetModuleHandleA(nullptr), nullptr, line.data(), SW_SHOWDEFAULT);
}
