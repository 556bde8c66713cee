// Entry names arrive in Shift-JIS (code page 932); fftbench prints UTF-8.
#pragma once

#include <string>

namespace fftbench {

// The UTF-8 text of Shift-JIS bytes. Bytes that do not convert are shown as
// \xNN escapes, so a damaged name is still printed rather than lost.
std::string shiftJisToUtf8(const std::string &shiftJis);

}  // namespace fftbench
