// Runs the art generator on small manifests of its own: malformed entries are reported and
// skipped without stopping the rest, a file that is not JSON fails the run, "each" copies an
// entry per value, a renamed picture leaves no stale file behind, and a sound asked louder than
// about -1 dBFS is kept below it.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <sys/wait.h>

#include "support/TempDir.h"

namespace {

// Runs the built artgen program as a child process and judges it from outside, by its exit status,
// the files in its output folder and the JSON report it leaves there. Each test has a temp folder
// of its own from the fixture, puts manifest text under art, runs the program into out, then looks
// at the pictures, atlas data and report. Exit status 0 still allows reported errors, so tests of
// bad entries read the report too. The artgen program has to be built before these tests run.
const std::string kArtgen = std::string(QV_BINARY_DIR) + "/tools/artgen/artgen";

// Gives an empty string when the file can't be opened, so a missing report or atlas shows up later
// as JSON that is not an object, and a missing wave as a peak of 0.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Creates the parent folders first, since an ofstream does not make them. The temporary stream
// closes at the end of its statement, so the text is on disk before artgen is started, and a
// second call with the same path replaces the old text.
void put(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Exit status of artgen over the manifest folder, output to out.
int runArtgen(const std::string& manifest, const std::string& out) {
    // The single quotes keep spaces in the temp or build path from splitting an argument. All
    // output is thrown away, so a failing test has to be explained from the report file.
    const std::string cmd = "'" + kArtgen + "' --manifest '" + manifest + "' --out '" + out + "' --jobs 2 >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code: an exit with 1 has to be unpacked
    // before it compares equal to 1. The -1 can't be mistaken for an exit status, which lies
    // between 0 and 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool exists(const std::string& p) { return std::filesystem::exists(p); }

// The folder is made with the fixture object, before SetUp, and goes away with it, so no test sees
// another's manifest or pictures. Within one test, manifest() and out() stay the same, which lets
// a second run work on the output of the first.
class ArtGenerator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.ok());
        ASSERT_TRUE(exists(kArtgen)) << "build the artgen target first";
    }
    std::string manifest() const { return tmp.file("art"); }
    std::string out() const { return tmp.file("out"); }
    // Parses the report afresh on each call, so after a second run it shows that run's entries. If
    // the file is missing or broken the result is not an object; check IsObject before indexing
    // it.
    rapidjson::Document report() const {
        rapidjson::Document d;
        d.Parse(slurp(out() + "/artgen-report.json").c_str());
        return d;
    }
    qvtest::TempDir tmp;
};

TEST_F(ArtGenerator, MalformedEntriesAreReportedAndTheRestIsDrawn) {
    // Every entry but the first is wrong in some way. The names under bad/ must produce no file,
    // while those under odd/ have a usable name and size and must still be drawn.
    put(manifest() + "/a.json", R"({
      "pictures": [
        {"name": "ok/good.png", "size": [40, 30], "recipe": {"kind": "button", "label": "Go"}},
        {"name": "bad/no_size.png", "recipe": {"kind": "tile"}},
        {"name": "bad/huge.png", "size": [99999, 10], "recipe": {"kind": "tile"}},
        {"name": "bad/not_png.jpg", "size": [10, 10], "recipe": {"kind": "tile"}},
        {"name": "bad/no_recipe.png", "size": [10, 10]},
        {"name": "odd/unknown_kind.png", "size": [20, 20], "recipe": {"kind": "nope"}},
        {"name": "odd/wrong_types.png", "size": [64, 64], "recipe": {"kind": "layers", "layers": [
          {"op": "circle", "center": "middle", "r": "big", "fill": 12},
          {"op": "picture", "rect": [0, 0, 1e9, 1e9], "recipe": {"kind": "tile"}},
          {"op": "text", "text": 5, "size": "nan"},
          {"op": "polygon", "points": [1, 2]},
          {"op": "zigzag"},
          7]}},
        {"name": "ok/good.png", "size": [10, 10], "recipe": {"kind": "tile"}},
        {"each": "not a list", "name": "bad/each.png", "size": [10, 10], "recipe": {"kind": "tile"}},
        {"name": "odd/missing_atlas.png", "size": [10, 10], "atlas": "res/none.plist", "recipe": {"kind": "tile"}}
      ],
      "skeletons": [{"name": "dragon/broken", "pictures": {"p": {"size": [0, 5]}},
                     "armatures": [{"animations": [{"name": "a", "frames": -3, "tracks": [{"picture": "ghost", "keys": [{"f": 5}, {"f": 1}]}]}]}]}],
      "sounds": [{"name": "sound/x.wav", "kind": "siren"}]
    })");
    // Faulty entries alone do not change the exit status; it becomes 1 for an unreadable manifest
    // file, as AFileThatIsNotJsonFailsTheRun shows.
    EXPECT_EQ(runArtgen(manifest(), out()), 0);
    // This name is listed twice, and the second listing is one of the errors counted below. The
    // file has to exist all the same.
    EXPECT_TRUE(exists(out() + "/ok/good.png"));
    EXPECT_TRUE(exists(out() + "/odd/unknown_kind.png"));  // drawn as a "?" tile at its size
    EXPECT_TRUE(exists(out() + "/odd/wrong_types.png"));
    EXPECT_TRUE(exists(out() + "/odd/missing_atlas.png"));
    for (const char* n : {"bad/no_size.png", "bad/huge.png", "bad/not_png.jpg", "bad/no_recipe.png", "bad/each.png"})
        EXPECT_FALSE(exists(out() + "/" + n)) << n;
    // The broken skeleton, with a zero width, negative frame count, unknown picture and keys out
    // of order, still gets its data file, while a sound of an unknown kind gets none.
    EXPECT_TRUE(exists(out() + "/dragon/broken_ske.json"));
    EXPECT_FALSE(exists(out() + "/sound/x.wav"));

    const auto r = report();
    ASSERT_TRUE(r.IsObject());
    // no size, too large, not a .png, no recipe, twice listed, bad each, undeclared atlas
    EXPECT_EQ(r["errors"].Size(), 7u);
    // Only a lower bound, so artgen may warn about more details of the odd entries without
    // breaking the test. The errors above are counted exactly.
    EXPECT_GE(r["warnings"].Size(), 8u);
}

