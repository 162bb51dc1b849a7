// Which addresses the host opens at all, the same for the desktop and the browser: http and
// https only, with no blanks or control characters, and of a sane length.
#include "host/UrlOpener.h"

#include "engine/system/Url.h"

namespace qvhost {

namespace {

constexpr size_t kMaxUrlLength = 8192;

}  // namespace

bool UrlOpener::isOpenable(const std::string& url) {
    if (url.size() > kMaxUrlLength) return false;
    const size_t schemeLength = qv::url::webScheme(url).length;
    if (schemeLength == 0 || url.size() == schemeLength) return false;
    return !qv::url::hasBlankOrControl(url);
}

}  // namespace qvhost
