// The core for the browser: the commands of rk38-cli as C functions over UTF-8 buffers, called from
// rk38.mjs. Every answer is the JSON (or the PDF) that the command line tool gives for the same input,
// and every refusal is its Russian message.

#include "cli/Commands.h"

#include <emscripten/emscripten.h>

#include <string>
#include <string_view>

namespace {

using namespace rk38;

enum class TWebCommand { Offers = 0, Describe = 1, Pdf = 2, Decode = 3, Captions = 4 };

enum TWebStatus { WebSuccess = 0, WebBadInput = 1, WebFailure = 2 };

// The answer of the last call: JSON text, the PDF's bytes or the message.
std::string GResult;

std::string Run(TWebCommand ACommand, std::string_view AInput, std::string_view ADate) {
    switch (ACommand) {
    case TWebCommand::Offers:
        return DumpJson(OffersOfDocument(AInput), false);
    case TWebCommand::Describe:
        return DumpJson(DescribeDocument(AInput), false);
    case TWebCommand::Pdf: {
        const std::optional<TIsoDate> date = ParseIsoDate(ADate);
        if (!date)
            throw TBadInput(NotADateMessage("date", ADate));
        return PdfOfDocument(AInput, PdfDateOf(*date)).Pdf;
    }
    case TWebCommand::Decode:
        return DumpJson(DecodeJson(AInput), false);
    case TWebCommand::Captions:
        return DumpJson(TJson{{"breaker", BreakerRowCaptions}, {"accessories", AccessoryRowCaptions}}, false);
    }
    throw std::logic_error("unknown command");
}

} // namespace

extern "C" {

// Runs command ACommand (0 offers, 1 describe, 2 pdf, 3 decode, 4 the row captions) on the UTF-8 text AInput
// of ALength bytes (a JSON document, or the order code for decode); ADate is the ISO 8601 moment of the PDF.
// Returns 0 with the answer, 1 for bad input and 2 for another failure with the message, each in the
// buffer of Rk38ResultData and Rk38ResultSize until the next call.
EMSCRIPTEN_KEEPALIVE int Rk38Run(int ACommand, const char* AInput, std::size_t ALength, const char* ADate) {
    try {
        GResult = Run(static_cast<TWebCommand>(ACommand), std::string_view(AInput, ALength), ADate);
        return WebSuccess;
    } catch (const TBadInput& e) {
        GResult = e.what();
        return WebBadInput;
    } catch (const TCommandFailure& e) {
        GResult = e.what();
        return WebFailure;
    } catch (const std::exception& e) {
        GResult = std::string("Внутренняя ошибка: ") + e.what();
        return WebFailure;
    }
}

EMSCRIPTEN_KEEPALIVE const char* Rk38ResultData() {
    return GResult.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t Rk38ResultSize() {
    return GResult.size();
}
}
