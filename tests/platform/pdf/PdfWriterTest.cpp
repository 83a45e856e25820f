/*
 * Checks the PDF writer from the bottom up: single tokens, nested dictionaries and arrays, whole
 * files with their cross-reference table, and page content operators. Expected output is either
 * spelled out byte by byte or joined from the token writers that the first tests pin down.
 * Dictionaries, arrays and objects are closed by their destructors, so the braces and temporaries
 * in these tests decide where the closing bytes fall. A file hands out object numbers first, takes
 * the objects next and is finished last.
 */
#include "platform/pdf/PdfWriter.h"

#include "tests/platform/pdf/PdfReaders.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

namespace rk38 {
namespace {

using test::SameBytes;

// Rounding comes before the clean-up of the text: -0.0001 at three decimals becomes a negative
// zero and prints as 0, and 12.3456 becomes 12.346. Values that are not finite print as 0, since
// PDF has no notation for them.
TEST(PdfSyntax, NumbersIgnoreTheLocaleAndDropTrailingZeros) {
    struct TCase {
        double Value;
        int Decimals;
        const char* Text;
    };
    const TCase cases[] = {
        {0, 3, "0"},
        {-0.0, 3, "0"},
        {-0.0001, 3, "0"},
        {1, 3, "1"},
        {0.75, 3, "0.75"},
        {841.89, 2, "841.89"},
        {595.2755905511812, 2, "595.28"},
        {12.3456, 3, "12.346"},
        {-28.35, 3, "-28.35"},
        {1234567.5, 3, "1234567.5"},
        {std::numeric_limits<double>::quiet_NaN(), 3, "0"},
        {std::numeric_limits<double>::infinity(), 3, "0"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(PdfNumber(c.Value, c.Decimals), c.Text) << c.Value;
    }
}

// Names write reserved bytes as # and two hex digits, so a space becomes #20. Literal strings put
// a backslash before parentheses and backslashes, and use three octal digits for control and high
// bytes: 0xC0 is 300 in octal.
TEST(PdfSyntax, TokensEscapeWhatTheSyntaxReserves) {
    EXPECT_EQ(PdfName("Arial,Bold"), "/Arial,Bold");
    EXPECT_EQ(PdfName("A B#(x)/"), "/A#20B#23#28x#29#2F");
    EXPECT_EQ(PdfName("\xC0"), "/#C0");
    EXPECT_EQ(PdfLiteralString("FastReport"), "(FastReport)");
    EXPECT_EQ(PdfLiteralString("a(b)\\c"), "(a\\(b\\)\\\\c)");
    EXPECT_EQ(PdfLiteralString("\n\xC0"), "(\\012\\300)");
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the characters 3 and 8 would become part of \xCA.
    EXPECT_EQ(PdfHexString("\xD0\xCA"
                           "38 B\xC2"),
              "<D0CA33382042C2>");
    EXPECT_EQ(PdfHexString(""), "<>");
    EXPECT_EQ(PdfRef(12), "12 0 R");
}

TEST(PdfSyntax, NestedDictionariesAndArraysCloseInOrder) {
    std::string out;
    {
        // The inner block destroys the dictionary, which writes its closing >>, before the text is
        // compared.
        TPdfDict page(out);
        page.Name("Type", "Page").Ref("Parent", 2);
        page.Array("MediaBox").Int(0).Int(0).Number(595.28).Number(841.89);
        // The chained temporaries live until the semicolon, so the font dictionary and the
        // resources dictionary are both closed before the next key is written.
        page.Dict("Resources").Dict("Font").Ref("F1", 6).Ref("F2", 8);
        page.Text("T", "x").Raw("Rare", "[/Odd]");
        // A named array stays open across statements. It is declared after the page, so it is
        // destroyed first and its bracket closes before the page's >>.
        TPdfArray kids = page.Array("Kids");
        kids.Dict().Name("K", "V");
        kids.Ref(3);
    }
    EXPECT_TRUE(SameBytes("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89]"
                          " /Resources << /Font << /F1 6 0 R /F2 8 0 R >> >> /T (x) /Rare [/Odd]"
                          " /Kids [<< /K /V >> 3 0 R] >>",
                          out));
}

// The offsets in the table follow from the lengths: the header takes 15 bytes, object 1 takes 36
// and so object 2 starts at 51, object 2 takes 33 and object 3 starts at 84. Object 3 takes 61,
// which puts the table at 145, the number after startxref. A change to one byte of an object moves
// the later offsets.
TEST(PdfFile, SmallFileGoldenBytes) {
    TPdfFile file("1.5");
    const int catalog = file.NewObject();
    const int info = file.NewObject();
    const int data = file.NewObject();
    {
        // The block ends the object, writing endobj, before the next one begins.
        TPdfObject object(file, catalog);
        object.Dict().Name("Type", "Catalog");
    }
    {
        TPdfObject object(file, info);
        object.Dict().Text("Author", "A");
    }
    // Extra keys follow /Length, and their values are written as given, without escaping.
    const TPdfStreamKey extra[] = {{"Extra", "1"}};
    WriteStreamObject(file, data, "abc", extra, false);
    const std::string expected =
        "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n"                                       // 0..14
        "1 0 obj\n<< /Type /Catalog >>\nendobj\n"                             // 15..50
        "2 0 obj\n<< /Author (A) >>\nendobj\n"                                // 51..83
        "3 0 obj\n<< /Length 3 /Extra 1 >>\nstream\nabc\nendstream\nendobj\n" // 84..144
        "xref\n0 4\n"
        "0000000000 65535 f \n"
        "0000000015 00000 n \n"
        "0000000051 00000 n \n"
        "0000000084 00000 n \n"
        "trailer\n<< /Size 4 /Root 1 0 R /Info 2 0 R >>\n"
        "startxref\n145\n%%EOF\n";
    EXPECT_TRUE(SameBytes(expected, file.Finish(catalog, info)));
}

TEST(PdfFile, CompressedStreamInflatesToItsData) {
    TPdfFile file;
    const int object = file.NewObject();
    const std::string data(2000, 'q');
    WriteStreamObject(file, object, data);
    // The one object serves as both catalog and info, as the test looks at the stream alone.
    const std::string bytes = file.Finish(object, object);
    const std::string packed = FlateCompress(data);
    ASSERT_FALSE(packed.empty());
    EXPECT_LT(packed.size(), data.size());
    const std::string head =
        "1 0 obj\n<< /Length " + std::to_string(packed.size()) + " /Filter /FlateDecode >>\nstream\n";
    // Searching for the dictionary, data and end marks as one string ties /Length to the bytes
    // that really follow it.
    EXPECT_NE(bytes.find(head + packed + "\nendstream\nendobj\n"), std::string::npos);
}

// Compressors are kept and reset between streams, and shared by the threads: whatever came before, and
// however many threads compress at once, a stream comes out as a new compressor makes it.
TEST(PdfFile, AReusedCompressorGivesTheBytesOfANewOne) {
    std::string large, small = "q\n0 0 1 rg\n";
    for (int i = 0; i < 3000; ++i)
        large += std::to_string(i * 7 % 1013) + " " + std::to_string(i) + " m\n";
    // Each is made by a new compressor: the first one, then one made anew for the larger window.
    const std::string smallAlone = FlateCompress(small), largeAlone = FlateCompress(large);
    ASSERT_FALSE(largeAlone.empty());
    ASSERT_FALSE(smallAlone.empty());
    EXPECT_LT(largeAlone.size(), large.size());
    // The two rounds cover the changes of size: large after large, small after large, small after
    // small and, at the start of the second round, large after small.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(SameBytes(largeAlone, FlateCompress(large))); // the same window: reset, not made anew
        EXPECT_TRUE(SameBytes(smallAlone, FlateCompress(small)));
        EXPECT_TRUE(SameBytes(smallAlone, FlateCompress(small)));
    }
    std::vector<std::thread> threads;
    // One counter for each thread, sized beforehand, so the threads write to separate elements and
    // need no lock.
    std::vector<int> mismatches(8, 0);
    // The index is captured by value, because the loop changes it while the threads run.
    for (std::size_t t = 0; t < mismatches.size(); ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i)
                mismatches[t] += (FlateCompress(i % 2 ? large : small) != (i % 2 ? largeAlone : smallAlone));
        });
    // The counters may be read only after the joins.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(mismatches.size(), 0));
    TPdfFile file;
    const int object = file.NewObject();
    WriteStreamObject(file, object, large);
    EXPECT_NE(file.Finish(object, object).find(largeAlone), std::string::npos);
}

