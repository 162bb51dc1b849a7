/*
 * Reads the JSON manifest files into the Manifest lists and gives recipe code typed reads of its
 * parameters. loadManifest passes each file to readOne, which hands its sections to readPictures
 * and readEntries; these turn "each" templates into separate documents before checking any field.
 * A malformed entry costs only itself: a message goes to errors and reading goes on. Params reads
 * the finished recipes and reports misuse through the shared warning list, which takeWarnings
 * empties. Params keeps a bare pointer into a recipe's document, so that document must outlive it.
 */
#include "tools/artgen/Manifest.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <utility>
#include <cctype>
#include <cmath>
#include <set>
#include <sstream>

namespace art {

namespace {

// Guards g_warnings: pictures are drawn in parallel, and a Params read on any of those threads may
// append to it.
std::mutex g_warnLock;
std::vector<std::string> g_warnings;

using Value = rapidjson::Value;
// Larger than any screen picture; keeps one picture's working memory (16 bytes a pixel) bounded.
constexpr int kMaxSide = 2048;
using Alloc = rapidjson::Document::AllocatorType;

// Replaces the tokens of an "each" entry: {} the value (its first field when the value is a
// list), {N} field N of a list value, {i} the index; ":0W" after either zero-pads a number to
// W digits ({:02}, {1:03}).
std::string substitute(const std::string& s, const std::vector<std::string>& fields, int index) {
    // With fields {"a", "7"}, "x{1:03}" becomes "x007". When a brace turns out not to open a
    // token, only the "{" is copied and the scan goes on one character later, so a token behind it
    // is still found: with the value 5, "{a{}}" gives "{a5}".
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const size_t close = s[i] == '{' ? s.find('}', i) : std::string::npos;
        if (close == std::string::npos) {
            out += s[i++];
            continue;
        }
        std::string token = s.substr(i + 1, close - i - 1);
        int width = 0;
        if (const size_t colon = token.find(':'); colon != std::string::npos) {
            const std::string pad = token.substr(colon + 1);
            if (pad.size() < 2 || pad[0] != '0' ||
                !std::all_of(pad.begin(), pad.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                out += s[i++];
                continue;
            }
            // The leading 0 only marks the padding and the digits after it are the width, so ":02"
            // pads to 2 digits.
            width = std::atoi(pad.c_str() + 1);
            token = token.substr(0, colon);
        }
        std::string value;
        if (token.empty()) {
            value = fields.empty() ? std::string{} : fields[0];
        } else if (token == "i") {
            value = std::to_string(index);
        } else if (std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                   token.size() < 4 && static_cast<size_t>(std::atoi(token.c_str())) < fields.size()) {
            // The tests above allow at most three digits, so atoi cannot overflow, and an index
            // below the field count. With two fields, "{5}" therefore stays in the text as
            // written.
            value = fields[static_cast<size_t>(std::atoi(token.c_str()))];
        } else {
            out += s[i++];  // not a token: braces in plain text
            continue;
        }
        while (static_cast<int>(value.size()) < width) value.insert(value.begin(), '0');
        out += value;
        i = close + 1;
    }
    return out;
}

// Deep-copies src into dst, replacing tokens in string values only; member names, numbers and
// booleans are copied unchanged. A replaced string stays a string, which is why sizes and numbers
// may later arrive as text. The recursion leaves top false, so only the outermost "each" is
// dropped and nested ones survive for expandNested. Tokens inside those nested templates have
// already met the outer values by then.
void copySubstituted(const Value& src, Value& dst, Alloc& a, const std::vector<std::string>& value, int index,
                     bool top = false) {
    if (src.IsString()) {
        const std::string s = substitute(src.GetString(), value, index);
        dst.SetString(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), a);
    } else if (src.IsObject()) {
        dst.SetObject();
        for (auto it = src.MemberBegin(); it != src.MemberEnd(); ++it) {
            if (top && std::string_view(it->name.GetString()) == "each") continue;
            // AddMember and PushBack move their arguments and leave them null, so each turn needs
            // a fresh key and value.
            Value k(it->name, a);
            Value v;
            copySubstituted(it->value, v, a, value, index);
            dst.AddMember(k, v, a);
        }
    } else if (src.IsArray()) {
        dst.SetArray();
        for (const auto& e : src.GetArray()) {
            Value v;
            copySubstituted(e, v, a, value, index);
            dst.PushBack(v, a);
        }
    } else {
        dst.CopyFrom(src, a);
    }
}

bool eachValues(const Value& each, const std::string& where, std::vector<std::vector<std::string>>& values,
                std::vector<std::string>& errors);

// Inside an entry, any list element that is an object with "each" stands for one copy per
// value (layers, tracks, animations ...). Copies are made in the entry's own allocator.
void expandNested(Value& v, Alloc& a, const std::string& where, std::vector<std::string>& errors) {
    // Only list elements can multiply, since a copy needs a place in a list; objects are just
    // walked to reach the lists inside them.
    if (v.IsObject()) {
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) expandNested(it->value, a, where, errors);
        return;
    }
    if (!v.IsArray()) return;
    bool any = false;
    // Looks first, so that a list without templates is left in place instead of being rebuilt.
    for (const auto& e : v.GetArray()) any = any || (e.IsObject() && e.HasMember("each"));
    if (any) {
        Value out(rapidjson::kArrayType);
        for (auto& e : v.GetArray()) {
            std::vector<std::vector<std::string>> values;
            if (!e.IsObject() || !e.HasMember("each")) {
                Value copy(e, a);
                out.PushBack(copy, a);
                continue;
            }
            // An unusable "each" drops this element alone; its neighbours are still copied.
            if (!eachValues(e["each"], where, values, errors)) continue;
            for (size_t i = 0; i < values.size(); ++i) {
                Value copy;
                copySubstituted(e, copy, a, values[i], static_cast<int>(i), true);
                out.PushBack(copy, a);
            }
        }
        // The new list replaces the old one only after the loop, because e refers into the old one
        // until then.
        v.Swap(out);
    }
    // Runs after the swap so that templates inside the fresh copies are expanded too. It comes to
    // an end because each copy has lost its own "each".
    for (auto& e : v.GetArray()) expandNested(e, a, where, errors);
}

