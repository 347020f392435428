#pragma once

// The brightness framework's client of the evening colour shift. Only the support query is
// offered so far. Callable from any executor.
class YkEveglowClient {
public:
    // Whether this computer supports the evening colour shift at all.
    static bool supportsEveglowReduction();
};