// Objects prepared in one file go into another that reserved the same numbers, at offsets of their own:
// the file is the one that writes them in place.
TEST(PdfFile, PreparedObjectsAreCopiedWithTheirOffsets) {
    // Writes objects 2 and 3. The numbers are fixed, so the file must have reserved three numbers
    // before this runs.
    const auto writeTail = [](TPdfFile& AFile) {
        TPdfObject(AFile, 2).Dict().Name("Type", "Font").Int("FirstChar", 32);
        WriteStreamObject(AFile, 3, "BT /F1 10 Tf ET");
    };
    TPdfFile prepared;
    for (int i = 0; i < 3; ++i)
        prepared.NewObject();
    writeTail(prepared);
    // Takes the objects from number 2 upwards, hence two offsets.
    const TPdfPreparedObjects objects = prepared.Prepared(2);
    ASSERT_EQ(objects.Offsets.size(), 2u);

    // Object 1 is missing from the prepared file, so objects 2 and 3 sit further along in the
    // files that start with it. Copying has to shift their offsets, or the table would point into
    // the wrong places.
    const auto head = [](TPdfFile& AFile) {
        for (int i = 0; i < 3; ++i)
            AFile.NewObject();
        TPdfObject(AFile, 1).Dict().Name("Type", "Catalog").Text("Title", "a (b) c");
    };
    TPdfFile direct, copied;
    head(direct);
    writeTail(direct);
    head(copied);
    copied.WritePrepared(objects);
    EXPECT_TRUE(SameBytes(direct.Finish(1, 1), copied.Finish(1, 1)));

    TPdfFile twice;
    head(twice);
    twice.WritePrepared(objects);
    EXPECT_THROW(twice.WritePrepared(objects), std::logic_error); // objects 2 and 3 are written
    TPdfFile fewer;
    fewer.NewObject();
    EXPECT_THROW(fewer.WritePrepared(objects), std::logic_error); // object 2 is not reserved
    EXPECT_THROW(prepared.Prepared(1), std::logic_error);         // object 1 is not written
}

