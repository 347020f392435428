#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// An inter-application event descriptor: a type code and the bytes it carries.
struct TqDesc {
    std::uint32_t descriptorType = 0;
    std::vector<std::uint8_t> data;
};
using TqOSErr = std::int16_t;
inline constexpr TqOSErr kTqNoErr = 0;
inline constexpr TqOSErr kTqParamErr = -50;

// The core services' reads of a descriptor's bytes. Both are journalled by the simulated
// machine (framework "Servira") and can be made to fail there:
// - "TqGetDescDataSize", kind status: the call answers the fault's status as the size, as a
//   damaged descriptor would (negative, or far more than it holds);
// - "TqGetDescData", kind status: the call copies nothing and answers the fault's status.
// Any thread.
//
// The descriptor's data size in bytes; 0 for no descriptor.
long TqGetDescDataSize(const TqDesc* desc);
// Copies up to `maximumSize` bytes of the descriptor's data into `buffer`; kTqParamErr for
// no descriptor, no buffer or a negative size.
TqOSErr TqGetDescData(const TqDesc* desc, void* buffer, long maximumSize);

// The settings application's codable wrapper of an event descriptor.
class TqDescCodable {
public:
    explicit TqDescCodable(TqDesc desc) : _desc(std::move(desc)) {}
    const TqDesc* asDescPtr() const { return &_desc; }

private:
    TqDesc _desc;
};

// The host object the settings application hands to the pane; the pane calls none of it.
class PreferraHostProtocol {
public:
    virtual ~PreferraHostProtocol() = default;
};

// What the settings application can ask of a pane object.
class PreferraBaseProtocol {
public:
    virtual ~PreferraBaseProtocol() = default;
};
class PreferraUndoProtocol {
public:
    virtual ~PreferraUndoProtocol() = default;
};

// The pane object's side of the contract, addressed by selector. The two host-object
// selectors are required; of the optional ones the host sends only those the pane answers
// to (respondsToSelector). willSelect, didUnselect, handleOpenParameterWithTqDesc: and
// revealElementForKey: may arrive on any thread.
class PreferraProtocol : public PreferraBaseProtocol, public PreferraUndoProtocol {
public:
    // Required: "settingsHost", "setSettingsHost:".
    virtual std::shared_ptr<PreferraHostProtocol> settingsHost() const = 0;
    virtual void setSettingsHost(std::shared_ptr<PreferraHostProtocol> host) = 0;

    // Whether the pane implements an optional selector, spelt as the host spells it
    // ("willSelect", "revealElementForKey:", "undoLast", ...). The required ones always answer.
    virtual bool respondsToSelector(std::string_view selector) const;

    // Optional selectors; a pane that answers to one overrides it.
    virtual void willSelect() {}
    virtual void didUnselect() {}
    virtual void handleOpenParameterWithTqDesc(const TqDescCodable& tqDesc) { (void)tqDesc; }
    // The key arrives as the host's string object, already converted to text here.
    virtual void revealElementForKey(const std::string& key) { (void)key; }
};
