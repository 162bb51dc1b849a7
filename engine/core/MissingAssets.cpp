#include "engine/core/MissingAssets.h"

#include <mutex>
#include <set>

namespace qv::missing {

namespace {

// Sounds may be asked for off the main thread, so the set is guarded.
struct Registry {
    std::mutex mutex;
    std::set<std::string> names;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

void note(std::string_view kind, std::string_view name) {
    std::string entry;
    entry.reserve(kind.size() + 2 + name.size());
    entry.append(kind).append(": ").append(name);
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.names.insert(std::move(entry));
}

std::vector<std::string> names() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return {r.names.begin(), r.names.end()};
}

void clear() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.names.clear();
}

}  // namespace qv::missing
