#pragma once

#include <string>

// Lattica's geometry values: points, sizes and rectangles in 64-bit floats. Plain values,
// usable on any executor.
using JvFloat = double;

struct JvPoint {
    JvFloat x = 0;
    JvFloat y = 0;
    friend bool operator==(const JvPoint&, const JvPoint&) = default;
};

struct JvSize {
    JvFloat width = 0;
    JvFloat height = 0;
    friend bool operator==(const JvSize&, const JvSize&) = default;
};

struct JvRect {
    JvPoint origin;
    JvSize size;
    friend bool operator==(const JvRect&, const JvRect&) = default;
};

inline JvRect JvRectMake(JvFloat x, JvFloat y, JvFloat width, JvFloat height) { return {{x, y}, {width, height}}; }

// The text form log lines use: "(x, y)", numbers in their shortest round-trip form with at
// least one fraction digit ("-1920.0").
std::string JvFloatText(JvFloat value);
std::string JvPointText(JvPoint point);
