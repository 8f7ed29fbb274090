// The terrain-model access of one document: Civil 3D surfaces and the kernel's
// own triangle meshes. One per document, made and deleted with its data.
#pragma once

namespace acad {
class AcApDocument;
}

class TDgm {
 public:
  explicit TDgm(acad::AcApDocument* document);
  ~TDgm();
  TDgm(const TDgm&) = delete;
  TDgm& operator=(const TDgm&) = delete;

  acad::AcApDocument* GetDocument() const { return document_; }

 private:
  acad::AcApDocument* document_;
};