// Finishing is refused while a reserved number has no object. Writing is refused for a number
// already written, whether as an object or as a stream, and for one that was not handed out, such
// as 7.
TEST(PdfFile, MisusedObjectNumbersAreRefused) {
    {
        TPdfFile file;
        const int a = file.NewObject();
        file.NewObject();
        { TPdfObject object(file, a); }
        EXPECT_THROW(file.Finish(a, a), std::logic_error); // object 2 never written
    }
    {
        TPdfFile file;
        const int a = file.NewObject();
        { TPdfObject object(file, a); }
        EXPECT_THROW(TPdfObject(file, a), std::logic_error);
        EXPECT_THROW(WriteStreamObject(file, a, "x"), std::logic_error);
        EXPECT_THROW(TPdfObject(file, 7), std::logic_error);
    }
}

// Colour bytes are divided by 255 and rounded to three decimals: 219 gives 0.859. Text goes out as
// a hex string, one pair of digits for each byte.
TEST(PdfContent, OperatorsGoldenBytes) {
    TPdfContent content;
    content.Save().LineWidth(0.75).FillRgb(219, 229, 241).StrokeRgb(0, 0, 255);
    content.MoveTo(1, 2).LineTo(3.5, 4).Stroke().Rect(0, 0, 10, 20).Fill();
    content.Rect(1, 1, 2, 2).Clip().EndPath();
    content.BeginText().Font("F2", 16).MoveText(30, 796.89).TextMatrix(1, 0, 0, 1, 5, 6);
    content.ShowText("\xCE\xEF\xF0\xEE\xF1 B\xC2").EndText().Restore();
    EXPECT_TRUE(SameBytes("q\n0.75 w\n0.859 0.898 0.945 rg\n0 0 1 RG\n"
                          "1 2 m\n3.5 4 l\nS\n0 0 10 20 re\nf\n"
                          "1 1 2 2 re\nW\nn\n"
                          "BT\n/F2 16 Tf\n30 796.89 Td\n1 0 0 1 5 6 Tm\n"
                          "<CEEFF0EEF12042C2> Tj\nET\nQ\n",
                          content.Bytes()));
}

