// The bridge of one document to Civil 3D alignments and survey points. One per
// document, made and deleted with the document's data.
#pragma once

class TLand {
 public:
  TLand();
  ~TLand();
  TLand(const TLand&) = delete;
  TLand& operator=(const TLand&) = delete;
};
