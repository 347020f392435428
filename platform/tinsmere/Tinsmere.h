#pragma once

#include "platform/plist/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Tinsmere, the device-information library: answers to questions about the device, by
// key. Reads machine settings; any thread.

inline constexpr const char* kTmQuestionProductType = "ProductType";
inline constexpr const char* kTmQuestionDeviceEnclosureColor = "DeviceEnclosureColor";

// A dictionary with an entry for every question the device can answer, or nothing. The
// options are ignored.
std::optional<plist::Value> TmCopyMultipleAnswers(const std::vector<std::string>& questions,
                                                  const std::optional<plist::Dictionary>& options);

// Control face.
namespace tinsmere {

// What the device knows, as the library stores it: the product type as text and the
// enclosure colour as the text of a decimal number ("3").
plist::Value deviceAnswers(std::string productType, std::int64_t enclosureColor);
// The default scenario's device.
plist::Value defaultAnswers();
// The store every question is answered from. A value that is not a dictionary, or no
// value at all, makes the call answer that way (the library's faults).
void setAnswers(std::optional<plist::Value> answers);

}  // namespace tinsmere
