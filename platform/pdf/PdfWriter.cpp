#include "platform/pdf/PdfWriter.h"

#include "platform/pdf/Adler32.h"
#include "platform/text/Hex.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include <zlib.h>

namespace rk38 {

namespace {

constexpr std::size_t Unwritten = std::numeric_limits<std::size_t>::max();

void AppendInt(std::string& AOut, long long AValue) {
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), AValue);
    AOut.append(buffer.data(), result.ptr);
}

// Delimiters and white space may not stand in a name unescaped; '#' starts an escape.
bool IsRegularNameChar(unsigned char AChar) {
    if (AChar < 0x21 || AChar > 0x7E) {
        return false;
    }
    constexpr std::string_view special = "()<>[]{}/%#";
    return special.find(static_cast<char>(AChar)) == std::string_view::npos;
}

} // namespace

void AppendPdfName(std::string& AOut, std::string_view AName) {
    AOut.push_back('/');
    for (char c : AName) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsRegularNameChar(byte)) {
            AOut.push_back(c);
        } else {
            AOut.push_back('#');
            AppendHexByte(AOut, byte);
        }
    }
}

std::string PdfName(std::string_view AName) {
    std::string out;
    AppendPdfName(out, AName);
    return out;
}

std::string PdfLiteralString(std::string_view ABytes) {
    std::string out = "(";
    for (char c : ABytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '(' || c == ')') {
            out.push_back('\\');
            out.push_back(c);
        } else if (byte < 0x20 || byte > 0x7E) {
            out.push_back('\\');
            out.push_back(static_cast<char>('0' + (byte >> 6)));
            out.push_back(static_cast<char>('0' + ((byte >> 3) & 7)));
            out.push_back(static_cast<char>('0' + (byte & 7)));
        } else {
            out.push_back(c);
        }
    }
    out.push_back(')');
    return out;
}

std::string PdfHexString(std::string_view ABytes) {
    std::string out = "<";
    for (char c : ABytes) {
        const auto byte = static_cast<unsigned char>(c);
        AppendHexByte(out, byte);
    }
    out.push_back('>');
    return out;
}

std::string PdfRef(int AObject) {
    std::string out;
    AppendInt(out, AObject);
    out += " 0 R";
    return out;
}

// --- TPdfDict -------------------------------------------------------------------------------------

TPdfDict::TPdfDict(std::string& AOut) : FOut(AOut) {
    FOut += "<<";
}

TPdfDict::~TPdfDict() {
    FOut += " >>";
}

std::string& TPdfDict::Key(std::string_view AKey) {
    FOut += ' ';
    AppendPdfName(FOut, AKey);
    FOut += ' ';
    return FOut;
}

TPdfDict& TPdfDict::Name(std::string_view AKey, std::string_view AName) {
    AppendPdfName(Key(AKey), AName);
    return *this;
}

TPdfDict& TPdfDict::Int(std::string_view AKey, long long AValue) {
    AppendInt(Key(AKey), AValue);
    return *this;
}

TPdfDict& TPdfDict::Number(std::string_view AKey, double AValue) {
    AppendPdfNumber(Key(AKey), AValue);
    return *this;
}

TPdfDict& TPdfDict::Ref(std::string_view AKey, int AObject) {
    Key(AKey) += PdfRef(AObject);
    return *this;
}

TPdfDict& TPdfDict::Text(std::string_view AKey, std::string_view ABytes) {
    Key(AKey) += PdfLiteralString(ABytes);
    return *this;
}

TPdfDict& TPdfDict::Raw(std::string_view AKey, std::string_view AValue) {
    Key(AKey) += AValue;
    return *this;
}

TPdfDict TPdfDict::Dict(std::string_view AKey) {
    return TPdfDict(Key(AKey));
}

TPdfArray TPdfDict::Array(std::string_view AKey) {
    return TPdfArray(Key(AKey));
}

// --- TPdfArray ------------------------------------------------------------------------------------

// An array opens with "[" and separates items by one space; its first item follows the bracket directly.
TPdfArray::TPdfArray(std::string& AOut) : FOut(AOut) {
    FOut += '[';
}

