/*
 * Measures elapsed time in two ways around one shared state: a stopwatch whose mark the caller
 * keeps, and records of calls and time by function name. Enter notes the start in the name's
 * record, Leave adds the elapsed time to its total and updates the memory peak, and Out prints the
 * records before it resets them. The machine check is cached, and on other machines Enter and
 * Leave return before they touch a record. Enter and Leave of one name must pair without nesting,
 * because a record holds a single start.
 */
#include "foundation/qorProfile.h"

#include <map>

#include "foundation/qorUtils.h"
#include "platform/acad/CommandLine.h"
#include "platform/win/SystemInfo.h"

namespace {

struct ProfileRecord {
  std::int32_t calls = 0;
  std::int64_t start = 0;
  double total = 0;  // milliseconds
};

struct ProfileState {
  bool initialised = false;
  bool stopWatchInitialised = false;
  bool developer = false;  // cached developer-machine check
  std::int64_t frequency = 1;
  std::uint64_t memoryAtStart = 0;
  std::uint64_t peakGrowth = 0;
  std::map<qorString, ProfileRecord> records;
};

ProfileState& state() {
  static ProfileState value;
  return value;
}

std::int64_t counter() {
  win::LARGE_INTEGER now;
  win::QueryPerformanceCounter(&now);
  return now.QuadPart;
}

// The first call after loading or a reset caches the machine check and the frequency.
void initialise(bool measureMemory) {
  auto& s = state();
  if (s.initialised) return;
  s.developer = _IsDeveloperMachine();
  s.initialised = true;
  win::LARGE_INTEGER frequency;
  win::QueryPerformanceFrequency(&frequency);
  s.frequency = frequency.QuadPart;
  if (measureMemory) {
    s.memoryAtStart = _GetUsedVirtualMemory();
    s.peakGrowth = 0;
  }
}

}  // namespace

std::uint32_t _StopWatch(bool start, std::uint32_t& mark, bool developerOnly) {
  auto& s = state();
  if (!s.stopWatchInitialised) {
    // The stopwatch has its own flag, so that using it first does not pass for the profiler's
    // initialisation, which must still read the frequency and the memory baseline.
    s.developer = _IsDeveloperMachine();
    s.stopWatchInitialised = true;
  }
  if (developerOnly && !s.developer) return 0;
  win::SYSTEMTIME time;
  win::GetSystemTime(&time);
  // 12:05:10.250 gives 10000 + 300000 + 250 = 310250.
  const std::uint32_t now = time.wSecond * 1000u + time.wMinute * 60000u + time.wMilliseconds;
  if (start) {
    mark = now;
    return 0;
  }
  const std::uint32_t elapsed = now - mark;
  // The mark moves on, so successive calls without the start flag give lap times, not the time
  // since the first start.
  mark = now;
  return elapsed;
}

std::uint32_t _StopWatchSeconds(bool start, std::uint32_t& mark, bool developerOnly) {
  return _StopWatch(start, mark, developerOnly) / 1000;
}

void _FunctionProfileEnter(const qorString& name) {
  initialise(true);
  auto& s = state();
  if (!s.developer || name.IsEmpty()) return;
  auto [record, created] = s.records.try_emplace(name);
  record->second.calls = created ? 1 : record->second.calls + 1;
  record->second.start = counter();
}

void _FunctionProfileLeave(const qorString& name) {
  initialise(false);
  auto& s = state();
  if (!s.developer) return;
  if (const auto record = s.records.find(name); record != s.records.end())
    record->second.total += static_cast<double>(counter() - record->second.start) * 1000.0 / s.frequency;
  // A failed query gives 0, which cannot exceed the baseline and so leaves the peak alone.
  const std::uint64_t used = _GetUsedVirtualMemory();
  if (used > s.memoryAtStart && used - s.memoryAtStart > s.peakGrowth) s.peakGrowth = used - s.memoryAtStart;
}

void _FunctionProfileOut() {
  auto& s = state();
  if (s.initialised || s.developer) {
    qorString text = L"\nProfiling:";
    for (const auto& [name, record] : s.records) {
      qorString line;
      // The last number is milliseconds per 1000 calls: 12 ms in 400 calls give 30.00.
      line.Format(L"\n\t%s: %0.2lf ms für %lu Aufrufe (%0.2lf pro 1000)", name.GetWide(), record.total,
                  static_cast<unsigned long>(record.calls), record.calls ? record.total * 1000.0 / record.calls : 0.0);
      text += line;
    }
    qorString memory;
    memory.Format(L"\n%s: Speicherverbrauch: %lu MB", L"_FunctionProfileOut",
                  static_cast<unsigned long>(s.peakGrowth / 1048576));
    text += memory;
    acad::CommandLine::instance().print(text.GetWideText());
  }
  _FunctionProfileReset();
}

void _FunctionProfileReset() { state() = ProfileState{}; }

std::uint64_t _GetUsedVirtualMemory() {
  win::MEMORYSTATUSEX status;
  if (!win::GlobalMemoryStatusEx(&status)) return 0;
  return status.ullTotalVirtual - status.ullAvailVirtual;
}

qorString _FormatDuration(const qorString& prefix, std::uint32_t milliseconds) {
  // 3725250 ms split into 1 hour, 2 minutes, 5 seconds and a rest of 250, shown as "1 Stunden, 2
  // Minuten, 05,250 Sekunden". Below one second the prefix comes back alone.
  const unsigned long hours = milliseconds / 3600000, minutes = (milliseconds / 60000) % 60,
                      seconds = (milliseconds / 1000) % 60, rest = milliseconds % 1000;
  qorString text = prefix;
  bool first = true;
  auto piece = [&](const qorString& part) {
    if (!first) text += L", ";
    text += part;
    first = false;
  };
  qorString part;
  if (hours) {
    part.Format(L"%lu Stunden", hours);
    piece(part);
  }
  if (minutes) {
    part.Format(L"%lu Minuten", minutes);
    piece(part);
  }
  if (seconds) {
    part.Format(L"%02lu,%lu Sekunden", seconds, rest);
    piece(part);
  }
  return text;
}
