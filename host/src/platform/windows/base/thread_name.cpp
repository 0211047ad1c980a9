#include "common/thread_name.h"

#include <windows.h>

#include "platform/windows/base/wide_text.h"

// Windows 10 1607 and later; the SDK headers of this toolchain do not declare it yet.
extern "C" __declspec(dllimport) HRESULT WINAPI SetThreadDescription(HANDLE thread, PCWSTR description);

namespace mirel {

void name_this_thread(const std::string& name) {
  SetThreadDescription(GetCurrentThread(), platform::windows::widen(name).c_str());
}

}  // namespace mirel
