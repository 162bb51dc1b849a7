// Builds the compact text of one JSON object from items added one at a time. The path files are
// written with it; parsing is RapidJSON's job. Keys may repeat (two adds, two members), and every
// value is stored as ready-made JSON text so output() is a plain join.
#pragma once

#include <string>
#include <utility>
#include <vector>

class JsonMaker {
public:
    JsonMaker() = default;

    // Every add ignores an empty key.
    void addString(const std::string& key, const std::string& value);
    void addInteger(const std::string& key, int n);
    void addIntegerString(const std::string& key, int n);
    void addFloat(const std::string& key, float x);
    void addFloatString(const std::string& key, float x);
    void addBoolean(const std::string& key, bool b);
    void addBooleanString(const std::string& key, bool b);
    void addObject(const std::string& key, JsonMaker& other);
    void addStringArray(const std::string& key, const std::vector<std::string>& list);
    void addIntegerArray(const std::string& key, const std::vector<int>& list);
    void addFloatArray(const std::string& key, const std::vector<float>& list);
    void addBooleanArray(const std::string& key, const std::vector<bool>& list);
    // count pairs [xs[i],ys[i]]; nothing is added when count is 0 or an array is missing.
    void addPairIntegerArray(const std::string& key, unsigned long count, const int* xs, const int* ys);

    void createStr();
    // Valid until the next change of this builder.
    const std::string& output();
    void removeItem(const std::string& key);
    void clear();

    static std::string escape(const std::string& s);
    static std::string createArray(const std::vector<std::string>& elements);
    static std::string itos(int n);
    static std::string ftos(float x);

private:
    void append(const std::string& key, std::string value);

    bool dirty_ = true;
    std::string text_;
    std::vector<std::pair<std::string, std::string>> items_;  // escaped key, value text
};
