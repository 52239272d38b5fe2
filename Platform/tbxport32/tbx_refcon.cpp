/*
 * Two hash maps in one process-wide registry translate between object pointers and 32-bit ids.
 * Registering and forgetting change both maps together, so each stays the inverse of the other.
 * Look-ups read one map and report an unknown id as null.
 */
#include "tbx_refcon.h"

#include <string>
#include <unordered_map>

#include "TbxWindowRecord.h"
#include "kernel_system.h"

namespace {

struct Registry {
  std::unordered_map<int32_t, void*> by_id;
  std::unordered_map<void*, int32_t> by_object;
  int32_t next_id = 1;
};

Registry& registry() {
  static Registry r;
  return r;
}

int32_t register_object(void* object) {
  Registry& r = registry();
  if (auto it = r.by_object.find(object); it != r.by_object.end()) return it->second;
  // Ids run upward and wrap past the 31-bit range, skipping 0 and ids still in use.
  int32_t id = r.next_id;
  while (id <= 0 || r.by_id.count(id)) id = id <= 0 ? 1 : id + 1;
  // Restarts at 1 after INT32_MAX, since adding one there would overflow a signed integer.
  r.next_id = id == INT32_MAX ? 1 : id + 1;
  r.by_id.emplace(id, object);
  r.by_object.emplace(object, id);
  return id;
}

}  // namespace

void SetRefConPtr(int32_t* slot, void* object) {
  if (!slot) return;
  *slot = object ? register_object(object) : 0;
}

int32_t GetRefConId(TbxWindowRecord* window) { return window ? window->refCon : 0; }

void* ResolveRefCon(int32_t id) {
  const Registry& r = registry();
  auto it = r.by_id.find(id);
  return it == r.by_id.end() ? nullptr : it->second;
}

void tbx_forget_refcon(void* object) {
  Registry& r = registry();
  auto it = r.by_object.find(object);
  if (it == r.by_object.end()) return;
  // The id is read through the other map's entry, so this erase has to come before that entry
  // goes.
  r.by_id.erase(it->second);
  r.by_object.erase(it);
}

void tbx_debug_message(const unsigned char* message) {
  if (!message) return;
  std::string text(reinterpret_cast<const char*>(message + 1), message[0]);
  text += '\n';
  OutputDebugStringA(text.c_str());
}
