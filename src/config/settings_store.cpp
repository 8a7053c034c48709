#include <utility>

#include "config/settings.h"
#include "config/settings_publish.h"
#include "platform/lock.h"

namespace kestrune::config {
namespace {

// Guards only the swap of the snapshot pointer; readers keep their snapshot
// alive through their own reference while the next load is published.
constinit platform::RecursiveLock gSnapshotLock;
std::shared_ptr<const SettingValues> gCurrent;
SettingValues gPrevious;  // used only by OpenPrinter, under printerBusy

constexpr const char* kNames[kSettingCount] = {
    "Model",
    "Scale/ScaleModel",
    "Scale/PortName",
    "Scale/BaudRate",
    "Scale/Parity",
    "Scale/DataBit",
    "Scale/StopBit",
    "Scale/FlowControl",
    "Scale/Autolog",
    "Scale/logFileName",
    "POSPrinter/PrinterModel",
    "POSPrinter/PortName",
    "POSPrinter/BaudRate",
    "POSPrinter/Parity",
    "POSPrinter/DataBit",
    "POSPrinter/StopBit",
    "POSPrinter/FlowControl",
    "POSPrinter/Auto0D0A",
    "POSPrinter/AutoCut",
    "POSPrinter/Autolog",
    "POSPrinter/logFileName",
    "POSPrinter/AutoCenter30",
    "POSPrinter/AutoCenter40",
    "POSPrinter/PaperWidth",
    "POSPrinter/BitmapDelay",
    "POSPrinter/PrinterStatus",
};

const SettingValues& Empty() {
  static const SettingValues empty{};
  return empty;
}

}  // namespace

const char* SettingName(Setting setting) {
  return kNames[static_cast<int>(setting)];
}

std::shared_ptr<const SettingValues> CurrentSettings() {
  platform::LockGuard hold(gSnapshotLock);
  return gCurrent;
}

void PublishSettings(SettingValues values) {
  auto next = std::make_shared<const SettingValues>(std::move(values));
  platform::LockGuard hold(gSnapshotLock);
  gCurrent.swap(next);
}

std::string GetSetting(Setting setting) {
  auto current = CurrentSettings();
  return current ? (*current)[static_cast<int>(setting)] : std::string();
}

bool SettingIs(Setting setting, const char* value) {
  auto current = CurrentSettings();
  const SettingValues& values = current ? *current : Empty();
  return values[static_cast<int>(setting)] == value;
}

void SetSetting(Setting setting, const std::string& value) {
  platform::LockGuard hold(gSnapshotLock);  // recursive: one writer at a time
  SettingValues values = gCurrent ? *gCurrent : SettingValues{};
  values[static_cast<int>(setting)] = value;
  PublishSettings(std::move(values));
}

void ClearSettings() {
  platform::LockGuard hold(gSnapshotLock);
  gCurrent.reset();
  gPrevious = SettingValues{};
}

void SnapshotSettings() {
  auto current = CurrentSettings();
  gPrevious = current ? *current : SettingValues{};
}

bool SettingsChanged() {
  auto current = CurrentSettings();
  return (current ? *current : Empty()) != gPrevious;
}

}  // namespace kestrune::config
