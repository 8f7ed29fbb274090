#include "foundation/qorHeap.h"

#include "platform/win/Heap.h"
#include "platform/win/Registry.h"

namespace {

std::uint32_t countdown = 3000;
std::uint32_t period = 3000;
qorString windowsVersion;  // empty until read

constexpr std::uint32_t kTrimmingVersion = (6u << 24) + (3u << 16);

// Windows StrToIntW: an optional sign and the leading digits; 0 for none.
int LeadingInteger(const std::wstring& text) {
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == L'-';
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) ++i;
  long long value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
    if (value < 0x7FFFFFFF) value = value * 10 + (text[i] - L'0');
  if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
  return static_cast<int>(negative ? -value : value);
}

void TrimHeaps() {
  win::HEAP_OPTIMIZE_RESOURCES_INFORMATION information;
  win::HeapSetInformation(nullptr, win::HeapOptimizeResources, &information, sizeof information);
}

}  // namespace

void _HeapOptimizeEnter(std::uint32_t n) {
  period = n;
  if (countdown > n) countdown = n;
}

// A k beyond the countdown passes 0 without trimming and wraps it, until the
// next _HeapOptimizeEnter lowers it again.
void _HeapOptimizeLeave(std::uint32_t k) {
  countdown -= k;
  if (countdown != 0) return;
  countdown = period;
  int major, minor;
  if (_GetWindowsVersion(major, minor) >= kTrimmingVersion) TrimHeaps();
}

std::uint32_t _PackWindowsVersion(const qorString& text, int& major, int& minor) {
  major = minor = -1;
  if (text.IsEmpty()) return 0;
  const std::wstring& wide = text.GetWideText();
  const std::size_t point = wide.find(L'.');
  major = LeadingInteger(wide.substr(0, point));
  minor = point == std::wstring::npos ? 0 : LeadingInteger(wide.substr(point + 1));
  if (major < 0 || minor < 0) return 0;
  return (static_cast<std::uint32_t>(major) << 24) + (static_cast<std::uint32_t>(minor % 256) << 16);
}

std::uint32_t _GetWindowsVersion(int& major, int& minor) {
  if (windowsVersion.IsEmpty()) {
    wchar_t buffer[255] = {};
    win::DWORD bytes = sizeof buffer;
    if (win::RegGetValueW(win::HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                          L"CurrentVersion", win::RRF_RT_REG_SZ, nullptr, buffer, &bytes) == win::ERROR_SUCCESS)
      windowsVersion = buffer;
  }
  return _PackWindowsVersion(windowsVersion, major, minor);
}
