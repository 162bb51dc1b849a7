/*
 * Runs JsonMaker through one table of add calls paired with the text they should give, then
 * through tests of order, removal, nesting, escaping and number format. Three tests walk that
 * table: one compares the exact text of a single member, one passes an empty key, and one puts all
 * rows into one maker and parses the result with rapidjson. The maker takes items through its add
 * calls and hands the whole object back through output(), which may be called again after later
 * changes. The static helpers are tested without a maker.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <limits>

#include "game/data/JsonMaker.h"

namespace {

// The key is a parameter of the call, so that one row serves for "k", for the empty key and for a
// key full of characters that need escaping.
struct AddCase {
    const char* name;
    std::function<void(JsonMaker&, const std::string& key)> add;
    const char* member;  // expected text after the key and ':'
};

const std::vector<AddCase>& addCases() {
    // Built on the first call and shared afterwards. The parse-back test looks members up by the
    // names "integer" and "string", so those two rows must keep their names.
    static const std::vector<AddCase> cases = {
        {"string", [](JsonMaker& m, const std::string& k) { m.addString(k, "x\"y"); }, "\"x\\\"y\""},
        {"integer", [](JsonMaker& m, const std::string& k) { m.addInteger(k, -42); }, "-42"},
        {"integerString", [](JsonMaker& m, const std::string& k) { m.addIntegerString(k, 7); }, "\"7\""},
        {"float", [](JsonMaker& m, const std::string& k) { m.addFloat(k, 1.5f); }, "1.500000"},
        {"floatString", [](JsonMaker& m, const std::string& k) { m.addFloatString(k, 1.5f); }, "\"1.500000\""},
        {"boolean", [](JsonMaker& m, const std::string& k) { m.addBoolean(k, false); }, "false"},
        {"booleanString", [](JsonMaker& m, const std::string& k) { m.addBooleanString(k, true); }, "\"true\""},
        {"stringArray", [](JsonMaker& m, const std::string& k) { m.addStringArray(k, {"a", "b/c"}); },
         "[\"a\",\"b\\/c\"]"},
        {"integerArray", [](JsonMaker& m, const std::string& k) { m.addIntegerArray(k, {1, 2, 3}); }, "[1,2,3]"},
        {"emptyIntegerArray", [](JsonMaker& m, const std::string& k) { m.addIntegerArray(k, {}); }, "[]"},
        {"floatArray", [](JsonMaker& m, const std::string& k) { m.addFloatArray(k, {0.25f, -2.f}); },
         "[0.250000,-2.000000]"},
        {"booleanArray", [](JsonMaker& m, const std::string& k) { m.addBooleanArray(k, {true, false}); },
         "[true,false]"},
        {"pairArray",
         [](JsonMaker& m, const std::string& k) {
             const int xs[] = {1, 3};
             const int ys[] = {2, 4};
             // Pairs are taken across the two arrays: item 0 is (xs[0], ys[0]) = [1,2] and item 1
             // is [3,4].
             m.addPairIntegerArray(k, 2, xs, ys);
         },
         "[[1,2],[3,4]]"},
        {"object",
         [](JsonMaker& m, const std::string& k) {
             JsonMaker inner;
             inner.addInteger("n", 1);
             // The inner maker dies when this lambda returns, before output() is called on m, so m
             // must hold the inner text by itself.
             m.addObject(k, inner);
         },
         "{\"n\":1}"},
    };
    return cases;
}

}  // namespace

TEST(JsonMaker, EveryAddWritesItsValueText) {
    for (const auto& c : addCases()) {
        JsonMaker m;
        c.add(m, "k");
        EXPECT_EQ(m.output(), std::string("{\"k\":") + c.member + "}") << c.name;
    }
}

TEST(JsonMaker, EveryAddIgnoresAnEmptyKey) {
    for (const auto& c : addCases()) {
        JsonMaker m;
        c.add(m, "");
        EXPECT_EQ(m.output(), "{}") << c.name;
    }
}

TEST(JsonMaker, ItemsKeepTheirOrderAndKeysMayRepeat) {
    JsonMaker m;
    EXPECT_EQ(m.output(), "{}");
    m.addInteger("a", 1);
    m.addString("b", "x\"y");
    EXPECT_EQ(m.output(), "{\"a\":1,\"b\":\"x\\\"y\"}");
    m.addInteger("a", 2);
    EXPECT_EQ(m.output(), "{\"a\":1,\"b\":\"x\\\"y\",\"a\":2}");
}

TEST(JsonMaker, RemoveItemDropsEveryItemOfThatKeyAndRebuilds) {
    JsonMaker m;
    m.addInteger("a", 1);
    m.addInteger("b", 2);
    m.addInteger("a", 3);
    m.addInteger("c", 4);
    ASSERT_EQ(m.output(), "{\"a\":1,\"b\":2,\"a\":3,\"c\":4}");
    // The two "a" items stand at positions 0 and 2 with "b" between them, so a removal that
    // stopped at the first match, or dropped just neighbours, would leave 3 behind.
    m.removeItem("a");
    EXPECT_EQ(m.output(), "{\"b\":2,\"c\":4}");
    m.clear();
    EXPECT_EQ(m.output(), "{}");
}

TEST(JsonMaker, AddObjectRebuildsADirtyBuilderFirst) {
    JsonMaker inner;
    inner.addInteger("x", 1);
    // Asking for the text here gives the inner maker a finished result that the next add makes
    // stale. If addObject took that older text, "y" would be lost.
    EXPECT_EQ(inner.output(), "{\"x\":1}");
    inner.addInteger("y", 2);  // dirty again
    JsonMaker outer;
    outer.addObject("o", inner);
    EXPECT_EQ(outer.output(), "{\"o\":{\"x\":1,\"y\":2}}");
    // Adding a maker to itself must take its text before the new item goes in: the nested copy
    // holds "o" but no "self".
    outer.addObject("self", outer);
    EXPECT_EQ(outer.output(), "{\"o\":{\"x\":1,\"y\":2},\"self\":{\"o\":{\"x\":1,\"y\":2}}}");
}

TEST(JsonMaker, PairArrayOfNothingAddsNothing) {
    JsonMaker m;
    const int xs[] = {1};
    m.addPairIntegerArray("p", 0, xs, xs);
    // A null array adds no item even though the count says one pair.
    m.addPairIntegerArray("q", 1, nullptr, xs);
    EXPECT_EQ(m.output(), "{}");
}

TEST(JsonMaker, EscapeQuotesAndEscapesTheJsonSpecials) {
    EXPECT_EQ(JsonMaker::escape(""), "\"\"");
    // Eight characters get a backslash form, the forward slash among them, although JSON would
    // also allow that one bare.
    EXPECT_EQ(JsonMaker::escape("\"\\/\b\f\n\r\t"), "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"");
    // Other control characters and UTF-8 bytes pass through untouched.
    EXPECT_EQ(JsonMaker::escape("\x01\xc3\xa9"), "\"\x01\xc3\xa9\"");
    EXPECT_EQ(JsonMaker::escape("a/b"), "\"a\\/b\"");
}

TEST(JsonMaker, NumberAndArrayHelpers) {
    // The smallest int has no positive counterpart in int, so formatting by negating first would
    // overflow.
    EXPECT_EQ(JsonMaker::itos(std::numeric_limits<int>::min()), "-2147483648");
    EXPECT_EQ(JsonMaker::ftos(-0.5f), "-0.500000");
    // The largest float has 39 digits before the point; with the point and six decimals that makes
    // 46 characters, which a short fixed buffer would cut.
    EXPECT_EQ(JsonMaker::ftos(std::numeric_limits<float>::max()).size(), 46u);
    EXPECT_EQ(JsonMaker::createArray({}), "[]");
    // The elements are joined as they stand, so a string element must already carry its quotes.
    EXPECT_EQ(JsonMaker::createArray({"1", "\"a\""}), "[1,\"a\"]");
}

TEST(JsonMaker, NonFiniteFloatsStillGiveValidJson) {
    JsonMaker m;
    m.addFloat("n", std::numeric_limits<float>::quiet_NaN());
    m.addFloatArray("l", {std::numeric_limits<float>::infinity(), 1.f});
    // JSON has no spelling for NaN or infinity, so both become null, inside an array as well as
    // alone.
    EXPECT_EQ(m.output(), "{\"n\":null,\"l\":[null,1.000000]}");
}

TEST(JsonMaker, OutputOfEveryKindParsesBack) {
    JsonMaker m;
    // The quotes and the slash in the key check that keys are escaped like values; the lookups
    // below use the plain, unescaped form.
    for (const auto& c : addCases()) c.add(m, std::string("key \"") + c.name + "\"/");
    rapidjson::Document doc;
    doc.Parse(m.output().c_str());
    ASSERT_FALSE(doc.HasParseError());
    ASSERT_TRUE(doc.IsObject());
    EXPECT_EQ(doc.MemberCount(), addCases().size());
    ASSERT_TRUE(doc.HasMember("key \"integer\"/"));
    EXPECT_EQ(doc["key \"integer\"/"].GetInt(), -42);
    EXPECT_STREQ(doc["key \"string\"/"].GetString(), "x\"y");
}
