#pragma once
// A small PDF serializer: typed writers that append PDF syntax to one byte buffer, indirect objects,
// Flate-compressed streams, the cross-reference table and the trailer.
//
// It deliberately does not read PDF, embed fonts, encrypt, write object streams or cross-reference
// streams, or use incremental updates: it writes exactly one classic body, xref and trailer. It consults
// no clock and no locale, so the same calls always give the same bytes.

#include "platform/pdf/PdfNumber.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rk38 {

// A name token with its slash; bytes outside the regular printable characters are written as #xx.
std::string PdfName(std::string_view AName);
// The same appended to AOut.
void AppendPdfName(std::string& AOut, std::string_view AName);

// A literal string "(...)": backslash and parentheses escaped, other bytes outside printable ASCII as \ddd.
std::string PdfLiteralString(std::string_view ABytes);

// A hexadecimal string "<...>" of the given bytes, upper-case digits.
std::string PdfHexString(std::string_view ABytes);

// A reference "N 0 R".
std::string PdfRef(int AObject);

class TPdfArray;

// Writes "<<" on construction and ">>" when it goes out of scope. Keys are given without the slash.
class TPdfDict {
public:
    explicit TPdfDict(std::string& AOut);
    ~TPdfDict();
    TPdfDict(const TPdfDict&) = delete;
    TPdfDict& operator=(const TPdfDict&) = delete;

    TPdfDict& Name(std::string_view AKey, std::string_view AName);
    TPdfDict& Int(std::string_view AKey, long long AValue);
    TPdfDict& Number(std::string_view AKey, double AValue);
    TPdfDict& Ref(std::string_view AKey, int AObject);
    TPdfDict& Text(std::string_view AKey, std::string_view ABytes); // as a literal string
    // Any already formatted value, for the rare key no typed method covers.
    TPdfDict& Raw(std::string_view AKey, std::string_view AValue);
    // A nested dictionary or array under AKey, closed when the returned writer goes out of scope.
    TPdfDict Dict(std::string_view AKey);
    TPdfArray Array(std::string_view AKey);

private:
    std::string& Key(std::string_view AKey);
    std::string& FOut;
};

// Writes "[" on construction and "]" when it goes out of scope.
class TPdfArray {
public:
    explicit TPdfArray(std::string& AOut);
    ~TPdfArray();
    TPdfArray(const TPdfArray&) = delete;
    TPdfArray& operator=(const TPdfArray&) = delete;

    TPdfArray& Name(std::string_view AName);
    TPdfArray& Int(long long AValue);
    TPdfArray& Number(double AValue);
    TPdfArray& Ref(int AObject);
    TPdfArray& Raw(std::string_view AValue);
    TPdfDict Dict();

private:
    std::string& Item();
    std::string& FOut;
};

// Objects written once and copied into every file that reserves the same numbers for them: their bytes,
// one after the other, and the number and offset in those bytes of each.
struct TPdfPreparedObjects {
    std::string Bytes;
    std::vector<std::pair<int, std::size_t>> Offsets;
};

// The file being written: the header, the byte buffer and the offset of every indirect object.
class TPdfFile {
public:
    // Writes the header "%PDF-<AVersion>" and a comment of four high bytes that marks the file binary.
    explicit TPdfFile(std::string_view AVersion = "1.5");

    // Reserves the next object number (1, 2, ...); the object is written later with TPdfObject.
    int NewObject();

    // Appends the cross-reference table and a trailer with /Size, /Root and /Info, and hands over the
    // bytes. Throws std::logic_error when a reserved object was never written or one was written twice.
    std::string Finish(int ARoot, int AInfo);

    // The objects written so far from the one numbered AFirst on (which must be written), to be copied
    // into other files with WritePrepared.
    TPdfPreparedObjects Prepared(int AFirst) const;
    // Appends objects made by Prepared in a file that reserved the same numbers. Throws std::logic_error
    // unless each of their numbers is reserved here and not yet written.
    void WritePrepared(const TPdfPreparedObjects& AObjects);
    // The same for objects held as constants: their bytes and the number and offset of each.
    void WritePrepared(std::string_view ABytes, std::span<const std::pair<int, std::size_t>> AOffsets);

private:
    friend class TPdfObject;
    // Throws std::logic_error unless ANumber is reserved and not yet written.
    void CheckUnwritten(int ANumber) const;
    std::string FBytes;
    std::vector<std::size_t> FOffsets; // per object number - 1; npos while not written
};

// Writes "N 0 obj" on construction and "endobj" when it goes out of scope; the object's value is
// written in between, usually with Dict().
class TPdfObject {
public:
    TPdfObject(TPdfFile& AFile, int ANumber);
    ~TPdfObject();
    TPdfObject(const TPdfObject&) = delete;
    TPdfObject& operator=(const TPdfObject&) = delete;

