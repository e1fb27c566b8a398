// The build stamp of the version module.
#include "version/BuildStamp.h"

const char kBuildDate[] = __DATE__;
const char kBuildTime[] = __TIME__;