TPdfArray::~TPdfArray() {
    FOut += ']';
}

std::string& TPdfArray::Item() {
    if (FOut.back() != '[') {
        FOut += ' ';
    }
    return FOut;
}

TPdfArray& TPdfArray::Name(std::string_view AName) {
    AppendPdfName(Item(), AName);
    return *this;
}

TPdfArray& TPdfArray::Int(long long AValue) {
    AppendInt(Item(), AValue);
    return *this;
}

TPdfArray& TPdfArray::Number(double AValue) {
    AppendPdfNumber(Item(), AValue);
    return *this;
}

TPdfArray& TPdfArray::Ref(int AObject) {
    Item() += PdfRef(AObject);
    return *this;
}

TPdfArray& TPdfArray::Raw(std::string_view AValue) {
    Item() += AValue;
    return *this;
}

TPdfDict TPdfArray::Dict() {
    return TPdfDict(Item());
}

// --- TPdfFile -------------------------------------------------------------------------------------

TPdfFile::TPdfFile(std::string_view AVersion) {
    FBytes = "%PDF-";
    FBytes += AVersion;
    FBytes += "\n%\xE2\xE3\xCF\xD3\n";
}

int TPdfFile::NewObject() {
    FOffsets.push_back(Unwritten);
    return static_cast<int>(FOffsets.size());
}

std::string TPdfFile::Finish(int ARoot, int AInfo) {
    for (std::size_t i = 0; i < FOffsets.size(); ++i) {
        if (FOffsets[i] == Unwritten) {
            throw std::logic_error("PDF object " + std::to_string(i + 1) + " was reserved but never written");
        }
    }
    const std::size_t xref = FBytes.size();
    FBytes += "xref\n0 ";
    AppendInt(FBytes, static_cast<long long>(FOffsets.size() + 1));
    // Every entry is exactly 20 bytes: ten-digit offset, five-digit generation, type, space, newline.
    FBytes += "\n0000000000 65535 f \n";
    for (std::size_t offset : FOffsets) {
        std::string digits = std::to_string(offset);
        FBytes.append(10 - std::min<std::size_t>(10, digits.size()), '0');
        FBytes += digits;
        FBytes += " 00000 n \n";
    }
    FBytes += "trailer\n";
    {
        TPdfDict trailer(FBytes);
        trailer.Int("Size", static_cast<long long>(FOffsets.size() + 1))
            .Ref("Root", ARoot)
            .Ref("Info", AInfo);
    }
    FBytes += "\nstartxref\n";
    AppendInt(FBytes, static_cast<long long>(xref));
    FBytes += "\n%%EOF\n";
    return std::move(FBytes);
}

TPdfPreparedObjects TPdfFile::Prepared(int AFirst) const {
    if (AFirst < 1 || static_cast<std::size_t>(AFirst) > FOffsets.size() ||
        FOffsets[static_cast<std::size_t>(AFirst) - 1] == Unwritten) {
        throw std::logic_error("PDF object " + std::to_string(AFirst) + " is not written");
    }
    const std::size_t start = FOffsets[static_cast<std::size_t>(AFirst) - 1];
    TPdfPreparedObjects objects;
    objects.Bytes = FBytes.substr(start);
    for (std::size_t i = 0; i < FOffsets.size(); ++i) {
        if (FOffsets[i] != Unwritten && FOffsets[i] >= start) {
            objects.Offsets.emplace_back(static_cast<int>(i + 1), FOffsets[i] - start);
        }
    }
    return objects;
}

void TPdfFile::WritePrepared(const TPdfPreparedObjects& AObjects) {
    WritePrepared(AObjects.Bytes, AObjects.Offsets);
}

void TPdfFile::WritePrepared(std::string_view ABytes, std::span<const std::pair<int, std::size_t>> AOffsets) {
    for (const auto& [number, offset] : AOffsets) {
        CheckUnwritten(number);
    }
    for (const auto& [number, offset] : AOffsets) {
        FOffsets[static_cast<std::size_t>(number) - 1] = FBytes.size() + offset;
    }
    FBytes += ABytes;
}

