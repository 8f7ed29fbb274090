// The menu-item record that the export MenuItemAdd builds and offers to a
// module instance. The kernel lists, which the elements fill too, live below
// in elements/ItemListRecord.h.
#pragma once

#include <cstdint>

#include "elements/ItemListRecord.h"
#include "foundation/qorString.h"
#include "records/InterfaceRecords.h"

// The record MenuItemAdd builds from its arguments and offers to the model's
// module instance; a menu handle points at one.
struct TMenu {
  ModelHandle Owner = nullptr;
  qorString Caption;
  qorString Text;
  std::int32_t Value = 0;
  std::int16_t Flags = 0;
  TCommandHandle Command = nullptr;
  TMenuHandle Parent = nullptr;
  qorString Extra;
};
using TMenuItem = TMenu;

// The instance of the owner's kind never takes the item: it is freed again
// and the result is null.
TMenuHandle _MenuItemAdd(ModelHandle owner, const qorString& caption, const qorString& text, std::int32_t value,
                         std::int16_t flags, TCommandHandle command, TMenuHandle parent);
// Frees the record and nulls the handle.
void _MenuItemDelete(TMenuHandle* item);