// Appends one list of fields per copy to make: ["a", ["b", 2]] gives {"a"} and {"b", "2"}. False
// means that "each" as a whole is unusable; a single bad value is reported and skipped, and the
// result is still true.
bool eachValues(const Value& each, const std::string& where, std::vector<std::vector<std::string>>& values,
                std::vector<std::string>& errors) {
    auto scalar = [](const Value& v, std::string& outText) {
        // Fractions and whole numbers too large for an int are refused; write them as text
        // instead.
        if (v.IsString()) outText = v.GetString();
        else if (v.IsInt()) outText = std::to_string(v.GetInt());
        else return false;
        return true;
    };
    if (each.IsArray()) {
        for (const auto& v : each.GetArray()) {
            std::vector<std::string> fields(1);
            bool ok = scalar(v, fields[0]);
            if (!ok && v.IsArray() && v.Size() > 0) {
                // A list value supplies fields {0}, {1} and so on. One bad field rejects the whole
                // value, since a gap would shift the numbering of the rest.
                fields.clear();
                ok = true;
                for (const auto& f : v.GetArray()) {
                    fields.emplace_back();
                    ok = ok && scalar(f, fields.back());
                }
            }
            if (ok)
                values.push_back(fields);
            else
                errors.push_back(where + ": \"each\" holds a value that is not text, a whole number or a list of them");
        }
    } else if (each.IsObject() && each.HasMember("from") && each.HasMember("to") &&
               each["from"].IsInt() && each["to"].IsInt()) {
        const int from = each["from"].GetInt(), to = each["to"].GetInt();
        if (to - from > 10000) {
            errors.push_back(where + ": \"each\" range is too long");
            return false;
        }
        // Both ends count: from 1 to 3 gives "1", "2" and "3". A "from" above "to" gives no copies
        // and no error.
        for (int k = from; k <= to; ++k) values.push_back({std::to_string(k)});
    } else {
        errors.push_back(where + ": \"each\" must be a list or {\"from\": a, \"to\": b}");
        return false;
    }
    return true;
}