// --- TPdfObject -----------------------------------------------------------------------------------

void TPdfFile::CheckUnwritten(int ANumber) const {
    if (ANumber < 1 || static_cast<std::size_t>(ANumber) > FOffsets.size()) {
        throw std::logic_error("PDF object " + std::to_string(ANumber) + " was not reserved");
    }
    if (FOffsets[static_cast<std::size_t>(ANumber) - 1] != Unwritten) {
        throw std::logic_error("PDF object " + std::to_string(ANumber) + " is written twice");
    }
}

TPdfObject::TPdfObject(TPdfFile& AFile, int ANumber) : FFile(AFile) {
    FFile.CheckUnwritten(ANumber);
    FFile.FOffsets[static_cast<std::size_t>(ANumber) - 1] = FFile.FBytes.size();
    AppendInt(FFile.FBytes, ANumber);
    FFile.FBytes += " 0 obj\n";
}

TPdfObject::~TPdfObject() {
    FFile.FBytes += "\nendobj\n";
}

TPdfDict TPdfObject::Dict() {
    return TPdfDict(FFile.FBytes);
}

TPdfArray TPdfObject::Array() {
    return TPdfArray(FFile.FBytes);
}

// --- TPdfStreamObject -----------------------------------------------------------------------------

namespace {

// zlib's compressors, one for each window size, each made once and reset for every later stream of its
// size (deflateReset gives the output a new one would); the service and the browser write many, and
// the streams of one file come in several sizes, so a single compressor was made anew for nearly every
// stream. They make raw deflate data, and the zlib format's header and checksum around it are written
// here (RFC 1950: the bytes zlib writes at this level and window), so that the checksum takes the faster
// Adler32.
class TDeflater {
public:
    TDeflater() = default;
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;
    ~TDeflater() {
        for (TStream& s : FStreams) {
            if (s.Made) {
                deflateEnd(&s.Stream);
            }
        }
    }

    // Compresses ABytes into FOut (its bytes from 0 to the returned size); false when zlib fails.
    bool Compress(std::string_view ABytes, std::size_t& ASize) {
        // A window no larger than the input keeps zlib's working memory, and the time spent faulting it
        // in, in proportion to the small streams a questionnaire has; the output stays a function of the
        // input. The fastest level: page content is repetitive and shrinks nearly as well as at the best
        // level.
        int windowBits = MinWindowBits;
        while (windowBits < MaxWindowBits && (std::size_t{1} << windowBits) < ABytes.size() + 262) {
            ++windowBits;
        }
        TStream& s = FStreams[static_cast<std::size_t>(windowBits - MinWindowBits)];
        if (s.Ready) {
            s.Ready = deflateReset(&s.Stream) == Z_OK;
        }
        if (!s.Ready) {
            if (s.Made) {
                deflateEnd(&s.Stream);
            }
            s.Stream = z_stream{};
            const int memLevel = std::clamp(windowBits - 7, 1, 8);
            s.Ready = deflateInit2(&s.Stream, Z_BEST_SPEED, Z_DEFLATED, -windowBits, memLevel,
                                   Z_DEFAULT_STRATEGY) == Z_OK;
            s.Made = s.Ready;
        }
        if (!s.Ready) {
            return false;
        }
        constexpr std::size_t headerSize = 2, checksumSize = 4;
        const std::size_t bound = deflateBound(&s.Stream, static_cast<uLong>(ABytes.size()));
        const std::size_t size = headerSize + bound + checksumSize;
        if (FOutSize < size) {
            // Not zero-filled: every byte that is read back is written.
            FOut.reset(new char[size]);
            FOutSize = size;
        }
        // The header: the method and window, level 1's flags (the fastest), no dictionary, the check bits.
        unsigned header = (8u | static_cast<unsigned>(windowBits - 8) << 4) << 8;
        header += 31 - header % 31;
        FOut[0] = static_cast<char>(header >> 8);
        FOut[1] = static_cast<char>(header & 0xFF);
        s.Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(ABytes.data()));
        s.Stream.avail_in = static_cast<uInt>(ABytes.size());
        s.Stream.next_out = reinterpret_cast<Bytef*>(FOut.get() + headerSize);
        s.Stream.avail_out = static_cast<uInt>(bound);
        if (deflate(&s.Stream, Z_FINISH) != Z_STREAM_END) {
            return false;
        }
        char* checksum = FOut.get() + headerSize + s.Stream.total_out;
        const std::uint32_t adler = Adler32(1, ABytes);
        for (int i = 0; i < 4; ++i)
            checksum[i] = static_cast<char>(adler >> (24 - 8 * i));
        ASize = headerSize + s.Stream.total_out + checksumSize;
        return true;
    }

