#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tapestrel {

// The one model whose default picture depends on its enclosure colour, and the colours it
// comes in. Pictures: "/System/Library/Desktop Pictures/Korvo <word>.heic".
inline constexpr std::string_view kConfiguredModelIdentifier = "Unitrex14,2";

struct EnclosureColor {
    std::int64_t code;
    std::string_view word;
};
inline constexpr std::array<EnclosureColor, 4> kEnclosureColors{{
    {1, "Blue"},
    {2, "Green"},
    {3, "Orange"},
    {4, "Silver"},
}};

// The device's product type (a model identifier) and enclosure-colour code.
struct ProductTypeAndColor {
    std::string productType;
    std::int64_t enclosureColor = 0;
    friend bool operator==(const ProductTypeAndColor&, const ProductTypeAndColor&) = default;
};

// On an internal build, "ProductType" (text) and "DeviceEnclosureColor" (integer) from the
// standard user defaults when both are there; otherwise the device-information library's
// answers. None when neither gives both. Any thread; nothing is cached.
std::optional<ProductTypeAndColor> productTypeAndEnclosureColor();

// The code a colour text holds: an optional sign, then only decimal digits, within the
// signed 64-bit range. Pure.
std::optional<std::int64_t> parseEnclosureColorCode(std::string_view text);

// The colour word of `code` in kEnclosureColors. Pure.
std::optional<std::string_view> enclosureColorWord(std::int64_t code);

// The model-specific default picture. Computed afresh at every read, from any thread.
struct ModelInfo {
    // The configured model's picture in its enclosure colour; none for another model, no
    // answer, or a colour the table lacks (that last one logged on "model-info").
    static std::optional<std::string> desktopPictureSystemPath();
};

}  // namespace tapestrel
