#pragma once
// The 26 settings of the configuration file, held as texts and interpreted
// where they are used. Each load is published as one immutable snapshot, so a
// reader on another thread sees either the old or the new values, never a mix
// of a value being replaced.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace kestrune::config {

enum class Setting : int {
  Model,
  ScaleModel,
  ScalePortName,
  ScaleBaudRate,
  ScaleParity,
  ScaleDataBit,
  ScaleStopBit,
  ScaleFlowControl,
  ScaleAutolog,
  ScaleLogFileName,
  PrinterModel,
  PrinterPortName,
  PrinterBaudRate,
  PrinterParity,
  PrinterDataBit,
  PrinterStopBit,
  PrinterFlowControl,
  PrinterAuto0D0A,
  PrinterAutoCut,
  PrinterAutolog,
  PrinterLogFileName,
  PrinterAutoCenter30,
  PrinterAutoCenter40,
  PrinterPaperWidth,
  PrinterBitmapDelay,
  PrinterStatus,
};
constexpr int kSettingCount = 26;

using SettingValues = std::array<std::string, kSettingCount>;

// Element path of a setting, "Model", "Scale/PortName", "POSPrinter/PaperWidth", ...
const char* SettingName(Setting setting);

// The current snapshot (26 empty texts before the first successful load).
std::shared_ptr<const SettingValues> CurrentSettings();
std::string GetSetting(Setting setting);
// Exact, case-sensitive comparison of the whole value.
bool SettingIs(Setting setting, const char* value);
// SettingIs(setting, "Enable"), answered from a word published with each
// snapshot: no lock and no copy of the snapshot, so that the switches read for
// every log entry cost a load (several threads queueing receipt lines at once
// would otherwise pass the snapshot's count between their processors).
bool SettingIsEnable(Setting setting);
// Replaces one value (the printer port opener writes Model) as a new snapshot.
void SetSetting(Setting setting, const std::string& value);
// Back to 26 empty texts, as at process start.
void ClearSettings();
// Changes (never to 0) whenever the snapshot is replaced or cleared: what a
// caller worked out from the settings holds while this number stays the same,
// and checking it costs no lock.
uint64_t SettingsGeneration();

bool LoadSettings();
// True once a load from the configuration file has succeeded (since the last
// ClearSettings); the values may be older than the latest, failed load.
bool SettingsLoaded();
void LoadSettingsOrDefaults();
void SnapshotSettings();
// The value a setting had at the last SnapshotSettings().
std::string PreviousSetting(Setting setting);
bool SettingsChanged();

// The variable that names the configuration file in place of the one beside
// the library: a virtual terminal's for an installed library, which a user
// may not change. Ignored by a privileged program (see SecureEnvironmentValue).
constexpr char kConfigurationVariable[] = "KESTRUNE_CONFIG";
// The file KESTRUNE_CONFIG names when it is set and not empty, else
// "DalvexKestrune.xml" in `directory` (which ends with its separator).
std::string ConfigurationPathIn(const std::string& directory);
// The file the library reads: ConfigurationPathIn(the library's directory).
std::string ConfigurationPath();
bool WriteDefaultConfiguration();

}  // namespace kestrune::config
