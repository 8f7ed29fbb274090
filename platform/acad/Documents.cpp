/*
 * Owns the open documents and keeps track of which one is active and which one is current, telling
 * the reactors as these change. New and opened drawings all pass through adopt, which registers
 * the document, announces it to reactors and loaded modules, and then activates it. Closing undoes
 * this in reverse and falls back to the document active before. Command text is queued per
 * document and run later, with its words split into a command and scripted answers. Locks form a
 * stack on each document, and the newest one counts.
 */
#include "platform/acad/Documents.h"

#include <algorithm>
#include <cwctype>
#include <string_view>

#include "platform/acad/CommandLine.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DynamicLinker.h"
#include "platform/acad/Editor.h"
#include "platform/win/Journal.h"

namespace acad {

namespace {

// A drawing named with ".dxf" (any letter case) is opened and saved as DXF.
bool isDxfName(std::wstring_view fileName) {
  // Without this check the subtraction below would wrap around for short names. A bare ".dxf" has
  // exactly four characters and counts as DXF.
  if (fileName.size() < 4) return false;
  const std::wstring_view extension = fileName.substr(fileName.size() - 4);
  return extension[0] == L'.' && std::towlower(extension[1]) == L'd' && std::towlower(extension[2]) == L'x' &&
         std::towlower(extension[3]) == L'f';
}

}  // namespace

// AcApDocument

DocLockMode AcApDocument::lockMode(bool includeMyLocks) const {
  // The newest matching lock decides, not the strongest. With someone else's kXWrite below an own
  // kRead, the result is kRead when own locks are included and kXWrite when they are not.
  for (auto it = locks_.rbegin(); it != locks_.rend(); ++it)
    if (includeMyLocks || !it->mine) return it->mode;
  return kNotLocked;
}

DocLockMode AcApDocument::myLockMode() const {
  for (auto it = locks_.rbegin(); it != locks_.rend(); ++it)
    if (it->mine) return it->mode;
  return kNotLocked;
}

const std::wstring& AcApDocument::lockGlobalCommand() const {
  // The function returns a reference, so the empty answer needs a string that outlives the call.
  static const std::wstring none;
  return locks_.empty() ? none : locks_.back().globalCommand;
}

const std::wstring& AcApDocument::lockLocalCommand() const {
  static const std::wstring none;
  return locks_.empty() ? none : locks_.back().localCommand;
}

// AcApDocManager

AcApDocManager& AcApDocManager::instance() {
  static AcApDocManager manager;
  return manager;
}

// Follows the current document, not the active one, so it changes while visitAsCurrent steps
// through documents and while a closing document is announced to the modules.
AcDbDatabase* acdbHostApplicationServicesWorkingDatabase() {
  AcApDocument* document = AcApDocManager::instance().curDocument();
  return document ? document->database() : nullptr;
}

template <class Call>
void AcApDocManager::tell(Call call) {
  // The loop runs over a copy of the list because a reactor may add or remove reactors while being
  // told, which would invalidate iterators into reactors_. One added during a round is first told
  // in the next round.
  for (AcApDocManagerReactor* reactor : std::vector(reactors_)) call(reactor);
}

void AcApDocManager::addReactor(AcApDocManagerReactor* reactor) {
  // A null or already registered reactor is ignored without a journal note, so each reactor is
  // told once per event and one removal is enough.
  if (!reactor || std::find(reactors_.begin(), reactors_.end(), reactor) != reactors_.end()) return;
  reactors_.push_back(reactor);
  win::Journal::note(L"reactor add document manager");
}

void AcApDocManager::removeReactor(AcApDocManagerReactor* reactor) {
  auto it = std::find(reactors_.begin(), reactors_.end(), reactor);
  if (it == reactors_.end()) return;
  reactors_.erase(it);
  win::Journal::note(L"reactor remove document manager");
}

// Compares addresses and never looks into the given document, so it can be asked about a pointer
// whose document has already been closed.
bool AcApDocManager::holds(const AcApDocument* document) const {
  return document && std::any_of(documents_.begin(), documents_.end(),
                                 [&](const std::unique_ptr<AcApDocument>& d) { return d.get() == document; });
}

AcApDocument* AcApDocManager::document(const AcDbDatabase* database) const {
  for (const auto& document : documents_)
    if (database && document->database() == database) return document.get();
  return nullptr;
}

std::vector<AcApDocument*> AcApDocManager::documents() const {
  std::vector<AcApDocument*> out;
  for (const auto& document : documents_) out.push_back(document.get());
  return out;
}

// Makes a document both active and current. If it is already active, only the current document may
// need to be brought back to it, and no activation events are sent. Otherwise the order matters to
// reactors: during documentBecameCurrent the new document is current while active_ still names the
// old one, and both agree by documentActivated.
void AcApDocManager::switchTo(AcApDocument* document) {
  if (!document || document == active_) {
    if (document && current_ != document) setCurDocument(document);
    return;
  }
  AcApDocument* old = active_;
  if (old) tell([&](AcApDocManagerReactor* r) { r->documentToBeDeactivated(old); });
  tell([&](AcApDocManagerReactor* r) { r->documentToBeActivated(document); });
  current_ = document;
  tell([&](AcApDocManagerReactor* r) { r->documentBecameCurrent(document); });
  active_ = document;
  // The list runs from least to most recently active, each document once. With A, B, C in it,
  // switching to A gives B, C, A, and closing A then brings back C.
  activation_.erase(std::remove(activation_.begin(), activation_.end(), document), activation_.end());
  activation_.push_back(document);
  tell([&](AcApDocManagerReactor* r) { r->documentActivated(document); });
}

// Changes current_ directly, so reactors hear nothing of these brief switches. The call may close
// documents, hence the check before each visit and again before the previous one is restored.
void AcApDocManager::visitAsCurrent(const std::vector<AcApDocument*>& documents, const std::function<void()>& call) {
  AcApDocument* previous = current_;
  for (AcApDocument* document : documents) {
    if (!holds(document)) continue;
    current_ = document;
    call();
  }
  current_ = holds(previous) ? previous : nullptr;
}

// The document joins documents_ before anyone is told of it, because reactors and modules may look
// it up, and both switchTo and visitAsCurrent deal with registered documents. The returned pointer
// stays owned by the manager.
AcApDocument* AcApDocManager::adopt(std::unique_ptr<AcApDocument> document) {
  AcApDocument* adopted = document.get();
  documents_.push_back(std::move(document));
  tell([&](AcApDocManagerReactor* r) { r->documentCreated(adopted); });
  // Modules hear of the drawing while it is current, as on the host.
  visitAsCurrent({adopted}, [] { DynamicLinker::instance().broadcast(kLoadDwgMsg, nullptr); });
  switchTo(adopted);
  return adopted;
}

AcApDocument* AcApDocManager::newDocument() {
  auto document = std::make_unique<AcApDocument>();
  document->database_ = std::make_unique<AcDbDatabase>();
  document->fileName_ = L"Drawing" + std::to_wstring(++untitled_) + L".dwg";
  return adopt(std::move(document));
}

// The template only supplies the content: the document gets an untitled name, so a save without a
// name does not write over the template. The number is taken after the read succeeds, so a failed
// template does not use one up.
AcApDocument* AcApDocManager::newDocument(const wchar_t* templateFile) {
  if (!templateFile || !*templateFile) return newDocument();
  lastError_.clear();
  auto database = std::make_unique<AcDbDatabase>(false);
  const ErrorStatus status = database->readDwgFile(templateFile);
  if (status != eOk) {
    lastError_ = database->lastError() + L" (" + acadErrorStatusText(status) + L")";
    return nullptr;
  }
  auto document = std::make_unique<AcApDocument>();
  document->database_ = std::move(database);
  document->fileName_ = L"Drawing" + std::to_wstring(++untitled_) + L".dwg";
  return adopt(std::move(document));
}

AcApDocument* AcApDocManager::openDocument(const wchar_t* fileName, bool readOnly) {
  lastError_.clear();
  auto database = std::make_unique<AcDbDatabase>(false);
  const ErrorStatus status = isDxfName(fileName) ? database->dxfIn(fileName) : database->readDwgFile(fileName);
  // No document exists yet at this point, so a failed read leaves the manager as it was apart from
  // lastError_, and reactors hear nothing.
  if (status != eOk) {
    lastError_ = database->lastError() + L" (" + acadErrorStatusText(status) + L")";
    return nullptr;
  }
  // The warnings and notices are printed here because the database pointer is moved into the
  // document just below.
  for (const std::wstring& className : database->proxyWarnings())
    CommandLine::instance().print(L"\nProxy objects of class " + className + L" are kept as they are.");
  for (const std::wstring& notice : database->readNotices()) CommandLine::instance().print(L"\n" + notice + L".");
  auto document = std::make_unique<AcApDocument>();
  document->database_ = std::move(database);
  document->fileName_ = fileName;
  document->readOnly_ = readOnly;
  return adopt(std::move(document));
}

ErrorStatus AcApDocManager::closeDocument(AcApDocument* document) {
  if (!holds(document)) return eNoDocument;
  if (!document->isQuiescent()) {
    // The one command running in the current document closes it: the close
    // waits until that command has returned.
    if (document != current_ || document->commandDepth_ != 1) return eLockViolation;
    // The eOk returned here means that the close was accepted; the document is still open and
    // still held when the caller gets it.
    document->closePending_ = true;
    return eOk;
  }
  tell([&](AcApDocManagerReactor* r) { r->documentToBeDestroyed(document); });
  // Modules must find the closing document current when they are told of the unload, whichever one
  // was current before. That one is restored afterwards, or null if it was the closing document
  // itself.
  AcApDocument* previous = current_;
  current_ = document;
  DynamicLinker::instance().broadcast(kUnloadDwgMsg, nullptr);
  current_ = previous == document ? nullptr : previous;
  const bool wasActive = active_ == document;
  // Cleared before the later switchTo, which would otherwise announce the deactivation of a
  // document that no longer exists.
  if (wasActive) active_ = nullptr;
  activation_.erase(std::remove(activation_.begin(), activation_.end(), document), activation_.end());
  // Queued text holds a plain pointer to its document, so the entries must go before the document
  // does.
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [&](const Queued& q) { return q.document == document; }),
               queue_.end());
  // The name is copied because reactors receive it after the document has left the list.
  const std::wstring fileName = document->fileName();
  auto it = std::find_if(documents_.begin(), documents_.end(),
                         [&](const std::unique_ptr<AcApDocument>& d) { return d.get() == document; });
  // Ownership moves to a local so that the document is out of documents_ when documentDestroyed is
  // told, yet its database is destroyed only after the reactors have returned.
  std::unique_ptr<AcApDocument> closing = std::move(*it);
  documents_.erase(it);
  tell([&](AcApDocManagerReactor* r) { r->documentDestroyed(fileName.c_str()); });
  closing.reset();
  if (wasActive && !activation_.empty()) switchTo(activation_.back());
  return eOk;
}