// The entries an array element stands for: itself, or one copy per value of its "each".
std::vector<std::shared_ptr<rapidjson::Document>> expand(const Value& entry, const std::string& where,
                                                         std::vector<std::string>& errors) {
    // Every result is a document with its own allocator, so it stays valid after readOne's parsed
    // file is gone. The entry must be an object, which both callers check first. An unusable
    // "each" gives an empty list, so the entry vanishes with just its error.
    std::vector<std::shared_ptr<rapidjson::Document>> out;
    std::vector<std::vector<std::string>> values;
    auto each = entry.FindMember("each");
    if (each == entry.MemberEnd()) {
        auto d = std::make_shared<rapidjson::Document>();
        d->CopyFrom(entry, d->GetAllocator());
        expandNested(*d, d->GetAllocator(), where, errors);
        out.push_back(d);
        return out;
    }
    if (!eachValues(each->value, where, values, errors)) return out;
    for (size_t i = 0; i < values.size(); ++i) {
        auto d = std::make_shared<rapidjson::Document>();
        // The top-level pass goes first, so that the nested templates expanded next already hold
        // this copy's values.
        copySubstituted(entry, *d, d->GetAllocator(), values[i], static_cast<int>(i), true);
        expandNested(*d, d->GetAllocator(), where, errors);
        out.push_back(d);
    }
    return out;
}

// An entry holding nothing but a "//" note.
bool isComment(const Value& v) { return v.MemberCount() == 1 && v.HasMember("//"); }

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    // An empty file still counts as read; readOne then reports it as not JSON.
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// An absent member and one of another type both come back empty, so callers need only one test.
std::string stringOf(const Value& o, const char* key) {
    auto it = o.FindMember(key);
    return it != o.MemberEnd() && it->value.IsString() ? it->value.GetString() : std::string{};
}

