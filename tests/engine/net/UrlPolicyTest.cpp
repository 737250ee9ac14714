#include <gtest/gtest.h>

#include "engine/net/UrlPolicy.h"

using namespace Engine;

TEST(UrlPolicy, HttpsAnywhereAndPlainHttpOnlyToTheLoopbackHost) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://config.example.com/rc.json", true},
        {"HTTPS://Config.Example.com/", true},
        {"http://127.0.0.1:8080/rc.json", true},
        {"http://127.3.4.5/", true},
        {"http://localhost/x", true},
        {"http://[::1]:9000/", true},
        {"http://example.com/rc.json", false},
        {"http://127.0.0.1.example.com/", false},  // a name that only starts like the loopback
        {"http://127.0.0.1@example.com/", false},  // user info before the real host
        {"http://example.com#@127.0.0.1/", false}, // a fragment that looks like a host
        {"http://128.0.0.1/", false},
        {"http://127.0.0.256/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"127.0.0.1/rc.json", false}, // no scheme is not guessed
        {"", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(UrlPolicy::IsAllowed(c.url, &why), c.allowed) << c.url;
        EXPECT_EQ(why.empty(), c.allowed) << c.url << ": " << why;
    }
}
