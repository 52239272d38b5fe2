// The classes CoCreateInstance makes: the layers register each class's maker under its class
// identifier; no class lives outside the process.
#include <mutex>
#include <vector>

#include "win32_ole.h"

namespace plat {

namespace {

struct ClassEntry {
  CLSID clsid;
  ComClassMaker make;
};

struct ClassTable {
  std::mutex mutex;
  std::vector<ClassEntry> entries;
};

ClassTable& classes() {
  static auto* table = new ClassTable();
  return *table;
}

}  // namespace

bool register_com_class(REFCLSID clsid, ComClassMaker make) {
  if (!make) return false;
  ClassTable& t = classes();
  std::lock_guard lock(t.mutex);
  for (const ClassEntry& e : t.entries)
    if (e.clsid == clsid) return false;
  t.entries.push_back({clsid, make});
  return true;
}

}  // namespace plat

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Aggregation is not offered by any class of ours.
  if (outer) return CLASS_E_NOAGGREGATION;
  if (!(context & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)))
    return E_INVALIDARG;
  plat::ComClassMaker make = nullptr;
  {
    plat::ClassTable& t = plat::classes();
    std::lock_guard lock(t.mutex);
    for (const plat::ClassEntry& e : t.entries)
      if (e.clsid == clsid) make = e.make;
  }
  if (!make) return REGDB_E_CLASSNOTREG;
  return make(iid, out);
}
