// The design library's entry point, called by the designer once it has loaded the library.
#include "design/QelDiag.h"
#include "design/QelOView.h"
#include "design/WmrReg.h"
#include "design/WmrRepDs.h"
#include "design/WmrVOpt.h"

extern "C" __attribute__((visibility("default"))) void qel_register() {
  qel::InstallWmrRepDesign();
  qel::Register();
  // The band manager's tools.
  qel::QelInstallDataControl();
  qel::QelInstallOverview();
  qel::QelInstallDiagnostic();
}
