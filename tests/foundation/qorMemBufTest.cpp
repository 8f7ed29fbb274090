/*
 * Exercises a byte block that owns its memory and also serves as a stream buffer: typed access at
 * byte offsets, copies and moves, streaming, and transfer to and from files. Typed reads that do
 * not fit inside the block yield zero, and such writes are dropped. The read position belongs to
 * the buffer and not to the stream, which is why it survives a move.
 */
#include "foundation/qorMemBuf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <istream>
#include <ostream>

#include "support/TempFolder.h"

namespace {

TEST(qorMemBuf, TypedAccessStaysInsideTheBlock) {
  qorMemBuf buffer(16);
  buffer.PutDouble(1.5, 8);
  EXPECT_EQ(buffer.GetDouble(8), 1.5);
  // A double at 9 needs bytes 9 to 16, but the last byte of the block is 15. The access is refused
  // as a whole, so the write below leaves the value at 8 untouched.
  EXPECT_EQ(buffer.GetDouble(9), 0.0);
  buffer.PutDouble(2.0, 9);
  EXPECT_EQ(buffer.GetDouble(8), 1.5);

  // The first bytes of the block are fields like any other.
  buffer.PutByte(7, 0);
  EXPECT_EQ(buffer.GetByte(0), 7);
  buffer.PutInt32(-2, 0);
  EXPECT_EQ(buffer.GetUInt32(0), 0xFFFFFFFEu);
  buffer.PutFloat(0.25f, 4);
  EXPECT_EQ(buffer.GetFloat(4), 0.25f);
  buffer.PutInt32(0x04030201, 12);
  EXPECT_EQ(buffer.GetUInt32(12), 0x04030201u);
  EXPECT_EQ(buffer.GetByte(12), 1);  // little-endian
  EXPECT_EQ(buffer.GetUInt32(13), 0u);
  EXPECT_EQ(buffer.GetByte(16), 0);
  // Offset plus 4 wraps around to 2 in 64 bits, so a bounds check that simply added the two would
  // let this read pass.
  EXPECT_EQ(buffer.GetUInt32(UINT64_MAX - 1), 0u);

  qorMemBuf empty;
  EXPECT_TRUE(empty.IsEmpty());
  empty.PutByte(1, 0);
  EXPECT_EQ(empty.GetByte(0), 0);
  EXPECT_EQ(empty.GetDouble(0), 0.0);
  // The cast picks the constructor taking a size; a plain 0 could equally convert to the null
  // pointer of the one taking a source.
  EXPECT_TRUE(qorMemBuf(std::size_t{0}).IsEmpty());
}

TEST(qorMemBuf, CopiesAndAssignment) {
  qorMemBuf source(4);
  std::memcpy(source.GetData(), "abcd", 4);
  // The size asked for wins over the source's: a longer copy is filled up with zeros, a shorter
  // one is cut.
  const qorMemBuf longer(&source, 8);
  ASSERT_EQ(longer.GetSize(), 8u);
  EXPECT_EQ(std::memcmp(longer.GetData(), "abcd\0\0\0\0", 8), 0);
  const qorMemBuf shorter(&source, 2);
  EXPECT_EQ(shorter.GetSize(), 2u);
  EXPECT_TRUE(qorMemBuf(nullptr, 8).IsEmpty());
  EXPECT_TRUE(qorMemBuf(static_cast<const qorMemBuf*>(nullptr)).IsEmpty());
  qorMemBuf copy(source);
  EXPECT_EQ(std::memcmp(copy.GetData(), "abcd", 4), 0);
  // A shared block would let a change or a Free in one buffer reach the other.
  EXPECT_NE(copy.GetData(), source.GetData());
  copy = qorMemBuf();
  EXPECT_TRUE(copy.IsEmpty());
  copy = source;
  EXPECT_EQ(copy.GetByte(3), 'd');
  copy.Free();
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_EQ(copy.GetData(), nullptr);
}

// Records holding bytes are moved around in lists: a move hands over the block
// itself, with the stream where it stood, and leaves an empty buffer behind.
TEST(qorMemBuf, MovesTakeTheBlock) {
  qorMemBuf source(4);
  std::memcpy(source.GetData(), "abcd", 4);
  std::istream in(&source);
  // Leaves the position at 1, so after the moves the next reads must give 'b' and then 'c'.
  EXPECT_EQ(in.get(), 'a');
  const char* block = source.GetData();
  qorMemBuf moved(std::move(source));
  EXPECT_EQ(moved.GetData(), block);
  EXPECT_EQ(moved.GetSize(), 4u);
  EXPECT_TRUE(source.IsEmpty());
  EXPECT_EQ(source.GetData(), nullptr);
  // The stream still points at the emptied source and has to be given the buffer that now holds
  // the block.
  in.rdbuf(&moved);
  EXPECT_EQ(in.get(), 'b');

  // Starts with 8 bytes of its own, which the assignment must replace together with the size.
  qorMemBuf target(8);
  target = std::move(moved);
  EXPECT_EQ(target.GetData(), block);
  EXPECT_EQ(target.GetSize(), 4u);
  EXPECT_TRUE(moved.IsEmpty());
  in.rdbuf(&target);
  EXPECT_EQ(in.get(), 'c');
  qorMemBuf& self = target;
  // Releasing the old block before taking over the new one would lose the data here, as both are
  // the same.
  target = std::move(self);
  EXPECT_EQ(target.GetByte(3), 'd');
  // The emptied buffer is a buffer like any other.
  moved.Allocate(2);
  EXPECT_EQ(moved.GetSize(), 2u);
}

TEST(qorMemBuf, StreamsNeverEnlargeTheBlock) {
  qorMemBuf buffer(4);
  std::ostream out(&buffer);
  out << "abcd";
  EXPECT_TRUE(out.good());
  // The four letters fill the block, so a fifth makes the stream fail instead of growing it.
  out << 'e';
  EXPECT_TRUE(out.fail());
  EXPECT_EQ(buffer.GetSize(), 4u);

  std::istream in(&buffer);
  char read[5] = {};
  in.read(read, 4);
  EXPECT_STREQ(read, "abcd");
  EXPECT_EQ(in.get(), std::char_traits<char>::eof());
  // Rewind only moves the buffer's position; the stream keeps its end-of-file state until clear()
  // and would not read before that.
  buffer.Rewind();
  in.clear();
  EXPECT_EQ(in.get(), 'a');

  buffer.SetLength(2);
  EXPECT_EQ(buffer.GetSize(), 2u);
  EXPECT_EQ(buffer.GetByte(3), 0);
}

TEST(qorMemBuf, FileBlocks) {
  qortest::TempFolder folder;
  const std::string path = folder.file("grid.bin");
  { std::ofstream(path, std::ios::binary) << "0123456789"; }
  qorMemBuf buffer(3);
  std::ifstream closed;
  EXPECT_FALSE(buffer.ReadFrom(closed, 0, 4));
  EXPECT_EQ(buffer.GetSize(), 3u);

  std::ifstream file(path, std::ios::binary);
  // The block is resized from 3 to the 4 bytes asked for.
  ASSERT_TRUE(buffer.ReadFrom(file, 8, 4));  // two bytes beyond the end stay zero
  EXPECT_EQ(std::memcmp(buffer.GetData(), "89\0\0", 4), 0);

  // Opening with in and out together keeps the existing content; out alone would empty the file,
  // and the digits around the written bytes would be lost.
  std::fstream update(path, std::ios::binary | std::ios::in | std::ios::out);
  std::memcpy(buffer.GetData(), "ABCD", 4);
  ASSERT_TRUE(buffer.WriteTo(update, 2));
  // Closing flushes the written bytes, so the second stream sees them.
  update.close();
  std::ifstream again(path, std::ios::binary);
  ASSERT_TRUE(buffer.ReadFrom(again, 0, 10));
  EXPECT_EQ(std::memcmp(buffer.GetData(), "01ABCD6789", 10), 0);
  std::fstream notOpen;
  EXPECT_FALSE(buffer.WriteTo(notOpen, 0));
}

}  // namespace
