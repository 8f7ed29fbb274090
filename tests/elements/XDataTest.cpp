// The registration of the kernel's application name in a drawing.
#include "elements/XData.h"

#include <gtest/gtest.h>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"

namespace {

using namespace acad;

int applicationCount(AcDbDatabase& database) {
  AcDbRegAppTable* table = nullptr;
  if (acdbOpenObject(table, database.regAppTableId(), kForRead) != eOk) return -1;
  int count = 0;
  for (auto it = table->newIterator(); !it->done(); it->step()) ++count;
  table->close();
  return count;
}

TEST(RegisterqorApp, AddsTheNameOnceAndReportsARefusal) {
  AcDbDatabase database;
  const int host = applicationCount(database);
  RegisterqorApp(&database, L"qor");
  RegisterqorApp(&database, L"QOR");
  EXPECT_EQ(applicationCount(database), host + 1) << "names compare without case";
  AcDbRegAppTable* table = nullptr;
  ASSERT_EQ(acdbOpenObject(table, database.regAppTableId(), kForRead), eOk);
  EXPECT_TRUE(table->has(L"qor"));
  table->close();
  RegisterqorApp(nullptr, L"qor");

  // A table that somebody holds for write cannot be read.
  AcDbDatabase other;
  ASSERT_EQ(acdbOpenObject(table, other.regAppTableId(), kForWrite), eOk);
  CommandLine::instance().clearTranscript();
  RegisterqorApp(&other, L"qor");
  table->close();
  EXPECT_EQ(CommandLine::instance().transcript(), L"\n qor: RegisterqorApp: unable to add RegApp (eWasOpenForWrite)");
  EXPECT_EQ(applicationCount(other), host);
}

}  // namespace
