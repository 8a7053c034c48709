#include "frame/lifecycle.h"

#include "config/settings.h"
#include "frame/guard.h"
#include "base/module_directory.h"
#include "base/shared_record.h"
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

void ProcessDetach() {
  GuardedVoid([] {
    printer::ShutdownPrinter();  // closes the printer, ends the worker, gives printerBusy back
    DetachSharedState();
  });
}

}  // namespace kestrune
