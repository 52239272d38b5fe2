// Every test program works below a temporary folder of its own: before anything runs, TMPDIR
// points at it, so whatever a test or a program it starts makes in the temporary directory
// (std::filesystem::temp_directory_path, mkdtemp on $TMPDIR, ::testing::TempDir, the program's
// own temporary files) lands there, and it goes as a whole when the process ends, whether its
// tests passed or not.
// A process that was killed before it could clean up leaves its folder behind; the next test
// program to start removes the folders of processes that are gone.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testkit {

// This process's temporary folder (the TMPDIR every test sees).
const std::filesystem::path& scratch_root();

// Where a test keeps a file it writes: name (which may hold sub-folders, made by the caller) below
// the folder, so that nothing lands in the shared temporary directory or outlives the process.
std::string scratch_path(std::string_view name);

// A new, empty folder below it whose name starts with stem (mkdtemp's unique tail follows).
std::string make_unique_folder(std::string_view stem);

}  // namespace testkit
