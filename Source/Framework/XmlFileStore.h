// The toolkit's XML files on disk: read whole into a document once, written back whole. A file
// is replaced only through a temporary file in the same folder that is renamed over it when
// complete, so a crash or a full disk never leaves it half-written; a file that cannot be used
// (not XML, cut off, too big, nested too deep) is moved aside and reported, and the document
// starts empty, so that the user's defaults apply and the bad file is not lost.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Framework/XmlFile.h"

namespace Vyr {

// Settings files are small; anything beyond these limits is not one.
inline constexpr size_t kMaxSettingsFileBytes = 16u << 20;
inline constexpr int kMaxSettingsFileDepth = 256;

enum class XmlFileState {
  Missing,   // no file (or none that opens): the document holds the declaration only
  Read,      // parsed; a file without a root element counts when it holds nothing but markup
  Unusable,  // the file is there but is not a settings file: the document holds the declaration
};

// Reads the file at the path into the document, with its byte-order mark remembered.
XmlFileState load_xml_file(XmlFile& file, const std::wstring& path);
// Writes the document (with a byte-order mark when the read file had one) through a temporary
// file renamed over the path, making the folder first when it is missing. False when anything
// fails; the file at the path is then as it was.
bool save_xml_file(XmlFile& file, const std::wstring& path);
// The document as the file holds it: indented by four spaces, raw carriage returns written as
// character references so that they read back as they were.
std::string xml_file_text(XmlFile& file);

// Moves an unusable file aside as "<path>.bad" (replacing an older one) and reports it once:
// with an alert while the program's interface runs, and in the list below in every case.
// Returns the path it was moved to, empty when it could not be moved.
std::wstring set_aside_unusable_file(const std::wstring& path);
// The files set aside during the run, oldest first.
const std::vector<std::wstring>& unusable_files_reported();

}  // namespace Vyr
