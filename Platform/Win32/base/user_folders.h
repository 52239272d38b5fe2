// Where the program keeps what it writes for its user. One answer for every layer: the registry
// file, the scratch folder and the Toolbox layer's special folders all start here, so that a
// user whose HOME is unset, empty or relative still gets one set of folders (those of the
// password entry) instead of some files there and some nowhere.
#pragma once

#include <string>

namespace plat {

// The program's folder below a base folder: "Vantyr/Brisal/11.0".
constexpr const char* kUserFolderBelowBase = "Vantyr/Brisal/11.0";

// $HOME when it names an absolute folder, else the home folder of the user's password entry;
// empty when neither is usable.
std::string home_folder();
// An XDG base folder: the variable when it holds an absolute path (relative ones are ignored, as
// the base-directory rules say), else below_home under the home folder; empty without either.
std::string xdg_base_folder(const char* variable, const char* below_home);
// A user folder of the desktop (name "DOCUMENTS" or "DESKTOP"): $XDG_<name>_DIR when it holds an
// absolute path, else what the user's user-dirs.dirs file in the configuration folder sets it to
// ("$HOME/..." or an absolute path), else below_home under the home folder.
std::string xdg_user_folder(const char* name, const char* below_home);
// $XDG_CONFIG_HOME/Vantyr/Brisal/11.0, $XDG_CACHE_HOME/Vantyr/Brisal/11.0 and
// $XDG_DATA_HOME/Vantyr/Brisal/11.0 (with their defaults); empty without a home folder. None is
// created here. The program keeps its workspaces as the folders of the configuration folder, so
// a layer's own folder belongs in the data folder instead.
std::string user_config_folder();
std::string user_cache_folder();
std::string user_data_folder();

}  // namespace plat