    TPdfDict Dict();
    TPdfArray Array();
    std::string& Out() { return FFile.FBytes; }

private:
    TPdfFile& FFile;
};

// One extra key of a stream dictionary, its value already formatted.
struct TPdfStreamKey {
    std::string_view Key;
    std::string_view Value;
};

// Writes stream object ANumber at once: a dictionary with /Length, /Filter when the data goes out
// Flate-compressed (as ACompress asks, and zlib manages), and AKeys, then the data. Throws
// std::logic_error unless ANumber is reserved and not yet written; nothing is left to do later, so no
// destructor can fail.
void WriteStreamObject(TPdfFile& AFile, int ANumber, std::string_view AData,
                       std::span<const TPdfStreamKey> AKeys = {}, bool ACompress = true);

// zlib's deflate of ABytes at its fastest level (Z_BEST_SPEED); empty when zlib fails.
std::string FlateCompress(std::string_view ABytes);

// The operations of one content stream, in points with the origin at the bottom-left corner of the page.
class TPdfContent {
public:
    TPdfContent();

    // Graphics state
    TPdfContent& Save();               // q
    TPdfContent& Restore();            // Q
    TPdfContent& LineWidth(double AW); // w

    // Colour (components 0..255, written as fractions of 1)
    TPdfContent& FillRgb(std::uint8_t AR, std::uint8_t AG, std::uint8_t AB);   // rg
    TPdfContent& StrokeRgb(std::uint8_t AR, std::uint8_t AG, std::uint8_t AB); // RG

    // Path construction and painting
    TPdfContent& MoveTo(double AX, double AY);                              // m
    TPdfContent& LineTo(double AX, double AY);                              // l
    TPdfContent& Rect(double AX, double AY, double AWidth, double AHeight); // re
    TPdfContent& Fill();                                                    // f
    TPdfContent& Stroke();                                                  // S
    TPdfContent& EndPath();                                                 // n

    // Clipping paths
    TPdfContent& Clip(); // W

    // Text objects
    TPdfContent& BeginText(); // BT
    TPdfContent& EndText();   // ET

    // Text state
    TPdfContent& Font(std::string_view AResource, double ASize); // Tf

    // Text positioning
    TPdfContent& MoveText(double AX, double AY);                                               // Td
    TPdfContent& TextMatrix(double AA, double AB, double AC, double AD, double AE, double AF); // Tm

    // Text showing: the bytes go out as a hex string, read under the current font's encoding.
    TPdfContent& ShowText(std::string_view ABytes); // Tj

    // The operations written so far.
    std::string_view Bytes() const { return {FBuffer.get(), FSize}; }
    // The operations written, leaving the content empty.
    std::string TakeBytes();
    // Room for AByteCount bytes of operations, so that the stream grows without copying.
    void Reserve(std::size_t AByteCount);

private:
    // The operations are written in place into the content's own buffer, which grows (and is copied)
    // only when an operation does not fit: no append for each number, and no bytes filled before they
    // are written.
    // The next free byte, with at least ACount bytes free behind it.
    char* Room(std::size_t ACount) {
        if (FCapacity - FSize < ACount)
            Grow(ACount);
        return FBuffer.get() + FSize;
    }
    void Grow(std::size_t ACount);
    // Takes the bytes up to AEnd as written.
    void Commit(char* AEnd) { FSize = static_cast<std::size_t>(AEnd - FBuffer.get()); }
    // Writes AValue and a blank at AAt, which has PdfNumberRoom + 1 bytes free, and returns the end; the
    // room of the operation stays.
    char* Num(char* AAt, double AValue);
    // Num for the values WritePdfNumber leaves to AppendPdfNumber, apart so that Num stays small.
    char* ExactNum(char* AAt, double AValue);
    char* Component(char* AAt, std::uint8_t AValue);
    // The text of the numbers written last, a page's coordinates repeating many times over (a frame's
    // corners, a column's edges): by the value's bits, a few places each, with the blank behind it.
    struct TNumberText {
        std::uint64_t Bits;
        std::array<char, 15> Text;
        std::uint8_t Size;
    };
    static constexpr std::size_t NumberTextCount = 256;
    std::array<TNumberText, NumberTextCount> FNumbers;
    TPdfContent& Op(std::string_view AOperator);
    // The operator and its line end at AAt, committed.
    TPdfContent& End(char* AAt, std::string_view AOperator);
    std::unique_ptr<char[]> FBuffer;
    std::size_t FSize = 0, FCapacity = 0;
};

} // namespace rk38
