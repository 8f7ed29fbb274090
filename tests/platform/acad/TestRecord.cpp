#include "TestRecord.h"

#include "platform/acad/DbDatabase.h"

namespace acadtest {

using namespace acad;

// The tests register and delete the class again and again, so the descriptor is
// looked up every time instead of cached.
AcRxClass* TestRecord::desc() { return acrxFindClass(L"TestRecord"); }
AcRxClass* TestRecord::isA() const { return desc(); }

namespace {
AcRxObject* makeTestRecord() { return new TestRecord; }
}  // namespace

void TestRecord::registerClass(int proxyFlags) {
  newAcRxClass(L"TestRecord", L"AcDbObject", 33, 424, proxyFlags, makeTestRecord, L"TESTRECORD", L"TESTAPP | test");
  acrxBuildClassHierarchy();
}

void TestRecord::unregisterClass() { deleteAcRxClass(acrxFindClass(L"TestRecord")); }

void TestRecord::setEveryField(const AcDbDatabase& db) {
  flag = true;
  byte = 200;
  small = -12345;
  number = -2000000000;
  unsignedNumber = 4000000000u;
  real = 0.1 + 0.2;
  text = L"Straße für Civil";
  block[0] = 0xDE;
  block[3] = 0xAD;
  soft = db.layerZero();
  hard = db.blockTableId();
  softOwned = db.regAppTableId();
  hardOwned = db.namedObjectsDictionaryId();
}

ErrorStatus TestRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeUInt32(writtenVersion);
  filer->writeBool(flag);
  filer->writeUInt8(byte);
  filer->writeInt16(small);
  filer->writeInt32(number);
  filer->writeUInt32(unsignedNumber);
  filer->writeDouble(real);
  filer->writeString(text);
  filer->writeBytes(block, sizeof block);
  filer->writeSoftPointerId(soft);
  filer->writeHardPointerId(hard);
  filer->writeSoftOwnershipId(softOwned);
  filer->writeHardOwnershipId(hardOwned);
  return filer->filerStatus();
}

ErrorStatus TestRecord::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  uint32_t version = 0;
  filer->readUInt32(&version);
  if (version > kCurrentVersionNumber) return eMakeMeProxy;
  filer->readBool(&flag);
  filer->readUInt8(&byte);
  filer->readInt16(&small);
  filer->readInt32(&number);
  filer->readUInt32(&unsignedNumber);
  filer->readDouble(&real);
  filer->readString(&text);
  filer->readBytes(block, sizeof block);
  filer->readSoftPointerId(&soft);
  filer->readHardPointerId(&hard);
  filer->readSoftOwnershipId(&softOwned);
  filer->readHardOwnershipId(&hardOwned);
  return filer->filerStatus();
}

}  // namespace acadtest
