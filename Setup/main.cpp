// The setup intro: shown from the installation medium, it offers the installer, the read-me and
// the medium's folder. Arguments NAME=value set configuration properties.
#include <string>
#include <vector>

#include "QZCharset.h"
#include "startdeck_app.h"

int main(int argc, char** argv) {
  CStartdeckApp app;
  std::vector<std::wstring> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(utf8_to_w(argv[i]));
  app.SetArguments(std::move(arguments));
  return app.Run();
}
