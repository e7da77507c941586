#pragma once
// The entry function of a module that lies beside the running program. On
// Linux homeplan loads its listing and all else but the check of the month's
// tickets, and dataconv its window, only when they are needed, so that a
// command line starts as a small program.
// Windows links everything into the programs and has no such modules.
// Header only: dataconv, which does not link the core, uses it too.
#ifndef _WIN32
#include <dlfcn.h>
#include <unistd.h>

#include <string>

namespace homeplan::platform {

using ModuleEntry = int (*)(int, char**);

struct ModuleLookup {
    ModuleEntry entry = nullptr; // nullptr: not loaded, see `why`
    std::string path;            // the module's file, for a message
    std::string why;
};

// The function `entry` of the module file `name` in the program's folder.
inline ModuleLookup EntryOfModuleBeside(const char* name, const char* entry,
                                        const char* programPath) {
    ModuleLookup found;
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    found.path = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : programPath;
    found.path = found.path.substr(0, found.path.rfind('/') + 1) + name;
    void* lib = ::dlopen(found.path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib) found.entry = reinterpret_cast<ModuleEntry>(::dlsym(lib, entry));
    if (!found.entry) {
        const char* err = ::dlerror();
        found.why = err ? err : "?";
    }
    return found;
}

} // namespace homeplan::platform
#endif
