/*
 * Registers a measurer that asks the page for a text's width and height; Module.qv must therefore
 * exist before the first non-empty text is measured.
 */
#include "engine/backend/web/CanvasText.h"

#include <emscripten.h>

#include <cmath>

#include "engine/scene/TextMeasure.h"

namespace qv::web {

namespace {
// clang-format off
EM_JS(void, qv_text_measure, (const char* text, const char* font, float size, float* out), {
    Module.qv.measure(UTF8ToString(text), UTF8ToString(font), size);
    HEAPF32[out >> 2] = Module.qv.measuredW;
    HEAPF32[(out >> 2) + 1] = Module.qv.measuredH;
});
// clang-format on
}  // namespace

void installCanvasTextMeasurer() {
    setTextMeasurer([](const std::string& text, const std::string& font, float fontSize) {
        if (text.empty() || !(fontSize > 0.f) || !std::isfinite(fontSize)) return Size();
        // The page writes both floats here through the wasm heap before the call returns, so a
        // local array is enough.
        float out[2] = {0.f, 0.f};
        qv_text_measure(text.c_str(), font.c_str(), fontSize, out);
        return Size(out[0], out[1]);
    });
}

}  // namespace qv::web