// Checks each expanded picture on its own, so one bad copy does not stop the others of the same
// "each". They all share one origin, the position of the entry in the file.
void readPictures(const Value& arr, const std::string& file, Manifest& m, std::vector<std::string>& errors) {
    for (rapidjson::SizeType i = 0; i < arr.Size(); ++i) {
        const std::string where = file + ": pictures[" + std::to_string(i) + "]";
        if (!arr[i].IsObject()) {
            errors.push_back(where + " is not an object");
            continue;
        }
        if (isComment(arr[i])) continue;
        for (auto& doc : expand(arr[i], where, errors)) {
            PictureSpec p;
            p.origin = where;
            p.name = stringOf(*doc, "name");
            p.atlas = stringOf(*doc, "atlas");
            const auto size = doc->FindMember("size");
            // Five characters is the shortest that leaves something in front of ".png".
            if (p.name.size() < 5 || p.name.compare(p.name.size() - 4, 4, ".png") != 0) {
                errors.push_back(where + ": \"name\" must be a picture path ending in .png");
                continue;
            }
            // Sizes may come from "each" values, so whole numbers written as text count too.
            auto side = [](const Value& v) {
                // Returns 0 for whatever cannot be a side, which the range test below turns into
                // an error. A number outside the range, such as 4096, is passed on and caught
                // there as well. Text must be a number to its last character: "64" counts, "64px"
                // does not.
                if (v.IsInt()) return v.GetInt();
                if (v.IsString()) {
                    char* end = nullptr;
                    const long n = std::strtol(v.GetString(), &end, 10);
                    if (end && *end == '\0' && end != v.GetString() && n > 0 && n <= kMaxSide) return static_cast<int>(n);
                }
                return 0;
            };
            const bool sizeOk = size != doc->MemberEnd() && size->value.IsArray() && size->value.Size() == 2;
            p.w = sizeOk ? side(size->value[0]) : 0;
            p.h = sizeOk ? side(size->value[1]) : 0;
            if (p.w < 1 || p.h < 1 || p.w > kMaxSide || p.h > kMaxSide) {
                errors.push_back(where + " (" + p.name + "): \"size\" must be [w, h], whole numbers 1 to " + std::to_string(kMaxSide));
                continue;
            }
            // Without "drawnAt" the atlas frame has one pixel per design unit.
            p.pw = p.w;
            p.ph = p.h;
            if (const auto drawn = doc->FindMember("drawnAt"); drawn != doc->MemberEnd()) {
                // Anything but a number becomes 0 and so fails the range test; text from an "each"
                // value is not accepted here, unlike in "size".
                const double s = drawn->value.IsNumber() ? drawn->value.GetDouble() : 0.0;
                if (!(s >= 0.1 && s <= 1.0) || p.atlas.empty()) {
                    errors.push_back(where + " (" + p.name + "): \"drawnAt\" must be a scale from 0.1 to 1 of a picture in an atlas");
                    continue;
                }
                p.drawnAt = static_cast<float>(s);
                // Whole pixels, never fewer than the scale asks for.
                p.pw = std::max(1, static_cast<int>(std::ceil(p.w * s - 1e-3)));
                // The 1e-3 taken off both sides keeps rounding error from adding a pixel: 100 *
                // 0.55 comes out a hair above 55 and would round up to 56, but gives 55 here. A
                // real fraction still rounds up: 101 * 0.5 = 50.5 gives 51.
                p.ph = std::max(1, static_cast<int>(std::ceil(p.h * s - 1e-3)));
            }
            const auto recipe = doc->FindMember("recipe");
            if (recipe == doc->MemberEnd() || !recipe->value.IsObject()) {
                errors.push_back(where + " (" + p.name + "): \"recipe\" must be an object");
                continue;
            }
            // Only the "recipe" object is kept, in a document of its own; the rest of the expanded
            // entry is dropped with doc.
            p.recipe = std::make_shared<rapidjson::Document>();
            p.recipe->CopyFrom(recipe->value, p.recipe->GetAllocator());
            m.pictures.push_back(std::move(p));
        }
    }
}

void readEntries(const Value& arr, const char* section, const std::string& file, std::vector<EntrySpec>& out,
                 std::vector<std::string>& errors) {
    for (rapidjson::SizeType i = 0; i < arr.Size(); ++i) {
        const std::string where = file + ": " + section + "[" + std::to_string(i) + "]";
        if (!arr[i].IsObject()) {
            errors.push_back(where + " is not an object");
            continue;
        }
        if (isComment(arr[i])) continue;
        for (auto& doc : expand(arr[i], where, errors)) {
            EntrySpec e;
            e.origin = where;
            e.name = stringOf(*doc, "name");
            if (e.name.empty()) {
                errors.push_back(where + ": \"name\" is missing");
                continue;
            }
            // The whole entry serves as the recipe, "name" included, unlike pictures, which have a
            // separate "recipe" object.
            e.recipe = doc;
            out.push_back(std::move(e));
        }
    }
}

