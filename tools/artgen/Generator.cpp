/*
 * Draws everything a manifest lists and writes it to an output folder, with further copies for
 * other languages under "lang/<language>/". Pictures, skeletons and sounds are independent tasks
 * shared out among threads; each does its slow work alone and then records its result under one
 * lock. Picture tasks also leave their pixels in memory, and once all threads have joined, the
 * atlases are packed from those buffers. A full run ends by writing an index and deleting
 * leftovers of the run before, while a run filtered by name does neither and packs no atlas.
 */
#include "tools/artgen/Generator.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "tools/artgen/Manifest.h"
#include "tools/artgen/Packer.h"
#include "tools/artgen/Png.h"
#include "tools/artgen/Recipes.h"
#include "tools/artgen/Sheet.h"
#include "tools/artgen/Skeleton.h"
#include "tools/artgen/Sound.h"

namespace art {

namespace {

namespace fs = std::filesystem;

// "res/drawline.plist" is stored as "res/drawline.atlas.json" (the engine's naming).
std::string storedAtlasName(const std::string& name) {
    const std::string ext = ".plist";
    // The strict comparison leaves a name that is nothing but the extension as it is, since
    // cutting it would give an empty file name.
    if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
        return name.substr(0, name.size() - ext.size()) + ".atlas.json";
    return name;
}

// Writes to a ".part" file beside the target and renames it over the target, so a write that is
// seen to fail leaves the earlier file in place. An error in making the folder is not checked here
// because opening the file then fails.
bool writeText(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const fs::path tmp = path.string() + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) return false;
    }
    // The block above has closed the stream by now, which hands its buffered text to the system
    // before the file takes its final name.
    fs::rename(tmp, path, ec);
    return !ec;
}

// One unit of work for runAll. The cost only orders tasks against each other: pixels for a
// picture, fixed figures for skeletons and sounds. runAll drops what run returns, so a task has to
// record its own failure.
struct Task {
    double cost;
    std::function<bool()> run;
};

// Runs the tasks on jobs threads, counting the caller, and returns when all are done. The
// costliest start first, so that a long one is not picked up last while the other threads stand
// idle.
void runAll(std::vector<Task>& tasks, int jobs) {
    std::stable_sort(tasks.begin(), tasks.end(), [](const Task& a, const Task& b) { return a.cost > b.cost; });
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // The atomic increment gives each index to exactly one worker. A worker stops at its first
        // index past the end, so next finishes above tasks.size().
        for (size_t i = next++; i < tasks.size(); i = next++) tasks[i].run();
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too: jobs = 4 makes three threads, and 1, 0 or
    // a negative number makes none.
    for (int i = 1; i < std::max(1, jobs); ++i) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
}

