// The installer-logging context that both modules of the intro set up when they are loaded: the
// log file named in the temporary folder and the logging letters of the system policy, each
// written to the configuration when it does not hold one yet. Nothing here opens or writes the
// log.
#pragma once

#include <cstdio>
#include <string>

#include "utl_x.h"

class InstallLogSettings {
 public:
  InstallLogSettings();
  ~InstallLogSettings();
  InstallLogSettings(const InstallLogSettings&) = delete;
  InstallLogSettings& operator=(const InstallLogSettings&) = delete;

  const std::wstring& LogFile() const { return log_file_; }
  const std::wstring& LogOptions() const { return log_options_; }
  bool LoggingEnabled() const { return logging_enabled_; }

 private:
  void make_install_log_name();
  void read_install_log_options();

  CUtlXProperty store_;
  std::FILE* file_ = nullptr;  // never opened by the intro
  std::wstring log_file_;
  std::wstring log_options_;
  bool logging_enabled_ = false;
  bool second_flag_ = false;
};

// The five first characters of a new GUID in upper case, or of the all-zero GUID when none can
// be made.
std::wstring install_log_guid_prefix();
