// Text copies that cannot throw. The library is built without exceptions,
// but std::string and std::map allocate through libstdc++, which reports an
// exhausted heap by throwing std::bad_alloc; these wrappers catch it so that
// it never reaches the host, and report it as false instead.
#ifndef KIVCOLORSRVC_COMMON_NOTHROWTEXT_H
#define KIVCOLORSRVC_COMMON_NOTHROWTEXT_H

#include <map>
#include <string>

namespace NKivText {

// to = text. On failure `to` is left as it was.
bool Assign(std::string& to, const char* text) noexcept;

// to += text. On failure `to` is left as it was.
bool Append(std::string& to, const char* text) noexcept;

// table[code] = text, inserting the entry when it is missing. On failure
// the table is left as it was.
bool Store(std::map<int, std::string>& table, int code, const char* text) noexcept;

}  // namespace NKivText

#endif  // KIVCOLORSRVC_COMMON_NOTHROWTEXT_H