// Adds one file's entries to m. False means the file could not be read, is not JSON or is not an
// object; problems inside a section only add errors and still return true.
bool readOne(const std::string& path, Manifest& m, std::vector<std::string>& errors) {
    std::string text;
    const std::string file = std::filesystem::path(path).filename().string();
    if (!readFile(path, text)) {
        errors.push_back(path + ": cannot be read");
        return false;
    }
    rapidjson::Document doc;
    // Comments and trailing commas are allowed because people edit these files by hand. The
    // iterative parser keeps deep nesting off the call stack.
    constexpr unsigned kFlags =
        rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag | rapidjson::kParseIterativeFlag;
    doc.Parse<kFlags>(text.c_str(), text.size());
    if (doc.HasParseError()) {
        errors.push_back(path + ": not JSON (offset " + std::to_string(doc.GetErrorOffset()) + ": " +
                         rapidjson::GetParseError_En(doc.GetParseError()) + ")");
        return false;
    }
    if (!doc.IsObject()) {
        errors.push_back(path + ": not a JSON object");
        return false;
    }
    m.files.push_back(path);
    if (auto it = doc.FindMember("atlases"); it != doc.MemberEnd()) {
        if (!it->value.IsArray()) {
            errors.push_back(file + ": \"atlases\" must be a list");
        } else {
            for (const auto& a : it->value.GetArray()) {
                AtlasSpec s;
                if (a.IsObject()) {
                    s.name = stringOf(a, "name");
                    s.image = stringOf(a, "image");
                    // A whole number out of range is pulled to the nearest limit without a
                    // message, so a maxWidth of 10 becomes 64. A value of another type leaves the
                    // AtlasSpec default.
                    if (a.HasMember("maxWidth") && a["maxWidth"].IsInt())
                        s.maxWidth = std::clamp(a["maxWidth"].GetInt(), 64, 8192);
                    if (a.HasMember("padding") && a["padding"].IsInt())
                        s.padding = std::clamp(a["padding"].GetInt(), 0, 16);
                }
                if (s.name.empty() || s.image.empty()) {
                    errors.push_back(file + ": an atlas needs \"name\" and \"image\"");
                    continue;
                }
                m.atlases.push_back(s);
            }
        }
    }
    if (auto it = doc.FindMember("skins"); it != doc.MemberEnd()) {
        if (!it->value.IsArray()) {
            errors.push_back(file + ": \"skins\" must be a list of colours");
        } else {
            for (const auto& c : it->value.GetArray()) {
                Color col;
                if (!parseColor(c, col)) {
                    errors.push_back(file + ": a skin colour is not a colour; grey used");
                    // The grey keeps the slot filled: skins are found by position, so leaving out
                    // a bad colour would shift every skin after it.
                    col = Color::rgb(128, 128, 128);
                }
                m.skinColors.push_back(col);
            }
        }
    }
    // A missing section is fine, as a file may hold only some of them; one that is not a list is
    // an error.
    auto section = [&](const char* key, auto&& fn) {
        auto it = doc.FindMember(key);
        if (it == doc.MemberEnd()) return;
        if (!it->value.IsArray()) {
            errors.push_back(file + ": \"" + key + "\" must be a list");
            return;
        }
        fn(it->value);
    };
    section("pictures", [&](const Value& v) { readPictures(v, file, m, errors); });
    section("skeletons", [&](const Value& v) { readEntries(v, "skeletons", file, m.skeletons, errors); });
    section("sounds", [&](const Value& v) { readEntries(v, "sounds", file, m.sounds, errors); });
    return true;
}

}  // namespace

// out is written only on success, so callers may keep a default in it.
bool parseColor(const Value& v, Color& out) {
    if (v.IsString()) {
        std::string s = v.GetString();
        if (s.empty() || s[0] != '#') return false;
        s = s.substr(1);
        // Doubles each digit: "#f80" becomes "ff8800", which reads as 255, 136, 0 with alpha 255.
        if (s.size() == 3) s = {s[0], s[0], s[1], s[1], s[2], s[2]};
        if (s.size() != 6 && s.size() != 8) return false;
        // Tested up front because strtol would also take signs and stop quietly at a bad
        // character.
        if (!std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            return false;
        auto byte = [&](size_t i) { return static_cast<int>(std::strtol(s.substr(i, 2).c_str(), nullptr, 16)); };
        out = Color::rgb(byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 255);
        return true;
    }
    if (v.IsArray() && (v.Size() == 3 || v.Size() == 4)) {
        int c[4] = {0, 0, 0, 255};
        for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
            if (!v[i].IsNumber()) return false;
            // Fractions are cut off, then the channel is held to its range: 12.9 gives 12 and 300
            // gives 255. With three channels alpha stays 255.
            c[i] = std::clamp(static_cast<int>(v[i].GetDouble()), 0, 255);
        }
        out = Color::rgb(c[0], c[1], c[2], c[3]);
        return true;
    }
    return false;
}

