#include "palettes/ThumbnailCache.h"

#include <new>

namespace {

void delete_all(std::map<int16_t, CThumbnail*>& sizes) {
  for (auto& [size, thumbnail] : sizes) delete thumbnail;
  sizes.clear();
}

void file_under(std::map<int16_t, CThumbnail*>& sizes, CThumbnail* thumbnail, int16_t size) {
  CThumbnail*& slot = sizes[size];
  if (slot != thumbnail) delete slot;
  slot = thumbnail;
}

}  // namespace

ThumbnailCache::~ThumbnailCache() { ForgetAllLayers(); }

CThumbnail* ThumbnailCache::Find(const void* key, int16_t size) const {
  auto item = items_.find(key);
  if (item == items_.end()) return nullptr;
  auto found = item->second.find(size);
  return found == item->second.end() ? nullptr : found->second;
}

bool ThumbnailCache::IsMissing(const void* key, int16_t size) const { return key && !Find(key, size); }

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
  if (item != items_.end()) delete_all(item->second);
}

void ThumbnailCache::ForgetComposite() { delete_all(composites_); }

void ThumbnailCache::ForgetAllLayers() {
  for (auto& [key, sizes] : items_) delete_all(sizes);
  items_.clear();
  ForgetComposite();
}

ThumbnailCache* ThumbnailCache::Create(canvas* owner) { return new (std::nothrow) ThumbnailCache(owner); }

void delete_thumbnail_cache(ThumbnailCache* cache) { delete cache; }
