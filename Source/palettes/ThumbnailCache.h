// The thumbnails the palettes asked of one document, kept until something changes what they show:
// per layer-stack item or mask channel (keyed by its address) one thumbnail per size, and the
// composite thumbnails of the whole document per size. Editing code does not update thumbnails,
// it tells the cache to forget them. The cache owns every thumbnail it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "palettes/CThumbnail.h"

class canvas;
class cruiser;
struct MaskChannel;
struct TbxPixMap;

class ThumbnailCache {
 public:
  explicit ThumbnailCache(canvas* owner = nullptr);
  // Forgets everything.
  ~ThumbnailCache();
  ThumbnailCache(const ThumbnailCache&) = delete;
  ThumbnailCache& operator=(const ThumbnailCache&) = delete;

  CThumbnail* Find(const void* key, int16_t size) const;
  // Also true for every key once the document's size has changed since its thumbnails were made:
  // they are laid out in its frame, and the next getter forgets them all.
  bool IsMissing(const void* key, int16_t size) const;
  // Files the thumbnail (taken over) under the key and size; a thumbnail already there goes.
  void Insert(CThumbnail* thumbnail, const void* key, int16_t size);
  // The document's composite thumbnails.
  CThumbnail* FindComposite(int16_t size) const;
  void InsertComposite(CThumbnail* thumbnail, int16_t size);

  // Every thumbnail of the key, of every size; nothing for a null or unknown key.
  void ForgetLayer(const void* key);
  void ForgetComposite();
  // Every item's and every composite thumbnail.
  void ForgetAllLayers();
  // The key's thumbnails in the cache of every open document: for an item whose document is not
  // known where it changed, which is not always the current one.
  static void ForgetEverywhere(const void* key);

  // A new empty cache for the document, which deletes it with itself; null without memory.
  static ThumbnailCache* Create(canvas* owner);

  // The item's thumbnail of that size, made on the first request (the canvas's own picture for
  // the canvas, a shape's or a text's drawing, else the layer's pixels, each over a checkerboard
  // where it lies on the document) and rendered in the frame of the cache's document; kept until
  // forgotten. A packed 32-bit pixel map the thumbnail keeps; null for a group (nothing is
  // cached for it), a null item, a cache without a document or on failure.
  TbxPixMap** GetLayerThumbnail(cruiser* item, int16_t size);
  // The composite of the document at that size; null when neither the composites hold one nor a
  // document is given to make it.
  TbxPixMap** GetDocumentThumbnail(canvas* document, int16_t size);
  // A layer mask's (placed at its origin) or a stored mask channel's (at the canvas position)
  // values as greys, black beyond the mask, kept the same way under the mask.
  TbxPixMap** GetLayerMaskThumbnail(const MaskChannel* mask, int16_t size);
  TbxPixMap** GetUserMaskThumbnail(const MaskChannel* mask, int16_t size);
  size_t ItemCount() const { return items_.size(); }
  size_t CompositeCount() const { return composites_.size(); }

 private:
  using SizeMap = std::map<int16_t, CThumbnail*>;
  std::map<const void*, SizeMap> items_;
  SizeMap composites_;
  canvas* owner_ = nullptr;
  // The document's height and width when the kept thumbnails were made.
  int16_t frame_height_ = 0, frame_width_ = 0;
  bool frame_moved() const;
  // Forgets everything kept when the document's size changed, and takes the size it has now.
  void follow_frame();
};

void delete_thumbnail_cache(ThumbnailCache* cache);
