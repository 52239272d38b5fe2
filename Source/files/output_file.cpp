#include "files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>

#include "app/dialogs/alerts.h"
#include "app/dialogs/message_boxes.h"
#include "app/files/file_system_calls.h"
#include "app/files/synced_output_file.h"
#include "document/tree/canvas.h"
#include "files/save_flow.h"
#include "Framework/StringTable.h"
#include "QZFile.h"

uint8_t replacing_native_document = 0;

namespace {

const wchar_t* const kErrorCategory = L"Error Messages";
const wchar_t* const kCannotCreateKey = L"File could not be created";

struct FileObject {
  TQZFile* file = nullptr;
  explicit FileObject(const std::string& path) {
    TQZFile::Create(&file, 0, 0);
    if (file) file->SetPath(TQZStringUTF8(path));
  }
  ~FileObject() {
    if (file) file->Dispose();
  }
};

// The free bytes of the volume that holds the folder; false when they cannot be had.
bool free_bytes_of_folder(const std::string& path, uint64_t* free) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct statvfs st;
  if (file_system_calls().statvfs(folder.c_str(), &st) != 0) return false;
  *free = static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
  return true;
}

// The message names the file the user chose, not the temporary one a save writes first.
void report_cannot_create(const canvas& doc, const std::string& path) {
  FileObject f(path);
  const std::string name = f.file ? std::string(f.file->GetName()) : path;
  show_message_with_text(StringTable::Instance()->Lookup(kErrorCategory, kCannotCreateKey),
                         TQZStringUTF8(name_shown_for_saved_file(doc, name)));
}

}  // namespace

void report_document_file_not_created(const canvas& doc) { report_cannot_create(doc, doc.full_path()); }

bool prepare_output_file(canvas* doc, int32_t estimate, uint32_t type, uint32_t creator) {
  if (!doc) return false;
  uint64_t needed = static_cast<uint64_t>(std::llabs(static_cast<long long>(estimate)));
  const std::string path = doc->full_path();
  replacing_native_document = 0;
  {
    FileObject f(path);
    if (f.file && f.file->Exists()) {
      // The old file stays until the new one is complete, so its room is not counted as free.
      TQZFileInfo info;
      if (f.file->GetFileInfo(&info) == 0 && info.type == type && info.creator == creator)
        replacing_native_document = 1;
    }
  }
  uint64_t free = 0;
  if (free_bytes_of_folder(path, &free) && needed > free) {
    error_alert(kWriteFailedMessage);
    return false;
  }
  // The earlier file stays where it is: the new one is made beside it and takes its name only
  // once it is complete.
  const std::string partial = SyncedOutputFile::partial_path_of(path);
  const int fd = file_system_calls().open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    report_cannot_create(*doc, path);
    return false;
  }
  file_system_calls().close(fd);
  FileObject f(partial);
  if (f.file) {
    TQZFileInfo info;
    if (!replacing_native_document) f.file->GetFileInfo(&info);
    info.type = type;
    info.creator = creator;
    f.file->SetFileInfo(info);
  }
  return true;
}

std::ostream* create_document_output_file(canvas* doc, int32_t estimate, uint32_t type, uint32_t creator) {
  if (!prepare_output_file(doc, estimate, type, creator)) return nullptr;
  SyncedOutputFile* out = SyncedOutputFile::create(doc->full_path());
  if (!out) {
    // Told here like a file that could not be made, so that every writer's failure is told once
    // and none of them needs a message of its own after this.
    file_system_calls().unlink(SyncedOutputFile::partial_path_of(doc->full_path()).c_str());
    report_cannot_create(*doc, doc->full_path());
    return nullptr;
  }
  return out;
}

bool commit_document_output(std::ostream* out) {
  if (!out) return false;
  out->flush();
  if (auto* synced = dynamic_cast<SyncedOutputFile*>(out)) return synced->commit();
  return !out->fail();
}

bool write_out_document_output(std::ostream* out) {
  if (!out) return false;
  out->flush();
  if (auto* synced = dynamic_cast<SyncedOutputFile*>(out)) return synced->write_out();
  return !out->fail();
}

bool commit_document_output_or_report(std::ostream* out) {
  if (out && !out->fail() && commit_document_output(out)) return true;
  error_alert(kWriteFailedMessage);
  return false;
}

void release_document_output(std::ostream* out) { delete out; }
