// rescomp: compiles resource sources into a resource file, or lists one.
//
//   rescomp -o out.rsr [--depfile out.d] source.rdef...
//   rescomp --dump file.rsr
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "rescomp.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: rescomp -o OUTPUT [--depfile FILE] SOURCE...\n"
               "       rescomp --dump RESOURCE_FILE\n");
  // Status 2 means a wrong command line; failures while working return 1 from main.
  return 2;
}

std::string make_escape(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string output, depfile, dump_file;
  std::vector<std::string> sources;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option given as the last argument has no value, so it fails this test and reaches the
    // usage branch through its dash. A repeated option replaces the earlier value.
    if ((a == "-o" || a == "--depfile" || a == "--dump") && i + 1 < argc) {
      (a == "-o" ? output : a == "--depfile" ? depfile : dump_file) = argv[++i];
    } else if (!a.empty() && a[0] == '-') {
      return usage();
    } else {
      sources.push_back(a);
    }
  }
  // Listing takes precedence: with --dump present, sources and -o are ignored.
  if (!dump_file.empty()) {
    std::string error;
    auto file = plat::ResourceFile::open(dump_file, &error);
    if (!file) {
      std::fprintf(stderr, "rescomp: %s\n", error.c_str());
      return 1;
    }
    std::fputs(rescomp::dump(*file).c_str(), stdout);
    return 0;
  }
  if (output.empty() || sources.empty()) return usage();

  rescomp::CompileResult result = rescomp::compile_files(sources);
  for (const std::string& e : result.errors) std::fprintf(stderr, "%s\n", e.c_str());
  if (!result.errors.empty()) return 1;  // the old output, if any, stays as it was
  std::string error;
  if (!result.file.write(output, &error)) {
    std::fprintf(stderr, "rescomp: %s\n", error.c_str());
    return 1;
  }
  // Written after the resource file, so a failed compile or write leaves the depfile untouched.
  if (!depfile.empty()) {
    std::ofstream d(depfile);
    d << make_escape(output) << ":";
    for (const std::string& dep : result.dependencies) d << " \\\n  " << make_escape(dep);
    d << "\n";
    // A stream that failed to open stays failed through the insertions, so this one test also
    // covers the open.
    if (!d) {
      std::fprintf(stderr, "rescomp: cannot write %s\n", depfile.c_str());
      return 1;
    }
  }
  return 0;
}
