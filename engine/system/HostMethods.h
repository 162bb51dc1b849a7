// Static methods of the host application, looked up by class name, method name and JNI-style
// signature ("(II)V", "()Z", "(Ljava/lang/String;)V", "()Ljava/lang/String;"). On Android
// these would be Java methods reached through JNI; the desktop host and tests register C++
// handlers here instead, and the game calls both the same way. A failed lookup is an ordinary
// outcome (an empty optional), left to the caller to log in its own words.
//
// Supported types: Z boolean, I int, J long (long long), Ljava/lang/String; text, V void
// (return only).
#pragma once

#include <map>
#include <optional>
#include <shared_mutex>
#include <string>
#include <variant>
#include <vector>
#include <functional>

namespace qv {

// std::monostate stands for void.
using HostValue = std::variant<std::monostate, int, bool, long long, std::string>;
using HostArgs = std::vector<HostValue>;
using HostHandler = std::function<HostValue(const HostArgs& args)>;

class HostMethods {
public:
    static HostMethods& getInstance();

    // False (with a log line) for an empty handler or a signature this registry cannot carry.
    // A method registered again under the same class, name and signature is replaced.
    bool registerMethod(const std::string& className, const std::string& method, const std::string& signature,
                        HostHandler handler);
    void unregisterMethod(const std::string& className, const std::string& method, const std::string& signature);
    void clear();
    bool has(const std::string& className, const std::string& method, const std::string& signature) const;

    // The handler's result, converted to the declared return type (void gives std::monostate).
    // Empty when no method has exactly this class, name and signature, or when args do not
    // match the signature (that one is logged, being a bug in the caller).
    std::optional<HostValue> call(const std::string& className, const std::string& method,
                                  const std::string& signature, const HostArgs& args = {}) const;

    // Typed shorthands: whether the method was found, or its result.
    bool callVoid(const std::string& className, const std::string& method, const std::string& signature,
                  const HostArgs& args = {}) const;
    std::optional<bool> callBool(const std::string& className, const std::string& method,
                                 const std::string& signature, const HostArgs& args = {}) const;
    std::optional<std::string> callString(const std::string& className, const std::string& method,
                                          const std::string& signature, const HostArgs& args = {}) const;

    HostMethods() = default;
    HostMethods(const HostMethods&) = delete;
    HostMethods& operator=(const HostMethods&) = delete;

private:
    enum class Kind { Void, Int, Bool, Long, String };
    struct Entry {
        std::vector<Kind> params;
        Kind result;
        HostHandler handler;
    };
    static bool parseSignature(const std::string& signature, std::vector<Kind>& params, Kind& result);
    static std::string keyOf(const std::string& className, const std::string& method, const std::string& signature);

    mutable std::shared_mutex mutex_;
    std::map<std::string, Entry> methods_;
};

}  // namespace qv
