/*
 * Expands compressed data through a 16 KiB stack buffer into a string, testing the total after
 * each piece so that output past the caller's limit ends the work.
 */
#include "platform/pdf/Inflate.h"

#include <array>

#include <zlib.h>

namespace rk38 {

TInflated InflateBounded(std::string_view AData, int AWindowBits, std::size_t ALimit, std::string& AOut) {
    z_stream stream{};
    if (inflateInit2(&stream, AWindowBits) != Z_OK)
        return TInflated::NoMemory;
    AOut.clear();
    std::array<char, 16 * 1024> buffer;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.data()));
    stream.avail_in = static_cast<uInt>(AData.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        rc = inflate(&stream, Z_NO_FLUSH);
        AOut.append(buffer.data(), buffer.size() - stream.avail_out);
        // Exactly ALimit bytes still pass.
        if (AOut.size() > ALimit) {
            inflateEnd(&stream);
            return TInflated::TooLarge;
        }
        if (rc == Z_BUF_ERROR && stream.avail_in == 0)
            break; // the data ended before the compressed stream did
    }
    inflateEnd(&stream);
    // Input cut short ends with Z_BUF_ERROR and counts as Damaged, like corrupt data; bytes after
    // the stream's end are ignored.
    return rc == Z_STREAM_END ? TInflated::Whole : TInflated::Damaged;
}

} // namespace rk38
