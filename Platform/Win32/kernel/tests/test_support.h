// Shared pieces of the kernel tests: a scratch folder per test and small file helpers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "win32_kernel.h"
#include "scratch_root.h"

namespace kernel_test {

// A fresh folder in the temporary directory for one test, removed afterwards.
class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testkit::make_unique_folder("brisal-kernel-"); }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string path(const std::string& leaf) const { return dir_ + "/" + leaf; }
  void write_text(const std::string& leaf, const std::string& text) const {
    std::ofstream(path(leaf), std::ios::binary) << text;
  }
  std::string read_text(const std::string& leaf) const {
    std::ifstream in(path(leaf), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& leaf) const {
    struct stat st;
    return stat(path(leaf).c_str(), &st) == 0;
  }
  std::string dir_;
};

}  // namespace kernel_test
