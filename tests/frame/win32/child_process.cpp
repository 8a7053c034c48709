#include "harness/child_process.h"

#include <windows.h>

namespace kestrune::test {

struct ChildProcess::State {
  HANDLE process = nullptr;
  HANDLE input = nullptr;   // the child's standard input, our end
  HANDLE output = nullptr;  // the child's standard output, our end
  int exitCode = -1;
  bool reaped = false;

  ~State() {
    for (HANDLE handle : {process, input, output})
      if (handle != nullptr) CloseHandle(handle);
  }
};

namespace {

// A pipe whose child end is inheritable and whose parent end is not.
bool MakePipe(HANDLE* readEnd, HANDLE* writeEnd, bool childReads) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  if (!CreatePipe(readEnd, writeEnd, &inherit, 0)) return false;
  SetHandleInformation(childReads ? *writeEnd : *readEnd, HANDLE_FLAG_INHERIT, 0);
  return true;
}

void AppendQuoted(std::string& commandLine, const std::string& argument) {
  if (!commandLine.empty()) commandLine.push_back(' ');
  commandLine.push_back('"');
  commandLine.append(argument);
  commandLine.push_back('"');
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments)
    : state_(std::make_unique<State>()) {
  HANDLE childIn = nullptr, childOut = nullptr;
  if (!MakePipe(&childIn, &state_->input, true)) return;
  if (!MakePipe(&state_->output, &childOut, false)) {
    CloseHandle(childIn);
    return;
  }
  std::string commandLine;
  AppendQuoted(commandLine, program);
  for (const std::string& argument : arguments) AppendQuoted(commandLine, argument);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childIn;
  startup.hStdOutput = childOut;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  if (CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     nullptr, &startup, &info)) {
    state_->process = info.hProcess;
    CloseHandle(info.hThread);
  }
  CloseHandle(childIn);
  CloseHandle(childOut);
}

ChildProcess::~ChildProcess() {
  if (started() && !state_->reaped) kill();
}

bool ChildProcess::started() const {
  return state_->process != nullptr;
}

bool ChildProcess::sendLine(const std::string& line) {
  std::string text = line + "\n";
  DWORD written = 0;
  return WriteFile(state_->input, text.data(), static_cast<DWORD>(text.size()), &written,
                   nullptr) &&
         written == text.size();
}

std::string ChildProcess::readLine(int timeoutMs) {
  ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  while (pending_.find('\n') == std::string::npos) {
    DWORD available = 0;
    if (!PeekNamedPipe(state_->output, nullptr, 0, nullptr, &available, nullptr)) return {};
    if (available == 0) {
      if (GetTickCount64() >= deadline) return {};
      Sleep(5);
      continue;
    }
    char buffer[256];
    DWORD got = 0;
    if (!ReadFile(state_->output, buffer, sizeof buffer < available ? sizeof buffer : available,
                  &got, nullptr) ||
        got == 0)
      return {};
    pending_.append(buffer, got);
  }
  std::size_t end = pending_.find('\n');
  std::string line = pending_.substr(0, end);
  pending_.erase(0, end + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();  // text-mode output of the child
  return line;
}

void ChildProcess::kill() {
  if (!started() || state_->reaped) return;
  TerminateProcess(state_->process, 9);
  waitForExit();
}

int ChildProcess::waitForExit() {
  if (!started()) return -1;
  if (!state_->reaped) {
    WaitForSingleObject(state_->process, INFINITE);
    DWORD code = 0;
    state_->exitCode = GetExitCodeProcess(state_->process, &code) ? static_cast<int>(code) : -1;
    state_->reaped = true;
  }
  return state_->exitCode;
}

}  // namespace kestrune::test
