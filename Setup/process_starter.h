// How the script library starts programs: fork and exec with an argument vector, so no shell
// reads a path or a parameter. Tests swap the table for a recording double (scoped, restored).
#pragma once

#include <string>
#include <vector>

struct ProcessStart {
  std::string program;  // a path, or a bare name looked up on PATH
  std::vector<std::string> arguments;
  std::string folder;  // the working folder; empty keeps the current one
};

struct ProcessCalls {
  // 0 when the program was started, else the error code (errno) of the failure.
  int (*start)(const ProcessStart& start);
};

int start_process(const ProcessStart& start);
ProcessCalls& process_calls();
