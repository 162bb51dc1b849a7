/*
 * Turns the running game into one line of JSON and picks the event id out of an analytics line.
 * buildStateLine finds the front screen, narrows it step by step to a board and its model, and
 * hands one writer down through the helpers, which append to the same buffer in the order they are
 * called. The writer does not go back, so after a key exactly one value must follow on each
 * branch; that is why a missing object still writes null, 0 or an empty array. Strings whose
 * content comes from outside this code go through one helper that repairs their encoding first.
 */
#include "app/runner/StateDump.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/system/UserDefault.h"
#include "engine/ui/ListView.h"
#include "game/data/ConfigData.h"
#include "game/match/MatchConfig.h"
#include "game/match/MatchPlay.h"
#include "game/match/MatchView.h"
#include "game/play/BoardModel.h"
#include "game/screens/ChapterLayer.h"
#include "game/screens/DrawElemt.h"
#include "game/screens/MiniLayer.h"
#include "game/shell/BaseFrame.h"
#include "game/shell/GameScene.h"
#include "game/shell/ScreenRoles.h"

namespace runner {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Log lines and store texts may hold anything; the line must stay valid JSON, so bytes that are
// not UTF-8 become U+FFFD.
std::string validUtf8(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length: 0xxxxxxx is 1, 110xxxxx is 2,
        // 1110xxxx is 3, 11110xxx is 4. A stray continuation byte or anything from 0xF8 up gets 0
        // and is refused.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // Refuses a sequence cut off by the end of the string, which also keeps the reads of s[i +
        // k] below in range.
        bool ok = len > 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) >> 6) == 0x2;
        // 0xC0 and 0xC1 could only start an overlong form of an ASCII character.
        if (ok && len == 2) ok = c >= 0xC2;
        if (ok && len == 3) {
            const auto c1 = static_cast<unsigned char>(s[i + 1]);
            // After 0xE0 a second byte under 0xA0 is an overlong form; after 0xED one from 0xA0 up
            // would encode a UTF-16 surrogate, which UTF-8 forbids.
            ok = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 >= 0xA0);
        }
        if (ok && len == 4) {
            const auto c1 = static_cast<unsigned char>(s[i + 1]);
            // The same overlong check for 0xF0, and the upper limit U+10FFFF: 0xF4 0x8F is the
            // last allowed start, so 0xF4 0x90 and lead bytes from 0xF5 fail.
            ok = c <= 0xF4 && !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 >= 0x90);
        }
        if (ok) {
            out.append(s, i, len);
            i += len;
        } else {
            // Just one byte is skipped, so a good character right after a broken one survives: E2
            // 82 41 fails at 41, gives U+FFFD for E2 and again for 82, then keeps the "A".
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

// Serves for member names as well as values, since the writer takes a string in name position as
// the key. The explicit length keeps text after an embedded zero byte.
void text(Writer& w, const std::string& s) {
    const std::string v = validUtf8(s);
    w.String(v.c_str(), static_cast<rapidjson::SizeType>(v.size()));
}

// Coordinates lose their fraction, so (3, 4) is written as [3,4]. An empty list gives [].
void points(Writer& w, const std::vector<qv::Vec2>& list) {
    w.StartArray();
    for (const qv::Vec2& p : list) {
        w.StartArray();
        w.Int(static_cast<int>(p.x));
        w.Int(static_cast<int>(p.y));
        w.EndArray();
    }
    w.EndArray();
}

void store(Writer& w) {
    w.StartObject();
    for (const auto& e : qv::UserDefault::getInstance().allEntries()) {
        text(w, e.key);
        // The entry keeps its value as text, and its type decides the JSON form: an int "12"
        // becomes 12, a bool is true for exactly "true", and a string stays quoted.
        switch (e.type) {
            case qv::UserDefault::Type::Int: w.Int64(std::strtoll(e.text.c_str(), nullptr, 10)); break;
            case qv::UserDefault::Type::Bool: w.Bool(e.text == "true"); break;
            case qv::UserDefault::Type::String: text(w, e.text); break;
        }
    }
    w.EndObject();
}

// The level select in front: its strip, the chapters of its three panels (0 for an empty one),
// and the shown page's lock, scroll and tiles.
void levelSelect(Writer& w, const ChapterLayer* select) {
    if (!select) {
        w.Null();
        return;
    }
    w.StartObject();
    w.Key("chapter");
    w.Int(select->getCurChapter());
    w.Key("slot");
    w.Int(select->getSlot());
    w.Key("stripX");
    w.Double(select->getStripX());
    w.Key("restX");
    w.Double(select->getRestX(select->getSlot()));
    w.Key("tip");
    w.Bool(select->isTipOpen());
    w.Key("pages");
    w.StartArray();
    // The chapter is asked of a panel only when it is shown. With the first panel empty and
    // chapters 1 and 2 in the others this gives [0,1,2].
    for (int k = 0; k < 3; ++k) w.Int(select->isPageShown(k) ? select->getPage(k)->getChapter() : 0);
    w.EndArray();
    const MiniLayer* page = select->getCurrentPage();
    w.Key("locked");
    w.Bool(page && page->isLockShown());
    // Without a page the list is null too, so the fields below fall back to false, 0 and [] and
    // the object keeps the same keys.
    const qv::ui::ListView* list = page ? page->getList() : nullptr;
    w.Key("scroll");
    w.Double(list ? list->getScrollOffset() : 0.0);
    w.Key("rowHeight");
    // The first row stands for the row height; the count is tested first because an empty list has
    // no item 0.
    w.Double(list && list->getItemCount() ? list->getItem(0)->getContentSize().height : 0.0);
    w.Key("tiles");
    w.StartArray();
    if (page)
        for (const DrawElemt* tile : page->getTiles()) {
            w.StartObject();
            w.Key("n");
            w.Int(tile->getShownNumber());
            w.Key("open");
            w.Bool(tile->isUnlocked());
            w.Key("stars");
            w.Int(tile->getShownStars());
            w.Key("rects");
            w.Int(tile->getPathRectCount());
            w.Key("marker");
            w.Bool(tile->hasMarker());
            w.EndObject();
        }
    w.EndArray();
    w.EndObject();
}

// The texts of the toasts up on the running scene (Utils names each band "system_tip").
void toasts(Writer& w) {
    w.StartArray();
    const qv::Scene* running = qv::Director::getInstance()->getRunningScene();
    if (running)
        for (const qv::Node* band : running->getChildren()) {
            // Looks at direct children of the scene, then at direct children of the band. A band
            // holding two labels adds two entries.
            if (band->getName() != "system_tip") continue;
            for (const qv::Node* c : band->getChildren())
                if (const auto* label = dynamic_cast<const qv::Label*>(c)) text(w, label->getString());
        }
    w.EndArray();
}

void rank(Writer& w, int tier, int sub, int stars) {
    w.StartArray();
    w.Int(tier);
    w.Int(sub);
    w.Int(stars);
    w.EndArray();
}

// The ranked match: its terms and levels, both sides' progress and ranks, and the two match
// screens when they exist.
void matchState(Writer& w, GameScene* scene) {
    MatchConfig* m = MatchConfig::getInstance();
    // The cast gives null both when the screen does not exist and when it is of another type, so
    // one test covers both below.
    auto* view = scene ? dynamic_cast<const MatchView*>(scene->getScreen(kLayerMatchView)) : nullptr;
    auto* play = scene ? dynamic_cast<const MatchPlay*>(scene->getScreen(kLayerMatchPlay)) : nullptr;
    w.StartObject();
    w.Key("levels");
    w.StartArray();
    for (int l : m->getMatchLevels()) w.Int(l);
    w.EndArray();
    w.Key("count");
    w.Int(m->getPassLvNum());
    w.Key("position");
    w.Int(m->getProccessLvNum());
    w.Key("playerDone");
    // The player's progress and the time left are read from the play screen and are 0 without it,
    // while the opponent's progress comes from the match settings and is reported either way.
    w.Int(play ? play->getPlayerDone() : 0);
    w.Key("opponentDone");
    w.Int(m->getProccessLvAINum());
    w.Key("timeLeft");
    w.Double(play ? static_cast<double>(play->getTimeLeft()) : 0.0);
    w.Key("limit");
    w.Int(m->getMatchLimitTime());
    w.Key("cost");
    w.Int(m->getMatchCostCoin());
    w.Key("result");
    w.Int(m->getMatchOverType());
    w.Key("playing");
    w.Bool(m->isOnPlayGame());
    w.Key("rank");
    rank(w, m->getPlayerTier(), m->getPlayerSubLevel(), m->getRandAchieveStarNum());
    w.Key("opponentRank");
    rank(w, m->getAITier(), m->getAISubLevel(), m->getAIStarExNum());
    w.Key("view");
    if (view) {
        w.StartObject();
        w.Key("searching");
        w.Bool(view->isSearching());
        w.Key("revealed");
        w.Bool(view->isRevealed());
        w.Key("searchSeconds");
        w.Double(static_cast<double>(view->getSearchSeconds()));
        w.Key("skin");
        w.Int(view->getOpponentSkin());
        w.Key("flag");
        text(w, view->getOpponentFlag());
        w.EndObject();
    } else {
        w.Null();
    }
    w.Key("play");
    if (play) {
        w.StartObject();
        w.Key("decided");
        w.Bool(play->isDecided());
        w.Key("resultAsked");
        w.Int(play->getResultAsked());
        w.Key("flag");
        text(w, play->getOpponentFlag());
        w.Key("status");
        text(w, play->getStatusPicture());
        w.Key("markers");
        w.Int(play->getMarkerCount(0));
        w.Key("sureDialog");
        w.Bool(play->isSureDialogShown());
        w.EndObject();
    } else {
        w.Null();
    }
    w.EndObject();
}

}  // namespace