// With variant, the atlas of one language: the same packing (so the atlas file serves both), each
// picture's variant where it has one; only the picture is written, under variantFolder.
bool writeAtlas(const AtlasSpec& atlas, const Manifest& m, const std::vector<std::vector<uint8_t>>& pixels,
                const fs::path& out, std::vector<std::string>& written,
                const std::vector<std::vector<uint8_t>>* variant = nullptr, const std::string& variantFolder = "") {
    // Indices into m.pictures, in manifest order. A picture with no pixels gets no frame.
    std::vector<size_t> members;
    for (size_t i = 0; i < m.pictures.size(); ++i)
        if (m.pictures[i].atlas == atlas.name && !pixels[i].empty()) members.push_back(i);
    std::vector<PackItem> items;
    // items runs parallel to members: items[k] is the place of picture members[k]. Everything
    // below relies on that pairing still holding after the packing.
    for (size_t i : members) items.push_back({m.pictures[i].pw, m.pictures[i].ph, 0, 0});
    int w = 1, h = 1;
    shelfPack(items, atlas.maxWidth, atlas.padding, w, h);
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    for (size_t k = 0; k < members.size(); ++k) {
        const auto& pic = m.pictures[members[k]];
        // Falls back to the main picture where this language has none of its own. Either buffer
        // holds pw x ph pixels, so both fit the same frame.
        const auto& src = variant && !(*variant)[members[k]].empty() ? (*variant)[members[k]] : pixels[members[k]];
        for (int y = 0; y < pic.ph; ++y)
            std::memcpy(&rgba[(static_cast<size_t>(items[k].y + y) * static_cast<size_t>(w) + static_cast<size_t>(items[k].x)) * 4],
                        &src[static_cast<size_t>(y) * static_cast<size_t>(pic.pw) * 4], static_cast<size_t>(pic.pw) * 4);
    }
    bleedIntoClear(rgba, w, h, std::max(1, atlas.padding));  // the gaps take their neighbours' colours
    // Positions depend on the sizes alone, so the JSON written for the main language fits this
    // picture too and the function can return before it.
    if (variant) {
        if (!savePng(rgba, w, h, (out / variantFolder / atlas.image).string())) return false;
        written.push_back(variantFolder + atlas.image);
        return true;
    }
    if (!savePng(rgba, w, h, (out / atlas.image).string())) return false;
    written.push_back(atlas.image);

    const std::string jsonName = storedAtlasName(atlas.name);
    const fs::path jsonFolder = fs::path(jsonName).parent_path();
    // The texture is named relative to the JSON's own folder: "res/a.png" beside
    // "res/a.atlas.json" becomes "a.png".
    const std::string texture = fs::path(atlas.image).lexically_relative(jsonFolder).generic_string();
    rapidjson::StringBuffer sb;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> wr(sb);
    wr.SetIndent(' ', 1);
    wr.StartObject();
    wr.Key("texture");
    wr.String(texture.c_str());
    wr.Key("size");
    wr.StartArray();
    wr.Int(w);
    wr.Int(h);
    wr.EndArray();
    wr.Key("frames");
    wr.StartObject();
    for (size_t k = 0; k < members.size(); ++k) {
        wr.Key(m.pictures[members[k]].name.c_str());
        wr.SetFormatOptions(rapidjson::kFormatSingleLineArray);
        wr.StartArray();
        wr.Int(items[k].x);
        wr.Int(items[k].y);
        wr.Int(m.pictures[members[k]].pw);
        wr.Int(m.pictures[members[k]].ph);
        wr.EndArray();
    }
    wr.EndObject();
    // Frames with fewer pixels than design units: the size the game lays them out at.
    bool sized = false;
    // A second pass, because "sizes" is an object of its own after "frames". It is opened at the
    // first frame whose pixels differ from its design size, so an atlas without such frames has no
    // "sizes" key.
    for (size_t i : members) {
        const PictureSpec& pic = m.pictures[i];
        if (pic.pw == pic.w && pic.ph == pic.h) continue;
        if (!sized) {
            wr.SetFormatOptions(rapidjson::kFormatDefault);
            wr.Key("sizes");
            wr.StartObject();
            sized = true;
        }
        wr.Key(pic.name.c_str());
        wr.SetFormatOptions(rapidjson::kFormatSingleLineArray);
        wr.StartArray();
        wr.Int(pic.w);
        wr.Int(pic.h);
        wr.EndArray();
    }
    if (sized) wr.EndObject();
    wr.EndObject();
    if (!writeText(out / jsonName, sb.GetString())) {
        std::fprintf(stderr, "artgen: cannot write %s\n", jsonName.c_str());
        return false;
    }
    written.push_back(jsonName);
    return true;
}

// A picture's pixels as its atlas holds them: at the size the game shows it. Its file of its own
// keeps the design size, so a layout that names it as a file lays it out as before.
std::vector<uint8_t> atlasPixels(const PictureSpec& p, const Canvas& drawn, std::vector<uint8_t> rgba) {
    if (p.atlas.empty() || (p.pw == p.w && p.ph == p.h)) return rgba;
    // Shrinks the float canvas rather than the 8-bit copy, because averaging is only right on
    // premultiplied colour. One opaque red pixel and one clear one average to red 0.5, alpha 0.5,
    // which is still pure red at half alpha; straight colours would darken towards the clear
    // pixel's black.
    return drawn.shrunk(p.pw, p.ph).toRgba8();
}

