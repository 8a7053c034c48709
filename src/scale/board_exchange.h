#pragma once
// Talking to the AD board: its command lines, the command exchange that zero,
// tare, preset tare and the drawer share (pause the stream, drop what came
// before the pause, send the command, read the reply, resume), and the wait
// for the next weight line. Every function here runs under CSScale with the
// port open.
#include <string_view>

#include "platform/lock.h"
#include "platform/thread_safety.h"
#include "scale/scale_lock.h"

namespace kestrune::scale {

constexpr char kPause[] = "PAUSE\r\n";
constexpr char kResume[] = "RESUME\r\n";
constexpr char kZero[] = "ZERO\r\n";
constexpr char kCalz[] = "CALZ\r\n";
constexpr char kTare[] = "TARE\r\n";
constexpr char kOpenDrawer[] = "OPEN\r\n";
constexpr char kPresetTarePrefix[] = "\r\nYTARE";

// A time-stamped line of the scale log.
void ScaleLog(const char* message);

// A reply line that begins with "RET:OK\r\n".
bool IsAcknowledgement(const char* line);

// What one command of an exchange logs; nullptr logs nothing.
struct CommandLog {
  const char* sent = nullptr;       // after the command went out
  const char* note = nullptr;       // a second line after it
  const char* readStart = nullptr;  // before the reply is read
  const char* readEnd = nullptr;    // after
};

// Stops the stream: PAUSE, its log line, waitMs, then a purge drops the frames
// that were sent before the pause took effect.
void PauseBoard(const char* log, unsigned waitMs) REQUIRES(CSScale);

// Sends one command, waits waitMs and reads the reply: true when acknowledged.
bool SendCommand(std::string_view command, const CommandLog& log, unsigned waitMs)
    REQUIRES(CSScale);

// PauseBoard, then SendCommand: the parameters in the order of the wire.
bool RunExchange(const char* pauseLog, unsigned pauseWaitMs, std::string_view command,
                 const CommandLog& log, unsigned commandWaitMs) REQUIRES(CSScale);

// RESUME, its log line (if any) and waitMs. With `release`, CSScale is given
// back before the log line, as the operations do that report after letting the
// board go.
void ResumeBoard(const char* log, unsigned waitMs = 0, platform::LockGuard* release = nullptr)
    REQUIRES(CSScale);

// Which "W" lines the weight-line reader takes: whole frames only, or also
// those whose weight is text the caller judges unusable itself.
enum class WeightLines {
  WholeFrames,
  WholeOrTextWeight,
};

// How the weight-line reader waits between its reads.
enum class ReadPacing {
  BeforeEachFurtherRead,
  AfterEachFurtherRead,
};

// The first "W" line within one read and up to 41 more, or nullptr. Reply
// lines ("R") are skipped; a read that brought no complete line, or a "W"
// line that is not a whole frame, ends the wait at once: a silent or garbled
// board is never a weight. waitMs 0 reads
// without waiting.
const char* ReadWeightLine(unsigned waitMs, ReadPacing pacing,
                           WeightLines taken = WeightLines::WholeFrames) REQUIRES(CSScale);

}  // namespace kestrune::scale
