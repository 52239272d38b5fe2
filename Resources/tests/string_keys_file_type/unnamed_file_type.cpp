// A file type handed to the file dialogs that no string file names: the string key check must
// fail on it, as the dialog would show a placeholder for the type.
#include <cstdint>

constexpr uint32_t kUnnamedFileType = 0x5A5A5A5A;  // 'ZZZZ'
