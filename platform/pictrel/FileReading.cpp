/*
 * Reads a machine file into a shared, immutable byte buffer, passing the machine layer's error
 * number through unchanged.
 */
#include "platform/pictrel/FileReading.h"

#include "platform/machine/RegularFiles.h"

namespace pictrel {

plist::Expected<FileBytes, int> readRegularFile(std::string_view machinePath, std::uint64_t maxBytes) {
    auto bytes = machine::readMachineFile(machinePath, maxBytes);
    if (!bytes) return plist::unexpected(bytes.error());
    return FileBytes(std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)));
}

}  // namespace pictrel
