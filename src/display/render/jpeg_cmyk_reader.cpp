/*
 * Decodes four-ink JPEGs to ARGB32 with libjpeg. readCmykJpeg() reads the header first and returns
 * nothing for other colour spaces, then checks the size, starts the decompressor and converts the
 * picture row by row. Errors inside libjpeg do not return normally: onError() stores the message
 * and jumps back to the setjmp in readCmykJpeg(), which turns it into a PictureError. The decoder,
 * its buffers and the error record share one heap object, whose destructor releases them on each
 * way out.
 */
#include "display/render/jpeg_cmyk_reader.h"

#include "display/render/picture_limits.h"
#include "display/render/picture_samples.h"
#include "publication/limits.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <memory>
#include <vector>

namespace sv {
namespace {

struct ErrorManager {
    // Must stay the first member: libjpeg hands back a pointer to this base, and onError() casts
    // it to the whole ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

void onError(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    // libjpeg requires that error_exit does not return to it, hence the jump.
    std::longjmp(errors->jump, 1);
}

// Corrupt-data warnings are not errors: libjpeg fills what is missing, as the reference
// decoder does.
void onMessage(j_common_ptr, int) {}

// Everything that changes after setjmp lives here, behind a pointer that does not.
struct DecodeState {
    jpeg_decompress_struct info{};
    ErrorManager errors;
    QImage image;
    std::vector<JSAMPLE> row;
    bool created = false;

    ~DecodeState() {
        // Destroying is valid only for a decompressor that was created; an error during creation
        // leaves the flag false.
        if (created) {
            jpeg_destroy_decompress(&info);
        }
    }
};

} // namespace

std::optional<PictureResult> readCmykJpeg(QByteArrayView bytes) {
    const auto state = std::make_unique<DecodeState>();
    state->info.err = jpeg_std_error(&state->errors.base);
    state->errors.base.error_exit = onError;
    state->errors.base.emit_message = onMessage;
    // Returns 0 when first called and 1 after a jump from onError(). It has to stand before the
    // first libjpeg call that can fail, or the jump would have no target.
    if (setjmp(state->errors.jump)) {
        return PictureResult(
            unexpected(PictureError{QStringLiteral("JPEG picture: %1")
                                        .arg(QString::fromLocal8Bit(state->errors.message))}));
    }
    // Creation clears the structure apart from a few fields such as err, which is why the error
    // manager is attached before it, and sets up mem, which is why the memory cap comes after it.
    jpeg_create_decompress(&state->info);
    state->created = true;
    // libjpeg's working memory (a progressive file keeps all its coefficients) is capped
    // too; beyond the cap it fails cleanly instead of allocating.
    state->info.mem->max_memory_to_use = long(limits::kMaxPicturePixels * 4);
    jpeg_mem_src(&state->info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&state->info, TRUE) != JPEG_HEADER_OK ||
        (state->info.jpeg_color_space != JCS_CMYK && state->info.jpeg_color_space != JCS_YCCK)) {
        return std::nullopt;
    }
    // 64 bits keep the product of width and height from overflowing. The check runs before the
    // image and the row buffer are allocated, so a tiny file claiming huge dimensions is turned
    // away cheaply.
    const qint64 width = state->info.image_width;
    const qint64 height = state->info.image_height;
    if (width < 1 || height < 1 ||
        !picture_limits::isPlausible(width * height, bytes.size(),
                                     picture_limits::kJpegPixelsPerByte)) {
        return PictureResult(
            unexpected(PictureError{QStringLiteral("JPEG picture: the picture is too large")}));
    }
    // libjpeg converts YCCK to CMYK itself, so the loop below deals with one layout of four
    // samples per pixel.
    state->info.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&state->info);
    // Adobe's writers store ink inverted (255 = none); others store it as it is.
    const bool inverted = state->info.saw_Adobe_marker;
    state->image = QImage(int(width), int(height), QImage::Format_ARGB32);
    if (state->image.isNull() || state->info.output_components != 4) {
        return PictureResult(
            unexpected(PictureError{QStringLiteral("JPEG picture: cannot decode the picture")}));
    }
    state->row.resize(size_t(width) * 4);
    while (state->info.output_scanline < state->info.output_height) {
        JSAMPROW rows[] = {state->row.data()};
        // Read before jpeg_read_scanlines(), which advances output_scanline.
        const int y = int(state->info.output_scanline);
        jpeg_read_scanlines(&state->info, rows, 1);
        auto* out = reinterpret_cast<QRgb*>(state->image.scanLine(y));
        for (qint64 x = 0; x < width; ++x) {
            const JSAMPLE* s = state->row.data() + 4 * x;
            const auto ink = [inverted](JSAMPLE v) {
                // Multiplying by 257 spreads 0..255 exactly over 0..65535, since 255 * 257 =
                // 65535. A sample of 200 gives 51400 ink, or 65535 - 51400 = 14135 when inverted.
                return quint16(inverted ? 65535 - v * 257 : v * 257);
            };
            out[x] = cmykToRgb(ink(s[0]), ink(s[1]), ink(s[2]), ink(s[3])).toArgb32();
        }
    }
    jpeg_finish_decompress(&state->info);
    return PictureResult(std::move(state->image));
}

} // namespace sv
