/* Included first by every C++ header of the library, so that a C program
 * that includes one is told, in one wording, which headers are its own (the
 * compiler names the header that included this one). No include guard: it
 * declares nothing. */
#ifndef __cplusplus
#error \
    "this kivcolorsrvc header is a C++ header; a C program may include <kivcolorsrvc/kivpicker.h> (the C face), kivcolorsrvc_c.h, ProjectVersion.h and XdefaultsDimension.h"
#endif
