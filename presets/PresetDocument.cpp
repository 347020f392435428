/*
 * Presents a preset record as a document whose only content type is a property list; writing
 * returns the record's binary bytes or its encoder's error message.
 */
#include "presets/PresetDocument.h"

namespace displays {

std::vector<KrType> PresetDocument::readableContentTypes() { return {KrType::propertyList()}; }

std::vector<KrType> PresetDocument::writableContentTypes() { return {KrType::propertyList()}; }

std::variant<std::vector<unsigned char>, std::string> PresetDocument::fileContents() const {
    auto bytes = record.fileContents();
    if (!bytes) return bytes.error().message;
    return std::move(bytes).value();
}

}  // namespace displays
