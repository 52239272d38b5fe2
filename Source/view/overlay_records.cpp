#include "view/overlay_records.h"

#include <cstring>
#include <new>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/GuideRecord.h"
#include "document/tree/RulerState.h"
#include "tbx_memory.h"
#include "view/Guide.h"
#include "view/guides.h"

namespace {

constexpr int32_t kGuideHeadBytes = 8;
constexpr int32_t kGuideBytes = 12;

void put16(uint8_t* p, int16_t v) { std::memcpy(p, &v, 2); }
void put32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }
int16_t get16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
int32_t get32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void free_ring(ListHead& ring) {
  while (!list_head_empty(ring)) {
    ListNode* n = ring.next;
    list_unlink(*n);
    delete reinterpret_cast<Guide*>(n);
  }
}

}  // namespace

TbxHandle build_ruler_record(const canvas& c) {
  if (!c.rulers) return nullptr;
  TbxHandle h = tbx_alloc_handle_clear(kRulerRecordBytes);
  if (!h) return nullptr;
  auto* b = reinterpret_cast<uint8_t*>(*h);
  const RulerState& r = *c.rulers;
  b[0] = static_cast<uint8_t>(r.words[0] != 0);
  put16(b + 2, r.words[1]);
  put32(b + 4, r.words[2]);
  put32(b + 8, r.words[3]);
  return h;
}

void load_rulers(canvas* c, TbxHandle record) {
  if (!c || !c->rulers || !record || !*record || tbx_get_handle_size(record) < kRulerRecordBytes) return;
  const auto* b = reinterpret_cast<const uint8_t*>(*record);
  c->rulers->words[0] = b[0];
  c->rulers->words[1] = get16(b + 2);
  c->rulers->words[2] = static_cast<int16_t>(get32(b + 4));
  c->rulers->words[3] = static_cast<int16_t>(get32(b + 8));
}

TbxHandle build_guide_record(const canvas& c) {
  if (!c.guides) return nullptr;
  std::vector<const Guide*> rings[2];
  for (int k = 0; k < 2; ++k)
    for (const ListNode* n = c.guides->guides[k].next; n && n != &c.guides->guides[k]; n = n->next)
      rings[k].push_back(reinterpret_cast<const Guide*>(n));
  const int32_t count = static_cast<int32_t>(rings[0].size() + rings[1].size());
  TbxHandle h = tbx_alloc_handle_clear(kGuideHeadBytes + count * kGuideBytes);
  if (!h) return nullptr;
  auto* b = reinterpret_cast<uint8_t*>(*h);
  b[0] = c.guides->flags[0];
  b[1] = c.guides->flags[1];
  put16(b + 2, static_cast<int16_t>(rings[kVerticalGuides].size()));
  put16(b + 4, static_cast<int16_t>(rings[kHorizontalGuides].size()));
  uint8_t* at = b + kGuideHeadBytes;
  for (const auto& ring : rings)
    for (const Guide* g : ring) {
      put32(at, g->position);
      put32(at + 4, static_cast<int32_t>(g->colour));
      at[8] = g->locked;
      at += kGuideBytes;
    }
  return h;
}

void load_guides(canvas* c, TbxHandle record) {
  if (!c || !c->guides) return;
  free_ring(c->guides->guides[0]);
  free_ring(c->guides->guides[1]);
  if (!record || !*record) return;
  const int32_t size = tbx_get_handle_size(record);
  if (size < kGuideHeadBytes) return;
  const auto* b = reinterpret_cast<const uint8_t*>(*record);
  c->guides->flags[0] = b[0];
  c->guides->flags[1] = b[1];
  const int32_t counts[2] = {get16(b + 2), get16(b + 4)};
  const uint8_t* at = b + kGuideHeadBytes;
  for (int k = 0; k < 2; ++k)
    for (int32_t i = 0; i < counts[k]; ++i) {
      if (at + kGuideBytes > b + size) return;
      auto* g = new (std::nothrow) Guide;
      if (!g) return;
      g->position = get32(at);
      g->colour = static_cast<uint32_t>(get32(at + 4));
      g->locked = at[8];
      list_append(c->guides->guides[k], g->link);
      at += kGuideBytes;
    }
}
