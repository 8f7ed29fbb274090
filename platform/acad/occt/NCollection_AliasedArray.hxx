// Stand-in for a header that Debian's OpenCASCADE 7.6 development package
// leaves out although Poly_ArrayOfNodes.hxx includes it: an array of items of a
// stride fixed at construction, read as any type of that size. Same layout as
// the library's own (data, stride, size, deletable), so the compiled library and
// these inline members agree.
#ifndef _NCollection_AliasedArray_HeaderFile
#define _NCollection_AliasedArray_HeaderFile

#include <NCollection_DefineAlloc.hxx>
#include <Standard.hxx>
#include <Standard_OutOfRange.hxx>
#include <Standard_TypeMismatch.hxx>

#include <cstring>
#include <utility>

template <int MyAlignSize = 16>
class NCollection_AliasedArray {
 public:
  DEFINE_STANDARD_ALLOC

  explicit NCollection_AliasedArray(Standard_Integer theStride)
      : myData(NULL), myStride(theStride), mySize(0), myDeletable(false) {
    if (theStride <= 0) throw Standard_RangeError("NCollection_AliasedArray, stride should be positive");
  }

  NCollection_AliasedArray(Standard_Integer theStride, Standard_Integer theLength)
      : myData(NULL), myStride(theStride), mySize(theLength), myDeletable(true) {
    if (theLength <= 0 || myStride <= 0)
      throw Standard_RangeError("NCollection_AliasedArray, stride and length should be positive");
    myData = (Standard_Byte*)Standard::AllocateAligned(SizeBytes(), MyAlignSize);
    if (myData == NULL) throw Standard_OutOfMemory("NCollection_AliasedArray, allocation failed");
  }

  NCollection_AliasedArray(const NCollection_AliasedArray& theOther)
      : myData(NULL), myStride(theOther.myStride), mySize(theOther.mySize), myDeletable(false) {
    if (mySize != 0) {
      myDeletable = true;
      myData = (Standard_Byte*)Standard::AllocateAligned(SizeBytes(), MyAlignSize);
      if (myData == NULL) throw Standard_OutOfMemory("NCollection_AliasedArray, allocation failed");
      std::memcpy(myData, theOther.myData, SizeBytes());
    }
  }

  NCollection_AliasedArray(NCollection_AliasedArray&& theOther)
      : myData(theOther.myData),
        myStride(theOther.myStride),
        mySize(theOther.mySize),
        myDeletable(theOther.myDeletable) {
    theOther.myDeletable = false;
  }

  // Wraps an array of values that someone else owns, without copying it.
  template <typename Type_t>
  NCollection_AliasedArray(const Type_t& theBegin, Standard_Integer theLength)
      : myData((Standard_Byte*)&theBegin), myStride((int)sizeof(Type_t)), mySize(theLength), myDeletable(false) {
    if (theLength <= 0) throw Standard_RangeError("NCollection_AliasedArray, length should be positive");
  }

  ~NCollection_AliasedArray() {
    if (myDeletable) Standard::FreeAligned(myData);
  }

  Standard_Integer Stride() const { return myStride; }
  Standard_Integer Size() const { return mySize; }
  Standard_Integer Length() const { return mySize; }
  Standard_Boolean IsEmpty() const { return mySize == 0; }
  Standard_Integer Lower() const { return 0; }
  Standard_Integer Upper() const { return mySize - 1; }
  Standard_Boolean IsDeletable() const { return myDeletable; }
  Standard_Boolean IsAllocated() const { return myDeletable; }
  Standard_Size SizeBytes() const { return size_t(myStride) * size_t(mySize); }

  NCollection_AliasedArray& Assign(const NCollection_AliasedArray& theOther) {
    if (&theOther == this) return *this;
    if (myStride != theOther.myStride || theOther.SizeBytes() != SizeBytes())
      throw Standard_DimensionMismatch("NCollection_AliasedArray::Assign(), arrays have different size");
    if (myData != NULL) std::memcpy(myData, theOther.myData, SizeBytes());
    return *this;
  }

  NCollection_AliasedArray& Move(NCollection_AliasedArray& theOther) {
    if (&theOther == this) return *this;
    if (myDeletable) Standard::FreeAligned(myData);
    myStride = theOther.myStride;
    mySize = theOther.mySize;
    myDeletable = theOther.myDeletable;
    myData = theOther.myData;
    theOther.myDeletable = false;
    return *this;
  }

  NCollection_AliasedArray& operator=(const NCollection_AliasedArray& theOther) { return Assign(theOther); }
  NCollection_AliasedArray& operator=(NCollection_AliasedArray&& theOther) { return Move(theOther); }

  template <typename Type_t>
  const Type_t& Value(Standard_Integer theIndex) const {
    Standard_OutOfRange_Raise_if(theIndex < 0 || theIndex >= mySize,
                                 "NCollection_AliasedArray::Value(), out of range index");
    return *reinterpret_cast<const Type_t*>(myData + size_t(myStride) * size_t(theIndex));
  }

  template <typename Type_t>
  Type_t& ChangeValue(Standard_Integer theIndex) {
    Standard_OutOfRange_Raise_if(theIndex < 0 || theIndex >= mySize,
                                 "NCollection_AliasedArray::ChangeValue(), out of range index");
    return *reinterpret_cast<Type_t*>(myData + size_t(myStride) * size_t(theIndex));
  }

 protected:
  Standard_Byte* myData;
  Standard_Integer myStride;
  Standard_Integer mySize;
  Standard_Boolean myDeletable;
};

#endif
