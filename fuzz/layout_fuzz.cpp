// Layout files: any input is read or refused with log lines, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/LayoutData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (qv::log::setQuiet(true), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    qv::ui::LayoutNodeDesc root;
    qv::ui::parseLayout(text, "ui/fuzz.json", root);
    return 0;
}
