// A shared library that is not the plug-in: it has none of its entry points.
extern "C" int kiv_not_a_plugin() {
    return 42;
}
