// Wall-clock time for the game. Everything that reads the date or the time of day asks this
// clock, so tests and the headless runner can pin it (FakeClock) and step it by hand.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>

namespace qv {

class Clock {
public:
    virtual ~Clock() = default;
    // Microseconds since the Unix epoch.
    virtual int64_t nowMicros() const = 0;

    int64_t nowSeconds() const { return nowMicros() / 1000000; }
    // Seconds x 1000 + microseconds / 1000, as a double.
    double nowMillis() const;
    // Local calendar time for a moment (TZ applies).
    static std::tm localTime(int64_t epochSeconds);

    // The process clock; never null. set(nullptr) restores the system clock.
    static Clock& get();
    static void set(std::shared_ptr<Clock> clock);
};

class SystemClock final : public Clock {
public:
    int64_t nowMicros() const override;
};

class FakeClock final : public Clock {
public:
    explicit FakeClock(int64_t startMicros = 0) : now_(startMicros) {}
    int64_t nowMicros() const override { return now_; }
    void setMicros(int64_t us) { now_ = us; }
    void setSeconds(int64_t s) { now_ = s * 1000000; }
    void advanceMicros(int64_t us) { now_ += us; }
    void advanceSeconds(double s) { now_ += static_cast<int64_t>(s * 1e6); }

private:
    int64_t now_;
};

}  // namespace qv
