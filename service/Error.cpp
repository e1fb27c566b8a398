// The error record that the color picker service inherits.
#include "service/Error.h"

namespace NError {

IError::IError() : errCode(0), errMsgs{{0, std::string()}} {}

IError::~IError() = default;

int IError::OnError(int code, const char* text) {
    errCode = code;
    if (text != nullptr) {
        // find-then-emplace rather than operator[]: the latter drags in
        // std::piecewise_construct, a unique symbol that pins the library.
        auto entry = errMsgs.find(code);
        if (entry != errMsgs.end())
            entry->second = text;
        else
            errMsgs.emplace(code, text);
    }
    return errCode;
}

const char* IError::LookupErrMsg() const {
    auto entry = errMsgs.find(errCode);
    if (entry == errMsgs.end()) entry = errMsgs.find(0);
    return entry->second.c_str();
}

}  // namespace NError
