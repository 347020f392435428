#include "preset_editing/CustomizePresetsSheetModel.h"

#include "preset_editing/ImportRules.h"

#include "presets/PresetDocument.h"

#include "core/DisplaysLogger.h"

#include "platform/files/ZqURL.h"
#include "platform/machine/RegularFiles.h"
#include "platform/runtime/Task.h"

#include <cerrno>
#include <filesystem>
#include <vector>

// Export of the selected preset to a preset file, and import of a preset file into the editor.
namespace displays {
namespace {

struct FileBytes {
    std::vector<std::uint8_t> bytes;
    std::string error;  // not empty: the file could not be read
};

std::string readFailure(int error) {
    switch (error) {
        case ENOENT: return "The file couldn\u2019t be opened because there is no such file.";
        case ELOOP: return "The file couldn\u2019t be opened because it is a symbolic link.";
        case EISDIR: return "The file couldn\u2019t be opened because it is a folder.";
        case EINVAL: return "The file couldn\u2019t be opened because it isn\u2019t a regular file.";
        case EFBIG: return "The file is too large to be a preset.";
        default: return "The file couldn\u2019t be read.";
    }
}

// Reads at most the largest preset file. The person chose the path, so a link is followed;
// anything but a regular file at its end (a named pipe, a device, a folder) is refused without
// waiting on it, the type checked again on what was opened. Any thread.
FileBytes readPresetFile(const std::string& path) {
    auto read = machine::readRegularFile(path, kMaximumPresetFileSize, machine::LastLink::follow);
    if (!read) return {{}, readFailure(read.error())};
    return {std::move(*read), {}};
}

}  // namespace

std::shared_ptr<const zentra::FileDocument> CustomizePresetsSheetModel::exportDocument() const {
    const auto entry = selectedPreset();
    if (!entry) return nullptr;
    return std::make_shared<PresetDocument>(entry->record());
}

std::string CustomizePresetsSheetModel::exportDefaultName() const {
    const auto entry = selectedPreset();
    if (!entry || !entry->displayPreset()) return {};
    return exportFileName(entry->displayPreset()->presetName());
}

void CustomizePresetsSheetModel::exportHandler(const zentra::FileResult& result) {
    if (result.isSuccess()) {
        log(ulog::Level::debug, "Exported preset to: " + ZqURL::fileURLWithPath(*result.path).description(),
            "exportHandler(_:)");
    } else {
        log(ulog::Level::error, "Failed to export: \u201c" + result.error + "\u201d", "exportHandler(_:)");
        // A file the person chose and believes written: say it was not, and why. A cancelled
        // panel chose no file.
        if (!result.chosen.empty())
            raise(AlertType::exportFailedError, std::filesystem::path(result.chosen).filename().string(), result.error);
    }
}

void CustomizePresetsSheetModel::importHandler(const zentra::FileResult& result) {
    if (!result.isSuccess()) {
        // A file the person named that the panel could not open (missing, a dangling link, a
        // path it could not examine) is said, as a file that does not read is. A cancelled or
        // failed panel named none.
        if (!result.chosen.empty()) decodePropertyList(result.chosen, {}, result.error);
        return;
    }
    std::weak_ptr<CustomizePresetsSheetModel> weak = weak_from_this();
    runtime::Task<>::onMain([weak, path = *result.path]() -> runtime::Async<void> {
        // The user may have picked anything, on any disk: the file is read off the main
        // actor, and the task comes back to it with the bytes.
        auto reading = runtime::Task<FileBytes>::detached(
            [path]() -> runtime::Async<FileBytes> { co_return readPresetFile(path); });
        const FileBytes file = co_await reading.value();
        const auto self = weak.lock();
        if (!self) co_return;
        auto record = self->decodePropertyList(path, file.bytes, file.error);
        if (!record || self->_presentErrorAlert.peek()) co_return;
        const auto& validator = self->_controller->validator();
        if (!validator) {
            self->launchEditPresetView(std::move(*record));  // refused there, with its log line
            co_return;
        }
        auto conformed = conformedToOffers(std::move(*record), *validator);
        if (conformed.changed) {
            self->_pendingImport = std::move(conformed.record);
            self->raise(AlertType::invalidImportWarning);
            co_return;
        }
        self->launchEditPresetView(std::move(conformed.record));
    });
}

std::optional<PresetRecord> CustomizePresetsSheetModel::decodePropertyList(const std::string& path,
                                                                           const std::vector<std::uint8_t>& bytes,
                                                                           std::string error) {
    // The URL's last component: a folder's own name for a path that ends in "/", where the
    // path's file name would be empty.
    const std::string fileName = ZqURL::fileURLWithPath(path).lastPathComponent();
    if (error.empty()) {
        auto decoded = PresetRecord::fromFileContents(bytes);
        if (decoded) {
            log(ulog::Level::debug, "myPlistFile = \u201c" + decoded->name + "\u201d", "decodePropertyList(_:)");
            return std::move(*decoded);
        }
        error = decoded.error().description;
    }
    log(ulog::Level::error, "error = \u201c" + error + "\u201d", "decodePropertyList(_:)");
    raise(AlertType::importFailedError, fileName, error);
    return std::nullopt;
}

}  // namespace displays
