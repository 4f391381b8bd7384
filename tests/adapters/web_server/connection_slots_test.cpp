#include "adapters/web_server/connection_slots.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace brindmoor::adapters {
namespace {

class ConnectionSlotsTest : public ::testing::Test {
  protected:
    // Admits a connection that notes its name in `closed` when it is closed.
    std::optional<ConnectionSlots::SlotId> connect(const std::string& name) {
        return slots.admit([this, name] { closed += name; });
    }

    // Fills the three slots with a, b and c, idle in that order.
    void connect_abc() {
        for (const char* name : {"a", "b", "c"}) {
            const auto id = connect(name);
            ASSERT_TRUE(id);
            ids[name] = *id;
        }
    }

    ConnectionSlots slots{3};
    std::map<std::string, ConnectionSlots::SlotId> ids;
    std::string closed;
};

TEST_F(ConnectionSlotsTest, BeyondTheLimitTheLongestIdleConnectionMakesRoom) {
    connect_abc();
    slots.mark_busy(ids["a"]);
    slots.mark_idle(ids["a"]);  // a waits for its next request: now the most recently idle

    ASSERT_TRUE(connect("d"));
    EXPECT_EQ(closed, "b");
    ASSERT_TRUE(connect("e"));
    EXPECT_EQ(closed, "bc");
    EXPECT_EQ(slots.open(), 3u);
    slots.release(ids["b"]);  // the closed connection ending later frees nothing more
    EXPECT_EQ(slots.open(), 3u);
}

TEST_F(ConnectionSlotsTest, BusyConnectionsAreNeverClosedToMakeRoom) {
    connect_abc();
    slots.mark_busy(ids["a"]);
    slots.mark_busy(ids["c"]);
    ASSERT_TRUE(connect("d"));
    EXPECT_EQ(closed, "b");

    const auto e = connect("e");  // d was still waiting for its request
    ASSERT_TRUE(e);
    EXPECT_EQ(closed, "bd");
    slots.mark_busy(*e);
    EXPECT_EQ(connect("f"), std::nullopt) << "every connection is answering: the new one is refused";
    EXPECT_EQ(closed, "bd");

    slots.release(ids["a"]);
    EXPECT_TRUE(connect("g"));
    EXPECT_EQ(slots.open(), 3u);
}

}  // namespace
}  // namespace brindmoor::adapters
