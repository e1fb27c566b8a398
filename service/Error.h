// NError::IError: a current error code and the texts recorded by code.
#ifndef KIVCOLORSRVC_ERROR_H
#define KIVCOLORSRVC_ERROR_H

#include <map>
#include <string>

namespace NError {

class IError {
  public:
    IError();

    // Slot 1: makes `code` the current code and, when `text` is not null,
    // stores a copy of it for that code. Returns `code`.
    virtual int OnError(int code, const char* text);

    // Slot 2, declared after OnError on purpose: releases every text.
    virtual ~IError();

  protected:
    // The current code's text, else the code-0 text; never inserts.
    const char* LookupErrMsg() const;

    int errCode;
    std::map<int, std::string> errMsgs;
};

}  // namespace NError

#endif  // KIVCOLORSRVC_ERROR_H
