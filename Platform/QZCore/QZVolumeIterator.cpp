/*
 * Reads a mount table once, when the iterator is created, and then hands out that snapshot entry
 * by entry. CreateFromTable filters the lines, measures each remaining mount and stores the
 * results; First rewinds the index and Next copies one entry and moves on. A volume mounted
 * afterwards shows up only in a newly created iterator.
 */
#include "QZVolumeIterator.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

bool is_pseudo(const std::string& type) {
  static const std::set<std::string> kPseudo = {
      "proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs", "pstore", "bpf",
      "debugfs", "tracefs", "configfs", "fusectl", "mqueue", "hugetlbfs", "autofs", "binfmt_misc",
      "rpc_pipefs", "nsfs", "efivarfs", "ramfs", "squashfs", "overlay", "tmpfs", "selinuxfs"};
  return kPseudo.count(type) != 0;
}

bool is_remote(const std::string& type) {
  static const std::set<std::string> kRemote = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "9p",
                                                "fuse.sshfs", "afs", "ceph", "glusterfs"};
  return kRemote.count(type) != 0;
}

// Mount tables escape blanks and a few other characters as \ooo.
std::string unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // The bound ensures that three characters follow the backslash. "\040" gives (0 * 8 + 4) * 8 +
    // 0 = 32, a blank; a backslash without three octal digits is copied as it stands.
    if (s[i] == '\\' && i + 3 < s.size()) {
      int v = 0;
      bool ok = true;
      for (size_t k = 1; k <= 3; ++k) {
        if (s[i + k] < '0' || s[i + k] > '7') ok = false;
        else v = v * 8 + (s[i + k] - '0');
      }
      if (ok) {
        out += static_cast<char>(v);
        i += 3;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

bool removable_device(const std::string& device) {
  // /dev/sdb1 -> /sys/class/block/sdb1/../removable, or the disk itself.
  if (device.rfind("/dev/", 0) != 0) return false;
  std::string name = device.substr(5);
  for (const std::string& path : {"/sys/class/block/" + name + "/removable",
                                  "/sys/class/block/" + name + "/../removable"}) {
    std::ifstream f(path);
    int v = 0;
    if (f >> v) return v == 1;
  }
  return false;
}

}  // namespace

TQZVolumeIterator* TQZVolumeIterator::Create() { return CreateFromTable("/proc/self/mounts"); }

// Returns null when the table cannot be opened. A table without usable lines still gives an
// iterator, whose First returns false.
TQZVolumeIterator* TQZVolumeIterator::CreateFromTable(const char* path) {
  std::ifstream table(path ? path : "");
  if (!table) return nullptr;
  auto* it = new (std::nothrow) TQZVolumeIterator();
  if (!it) return nullptr;
  std::set<std::string> seen;
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string device, mount, type, options;
    if (!(fields >> device >> mount >> type >> options)) continue;
    mount = unescape(mount);
    // The type is tested first, so a pseudo mount does not enter its path in seen and hide a real
    // file system mounted on the same path further down.
    if (is_pseudo(type) || !seen.insert(mount).second) continue;
    struct statvfs vs;
    if (statvfs(mount.c_str(), &vs) != 0) continue;  // gone, or closed to us
    TQZVolumeInfo info;
    info.name = TQZStringUTF8(mount);
    info.readOnly = (vs.f_flag & ST_RDONLY) != 0 || access(mount.c_str(), W_OK) != 0;
    info.remote = is_remote(type);
    info.removable = removable_device(device);
    info.freeBytes = info.readOnly ? 0 : static_cast<uint64_t>(vs.f_bavail) * vs.f_frsize;
    it->fVolumes.push_back(info);
  }
  return it;
}

bool TQZVolumeIterator::First(TQZVolumeInfo* info) {
  fIndex = 0;
  return Next(info);
}

bool TQZVolumeIterator::Next(TQZVolumeInfo* info) {
  // Validity is settled before the index moves, so More stays true for the last entry and turns
  // false on the call after it, which leaves *info untouched.
  fValid = fIndex < fVolumes.size();
  if (!fValid) return false;
  if (info) *info = fVolumes[fIndex];
  ++fIndex;
  return true;
}
