// The address of rk38-cli serve --listen.
#include "commands/ListenAddress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace rk38 {
namespace {

// Every text goes through the same parser, and an empty Address marks one that must be refused. An
// accepted text is compared by host and port, a refused one by its whole message.
TEST(ParseListenAddress, Forms) {
    struct TCase {
        std::string Text;
        std::optional<TListenAddress> Address;
    };
    const std::vector<TCase> cases{
        {"127.0.0.1:8039", TListenAddress{"127.0.0.1", 8039}},
        {"localhost:0", TListenAddress{"localhost", 0}},
        {":9000", TListenAddress{"127.0.0.1", 9000}},
        {"[::1]:8039", TListenAddress{"::1", 8039}},
        {"[::]:65535", TListenAddress{"::", 65535}},
        {"::1:8039", std::nullopt},
        {"127.0.0.1", std::nullopt},
        {"127.0.0.1:", std::nullopt},
        {"127.0.0.1:65536", std::nullopt},
        {"127.0.0.1:80a", std::nullopt},
        {"my host:80", std::nullopt},
        {"my-host.example:80", TListenAddress{"my-host.example", 80}},
        {"0.0.0.0:80", TListenAddress{"0.0.0.0", 80}},
        {"[1:2:3:4:5:6:7:8]:80", TListenAddress{"1:2:3:4:5:6:7:8", 80}},
        {"[::ffff:192.0.2.1]:80", TListenAddress{"::ffff:192.0.2.1", 80}},
        {"[fe80::1%eth0]:80", TListenAddress{"fe80::1%eth0", 80}},
        // A malformed address is refused here, not taken for a host name that the service cannot find.
        {"1.2.3.4.5:80", std::nullopt},
        {"256.0.0.1:80", std::nullopt},
        {"1.2.3:80", std::nullopt},
        {"1234:80", std::nullopt},
        {"-host:80", std::nullopt},
        {"host..example:80", std::nullopt},
        {"[::1::2]:80", std::nullopt},
        {"[1:2:3:4:5:6:7:8:9]:80", std::nullopt},
        {"[12345::1]:80", std::nullopt},
        {"[gggg::1]:80", std::nullopt},
        {"[]:80", std::nullopt},
        {"[127.0.0.1]:80", std::nullopt},
    };
    for (const TCase& c : cases) {
        const TExpected<TListenAddress> parsed = ParseListenAddress("--listen", c.Text);
        if (c.Address) {
            ASSERT_TRUE(parsed) << c.Text << ": " << parsed.error().Message;
            EXPECT_EQ(*parsed, *c.Address) << c.Text;
        } else {
            ASSERT_FALSE(parsed) << c.Text;
            // A bad host and a bad port give the same message, which quotes the whole text, not
            // the part that failed.
            EXPECT_EQ(parsed.error().Message,
                      "Параметр «--listen»: «" + c.Text +
                          "» — не адрес и порт (например, 127.0.0.1:8039 или [::1]:8039).");
        }
    }
}

} // namespace
} // namespace rk38
