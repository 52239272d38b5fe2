#include "startdeck_app.h"

#include <dirent.h>
#include <unistd.h>

#include <cwctype>

#include "QZCharset.h"
#include "dialog_shadow.h"
#include "install_log_settings.h"
#include "intro_dialog.h"
#include "utl_path.h"
#include "win32_shell.h"
#include "win32_user.h"

namespace {

// The program's own context, built when the program is loaded.
InstallLogSettings g_install_log_settings;

std::wstring upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

std::wstring lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

void remove_all(std::wstring& text, const std::wstring& what) {
  for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at)) text.erase(at, what.size());
}

// The resource folder's candidate for a language code.
CUtlPath language_file(const std::wstring& resource_folder, const std::wstring& code) {
  CUtlPath path(resource_folder);
  path.Append(L"%ls%ls.xml", kProgramName, code.c_str());
  return path;
}

}  // namespace

const KnownFolderProperty kKnownFolderProperties[19] = {
    {L"AdminToolsFolder", CSIDL_COMMON_ADMINTOOLS},
    {L"AppDataFolder", CSIDL_APPDATA},
    {L"CommonAppDataFolder", CSIDL_COMMON_APPDATA},
    {L"CommonFilesFolder", CSIDL_PROGRAM_FILES_COMMON},
    {L"DesktopFolder", CSIDL_COMMON_DESKTOPDIRECTORY},
    {L"FavoritesFolder", CSIDL_FAVORITES},
    {L"FontsFolder", CSIDL_FONTS},
    {L"LocalAppDataFolder", CSIDL_LOCAL_APPDATA},
    {L"MyPicturesFolder", CSIDL_MYPICTURES},
    {L"PersonalFolder", CSIDL_PERSONAL},
    {L"ProgramFilesFolder", CSIDL_PROGRAM_FILES},
    {L"ProgramMenuFolder", CSIDL_COMMON_PROGRAMS},
    {L"SendToFolder", CSIDL_SENDTO},
    {L"StartMenuFolder", CSIDL_COMMON_STARTMENU},
    {L"StartupFolder", CSIDL_COMMON_STARTUP},
    {L"SystemFolder", CSIDL_SYSTEM},
    {L"TemplateFolder", CSIDL_COMMON_TEMPLATES},
    {L"WindowsFolder", CSIDL_WINDOWS},
    {L"TempFolder", -1},
};

const LanguageCode kLanguageCodes[27] = {
    {0x7C04, L"CT"}, {3, L"CA"},  {4, L"CS"},  {5, L"CZ"},  {6, L"DK"},  {7, L"DE"},  {8, L"GR"},
    {9, L"EN"},      {10, L"ES"}, {11, L"SU"}, {12, L"FR"}, {14, L"MA"}, {15, L"IS"}, {16, L"IT"},
    {17, L"JP"},     {18, L"KR"}, {19, L"NL"}, {20, L"NO"}, {21, L"PL"}, {22, L"BR"}, {25, L"RU"},
    {27, L"SL"},     {29, L"SV"}, {31, L"TR"}, {36, L"S0"}, {54, L"AF"}, {86, L"GA"},
};

std::wstring language_code_for(uint32_t language) {
  for (const LanguageCode& entry : kLanguageCodes)
    if (entry.language == (language & 0xFFFF)) return entry.code;
  return L"XX";
}

std::wstring current_program_file() {
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return utf8_to_w(std::string(buffer, static_cast<size_t>(n)));
}

CUtlXStartdeckEng& startdeck_engine() {
  static CUtlXStartdeckEng engine;
  return engine;
}

CStartdeckApp::CStartdeckApp() : program_file_(current_program_file()) {}

int CStartdeckApp::Run() {
  InitInstance();
  return ExitInstance();
}

bool CStartdeckApp::InitInstance() {
  register_script_engines();
  xml_.Initialize();
  CDlgStartdeck dialog;
  if (startdeck_init_instance()) {
    register_shadow_class();
    dialog.DoModal();
  }
  return false;
}

void CStartdeckApp::register_script_engines() {
  for (const wchar_t* name : {L"JScript.dll", L"VBScript.dll"}) {
    CUtlPath engine;
    if (!engine.SetSpecialFolder(CSIDL_SYSTEM)) continue;
    engine.AppendComponent(name);
    if (engine.Test(PathTest::Exists)) engine.RegisterServer();
  }
}

bool CStartdeckApp::startdeck_init_instance() {
  const int loaded = load_startdeck_configuration();
  if (loaded != 0) {
    exit_code_ = loaded;
    return false;
  }
  set_folder_properties_if_unmanaged();
  if (!apply_command_line()) {
    exit_code_ = kExitInvalidCommandLine;
    return false;
  }
  choose_language_file();
  if (CAuto::Init(&startdeck_engine()) != 0) return false;
  store_.SetProperty(L"Startdeck.xml.Loc",
                     language_file(store_.GetProperty(L"Startdeck_Resource_Dir"), store_.GetProperty(L"Startdeck_Lang"))
                         .GetPath());
  merge_localized_properties();
  return true;
}

