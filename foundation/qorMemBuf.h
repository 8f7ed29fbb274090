// One owned block of bytes, taken apart or filled field by field (grid-file
// records, database byte arrays), and at the same time a stream buffer over the
// block. The block has a fixed size: neither the typed accessors nor a stream
// enlarge it; a stream reading past the end meets end of file, one writing past
// it fails. Typed values are stored little-endian at byte offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <streambuf>

class qorMemBuf : public std::basic_streambuf<char, std::char_traits<char>> {
 public:
  qorMemBuf();
  // A zero-filled block; 0 gives an empty buffer.
  explicit qorMemBuf(std::size_t size);
  qorMemBuf(const qorMemBuf& other);
  // A copy of the other's block; null gives an empty buffer.
  explicit qorMemBuf(const qorMemBuf* other);
  // A zero-filled block of length bytes starting with as much of the other's
  // block as fits; null or length 0 gives an empty buffer.
  qorMemBuf(const qorMemBuf* other, std::size_t length);
  qorMemBuf& operator=(const qorMemBuf& other);
  // The other's block and stream positions, without a copy; the other is left empty.
  qorMemBuf(qorMemBuf&& other) noexcept;
  qorMemBuf& operator=(qorMemBuf&& other) noexcept;
  ~qorMemBuf() override;

  bool IsEmpty() const;
  std::size_t GetSize() const;
  char* GetData() { return block_; }
  const char* GetData() const { return block_; }

  // Replaces the block by a zero-filled one of size bytes.
  void Allocate(std::size_t size);
  void Free();
  // Puts the get and put positions back to the start of the block.
  void Rewind();
  // Lets the stream areas cover the first length bytes; length must not exceed
  // the size the block was allocated with.
  void SetLength(std::size_t length);

  // Reads length bytes from the file position into a new block; bytes the file
  // does not hold stay zero. False only when the file is not open.
  bool ReadFrom(std::ifstream& file, std::uint64_t position, std::size_t length);
  // Writes the whole block at the file position. False only when the file is not
  // open; a failed write shows in the stream's state.
  bool WriteTo(std::fstream& file, std::uint64_t position);

  // An access outside the block reads 0 and writes nothing.
  std::uint8_t GetByte(std::uint64_t offset) const;
  std::uint32_t GetUInt32(std::uint64_t offset) const;
  float GetFloat(std::uint64_t offset) const;
  double GetDouble(std::uint64_t offset) const;
  void PutByte(std::uint8_t value, std::uint64_t offset);
  void PutInt32(std::int32_t value, std::uint64_t offset);
  void PutFloat(float value, std::uint64_t offset);
  void PutDouble(double value, std::uint64_t offset);

 private:
  void Install(char* block, std::size_t size);
  bool Fits(std::uint64_t offset, std::size_t width) const;
  template <class V>
  V Get(std::uint64_t offset) const;
  template <class V>
  void Put(V value, std::uint64_t offset);

  char* block_ = nullptr;
};
