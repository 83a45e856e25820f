#pragma once
// Files attached to a PDF document: an embedded file stream per file, its file specification and the
// document's name tree of embedded files (the catalog's /Names /EmbeddedFiles), which viewers list as
// attachments without showing anything on the pages; and reading such an attachment back.
//
// The reader reads only files of the form this writer gives (a classic cross-reference table, direct or
// indirect dictionaries, Flate or no filter). It does not repair files, follow incremental updates or
// read object streams: a PDF of another program is refused, which is what its callers want of it.

#include "platform/base/Expected.h"
#include "platform/pdf/PdfWriter.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rk38 {

// One file to attach. Name is the file's name as viewers show it (ASCII); MimeType its media type.
struct TPdfAttachment {
    std::string_view Name;
    std::string_view MimeType;
    std::string_view Bytes;
};

// The object numbers of the attachments of one file, reserved with the rest before anything is written.
struct TPdfAttachmentObjects {
    std::vector<int> FileSpecs, Streams;
};

TPdfAttachmentObjects ReserveAttachments(TPdfFile& AFile, std::size_t ACount);

// Writes "/Names << /EmbeddedFiles << /Names [...] >> >>" into the catalog (nothing without attachments).
// The names go in the order given, which must be the order of their bytes, as a name tree wants.
void WriteAttachmentNames(TPdfDict& ACatalog, std::span<const TPdfAttachment> AAttachments,
                          const TPdfAttachmentObjects& AObjects);

// Writes the file specifications and the Flate-compressed embedded file streams (with /Params /Size).
void WriteAttachments(TPdfFile& AFile, std::span<const TPdfAttachment> AAttachments,
                      const TPdfAttachmentObjects& AObjects);

// Why an attachment could not be read back.
enum class TPdfAttachmentFault : std::uint8_t {
    NotReadable, // not a PDF of this writer's form, or its structure is broken
    Missing,     // a readable file without an attachment of that name
    Damaged,     // the attachment is there but its stream is broken or not of its stated size
    TooLarge,    // the attachment is larger than the limit asked for
};

struct TPdfAttachmentError {
    TPdfAttachmentFault Fault = TPdfAttachmentFault::NotReadable;
    std::string Detail; // what was wrong, in Russian, for the message of the caller
};

// The bytes of the file attached under AName to the PDF APdf, at most AMaxBytes of them.
TExpected<std::string, TPdfAttachmentError> ReadPdfAttachment(std::string_view APdf, std::string_view AName,
                                                              std::size_t AMaxBytes);

} // namespace rk38
