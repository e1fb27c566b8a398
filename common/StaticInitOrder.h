// Construction order of the library's static objects. Lower priorities are
// constructed first and, since each registers its destructor as it is
// constructed, destroyed last. The service relies on the dialog module's
// state outliving it, whatever order the objects are linked in.
#ifndef KIVCOLORSRVC_COMMON_STATICINITORDER_H
#define KIVCOLORSRVC_COMMON_STATICINITORDER_H

#define KIV_INIT_PRIORITY_COLORDLG_STATE 1000
#define KIV_INIT_PRIORITY_COLOR_SERVICE 1001

static_assert(KIV_INIT_PRIORITY_COLORDLG_STATE < KIV_INIT_PRIORITY_COLOR_SERVICE,
              "the dialog module's state is constructed before the service");

#define KIV_INIT_ORDER(priority) __attribute__((init_priority(priority)))

#endif  // KIVCOLORSRVC_COMMON_STATICINITORDER_H
