// The login's web request seen from whole runs: a scripted run waits for its answer, so a slow
// server gives the same state lines every time, and a session that closes with the answer
// still on its way does not hand it to the next session.
#include <fstream>

#include "ScenarioFixture.h"
#include "app/runner/GameSession.h"
#include "engine/scene/Director.h"
#include "engine/core/Log.h"
#include "engine/system/HttpClient.h"
#include "support/LoopbackHttpServer.h"

namespace {

using namespace std::chrono_literals;

class WebRequestScenario : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        ASSERT_TRUE(server_.ok());
        ASSERT_TRUE(files_.ok());
    }

    // Options whose login goes to the loopback server.
    runner::AppOptions loginOptions(const std::string& dataDir) const {
        runner::AppOptions o = options();
        o.dataDir = dataDir;
        o.settingsFile = files_.file("settings.json");
        std::ofstream(o.settingsFile) << R"({"login_endpoint":")" << server_.url("") << R"("})";
        return o;
    }

    qvtest::LoopbackHttpServer server_;
    qvtest::TempDir files_;
};

TEST_F(WebRequestScenario, ASlowLoginAnswersAtTheSameFrameOnEveryRun) {
    qvtest::CannedResponse slow;
    slow.body = R"({"code":0})";
    slow.delay = 300ms;  // wall time: far longer than the few frames before the next state
    server_.respond("/login.php", slow);
    const std::string script = "state\nwait 0.1\nstate\nwait 2.5\nstate\n";
    const std::string answered = "HttpClient: POST " + server_.url("/login.php") + " -> 200";

    qvtest::TempDir otherData;
    ASSERT_TRUE(otherData.ok());
    ScenarioRun first = run(script, loginOptions(data_.path()));
    ScenarioRun second = run(script, loginOptions(otherData.path()));
    for (const ScenarioRun* r : {&first, &second}) {
        ASSERT_EQ(r->code, 0) << r->err;
        ASSERT_EQ(r->states.size(), 3u);
        // Sent in the first frames and answered before the next state, whatever the machine.
        bool inSecond = false;
        for (const auto& l : r->state(1)["log"].GetArray()) inSecond = inSecond || answered == l.GetString();
        EXPECT_TRUE(inSecond);
        // The answer let loading go on at once: the cat has walked and level 1 is up.
        EXPECT_FALSE(r->state(2)["loading"].GetBool());
    }
    EXPECT_EQ(server_.requests().size(), 2u);
    EXPECT_EQ(first.out, second.out);
}

TEST_F(WebRequestScenario, ALoginAnswerInFlightDoesNotReachTheNextSession) {
    // This answer would end whichever game receives it.
    qvtest::CannedResponse ends;
    ends.body = R"({"code":1})";
    ends.hold = true;
    server_.respond("/login.php", ends);

    qv::log::setQuiet(true);
    runner::GameSession session;
    std::vector<std::string> errors;
    ASSERT_TRUE(session.prepare(loginOptions(data_.path()), true, errors)) << errors.at(0);
    session.start();
    for (int i = 0; i < 10; ++i) {
        qv::Director::getInstance()->mainLoop(1.f / 60.f);
        session.host()->waitIdle();
    }
    ASSERT_TRUE(server_.waitForRequests(1));

    // A new session in the same process, as the next scenario test would start.
    qvtest::TempDir otherData;
    ASSERT_TRUE(otherData.ok());
    runner::AppOptions next = options();
    next.dataDir = otherData.path();
    ASSERT_TRUE(session.prepare(next, true, errors)) << errors.at(0);
    session.start();
    server_.release();
    EXPECT_TRUE(qv::HttpClient::getInstance().waitIdle());
    for (int i = 0; i < 10; ++i) {
        qv::Director::getInstance()->mainLoop(1.f / 60.f);
        session.host()->waitIdle();
    }
    const qv::Director* director = qv::Director::peekInstance();
    ASSERT_NE(director, nullptr);
    EXPECT_FALSE(director->isEnding());
    EXPECT_FALSE(director->hasEnded());
    session.close();
    qv::log::setQuiet(false);
}

}  // namespace
