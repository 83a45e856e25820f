#pragma once
// The objects that every exported PDF has the same, under the same numbers: the ToUnicode map of the
// Windows-1251 bytes, compressed, and Arial and Arial,Bold with their descriptors. The build writes them
// once (PdfFontObjectsGenerator.cpp makes PdfFontObjects.cpp), and every file copies those bytes.

#include "platform/pdf/PdfWriter.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <utility>

namespace rk38 {

struct TPdfFontNumbers {
    int Font = 0, Descriptor = 0;
};

// The numbers of the objects every file has, reserved first and in this order.
struct TPdfFixedLayout {
    int Catalog = 0, Pages = 0, Info = 0, ToUnicode = 0;
    TPdfFontNumbers Regular, Bold;
};

// Reserves the objects of TPdfFixedLayout in AFile, which has none reserved yet.
TPdfFixedLayout ReservePdfFixedObjects(TPdfFile& AFile);

// The ToUnicode map and the fonts, written anew from the metrics and the code page.
TPdfPreparedObjects WritePdfFontObjects();

// The same as the build wrote them (the generated PdfFontObjects.cpp): the bytes, and the number and
// offset in them of each object. A build that cannot run the generator (a cross build without an
// emulator for its target) makes them with WritePdfFontObjects once per process instead.
struct TPdfFontObjectsView {
    std::string_view Bytes;
    std::span<const std::pair<int, std::size_t>> Offsets;
};
TPdfFontObjectsView PdfFontObjects();

} // namespace rk38
