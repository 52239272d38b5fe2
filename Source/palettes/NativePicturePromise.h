// Pictures made only when somebody draws them: a promise names its picture by a key and the
// keeper that can make it; the keeper shares one picture among the promises of a key and
// deletes it when the last use is given back. Interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class NativePicture;

class NativePicturePromiseKeeper {
 public:
  // Both final in every keeper: a key's picture is made once and counted per use.
  virtual NativePicture* Acquire(const std::wstring& key);
  virtual void Release(const std::wstring& key, NativePicture* picture);
  virtual std::wstring GetKeyText(const std::wstring& key) = 0;
  virtual ~NativePicturePromiseKeeper();

  // Deletes every picture, whatever its use count, and forgets every key.
  void DeleteAllPictures();
  int32_t UseCount(const std::wstring& key) const;

 protected:
  // A new picture for the key, handed to the keeper, or null when the key names nothing.
  virtual NativePicture* CreatePicture(const std::wstring& key) = 0;

 private:
  struct Entry {
    NativePicture* picture = nullptr;
    int32_t uses = 0;
  };
  std::map<std::wstring, Entry> entries_;
};

// The keeper of promises that promise nothing: it makes no picture and has no text.
class EmptyNativePicturePromiseKeeper final : public NativePicturePromiseKeeper {
 public:
  std::wstring GetKeyText(const std::wstring&) override { return std::wstring(); }

 protected:
  NativePicture* CreatePicture(const std::wstring&) override { return nullptr; }
};

// The one shared empty keeper, the keeper of every default promise.
EmptyNativePicturePromiseKeeper& empty_native_picture_promise_keeper();

class NativePicturePromise {
 public:
  // Key "N/A" with the shared empty keeper.
  NativePicturePromise();
  NativePicturePromise(std::wstring key, NativePicturePromiseKeeper* keeper);
  // A copy holds no picture of its own until it asks for one.
  NativePicturePromise(const NativePicturePromise& other);
  NativePicturePromise& operator=(const NativePicturePromise& other);
  virtual ~NativePicturePromise();

  // Same keeper and the same key, code unit for code unit; the pictures play no part.
  bool operator==(const NativePicturePromise& other) const {
    return keeper_ == other.keeper_ && key_ == other.key_;
  }
  bool operator!=(const NativePicturePromise& other) const { return !(*this == other); }

  // The keeper's picture for the key (one counted use, held until this promise goes), or null.
  NativePicture* GetPicture();
  // Gives the held use back to the keeper (nothing when none is held); the next GetPicture asks
  // the keeper again, which makes the picture anew once no other promise holds it.
  void DropPicture();
  const std::wstring& Key() const { return key_; }
  NativePicturePromiseKeeper* Keeper() const { return keeper_; }

 private:
  NativePicture* picture_ = nullptr;
  std::wstring key_;
  NativePicturePromiseKeeper* keeper_;
};
