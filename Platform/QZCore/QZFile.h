// TQZFile: one file or folder of the file system, named by its full path.
#pragma once

#include <cstdint>

#include "QZFileInfo.h"
#include "QZStringUTF8.h"

class TQZFile {
 public:
  static const char fgSeparator;  // '/'

  // Makes an empty file object (the two numbers are unused and must be 0); 0 on success.
  static int32_t Create(TQZFile** out, int32_t reserved1, int32_t reserved2);
  // A file object for the path (null when it cannot be made).
  static TQZFile* Create(const TQZStringUTF8& path);
  virtual ~TQZFile();
  void Dispose() { delete this; }

  // The program's own full path.
  static int32_t GetAppPath(TQZStringUTF8& path, bool resolveLinks);
  // The folder part of a path, ending with the separator ("" when there is none).
  static TQZStringUTF8 JustPathFromPathName(const TQZStringUTF8& path);
  // The path in the classic form: components joined by ':' with the volume first.
  static TQZStringUTF8 ConvertPOSIXtoHFS(const TQZStringUTF8& path);

  // isFolder says what the path names when it does not exist yet.
  virtual void SetPath(const TQZStringUTF8& path, bool isFolder = false);
  virtual bool Exists() const;
  virtual bool IsFolder() const;
  virtual TQZStringUTF8 GetFullPath() const;
  virtual TQZStringUTF8 GetName() const;
  virtual TQZStringUTF8 GetNameWithoutExtension() const;
  // Without the dot; empty when the name has none.
  virtual TQZStringUTF8 GetExtension() const;

  // Creates an empty file; fails with kQZErrExists when there is one.
  virtual int32_t CreateFile();
  // Creates the folder and any missing folders above it.
  virtual int32_t CreateFolder();
  virtual int32_t OpenRead();
  // Creates the file when missing; keeps the contents.
  virtual int32_t OpenWrite();
  virtual int32_t OpenReadWrite();
  virtual bool IsOpen() const { return fFd >= 0; }
  virtual int64_t GetLength() const;
  // kQZErrEndOfFile when fewer than count bytes were left (read says how many came).
  virtual int32_t Read(void* buffer, uint32_t count, uint32_t* read);
  virtual int32_t Write(const void* buffer, uint32_t count, uint32_t* written);
  virtual int32_t SetPosition(int64_t position);
  virtual int64_t GetPosition() const;
  virtual int32_t SetLength(int64_t length);
  virtual int32_t Flush();
  virtual int32_t Close();
  // Deletes the file or the empty folder (flags must be 0).
  virtual int32_t Delete(int32_t flags = 0);
  // Deletes the folder with everything in it (a file: just the file).
  virtual int32_t DeleteRecursive();
  // Copies this folder with its content to destination, which must not exist yet.
  virtual int32_t CopyFolderTo(const TQZStringUTF8& destination) const;
  virtual int32_t GetFileInfo(TQZFileInfo* info) const;
  // Stores type and creator (in an extended attribute) and the modification time when nonzero.
  virtual int32_t SetFileInfo(const TQZFileInfo& info);
  // Free bytes of the file's volume.
  virtual uint64_t GetFreeBytes() const;

 protected:
  TQZFile() = default;

 private:
  int32_t Open(int flags);

  TQZStringUTF8 fPath;
  bool fFolderHint = false;
  int fFd = -1;
};
