#include "frame/lifecycle.h"

#include "base/module_directory.h"
#include "bitmap/bitmap_ring.h"
#include "bitmap/image_intake.h"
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
    bitmap::ResetBitmapRing();
    config::LoadSettingsOrDefaults();
  });
}

void ProcessDetach(DetachKind kind) {
  GuardedVoid([kind] {
    printer::ShutdownPrinter(kind);  // closes the printer and ends the worker
    if (kind == DetachKind::Unload) {
      bitmap::FreeBitmapRing();
      bitmap::ReleaseIntakeBuffers();
      DetachSharedState(kind);
      config::ReleaseSettings();
      ForgetModuleDirectory();
    } else {
      DetachSharedState(kind);
    }
  });
}

}  // namespace kestrune