void AcApDocManager::closeAll() {
  while (!documents_.empty()) {
    AcApDocument* last = documents_.back().get();
    // The loop ends only if each pass removes a document. Running commands and locks are therefore
    // dropped first; a document that closeDocument refused or put off would stay last and be tried
    // again forever.
    last->commandDepth_ = 0;
    last->locks_.clear();
    closeDocument(last);
  }
}

ErrorStatus AcApDocManager::activateDocument(AcApDocument* document) {
  if (!holds(document)) return eNoDocument;
  switchTo(document);
  return eOk;
}

ErrorStatus AcApDocManager::setCurDocument(AcApDocument* document) {
  if (!holds(document)) return eNoDocument;
  if (current_ == document) return eOk;
  current_ = document;
  tell([&](AcApDocManagerReactor* r) { r->documentBecameCurrent(document); });
  return eOk;
}

ErrorStatus AcApDocManager::saveDocument(AcApDocument* document, const wchar_t* fileName) {
  lastError_.clear();
  if (!holds(document)) return eNoDocument;
  // A null or empty name means saving under the document's present name.
  const std::wstring target = fileName && *fileName ? fileName : document->fileName();
  // Read-only bars writing back to the same name but not saving under another. A read-only A.dwg
  // saved as B.dwg becomes B.dwg and is writable from then on.
  if (document->isReadOnly() && target == document->fileName()) {
    lastError_ = target + L": the drawing is open read-only";
    return eFileAccessErr;
  }
  if (!acedEditor()->beginSave(document->database(), target.c_str())) {
    lastError_ = target + L": the save was refused";
    return eInvalidInput;
  }
  const ErrorStatus status = isDxfName(target.c_str()) ? document->database()->dxfOut(target.c_str())
                                                       : document->database()->saveAs(target.c_str());
  if (status != eOk) {
    lastError_ = document->database()->lastError();
    return status;
  }
  // Name and read-only flag change only once the file is written, so a refused or failed save
  // leaves the document as it was, and saveComplete is not sent.
  document->fileName_ = target;
  document->readOnly_ = false;
  acedEditor()->saveComplete(document->database(), target.c_str());
  return eOk;
}

