#include "platform/zentra/paint/Raster.h"

#include "platform/zentra/paint/PngEncoder.h"
#include "platform/zentra/paint/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zentra::paint {
namespace {

constexpr int kMaximumPixels = 16384;

// The permissions an ordinary create would give: 0666 less the process's umask, read
// without changing it (umask() would race with other threads creating files).
mode_t newFileMode() {
    mode_t mask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                break;
            }
        }
        std::fclose(status);
    }
    return 0666 & ~mask;
}

int pixels(double points, double scale) {
    double value = std::ceil(points * scale);
    if (!(value >= 1)) return 1;
    return static_cast<int>(std::min<double>(value, kMaximumPixels));
}

}  // namespace

Raster::Raster(double width, double height, double scale)
    : _width(width), _height(height), _scale(scale > 0 ? scale : 1) {
    _surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels(width, _scale), pixels(height, _scale)));
    cairo_surface_set_device_scale(_surface.get(), _scale, _scale);
    _context.reset(cairo_create(_surface.get()));
}

Raster::Raster(double width, double height, double scale, unsigned char* pixels, int pixelWidth, int pixelHeight,
               int stride)
    : _width(width), _height(height), _scale(scale > 0 ? scale : 1) {
    _surface.reset(cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, std::max(1, pixelWidth),
                                                       std::max(1, pixelHeight), stride));
    cairo_surface_set_device_scale(_surface.get(), _scale, _scale);
    _context.reset(cairo_create(_surface.get()));
}

int Raster::pixelWidth() const { return cairo_image_surface_get_width(_surface.get()); }
int Raster::pixelHeight() const { return cairo_image_surface_get_height(_surface.get()); }

void Raster::clear(const Color& colour) {
    cairo_t* cr = _context.get();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    setSource(cr, colour);
    cairo_paint(cr);
    cairo_restore(cr);
}

std::optional<std::string> Raster::writePng(const std::string& path) const {
    cairo_surface_flush(_surface.get());
    auto failure = [&](const std::string& reason) { return "cannot write \"" + path + "\": " + reason; };
    // An existing target must be a plain file: a device, a FIFO, a folder or a link is
    // never replaced by a picture.
    struct stat existing {};
    const bool exists = ::lstat(path.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) return failure(std::strerror(errno));
    if (exists && !S_ISREG(existing.st_mode)) return failure("it exists and is not a regular file");

    // A fresh, exclusively created file beside the target, renamed over it once complete,
    // so that a full disk or a bad folder never leaves a truncated picture under the name
    // the user asked for, and no file planted at a fixed name is written through.
    const auto target = std::filesystem::path(path);
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return failure(std::strerror(errno));
    auto discard = [&](const std::string& reason) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return failure(reason);
    };
    if (::fchmod(fd, exists ? (existing.st_mode & 07777) : newFileMode()) != 0) return discard(std::strerror(errno));
    struct Sink {
        int fd;
        int error = 0;
    } sink{fd};
    cairo_status_t status = writeSurfaceAsPng(
        _surface.get(),
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto& out = *static_cast<Sink*>(closure);
            while (length > 0) {
                const ssize_t written = ::write(out.fd, data, length);
                if (written < 0 && errno == EINTR) continue;
                if (written <= 0) {
                    out.error = written < 0 ? errno : EIO;
                    return CAIRO_STATUS_WRITE_ERROR;
                }
                data += written;
                length -= static_cast<unsigned int>(written);
            }
            return CAIRO_STATUS_SUCCESS;
        },
        &sink);
    if (status != CAIRO_STATUS_SUCCESS)
        return discard(sink.error != 0 ? std::strerror(sink.error) : cairo_status_to_string(status));
    if (::fsync(fd) != 0) return discard(std::strerror(errno));
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return failure(std::strerror(error));
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return failure(std::strerror(error));
    }
    return std::nullopt;
}

Color Raster::pixel(int x, int y) const {
    cairo_surface_flush(_surface.get());
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return palette::kClear;
    const unsigned char* data = cairo_image_surface_get_data(_surface.get());
    int stride = cairo_image_surface_get_stride(_surface.get());
    std::uint32_t argb = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    double a = ((argb >> 24) & 0xff) / 255.0;
    if (a == 0) return palette::kClear;
    auto channel = [&](int shift) { return ((argb >> shift) & 0xff) / 255.0 / a; };
    return {channel(16), channel(8), channel(0), a};
}

}  // namespace zentra::paint