std::string buildStateLine(const StateInputs& in) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    GameScene* scene = GameScene::getSharedLayer();
    // -1 stands both for no scene and for no front screen, and keeps the lookup below from
    // running.
    const int front = scene ? scene->getFrontScreenName() : -1;
    BaseFrame* screen = scene && front >= 0 ? scene->getScreen(static_cast<RegisterLayerName>(front)) : nullptr;
    // Any front screen that is not a board gives null here, and a null screen passes through the
    // cast unchanged. A board may still lack a model: chapter and level are then numbers while
    // playState is null.
    const auto* board = dynamic_cast<const BoardScreen*>(screen);
    const BoardModel* model = board ? board->getBoardModel() : nullptr;

    w.StartObject();
    w.Key("t");
    w.Double(in.seconds);
    w.Key("loading");
    w.Bool(scene && scene->getLoadingLayer());
    w.Key("screen");
    w.Int(front);
    w.Key("exitDialog");
    w.Bool(scene && scene->isExitDialogShown());
    w.Key("chapter");
    if (board) w.Int(board->getBoardChapter());
    else w.Null();
    w.Key("level");
    if (board) w.Int(board->getBoardLevel());
    else w.Null();
    w.Key("playState");
    if (model) w.Int(model->getState());
    else w.Null();
    w.Key("map");
    // Without a model the map and path are empty arrays, not null, so a reader can loop over them
    // unconditionally.
    points(w, model ? model->getMap() : std::vector<qv::Vec2>{});
    w.Key("path");
    points(w, model ? model->getPath() : std::vector<qv::Vec2>{});
    w.Key("levelSelect");
    levelSelect(w, front == kLayerChapter ? dynamic_cast<const ChapterLayer*>(screen) : nullptr);
    w.Key("match");
    matchState(w, scene);
    w.Key("coins");
    w.Int(ConfigData::getInstance()->getCoinCat());
    w.Key("toasts");
    toasts(w);
    w.Key("store");
    store(w);
    w.Key("events");
    w.StartArray();
    for (const auto& e : in.events) text(w, e);
    w.EndArray();
    w.Key("log");
    w.StartArray();
    for (const auto& l : in.log) text(w, l);
    w.EndArray();
    w.Key("host");
    w.StartObject();
    w.Key("banner");
    w.Bool(in.host.bannerShown);
    w.Key("nativeSlot");
    w.Int(in.host.nativeSlot);
    w.Key("adsShown");
    w.Int(in.host.adsShown);
    w.Key("openedUrls");
    w.StartArray();
    for (const auto& u : in.host.openedUrls) text(w, u);
    w.EndArray();
    w.EndObject();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string eventIdOfAnalyticsLine(const std::string& line) {
    rapidjson::Document doc;
    // Iterative parsing keeps deep nesting off the call stack. Text after the first JSON value
    // counts as a parse error, so the line must hold exactly one value.
    doc.Parse<rapidjson::kParseIterativeFlag>(line.c_str(), line.size());
    if (doc.HasParseError() || !doc.IsObject()) return "";
    auto it = doc.FindMember("event");
    // The type is tested before the string is read: {"event":"start"} gives "start", while
    // {"event":5}, {} and [1] give "".
    if (it == doc.MemberEnd() || !it->value.IsString()) return "";
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

}  // namespace runner