// Replaces whatever out held, reads every file, then checks the names across all of them. False
// means that there was no file to read or that readOne refused one; entry problems show in errors
// alone.
bool loadManifest(const std::string& path, Manifest& out, std::vector<std::string>& errors) {
    out = Manifest{};
    std::error_code ec;
    std::vector<std::string> files;
    if (std::filesystem::is_directory(path, ec)) {
        for (const auto& e : std::filesystem::directory_iterator(path, ec))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path().string());
        // Directory order is unspecified. Sorting makes it repeatable which duplicate comes first
        // and which number each skin gets when several files list colours.
        std::sort(files.begin(), files.end());
        if (files.empty()) errors.push_back(path + ": no manifest files (*.json) in this folder");
    } else {
        // A path that does not exist lands here too, and readOne reports it as unreadable.
        files.push_back(path);
    }
    bool ok = !files.empty();
    // readOne stands left of && so that the remaining files are still read, and their problems
    // listed, after one has failed.
    for (const auto& f : files) ok = readOne(f, out, errors) && ok;

    // Names must be unique and atlases must be declared; the first of a duplicate stays.
    std::set<std::string> seen, atlases;
    // Collected once all files are in, so a picture may name an atlas that a later file declares.
    for (const auto& a : out.atlases) atlases.insert(a.name);
    std::vector<PictureSpec> unique;
    for (auto& p : out.pictures) {
        if (!seen.insert(p.name).second) {
            errors.push_back(p.origin + ": picture \"" + p.name + "\" is listed twice; the first entry is used");
            continue;
        }
        if (!p.atlas.empty() && !atlases.count(p.atlas)) {
            errors.push_back(p.origin + ": picture \"" + p.name + "\" names the undeclared atlas \"" + p.atlas +
                             "\"; it is written as a plain file only");
            p.atlas.clear();
        }
        unique.push_back(std::move(p));
    }
    out.pictures = std::move(unique);
    return ok;
}

void addWarning(const std::string& text) {
    std::lock_guard<std::mutex> hold(g_warnLock);
    g_warnings.push_back(text);
}

std::vector<std::string> takeWarnings() {
    std::lock_guard<std::mutex> hold(g_warnLock);
    // Hands over the list and leaves an empty one behind, so each warning is delivered once.
    return std::exchange(g_warnings, {});
}

// ---- Params ----

const Value* Params::find(const char* key) const {
    // Params without an object behaves as if every key were absent, which lets child() return a
    // usable result for a missing member.
    if (!v_ || !v_->IsObject()) return nullptr;
    auto it = v_->FindMember(key);
    return it == v_->MemberEnd() ? nullptr : &it->value;
}

bool Params::has(const char* key) const { return find(key) != nullptr; }

void Params::warn(const std::string& what) const { addWarning(where_ + ": " + what); }

// An absent key gives def silently; a present but unusable one gives def with a warning. f() and
// i() go through here, and i() cuts off the fraction, so 2.9 reads as 2.
double Params::num(const char* key, double def) const {
    const Value* v = find(key);
    if (!v) return def;
    double d = 0;
    bool ok = false;
    if (v->IsNumber()) {
        d = v->GetDouble();
        ok = true;
    } else if (v->IsString()) {  // numbers substituted from "each" values arrive as text
        char* end = nullptr;
        d = std::strtod(v->GetString(), &end);
        // The text must be used up to its end and must not be empty, so "12px" and "" are both
        // refused.
        ok = end && *end == '\0' && end != v->GetString();
    }
    // Anything drawn is far smaller than this; the bound keeps casts to int defined.
    if (!ok || !std::isfinite(d) || std::fabs(d) > 1e7) {
        warn(std::string("\"") + key + "\" is not a number (or not a sensible one)");
        return def;
    }
    return d;
}

