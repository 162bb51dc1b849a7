/*
 * Keeps a table of C++ handlers keyed by class, method and signature, and checks each call against
 * the parsed signature. Registration parses the signature once and stores the kinds beside the
 * handler; call() compares argument kinds with them, runs the handler and brings the result to the
 * declared kind. The typed shorthands all go through call(). A shared mutex lets lookups run side
 * by side while changes to the table are exclusive.
 */
#include "engine/system/HostMethods.h"

#include <mutex>

#include "engine/core/Log.h"

namespace qv {
namespace {
constexpr const char* kStringType = "Ljava/lang/String;";
}

HostMethods& HostMethods::getInstance() {
    static HostMethods registry;
    return registry;
}

// The kinds are numbered like HostValue's alternatives, so a value's index() names its kind.
bool HostMethods::parseSignature(const std::string& sig, std::vector<Kind>& params, Kind& result) {
    params.clear();
    // Reads one type at i and moves i past it, so the next read starts at the following type. Void
    // is accepted in the return position alone.
    auto readType = [&](size_t& i, bool allowVoid, Kind& out) {
        if (i >= sig.size()) return false;
        switch (sig[i]) {
            case 'Z': out = Kind::Bool; ++i; return true;
            case 'I': out = Kind::Int; ++i; return true;
            case 'J': out = Kind::Long; ++i; return true;
            case 'V': out = Kind::Void; ++i; return allowVoid;
            case 'L':
                // compare() also fails on a truncated name, so a cut-off signature is refused
                // without reading past its end.
                if (sig.compare(i, std::char_traits<char>::length(kStringType), kStringType) != 0) return false;
                out = Kind::String;
                i += std::char_traits<char>::length(kStringType);
                return true;
            default: return false;
        }
    };
    if (sig.empty() || sig[0] != '(') return false;
    size_t i = 1;
    while (i < sig.size() && sig[i] != ')') {
        Kind k;
        if (!readType(i, false, k)) return false;
        params.push_back(k);
    }
    if (i >= sig.size()) return false;
    ++i;  // ')'
    return readType(i, true, result) && i == sig.size();
}

std::string HostMethods::keyOf(const std::string& className, const std::string& method, const std::string& signature) {
    std::string key;
    key.reserve(className.size() + method.size() + signature.size() + 2);
    // The separator keeps the parts distinct: without it, class "ab" with method "c" and class "a"
    // with method "bc" would share a key.
    key.append(className).push_back('\x1f');
    key.append(method).push_back('\x1f');
    key.append(signature);
    return key;
}

bool HostMethods::registerMethod(const std::string& className, const std::string& method,
                                 const std::string& signature, HostHandler handler) {
    Entry e;
    if (!handler) {
        QV_LOG("HostMethods: no handler given for %s.%s%s", className.c_str(), method.c_str(), signature.c_str());
        return false;
    }
    // Parsing happens before the lock and before the table is touched, so a refused registration
    // leaves an earlier handler for the same key in place.
    if (!parseSignature(signature, e.params, e.result)) {
        QV_LOG("HostMethods: unsupported signature %s for %s.%s", signature.c_str(), className.c_str(), method.c_str());
        return false;
    }
    e.handler = std::move(handler);
    std::unique_lock<std::shared_mutex> lock(mutex_);
    methods_[keyOf(className, method, signature)] = std::move(e);
    return true;
}

void HostMethods::unregisterMethod(const std::string& className, const std::string& method,
                                   const std::string& signature) {
    std::unique_lock<std::shared_mutex> lock(mutex_);
    methods_.erase(keyOf(className, method, signature));
}

void HostMethods::clear() {
    std::unique_lock<std::shared_mutex> lock(mutex_);
    methods_.clear();
}

bool HostMethods::has(const std::string& className, const std::string& method, const std::string& signature) const {
    std::shared_lock<std::shared_mutex> lock(mutex_);
    return methods_.count(keyOf(className, method, signature)) != 0;
}

std::optional<HostValue> HostMethods::call(const std::string& className, const std::string& method,
                                           const std::string& signature, const HostArgs& args) const {
    Entry e;
    {
        std::shared_lock<std::shared_mutex> lock(mutex_);
        const auto it = methods_.find(keyOf(className, method, signature));
        if (it == methods_.end()) return std::nullopt;
        // The copy also keeps the handler alive if another thread unregisters it during the call.
        e = it->second;  // run outside the lock: a handler may call or register in turn
    }
    // The count is compared first, because the loop indexes e.params by argument position. Kinds
    // must match exactly: an int passed for J is refused, not widened.
    bool argsMatch = args.size() == e.params.size();
    for (size_t i = 0; argsMatch && i < args.size(); ++i)
        argsMatch = args[i].index() == static_cast<size_t>(e.params[i]);
    if (!argsMatch) {
        QV_LOG("HostMethods: arguments do not match %s for %s.%s", signature.c_str(), className.c_str(),
               method.c_str());
        return std::nullopt;
    }

    HostValue result;
    try {
        // Exceptions stop here and become an empty optional, so a caller cannot tell a throwing
        // handler from an unregistered method except by the log.
        result = e.handler(args);
    } catch (...) {
        QV_LOG("HostMethods: %s.%s%s failed in its handler", className.c_str(), method.c_str(), signature.c_str());
        return std::nullopt;
    }
    if (result.index() == static_cast<size_t>(e.result)) return result;
    switch (e.result) {
        // A value returned from a void method is dropped without a log line.
        case Kind::Void: return HostValue{};
        case Kind::Int: result = 0; break;
        case Kind::Bool: result = false; break;
        // The literal's type picks the variant alternative: 0LL selects long long, where a plain 0
        // would not. A handler for "()I" that returns text therefore yields the int 0.
        case Kind::Long: result = 0LL; break;
        case Kind::String: result = std::string{}; break;
    }
    QV_LOG("HostMethods: %s.%s%s returned another type; using a neutral value", className.c_str(), method.c_str(),
           signature.c_str());
    return result;
}

bool HostMethods::callVoid(const std::string& className, const std::string& method, const std::string& signature,
                           const HostArgs& args) const {
    // True means that the handler ran without throwing, whatever return type its signature
    // declares.
    return call(className, method, signature, args).has_value();
}

std::optional<bool> HostMethods::callBool(const std::string& className, const std::string& method,
                                          const std::string& signature, const HostArgs& args) const {
    const auto r = call(className, method, signature, args);
    // A signature with another return type still runs its handler, and its result is then
    // discarded as empty. Calling this with "()I" has the method's side effects but gives no
    // value.
    if (!r || !std::holds_alternative<bool>(*r)) return std::nullopt;
    return std::get<bool>(*r);
}

std::optional<std::string> HostMethods::callString(const std::string& className, const std::string& method,
                                                   const std::string& signature, const HostArgs& args) const {
    const auto r = call(className, method, signature, args);
    // Empty text from the handler is still a value here, distinct from the empty optional of a
    // failed call.
    if (!r || !std::holds_alternative<std::string>(*r)) return std::nullopt;
    return std::get<std::string>(*r);
}

}  // namespace qv
