// The design library's entry point, called by the designer once it has loaded the library.
#include "design/WmrReg.h"
#include "design/WmrRepDs.h"

extern "C" __attribute__((visibility("default"))) void qel_register() {
  qel::InstallWmrRepDesign();
  qel::Register();
}
