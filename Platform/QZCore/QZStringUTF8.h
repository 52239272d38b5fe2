// TQZStringUTF8: the core library's UTF-8 string. Comparisons are byte-wise; positions and
// lengths count bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TQZString;

class TQZStringUTF8 {
 public:
  static constexpr int32_t kNotFound = -1;

  TQZStringUTF8() = default;
  TQZStringUTF8(const TQZStringUTF8&) = default;
  TQZStringUTF8(const char* utf8);            // NUL-terminated UTF-8 (null: empty)
  TQZStringUTF8(const std::string& utf8);
  TQZStringUTF8(const std::wstring& text);
  explicit TQZStringUTF8(const unsigned char* pstr);  // length-prefixed, system code page
  explicit TQZStringUTF8(const TQZString& text);      // any string of the family
  virtual ~TQZStringUTF8() = default;

  virtual TQZStringUTF8& operator=(const TQZStringUTF8& other);
  TQZStringUTF8& operator+=(const TQZStringUTF8& other);
  TQZStringUTF8& operator+=(char c);
  virtual bool operator==(const TQZStringUTF8& other) const;
  virtual bool operator!=(const TQZStringUTF8& other) const;
  operator std::string() const { return fBytes; }
  operator std::wstring() const { return GetWide(); }

  // Length-prefixed text in the system code page -> Unicode (null: empty).
  void FromPPtr(const unsigned char* pstr);
  // Length byte + at most 255 bytes in the system code page; buffer holds 256 bytes. Cut at
  // 255 bytes, never inside a double-byte character.
  void ToPPtr(unsigned char* buffer) const;
  void FromCPtr(const char* utf8);
  // Copies the NUL-terminated bytes into buffer (size bytes, cut at a character boundary);
  // false when the text had to be cut.
  bool ToCPtr(char* buffer, size_t size) const;
  const char* StrGet() const { return fBytes.c_str(); }
  std::wstring GetWide() const;

  // Replaces the first occurrence of pattern at or after start; answers the position after the
  // inserted replacement, or kNotFound (and no change) when the pattern does not occur.
  int32_t Replace(const TQZStringUTF8& pattern, const TQZStringUTF8& replacement, int32_t start = 0);

  // True when the text can name a folder: not empty, not "." or "..", at most 255 bytes (the
  // longest name a file system folder takes), no control characters, none of
  // / \ : * ? " < > |, and no trailing blank or dot.
  bool IsFolderNameCompliant() const;
  void ToUpper();

  int32_t Length() const { return static_cast<int32_t>(fBytes.size()); }
  // Cuts (or pads with NUL bytes) to n bytes.
  void SetLength(int32_t n);
  bool Empty() const { return fBytes.empty(); }
  // True when the byte at position pos is c (pos beyond the text: false).
  bool IsCharAt(int32_t pos, char c) const;
  // count bytes from start, clipped to the text.
  TQZStringUTF8 SubString(int32_t start, int32_t count) const;
  // Erases count bytes from pos (count < 0: up to the end).
  void EraseStr(int32_t pos, int32_t count = -1);
  int32_t FindCharPosFromRight(char c) const;

  void FromInt(int64_t value);
  // Decimal parse of an optional sign and digits after leading blanks; 0 when none; values
  // outside the 32-bit range saturate.
  int32_t ToInt32() const;
  bool IsEqualNotCaseSensitive(const TQZStringUTF8& other) const;

  const std::string& Bytes() const { return fBytes; }

 private:
  std::string fBytes;
};

TQZStringUTF8 operator+(const TQZStringUTF8& a, const TQZStringUTF8& b);
TQZStringUTF8 operator+(const TQZStringUTF8& a, char c);
