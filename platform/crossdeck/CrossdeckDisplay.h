#pragma once

#include "platform/crossdeck/CrossdeckIdentifiers.h"
#include "platform/kindrel/KrType.h"
#include "platform/lattica/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

enum class CrossdeckDisplayOrientation { up, down, left, right };

// One display of a linked device as the framework reported it when the list was asked
// for: an immutable snapshot, so a later move shows only in a later list. Shared by
// reference (CrossdeckDisplayRef) and readable on any executor. Two snapshots are equal
// when they stand for the same display (same ID).
class CrossdeckDisplay {
public:
    // Everything the framework knows of the display; the machine keeps these per display.
    struct Values {
        CrossdeckDisplayID id{0};
        std::optional<std::string> displayName;
        JvRect screenRect = JvRectMake(0, 0, 1920, 1080);  // global display points
        JvSize pixelSize{1920, 1080};
        std::optional<CrossdeckDisplayID> mirrorPrimary;
        bool isMirror = false;  // in a mirror set: as its source (no primary) or as a mirror
        bool isMain = false;
        bool isBuiltIn = false;
        bool isTV = false;
        bool isProjector = false;
        bool isTandel = false;
        bool isBeamora = false;
        std::optional<CrossdeckDisplayOrientation> orientation;
        std::optional<KrType> typeIdentifier;
        std::optional<std::uint32_t> vendorID;
        std::optional<std::uint32_t> productID;
        bool operator==(const Values&) const = default;
    };

    explicit CrossdeckDisplay(Values values) : _values(std::move(values)) {}

    CrossdeckDisplayID id() const { return _values.id; }
    const std::optional<std::string>& displayName() const { return _values.displayName; }
    JvRect screenRect() const { return _values.screenRect; }
    JvSize pixelSize() const { return _values.pixelSize; }
    std::optional<CrossdeckDisplayID> mirrorPrimary() const { return _values.mirrorPrimary; }
    bool isMirror() const { return _values.isMirror; }
    bool isMain() const { return _values.isMain; }
    bool isBuiltIn() const { return _values.isBuiltIn; }
    bool isTV() const { return _values.isTV; }
    bool isProjector() const { return _values.isProjector; }
    bool isTandel() const { return _values.isTandel; }
    bool isBeamora() const { return _values.isBeamora; }
    std::optional<CrossdeckDisplayOrientation> orientation() const { return _values.orientation; }
    const std::optional<KrType>& typeIdentifier() const { return _values.typeIdentifier; }
    std::optional<std::uint32_t> vendorID() const { return _values.vendorID; }
    std::optional<std::uint32_t> productID() const { return _values.productID; }

    const Values& values() const { return _values; }
    // "CrossdeckDisplay(id: 7, name: Reference Monitor, rect: (0.0, 0.0, 1920.0, 1080.0))".
    std::string description() const;
    bool isEqual(const CrossdeckDisplay& other) const { return id() == other.id(); }
    friend bool operator==(const CrossdeckDisplay& a, const CrossdeckDisplay& b) { return a.isEqual(b); }

private:
    Values _values;
};

using CrossdeckDisplayRef = std::shared_ptr<const CrossdeckDisplay>;
