// The host's documents: each open drawing with its database, file name,
// read-only state, locks and transaction manager, and the document manager that
// creates, opens, activates and closes them.
//
// Reactor events, in the host's order:
//   new or open:  documentCreated(new), the load-drawing message to every module,
//                 then the switch to the new document (below)
//   switch:       documentToBeDeactivated(old), documentToBeActivated(new),
//                 documentBecameCurrent(new), documentActivated(new)
//   close:        documentToBeDestroyed(doc), the unload-drawing message,
//                 documentDestroyed(file name); then the switch to the document
//                 that was active before, when the closed one was active
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/acad/DbObjectId.h"
#include "platform/acad/ErrorStatus.h"
#include "platform/acad/Transactions.h"

namespace acad {

class AcDbDatabase;
class AcApStatusBar;
class AcEdInputPointManager;

// Lock modes as the host numbers them.
enum DocLockMode : int {
  kNone = 0,
  kAutoWrite = 0x1,
  kNotLocked = 0x2,
  kWrite = 0x4,
  kProtectedAutoWrite = 0x8,
  kRead = 0x10,
  kXWrite = 0x20,
};

class AcApDocument {
 public:
  AcDbDatabase* database() const { return database_.get(); }
  // The full path; "Drawing<n>.dwg" for a drawing that was never saved.
  const std::wstring& fileName() const { return fileName_; }
  bool isReadOnly() const { return readOnly_; }
  // The mode of the innermost lock: with includeMyLocks those the application
  // took count too, otherwise only the host's own (a running command's).
  DocLockMode lockMode(bool includeMyLocks = false) const;
  DocLockMode myLockMode() const;
  // Locks held on the document, the host's and the applications'.
  int lockDepth() const { return static_cast<int>(locks_.size()); }
  // No command runs in the document.
  bool isQuiescent() const { return commandDepth_ == 0; }
  // No prompt waits for the operator's input in the document.
  bool isCommandInputInactive() const { return promptDepth_ == 0; }
  // The drawing's status bar (StatusBar.h) and input-point manager
  // (InputPoints.h), made on first use and gone with the document.
  AcApStatusBar* drawingStatusBar();
  AcEdInputPointManager* inputPointManager();
  AcTransactionManager* transactionManager() { return &transactions_; }
  // The command names of the innermost lock.
  const std::wstring& lockGlobalCommand() const;
  const std::wstring& lockLocalCommand() const;
  // The pick-first selection: what the operator selected before a command
  // (acedSSGetFirst and acedSSSetFirst, SelectionSets.h).
  const std::vector<AcDbObjectId>& pickFirst() const { return pickFirst_; }

 private:
  friend class AcApDocManager;
  friend class AcEdCommandStack;
  struct Lock {
    DocLockMode mode;
    std::wstring globalCommand, localCommand;
    bool mine;
  };
  std::unique_ptr<AcDbDatabase> database_;
  std::wstring fileName_;
  bool readOnly_ = false;
  std::vector<Lock> locks_;
  AcTransactionManager transactions_;
  int commandDepth_ = 0;
  int promptDepth_ = 0;
  // Its own command asked to close it: it closes once that command returned.
  bool closePending_ = false;
  std::shared_ptr<AcApStatusBar> statusBar_;
  std::shared_ptr<AcEdInputPointManager> inputPoints_;
  std::vector<AcDbObjectId> pickFirst_;
  friend struct PromptInDocument;
  friend struct PickFirstSet;
};

class AcApDocManagerReactor {
 public:
  virtual ~AcApDocManagerReactor() = default;
  virtual void documentCreated(AcApDocument*) {}
  virtual void documentToBeDestroyed(AcApDocument*) {}
  virtual void documentDestroyed(const wchar_t* /*fileName*/) {}
  virtual void documentBecameCurrent(AcApDocument*) {}
  virtual void documentToBeActivated(AcApDocument*) {}
  virtual void documentToBeDeactivated(AcApDocument*) {}
  virtual void documentActivated(AcApDocument*) {}
};

class AcApDocManager {
 public:
  static AcApDocManager& instance();

