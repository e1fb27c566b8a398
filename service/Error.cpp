// The error record that the color picker service inherits.
#include "service/Error.h"

#include "common/NoThrowText.h"

namespace NError {

// The code-0 entry is added in the body: should the heap be exhausted at
// load, the record starts without it and reads as the empty text anyway.
IError::IError() : errCode(0), errMsgs() {
    NKivText::Store(errMsgs, 0, "");
}

IError::~IError() = default;

int IError::OnError(int code, const char* text) {
    errCode = code;
    // Out of memory, the code keeps the text it had, or reads as the code-0
    // text when it never had one.
    if (text != nullptr) NKivText::Store(errMsgs, code, text);
    return errCode;
}

const char* IError::LookupErrMsg() const {
    auto entry = errMsgs.find(errCode);
    if (entry == errMsgs.end()) entry = errMsgs.find(0);
    return entry != errMsgs.end() ? entry->second.c_str() : "";
}

}  // namespace NError