// Long content: many operations, numbers that take the exact path (ties, 1e300), a name that needs
// escapes and texts longer than the writer's buffer; the bytes are those of the token writers, joined.
TEST(PdfContent, LongContentIsTheTokensJoined) {
    const double values[] = {0.1875, -2.5e-4, 1e300, -1e300, 28.346, 841.89, 0.0005, 1e-300, 123456789.125};
    const std::string longText(3000, '\xC0');
    TPdfContent content;
    std::string expected;
    const auto num = [](double AValue) { return PdfNumber(AValue) + " "; };
    for (int round = 0; round < 40; ++round) {
        for (double v : values) {
            content.MoveTo(v, -v).LineWidth(v).TextMatrix(v, 1, 0, 1, v, round);
            expected += num(v) + num(-v) + "m\n" + num(v) + "w\n" + num(v) + num(1) + num(0) + num(1) +
                        num(v) + num(round) + "Tm\n";
        }
        // The long text appears in rounds 0, 8, 16, 24 and 32, as 6000 hex digits at a time,
        // between rounds of short writes.
        content.Font("F 1#", 9.5).FillRgb(1, 128, 254).ShowText(round % 8 == 0 ? longText : "\x01");
        expected += "/F#201#23 9.5 Tf\n" + num(1 / 255.0) + num(128 / 255.0) + num(254 / 255.0) + "rg\n" +
                    PdfHexString(round % 8 == 0 ? longText : "\x01") + " Tj\n";
    }
    EXPECT_TRUE(SameBytes(expected, content.Bytes()));
    // Taken after the read above, the bytes must still be the same.
    EXPECT_TRUE(SameBytes(expected, content.TakeBytes()));
}

// A page repeats its coordinates many times over: every number, repeated or not, new or written many
// times before among many others, is written as AppendPdfNumber writes it.
TEST(PdfContent, RepeatedNumbersAreWrittenAsTheFirstTime) {
    std::vector<double> values;
    for (int i = 0; i < 3000; ++i)
        values.push_back(i * 0.37795275590551186 - 200);
    // Zeros of both signs, ties and large values join the grid; 99999.9999 rounds up to 100000.
    for (double v : {0.0, -0.0, 0.0005, -0.0005, 1e300, 123456789.125, 1e12 + 0.5, 0.1875, 99999.9999})
        values.push_back(v);
    TPdfContent content;
    std::string expected;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            // There are 3009 values, and 7919 shares no factor with that number, so each round
            // visits every value once in a scattered order. The round number shifts the starting
            // point.
            const double v = values[(i * 7919 + static_cast<std::size_t>(round)) % values.size()];
            content.MoveTo(v, 28.346);
            expected += PdfNumber(v) + " 28.346 m\n";
        }
    }
    EXPECT_TRUE(SameBytes(expected, content.Bytes()));
}

} // namespace
} // namespace rk38