  AcApDocument* curDocument() const { return current_; }
  AcApDocument* mdiActiveDocument() const { return active_; }
  // The document that holds the database, or null.
  AcApDocument* document(const AcDbDatabase* database) const;
  // The documents in order of creation.
  std::vector<AcApDocument*> documents() const;
  int documentCount() const { return static_cast<int>(documents_.size()); }

  // A new drawing, made the active and current document.
  AcApDocument* newDocument();
  // A new, unnamed drawing with the content of the template drawing (the
  // default drawing for a null or empty name); null when the template cannot
  // be read, and lastError() says why.
  AcApDocument* newDocument(const wchar_t* templateFile);
  // Opens a drawing file; null on failure, and lastError() says why (the file
  // name, the reason and the status text).
  AcApDocument* openDocument(const wchar_t* fileName, bool readOnly = false);
  ErrorStatus closeDocument(AcApDocument* document);
  // Closes every document, the last created first (the host quits).
  void closeAll();
  ErrorStatus activateDocument(AcApDocument* document);
  // Makes the document current without activating it.
  ErrorStatus setCurDocument(AcApDocument* document);
  // Saves the document's database under the name (its own name when null); the
  // editor's reactors are told and may veto (eInvalidInput). A read-only
  // document saved under its own name gives eFileAccessErr.
  ErrorStatus saveDocument(AcApDocument* document, const wchar_t* fileName = nullptr);
  const std::wstring& lastError() const { return lastError_; }

  // Locks nest. A lock of a document held exclusively (kXWrite) by someone else
  // is refused with eLockConflict; a null document gives eNoDocument.
  ErrorStatus lockDocument(AcApDocument* document, DocLockMode mode = kWrite, const wchar_t* globalCommand = nullptr,
                           const wchar_t* localCommand = nullptr, bool prompt = true);
  // Releases the innermost lock; eNotApplicable when the document holds none.
  ErrorStatus unlockDocument(AcApDocument* document);

  // Queues the text to run in the document after the current command returns:
  // a command name followed by its answers, separated by blanks or line ends.
  ErrorStatus sendStringToExecute(AcApDocument* document, const wchar_t* text, bool activate = true,
                                  bool wrapUpInactiveDoc = false, bool echoString = true);
  // Runs what was queued, in order (the command stack calls it when a command
  // returns to the top level; cadhost after every script line).
  void executeQueuedStrings();
  size_t queuedStrings() const { return queue_.size(); }

  void addReactor(AcApDocManagerReactor* reactor);
  void removeReactor(AcApDocManagerReactor* reactor);

  // Runs the call once for each of the documents (null and closed ones
  // skipped), each made current for it without activation or reactor events,
  // as the host does for module messages; the current document is put back.
  void visitAsCurrent(const std::vector<AcApDocument*>& documents, const std::function<void()>& call);

  // Whether code runs in the application's context rather than a document's
  // (a modeless dialog, a palette); tests switch it.
  bool isApplicationContext() const { return applicationContext_; }
  void acadSetApplicationContext(bool on) { applicationContext_ = on; }

 private:
  AcApDocManager() = default;
  template <class Call>
  void tell(Call call);
  AcApDocument* adopt(std::unique_ptr<AcApDocument> document);
  void switchTo(AcApDocument* document);
  bool holds(const AcApDocument* document) const;

  std::vector<std::unique_ptr<AcApDocument>> documents_;
  std::vector<AcApDocument*> activation_;  // most recently active last
  AcApDocument* current_ = nullptr;
  AcApDocument* active_ = nullptr;
  std::vector<AcApDocManagerReactor*> reactors_;
  struct Queued {
    AcApDocument* document;
    std::wstring text;
    bool echo;
  };
  std::deque<Queued> queue_;
  bool executing_ = false;
  bool applicationContext_ = false;
  int untitled_ = 0;
  std::wstring lastError_;
};

inline AcApDocManager* acDocManagerPtr() { return &AcApDocManager::instance(); }
// The current document's database.
AcDbDatabase* acdbHostApplicationServicesWorkingDatabase();

}  // namespace acad