// Files an earlier run wrote that this run did not are removed, so a renamed picture leaves
// no stale copy behind that the game could still find.
void removeStale(const fs::path& out, const std::vector<std::string>& written) {
    // The old list must be read to its end before the new one replaces it below. written has to
    // cover a full run, since any listed file missing from it is deleted.
    const fs::path list = out / ".artgen-files";
    std::set<std::string> now(written.begin(), written.end());
    std::ifstream in(list);
    std::string line;
    while (std::getline(in, line)) {
        // A line with ".." could lead out of the output folder, so it is passed over.
        if (line.empty() || now.count(line) || line.find("..") != std::string::npos) continue;
        std::error_code ec;
        fs::remove(out / line, ec);
    }
    // Written from the set, so the list is sorted and free of duplicates whatever order the
    // threads finished in.
    std::ostringstream ss;
    for (const auto& f : now) ss << f << "\n";
    writeText(list, ss.str());
}

// What this run made, for the tests and for screens that want to check their pictures exist.
void writeIndex(const fs::path& out, const Manifest& m) {
    rapidjson::StringBuffer sb;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> wr(sb);
    wr.SetIndent(' ', 1);
    wr.StartObject();
    wr.Key("pictures");
    wr.StartArray();
    for (const auto& p : m.pictures) {
        // The single-line option set for the arrays below stays on the writer, so it is reset here
        // for the next picture to start on a line of its own.
        wr.SetFormatOptions(rapidjson::kFormatDefault);
        wr.StartObject();
        wr.Key("name");
        wr.String(p.name.c_str());
        wr.Key("size");
        wr.SetFormatOptions(rapidjson::kFormatSingleLineArray);
        wr.StartArray();
        wr.Int(p.w);
        wr.Int(p.h);
        wr.EndArray();
        if (!p.atlas.empty()) {
            wr.Key("atlas");
            wr.String(p.atlas.c_str());
        }
        if (p.pw != p.w || p.ph != p.h) {  // its atlas frame's pixels
            wr.Key("pixels");
            wr.StartArray();
            wr.Int(p.pw);
            wr.Int(p.ph);
            wr.EndArray();
        }
        wr.EndObject();
    }
    wr.EndArray();
    wr.Key("atlases");
    wr.StartArray();
    for (const auto& a : m.atlases) {
        wr.StartObject();
        wr.Key("name");
        wr.String(a.name.c_str());
        wr.Key("file");
        wr.String(storedAtlasName(a.name).c_str());
        wr.EndObject();
    }
    wr.EndArray();
    wr.Key("skeletons");
    wr.StartArray();
    for (const auto& s : m.skeletons) wr.String(s.name.c_str());
    wr.EndArray();
    wr.Key("sounds");
    wr.StartArray();
    for (const auto& s : m.sounds) wr.String(s.name.c_str());
    wr.EndArray();
    wr.EndObject();
    writeText(out / "artgen-index.json", sb.GetString());
}

// Unlike the index, this is written after filtered runs too. The counts are of items processed,
// whether or not their files could be written.
void writeReport(const fs::path& out, const GenerateResult& r) {
    rapidjson::StringBuffer sb;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> wr(sb);
    wr.StartObject();
    wr.Key("pictures");
    wr.Int(r.pictures);
    wr.Key("atlases");
    wr.Int(r.atlases);
    wr.Key("skeletons");
    wr.Int(r.skeletons);
    wr.Key("sounds");
    wr.Int(r.sounds);
    wr.Key("errors");
    wr.StartArray();
    for (const auto& e : r.errors) wr.String(e.c_str());
    wr.EndArray();
    wr.Key("warnings");
    wr.StartArray();
    for (const auto& e : r.warnings) wr.String(e.c_str());
    wr.EndArray();
    wr.EndObject();
    writeText(out / "artgen-report.json", sb.GetString());
}

}  // namespace