    std::string_view Output(std::size_t ASize) const { return {FOut.get(), ASize}; }

private:
    static constexpr int MinWindowBits = 9, MaxWindowBits = 15;
    struct TStream {
        z_stream Stream{};
        bool Ready = false; // made and usable
        bool Made = false;  // made, to be ended before it is made again
    };
    std::array<TStream, MaxWindowBits - MinWindowBits + 1> FStreams{};
    std::unique_ptr<char[]> FOut;
    std::size_t FOutSize = 0;
};

// The compressors not in use, shared by the threads: one is taken for a stream and given back after it.
// As many stay as there are cores, which is as many as can compress at once; one more is made anew
// when all are taken, and freed when it comes back to a full pool.
class TDeflaterPool {
public:
    std::unique_ptr<TDeflater> Take() {
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            if (!FIdle.empty()) {
                std::unique_ptr<TDeflater> deflater = std::move(FIdle.back());
                FIdle.pop_back();
                return deflater;
            }
        }
        return std::make_unique<TDeflater>();
    }

    void GiveBack(std::unique_ptr<TDeflater> ADeflater) {
        const std::lock_guard<std::mutex> lock(FMutex);
        if (FIdle.size() < FMaxIdle) {
            FIdle.push_back(std::move(ADeflater));
        }
    }

private:
    std::mutex FMutex;
    std::vector<std::unique_ptr<TDeflater>> FIdle;
    const std::size_t FMaxIdle = std::max(1u, std::thread::hardware_concurrency());
};

// A compressor of the pool while it is in use.
class TDeflaterLease {
public:
    TDeflaterLease() : FDeflater(Pool().Take()) {}
    ~TDeflaterLease() { Pool().GiveBack(std::move(FDeflater)); }
    TDeflaterLease(const TDeflaterLease&) = delete;
    TDeflaterLease& operator=(const TDeflaterLease&) = delete;
    TDeflater* operator->() const { return FDeflater.get(); }

private:
    static TDeflaterPool& Pool() {
        static TDeflaterPool pool;
        return pool;
    }
    std::unique_ptr<TDeflater> FDeflater;
};

} // namespace

void WriteStreamObject(TPdfFile& AFile, int ANumber, std::string_view AData,
                       std::span<const TPdfStreamKey> AKeys, bool ACompress) {
    // zlib fails only for lack of memory; the stream then goes out uncompressed, still a valid file.
    const TDeflaterLease deflater;
    std::size_t packedSize = 0;
    const bool compressed = ACompress && deflater->Compress(AData, packedSize);
    const std::string_view body = compressed ? deflater->Output(packedSize) : AData;
    TPdfObject object(AFile, ANumber);
    {
        TPdfDict dict = object.Dict();
        dict.Int("Length", static_cast<long long>(body.size()));
        if (compressed) {
            dict.Name("Filter", "FlateDecode");
        }
        for (const TPdfStreamKey& key : AKeys) {
            dict.Raw(key.Key, key.Value);
        }
    }
    object.Out() += "\nstream\n";
    object.Out() += body;
    object.Out() += "\nendstream";
}

std::string FlateCompress(std::string_view ABytes) {
    const TDeflaterLease deflater;
    std::size_t size = 0;
    if (!deflater->Compress(ABytes, size)) {
        return {};
    }
    return std::string(deflater->Output(size));
}

// --- TPdfContent ----------------------------------------------------------------------------------

