// The intro program from process start to the moment its dialog runs, and again at exit: the
// configuration beside the program, the properties derived at start (folders, language,
// paths), the command line, the localised configuration merged over the main one, and the
// exit code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "auto_script.h"
#include "utl_x.h"

constexpr int32_t kExitInvalidCommandLine = 1639;
constexpr wchar_t kProgramName[] = L"Startdeck";
constexpr wchar_t kConfigurationName[] = L"Startdeck.xml";
// The folder beside the program that holds the configuration, the pages and their images. The
// program file itself is named "Startdeck", so the folder cannot be.
constexpr wchar_t kResourceFolderName[] = L"Startdeck.resources";
constexpr wchar_t kConfigurationUnreadable[] =
    L"Startdeck.xml could not be loaded. This may indicate that the file is corrupt.";

// One shell folder that start-up names as a property.
struct KnownFolderProperty {
  const wchar_t* property;
  int csidl;  // -1: the temporary folder
};
extern const KnownFolderProperty kKnownFolderProperties[19];

// A two-letter code of the system language.
struct LanguageCode {
  uint32_t language;
  const wchar_t* code;
};
extern const LanguageCode kLanguageCodes[27];
// "XX" for a language outside the table.
std::wstring language_code_for(uint32_t language);

class CStartdeckApp {
 public:
  CStartdeckApp();
  virtual ~CStartdeckApp() = default;

  // Runs the intro: start-up, the dialog, exit. The process exit code.
  int Run();
  // Always false: the program ends when it returns.
  bool InitInstance();
  int32_t ExitInstance();

  // The program's own file (its folder holds the "Startdeck" resource folder) and its arguments
  // after the program name.
  void SetProgramFile(const std::wstring& file) { program_file_ = file; }
  void SetArguments(std::vector<std::wstring> arguments) { arguments_ = std::move(arguments); }
  int32_t ExitCode() const { return exit_code_; }
  CUtlXProperty& Store() { return store_; }
  CUtlX& Xml() { return xml_; }

  // Start-up before the dialog; true when the dialog is to be shown.
  bool startdeck_init_instance();
  int load_startdeck_configuration();
  void set_folder_properties_if_unmanaged();
  void set_known_folder_properties();
  bool apply_command_line();
  void set_os_language_property();
  void choose_language_file();
  void merge_localized_properties();
  void register_script_engines();

 private:
  CUtlX xml_;
  CUtlXProperty store_;
  int32_t exit_code_ = 0;
  std::wstring program_file_;
  std::vector<std::wstring> arguments_;
};

bool apply_command_line_argument(const std::wstring& argument, CUtlXProperty& store);
// The program's own file as the system names it.
std::wstring current_program_file();
// The engine object handed to every entry point of the script library.
CUtlXStartdeckEng& startdeck_engine();
