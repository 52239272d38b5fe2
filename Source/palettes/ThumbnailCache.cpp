/*
 * Stores thumbnails by key and then by size, with a separate map of composites by size, and
 * deletes them when they are replaced or forgotten. The constructor and destructor keep a
 * process-wide list of live caches up to date, which ForgetEverywhere() walks. A recorded frame
 * size is compared with the owner's to tell when the whole content is stale.
 */
#include "palettes/ThumbnailCache.h"

#include <algorithm>
#include <new>
#include <vector>

#include "document/tree/canvas.h"

namespace {

void delete_all(std::map<int16_t, CThumbnail*>& sizes) {
  for (auto& [size, thumbnail] : sizes) delete thumbnail;
  sizes.clear();
}

// A new size gets a null slot, which delete accepts. Filing the thumbnail already in the slot must
// not delete it, or the slot would keep a dangling pointer.
void file_under(std::map<int16_t, CThumbnail*>& sizes, CThumbnail* thumbnail, int16_t size) {
  CThumbnail*& slot = sizes[size];
  if (slot != thumbnail) delete slot;
  slot = thumbnail;
}

// Every cache alive, so that an item's thumbnails can be forgotten in the document that holds it.
// Never destroyed: documents may still go after the program's statics.
std::vector<ThumbnailCache*>& live_caches() {
  static auto* caches = new std::vector<ThumbnailCache*>;
  return *caches;
}

}  // namespace

ThumbnailCache::ThumbnailCache(canvas* owner) : owner_(owner) { live_caches().push_back(this); }

ThumbnailCache::~ThumbnailCache() {
  ForgetAllLayers();
  std::vector<ThumbnailCache*>& caches = live_caches();
  caches.erase(std::remove(caches.begin(), caches.end(), this), caches.end());
}

CThumbnail* ThumbnailCache::Find(const void* key, int16_t size) const {
  auto item = items_.find(key);
  if (item == items_.end()) return nullptr;
  auto found = item->second.find(size);
  return found == item->second.end() ? nullptr : found->second;
}

bool ThumbnailCache::IsMissing(const void* key, int16_t size) const {
  return key && (!Find(key, size) || frame_moved());
}

// A new cache has 0 by 0 recorded, so with an owner of any other size it counts as moved until
// follow_frame() runs; thumbnails filed before that are reported missing and then deleted by it.
// Without an owner nothing is compared.
bool ThumbnailCache::frame_moved() const {
  return owner_ && (owner_->height != frame_height_ || owner_->width != frame_width_);
}

// Canvas Size, a crop, a resize: every thumbnail was laid out for the old size, the layers'
// too, which kept their pixels.
void ThumbnailCache::follow_frame() {
  if (!frame_moved()) return;
  ForgetAllLayers();
  frame_height_ = owner_->height;
  frame_width_ = owner_->width;
}

void ThumbnailCache::Insert(CThumbnail* thumbnail, const void* key, int16_t size) {
  if (thumbnail) file_under(items_[key], thumbnail, size);
}

CThumbnail* ThumbnailCache::FindComposite(int16_t size) const {
  auto found = composites_.find(size);
  return found == composites_.end() ? nullptr : found->second;
}

void ThumbnailCache::InsertComposite(CThumbnail* thumbnail, int16_t size) {
  if (thumbnail) file_under(composites_, thumbnail, size);
}

void ThumbnailCache::ForgetLayer(const void* key) {
  if (!key) return;
  auto item = items_.find(key);
  // The key stays in items_ with an empty size map: Find() returns null for it, while ItemCount()
  // still counts it.
  if (item != items_.end()) delete_all(item->second);
}

void ThumbnailCache::ForgetComposite() { delete_all(composites_); }

void ThumbnailCache::ForgetAllLayers() {
  for (auto& [key, sizes] : items_) delete_all(sizes);
  items_.clear();
  ForgetComposite();
}

void ThumbnailCache::ForgetEverywhere(const void* key) {
  for (ThumbnailCache* cache : live_caches()) cache->ForgetLayer(key);
}

ThumbnailCache* ThumbnailCache::Create(canvas* owner) { return new (std::nothrow) ThumbnailCache(owner); }

void delete_thumbnail_cache(ThumbnailCache* cache) { delete cache; }
