// The Civil 3D event list: one per document, gone with its document.
#include "platform/civil/EventList.h"

#include <gtest/gtest.h>

#include "platform/acad/Documents.h"

namespace {

TEST(EventList, OnePerDocumentGoneWithIt) {
  auto& manager = acad::AcApDocManager::instance();
  acad::AcApDocument* first = manager.newDocument();
  acad::AcApDocument* second = manager.newDocument();
  EXPECT_EQ(civil::EventList::of(nullptr), nullptr);
  civil::EventList* list = civil::EventList::of(first);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(civil::EventList::of(first), list);
  EXPECT_NE(civil::EventList::of(second), list);
  list->add(3, L"qor", L"_ObjectStoLine: unable to open <1F> for write (eOnLockedLayer)");
  list->add(1, L"qor", L"Import beendet");
  ASSERT_EQ(list->entries().size(), 2u);
  EXPECT_EQ(list->entries()[0].kind, 3);
  EXPECT_EQ(list->entries()[1].text, L"Import beendet");
  EXPECT_TRUE(civil::EventList::of(second)->entries().empty());
  manager.closeDocument(first);
  acad::AcApDocument* third = manager.newDocument();
  EXPECT_TRUE(civil::EventList::of(third)->entries().empty()) << "a new document starts with an empty list";
  manager.closeAll();
}

}  // namespace
