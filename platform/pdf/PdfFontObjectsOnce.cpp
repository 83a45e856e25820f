// PdfFontObjects() for a build that cannot run PdfFontObjectsGenerator.cpp: the objects written and
// compressed once per process, the same bytes.

#include "platform/pdf/PdfFonts.h"

namespace rk38 {

TPdfFontObjectsView PdfFontObjects() {
    static const TPdfPreparedObjects objects = WritePdfFontObjects();
    return {objects.Bytes, objects.Offsets};
}

} // namespace rk38
