#include <dlfcn.h>

#include "host/measure/plugin_exports.h"

namespace fftbench {

PluginExports openPlugin(const std::string &path) {
    // dlopen searches the library path for a name without a slash; a file
    // named on the command line is meant as it stands.
    const std::string openPath = path.find('/') == std::string::npos ? "./" + path : path;
    void *handle = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error(path + ": not a loadable library (" + dlerror() + ")");
    return bindExports(path, [&](const char *name) { return dlsym(handle, name); });
}

}  // namespace fftbench
