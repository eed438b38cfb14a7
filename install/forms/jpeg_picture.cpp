/*
 * Turns JPEG bytes in memory into packed RGB rows through libjpeg. DecodeJpeg turns away empty
 * input and hands a local picture to DecodeInto, which makes the libjpeg calls in order. A fatal
 * error in one of them jumps from JpegFail back into DecodeInto, which returns false.
 */
#include "forms/jpeg_picture.h"

#include <csetjmp>
#include <cstdio>
#include <utility>

#include <jpeglib.h>

namespace forms {

namespace {

struct JpegError {
  // Must stay the first member: JpegFail casts the manager's address in info->err back to
  // JpegError.
  jpeg_error_mgr manager;
  jmp_buf escape;
};

// libjpeg must not return from a fatal error; leave for DecodeJpeg's setjmp.
void JpegFail(j_common_ptr info) {
  JpegError* error = reinterpret_cast<JpegError*>(info->err);
  longjmp(error->escape, 1);
}

void JpegQuiet(j_common_ptr, int) {}

// Only plain C data lives between setjmp and longjmp here; the pixels are
// written through the caller's vector.
bool DecodeInto(const unsigned char* data, size_t size, int* width, int* height,
                std::vector<unsigned char>& pixels) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegFail;
  error.manager.emit_message = JpegQuiet;
  if (setjmp(error.escape)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // Set after the header is read, which picks a default, and before decompression starts, which
  // fixes the output format.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  // Rows have no padding: a width of 5 gives 15 bytes.
  size_t stride = static_cast<size_t>(info.output_width) * 3;
  pixels.resize(stride * info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = &pixels[stride * info.output_scanline];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  *width = static_cast<int>(info.output_width);
  *height = static_cast<int>(info.output_height);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

bool DecodeJpeg(const unsigned char* data, size_t size, RgbPicture* picture) {
  if (data == nullptr || size == 0) return false;
  // Rows written before a failure stay in this local, out of the caller's picture.
  RgbPicture decoded;
  if (!DecodeInto(data, size, &decoded.width, &decoded.height, decoded.pixels)) return false;
  *picture = std::move(decoded);
  return true;
}

}  // namespace forms
