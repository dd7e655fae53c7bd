// JPEG pictures through libjpeg-turbo. The library reports errors through a
// callback that must not return; ours jumps back to the reader, which then
// refuses the picture. Damaged data that the library would only warn about
// (a truncated file, a bad Huffman code) is refused the same way.
#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/d3dx9/PictureCodecs.h"

namespace platform::d3dx9 {
namespace {

struct JpegErrors {
    jpeg_error_mgr manager; // first: the library's pointer to it is ours
    std::jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

// Real progressive files have about ten scans; a damaged one can hold
// thousands of a few bytes each, every one a pass over the whole picture.
constexpr int kMaxScans = 256;

[[noreturn]] void Escape(j_common_ptr jpeg)
{
    auto* errors = reinterpret_cast<JpegErrors*>(jpeg->err);
    jpeg->err->format_message(jpeg, errors->message);
    std::longjmp(errors->escape, 1);
}

void LimitScans(j_common_ptr jpeg)
{
    if (reinterpret_cast<j_decompress_ptr>(jpeg)->input_scan_number <= kMaxScans)
        return;
    auto* errors = reinterpret_cast<JpegErrors*>(jpeg->err);
    std::snprintf(errors->message, sizeof errors->message, "more than %d JPEG scans", kMaxScans);
    std::longjmp(errors->escape, 1);
}

// Level -1 is a warning about damaged data; stray bytes between markers
// leave the pixels whole.
void OnMessage(j_common_ptr jpeg, int level)
{
    if (level < 0 && jpeg->err->msg_code != JWRN_EXTRANEOUS_DATA)
        Escape(jpeg);
}

void ReadRows(jpeg_decompress_struct* jpeg, ArgbImage* image)
{
    // BGRA bytes are D3DCOLOR values on a little-endian machine.
    jpeg->out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(jpeg);
    if (jpeg->output_width != jpeg->image_width || jpeg->output_height != jpeg->image_height ||
        jpeg->output_components != 4)
        ERREXIT(jpeg, JERR_CONVERSION_NOTIMPL);
    image->pixels.resize(static_cast<size_t>(jpeg->output_width) * jpeg->output_height);
    while (jpeg->output_scanline < jpeg->output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(image->pixels.data() +
                                                  static_cast<size_t>(jpeg->output_scanline) * jpeg->output_width);
        jpeg_read_scanlines(jpeg, &row, 1);
    }
    jpeg_finish_decompress(jpeg);
    image->width = jpeg->output_width;
    image->height = jpeg->output_height;
}

// Reads the header, and the pixels too when image is given. Only plain
// structs live in this frame, so the jump back skips no destructor.
bool ReadJpeg(const uint8_t* data, size_t size, PictureHeader* header, ArgbImage* image)
{
    jpeg_decompress_struct jpeg{};
    JpegErrors errors{};
    jpeg.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = Escape;
    errors.manager.emit_message = OnMessage;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = LimitScans;
    jpeg_create_decompress(&jpeg);
    jpeg.progress = &progress;
    if (setjmp(errors.escape) != 0) {
        jpeg_destroy_decompress(&jpeg);
        if (image != nullptr)
            image->pixels.clear();
        return RefusePicture(errors.message);
    }
    jpeg_mem_src(&jpeg, data, static_cast<unsigned long>(size));
    jpeg_read_header(&jpeg, TRUE);
    bool accepted = CheckPictureSize(jpeg.image_width, jpeg.image_height);
    if (accepted && (jpeg.jpeg_color_space == JCS_CMYK || jpeg.jpeg_color_space == JCS_YCCK))
        accepted = RefusePicture("CMYK JPEG pictures are not read");
    if (accepted) {
        *header = {jpeg.image_width, jpeg.image_height, jpeg.num_components == 1 ? 1 : 3};
        if (image != nullptr)
            ReadRows(&jpeg, image);
    }
    jpeg_destroy_decompress(&jpeg);
    return accepted;
}

} // namespace

bool ReadJpegHeader(const uint8_t* data, size_t size, PictureHeader* header)
{
    return ReadJpeg(data, size, header, nullptr);
}

bool DecodeJpeg(const uint8_t* data, size_t size, ArgbImage* image)
{
    PictureHeader header;
    return ReadJpeg(data, size, &header, image);
}

} // namespace platform::d3dx9
