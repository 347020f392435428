/*
 * Derives node identities, hashes text and names node kinds. A child's identity is folded from its
 * parent's identity, a hash of its slot or explicit id, and a kind tag, so the same view in the
 * same place gets the same identity in every pass, while a change of parent, slot or kind gives a
 * new one. hashText turns strings into the 64-bit values those hashes take, and kindName gives
 * each kind a readable name.
 */
#include "platform/zentra/core/Mix.h"
#include "platform/zentra/core/NodeKind.h"
#include "platform/zentra/core/ViewId.h"

namespace zentra {

Identity childIdentity(Identity parent, std::uint64_t slotOrIdHash, std::uint64_t kindTag) {
    // The kind hash is shifted before the XOR; without the shift, equal slot and kind hashes would
    // cancel each other out and the parent alone would decide the result.
    std::uint64_t value = mixBits(parent.value ^ mixBits(slotOrIdHash) ^ (mixBits(kindTag) << 1));
    // A mixed value of zero is replaced by 1, so a child identity is never zero.
    return Identity{value == 0 ? 1 : value};
}

// Hashes the bytes in order as unsigned char, so the same text always gives the same hash,
// whatever the sign of char; empty text returns the starting constant unchanged.
std::uint64_t hashText(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;  // FNV-1a
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string_view kindName(NodeKind kind) {
    switch (kind) {
        case NodeKind::root: return "root";
        case NodeKind::custom: return "custom";
        case NodeKind::empty: return "empty";
        case NodeKind::vstack: return "vstack";
        case NodeKind::hstack: return "hstack";
        case NodeKind::zstack: return "zstack";
        case NodeKind::grid: return "grid";
        case NodeKind::spacer: return "spacer";
        case NodeKind::divider: return "divider";
        case NodeKind::text: return "text";
        case NodeKind::label: return "label";
        case NodeKind::image: return "image";
        case NodeKind::shape: return "shape";
        case NodeKind::canvas: return "canvas";
        case NodeKind::progress: return "progress";
        case NodeKind::button: return "button";
        case NodeKind::toggle: return "toggle";
        case NodeKind::picker: return "picker";
        case NodeKind::pickerOption: return "pickerOption";
        case NodeKind::slider: return "slider";
        case NodeKind::menu: return "menu";
        case NodeKind::menuItem: return "menuItem";
        case NodeKind::textField: return "textField";
        case NodeKind::datePicker: return "datePicker";
        case NodeKind::link: return "link";
        case NodeKind::form: return "form";
        case NodeKind::section: return "section";
        case NodeKind::formRow: return "formRow";
        case NodeKind::labeledContent: return "labeledContent";
        case NodeKind::list: return "list";
        case NodeKind::listRow: return "listRow";
        case NodeKind::table: return "table";
        case NodeKind::tableRow: return "tableRow";
        case NodeKind::tableCell: return "tableCell";
        case NodeKind::tableHeader: return "tableHeader";
        case NodeKind::scrollView: return "scrollView";
        case NodeKind::scrollReader: return "scrollReader";
        case NodeKind::geometryReader: return "geometryReader";
        case NodeKind::groupBox: return "groupBox";
        case NodeKind::padding: return "padding";
        case NodeKind::frame: return "frame";
        case NodeKind::fixedSize: return "fixedSize";
        case NodeKind::offset: return "offset";
        case NodeKind::position: return "position";
        case NodeKind::aspectRatio: return "aspectRatio";
        case NodeKind::background: return "background";
        case NodeKind::overlay: return "overlay";
        case NodeKind::mask: return "mask";
        case NodeKind::safeAreaInset: return "safeAreaInset";
        case NodeKind::toolbar: return "toolbar";
        case NodeKind::platformView: return "platformView";
    }
    // Reached only for a value outside the enumerators named above.
    return "?";
}

}  // namespace zentra