namespace {

// The room of an operation with ANumbers numbers, its operator and line end.
constexpr std::size_t NumbersRoom(std::size_t ANumbers) {
    return ANumbers * (PdfNumberRoom + 1) + 8;
}

} // namespace

namespace {

// The bits of no number the content keeps: a NaN, which WritePdfNumber leaves to AppendPdfNumber.
constexpr std::uint64_t NoNumber = 0x7FF8'0000'0000'0001ull;

std::size_t NumberSlot(std::uint64_t ABits, std::size_t ACount) {
    return static_cast<std::size_t>((ABits * 0x9E37'79B9'7F4A'7C15ull) >> 56) % ACount;
}

} // namespace

TPdfContent::TPdfContent() {
    for (TNumberText& number : FNumbers)
        number.Bits = NoNumber;
}

void TPdfContent::Grow(std::size_t ACount) {
    Reserve(std::max(2 * FCapacity, FSize + ACount));
}

void TPdfContent::Reserve(std::size_t AByteCount) {
    if (AByteCount <= FCapacity)
        return;
    std::unique_ptr<char[]> buffer(new char[AByteCount]); // not filled: read only where written
    if (FSize != 0)
        std::memcpy(buffer.get(), FBuffer.get(), FSize);
    FBuffer = std::move(buffer);
    FCapacity = AByteCount;
}

std::string TPdfContent::TakeBytes() {
    std::string bytes(Bytes());
    FBuffer.reset();
    FSize = FCapacity = 0;
    return bytes;
}

char* TPdfContent::Num(char* AAt, double AValue) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &AValue, sizeof bits);
    TNumberText& kept = FNumbers[NumberSlot(bits, NumberTextCount)];
    static_assert(sizeof kept.Text <= PdfNumberRoom + 1);
    if (kept.Bits == bits) {
        // The whole text's room at once: the bytes behind the number are the operation's own room.
        std::memcpy(AAt, kept.Text.data(), kept.Text.size());
        return AAt + kept.Size;
    }
    if (char* end = WritePdfNumber(AAt, AValue)) {
        *end = ' ';
        const auto size = static_cast<std::size_t>(end + 1 - AAt);
        if (size <= kept.Text.size()) {
            kept.Bits = bits;
            kept.Size = static_cast<std::uint8_t>(size);
            std::memcpy(kept.Text.data(), AAt, size);
        }
        return end + 1;
    }
    return ExactNum(AAt, AValue);
}

