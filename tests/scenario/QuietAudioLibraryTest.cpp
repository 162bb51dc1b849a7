// The sound system under the window: ALSA's own complaints (written by the library straight to standard
// error) are dropped once the front end has quietened it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/desktop/QuietAudioLibrary.h"
#include "support/TempDir.h"

namespace {

using PcmOpen = int (*)(void** pcm, const char* name, int stream, int mode);
using PcmClose = int (*)(void* pcm);

// What ALSA writes to standard error while opening a device that does not exist.
std::string stderrOfABadOpen(void* alsa, const std::string& file) {
    auto open = reinterpret_cast<PcmOpen>(::dlsym(alsa, "snd_pcm_open"));
    auto close = reinterpret_cast<PcmClose>(::dlsym(alsa, "snd_pcm_close"));
    if (!open || !close) return "?";
    std::fflush(stderr);
    const int saved = ::dup(2);
    FILE* sink = std::fopen(file.c_str(), "w");
    ::dup2(::fileno(sink), 2);
    void* pcm = nullptr;
    if (open(&pcm, "qv_no_such_device", 0, 0) == 0 && pcm) close(pcm);
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(sink);
    std::string text;
    if (FILE* in = std::fopen(file.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, in)) text += buf;
        std::fclose(in);
    }
    return text;
}

TEST(QuietAudioLibrary, AlsaComplaintsNoLongerReachStandardError) {
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW);
    if (!alsa) GTEST_SKIP() << "no ALSA on this machine";
    qvtest::TempDir dir;
    ASSERT_TRUE(dir.ok());
    // The library does complain, so the check below can see the difference.
    ASSERT_NE(stderrOfABadOpen(alsa, dir.file("before.txt")).find("qv_no_such_device"), std::string::npos);
    EXPECT_TRUE(frontend::quietAudioLibrary());
    EXPECT_EQ(stderrOfABadOpen(alsa, dir.file("after.txt")), "");
}

}  // namespace
