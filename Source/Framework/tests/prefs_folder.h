// A user configuration folder of the running test's own: the contents manager and the
// preferences serializers start afresh in it, so a test reads and writes no other test's file.
#pragma once

#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>

#include "content/contents_manager.h"
#include "Framework/DataSource.h"
#include "Framework/DataSourceSerializer.h"
#include "tbx_file_sandbox.h"

// A fixture file of tests/data, whole.
inline std::string fixture(const char* name) {
  return tbxtest::read_file(std::string(BRISAL_TEST_DATA) + "/" + name);
}

// Counts the notifications a source sends it.
class Changes : public Vantyr::Brisal::Framework::IDataListener {
 public:
  void DataChanged(Vantyr::Brisal::Framework::IDataSource*) override { ++count; }
  int count = 0;
};

// The running test's own user configuration folder, from Start to Stop.
class UserFolder {
 public:
  void Start() {
    tbxtest::sandbox();
    Vantyr::Brisal::Framework::delete_data_source_serializers();
    folder = tbxtest::test_folder("prefs-");
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    delete_contents_manager();
  }
  void Stop() {
    Vantyr::Brisal::Framework::delete_data_source_serializers();
    delete_contents_manager();
  }
  std::string user_folder() const { return folder + "/Vantyr/Brisal/11.0/Default/"; }
  std::string folder;
};

class PrefsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    user.Start();
    folder = user.folder;
  }
  void TearDown() override { user.Stop(); }
  std::string user_folder() const { return user.user_folder(); }
  std::string prefs_path() const { return user_folder() + "UserPrefs.xml"; }
  void write_prefs(const std::string& bytes) {
    std::string dir = user_folder();
    for (size_t p = folder.size() + 1; p != std::string::npos; p = dir.find('/', p + 1))
      mkdir(dir.substr(0, p).c_str(), 0700);
    tbxtest::write_file(prefs_path(), bytes);
  }
  std::string read_prefs() const { return tbxtest::read_file(prefs_path()); }

  UserFolder user;
  std::string folder;
};