TEST_F(ArtGenerator, ASoundAskedLouderThanTheHeadroomIsNormalisedBelowIt) {
    put(manifest() + "/a.json", R"({"sounds": [
        {"name": "sound/loud.wav", "kind": "arpeggio", "volume": 1.5},
        {"name": "sound/soft.wav", "kind": "pop", "volume": 0.4}]})");
    ASSERT_EQ(runArtgen(manifest(), out()), 0);
    const auto peakOf = [&](const std::string& name) {
        const std::string b = slurp(out() + "/" + name);
        int peak = 0;
        // Samples start after the 44 header bytes. The i + 1 test keeps both bytes of a sample
        // inside the file, and also ends the loop at once for a missing file.
        for (size_t i = 44; i + 1 < b.size(); i += 2) {
            const auto* p = reinterpret_cast<const unsigned char*>(b.data() + i);
            // The low byte comes first, and the cast to int16_t restores the sign: bytes 15 8E
            // make 0x8E15 = 36373, which becomes -29163 and counts as 29163. Widening to int
            // before abs lets -32768 have a positive value.
            peak = std::max(peak, std::abs(static_cast<int>(static_cast<int16_t>(p[0] | (p[1] << 8)))));
        }
        return peak;
    };
    // 0.89 * 32767 is 29162.6, so the peak is 29163, not the clipped 32767 that a volume of 1.5
    // would ask for. The margin of 2 allows for rounding.
    EXPECT_NEAR(peakOf("sound/loud.wav"), 29163, 2) << "0.89 of full scale, about -1 dBFS";
    // 0.4 * 32767 is 13106.8, well below the limit, so this sound must not be scaled up or down.
    EXPECT_NEAR(peakOf("sound/soft.wav"), 13107, 2) << "a quieter volume is kept";
}

TEST_F(ArtGenerator, AFileThatIsNotJsonFailsTheRun) {
    put(manifest() + "/a.json", R"({"pictures": [{"name": "ok/a.png", "size": [8, 8], "recipe": {"kind": "tile"}}]})");
    // The JSON is cut off after an opening bracket, so the whole file is unreadable, not just one
    // entry in it.
    put(manifest() + "/b.json", "{ \"pictures\": [ ");
    EXPECT_EQ(runArtgen(manifest(), out()), 1);
    EXPECT_TRUE(exists(out() + "/ok/a.png"));  // the readable file is still drawn
    const auto r = report();
    ASSERT_TRUE(r.IsObject());
    ASSERT_EQ(r["errors"].Size(), 1u);
    // The message has to name the file, as it is the only hint to which manifest is broken.
    EXPECT_NE(std::string(r["errors"][0].GetString()).find("b.json"), std::string::npos);
}

