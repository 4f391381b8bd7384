// Environment overrides of the service base URLs, and the log line of a refused one.

#include "app/base_url_overrides.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/base_url.hpp"

namespace brindmoor::app {
namespace {

constexpr const char* kVariable = "BRINDMOOR_PG_USER_API_URL";
constexpr std::string_view kBuiltIn = "https://built-in.example.com";

// The tests set real environment variables of the process, so the destructor unsets both;
// otherwise an override left by one test would reach the next.
class BaseUrlOverrides : public testing::Test {
  protected:
    ~BaseUrlOverrides() override {
        ::unsetenv(kVariable);
        ::unsetenv("BRINDMOOR_WEB_API_URL");
    }

    std::string log_text() const { return log.snapshot(); }

    // The clock stands still at the epoch, which is why the expected lines start with
    // 00:00:00.000. The second callback ignores its text, so the tests look only at the snapshot.
    diag::DiagLog log{[] { return std::chrono::system_clock::time_point{}; }, [](std::string_view) {}};
};

TEST_F(BaseUrlOverrides, ARefusedOverrideNamesTheVariableAndWhyInOneLine) {
    const struct {
        const char* value;
        std::string_view reason;
    } cases[] = {
        {"http://pg.example.com",
         "plain http:// is allowed only to this computer (localhost, 127.x.x.x or [::1])"},
        {"pg.example.com", "it is not an https:// address"},
        {"https://", "it names no host"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(::setenv(kVariable, c.value, 1), 0);
        // The log grows through the loop, so only the text added after this snapshot is compared,
        // and each refused value must add exactly its own line.
        const std::string before = log_text();
        EXPECT_EQ(base_url_override(kVariable, kBuiltIn, log), kBuiltIn) << c.value;
        EXPECT_EQ(log_text().substr(before.size()),
                  "00:00:00.000 [app] BRINDMOOR_PG_USER_API_URL refused: " + std::string(c.reason) +
                      "; using the built-in address\n")
            << c.value;
    }
}

TEST_F(BaseUrlOverrides, AnUnsetOrAcceptedOverrideLogsNothing) {
    EXPECT_EQ(base_url_override(kVariable, kBuiltIn, log), kBuiltIn);
    ASSERT_EQ(::setenv(kVariable, "https://pg.example.com/", 1), 0);
    // The accepted text comes back as it was set, trailing slash included.
    EXPECT_EQ(base_url_override(kVariable, kBuiltIn, log), "https://pg.example.com/");
    ASSERT_EQ(::setenv(kVariable, "http://127.0.0.1:8080", 1), 0);
    EXPECT_EQ(base_url_override(kVariable, kBuiltIn, log), "http://127.0.0.1:8080");
    EXPECT_EQ(log_text(), "");
}

TEST_F(BaseUrlOverrides, TheWebServiceVariableIsReadAtEveryCall) {
    ASSERT_EQ(::setenv("BRINDMOOR_WEB_API_URL", "https://one.example.com/", 1), 0);
    // Unlike base_url_override, this call drops the trailing slash.
    EXPECT_EQ(web_service_base_url(log), "https://one.example.com");
    ASSERT_EQ(::setenv("BRINDMOOR_WEB_API_URL", "http://two.example.com", 1), 0);
    // A refused value falls back to the default origin, not to the address accepted one call
    // earlier, so nothing is remembered between calls.
    EXPECT_EQ(web_service_base_url(log), core::default_web_service_origin());
    EXPECT_EQ(
        log_text(),
        "00:00:00.000 [app] BRINDMOOR_WEB_API_URL refused: plain http:// is allowed only to this computer "
        "(localhost, 127.x.x.x or [::1]); using the built-in address\n");
    ASSERT_EQ(::unsetenv("BRINDMOOR_WEB_API_URL"), 0);
    // An unset variable gives the same default as a refused one.
    EXPECT_EQ(web_service_base_url(log), core::default_web_service_origin());
}

}  // namespace
}  // namespace brindmoor::app
