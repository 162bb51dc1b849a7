// What the host bridge needs of the game layer found under the running scene as the child
// "mainGameLayer": the two places host answers are routed to. The bridge finds the layer by
// name (it holds no pointer) and reaches it through this interface, so it never depends on the
// shell's classes.
#pragma once

class AdResultReceiver {
public:
    virtual ~AdResultReceiver() = default;

    // An advertisement result for the screen numbered receiver; result 0 grants nothing.
    virtual void onADSccussCallFunc(const int& receiver, const int& kind, const int& result) = 0;
    // The app came back after secondsAway seconds in the background.
    virtual void appWillEnerForground(long long secondsAway) = 0;
};
