// The contents manager: the program-wide owner of the user's content files. Of them this build
// keeps the preference resource file, where the preference records, the undo levels, the saved
// file-dialog state and the current grid are stored between runs. Interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "content/BrisalContents.h"
#include "QZStringUTF8.h"
#include "tbx_basics.h"
#include "TbxFileRef.h"

constexpr const char* kPreferenceFileName = "Brisal Preferences";
constexpr uint32_t kPreferenceFileType = fourcc("BPRF");
// The user's preset resource file, in the user's content folder: the palettes' named presets.
constexpr const char* kPresetFileName = "Brisal Presets";
constexpr uint32_t kPresetFileType = fourcc("BPRS");
constexpr uint32_t kContentsCreator = fourcc("VOV1");
// The start-up mode the user picks to start again from the default settings.
constexpr int16_t kRestoreDefaultsStartupMode = 1;

// Content folders (numbers 0 to 6) and content kinds with a fixed name.
constexpr int16_t kProgramContentFolder = 0;
constexpr int16_t kDefaultContentFolder = 1;
constexpr int16_t kUserContentFolder = 3;
constexpr int16_t kVersionContentFolder = 4;
// The interface's layout files (every *.xml directly in it) and, below it, their pictures.
constexpr int16_t kInterfaceContentFolder = 5;
constexpr const char* kInterfaceFolderName = "Interface";
constexpr int16_t kContentFolderCount = 7;
constexpr int16_t kWorkspaceFileKind = 22;
constexpr int16_t kUserPrefsFileKind = 23;
constexpr int16_t kPresetsFolderKind = 27;
// The presets that ship with the program, below the default content folder when there are any.
constexpr int16_t kShippedPresetsFolder = 6;
// The folder beside the program named by item 2 of the content file names; the shipped
// templates lie in it.
constexpr int16_t kSupportContentFolder = 2;
// Below the user's configuration folder: the program's folder and its version folder.
constexpr const char* kUserFolderName = "Vantyr/Brisal";
constexpr const char* kVersionFolderName = "11.0";

struct ItemLibraryFile;
struct ScriptLibrary;
class PortfolioFolder;
class TQZFile;

// The image portfolio's item (content kind 9): the open library file, closed when another takes
// its place or when the manager goes.
class PortfolioDataFile : public BrisalContents {
 public:
  ItemLibraryFile* GetLibrary() const { return library_; }
  // Holds the new library and answers the one held before, which is closed (and so only good for
  // a comparison) when it differs.
  ItemLibraryFile* SetLibrary(ItemLibraryFile* file);

 private:
  ItemLibraryFile* library_ = nullptr;
};

// The script library's item (content kind 10): the session-script code's current library data
// file, which the item names but does not own.
class ScriptDataFile : public BrisalContents {
 public:
  ScriptLibrary* GetCurrentLibrary() const { return current_; }
  void SetCurrentLibrary(ScriptLibrary* library) { current_ = library; }

 private:
  ScriptLibrary* current_ = nullptr;
};

class ContentsManager {
 public:
  // Created on first use; null again after delete_contents_manager.
  static ContentsManager* Instance();

  // Finds the user's folders (making them when missing) and opens the preference file in the
  // current workspace's folder, made empty first when the start-up mode asks for the default
  // settings. Each workspace keeps its own: what is set in one leaves the others as they were. The
  // start goes on whatever the file's state: a damaged file is set aside and replaced, and where
  // nothing can be written the run works on a private copy; either is told to the user once.
  // The current resource file stays current. 0 on success, else the layer's result (no
  // configuration folder can be named, or not even a private copy can be made).
  int16_t Startup(int16_t application_resource_file, int16_t startup_mode);
  // False when this run's settings go to a private copy that is not kept.
  bool SettingsKept() const;
  // True at the first failed save of the preference file in the run, so it is told only once.
  bool FirstFailedSave() { return !std::exchange(save_failure_told_, true); }

  // The default name of a content kind (1 to 27): a string-list item or a fixed name; form 1 is
  // the second name some kinds have in session records (a default library as scripts record it).
  // A kind without a name leaves out untouched. Length-prefixed, in the system code page:
  static void GetContentName(unsigned char* out, int16_t kind, int16_t form);

