/*
 * Collects members as pairs of escaped key and finished JSON text, and joins them into one object
 * on demand. The add methods turn their value into text and pass it to append, which marks the
 * cached text as stale. output rebuilds that text only when it is stale, so repeated calls without
 * a change cost nothing. Members appear in the order they were added.
 */
#include "game/data/JsonMaker.h"

#include <cmath>
#include <cstdio>

namespace {
// "nan" and "inf" are not JSON numbers; a value that cannot be written as one becomes null.
std::string floatValue(float x) { return std::isfinite(x) ? JsonMaker::ftos(x) : std::string("null"); }
}  // namespace

// The value is stored as it is, so the caller must already have quoted a string or built valid
// JSON; only the key is escaped here.
void JsonMaker::append(const std::string& key, std::string value) {
    items_.emplace_back(escape(key), std::move(value));
    dirty_ = true;
}

void JsonMaker::addString(const std::string& key, const std::string& value) {
    if (key.empty()) return;
    append(key, escape(value));
}

void JsonMaker::addInteger(const std::string& key, int n) {
    if (key.empty()) return;
    append(key, itos(n));
}

void JsonMaker::addIntegerString(const std::string& key, int n) {
    if (key.empty()) return;
    append(key, escape(itos(n)));
}

void JsonMaker::addFloat(const std::string& key, float x) {
    if (key.empty()) return;
    append(key, floatValue(x));
}

// The value ends up inside quotes, so unlike addFloat this needs no null for a NaN or an infinity:
// their printed text is still a valid JSON string.
void JsonMaker::addFloatString(const std::string& key, float x) {
    if (key.empty()) return;
    append(key, escape(ftos(x)));
}

void JsonMaker::addBoolean(const std::string& key, bool b) {
    if (key.empty()) return;
    append(key, b ? "true" : "false");
}

void JsonMaker::addBooleanString(const std::string& key, bool b) {
    if (key.empty()) return;
    append(key, escape(b ? "true" : "false"));
}

// The other object is stored as a snapshot of its text, so later changes to it do not show up
// here. It is taken by non-const reference because output may have to rebuild its cached text.
void JsonMaker::addObject(const std::string& key, JsonMaker& other) {
    if (key.empty()) return;
    // Copy before appending: other may be this very builder.
    std::string text = other.output();
    append(key, std::move(text));
}

void JsonMaker::addStringArray(const std::string& key, const std::vector<std::string>& list) {
    if (key.empty()) return;
    std::vector<std::string> elements;
    elements.reserve(list.size());
    // Elements are escaped here because createArray joins them untouched; an empty list still adds
    // the key, with the value [].
    for (const auto& s : list) elements.push_back(escape(s));
    append(key, createArray(elements));
}

void JsonMaker::addIntegerArray(const std::string& key, const std::vector<int>& list) {
    if (key.empty()) return;
    std::vector<std::string> elements;
    elements.reserve(list.size());
    for (int n : list) elements.push_back(itos(n));
    append(key, createArray(elements));
}

void JsonMaker::addFloatArray(const std::string& key, const std::vector<float>& list) {
    if (key.empty()) return;
    std::vector<std::string> elements;
    elements.reserve(list.size());
    for (float x : list) elements.push_back(floatValue(x));
    append(key, createArray(elements));
}

void JsonMaker::addBooleanArray(const std::string& key, const std::vector<bool>& list) {
    if (key.empty()) return;
    std::vector<std::string> elements;
    elements.reserve(list.size());
    for (bool b : list) elements.emplace_back(b ? "true" : "false");
    append(key, createArray(elements));
}

void JsonMaker::addPairIntegerArray(const std::string& key, unsigned long count, const int* xs, const int* ys) {
    if (key.empty() || count == 0 || xs == nullptr || ys == nullptr) return;
    std::string value = "[";
    // The size is only an estimate to save reallocations; longer numbers make the string grow as
    // usual.
    value.reserve(count * 8 + 2);
    // Pairs up equal positions of both arrays, which must each hold count values: xs 1, 2 with ys
    // 3, 4 gives [[1,3],[2,4]].
    for (unsigned long i = 0; i < count; ++i) {
        if (i > 0) value += ',';
        value += '[';
        value += itos(xs[i]);
        value += ',';
        value += itos(ys[i]);
        value += ']';
    }
    value += ']';
    append(key, std::move(value));
}

// Rebuilds the text even when it is current; with no items the result is {}.
void JsonMaker::createStr() {
    text_.clear();
    text_.push_back('{');
    for (size_t i = 0; i < items_.size(); ++i) {
        if (i > 0) text_ += ',';
        text_ += items_[i].first;
        text_ += ':';
        text_ += items_[i].second;
    }
    text_ += '}';
    dirty_ = false;
}

const std::string& JsonMaker::output() {
    if (dirty_) createStr();
    return text_;
}

void JsonMaker::removeItem(const std::string& key) {
    // Stored keys are already escaped and quoted, so the search key has to take the same form to
    // match. Repeated members with this key are all removed.
    const std::string escaped = escape(key);
    std::erase_if(items_, [&](const auto& item) { return item.first == escaped; });
    dirty_ = true;
}

void JsonMaker::clear() {
    items_.clear();
    text_.clear();
    // The text is now empty, which is not an object; marking it stale makes the next output build
    // {}.
    dirty_ = true;
}

// The result includes the surrounding quotes, so callers must not add their own: a"b becomes
// "a\"b". Bytes without a case below, such as those of UTF-8 characters, pass through unchanged.
std::string JsonMaker::escape(const std::string& s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    for (char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '/': out += "\\/"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c; break;
        }
    }
    out += '"';
    return out;
}

std::string JsonMaker::createArray(const std::vector<std::string>& elements) {
    std::string out = "[";
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i > 0) out += ',';
        out += elements[i];
    }
    out += ']';
    return out;
}

std::string JsonMaker::itos(int n) {
    // The longest 32-bit int, -2147483648, takes 11 characters plus the terminator, so it fits.
    char buf[16];
    const int len = std::snprintf(buf, sizeof buf, "%d", n);
    return std::string(buf, static_cast<size_t>(len));
}

std::string JsonMaker::ftos(float x) {
    // Large enough for the "%f" text of any float (the largest is 46 characters).
    char buf[64];
    // Six decimals are written, so 0.5 becomes 0.500000 and a value such as 0.0000001 becomes
    // 0.000000.
    const int len = std::snprintf(buf, sizeof buf, "%f", static_cast<double>(x));
    if (len < 0) return {};
    // snprintf returns the length it needed rather than the length it wrote, so the count is
    // capped at what the buffer holds.
    return std::string(buf, static_cast<size_t>(len) < sizeof buf ? static_cast<size_t>(len) : sizeof buf - 1);
}
