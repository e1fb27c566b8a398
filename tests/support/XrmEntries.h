// What Xrm makes of a resource text, as comparable lines: every entry's
// bindings, components and value, sorted. For texts without #include: Xrm
// would take those from the current directory.
#ifndef KIV_TESTS_XRMENTRIES_H
#define KIV_TESTS_XRMENTRIES_H

#include <algorithm>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xresource.h>

namespace kivtest {

namespace detail {

inline Bool CollectEntry(XrmDatabase*, XrmBindingList bindings, XrmQuarkList quarks,
                         XrmRepresentation*, XrmValue* value, XPointer closure) {
    std::string entry;
    for (int i = 0; quarks[i] != NULLQUARK; ++i) {
        entry += bindings[i] == XrmBindTightly ? "." : "*";
        entry += XrmQuarkToString(quarks[i]);
    }
    entry += ": ";
    if (value->addr != nullptr) entry.append(value->addr, value->size);
    reinterpret_cast<std::vector<std::string>*>(closure)->push_back(entry);
    return False;
}

}  // namespace detail

// Entries whose name starts with `skip` (".app.key." for the geometry) are
// left out.
inline std::vector<std::string> XrmEntries(const std::string& text, const std::string& skip = "") {
    std::vector<std::string> entries;
    XrmInitialize();
    XrmDatabase db = XrmGetStringDatabase(text.c_str());
    if (db == nullptr) return entries;
    XrmQuark empty = NULLQUARK;
    XrmEnumerateDatabase(db, &empty, &empty, XrmEnumAllLevels, detail::CollectEntry,
                         reinterpret_cast<XPointer>(&entries));
    XrmDestroyDatabase(db);
    if (!skip.empty())
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const std::string& e) { return e.rfind(skip, 0) == 0; }),
                      entries.end());
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace kivtest

#endif  // KIV_TESTS_XRMENTRIES_H
