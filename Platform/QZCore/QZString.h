// TQZString: the base of the core library's string family. It holds Unicode text (wide
// characters) with an optional limit on its length; conversions to and from length-prefixed
// and NUL-terminated 8-bit text use the system code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TQZString {
 public:
  TQZString() = default;
  explicit TQZString(const char* text);  // NUL-terminated, system code page
  explicit TQZString(const std::wstring& text);
  TQZString(const TQZString&) = default;
  TQZString& operator=(const TQZString& other);
  virtual ~TQZString() = default;

  // Length-prefixed text (length byte + bytes, system code page); null gives the empty string.
  virtual void FromPPtr(const unsigned char* pstr);
  // Writes a length byte and at most 255 bytes (fewer when the string's limit is smaller); a
  // double-byte character is never cut in half. buffer holds 256 bytes.
  virtual void ToPPtr(unsigned char* buffer) const;
  virtual void FromCPtr(const char* text);
  virtual void FromWide(const std::wstring& text);

  // Compares the whole texts.
  virtual bool operator==(const TQZString& other) const;
  bool operator!=(const TQZString& other) const { return !(*this == other); }
  virtual bool IsEqualNotCaseSensitive(const TQZString& other) const;

  const std::wstring& Wide() const { return fText; }
  std::string SystemBytes() const;  // the text in the system code page
  size_t Length() const { return fText.size(); }
  bool Empty() const { return fText.empty(); }
  // Maximum number of characters (0: unlimited).
  size_t Limit() const { return fLimit; }

  // Translates the string between the portable and the system set: toPortable true gives the
  // portable form. Characters outside the single-byte set are left alone.
  static void TranslateAscii(TQZString& string, bool toPortable);
  // One code: portableToSystem false turns a system code into a portable one, true the
  // reverse; codes of 256 and up are returned unchanged.
  static uint16_t TranslateCharacter(uint16_t code, bool portableToSystem);

 protected:
  explicit TQZString(size_t limit) : fLimit(limit) {}
  void Assign(std::wstring text);

  std::wstring fText;
  size_t fLimit = 0;
};

// Fixed strings: at most 15, 31 and 255 characters; longer text is cut.
class TQZString15 : public TQZString {
 public:
  TQZString15() : TQZString(15) {}
  explicit TQZString15(const char* text) : TQZString(15) { FromCPtr(text); }
  using TQZString::operator=;
};

class TQZString31 : public TQZString {
 public:
  TQZString31() : TQZString(31) {}
  explicit TQZString31(const char* text) : TQZString(31) { FromCPtr(text); }
  using TQZString::operator=;
};

class TQZString255 : public TQZString {
 public:
  TQZString255() : TQZString(255) {}
  explicit TQZString255(const char* text) : TQZString(255) { FromCPtr(text); }
  using TQZString::operator=;
};
