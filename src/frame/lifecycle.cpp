#include "frame/lifecycle.h"

#include "base/module_directory.h"
#include "config/settings.h"
#include "config/settings_publish.h"
#include "frame/guard.h"
#include "platform/fork.h"
#include "platform/module_path.h"
#include "printer/printer_api.h"
#include "scale/scale_api.h"

namespace kestrune {

namespace {

// The child of a fork() is a process of its own: nothing its parent held or
// queued is its to give back or print.
void InForkedChild() {
  GuardedVoid([] {
    ForgetParentRecordInForkedChild();
    printer::ForgetParentPrinterInForkedChild();
  });
}

}  // namespace

void ProcessAttach() {
  GuardedVoid([] {
    platform::RunInForkedChild(&InForkedChild);
    AttachSharedState();
    SetModuleDirectoryFromPath(platform::ModuleFilePath());
    scale::ResetScaleState();
    printer::ResetPrinterState();
    config::LoadSettingsOrDefaults();
  });
}

void ProcessDetach(DetachKind kind) {
  GuardedVoid([kind] {
    // Closes the printer, ends the worker and, at an unload, frees what the
    // print queue and the pictures hold.
    printer::ShutdownPrinter(kind);
    if (kind == DetachKind::Unload) {
      DetachSharedState(kind);
      config::ReleaseSettings();
      ForgetModuleDirectory();
    } else {
      DetachSharedState(kind);
    }
  });
}

}  // namespace kestrune
