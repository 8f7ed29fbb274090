#include "commands/CommandList.h"

TCommandList::~TCommandList() { Clear(); }

int TCommandList::Add(TCommand* command) {
  records_.append(command);
  return records_.length() - 1;
}

int TCommandList::Remove(TCommand*& command) {
  for (int i = 0; i < records_.length(); ++i) {
    if (records_[i] && records_[i] == command) {
      records_[i] = nullptr;
      command = nullptr;
      return i;
    }
  }
  return -1;
}

int TCommandList::IndexOf(const qorString& key) const {
  for (int i = 0; i < records_.length(); ++i)
    if (records_[i] && records_[i]->displayCaption == key) return i;
  return -1;
}

void TCommandList::Clear() {
  for (TCommand* command : records_) delete command;
  records_.setLogicalLength(0);
}
