// Symbol visibility for libkivcolorsrvc: the library is built with hidden
// visibility and exports exactly the names marked with these macros.
#ifndef KIVCOLORSRVC_EXPORT_H
#define KIVCOLORSRVC_EXPORT_H

#if defined(KIVCOLORSRVC_BUILDING) && defined(__GNUC__)
#define KIVCOLORSRVC_API __attribute__((visibility("default")))
// A member of an exported class that stays inside the library.
#define KIVCOLORSRVC_LOCAL __attribute__((visibility("hidden")))
#else
#define KIVCOLORSRVC_API
#define KIVCOLORSRVC_LOCAL
#endif

// Entry points and version builders are exported under their bare names.
#ifdef __cplusplus
#define KIVCOLORSRVC_C_API extern "C" KIVCOLORSRVC_API
#else
#define KIVCOLORSRVC_C_API KIVCOLORSRVC_API
#endif

#endif  // KIVCOLORSRVC_EXPORT_H
