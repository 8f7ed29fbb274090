/*
 * Keeps the records behind commands and sends a command to the module events when it is executed.
 * The constructors here enter each record in one shared set and the destructor removes it, so
 * FindLive can test an untrusted pointer against that set. SetCaptions derives the shown and the
 * stripped texts, from which GetLocalName builds its result.
 */
#include "commands/Command.h"

#include <unordered_set>

#include "shell/Models.h"
#include "foundation/qorMessage.h"
#include "foundation/qorModulCodes.h"
#include "interaction/ModulEvents.h"

namespace {

// Every record that exists; handles are looked up here, never cast.
std::unordered_set<const TCommand*>& liveRecords() {
  // Created on first use, so records built during static initialisation already find it.
  static std::unordered_set<const TCommand*> records;
  return records;
}

}  // namespace

TCommand::TCommand() { liveRecords().insert(this); }

TCommand::TCommand(ModelHandle owner, bool hasAttachedModel, const qorString& caption, const qorString& hint,
                   std::int32_t value, std::int16_t shortValue, void* moduleData)
    : model(owner), docHasAttachedModel(hasAttachedModel), intParam(value), wordParam(shortValue), data(moduleData) {
  SetCaptions(caption, hint);
  liveRecords().insert(this);
}

TCommand::~TCommand() { liveRecords().erase(this); }

TCommand* TCommand::FindLive(const void* handle) {
  if (!handle) return nullptr;
  auto& records = liveRecords();
  // Compares addresses only; a stale handle is never dereferenced.
  const auto it = records.find(static_cast<const TCommand*>(handle));
  return it == records.end() ? nullptr : const_cast<TCommand*>(*it);
}

qorString TCommand::BuildDisplayCaption(const qorString& caption, const qorString& hint) {
  // "Line" with "Draw line" gives "Line: Draw line"; equal texts appear once.
  if (caption == hint) return caption;
  qorString display;
  display.Format(L"%s: %s", caption.GetWide(), hint.GetWide());
  return display;
}

void TCommand::SetCaptions(const qorString& caption, const qorString& hint) {
  displayCaption = BuildDisplayCaption(caption, hint);
  SetActionCaption(caption);
  SetName(hint);
}

void TCommand::SetActionCaption(const qorString& caption) {
  qorString text = caption;
  // Longer dots go first, or "..." would leave one behind: "Save &as..." becomes "Saveas".
  for (const wchar_t* removed : {L"&", L"...", L"..", L" "}) text.Replace(removed, L"");
  actionCaption = text;
}

void TCommand::SetName(const qorString& hint) {
  qorString text = hint;
  text.Replace(L" ", L"");
  text.Replace(L"Datenbank", L"DB");
  name = text;
}

acad::AcApDocument* TCommand::GetDocument() const { return _ModelGetDocument(model); }

qorString TCommand::GetLocalName() const {
  qorString code = _GetModulCode(_ModelGetKind(model), true);
  code.Replace(L"qor", L"");
  // Without a hint the name is empty, so the stripped caption stands in.
  return code + (name.IsEmpty() ? actionCaption : name);
}

void TCommand::Execute() const {
  // A disabled command raises no event, only the alert.
  if (enabled) {
    _ModulEvents().Command(model, data);
    return;
  }
  qorString text;
  text.Format(L"%s: command is not active!", displayCaption.GetWide());
  _Alert(text);
}
