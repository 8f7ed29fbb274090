// The input side of the XML parser: choosing a file's encoding and decoding
// its bytes into wide characters, a block at a time.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace PAX_XML {

// The three encodings the parser reads; every other one is refused.
enum class InputEncoding { Utf8, Utf16LE, Windows1252 };

// The encoding a file's first bytes, its XML declaration or the locale call for.
// head holds up to the first 192 bytes of the file; localeName is the name of the
// run time's character-type locale. The locale's encoding is also returned through
// defaultEncoding, because the parser keeps it.
std::string chooseEncodingName(std::string_view head, std::string_view localeName, std::string& defaultEncoding);

// The encoding declared in the XML declaration within head, or the empty text.
std::string declaredEncodingName(std::string_view head);

// The encoding that a locale name implies ("German_Germany.1252" gives "WINDOWS-1252").
std::string localeEncodingName(std::string_view localeName);

// False for every name but the three readable encodings (compared ignoring case).
bool readableEncoding(std::string_view name, InputEncoding& encoding);

// A file read in byte mode and decoded into wide characters. A carriage return
// directly before a line feed is dropped, as the C run time's text mode does.
// Code points travel whole (wchar_t holds any of them); malformed byte sequences
// become U+FFFD.
class FileInput {
 public:
  FileInput() = default;
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;
  ~FileInput() { close(); }

  // Opens the path (UTF-8, as the file system takes it); false when that fails.
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return file_ != nullptr; }

  // Up to count bytes from the start of the file; the read position stays at the start.
  std::string head(std::size_t count);

  // Decodes from the start of the file on, after the byte-order mark of the encoding.
  void start(InputEncoding encoding);

  // Fills out with up to capacity characters; 0 only at the end of the file,
  // or where a refused malformed sequence stands.
  std::size_t read(wchar_t* out, std::size_t capacity);

  // A reader that stores what it reads can ask that a malformed sequence end
  // the input where it stands, instead of becoming U+FFFD (XML makes it a
  // fatal error); malformed() then tells that this is why read gave 0.
  void refuseMalformed(bool on) { refuseMalformed_ = on; }
  bool malformed() const { return malformed_; }

 private:
  bool refill();
  std::size_t decodeUtf8(wchar_t* out, std::size_t capacity);
  std::size_t decodeUtf16LE(wchar_t* out, std::size_t capacity);
  std::size_t decodeWindows1252(wchar_t* out, std::size_t capacity);

  std::FILE* file_ = nullptr;
  std::unique_ptr<unsigned char[]> bytes_;
  std::size_t begin_ = 0;  // next byte to decode
  std::size_t end_ = 0;    // end of the bytes read
  bool endOfFile_ = false;
  InputEncoding encoding_ = InputEncoding::Utf8;
  bool refuseMalformed_ = false;
  bool malformed_ = false;
};

}  // namespace PAX_XML
