// artgen: draws the game's pictures, atlases, skeleton data sets and sounds from the art
// manifest. Run by the build (target qv_assets); by hand:
//   artgen --manifest assets/art --out build/assets-gen [--stamp FILE] [--jobs N] [--only TEXT]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tools/artgen/Generator.h"
#include "tools/artgen/Png.h"
#include "tools/artgen/Sheet.h"
#include "tools/artgen/Text.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: artgen --manifest DIR|FILE --out DIR [--stamp FILE] [--jobs N] [--only TEXT] [--font TTF] [--cjk-font TTF] [--strings JSON] [--sheet PNG] [--anim-sheets DIR]\n");
}

}  // namespace

// Exits with 2 for a bad command line, 1 when the setup or the generation fails, and 0 otherwise.
int main(int argc, char** argv) {
    art::GenerateOptions opt;
    std::string stamp, sheet;
    std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::string cjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of 1.
    // Sixteen threads give 4 jobs; --jobs can go above that cap.
    opt.jobs = static_cast<int>(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances i past the value, so the loop does not read it as an option. The next argument
        // is taken as it is, even if it begins with dashes.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "artgen: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--manifest")
            opt.manifest = value();
        else if (a == "--out")
            opt.outDir = value();
        else if (a == "--stamp")
            stamp = value();
        else if (a == "--jobs")
            opt.jobs = std::max(1, std::atoi(value().c_str()));
        else if (a == "--only")
            opt.only = value();
        else if (a == "--font")
            font = value();
        else if (a == "--cjk-font")
            cjkFont = value();
        else if (a == "--strings")
            opt.strings = value();
        else if (a == "--sheet")
            sheet = value();
        else if (a == "--anim-sheets")
            opt.animSheets = value();
        else {
            usage();
            return 2;
        }
    }
    if (opt.manifest.empty() || opt.outDir.empty()) {
        usage();
        return 2;
    }
    // Has to precede generate, since drawText draws nothing before initText has succeeded.
    if (!art::initText(font, cjkFont) || !art::initPng()) return 1;

    // A steady clock is not moved by changes to the system time. Only generate is timed, not the
    // font setup or the sheet.
    const auto t0 = std::chrono::steady_clock::now();
    const art::GenerateResult r = art::generate(opt);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // Runs even when r.ok is false, with the files listed in r.written, and before shutdownText,
    // while text can still be drawn.
    if (!sheet.empty()) art::writeSheet(opt.outDir, r.written, sheet);
    art::shutdownText();

    // Errors and warnings go to stderr and the summary to stdout, so they can be redirected apart.
    for (const auto& e : r.errors) std::fprintf(stderr, "artgen: error: %s\n", e.c_str());
    for (const auto& w : r.warnings) std::fprintf(stderr, "artgen: warning: %s\n", w.c_str());
    std::printf("artgen: %d pictures, %d atlases, %d skeleton sets, %d sounds in %.0f ms -> %s\n", r.pictures,
                r.atlases, r.skeletons, r.sounds, ms, opt.outDir.c_str());
    // A failed run returns before the stamp is touched, so a build that watches the stamp does not
    // take the step for done. Warnings alone do not decide this; r.ok does.
    if (!r.ok) return 1;
    if (!stamp.empty()) {
        // Rewriting the file renews its modification time even though the content stays the same.
        std::ofstream s(stamp, std::ios::trunc);
        s << "ok\n";
    }
    return 0;
}
