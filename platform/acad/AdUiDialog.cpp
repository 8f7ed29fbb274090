#include "platform/acad/AdUiDialog.h"

namespace acad {

mfc::BOOL CAdUiBaseDialog::OnInitDialog() {
  mfc::CDialog::OnInitDialog();
  OnInitDialogBegin();
  return OnInitDialogFinish();
}

mfc::BOOL CAdUiBaseDialog::OnInitDialogBegin() { return win::TRUE; }
mfc::BOOL CAdUiBaseDialog::OnInitDialogFinish() { return win::TRUE; }

}  // namespace acad