ErrorStatus AcApDocManager::lockDocument(AcApDocument* document, DocLockMode mode, const wchar_t* globalCommand,
                                         const wchar_t* localCommand, bool /*prompt*/) {
  if (!holds(document)) return eNoDocument;
  // Only these modes can be requested; any other value, kNotLocked included, is refused before the
  // lock list is touched.
  switch (mode) {
    case kAutoWrite:
    case kWrite:
    case kProtectedAutoWrite:
    case kRead:
    case kXWrite:
      break;
    default:
      return eInvalidInput;
  }
  // An exclusive lock of someone else admits nobody; the host's own command
  // locks count as someone else for the application.
  for (const AcApDocument::Lock& lock : document->locks_)
    if (lock.mode == kXWrite && !lock.mine) return eLockConflict;
  // Locks are stacked even when the mode repeats, so each successful call needs its own
  // unlockDocument. Null command names are stored as empty strings.
  document->locks_.push_back(
      AcApDocument::Lock{mode, globalCommand ? globalCommand : L"", localCommand ? localCommand : L"", true});
  return eOk;
}

ErrorStatus AcApDocManager::unlockDocument(AcApDocument* document) {
  if (!holds(document)) return eNoDocument;
  auto& locks = document->locks_;
  // Removes the newest own lock and passes over those of others, even if they were added later.
  for (auto it = locks.rbegin(); it != locks.rend(); ++it)
    if (it->mine) {
      // A reverse iterator's base is one place past its element, so the next one's base is the
      // element itself. For the middle of three locks, index 1, it.base() is index 2 and
      // next(it).base() is index 1.
      locks.erase(std::next(it).base());
      return eOk;
    }
  return eNotApplicable;
}

