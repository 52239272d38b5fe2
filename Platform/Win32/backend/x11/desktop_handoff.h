// Handing things to the desktop: opening a file or URL with its default program, composing a
// mail. The programs run with an argument vector, never through a shell, since file names come
// from outside.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace plat::x11 {

// The command that opens target for verb; nullopt for verbs the desktop has no form for.
std::optional<std::vector<std::string>> open_command(const std::wstring& target, const std::wstring& verb);
std::vector<std::string> mail_command(const std::vector<std::wstring>& attachments,
                                      const std::wstring& subject);

// Starts the program detached (it is never our zombie); false when it could not be started.
bool run_detached(const std::vector<std::string>& args);

}  // namespace plat::x11
