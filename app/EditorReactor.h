// The kernel's reactor on the host's editor: command ends, saves, copies and
// system variables. One instance while the kernel is loaded, when the host has
// an editor.
#pragma once

#include "platform/acad/Editor.h"

class qorEditorReactor : public acad::AcEditorReactor {
 public:
  void beginSave(acad::AcDbDatabase* database, const wchar_t* saveName) override;
  void saveComplete(acad::AcDbDatabase* database, const wchar_t* actualName) override;
  void beginDeepCloneXlation(acad::AcDbIdMapping& idMap, acad::ErrorStatus* status) override;
  void commandWillStart(const wchar_t* command) override;
  void commandEnded(const wchar_t* command) override;
  // A host IFC export command that was cancelled or failed leaves the
  // export's temporary data as well: they are removed as after its end.
  void commandCancelled(const wchar_t* command) override;
  void commandFailed(const wchar_t* command) override;
  void sysVarChanged(const wchar_t* name, bool success) override;
  void modelessOperationWillStart(const wchar_t* context) override;
  void viewChanged() override;
  void pickfirstModified() override;

 private:
  bool inViewChange_ = false;
};
