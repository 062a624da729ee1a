#include "engine/core/Statics.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
// A function-local static so registration from other statics' initialisers is safe.
std::vector<Statics::ResetFn>& Registry() {
    static std::vector<Statics::ResetFn> fns;
    return fns;
}
}  // namespace

void Statics::Register(ResetFn fn) {
    auto& fns = Registry();
    if (std::find(fns.begin(), fns.end(), fn) == fns.end()) fns.push_back(fn);
}

bool Statics::IsRegistered(ResetFn fn) {
    const auto& fns = Registry();
    return std::find(fns.begin(), fns.end(), fn) != fns.end();
}

void Statics::ResetAll() {
    // Copy: a reset may register another static class for the first time.
    const std::vector<ResetFn> fns = Registry();
    for (ResetFn fn : fns) fn();
}

}  // namespace engine
