// The document events that concern the application modules: activation and
// deactivation of a document reach its active modules, and a document's end
// takes its models and line-style handles with it. One instance while the
// kernel is loaded; a run-time class of the host.
#pragma once

#include "platform/acad/Documents.h"
#include "platform/acad/RxObject.h"

class qorDocManReactor : public acad::AcApDocManagerReactor, public acad::AcRxObject {
 public:
  static acad::AcRxClass* desc();
  acad::AcRxClass* isA() const override;

  // Registered with the host's document manager at once when there is one.
  qorDocManReactor();
  ~qorDocManReactor() override;
  qorDocManReactor(const qorDocManReactor&) = delete;
  qorDocManReactor& operator=(const qorDocManReactor&) = delete;

  // The run-time class "qorDocManReactor" below "AcApDocManagerReactor", whose
  // pseudo-constructor makes an attached reactor: the kernel's one class that
  // its start-up registers and its unload deletes. A registration that finds
  // a different class of the name aborts the host ("Class mismatch").
  static void rxInit();
  static void rxUninit();
  static bool rxIsRegistered();

  void documentCreated(acad::AcApDocument* document) override;
  void documentToBeDestroyed(acad::AcApDocument* document) override;
  void documentDestroyed(const wchar_t* fileName) override;
  void documentBecameCurrent(acad::AcApDocument* document) override;
  void documentToBeActivated(acad::AcApDocument* document) override;
  void documentToBeDeactivated(acad::AcApDocument* document) override;
  void documentActivated(acad::AcApDocument* document) override;

  // Detaches first, then registers when the host has a document manager.
  void Attach();
  void Detach();
  acad::AcApDocManager* Subject() const;
  bool IsAttached() const { return attached_; }

 private:
  bool attached_ = false;
};
