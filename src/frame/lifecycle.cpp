#include "frame/lifecycle.h"

#include "base/module_directory.h"
#include "config/settings.h"
#include "config/settings_publish.h"
#include "frame/guard.h"
#include "platform/module_path.h"
#include "printer/printer_api.h"
#include "scale/scale_api.h"

namespace kestrune {

void ProcessAttach() {
  GuardedVoid([] {
    AttachSharedState();
    SetModuleDirectoryFromPath(platform::ModuleFilePath());
    scale::ResetScaleState();
    printer::ResetPrinterState();
    config::LoadSettingsOrDefaults();
  });
}

void ProcessDetach(DetachKind kind) {
  GuardedVoid([kind] {
    if (kind == DetachKind::Unload) {
      printer::ShutdownPrinter();  // closes the printer and ends the worker
      DetachSharedState(kind);
      config::ReleaseSettings();
      ForgetModuleDirectory();
    } else {
      DetachSharedState(kind);
    }
  });
}

}  // namespace kestrune
