// Web answers come from servers outside our control (and from whatever sits between): the
// parser must take any bytes, including deep nesting and broken UTF-8, and give a record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "game/platform/HttpRequestHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (qv::log::setQuiet(true), true);
    (void)quiet;
    qv::HttpResponse response;
    response.succeeded = true;
    response.responseCode = 200;
    response.body.assign(reinterpret_cast<const char*>(data), size);
    const auto parsed = HttpRequestHelper::parseApiResponseData(response);
    // Only a document that parsed can move a value off its default.
    if (size == 0 && (parsed.code != 0 || !parsed.data.empty())) __builtin_trap();

    response.succeeded = false;
    const auto failed = HttpRequestHelper::parseApiResponseData(response);
    if (failed.code != 0 || failed.nativeAdInterval != 60 || failed.isSz || failed.nativeAdEnabled) __builtin_trap();
    return 0;
}
