// The host's objects (its plug-in host, menu service and picker callback)
// are called by slot only: the plug-in never asks one for its type. A host
// written in C hands over structs whose first member points at a table of
// functions (kivcolorsrvc_c.h), which have no C++ type information, so the
// calls into them are kept out of UBSan's vptr check (which reads that
// information) in sanitizer builds; every other check stays.
#ifndef KIVCOLORSRVC_COMMON_HOSTOBJECTS_H
#define KIVCOLORSRVC_COMMON_HOSTOBJECTS_H

#if defined(__GNUC__)
#define KIV_CALLS_HOST_OBJECTS __attribute__((no_sanitize("vptr")))
#else
#define KIV_CALLS_HOST_OBJECTS
#endif

#endif  // KIVCOLORSRVC_COMMON_HOSTOBJECTS_H
