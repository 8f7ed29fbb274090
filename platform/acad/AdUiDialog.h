// The host's dialog base: an MFC dialog whose initialisation runs in two
// steps a derived dialog can take over, the beginning (after the controls are
// bound) and the finishing.
#pragma once

#include "platform/mfc/Dialog.h"

namespace acad {

class CAdUiBaseDialog : public mfc::CDialog {
 public:
  using mfc::CDialog::CDialog;
  mfc::BOOL OnInitDialog() override;

 protected:
  virtual mfc::BOOL OnInitDialogBegin();
  virtual mfc::BOOL OnInitDialogFinish();
};

}  // namespace acad