// Only real JSON booleans count: "true" as text, for instance from an "each" value, warns and
// gives def.
bool Params::flag(const char* key, bool def) const {
    const Value* v = find(key);
    if (!v) return def;
    if (v->IsBool()) return v->GetBool();
    warn(std::string("\"") + key + "\" is not true or false");
    return def;
}

std::string Params::str(const char* key, const std::string& def) const {
    const Value* v = find(key);
    if (!v) return def;
    if (v->IsString()) return v->GetString();
    // Whole numbers are accepted as text, so 7 reads as "7"; a fraction warns and gives def.
    if (v->IsInt()) return std::to_string(v->GetInt());
    warn(std::string("\"") + key + "\" is not text");
    return def;
}

Color Params::color(const char* key, Color def) const {
    const Value* v = find(key);
    if (!v) return def;
    Color c;
    if (parseColor(*v, c)) return c;
    warn(std::string("\"") + key + "\" is not a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a])");
    return def;
}

std::vector<float> Params::numbers(const char* key) const {
    std::vector<float> out;
    const Value* v = find(key);
    if (!v) return out;
    if (!v->IsArray()) {
        warn(std::string("\"") + key + "\" is not a list of numbers");
        return out;
    }
    for (const auto& e : v->GetArray()) {
        double d = 0;
        bool ok = false;
        if (e.IsNumber()) {
            d = e.GetDouble();
            ok = true;
        } else if (e.IsString()) {  // numbers substituted from "each" values arrive as text
            char* end = nullptr;
            d = std::strtod(e.GetString(), &end);
            ok = end && *end == '\0' && end != e.GetString();
        }
        if (ok && std::isfinite(d) && std::fabs(d) <= 1e7) {
            out.push_back(static_cast<float>(d));
            continue;
        }
        warn(std::string("\"") + key + "\" holds a value that is not a number");
        // One bad value empties the whole list, since skipping it would move the later numbers
        // into the wrong places.
        return {};
    }
    return out;
}

// Tests has() first so that an absent key stays silent. When the list itself is bad, numbers()
// warns and returns nothing, and the count test here then warns a second time.
Box Params::box(const char* key, Box def) const {
    if (!has(key)) return def;
    const auto n = numbers(key);
    if (n.size() != 4) {
        warn(std::string("\"") + key + "\" is not [x, y, w, h]");
        return def;
    }
    return Box::of(n[0], n[1], n[2], n[3]);
}

// x and y are written only on success, so a caller can fill in defaults beforehand and ignore the
// result.
bool Params::point(const char* key, float& x, float& y) const {
    if (!has(key)) return false;
    const auto n = numbers(key);
    if (n.size() != 2) {
        warn(std::string("\"") + key + "\" is not [x, y]");
        return false;
    }
    x = n[0];
    y = n[1];
    return true;
}

// The child keeps its parent's where_, so its messages name the enclosing object and not this key.
Params Params::child(const char* key) const {
    const Value* v = find(key);
    if (v && !v->IsObject()) {
        warn(std::string("\"") + key + "\" is not an object");
        v = nullptr;
    }
    return Params(v, where_);
}

std::vector<Params> Params::list(const char* key) const {
    std::vector<Params> out;
    const Value* v = find(key);
    if (!v) return out;
    if (!v->IsArray()) {
        warn(std::string("\"") + key + "\" is not a list");
        return out;
    }
    int i = 0;
    for (const auto& e : v->GetArray()) {
        // Counts elements that are skipped as well, so the index matches the position in the list
        // after "each" expansion, as in "a.json: pictures[3].layers[0]".
        const std::string w = where_ + "." + key + "[" + std::to_string(i++) + "]";
        if (!e.IsObject()) {
            // Calls addWarning directly because w already holds the full position; warn() would
            // put where_ in front again.
            addWarning(w + " is not an object");
            continue;
        }
        out.emplace_back(&e, w);
    }
    return out;
}

}  // namespace art