// Only queues the text; the command runs when executeQueuedStrings is called. With activate set,
// the switch itself happens at once.
ErrorStatus AcApDocManager::sendStringToExecute(AcApDocument* document, const wchar_t* text, bool activate,
                                                bool /*wrapUpInactiveDoc*/, bool echoString) {
  if (!holds(document)) return eNoDocument;
  if (!text) return eInvalidInput;
  if (activate) switchTo(document);
  queue_.push_back(Queued{document, text, echoString});
  return eOk;
}

void AcApDocManager::executeQueuedStrings() {
  // A queued command that queues again adds to the end of this same run.
  if (executing_) return;
  executing_ = true;
  while (!queue_.empty()) {
    // The entry is taken out before it runs, since its command may add to the queue or close a
    // document and so remove entries from it.
    Queued queued = std::move(queue_.front());
    queue_.pop_front();
    if (!holds(queued.document)) continue;
    if (queued.echo) CommandLine::instance().print(L"\nCommand: " + queued.text);
    // The first word is the command; every later separator submits an answer.
    std::vector<std::wstring> words(1);
    for (wchar_t c : queued.text) {
      if (c == L' ' || c == L'\n' || c == L'\r') {
        words.emplace_back();
      } else {
        words.back() += c;
      }
    }
    // The final separator only submits the last word, so the empty word it opens is no answer.
    // Just one is dropped: a second separator at the end still counts as an empty answer.
    if (words.size() > 1 && words.back().empty()) words.pop_back();
    std::vector<ScriptedInput::Answer> answers;
    for (size_t i = 1; i < words.size(); ++i)
      answers.push_back(words[i].empty() ? ScriptedInput::Answer{ScriptedInput::Kind::kNone, {}}
                                         : ScriptedInput::Answer{ScriptedInput::Kind::kValue, words[i]});
    // Text that begins with a separator has no command word, so the whole entry is skipped,
    // answers included.
    if (words.front().empty()) continue;
    // The answers must be in place before runCommand, as the command asks for its input while it
    // runs.
    ScriptedInput::instance().prepend(answers);
    if (active_ != queued.document) switchTo(queued.document);
    if (acedRegCmds()->runCommand(words.front().c_str()) != eOk)
      CommandLine::instance().print(L"\nUnknown command \"" + words.front() + L"\".");
  }
  executing_ = false;
}

}  // namespace acad
