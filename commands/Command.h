// The record of one command that an application module added: the texts shown
// for it, its state and the module's own value, which goes back to the module
// when the command runs. A command list owns its records (CommandList.h).
//
// The module holds a record as its TCommandHandle. Every record is listed in a
// process-wide registry from its construction to its destruction, and the
// command exports resolve a handle only through it (FindLive): a deleted or
// foreign handle is never read.
#pragma once

#include <cstdint>

#include "foundation/qorString.h"

namespace acad {
class AcApDocument;
}

using ModelHandle = void*;

struct TCommand {
  TCommand();
  // The texts through SetCaptions; enabled, no check mark.
  TCommand(ModelHandle owner, bool hasAttachedModel, const qorString& caption, const qorString& hint,
           std::int32_t value, std::int16_t shortValue, void* moduleData);
  ~TCommand();
  TCommand(const TCommand&) = delete;
  TCommand& operator=(const TCommand&) = delete;

  ModelHandle model = nullptr;
  // The record's key within its list.
  qorString displayCaption;
  qorString actionCaption;
  qorString name;
  // A record made in a document with an attached model never runs from its
  // slot command.
  bool docHasAttachedModel = false;
  std::int32_t intParam = 0;
  std::int16_t wordParam = 0;
  bool enabled = true;
  bool checkMark = false;
  // The module's value; never dereferenced by the kernel.
  void* data = nullptr;

  // "%s: %s" of caption and hint, the caption alone when both are equal
  // (case counts). CommandAdd finds records by it.
  static qorString BuildDisplayCaption(const qorString& caption, const qorString& hint);
  void SetCaptions(const qorString& caption, const qorString& hint);
  // The caption without every "&", then "...", then "..", then blank.
  void SetActionCaption(const qorString& caption);
  // The hint without blanks, "Datenbank" shortened to "DB".
  void SetName(const qorString& hint);

  const qorString& GetDisplayCaption() const { return displayCaption; }
  const qorString& GetActionCaption() const { return actionCaption; }
  const qorString& GetName() const { return name; }
  bool IsEnabled() const { return enabled; }
  void SetEnabled(bool value) { enabled = value; }
  // Kept for the module; the kernel shows no check mark.
  bool IsChecked() const { return checkMark; }
  void SetChecked(bool value) { checkMark = value; }
  ModelHandle GetModel() const { return model; }
  // Null when the owner model is no longer listed.
  acad::AcApDocument* GetDocument() const;
  bool IsRunnable() const { return !docHasAttachedModel; }
  // The module code without "qor", then the name (the action caption when the
  // name is empty): the local name of the record's slot command.
  qorString GetLocalName() const;
  // Enabled: module event 1003 with the data; disabled: the alert
  // "%s: command is not active!" with the display caption.
  void Execute() const;

  // The record at the address while it lives; null for any other address.
  static TCommand* FindLive(const void* handle);
};
