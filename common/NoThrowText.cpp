// Built with exceptions (the rest of the library is not) so that it can
// catch what libstdc++ throws when it runs out of memory.
#include "common/NoThrowText.h"

#include <new>
#include <stdexcept>

namespace NKivText {

bool Assign(std::string& to, const char* text) noexcept {
    try {
        to.assign(text);  // strong guarantee: unchanged on failure
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

bool Append(std::string& to, const char* text) noexcept {
    try {
        to.append(text);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

bool Store(std::map<int, std::string>& table, int code, const char* text) noexcept {
    try {
        auto entry = table.find(code);
        if (entry != table.end()) {
            entry->second.assign(text);
        } else {
            // emplace rather than operator[]: the latter instantiates
            // std::piecewise_construct, a unique symbol that pins the library.
            table.emplace(code, text);
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

}  // namespace NKivText
