/*
 * Checks that a sink receives formatted and plain log lines alike.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"

TEST(Log, SinkReceivesFormattedLines) {
    std::vector<std::string> lines;
    qv::log::setQuiet(true);
    qv::log::setSink([&](const std::string& l) { lines.push_back(l); });
    QV_LOG("CurrentTime MillSecond %f", 1.5);
    qv::log::line("plain");
    // The sink holds a reference to the local lines, so it goes before they do.
    qv::log::setSink({});
    qv::log::setQuiet(false);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "CurrentTime MillSecond 1.500000");
    EXPECT_EQ(lines[1], "plain");
}