int CStartdeckApp::load_startdeck_configuration() {
  const CUtlPath program(program_file_);
  CUtlPath configuration(program.GetFolder());
  configuration.Append(L"%ls/%ls", kResourceFolderName, kConfigurationName);
  const int result = xml_.CreateXML(configuration.GetPath());
  if (result != 0) {
    MessageBoxW(nullptr, kConfigurationUnreadable, kProgramName, MB_OK);
    return result;
  }
  store_.SetProperty(L"Startdeck_Dir", CUtlPath(program.GetFolder()).GetPathWithSlash());
  configuration.RemoveFileSpec();
  store_.SetProperty(L"Startdeck_Resource_Dir", configuration.GetPathWithSlash());
  return 0;
}

void CStartdeckApp::set_folder_properties_if_unmanaged() {
  CUtlX query;
  if (query.SelectMsi(L"managed")) return;
  set_known_folder_properties();
}

void CStartdeckApp::set_known_folder_properties() {
  for (const KnownFolderProperty& entry : kKnownFolderProperties) {
    CUtlPath folder;
    const bool named = entry.csidl < 0 ? folder.SetTempFolder() : folder.SetSpecialFolder(entry.csidl);
    if (named) store_.SetProperty(entry.property, folder.Text());
  }
}

bool CStartdeckApp::apply_command_line() {
  for (std::wstring argument : arguments_) {
    if (!argument.empty() && (argument[0] == L'-' || argument[0] == L'/')) argument.erase(0, 1);
    else if (!argument.empty()) {
      CUtlXProperty store;
      if (!apply_command_line_argument(argument, store)) return false;
      continue;
    }
    // A switch: read and otherwise ignored.
    argument = lower(argument);
  }
  return true;
}

bool apply_command_line_argument(const std::wstring& argument, CUtlXProperty& store) {
  const size_t equals = argument.find(L'=');
  if (equals == std::wstring::npos || equals < 2) return true;
  const std::wstring name = argument.substr(0, equals);
  const std::wstring value = argument.substr(equals + 1);
  if (name.empty() || value.empty()) return true;
  if (name != upper(name)) return false;
  store.SetProperty(name, value);
  return true;
}

void CStartdeckApp::set_os_language_property() {
  CUtlXProperty store;
  store.SetProperty(L"OKB.Rt.OS.LanguageCode", language_code_for(GetOsLanguage()));
}

void CStartdeckApp::choose_language_file() {
  set_os_language_property();
  const std::wstring folder = store_.GetProperty(L"Startdeck_Resource_Dir");
  std::vector<std::wstring> codes;
  if (xml_.Select(L"//OKB")) {
    const std::wstring lang = xml_.GetAttribute(L"lang");
    if (!lang.empty()) codes.push_back(lang);
  }
  codes.push_back(store_.GetProperty(L"OKB.Rt.OS.LanguageCode"));
  const std::wstring fallback = store_.GetProperty(L"OKB_DefaultUILang");
  if (!fallback.empty()) codes.push_back(fallback);
  codes.push_back(L"EN");
  CUtlPath chosen;
  for (const std::wstring& code : codes) {
    // Media are written for case-insensitive file systems: a code in lower case finds the file
    // named in upper case too.
    CUtlPath candidate = language_file(folder, code);
    if (!candidate.Test(PathTest::Exists) && code != upper(code)) candidate = language_file(folder, upper(code));
    if (candidate.Test(PathTest::Exists)) {
      chosen = candidate;
      break;
    }
  }
  if (chosen.Text().empty()) {
    // Any "Startdeck??.xml" in the resource folder, in the order the folder lists them.
    if (DIR* dir = ::opendir(w_to_utf8(CUtlPath(folder).GetPath()).c_str())) {
      const std::wstring prefix = kProgramName;
      while (dirent* entry = ::readdir(dir)) {
        const std::wstring name = utf8_to_w(entry->d_name);
        if (name.size() != prefix.size() + 2 + 4) continue;
        if (lower(name.substr(0, prefix.size())) != lower(prefix) || lower(name.substr(name.size() - 4)) != L".xml")
          continue;
        if (lower(name) == lower(kConfigurationName)) continue;
        CUtlPath candidate(folder);
        candidate.AppendComponent(name);
        if (!candidate.Test(PathTest::Exists)) continue;
        chosen = candidate;
        break;
      }
      ::closedir(dir);
    }
  }
  if (chosen.Text().empty()) return;
  store_.SetProperty(L"Startdeck.xml.Loc", chosen.GetPath());
  std::wstring code = chosen.GetFileName();
  remove_all(code, kProgramName);
  remove_all(code, L".xml");
  store_.SetProperty(L"Startdeck_Lang", upper(code));
}

void CStartdeckApp::merge_localized_properties() {
  CUtlX localized;
  localized.SetFileIndex(XMLFILE_LOCALIZED);
  if (localized.CreateXML(store_.GetProperty(L"Startdeck.xml.Loc")) != 0) return;
  if (!localized.Select(L"//OKB/Properties/Property")) return;
  do {
    store_.SetProperty(localized.GetAttribute(L"name"), localized.GetAttribute(L"value"));
  } while (localized.CounterNext());
}

int32_t CStartdeckApp::ExitInstance() {
  if (store_.IsPropertySet(L"LOG")) {
    const CUtlPath log(store_.GetProperty(L"LOG"));
    const std::wstring folder = log.GetFolder().empty() ? log.Text() : log.GetFolder();
    CUtlPath::CreateFolders(folder);
    if (CUtlPath(folder).Test(PathTest::Exists)) xml_.Saveit(log.GetPath());
  }
  release_shadow_class();
  return exit_code_;
}