TEST_F(ArtGenerator, EachMakesOneEntryPerValueAndRenamesLeaveNoStaleFiles) {
    put(manifest() + "/a.json", R"({
      "atlases": [{"name": "res/t.plist", "image": "res/t.png"}],
      "pictures": [
        {"each": [["a", 10], ["b", 12]], "name": "p/{0}.png", "size": ["{1}", 8], "atlas": "res/t.plist", "recipe": {"kind": "tile"}},
        {"each": {"from": 1, "to": 3}, "name": "n/{:02}.png", "size": [6, 6], "recipe": {"kind": "body"}}
      ]})");
    ASSERT_EQ(runArtgen(manifest(), out()), 0);
    // The list form fills {0} and {1} from each inner list, and the range form counts 1, 2, 3 with
    // its end included. The atlas declared as res/t.plist comes out as a picture and a .atlas.json
    // beside it.
    for (const char* n : {"p/a.png", "p/b.png", "n/01.png", "n/02.png", "n/03.png", "res/t.png", "res/t.atlas.json"})
        EXPECT_TRUE(exists(out() + "/" + n)) << n;
    rapidjson::Document atlas;
    atlas.Parse(slurp(out() + "/res/t.atlas.json").c_str());
    ASSERT_TRUE(atlas.IsObject());
    EXPECT_EQ(atlas["texture"].GetString(), std::string("t.png"));
    // Element 2 of a frame is its width. The 12 comes from the text "{1}" in the size, so this
    // also proves that a filled-in placeholder is turned back into a number.
    EXPECT_EQ(atlas["frames"]["p/b.png"][2].GetInt(), 12);

    // Replaces the whole manifest but keeps the output folder, so whatever the first run wrote is
    // now listed nowhere and has to be removed by the second.
    put(manifest() + "/a.json", R"({"pictures": [{"name": "p/c.png", "size": [8, 8], "recipe": {"kind": "tile"}}]})");
    ASSERT_EQ(runArtgen(manifest(), out()), 0);
    EXPECT_TRUE(exists(out() + "/p/c.png"));
    for (const char* n : {"p/a.png", "p/b.png", "n/01.png", "res/t.png", "res/t.atlas.json"})
        EXPECT_FALSE(exists(out() + "/" + n)) << n << " is left over from the run before";
}

// Width and height from a PNG file's header.
std::pair<int, int> pngSize(const std::string& path) {
    const std::string b = slurp(path);
    // The signature takes 8 bytes, the chunk length and type 4 each, then width and height 4 each:
    // 24 in all. A shorter or missing file gives {0, 0}, which matches no expected size.
    if (b.size() < 24) return {0, 0};
    // PNG numbers have the high byte first: 00 00 00 87 gives 0x87 = 135. The unsigned char cast
    // keeps bytes of 0x80 and above from turning negative.
    auto be = [&b](size_t at) {
        int v = 0;
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
        return v;
    };
    return {be(16), be(20)};
}

TEST_F(ArtGenerator, APictureShownSmallerIsStoredInItsAtlasAtThatSize) {
    put(manifest() + "/a.json", R"({
      "atlases": [{"name": "res/t.plist", "image": "res/t.png"}],
      "pictures": [
        {"name": "p/small.png", "size": [135, 60], "drawnAt": 0.5, "atlas": "res/t.plist", "recipe": {"kind": "tile"}},
        {"name": "p/full.png", "size": [20, 20], "atlas": "res/t.plist", "recipe": {"kind": "tile"}},
        {"name": "bad/plain.png", "size": [20, 20], "drawnAt": 0.5, "recipe": {"kind": "tile"}},
        {"name": "bad/large.png", "size": [20, 20], "drawnAt": 2, "atlas": "res/t.plist", "recipe": {"kind": "tile"}}
      ]})");
    ASSERT_EQ(runArtgen(manifest(), out()), 0);
    EXPECT_EQ(report()["errors"].Size(), 2u) << "drawnAt without an atlas, and above 1";
    rapidjson::Document atlas;
    atlas.Parse(slurp(out() + "/res/t.atlas.json").c_str());
    ASSERT_TRUE(atlas.IsObject());
    const auto& small = atlas["frames"]["p/small.png"];
    // 135 * 0.5 is 67.5 and becomes 68; 60 * 0.5 is exactly 30. Rounding down would give 67 here.
    EXPECT_EQ(small[2].GetInt(), 68) << "whole pixels, rounded up";
    EXPECT_EQ(small[3].GetInt(), 30);
    // The frame alone no longer tells the design size, so the atlas keeps it under "sizes", and
    // only for members stored smaller. p/full.png is stored as it is and must not be listed.
    ASSERT_TRUE(atlas.HasMember("sizes"));
    EXPECT_EQ(atlas["sizes"]["p/small.png"][0].GetInt(), 135);
    EXPECT_EQ(atlas["sizes"]["p/small.png"][1].GetInt(), 60);
    EXPECT_FALSE(atlas["sizes"].HasMember("p/full.png"));
    EXPECT_EQ(pngSize(out() + "/p/small.png"), std::make_pair(135, 60)) << "its own file keeps the design size";
}

}  // namespace
