/* A Motif program that loads its plug-ins with RTLD_LOCAL and exports
 * nothing: no geometry function, no libXpm of its own. Two modules, each a
 * host of the C face, take turns with the one dialog of the process.
 * usage: local-module-loader <plug-in> <module a> <module b> */
#include <dlfcn.h>
#include <stdio.h>

#include <Xm/Xm.h>

typedef int (*OpenFn)(Widget top, const char* plugin, const char* name);
typedef int (*RunFn)(XtAppContext app);

typedef struct {
    OpenFn open;
    RunFn run;
} Module;

static int Load(const char* path, Module* module) {
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == NULL) {
        printf("dlopen: %s\n", dlerror());
        return 0;
    }
    *(void**)&module->open = dlsym(handle, "PickerModuleOpen");
    *(void**)&module->run = dlsym(handle, "PickerModuleRun");
    return module->open != NULL && module->run != NULL;
}

int main(int argc, char** argv) {
    XtAppContext app;
    int xtArgc = 1;
    Widget top;
    Module a, b;
    if (argc < 4) return 2;
    top = XtVaOpenApplication(&app, "Loader", NULL, 0, &xtArgc, argv, NULL,
                              applicationShellWidgetClass, XmNwidth, 120, XmNheight, 60, NULL);
    XtRealizeWidget(top);
    XmUpdateDisplay(top);
    if (!Load(argv[2], &a) || !Load(argv[3], &b)) return 1;
    if (a.open(top, argv[1], "first") != 0) return 1;
    /* The dialog is one per process: the second module waits its turn. */
    if (b.open(top, argv[1], "second") == 0) return 1;
    if (a.run(app) != 0) return 1;
    if (b.open(top, argv[1], "second") != 0 || b.run(app) != 0) return 1;
    fflush(stdout);
    return 0;
}
