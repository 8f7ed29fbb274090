// The cadastral import controller of one document: its database connection,
// the import of NAS files and the drawing of the cadastral map. One per
// document, made with its data and deleted through the virtual destructor.
#pragma once

namespace acad {
class AcApDocument;
}

class TNas {
 public:
  explicit TNas(acad::AcApDocument* document);
  virtual ~TNas();
  TNas(const TNas&) = delete;
  TNas& operator=(const TNas&) = delete;

  acad::AcApDocument* GetDocument() const { return document_; }

 private:
  acad::AcApDocument* document_;
};
