/*
 * Answers Toolbox file calls, which name things by volume, folder id and name, from a POSIX file
 * system. Whatever form the input takes (ids, a FileLocation, a TbxFileRef, path text), it is
 * turned into one normalised POSIX path, and results go back through the drive roots and the
 * folder id tables. A single FileState holds those tables, the working folders, the open forks,
 * the last listing and the default and current folders, behind a recursive mutex. The tables live
 * in memory, so ids and references mean nothing to another run. A fork must be opened before it is
 * read, written or positioned; the parameter-block calls use the same helpers and also leave the
 * result in their block.
 */
#include "tbx_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "QZErrors.h"
#include "QZFile.h"
#include "QZVolume.h"
#include "kernel_paths.h"
#include "resource_file.h"
#include "tbx_file_internal.h"
#include "tbx_globals.h"
#include "tbx_memory.h"
#include "user_folders.h"
#include "win32_strings.h"

namespace {

// Drive letters in the order a path is matched against their roots: C: first, so that with
// every drive on "/" a path belongs to the ordinary system drive.
constexpr const char* kDriveOrder = "CDEFGHIJKLMNOPQRSTUVWXYZAB";
// id_for counts up from here, so an ordinary folder never gets an id below 16.
constexpr uint32_t kFirstFolderId = 16;
// Working-folder references live far below the volume references (-1 ... -26).
constexpr int16_t kFirstWorkingFolder = -32000;
// With 4000 slots the references run from -32000 to -28001, which keeps them clear of the volume
// references and inside int16_t.
constexpr int kMaxWorkingFolders = 4000;

// An open data fork. The descriptor is a bare number with no destructor behind it: dropping an
// entry without close, as tbx_close_file does it, would leak the file.
struct OpenFork {
  int fd = -1;
  // The path as resolved at the open. Busy checks compare it as text, so it must stay in
  // normalised form.
  std::string path;
  // The access that was granted, which differs from the access asked for when kTbxPermCurrent was
  // passed.
  int8_t permission = kTbxPermRead;
};

// The state shared by all the calls below. Helpers that touch it take no lock themselves and count
// on their caller to hold the mutex.
struct FileState {
  std::recursive_mutex& mutex = plat::tbx_file_system_mutex();
  // id_of and path_of mirror each other: id_for adds to both and nothing takes entries out. An id
  // can therefore outlive its folder, which is why folder_path asks the disk again.
  std::map<std::string, uint32_t> id_of;
  std::map<uint32_t, std::string> path_of;
  uint32_t next_id = kFirstFolderId;
  // Entry i answers to reference -32000 + i, so entries may be appended but not removed or
  // reordered while a program may hold a reference.
  std::vector<std::pair<int16_t, uint32_t>> working;
  // Indexed directly by the reference number. Slot 0 stays unused because 0 is the answer when no
  // number is free.
  std::vector<bool> used_refs = std::vector<bool>(32768, false);
  std::map<int16_t, OpenFork> forks;
  std::string default_folder;  // POSIX; the scratch folder until set
  std::string current_folder;  // the dialogs' folder when the program gave no globals
  std::set<std::string> named_folders;  // special folders located but perhaps not made yet
  // The folder last listed by index, read again whenever a listing starts at index 1.
  std::string listed_folder;
  // Sorted names without "." and ".."; the program's index 1 is element 0.
  std::vector<std::string> listing;
};

// Built at the first call, so that other static initialisers may use the file calls whatever order
// they run in.
FileState& state() {
  static FileState s;
  return s;
}

// Works on the text alone: "/a/./b//../c" collects a and b, drops b at the "..", adds c and gives
// "/a/c". Symbolic links are not followed, so ".." after a link removes the link's name. An empty
// path stays empty, which the callers read as "no path".
std::string normalise(const std::string& path) {
  std::string p = path;
  if (p.empty()) return p;
  if (p[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) p = std::string(cwd) + "/" + p;
  }
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string part = p.substr(i, j - i);
    if (part == "..") {
      // A ".." above the root has nothing to remove and is ignored, so "/../a" is "/a".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    // Steps over the slash; after the last part j is the length, and i passes it to end the loop.
    i = j + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  // With no parts left the path was the root, which the joining loop above would leave as an empty
  // string.
  return out.empty() ? "/" : out;
}

// "/home/a" gives "/home" and "/home" gives "/". The root is its own parent, so a loop that climbs
// must test for "/" itself.
std::string parent_of(const std::string& posix) {
  size_t slash = posix.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return posix.substr(0, slash);
}

// The root has an empty base name; location_of therefore names a drive's root by its letter
// instead.
std::string base_of(const std::string& posix) {
  size_t slash = posix.find_last_of('/');
  return slash == std::string::npos ? posix : posix.substr(slash + 1);
}

// stat follows symbolic links, so a link to a folder counts as a folder. An empty path fails the
// stat and gives false.
bool is_folder(const std::string& posix) {
  struct stat st;
  return stat(posix.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A link whose target is gone counts as missing, since stat looks at the target.
bool exists(const std::string& posix) {
  struct stat st;
  return stat(posix.c_str(), &st) == 0;
}

// Normalised because roots are compared with normalised paths as text: a trailing slash on a root
// would make every comparison fail.
std::string drive_root_of(char letter) { return normalise(plat::drive_root(letter)); }

// The character after the root must be a slash, or "/mnt/cd" would pass as lying within "/mnt/c".
bool within(const std::string& path, const std::string& root) {
  // The general test cannot serve "/": in "/home" the character after the root is 'h', not a
  // slash.
  if (root == "/") return true;
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

// A: is -1, C: is -3 and Z: is -26. letter_of_volume is the inverse, and the two must change
// together.
int16_t volume_of_letter(char letter) { return static_cast<int16_t>(-(letter - 'A' + 1)); }

// Picks the drive whose root is the longest one holding the path. With C: on "/" and D: on
// "/mnt/d", the path "/mnt/d/x" belongs to D: (length 6 against 0) and "/home" to C:. A path under
// no root counts as C:.
char letter_of_path(const std::string& posix) {
  char best = 'C';
  size_t best_len = 0;
  bool found = false;
  for (const char* l = kDriveOrder; *l; ++l) {
    std::string root = drive_root_of(*l);
    if (!within(posix, root)) continue;
    size_t len = root == "/" ? 0 : root.size();
    // The strict comparison keeps the earlier letter of kDriveOrder when two drives have the same
    // root.
    if (!found || len > best_len) {
      best = *l;
      best_len = len;
      found = true;
    }
  }
  return best;
}

bool is_volume(int16_t volume) { return volume >= -26 && volume <= -1; }
char letter_of_volume(int16_t volume) { return static_cast<char>('A' + (-volume - 1)); }
std::string volume_root(int16_t volume) { return drive_root_of(letter_of_volume(volume)); }

// True just for references already handed out: with two entries, -32000 and -31999 pass and -31998
// does not. Callers may index the vector after this test.
bool is_working_folder(int16_t ref) {
  FileState& s = state();
  return ref >= kFirstWorkingFolder &&
         ref < kFirstWorkingFolder + static_cast<int>(s.working.size());
}

// Gives a folder its id, making one at the first request. The path must be normalised, or one
// folder would get two ids, and the volume must be the path's own, or its root would get an
// ordinary id. The caller holds the lock.
uint32_t id_for(const std::string& posix, int16_t volume) {
  if (posix == volume_root(volume)) return kTbxRootFolderId;
  FileState& s = state();
  auto it = s.id_of.find(posix);
  if (it != s.id_of.end()) return it->second;
  // Ids are not reused, so a stale id can never come to name a different folder.
  uint32_t id = s.next_id++;
  s.id_of[posix] = id;
  s.path_of[id] = posix;
  return id;
}

// The scratch folder is looked up once and then kept, so later calls agree with each other until
// tbx_set_default_folder replaces it.
std::string default_folder() {
  FileState& s = state();
  if (s.default_folder.empty()) s.default_folder = normalise(plat::scratch_folder());
  return s.default_folder;
}

// Gives the default folder as a volume and id. Both pointers must be valid, and the caller holds
// the lock because an id may be added.
void default_location(int16_t* volume, uint32_t* folder) {
  std::string d = default_folder();
  *volume = volume_of_letter(letter_of_path(d));
  *folder = id_for(d, *volume);
}

// The folder named by (volume, folder id), after working folders and defaults are applied.
TbxResult folder_path(int16_t volume, uint32_t folder_id, std::string* out) {
  FileState& s = state();
  // A working folder stands for a stored volume and folder. A folder id given beside it wins over
  // the stored one; the stored id fills in just for 0.
  if (is_working_folder(volume)) {
    auto [v, f] = s.working[static_cast<size_t>(volume - kFirstWorkingFolder)];
    volume = v;
    if (folder_id == 0) folder_id = f;
  }
  // Volume 0 means the default. The root ids repeat on each drive and so take the default drive;
  // any other id is unique across drives, and its path tells which drive it is on.
  if (volume == 0) {
    int16_t dv;
    uint32_t df;
    default_location(&dv, &df);
    if (folder_id == 0) folder_id = df;
    if (folder_id == kTbxRootFolderId || folder_id == kTbxRootParentId) {
      volume = dv;
    } else {
      auto it = s.path_of.find(folder_id);
      if (it == s.path_of.end()) return kTbxFolderNotFoundErr;
      volume = volume_of_letter(letter_of_path(it->second));
    }
  }
  if (!is_volume(volume)) return kTbxNoSuchVolumeErr;
  std::string path;
  if (folder_id == 0 || folder_id == kTbxRootFolderId || folder_id == kTbxRootParentId) {
    path = volume_root(volume);
  } else {
    auto it = s.path_of.find(folder_id);
    if (it == s.path_of.end()) return kTbxFolderNotFoundErr;
    path = it->second;
    // An id must agree with the volume named beside it: an id made for a folder on D: is refused
    // together with volume -3.
    if (letter_of_path(path) != letter_of_volume(volume)) return kTbxFolderNotFoundErr;
  }
  // The id table does not notice a folder being deleted or replaced by a file, so the disk has the
  // last word.
  if (!is_folder(path)) return kTbxFolderNotFoundErr;
  *out = path;
  return kTbxNoErr;
}

// A name of a location: one component, no separators, short enough for a FileLocation.
TbxResult name_component(const unsigned char* name, std::string* out) {
  // No name is a valid request that means the folder itself; calls that need a file refuse it on
  // their own.
  if (!name || name[0] == 0) {
    out->clear();
    return kTbxNoErr;
  }
  // The length byte can claim up to 255 characters, more than the name field of a FileLocation
  // takes.
  if (name[0] > kTbxFileLocationNameMax) return kTbxBadNameErr;
  std::string ansi(reinterpret_cast<const char*>(name + 1), name[0]);
  // The explicit length 3 puts the zero byte into the set. Without it a name with an embedded zero
  // would pass here and be cut short by the c_str() below. "." and ".." are refused because they
  // would lead out of the folder.
  if (ansi.find_first_of(std::string("/\\\0", 3)) != std::string::npos || ansi == "." ||
      ansi == "..")
    return kTbxBadNameErr;
  *out = plat::path_from_ansi(ansi.c_str());
  return kTbxNoErr;
}

// Writes a length byte and then the characters, with no zero at the end: "ab" becomes 2, 'a', 'b'.
// The limit must not exceed 255, the most the length byte can hold, and out needs one byte more
// than the limit.
TbxResult store_pstr(const std::string& ansi, unsigned char* out, size_t max) {
  if (ansi.size() > max) return kTbxBadNameErr;
  out[0] = static_cast<unsigned char>(ansi.size());
  std::memcpy(out + 1, ansi.data(), ansi.size());
  return kTbxNoErr;
}

// Stores the whole text or nothing: 255 characters need a size of 256 for the closing zero, and a
// smaller buffer is left untouched.
TbxResult store_text(const std::string& text, char* out, int32_t size) {
  if (!out || size <= 0) return kTbxParamErr;
  if (text.size() + 1 > static_cast<size_t>(size)) return kTbxNameTooLongErr;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return kTbxNoErr;
}

// A reference the layer makes holds the path in the program's code page, as the folder listing's
// do, or whole behind the mark when the code page cannot keep it (plat::ansi_from_path).
TbxResult write_ref(const std::string& posix, TbxFileRef* out) {
  if (!out) return kTbxParamErr;
  const std::string held = plat::tbx_native_path(posix);
  // A path that fills the field exactly is refused too, so a reference made here always has a
  // closing zero.
  if (held.size() >= sizeof out->path) return kTbxNameTooLongErr;
  // Clearing the tail makes two references to the same path equal byte for byte.
  std::memset(out->path, 0, sizeof out->path);
  std::memcpy(out->path, held.data(), held.size());
  return kTbxNoErr;
}

// Reads a reference back to a POSIX path, or "" when it holds none. The field comes from the
// program and may lack a closing zero, so it is copied to a buffer one byte longer.
std::string ref_path(const TbxFileRef* ref) {
  char buffer[kTbxFileRefSize + 1];
  std::memcpy(buffer, ref->path, kTbxFileRefSize);
  buffer[kTbxFileRefSize] = 0;
  // Behind the mark stands a POSIX path that skips the code page conversion. One that does not
  // begin with a slash is refused, since normalise would otherwise place it below the process's
  // working folder.
  if (buffer[0] == plat::kWholePathMark) return buffer[1] == '/' ? normalise(buffer + 1) : "";
  return plat::tbx_posix_path(buffer);
}

// The path handed to the program as text: refused when the code page would lose a letter of it.
TbxResult store_native_path(const std::string& posix, char* out, int32_t size) {
  if (!plat::tbx_code_page_keeps(posix)) return kTbxBadNameErr;
  return store_text(plat::tbx_native_path(posix), out, size);
}

// Builds the record in a local and copies it out at the end, so a name that is too long leaves
// *out as it was.
TbxResult location_of(const std::string& posix, FileLocation* out) {
  FileLocation file_location;
  int16_t volume;
  uint32_t parent;
  plat::tbx_location_of(posix, &volume, &parent);
  file_location.volume = volume;
  file_location.parentId = parent;
  // A drive's root is named by its letter, such as "C:", under the root-parent id;
  // tbx_location_path turns that pair back into the root.
  std::string name = parent == kTbxRootParentId ? std::string(1, letter_of_volume(volume)) + ":"
                                                : plat::ansi_from_path(base_of(posix));
  TbxResult r = store_pstr(name, file_location.name, kTbxFileLocationNameMax);
  if (r != kTbxNoErr) return r;
  *out = file_location;
  return kTbxNoErr;
}

// The file system's record of the file's type and creator; without one, the type its name's
// extension stands for, and then what a resource file's own header records: a copied library
// loses the first and often has no extension.
TbxFileInfo kind_of_file(const std::string& posix, TQZFile* f) {
  TbxFileInfo result;
  TQZFileInfo info;
  if (f->GetFileInfo(&info) == kQZNoErr) {
    result.type = info.type;
    result.creator = info.creator;
  }
  // Type 0 stands for "not known" throughout, so each source is asked just when the ones before it
  // gave 0.
  if (result.type == 0) result.type = tbx_file_type_for_extension(f->GetExtension().StrGet());
  if (result.type == 0) {
    uint32_t type = 0, creator = 0;
    if (plat::ResourceFile::peek_file_kind(posix, &type, &creator) && type != 0) {
      result.type = type;
      // A creator from the file system's record is kept even when the type had to come from the
      // header.
      if (result.creator == 0) result.creator = creator;
    }
  }
  return result;
}

// Gives 0 both when the type is unknown and when the file object could not be made; callers cannot
// tell the two apart.
uint32_t type_of_file(const std::string& posix) {
  TQZFile* f = TQZFile::Create(TQZStringUTF8(posix.c_str()));
  if (!f) return 0;
  const uint32_t type = kind_of_file(posix, f).type;
  f->Dispose();
  return type;
}

TbxResult file_info_of(const std::string& posix, TbxFileInfo* out) {
  if (!out) return kTbxParamErr;
  if (!exists(posix)) return kTbxFileNotFoundErr;
  TQZFile* f = TQZFile::Create(TQZStringUTF8(posix.c_str()));
  if (!f) return kTbxMemFullErr;
  *out = kind_of_file(posix, f);
  f->Dispose();
  return kTbxNoErr;
}

// Reads the present record before changing it, so that fields other than the type, the creator and
// the time go back as they were read.
TbxResult store_file_info(const std::string& posix, uint32_t type, uint32_t creator) {
  TQZFile* f = TQZFile::Create(TQZStringUTF8(posix.c_str()));
  if (!f) return kTbxMemFullErr;
  TQZFileInfo info;
  f->GetFileInfo(&info);
  info.type = type;
  info.creator = creator;
  info.modified = 0;  // keep the file's own time
  int32_t r = f->SetFileInfo(info);
  f->Dispose();
  return r == kQZNoErr ? kTbxNoErr : kTbxIoErr;
}

TbxResult location(int16_t volume, uint32_t folder_id, const unsigned char* name,
                   std::string* out) {
  return plat::tbx_location_path(volume, folder_id, name, out);
}

// Tests the granted access, so a fork opened with kTbxPermCurrent that fell back to reading counts
// as not writable.
bool writable(int8_t permission) {
  return permission == kTbxPermWrite || permission == kTbxPermReadWrite ||
         permission == kTbxPermSharedReadWrite;
}

// Opens a file and enters it under a new reference number. The lock is held from the name look-up
// to the entry in the fork table, so two threads cannot both pass the search for an existing
// writer.
TbxResult open_fork(int16_t volume, uint32_t folder_id, const unsigned char* name,
                    int8_t permission, int16_t* ref) {
  if (!ref) return kTbxParamErr;
  std::lock_guard lock(state().mutex);
  std::string path;
  TbxResult r = location(volume, folder_id, name, &path);
  if (r != kTbxNoErr) return r;
  // Without a name the path is the folder itself, which has no data fork.
  if (!name || name[0] == 0) return kTbxBadNameErr;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return kTbxFileNotFoundErr;
  if (S_ISDIR(st.st_mode)) return kTbxFileNotFoundErr;
  FileState& s = state();
  if (permission == kTbxPermWrite || permission == kTbxPermReadWrite) {
    // One writer at a time, unless both share: the second gets the first one's number.
    for (auto& [n, fork] : s.forks) {
      if (fork.path == path &&
          (fork.permission == kTbxPermWrite || fork.permission == kTbxPermReadWrite)) {
        *ref = n;
        // *ref is filled although the call fails. The number belongs to the first opener, so the
        // caller must not close it as its own.
        return kTbxOpenForWriteErr;
      }
    }
  }
  int flags = O_RDONLY;
  int8_t granted = permission;
  if (permission == kTbxPermWrite) flags = O_WRONLY;
  if (permission == kTbxPermReadWrite || permission == kTbxPermSharedReadWrite) flags = O_RDWR;
  int fd;
  // Asks for as much access as the file allows: reading and writing first, then reading alone when
  // the refusal was about permission or a read-only file system. Other failures, such as too many
  // open files, are reported and not retried. The access obtained is recorded so that later writes
  // are judged by it.
  if (permission == kTbxPermCurrent) {
    fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    granted = kTbxPermReadWrite;
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
      fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      granted = kTbxPermRead;
    }
  } else if (permission < kTbxPermCurrent || permission > kTbxPermSharedReadWrite) {
    return kTbxParamErr;
  } else {
    // O_CLOEXEC keeps the descriptor from passing to a program that this process starts.
    fd = open(path.c_str(), flags | O_CLOEXEC);
  }
  if (fd < 0) return plat::tbx_result_from_errno(errno);
  // The number is taken last, so that earlier failures have none to give back; if none is free,
  // the descriptor just opened has to be closed here.
  int16_t n = plat::tbx_allocate_file_reference();
  if (n == 0) {
    close(fd);
    return kTbxTooManyFilesErr;
  }
  s.forks[n] = OpenFork{fd, path, granted};
  *ref = n;
  return kTbxNoErr;
}

// The pointer leads into the map and holds until tbx_close_file erases the entry, so use it under
// the same lock that it was fetched under.
OpenFork* fork_of(int16_t ref) {
  FileState& s = state();
  auto it = s.forks.find(ref);
  return it == s.forks.end() ? nullptr : &it->second;
}

// Moves the descriptor's mark. A failed call leaves the mark where it was, because the target is
// computed before anything moves.
TbxResult seek(OpenFork* f, int16_t mode, int32_t offset) {
  off_t base;
  // The two low bits choose the origin; higher bits of the mode are ignored.
  switch (mode & 3) {
    case kTbxFsAtMark:
      // The offset is ignored here. tbx_set_file_position changes this mode to kTbxFsFromMark
      // before calling, so that its offset counts.
      return kTbxNoErr;
    case kTbxFsFromStart:
      base = 0;
      break;
    case kTbxFsFromLEOF: {
      struct stat st;
      if (fstat(f->fd, &st) != 0) return kTbxIoErr;
      base = st.st_size;
      break;
    }
    default:
      base = lseek(f->fd, 0, SEEK_CUR);
      break;
  }
  off_t target = base + offset;
  // A mark of 100 with an offset of -120 gives -20 and is refused. A target past the end is
  // accepted, as lseek allows it.
  if (target < 0) return kTbxPositionErr;
  if (lseek(f->fd, target, SEEK_SET) < 0) return kTbxPositionErr;
  return kTbxNoErr;
}

// Reads until the count is met or the file ends, since one read call may return less than asked.
// On return *count is what arrived: a request for 100 bytes with 30 left gives 30 and kTbxEofErr,
// and those 30 bytes are valid. A count of 0 succeeds even at the end of the file.
TbxResult read_fork(OpenFork* f, int32_t* count, void* buffer) {
  if (*count < 0 || (!buffer && *count > 0)) return kTbxParamErr;
  if (f->permission == kTbxPermWrite) return kTbxPermissionErr;
  int32_t done = 0;
  while (done < *count) {
    ssize_t n = read(f->fd, static_cast<char*>(buffer) + done, static_cast<size_t>(*count - done));
    if (n < 0) {
      // A signal that comes before any byte is read is no failure; the same part is asked for
      // again.
      if (errno == EINTR) continue;
      *count = done;
      return kTbxIoErr;
    }
    if (n == 0) break;
    done += static_cast<int32_t>(n);
  }
  bool short_read = done < *count;
  *count = done;
  return short_read ? kTbxEofErr : kTbxNoErr;
}

// Writes until all the bytes are out, since one write call may take just a part. After an error
// *count tells how many had already gone into the file, and the mark stands behind them.
TbxResult write_fork(OpenFork* f, int32_t* count, const void* buffer) {
  if (*count < 0 || (!buffer && *count > 0)) return kTbxParamErr;
  if (!writable(f->permission)) {
    *count = 0;
    // The count is cleared first, so a caller that looks at it alone does not take the request as
    // written.
    return kTbxWritePermissionErr;
  }
  int32_t done = 0;
  while (done < *count) {
    ssize_t n =
        write(f->fd, static_cast<const char*>(buffer) + done, static_cast<size_t>(*count - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      *count = done;
      return plat::tbx_result_from_errno(e);
    }
    done += static_cast<int32_t>(n);
  }
  *count = done;
  return kTbxNoErr;
}

// One row for each folder kind with a fixed place. A null user_dir selects the look-up among the
// base folders; otherwise the desktop's user folders are asked. The temporary folder has no row
// and is handled in special_folder_path.
struct SpecialFolder {
  uint32_t type;
  const char* variable;    // an absolute folder in this variable wins
  const char* below_home;  // else this folder below the home folder
  const char* user_dir;    // a user folder of the desktop: its name in user-dirs.dirs
};

// The special folders the program asks for, as the desktop's base and user folders name them.
constexpr SpecialFolder kSpecialFolders[] = {
    {kTbxDocumentsFolder, "XDG_DOCUMENTS_DIR", "Documents", "DOCUMENTS"},
    {kTbxDesktopFolder, "XDG_DESKTOP_DIR", "Desktop", "DESKTOP"},
    {kTbxAppSupportFolder, "XDG_DATA_HOME", ".local/share", nullptr},
    {kTbxPreferencesFolder, "XDG_CONFIG_HOME", ".config", nullptr},
};

// Where a special folder is, or will be once it is made.
TbxResult special_folder_path(int16_t domain, uint32_t type, std::string* out) {
  // The domain is checked for range and then plays no further part: each valid domain gives the
  // same folder.
  if (domain < kTbxOnSystemDisk || domain > kTbxClassicDomain) return kTbxParamErr;
  std::string path;
  if (type == kTbxTemporaryFolder) {
    path = plat::scratch_folder();
  } else {
    const SpecialFolder* entry = nullptr;
    for (const SpecialFolder& f : kSpecialFolders)
      if (f.type == type) entry = &f;
    if (!entry) return kTbxFileNotFoundErr;
    path = entry->user_dir ? plat::xdg_user_folder(entry->user_dir, entry->below_home)
                           : plat::xdg_base_folder(entry->variable, entry->below_home);
    // An empty answer must stop here, because normalise would pass it on as a successful empty
    // path.
    if (path.empty()) return kTbxFileNotFoundErr;
  }
  *out = normalise(path);
  return kTbxNoErr;
}

// Like special_folder_path, but the folder has to exist in the end: it is made when create is set,
// and its absence is an error otherwise.
TbxResult special_folder(int16_t domain, uint32_t type, bool create, std::string* out) {
  std::string path;
  if (TbxResult r = special_folder_path(domain, type, &path); r != kTbxNoErr) return r;
  if (!is_folder(path)) {
    if (!create) return kTbxFileNotFoundErr;
    TQZFile* f = TQZFile::Create(TQZStringUTF8(path.c_str()));
    if (!f) return kTbxMemFullErr;
    f->SetPath(TQZStringUTF8(path.c_str()), true);
    int32_t r = f->CreateFolder();
    f->Dispose();
    // The disk is asked again after the creation, so success is reported just when a folder really
    // stands at the path.
    if (r != kQZNoErr || !is_folder(path)) return kTbxAccessDeniedErr;
  }
  *out = path;
  return kTbxNoErr;
}

// Splits at spaces and tabs outside quotes. The quote marks are dropped and may stand inside a
// word: a"b c"d gives the one word "ab cd". There is no escape for a quote mark.
void parse_command_line(const char* line, std::vector<std::string>* words) {
  if (!line) return;
  std::string word;
  bool quoted = false, any = false;
  for (const char* p = line;; ++p) {
    char c = *p;
    if (c == '"') {
      quoted = !quoted;
      // Marks the word as begun even if nothing follows, so that "" yields an empty word and does
      // not vanish.
      any = true;
      continue;
    }
    // The closing zero ends the word even inside an open quote, so an unfinished quote keeps its
    // text.
    if (c == 0 || (!quoted && (c == ' ' || c == '\t'))) {
      if (any) words->push_back(word);
      word.clear();
      any = false;
      if (c == 0) break;
      continue;
    }
    word += c;
    any = true;
  }
}

}  // namespace

namespace plat {

TbxResult tbx_store_file_info(const std::string& posix, uint32_t type, uint32_t creator) {
  return store_file_info(posix, type, creator);
}

// Turns a path in the program's form into a normalised POSIX path; "" means it was null, empty or
// had lost a letter. The second normalise tidies what the look-up returns, so the result can be
// compared with stored paths.
std::string tbx_posix_path(const char* native) {
  if (!native || !*native || tbx_lost_letters(native)) return "";
  // Dots go before the case-insensitive look-up, so that it walks only folders that exist.
  return normalise(resolve_path(normalise(map_path(path_from_ansi(native)))));
}

// Recursive because public calls hold it while they call each other: tbx_resolve_path, for one,
// calls tbx_open_working_folder under the lock. A plain mutex would deadlock there.
std::recursive_mutex& tbx_file_system_mutex() {
  static std::recursive_mutex m;
  return m;
}

std::string tbx_native_path(const std::string& posix) { return ansi_from_path(posix); }

// Converts to the program's code page and back; a letter that the page cannot hold makes the two
// differ.
bool tbx_code_page_keeps(const std::string& posix) {
  return path_from_ansi(ansi_from_path(posix).c_str()) == posix;
}

// '?' and '*' cannot occur in a Win32 file name, and '?' is the usual substitute for a letter that
// a code page lacks. Either one means that the real name is gone.
bool tbx_lost_letters(const char* native) { return native && std::strpbrk(native, "?*") != nullptr; }

// The common way from volume, folder id and name to a path. The folder must exist but the named
// item need not, so that calls which create files can use it; those that need the item test for it
// themselves.
TbxResult tbx_location_path(int16_t volume, uint32_t folder_id, const unsigned char* name,
                            std::string* out) {
  std::lock_guard lock(state().mutex);
  std::string folder;
  TbxResult r = folder_path(volume, folder_id, &folder);
  if (r != kTbxNoErr) return r;
  // Any non-empty name gives the root here; the name is not compared with the drive's own.
  if (folder_id == kTbxRootParentId && name && name[0]) {
    // The parent of a root holds only the root itself, under the volume's name.
    *out = folder;
    return kTbxNoErr;
  }
  std::string component;
  r = name_component(name, &component);
  if (r != kTbxNoErr) return r;
  // A folder of "/" adds no second slash. The look-up then runs on the joined path, so the result
  // may carry the name as the disk spells it.
  std::string path = component.empty() ? folder : (folder == "/" ? "/" : folder + "/") + component;
  *out = normalise(resolve_path(path));
  return kTbxNoErr;
}

// The reverse of tbx_location_path: the volume and the id of the parent folder. With C: on "/",
// the path "/home" gives -3 and kTbxRootFolderId, and "/home/x" gives -3 and the id of "/home".
// Asking may enter the parent in the id tables.
void tbx_location_of(const std::string& posix, int16_t* volume, uint32_t* parent_id) {
  std::lock_guard lock(state().mutex);
  int16_t v = volume_of_letter(letter_of_path(posix));
  *volume = v;
  if (posix == volume_root(v)) {
    *parent_id = kTbxRootParentId;
    return;
  }
  *parent_id = id_for(parent_of(posix), v);
}

// The system's error numbers are folded into the fewer Toolbox results, so several of them share
// one. Whatever is not listed becomes kTbxIoErr. Pass errno before another system call can change
// it.
TbxResult tbx_result_from_errno(int error) {
  switch (error) {
    case 0:
      return kTbxNoErr;
    case ENOENT:
      return kTbxFileNotFoundErr;
    case ENOTDIR:
      return kTbxFolderNotFoundErr;
    case EEXIST:
      return kTbxDuplicateNameErr;
    case ENOTEMPTY:
    case EBUSY:
      return kTbxFileBusyErr;
    case EACCES:
    case EPERM:
      return kTbxPermissionErr;
    case EROFS:
      return kTbxVolumeLockedErr;
    case ENOSPC:
    case EDQUOT:
      return kTbxDiskFullErr;
    case EMFILE:
    case ENFILE:
      return kTbxTooManyFilesErr;
    case ENAMETOOLONG:
      return kTbxBadNameErr;
    case ENOMEM:
      return kTbxMemFullErr;
    default:
      return kTbxIoErr;
  }
}

// Hands out the lowest free number from 1 to 32767, or 0 when all are taken. A released number can
// come back at the next call, so a reference must not be used after it is closed.
int16_t tbx_allocate_file_reference() {
  FileState& s = state();
  std::lock_guard lock(s.mutex);
  for (int n = 1; n < 32768; ++n) {
    if (!s.used_refs[static_cast<size_t>(n)]) {
      s.used_refs[static_cast<size_t>(n)] = true;
      return static_cast<int16_t>(n);
    }
  }
  return 0;
}

void tbx_release_file_reference(int16_t ref) {
  FileState& s = state();
  std::lock_guard lock(s.mutex);
  // Zero and negative references are no entries of the table, and a negative one would index far
  // outside it.
  if (ref > 0) s.used_refs[static_cast<size_t>(ref)] = false;
}

}  // namespace plat

// --- Volumes, folders and working folders ---------------------------------------------------

int16_t tbx_open_working_folder(int16_t volume, uint32_t folder_id) {
  FileState& s = state();
  std::lock_guard lock(s.mutex);
  // The same volume and folder get the same reference again, so repeated opens do not use up the
  // table.
  for (size_t i = 0; i < s.working.size(); ++i)
    if (s.working[i] == std::make_pair(volume, folder_id))
      return static_cast<int16_t>(kFirstWorkingFolder + i);
  // 0 is never a working-folder reference, so it serves as the sign of a full table.
  if (s.working.size() >= static_cast<size_t>(kMaxWorkingFolders)) return 0;
  s.working.emplace_back(volume, folder_id);
  return static_cast<int16_t>(kFirstWorkingFolder + s.working.size() - 1);
}

// Explains any kind of reference by its range: 0 is the default folder, then come working folders,
// volumes, and open files by their number. An open file gives its parent folder, not the file. The
// resource files are asked when no data fork has the number.
TbxResult tbx_get_open_file_location(int16_t reference, int16_t* volume, uint32_t* folder_id) {
  if (!volume || !folder_id) return kTbxParamErr;
  FileState& s = state();
  std::lock_guard lock(s.mutex);
  if (reference == 0) {
    default_location(volume, folder_id);
    return kTbxNoErr;
  }
  if (is_working_folder(reference)) {
    auto [v, f] = s.working[static_cast<size_t>(reference - kFirstWorkingFolder)];
    *volume = v;
    *folder_id = f;
    return kTbxNoErr;
  }
  if (is_volume(reference)) {
    *volume = reference;
    *folder_id = kTbxRootFolderId;
    return kTbxNoErr;
  }
  std::string path;
  int8_t permission;
  if (OpenFork* f = fork_of(reference)) {
    path = f->path;
  } else if (!plat::tbx_resource_file_location(reference, &path, &permission)) {
    return kTbxRefNumErr;
  }
  plat::tbx_location_of(path, volume, folder_id);
  return kTbxNoErr;
}

// Without a name, tbx_location_path gives the folder itself.
TbxResult tbx_folder_path(uint32_t folder_id, int16_t volume, char* out, int32_t size) {
  std::string path;
  TbxResult r = plat::tbx_location_path(volume, folder_id, nullptr, &path);
  if (r != kTbxNoErr) return r;
  return store_native_path(path, out, size);
}

TbxResult tbx_get_folder_path(uint32_t folder_id, int16_t volume, char* out, int32_t size) {
  return tbx_folder_path(folder_id, volume, out, size);
}

// Each output may be null. The name buffer must hold 256 bytes, as no size is passed.
TbxResult tbx_get_default_volume(char* name, int16_t* volume, uint32_t* folder_id) {
  std::lock_guard lock(state().mutex);
  int16_t v;
  uint32_t f;
  default_location(&v, &f);
  if (volume) *volume = v;
  if (folder_id) *folder_id = f;
  if (name) {
    // The volume and folder id are already stored at this point, so they are valid even when the
    // name is refused.
    if (!plat::tbx_code_page_keeps(default_folder())) return kTbxBadNameErr;
    std::string text = plat::tbx_native_path(default_folder());
    // The folder text ends in a slash so that a file name can be appended; the root already ends
    // in one.
    if (text != "/") text += "/";
    return store_text(text, name, 256);
  }
  return kTbxNoErr;
}

TbxResult tbx_get_default_folder(const char*, int16_t* volume, uint32_t* folder_id) {
  if (!volume || !folder_id) return kTbxParamErr;
  std::lock_guard lock(state().mutex);
  default_location(volume, folder_id);
  return kTbxNoErr;
}

TbxResult tbx_set_default_folder(const char* path, int16_t volume, uint32_t folder_id) {
  std::lock_guard lock(state().mutex);
  std::string folder;
  // A path, when given, wins over the volume and folder id.
  if (path && *path) {
    folder = plat::tbx_posix_path(path);
    if (!is_folder(folder)) return kTbxFolderNotFoundErr;
  } else {
    TbxResult r = plat::tbx_location_path(volume, folder_id, nullptr, &folder);
    if (r != kTbxNoErr) return r;
  }
  // Set after the checks, so a failed call keeps the former default.
  state().default_folder = folder;
  return kTbxNoErr;
}

TbxResult tbx_get_current_folder(char* out, int32_t size) {
  FileState& s = state();
  std::lock_guard lock(s.mutex);
  TbxGlobalsTable* g = tbx_program_globals();
  std::string folder;
  // The program's globals hold the volume with its sign turned: drive C:, -3 here, is stored as 3.
  // A value of 0 means that no dialog folder has been set.
  if (g && g->dialogFolderVolume && g->dialogFolderId && *g->dialogFolderVolume != 0) {
    TbxResult r = plat::tbx_location_path(static_cast<int16_t>(-*g->dialogFolderVolume),
                                          *g->dialogFolderId, nullptr, &folder);
    // A special folder that is named but not made yet is where the dialogs start all the same;
    // one removed since the dialogs were last there gives way to the nearest folder above it,
    // so that a save is offered beside where the document was, not in the program's own folder.
    auto named = s.path_of.find(*g->dialogFolderId);
    if (r == kTbxFolderNotFoundErr && named != s.path_of.end()) {
      folder = named->second;
      if (!s.named_folders.count(folder))
        while (!is_folder(folder) && folder != "/") folder = parent_of(folder);
    } else if (r != kTbxNoErr) {
      return r;
    }
  } else {
    folder = s.current_folder.empty() ? default_folder() : s.current_folder;
  }
  return store_native_path(folder, out, size);
}

TbxResult tbx_set_current_folder(const char* path) {
  FileState& s = state();
  std::lock_guard lock(s.mutex);
  std::string folder = plat::tbx_posix_path(path);
  // The conversion gives "" for a null path, an empty one and one with a lost letter, and all
  // three end here.
  if (folder.empty()) return kTbxParamErr;
  if (!is_folder(folder)) return kTbxFolderNotFoundErr;
  // Kept here as well as in the globals, so that tbx_get_current_folder has an answer when the
  // program gives no globals.
  s.current_folder = folder;
  TbxGlobalsTable* g = tbx_program_globals();
  if (g && g->dialogFolderVolume && g->dialogFolderId) {
    int16_t volume = volume_of_letter(letter_of_path(folder));
    *g->dialogFolderVolume = static_cast<int16_t>(-volume);
    *g->dialogFolderId = id_for(folder, volume);
  }
  return kTbxNoErr;
}

TbxResult tbx_find_folder(int16_t domain, uint32_t folder_type, bool create, TbxFileRef* out) {
  if (!out) return kTbxParamErr;
  std::string path;
  TbxResult r = special_folder(domain, folder_type, create, &path);
  if (r != kTbxNoErr) return r;
  return write_ref(path, out);
}

TbxResult tbx_find_special_folder(int16_t domain, uint32_t folder_type, bool create,
                                  int16_t* volume, uint32_t* folder_id) {
  if (!volume || !folder_id) return kTbxParamErr;
  std::lock_guard lock(state().mutex);
  std::string path;
  TbxResult r = special_folder(domain, folder_type, create, &path);
  if (r != kTbxNoErr) return r;
  *volume = volume_of_letter(letter_of_path(path));
  *folder_id = id_for(path, *volume);
  return kTbxNoErr;
}

// Tells where the folder belongs without asking whether it exists, unlike tbx_find_special_folder.
TbxResult tbx_special_folder_path(int16_t domain, uint32_t folder_type, char* out, int32_t size) {
  if (!out) return kTbxParamErr;
  std::lock_guard lock(state().mutex);
  std::string path;
  TbxResult r = special_folder_path(domain, folder_type, &path);
  if (r != kTbxNoErr) return r;
  return store_native_path(path, out, size);
}

TbxResult tbx_locate_special_folder(int16_t domain, uint32_t folder_type, int16_t* volume,
                                    uint32_t* folder_id) {
  if (!volume || !folder_id) return kTbxParamErr;
  std::lock_guard lock(state().mutex);
  std::string path;
  TbxResult r = special_folder_path(domain, folder_type, &path);
  if (r != kTbxNoErr) return r;
  // Remembered so that tbx_get_current_folder leaves this folder as it is, even before it is made,
  // and does not climb to one above it.
  state().named_folders.insert(path);
  *volume = volume_of_letter(letter_of_path(path));
  *folder_id = id_for(path, *volume);
  return kTbxNoErr;
}

// --- FileLocations, FileRefs and paths -------------------------------------------------------

TbxResult tbx_make_file_spec_in_folder(int16_t volume, uint32_t folder_id,
                                       const unsigned char* name, FileLocation* out) {
  if (!out) return kTbxParamErr;
  std::lock_guard lock(state().mutex);
  std::string path;
  TbxResult r = plat::tbx_location_path(volume, folder_id, name, &path);
  if (r != kTbxNoErr) return r;
  bool found = exists(path);
  // For an existing file the record takes the name from the resolved path, which can differ in
  // case from the name asked for.
  if (found) return location_of(path, out);
  // A missing file: its folder as given, its name as asked.
  FileLocation file_location;
  int16_t volume_of_path;
  uint32_t parent;  // the packed record's field is not aligned for a pointer
  plat::tbx_location_of(path, &volume_of_path, &parent);
  file_location.volume = volume_of_path;
  file_location.parentId = parent;
  // The length was checked by name_component. A null or empty name does not come this far, since
  // it resolves to the folder, which was just found to exist. The filled record goes out with
  // kTbxFileNotFoundErr, so the caller can use it to create the file.
  std::memcpy(file_location.name, name, static_cast<size_t>(name[0]) + 1);
  *out = file_location;
  return kTbxFileNotFoundErr;
}

TbxResult tbx_make_fsspec(int16_t volume, uint32_t folder_id, const unsigned char* name,
                          FileLocation* out) {
  return tbx_make_file_spec_in_folder(volume, folder_id, name, out);
}

// Runs each step just while the result is still good, so that every outcome is also left in
// block->result.
TbxResult tbx_make_file_ref(TbxMakeRefBlock* block) {
  if (!block) return kTbxParamErr;
  std::string path;
  TbxResult r = block->ref
                    ? plat::tbx_location_path(block->volume, block->folderId, block->name, &path)
                    : kTbxParamErr;
  if (r == kTbxNoErr && !exists(path)) r = kTbxFileNotFoundErr;
  if (r == kTbxNoErr) r = write_ref(path, block->ref);
  return block->result = r;
}

TbxResult tbx_make_ref_in_folder(const TbxFileRef* folder, int32_t name_length,
                                 const uint16_t* name, TbxFileRef* out) {
  if (!folder || !out || (!name && name_length > 0) || name_length < 0) return kTbxParamErr;
  // The limit counts UTF-16 units, before the conversion to UTF-8.
  if (name_length > 255) return kTbxNameTooLongErr;
  // An invalid reference gives an empty path, which the folder test then refuses.
  std::string base = ref_path(folder);
  if (!is_folder(base)) return kTbxFolderNotFoundErr;
  std::u16string units(reinterpret_cast<const char16_t*>(name), static_cast<size_t>(name_length));
  std::string component = plat::to_utf8(plat::from_utf16(units));
  // The name must be one component: a slash or ".." would reach outside the given folder.
  if (component.empty() || component.find('/') != std::string::npos || component == "." ||
      component == "..")
    return kTbxBadNameErr;
  std::string path = normalise(plat::resolve_path((base == "/" ? "" : base) + "/" + component));
  if (!exists(path)) return kTbxFileNotFoundErr;
  return write_ref(path, out);
}

// Unlike tbx_make_file_spec_in_folder, this gives nothing for a missing file: a reference is
// written just for an item that exists.
TbxResult tbx_file_spec_to_ref(const FileLocation* file_location, TbxFileRef* out) {
  if (!file_location || !out) return kTbxParamErr;
  std::string path;
  TbxResult r = plat::tbx_location_path(file_location->volume, file_location->parentId, file_location->name, &path);
  if (r != kTbxNoErr) return r;
  if (!exists(path)) return kTbxFileNotFoundErr;
  return write_ref(path, out);
}

TbxResult tbx_path_to_file_ref(const char* path, TbxFileRef* out, uint8_t* is_folder_out) {
  if (!path || !out) return kTbxParamErr;
  // Tested apart from the conversion, which would answer "" and so turn a bad name into
  // kTbxParamErr.
  if (plat::tbx_lost_letters(path)) return kTbxBadNameErr;
  std::string posix = plat::tbx_posix_path(path);
  if (posix.empty()) return kTbxParamErr;
  struct stat st;
  if (stat(posix.c_str(), &st) != 0) return kTbxFileNotFoundErr;
  TbxResult r = write_ref(posix, out);
  if (r == kTbxNoErr && is_folder_out) *is_folder_out = S_ISDIR(st.st_mode) ? 1 : 0;
  return r;
}

// The last component may be missing, since a file about to be saved needs a location too; its
// folder must exist.
TbxResult tbx_path_to_file_location(const char* path, FileLocation* out, void*) {
  if (!path || !out) return kTbxParamErr;
  if (plat::tbx_lost_letters(path)) return kTbxBadNameErr;
  std::string posix = plat::tbx_posix_path(path);
  if (posix.empty()) return kTbxParamErr;
  if (!is_folder(parent_of(posix))) return kTbxFolderNotFoundErr;
  return location_of(posix, out);
}

TbxResult tbx_path_to_typed_file_location(const char* path, uint32_t* type, int16_t* volume,
                                      uint32_t* folder_id, unsigned char* name) {
  if (!type || !volume || !folder_id || !name) return kTbxParamErr;
  FileLocation file_location;
  TbxResult r = tbx_path_to_file_location(path, &file_location, nullptr);
  if (r != kTbxNoErr) return r;
  std::string posix = plat::tbx_posix_path(path);
  // The location alone does not need the file, but its type can be read just from one that exists.
  if (!exists(posix)) return kTbxFileNotFoundErr;
  *type = type_of_file(posix);
  *volume = file_location.volume;
  *folder_id = file_location.parentId;
  // Copies the length byte and the characters, so name needs room for kTbxFileLocationNameMax + 1
  // bytes.
  std::memcpy(name, file_location.name, static_cast<size_t>(file_location.name[0]) + 1);
  return kTbxNoErr;
}

TbxResult tbx_path_to_folder_ref(const char* path, TbxFileRef* out) {
  if (!path || !out) return kTbxParamErr;
  if (plat::tbx_lost_letters(path)) return kTbxBadNameErr;
  std::string posix = plat::tbx_posix_path(path);
  if (posix.empty()) return kTbxParamErr;
  // Tells a path that leads to a file, not a folder, from one that leads nowhere.
  if (!is_folder(posix)) return exists(posix) ? kTbxFolderNotFoundErr : kTbxFileNotFoundErr;
  return write_ref(posix, out);
}

// Turns a path into the older reply of working folder and name. The reply is cleared first and
// filled from a local at the end, so after a failure its fields are those of a fresh record.
TbxResult tbx_resolve_path(const char* path, TbxFileReply* reply) {
  if (!reply) return kTbxParamErr;
  *reply = TbxFileReply{};
  if (!path) return kTbxParamErr;
  // A dropped file or one on the command line reaches the program in its code page: a name with
  // a lost letter would be taken for another file, or for none.
  if (plat::tbx_lost_letters(path)) return kTbxBadNameErr;
  std::lock_guard lock(state().mutex);
  std::string posix = plat::tbx_posix_path(path);
  if (posix.empty() || !exists(posix) || is_folder(posix)) return kTbxFileNotFoundErr;
  int16_t volume;
  uint32_t parent;
  plat::tbx_location_of(posix, &volume, &parent);
  TbxFileReply r;
  if (store_pstr(plat::ansi_from_path(base_of(posix)), r.name, kTbxFileLocationNameMax) != kTbxNoErr)
    return kTbxBadNameErr;
  // The folder becomes a working folder, which takes a slot of the table unless the same folder
  // has one already.
  r.workingFolder = tbx_open_working_folder(volume, parent);
  if (r.workingFolder == 0) return kTbxTooManyFilesErr;
  r.type = type_of_file(posix);
  r.good = 1;
  *reply = r;
  return kTbxNoErr;
}

TbxResult tbx_file_ref_to_path(const TbxFileRef* ref, char* out, int32_t size) {
  if (!ref || !out) return kTbxParamErr;
  std::string posix = ref_path(ref);
  if (posix.empty()) return kTbxParamErr;
  return store_native_path(posix, out, size);
}

TbxResult tbx_ref_to_path(const TbxFileRef* ref, char* out, int32_t size) {
  return tbx_file_ref_to_path(ref, out, size);
}

TbxResult tbx_check_file_ref(const TbxFileRef* ref) {
  if (!ref) return kTbxParamErr;
  std::string posix = ref_path(ref);
  if (posix.empty()) return kTbxParamErr;
  return exists(posix) ? kTbxNoErr : kTbxFileNotFoundErr;
}

// Fills just what is asked for: the fields of info selected by the bits of which, and the location
// and parent when their pointers are given. Fields not selected keep their former values.
TbxResult tbx_get_catalog_info(const TbxFileRef* ref, uint32_t which, TbxCatalogInfo* info,
                               FileLocation* file_location, TbxFileRef* parent) {
  if (!ref) return kTbxParamErr;
  std::lock_guard lock(state().mutex);
  std::string posix = ref_path(ref);
  if (posix.empty()) return kTbxParamErr;
  struct stat st;
  if (stat(posix.c_str(), &st) != 0) return plat::tbx_result_from_errno(errno);
  int16_t volume;
  uint32_t parent_id;
  plat::tbx_location_of(posix, &volume, &parent_id);
  if (info) {
    if (which & kTbxCatInfoNodeFlags) info->nodeFlags = S_ISDIR(st.st_mode) ? kTbxNodeIsFolder : 0;
    if (which & kTbxCatInfoVolume) info->volume = volume;
    if (which & kTbxCatInfoParentId) info->parentId = parent_id;
    if (which & kTbxCatInfoNodeId) info->nodeId = id_for(posix, volume);
    if (which & kTbxCatInfoDataSizes) {
      info->dataLogicalSize = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
      // st_blocks counts units of 512 bytes, whatever the file system's block size: 8 blocks are
      // 4096 bytes. The result can be smaller than the logical size for a file with holes.
      info->dataPhysicalSize = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_blocks) * 512;
    }
  }
  if (file_location) {
    TbxResult r = location_of(posix, file_location);
    if (r != kTbxNoErr) return r;
  }
  if (parent) {
    // A drive's root has no parent to name, so the caller gets a blank reference together with
    // success.
    if (parent_id == kTbxRootParentId) {
      *parent = TbxFileRef{};
    } else {
      TbxResult r = write_ref(parent_of(posix), parent);
      if (r != kTbxNoErr) return r;
    }
  }
  return kTbxNoErr;
}

// --- File information and volumes -----------------------------------------------------------

TbxResult tbx_get_file_info(int16_t volume, uint32_t folder_id, const unsigned char* name,
                            TbxFileInfo* out) {
  if (!out) return kTbxParamErr;
  std::string path;
  TbxResult r = location(volume, folder_id, name, &path);
  if (r != kTbxNoErr) return r;
  return file_info_of(path, out);
}

TbxResult tbx_get_file_info(const FileLocation* file_location, TbxFileInfo* out) {
  if (!file_location) return kTbxParamErr;
  return tbx_get_file_info(file_location->volume, file_location->parentId, file_location->name, out);
}

TbxResult tbx_set_file_info(int16_t volume, uint32_t folder_id, const unsigned char* name,
                            const TbxFileInfo* info) {
  if (!info) return kTbxParamErr;
  std::string path;
  TbxResult r = location(volume, folder_id, name, &path);
  if (r != kTbxNoErr) return r;
  // Type and creator belong to files; a folder is refused as if it were not found.
  if (!exists(path) || is_folder(path)) return kTbxFileNotFoundErr;
  return store_file_info(path, info->type, info->creator);
}

TbxResult tbx_set_file_info(const FileLocation* file_location, const TbxFileInfo* info) {
  if (!file_location) return kTbxParamErr;
  return tbx_set_file_info(file_location->volume, file_location->parentId, file_location->name, info);
}

TbxResult tbx_get_volume_info(int16_t volume, TbxVolumeInfoBlock* out) {
  if (!out) return kTbxParamErr;
  out->volume = volume;
  return tbx_pb_get_volume_info(out);
}

// --- Data forks -------------------------------------------------------------------------------

TbxResult tbx_create_file(int16_t volume, uint32_t folder_id, const unsigned char* name,
                          uint32_t creator, uint32_t type) {
  std::string path;
  TbxResult r = location(volume, folder_id, name, &path);
  if (r != kTbxNoErr) return r;
  if (!name || name[0] == 0) return kTbxBadNameErr;
  // O_EXCL makes the test for an existing file and the creation one step: an existing file stays
  // untouched and gives kTbxDuplicateNameErr.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return plat::tbx_result_from_errno(errno);
  close(fd);
  store_file_info(path, type, creator);  // a file system without extended attributes keeps none
  return kTbxNoErr;
}

TbxResult tbx_create_file_by_location(const FileLocation* file_location, uint32_t creator, uint32_t type, int16_t) {
  if (!file_location) return kTbxParamErr;
  return tbx_create_file(file_location->volume, file_location->parentId, file_location->name, creator, type);
}

// Deletes a file or an empty folder. One open here as a data fork or a resource file is refused as
// busy, although POSIX would allow the removal.
TbxResult tbx_delete_file(int16_t volume, uint32_t folder_id, const unsigned char* name) {
  std::lock_guard lock(state().mutex);
  std::string path;
  TbxResult r = location(volume, folder_id, name, &path);
  if (r != kTbxNoErr) return r;
  if (!name || name[0] == 0) return kTbxBadNameErr;
  for (auto& [n, fork] : state().forks)
    if (fork.path == path) return kTbxFileBusyErr;
  if (plat::tbx_resource_file_is_open(path)) return kTbxFileBusyErr;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return kTbxFileNotFoundErr;
  // rmdir refuses a folder that still has entries, which reaches the caller as kTbxFileBusyErr.
  int rc = S_ISDIR(st.st_mode) ? rmdir(path.c_str()) : unlink(path.c_str());
  return rc == 0 ? kTbxNoErr : plat::tbx_result_from_errno(errno);
}

TbxResult tbx_open_data_fork(int16_t volume, uint32_t folder_id, const unsigned char* name,
                             int8_t permission, int16_t* ref) {
  return open_fork(volume, folder_id, name, permission, ref);
}

TbxResult tbx_open_file(int16_t volume, uint32_t folder_id, const unsigned char* name,
                        int8_t permission, int16_t* ref) {
  return open_fork(volume, folder_id, name, permission, ref);
}

TbxResult tbx_read_file(int16_t ref, int32_t* count, void* buffer) {
  if (!count) return kTbxParamErr;
  std::lock_guard lock(state().mutex);
  OpenFork* f = fork_of(ref);
  if (!f) return kTbxRefNumErr;
  return read_fork(f, count, buffer);
}

TbxResult tbx_write_file(int16_t ref, int32_t* count, const void* buffer) {
  if (!count) return kTbxParamErr;
  std::lock_guard lock(state().mutex);
  OpenFork* f = fork_of(ref);
  if (!f) return kTbxRefNumErr;
  return write_fork(f, count, buffer);
}

// The entry and its number go even when close reports an error; keeping them would invite a second
// close, which could hit a descriptor opened in the meantime.
TbxResult tbx_close_file(int16_t ref) {
  FileState& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.forks.find(ref);
  if (it == s.forks.end()) return kTbxRefNumErr;
  int rc = close(it->second.fd);
  s.forks.erase(it);
  plat::tbx_release_file_reference(ref);
  return rc == 0 ? kTbxNoErr : kTbxIoErr;
}

TbxResult tbx_set_eof(int16_t ref, int32_t length) {
  std::lock_guard lock(state().mutex);
  OpenFork* f = fork_of(ref);
  if (!f) return kTbxRefNumErr;
  if (length < 0) return kTbxParamErr;
  if (!writable(f->permission)) return kTbxWritePermissionErr;
  // Shortens or lengthens the file; added bytes read as zero. The mark does not move and can end
  // up past the new end.
  return ftruncate(f->fd, length) == 0 ? kTbxNoErr : plat::tbx_result_from_errno(errno);
}

TbxResult tbx_get_eof(int16_t ref, int32_t* length) {
  if (!length) return kTbxParamErr;
  std::lock_guard lock(state().mutex);
  OpenFork* f = fork_of(ref);
  if (!f) return kTbxRefNumErr;
  struct stat st;
  if (fstat(f->fd, &st) != 0) return kTbxIoErr;
  // The program's lengths are 32-bit signed, so a file above 2147483647 bytes gives an error, not
  // a wrapped number.
  if (st.st_size > INT32_MAX) return kTbxPositionErr;
  *length = static_cast<int32_t>(st.st_size);
  return kTbxNoErr;
}

TbxResult tbx_set_file_position(int16_t ref, int16_t mode, int32_t offset) {
  std::lock_guard lock(state().mutex);
  OpenFork* f = fork_of(ref);
  if (!f) return kTbxRefNumErr;
  // A plain kTbxFsAtMark would make seek ignore the offset. Turned into kTbxFsFromMark, a mark of
  // 100 with an offset of 20 gives 120.
  return seek(f, mode == kTbxFsAtMark ? kTbxFsFromMark : mode, offset);
}

TbxResult tbx_get_file_position(int16_t ref, int32_t* position) {
  if (!position) return kTbxParamErr;
  std::lock_guard lock(state().mutex);
  OpenFork* f = fork_of(ref);
  if (!f) return kTbxRefNumErr;
  off_t at = lseek(f->fd, 0, SEEK_CUR);
  if (at < 0 || at > INT32_MAX) return kTbxPositionErr;
  *position = static_cast<int32_t>(at);
  return kTbxNoErr;
}

// Tells whether the path still leads to the file that is open. A program that saves by renaming a
// new file over the old one leaves the descriptor on the old file, so device and inode are
// compared; a link count of 0 means the open file has no name left.
bool tbx_open_file_still_named(int16_t ref) {
  std::lock_guard lock(state().mutex);
  OpenFork* f = fork_of(ref);
  if (!f) return false;
  struct stat open_file;
  struct stat named_file;
  if (fstat(f->fd, &open_file) != 0 || open_file.st_nlink == 0) return false;
  if (stat(f->path.c_str(), &named_file) != 0) return false;
  return open_file.st_dev == named_file.st_dev && open_file.st_ino == named_file.st_ino;
}

// --- Parameter blocks -------------------------------------------------------------------------

namespace {

// The shared body of tbx_pb_read and tbx_pb_write: position, transfer, then report. If the
// positioning fails, nothing is transferred and actualCount stays 0.
TbxResult transfer(TbxFileParamBlock* pb, bool writing) {
  if (!pb) return kTbxParamErr;
  std::lock_guard lock(state().mutex);
  pb->actualCount = 0;
  OpenFork* f = fork_of(pb->refNum);
  if (!f) return pb->result = kTbxRefNumErr;
  TbxResult r = seek(f, pb->positionMode, pb->positionOffset);
  if (r == kTbxNoErr) {
    int32_t count = pb->requestCount;
    r = writing ? write_fork(f, &count, pb->buffer) : read_fork(f, &count, pb->buffer);
    pb->actualCount = count;
  }
  // The mark is reported after a failure too. It overwrites positionOffset, so a caller that uses
  // the block again with an offset must set that field anew.
  off_t at = lseek(f->fd, 0, SEEK_CUR);
  if (at >= 0 && at <= INT32_MAX) pb->positionOffset = static_cast<int32_t>(at);
  return pb->result = r;
}

}  // namespace

TbxResult tbx_pb_read(TbxFileParamBlock* pb, bool) { return transfer(pb, false); }
TbxResult tbx_pb_write(TbxFileParamBlock* pb, bool) { return transfer(pb, true); }

TbxResult tbx_pb_close(TbxFileParamBlock* pb, bool) {
  if (!pb) return kTbxParamErr;
  return pb->result = tbx_close_file(pb->refNum);
}

TbxResult tbx_pb_get_eof(TbxFileParamBlock* pb, bool) {
  if (!pb) return kTbxParamErr;
  return pb->result = tbx_get_eof(pb->refNum, &pb->endOfFile);
}

TbxResult tbx_pb_get_file_info(TbxFileParamBlock* pb, bool) {
  if (!pb) return kTbxParamErr;
  return pb->result = tbx_get_file_info(pb->volume, pb->folderId, pb->name, &pb->fileInfo);
}

// Describes an open file, data fork or resource file, by its reference. The length is read through
// the path, and is 0 when the path no longer leads anywhere or the size exceeds 32 bits.
TbxResult tbx_pb_get_fcb_info(TbxFcbInfoBlock* pb, bool) {
  if (!pb) return kTbxParamErr;
  std::lock_guard lock(state().mutex);
  std::string path;
  int8_t permission = kTbxPermRead;
  if (OpenFork* f = fork_of(pb->refNum)) {
    path = f->path;
    permission = f->permission;
  } else if (!plat::tbx_resource_file_location(pb->refNum, &path, &permission)) {
    return pb->result = kTbxRefNumErr;
  }
  plat::tbx_location_of(path, &pb->volume, &pb->parentId);
  pb->permission = permission;
  struct stat st;
  pb->endOfFile = stat(path.c_str(), &st) == 0 && st.st_size <= INT32_MAX
                      ? static_cast<int32_t>(st.st_size)
                      : 0;
  if (pb->name) {
    std::string name = plat::ansi_from_path(base_of(path));
    // Cut to fit, because store_pstr would refuse a longer name and leave the field unwritten.
    if (name.size() > kTbxFileLocationNameMax) name.resize(kTbxFileLocationNameMax);
    store_pstr(name, pb->name, kTbxFileLocationNameMax);
  }
  return pb->result = kTbxNoErr;
}

TbxResult tbx_pb_get_catalog_entry(TbxCatalogEntryBlock* pb, bool) {
  if (!pb) return kTbxParamErr;
  FileState& s = state();
  std::lock_guard lock(s.mutex);
  if (pb->index < 1) return pb->result = kTbxParamErr;
  std::string folder;
  TbxResult r = plat::tbx_location_path(pb->volume, pb->folderId, nullptr, &folder);
  if (r != kTbxNoErr) return pb->result = r;
  // Indexes above 1 use the names read at index 1, so files made or removed during a listing do
  // not shift the rest. Asking about another folder in between replaces the kept list.
  if (pb->index == 1 || folder != s.listed_folder) {
    DIR* d = opendir(folder.c_str());
    if (!d) return pb->result = plat::tbx_result_from_errno(errno);
    s.listing.clear();
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
        s.listing.push_back(e->d_name);
    closedir(d);
    // readdir promises no order; sorting gives the indexes a repeatable one.
    std::sort(s.listing.begin(), s.listing.end());
    s.listed_folder = folder;
  }
  // The program counts up until this result, which marks the end of the folder.
  if (static_cast<size_t>(pb->index) > s.listing.size()) return pb->result = kTbxFileNotFoundErr;
  std::string path =
      (folder == "/" ? "" : folder) + "/" + s.listing[static_cast<size_t>(pb->index - 1)];
  struct stat st;
  // The names may be older than the disk: an item removed since the list was read fails here, at
  // its own index.
  if (stat(path.c_str(), &st) != 0) return pb->result = plat::tbx_result_from_errno(errno);
  int16_t volume = volume_of_letter(letter_of_path(path));
  pb->nodeFlags = S_ISDIR(st.st_mode) ? kTbxNodeIsFolder : 0;
  pb->nodeId = id_for(path, volume);
  pb->dataSize = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  pb->type = pb->creator = 0;
  if (!S_ISDIR(st.st_mode)) {
    TbxFileInfo info;
    if (file_info_of(path, &info) == kTbxNoErr) {
      pb->type = info.type;
      pb->creator = info.creator;
    }
  }
  if (pb->name) {
    std::string name = plat::ansi_from_path(base_of(path));
    if (name.size() > 255) return pb->result = kTbxBadNameErr;
    store_pstr(name, pb->name, 255);
  }
  return pb->result = kTbxNoErr;
}

TbxResult tbx_pb_get_volume_info(TbxVolumeInfoBlock* pb, bool) {
  if (!pb) return kTbxParamErr;
  std::lock_guard lock(state().mutex);
  int16_t volume = pb->volume;
  // The default and working folders are first reduced to their volume. The block's own volume
  // field stays as the caller set it.
  if (volume == 0 || is_working_folder(volume)) {
    uint32_t folder;
    TbxResult r = tbx_get_open_file_location(volume, &volume, &folder);
    if (r != kTbxNoErr) return pb->result = r;
  }
  if (!is_volume(volume)) return pb->result = kTbxNoSuchVolumeErr;
  std::string root = volume_root(volume);
  struct statvfs vs;
  if (statvfs(root.c_str(), &vs) != 0) return pb->result = kTbxNoSuchVolumeErr;
  // Locked means the file system refuses writes; folder permissions are the files' business.
  bool locked = (vs.f_flag & ST_RDONLY) != 0;
  pb->attributes = locked ? kTbxVolumeLocked : 0;
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize; 1000 blocks of 4096
  // bytes give 4096000.
  pb->freeBytes = static_cast<uint64_t>(vs.f_bavail) * vs.f_frsize;
  pb->writableBytes = locked ? 0 : pb->freeBytes;
  if (pb->name) {
    std::string name = plat::tbx_native_path(root);
    if (name.size() > 255) name.resize(255);
    store_pstr(name, pb->name, 255);
  }
  return pb->result = kTbxNoErr;
}

TbxResult tbx_pb_flush_volume(TbxVolumeInfoBlock* pb, bool) {
  if (!pb) return kTbxParamErr;
  std::lock_guard lock(state().mutex);
  int16_t volume = pb->volume;
  if (volume == 0 || is_working_folder(volume)) {
    uint32_t folder;
    TbxResult r = tbx_get_open_file_location(volume, &volume, &folder);
    if (r != kTbxNoErr) return pb->result = r;
  }
  if (!is_volume(volume)) return pb->result = kTbxNoSuchVolumeErr;
  // Flushes the writable data forks opened through this layer whose path lies on the volume; files
  // held by other programs are not touched.
  for (auto& [n, fork] : state().forks)
    if (letter_of_path(fork.path) == letter_of_volume(volume) && writable(fork.permission))
      fsync(fork.fd);
  return pb->result = kTbxNoErr;
}

TbxResult tbx_pb_begin_folder_lookup(TbxFolderLookupBlock* pb) {
  if (!pb) return kTbxParamErr;
  pb->begun = true;
  return pb->result = kTbxNoErr;
}

// Turns a path into a volume and folder id within the block. Setting named is what lets
// tbx_pb_folder_info run afterwards.
TbxResult tbx_pb_folder_from_path(TbxFolderLookupBlock* pb) {
  if (!pb) return kTbxParamErr;
  if (!pb->path || !*pb->path) return pb->result = kTbxParamErr;
  std::lock_guard lock(state().mutex);
  std::string posix = plat::tbx_posix_path(pb->path);
  if (!is_folder(posix))
    return pb->result = exists(posix) ? kTbxFolderNotFoundErr : kTbxFileNotFoundErr;
  pb->volume = volume_of_letter(letter_of_path(posix));
  pb->folderId = id_for(posix, pb->volume);
  pb->named = true;
  return pb->result = kTbxNoErr;
}

// Checks that the folder found earlier is still there; the path itself is not handed out.
TbxResult tbx_pb_folder_info(TbxFolderLookupBlock* pb) {
  if (!pb) return kTbxParamErr;
  if (!pb->named) return pb->result = kTbxParamErr;
  std::string path;
  return pb->result = plat::tbx_location_path(pb->volume, pb->folderId, nullptr, &path);
}

TbxResult tbx_pb_end_folder_lookup(TbxFolderLookupBlock* pb) {
  if (!pb) return kTbxParamErr;
  // Ending a look-up needs a begin before it, and clearing the flag makes a second end fail.
  if (!pb->begun) return pb->result = kTbxParamErr;
  pb->begun = false;
  return pb->result = kTbxNoErr;
}

// --- Documents of the command line ----------------------------------------------------------

namespace {

// The exact length of 2 keeps "/p" a switch while "/pictures" stays a path.
bool is_print_switch(const std::string& w) {
  return w.size() == 2 && (w[0] == '/' || w[0] == '-') && (w[1] == 'p' || w[1] == 'P');
}

}  // namespace

std::vector<std::string> tbx_command_line_documents(const char* line) {
  std::vector<std::string> words, documents;
  parse_command_line(line, &words);
  // Words that start with '-' are dropped as switches, except a lone "-". Other words that start
  // with '/' are kept, since a POSIX path begins that way.
  for (const std::string& w : words)
    if (!is_print_switch(w) && !(w.size() > 1 && w[0] == '-')) documents.push_back(w);
  return documents;
}

// Gives the program its start-up documents as one block: a header, then the files one after
// another. With no documents there is still a block, with a count of 0; null means that the memory
// ran out.
TbxHandle tbx_get_app_files() {
  TbxInitRecord* init = tbx_init_record();
  std::vector<std::string> words;
  parse_command_line(init ? init->commandLine : nullptr, &words);
  TbxAppFilesHeader header;
  std::vector<TbxAppFile> files;
  for (const std::string& w : words) {
    if (is_print_switch(w)) {
      // The print switch applies to the whole list, wherever it stands on the line.
      header.message = kTbxAppFilesPrint;
      continue;
    }
    if (w.size() > 1 && w[0] == '-') continue;  // other switches are not documents
    TbxFileReply reply;
    // A word that leads to no file is left out without an error, so the count can be smaller than
    // the number of words.
    if (tbx_resolve_path(w.c_str(), &reply) != kTbxNoErr) continue;
    TbxAppFile file;
    file.workingFolder = reply.workingFolder;
    file.type = reply.type;
    std::memcpy(file.name, reply.name, sizeof file.name);
    files.push_back(file);
  }
  header.count = static_cast<int16_t>(files.size());
  int32_t size = static_cast<int32_t>(sizeof header + files.size() * sizeof(TbxAppFile));
  TbxHandle h = tbx_alloc_handle(size);
  if (!h) return nullptr;
  std::memcpy(*h, &header, sizeof header);
  if (!files.empty())
    std::memcpy(*h + sizeof header, files.data(), files.size() * sizeof(TbxAppFile));
  return h;
}
