/*
 * Encodes a Canvas as PNG or lossless WebP bytes in memory, and writePng and writeWebp pass those
 * bytes to writeOutputFile. encodePng drops the alpha channel when every pixel is opaque, and it
 * calls libpng's simplified API twice: once to learn the size and once to write. encodeWebp
 * imports the RGBA pixels into a WebPPicture and collects the encoder's output through a memory
 * writer.
 */
#include "tools/ImageWriter.h"

#include "tools/ArchiveWriter.h"
#include "tools/FileOutput.h"

#include <png.h>
#include <webp/encode.h>

#include <cstring>
#include <string>

namespace vorel {

std::string encodePng(const Canvas& canvas, const std::string& name)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(canvas.getWidth());
    image.height = static_cast<png_uint_32>(canvas.getHeight());
    // RGB is chosen only when hasAlpha finds every pixel opaque, so dropping the fourth byte loses
    // nothing; the loop copies three of every four bytes.
    image.format = canvas.hasAlpha() ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rows;
    const std::vector<std::uint8_t>& rgba = canvas.getPixels();
    if (image.format == PNG_FORMAT_RGB) {
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            rows.insert(rows.end(), rgba.begin() + static_cast<std::ptrdiff_t>(i),
                        rgba.begin() + static_cast<std::ptrdiff_t>(i + 3));
    } else {
        rows = rgba;
    }
    png_alloc_size_t size = 0;
    // A null buffer asks libpng only for the needed size; the second call fills a buffer of that
    // size and sets size to the bytes written. Row stride 0 lets libpng derive it from the width
    // and format.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rows.data(), 0, nullptr))
        throw ArchiveError(name + ": " + image.message);
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rows.data(), 0, nullptr))
        throw ArchiveError(name + ": " + image.message);
    bytes.resize(size);
    return bytes;
}

std::string encodeWebp(const Canvas& canvas, const std::string& name)
{
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture))
        throw ArchiveError(name + ": libwebp does not match its headers");
    // exact keeps the RGB of fully transparent pixels instead of letting the encoder change them;
    // in lossless mode, method 0 and quality 25 favour speed over size.
    config.lossless = 1;
    config.exact = 1;
    config.method = 0;
    config.quality = 25.0f;
    picture.use_argb = 1;
    picture.width = canvas.getWidth();
    picture.height = canvas.getHeight();
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    // The stride is width * 4 bytes, matching the canvas layout; if the import fails, encoding is
    // not attempted.
    const bool encoded = WebPPictureImportRGBA(&picture, canvas.getPixels().data(), canvas.getWidth() * 4) &&
                         WebPEncode(&config, &picture);
    // The bytes and the error code are copied out before the picture and writer are freed, so the
    // error can still be reported after cleanup.
    const std::string bytes(reinterpret_cast<const char*>(writer.mem), writer.size);
    const int error = picture.error_code;
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&writer);
    if (!encoded)
        throw ArchiveError(name + ": WebP encoding failed with error " + std::to_string(error));
    return bytes;
}

void writePng(const Canvas& canvas, const std::filesystem::path& file)
{
    writeOutputFile(file, encodePng(canvas, file.string()));
}

void writeWebp(const Canvas& canvas, const std::filesystem::path& file)
{
    writeOutputFile(file, encodeWebp(canvas, file.string()));
}

} // namespace vorel