char* TPdfContent::ExactNum(char* AAt, double AValue) {
    // A tie or a very large value: the exact digits, through the stream itself when they are long.
    std::string text;
    AppendPdfNumber(text, AValue);
    text += ' ';
    if (text.size() <= PdfNumberRoom + 1) {
        std::memcpy(AAt, text.data(), text.size());
        return AAt + text.size();
    }
    // Room for the rest of the largest operation behind it; the buffer may move.
    Commit(AAt);
    char* p = Room(text.size() + NumbersRoom(6));
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// None and all of a component, the usual ones, are written without the arithmetic.
char* TPdfContent::Component(char* AAt, std::uint8_t AValue) {
    if (AValue == 0 || AValue == 255) {
        AAt[0] = AValue == 0 ? '0' : '1';
        AAt[1] = ' ';
        return AAt + 2;
    }
    return Num(AAt, AValue / 255.0);
}

TPdfContent& TPdfContent::End(char* AAt, std::string_view AOperator) {
    std::memcpy(AAt, AOperator.data(), AOperator.size());
    AAt[AOperator.size()] = '\n';
    Commit(AAt + AOperator.size() + 1);
    return *this;
}

TPdfContent& TPdfContent::Op(std::string_view AOperator) {
    return End(Room(NumbersRoom(0)), AOperator);
}

TPdfContent& TPdfContent::Save() {
    return Op("q");
}
TPdfContent& TPdfContent::Restore() {
    return Op("Q");
}
TPdfContent& TPdfContent::LineWidth(double AW) {
    return End(Num(Room(NumbersRoom(1)), AW), "w");
}

TPdfContent& TPdfContent::FillRgb(std::uint8_t AR, std::uint8_t AG, std::uint8_t AB) {
    char* p = Room(NumbersRoom(3));
    return End(Component(Component(Component(p, AR), AG), AB), "rg");
}

TPdfContent& TPdfContent::StrokeRgb(std::uint8_t AR, std::uint8_t AG, std::uint8_t AB) {
    char* p = Room(NumbersRoom(3));
    return End(Component(Component(Component(p, AR), AG), AB), "RG");
}

TPdfContent& TPdfContent::MoveTo(double AX, double AY) {
    return End(Num(Num(Room(NumbersRoom(2)), AX), AY), "m");
}
TPdfContent& TPdfContent::LineTo(double AX, double AY) {
    return End(Num(Num(Room(NumbersRoom(2)), AX), AY), "l");
}

TPdfContent& TPdfContent::Rect(double AX, double AY, double AWidth, double AHeight) {
    char* p = Room(NumbersRoom(4));
    return End(Num(Num(Num(Num(p, AX), AY), AWidth), AHeight), "re");
}

TPdfContent& TPdfContent::Fill() {
    return Op("f");
}
TPdfContent& TPdfContent::Stroke() {
    return Op("S");
}
TPdfContent& TPdfContent::EndPath() {
    return Op("n");
}
TPdfContent& TPdfContent::Clip() {
    return Op("W");
}
TPdfContent& TPdfContent::BeginText() {
    return Op("BT");
}
TPdfContent& TPdfContent::EndText() {
    return Op("ET");
}

TPdfContent& TPdfContent::Font(std::string_view AResource, double ASize) {
    // The name as AppendPdfName writes it, each byte at most three.
    const std::size_t room = 3 * AResource.size() + 2 + NumbersRoom(1);
    char* p = Room(room);
    *p++ = '/';
    for (char c : AResource) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsRegularNameChar(byte)) {
            *p++ = c;
        } else {
            *p++ = '#';
            *p++ = HexDigit(byte >> 4);
            *p++ = HexDigit(byte);
        }
    }
    *p++ = ' ';
    return End(Num(p, ASize), "Tf");
}

TPdfContent& TPdfContent::MoveText(double AX, double AY) {
    return End(Num(Num(Room(NumbersRoom(2)), AX), AY), "Td");
}

TPdfContent& TPdfContent::TextMatrix(double AA, double AB, double AC, double AD, double AE, double AF) {
    char* p = Room(NumbersRoom(6));
    return End(Num(Num(Num(Num(Num(Num(p, AA), AB), AC), AD), AE), AF), "Tm");
}

namespace {

// The two digits of every byte, as HexDigit writes them.
constexpr std::array<char, 512> HexPairs = [] {
    std::array<char, 512> pairs{};
    for (unsigned b = 0; b < 256; ++b) {
        pairs[2 * b] = HexDigit(b >> 4);
        pairs[2 * b + 1] = HexDigit(b);
    }
    return pairs;
}();

} // namespace

TPdfContent& TPdfContent::ShowText(std::string_view ABytes) {
    // The hex string of PdfHexString, written in place.
    char* p = Room(2 * ABytes.size() + 6);
    *p++ = '<';
    // Four bytes a turn, then the rest.
    const auto* b = reinterpret_cast<const unsigned char*>(ABytes.data());
    const auto* const end = b + ABytes.size();
    for (; end - b >= 4; b += 4, p += 8) {
        std::memcpy(p, &HexPairs[2 * std::size_t{b[0]}], 2);
        std::memcpy(p + 2, &HexPairs[2 * std::size_t{b[1]}], 2);
        std::memcpy(p + 4, &HexPairs[2 * std::size_t{b[2]}], 2);
        std::memcpy(p + 6, &HexPairs[2 * std::size_t{b[3]}], 2);
    }
    for (; b < end; ++b, p += 2)
        std::memcpy(p, &HexPairs[2 * std::size_t{*b}], 2);
    *p++ = '>';
    *p++ = ' ';
    return End(p, "Tj");
}

} // namespace rk38
