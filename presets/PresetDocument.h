#pragma once

#include "presets/PresetRecord.h"

#include "platform/kindrel/KrType.h"
#include "platform/zentra/core/View.h"

#include <string>
#include <variant>
#include <vector>

namespace displays {

// A preset record as the document a file exporter writes: one record per file, a binary
// property list. Preset files are read with PresetRecord::fromFileContents, never through
// the document. A plain value; main actor, like every view it is handed to.
struct PresetDocument : zentra::FileDocument {
    PresetRecord record;

    explicit PresetDocument(PresetRecord record) : record(std::move(record)) {}

    // The platform's property-list type, the one type read and written.
    static std::vector<KrType> readableContentTypes();
    static std::vector<KrType> writableContentTypes();

    // The bytes of the file, or the encoder's error text.
    std::variant<std::vector<unsigned char>, std::string> fileContents() const override;
};

}  // namespace displays
