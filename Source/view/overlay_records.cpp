/*
 * Packs a canvas's ruler settings and guides into byte handles and unpacks them again. Multi-byte
 * fields pass through put_le and get_le, so the layout does not depend on the machine's byte
 * order, and each reader uses the same offsets as its builder. The readers fill records the canvas
 * already holds and do nothing when the record they need is absent.
 */
#include "view/overlay_records.h"

#include <new>

#include "document/tree/canvas.h"
#include "document/tree/GuideSet.h"
#include "document/tree/RulerRecord.h"
#include "tbx_memory.h"
#include "view/Guide.h"

namespace {

void put_le(uint8_t* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The bytes 0x34, 0x12 give 0x1234. The result is unsigned; a caller reading a signed field casts
// it to that field's width, which brings a negative origin or position back.
uint32_t get_le(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

// The next of an empty ring is the head itself, which gives 0; a null next also counts as empty.
int32_t ring_count(const ListHead& ring) {
  int32_t n = 0;
  for (const ListNode* node = ring.next; node && node != &ring; node = node->next) ++n;
  return n;
}

}  // namespace

TbxHandle build_rulers_resource(const canvas& c) {
  if (!c.rulers) return nullptr;
  TbxHandle h = tbx_alloc_handle_clear(kRulersResourceBytes);
  if (!h) return nullptr;
  auto* b = reinterpret_cast<uint8_t*>(*h);
  const RulerRecord& r = *c.rulers;
  b[0] = r.visible ? 1 : 0;
  b[1] = r.snap_to_ticks ? 1 : 0;
  put_le(b + 2, static_cast<uint16_t>(r.unit), 2);
  put_le(b + 4, static_cast<uint32_t>(r.origin_x), 4);
  put_le(b + 8, static_cast<uint32_t>(r.origin_y), 4);
  b[12] = c.guides && c.guides->visible ? 1 : 0;
  b[13] = c.guides && c.guides->snap ? 1 : 0;
  return h;
}

void read_rulers_resource(canvas* c, TbxHandle resource) {
  if (!c || !c->rulers || !resource || !*resource || tbx_get_handle_size(resource) < kRulersResourceBytes) return;
  const auto* b = reinterpret_cast<const uint8_t*>(*resource);
  RulerRecord& r = *c->rulers;
  r.visible = b[0] ? 1 : 0;
  r.snap_to_ticks = b[1] ? 1 : 0;
  r.unit = static_cast<int16_t>(get_le(b + 2, 2));
  r.origin_x = static_cast<int32_t>(get_le(b + 4, 4));
  r.origin_y = static_cast<int32_t>(get_le(b + 8, 4));
  if (c->guides) {
    c->guides->visible = b[12] ? 1 : 0;
    c->guides->snap = b[13] ? 1 : 0;
  }
}

TbxHandle build_guides_resource(const canvas& c) {
  if (!c.guides) return nullptr;
  // The stored counts are 16-bit: more guides than that cannot be kept.
  const int32_t vertical = ring_count(c.guides->vertical), horizontal = ring_count(c.guides->horizontal);
  if (vertical + horizontal > INT16_MAX) return nullptr;
  // The limit above also bounds this product: 32767 entries of 10 bytes come to 327670.
  TbxHandle h = tbx_alloc_handle_clear((vertical + horizontal) * kGuideEntryBytes);
  if (!h) return nullptr;
  auto* at = reinterpret_cast<uint8_t*>(*h);
  for (bool is_vertical : {true, false}) {
    const ListHead& ring = c.guides->ring(is_vertical);
    for (const ListNode* n = ring.next; n && n != &ring; n = n->next) {
      // The cast needs the ring link to be the first member of Guide.
      const auto* g = reinterpret_cast<const Guide*>(n);
      at[0] = is_vertical ? 1 : 0;
      put_le(at + 1, static_cast<uint32_t>(g->position), 4);
      put_le(at + 5, g->colour, 4);
      at[9] = g->locked ? 1 : 0;
      at += kGuideEntryBytes;
    }
  }
  return h;
}

void read_guides_resource(canvas* c, TbxHandle resource) {
  if (!c || !c->guides || !resource || !*resource) return;
  // A 37-byte resource gives 3 entries, and its last 7 bytes are not read.
  const int32_t entries = tbx_get_handle_size(resource) / kGuideEntryBytes;
  const auto* at = reinterpret_cast<const uint8_t*>(*resource);
  for (int32_t i = 0; i < entries; ++i, at += kGuideEntryBytes) {
    void* block = tbx_alloc_block(sizeof(Guide));
    if (!block) return;
    Guide* g = new (block) Guide;
    g->position = static_cast<int32_t>(get_le(at + 1, 4));
    g->colour = get_le(at + 5, 4);
    g->locked = at[9] ? 1 : 0;
    // Appending keeps the stored order within each ring; nothing is sorted here.
    list_append(c->guides->ring(at[0] != 0), g->link);
  }
}
