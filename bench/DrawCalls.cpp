#include "DrawCalls.h"

#include <SFML/OpenGL.hpp>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

std::atomic<unsigned long> calls{0};

// The GL library's own entry point of that name: the next definition after
// this program's in the lookup order.
template <typename Function> Function glEntry(const char* name) {
    void* entry = dlsym(RTLD_NEXT, name);
    if (entry == nullptr) {
        std::fprintf(stderr, "no %s in the GL library\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(entry);
}

} // namespace

// Found before the GL library's: the program exports them (see
// bench/CMakeLists.txt) and comes first when SFML's calls are bound.
extern "C" void GLAPIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    static const auto next = glEntry<void(GLAPIENTRY*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    ++calls;
    next(mode, first, count);
}

extern "C" void GLAPIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type,
                                          const GLvoid* indices) {
    static const auto next =
        glEntry<void(GLAPIENTRY*)(GLenum, GLsizei, GLenum, const GLvoid*)>("glDrawElements");
    ++calls;
    next(mode, count, type, indices);
}

namespace bench {

unsigned long drawCalls() {
    return calls.load();
}

} // namespace bench
