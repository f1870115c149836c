// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugin_interface.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace prismara::cli {

namespace {

// Finds the plot and report functions by name in a shared library located relative to the running
// executable, and gives null when no candidate supplies the symbol. Both loaders use the same
// search, which caches nothing and runs again on each call.
void* LoadPluginSymbol(const char* name) {
    std::error_code error;
    // The link names the running program itself, so the search depends on neither the current
    // directory nor argv[0]. The error_code form reports failure without throwing.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return nullptr;
    const std::filesystem::path folder = program.parent_path();
    // Order matters: the program's own folder wins over the relative one.
    for (const std::filesystem::path& candidate :
         {folder / kPlotPluginFile, folder / PRISMARA_PLOT_PLUGIN_FROM_BIN / kPlotPluginFile}) {
        // Kept loaded for the rest of the run: the plot's library state lives in it.
        void* plugin = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!plugin)
            continue;
        // A library that opens but lacks the symbol is closed again, and the next candidate is
        // tried.
        if (void* symbol = ::dlsym(plugin, name))
            return symbol;
        ::dlclose(plugin);
    }
    return nullptr;
}

} // namespace

// dlsym carries no type information, so the compiler cannot check this cast: the exported function
// must have exactly the type RenderPlotFunction points to.
RenderPlotFunction LoadPlotRenderer() {
    return reinterpret_cast<RenderPlotFunction>(LoadPluginSymbol(kRenderPlotSymbol));
}

RenderReportFunction LoadReportRenderer() {
    return reinterpret_cast<RenderReportFunction>(LoadPluginSymbol(kRenderReportSymbol));
}

} // namespace prismara::cli