// Works in three steps: queue the tasks, run them all, then do what needs every result. A manifest
// that fails to load does not stop the run; whatever was read is still made, and ok ends up false.
GenerateResult generate(const GenerateOptions& opt) {
    GenerateResult res;
    Manifest m;
    const bool manifestOk = loadManifest(opt.manifest, m, res.errors);
    const fs::path out(opt.outDir);
    Words words;
    if (!opt.strings.empty()) {
        std::string error;
        if (!words.load(opt.strings, error)) res.errors.push_back(error);
    }
    const Context ctx{&m.skinColors, words.loaded() ? &words : nullptr, "en"};
    // One context per further language, made before any task keeps a pointer to one.
    std::vector<Context> variants;
    for (const std::string& lang : words.otherLanguages()) variants.push_back(Context{&m.skinColors, &words, lang});
    auto folderOf = [](const Context& c) { return "lang/" + c.language + "/"; };
    // Indexed [language][picture] and sized in full beforehand, so tasks fill slots of their own
    // and nothing is reallocated under them. An empty slot means the language has no variant of
    // that picture.
    std::vector<std::vector<std::vector<uint8_t>>> variantPixels(variants.size(),
                                                                 std::vector<std::vector<uint8_t>>(m.pictures.size()));
    // A flattened table, indexed language * atlas count + atlas: with 3 atlases, language 1 and
    // atlas 2 share entry 5.
    std::vector<bool> atlasHasVariant(variants.size() * m.atlases.size(), false);
    auto wanted = [&](const std::string& name) { return opt.only.empty() || name.find(opt.only) != std::string::npos; };

    // Guards written, the counters in res and the pixel buffers while tasks run. The tasks hold
    // references to these locals, which is sound because runAll joins its threads before generate
    // goes on.
    std::mutex lock;
    std::vector<std::string> written;
    std::atomic<bool> writeOk{true};
    std::vector<std::vector<uint8_t>> pixels(m.pictures.size());
    std::vector<Task> tasks;
    for (size_t i = 0; i < m.pictures.size(); ++i) {
        if (!wanted(m.pictures[i].name)) continue;
        // The area is computed as a double, so a large picture cannot overflow an int.
        const double cost = static_cast<double>(m.pictures[i].w) * m.pictures[i].h;
        // i is captured by value because the loop has moved on by the time the task runs.
        tasks.push_back({cost, [&, i] {
                             const PictureSpec& p = m.pictures[i];
                             Canvas c(p.w, p.h);
                             drawPicture(c, Params(p.recipe.get(), p.origin + " (" + p.name + ")"), ctx);
                             auto rgba = c.toRgba8();
                             const bool ok = savePng(rgba, p.w, p.h, (out / p.name).string());
                             // Comes after savePng because it moves rgba away.
                             auto packed = atlasPixels(p, c, std::move(rgba));
                             // Taken only once the drawing and saving are done, so threads wait on
                             // each other just for the bookkeeping.
                             std::lock_guard<std::mutex> hold(lock);
                             if (!ok) writeOk = false;
                             written.push_back(p.name);
                             if (!p.atlas.empty()) pixels[i] = std::move(packed);
                             ++res.pictures;
                             return ok;
                         }});
        for (size_t v = 0; v < variants.size(); ++v) {
            // Only a picture whose recipe reads differently in this language is drawn again.
            if (!words.differs(*m.pictures[i].recipe, variants[v].language)) continue;
            // Set here, on one thread, and not inside the task: vector<bool> packs its flags into
            // shared words, so writes from several threads would clash even on different entries.
            for (size_t a = 0; a < m.atlases.size(); ++a)
                if (m.atlases[a].name == m.pictures[i].atlas) atlasHasVariant[v * m.atlases.size() + a] = true;
            tasks.push_back({cost, [&, i, v] {
                                 const PictureSpec& p = m.pictures[i];
                                 Canvas c(p.w, p.h);
                                 drawPicture(c, Params(p.recipe.get(), p.origin + " (" + p.name + ")"), variants[v]);
                                 auto rgba = c.toRgba8();
                                 const std::string name = folderOf(variants[v]) + p.name;
                                 const bool ok = savePng(rgba, p.w, p.h, (out / name).string());
                                 auto packed = atlasPixels(p, c, std::move(rgba));
                                 std::lock_guard<std::mutex> hold(lock);
                                 if (!ok) writeOk = false;
                                 written.push_back(name);
                                 if (!p.atlas.empty()) variantPixels[v][i] = std::move(packed);
                                 return ok;
                             }});
        }
    }
    for (const auto& s : m.skeletons) {
        if (!wanted(s.name)) continue;
        // Ranks a skeleton with a picture of 2000 x 2000 pixels, so it starts early.
        tasks.push_back({4e6, [&, s] {
                             const SkelSet set = buildSkeleton(s, ctx);
                             std::vector<std::string> files;
                             const bool ok = writeSkeleton(set, out.string(), files);
                             if (!opt.animSheets.empty())
                                 writeAnimationSheet(set, (fs::path(opt.animSheets) / (set.dataName + ".png")).string());
                             std::lock_guard<std::mutex> hold(lock);
                             if (!ok) writeOk = false;
                             written.insert(written.end(), files.begin(), files.end());
                             ++res.skeletons;
                             return ok;
                         }});
        for (const Context& v : variants) {
            if (!words.differs(*s.recipe, v.language)) continue;
            // The context's address is stored by value, as the loop variable is gone when the task
            // runs; the element it points to stays put because variants no longer grows.
            tasks.push_back({4e6, [&, s, language = &v] {
                                 const SkelSet set = buildSkeleton(s, *language);
                                 std::vector<std::string> files;
                                 const bool ok = writeSkeleton(set, (out / folderOf(*language)).string(), files);
                                 std::lock_guard<std::mutex> hold(lock);
                                 if (!ok) writeOk = false;
                                 for (const std::string& f : files) written.push_back(folderOf(*language) + f);
                                 return ok;
                             }});
        }
    }
    for (const auto& s : m.sounds) {
        if (!wanted(s.name)) continue;
        // A low cost puts sounds near the end, after any picture above 1000 pixels.
        tasks.push_back({1e3, [&, s] {
                             const bool ok = writeSound(s, out.string());
                             std::lock_guard<std::mutex> hold(lock);
                             if (!ok) writeOk = false;
                             written.push_back(s.name);
                             ++res.sounds;
                             return ok;
                         }});
    }
    runAll(tasks, opt.jobs);

    // With a filter, pixels holds only the matching pictures. Atlases packed from it would lose
    // their other frames, and removeStale would delete every file the filter left out.
    if (opt.only.empty()) {
        for (size_t a = 0; a < m.atlases.size(); ++a) {
            if (!writeAtlas(m.atlases[a], m, pixels, out, written)) writeOk = false;
            ++res.atlases;
            for (size_t v = 0; v < variants.size(); ++v)
                if (atlasHasVariant[v * m.atlases.size() + a] &&
                    !writeAtlas(m.atlases[a], m, pixels, out, written, &variantPixels[v], folderOf(variants[v])))
                    writeOk = false;
        }
        writeIndex(out, m);
        removeStale(out, written);
    }
    // Built from the manifest rather than from written, which gives manifest order instead of the
    // order in which threads finished, and leaves out atlases, skeletons, sounds and language
    // copies.
    for (const auto& p : m.pictures)
        if (wanted(p.name)) res.written.push_back(p.name);
    // Collected after the tasks and the packing, and before the report that lists them.
    res.warnings = takeWarnings();
    res.ok = manifestOk && writeOk;
    writeReport(out, res);
    return res;
}

}  // namespace art
