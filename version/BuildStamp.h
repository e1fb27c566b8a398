// Date and time at which the version module was built, in the compiler's
// __DATE__ ("Jun  1 2009") and __TIME__ ("17:03:42") forms. The compiler
// takes them from SOURCE_DATE_EPOCH when it is set, for reproducible builds.
#ifndef KIVCOLORSRVC_BUILDSTAMP_H
#define KIVCOLORSRVC_BUILDSTAMP_H

extern const char kBuildDate[];
extern const char kBuildTime[];

#endif  // KIVCOLORSRVC_BUILDSTAMP_H