  BrisalContents& Preferences() { return preferences_; }
  // The user's preset resource file, opened on first use (made empty when the user has none
  // yet) and kept open for the run; its reference number stays -1 while the user's content
  // folder cannot be had or the file cannot be made.
  BrisalContents& Presets();
  // The image portfolio's item, whose open library the manager closes when it goes.
  PortfolioDataFile& ImagePortfolio() { return image_portfolio_; }
  ScriptDataFile& ScriptLibraryFile() { return script_library_; }
  // The folder items of the pattern library (content kind 12, signature 'PATL') and of the
  // nozzle library (kind 8, 'NOZL'); the manager closes their libraries when it goes.
  PortfolioFolder& PatternLibraryFolder();
  PortfolioFolder& NozzleLibraryFolder();
  // The open selection library (content kind 3).
  BrisalContents& SelectionLibrary() { return selection_library_; }
  // The user's preferences file ("UserPrefs.xml"), a data file of the default content folder
  // that its readers resolve in the user's folder.
  BrisalContents& UserPreferencesFile();

  // and as a string.
  static void GetContentName(TQZStringUTF8& name, int16_t kind, int16_t form);
  // The path of content folder 0 to 6, ending with the separator; empty for a folder that is not
  // set up (and for any other number).
  TQZStringUTF8 GetFolderPath(int16_t folder);
  // The reference of content folder 0 to 6; any other number leaves it unchanged.
  void GetFolderRef(TbxFileRef* ref, int16_t folder);
  // The volume and folder identifier of content folder 0 to 6; 0 for one that cannot be had.
  int16_t GetFolderVolume(int16_t folder);
  uint32_t GetFolderDirID(int16_t folder);
  // Finds the user's folders (making them when create is set): folder 4, the program version's
  // folder below the user's configuration folder, and folder 3, the current workspace's folder
  // in it. Mode 1 or 3 (the start-up modes that restore the defaults) empties the workspace's
  // folder first. 0, or the layer's error when the configuration folder cannot be had.
  int16_t PrepareUserFolders(int16_t mode, bool create);
  // A workspace switch: the library files kept open from the old workspace's folder are closed
  // (the light library lives in the strokes file) and the folders found again in mode 2, which
  // deletes nothing and makes the new workspace's folder the user's content folder.
  // The preference file is closed with them and the new workspace's one opened in its place; the
  // switch has written what the old one holds in memory before.
  void CloseLibraries();
  // The user's presets folder (content kind 27) in the user's folder, made when the program
  // ships presets, with a copy of every shipped preset the user has not got yet. False when the
  // user has no presets folder.
  bool OpenPresetsFolder();
  int16_t ApplicationResourceFile() const { return application_resource_file_; }
  // The file object of the user's folder (content folder 3, ending with the separator); null only
  // when no file object can be made.
  TQZFile* GetUserFolderFile();
  // The program folder's path followed by the name, as a reference: 0, -43 without a program
  // folder, else the layer's error (nothing there).
  int16_t MakeProgramFolderRef(const TQZStringUTF8& name, TbxFileRef* out);
  int16_t StartupMode() const { return startup_mode_; }

  ~ContentsManager();

 private:
  ContentsManager() = default;
  friend bool delete_contents_manager();

  // Folders 0, 1, 3 and 4 as folder paths, found on the first query.
  void FindFolders();
  // Opens the current workspace's preference file (see Startup); 0 or the layer's result.
  int16_t OpenPreferences(bool restore_defaults);
  void ClosePreferences();

  BrisalContents preferences_;
  BrisalContents presets_;
  BrisalContents selection_library_;
  BrisalContents user_preferences_file_;
  PortfolioDataFile image_portfolio_;
  ScriptDataFile script_library_;
  TQZFile* user_folder_file_ = nullptr;
  PortfolioFolder* pattern_folder_ = nullptr;
  PortfolioFolder* nozzle_folder_ = nullptr;
  TQZStringUTF8 folders_[kContentFolderCount];
  bool folders_found_ = false;
  std::string private_copy_;  // the run's copy of a preference file it cannot write
  bool save_failure_told_ = false;
  int16_t application_resource_file_ = -1;
  int16_t startup_mode_ = 2;
};

// The contents manager's preference resource file, -1 before its start-up succeeded.
int16_t preference_resource_file();
// The user's preset resource file (ContentsManager::Presets), -1 when it cannot be had.
int16_t preset_resource_file();
// Where the current workspace's preference file lies (in the workspace's folder) and where
// earlier versions kept the one file all workspaces shared (the version's folder, and before
// that the root of the configuration folder); empty without a configuration folder.
std::string preference_file_path();
std::string shared_preference_file_path();
std::string legacy_preference_file_path();
// The user's folder of the current workspace (content folder 3) followed by the name.
std::string path_in_contents_folder(const std::string& name);
// Closes the contents manager's files and deletes it; true also when there was none.
bool delete_contents_manager();
