#include "platform/scene/scene.h"
#include "platform/scene/services.h"

#include <gtest/gtest.h>

namespace {

struct ServiceA {};
struct ServiceB {};
struct DerivedA : ServiceA {};

TEST(Services, AreFoundByTypeAndOnlyTheirOwnerWithdrawsThem) {
    eng::Services services;
    ServiceA a1, a2;
    ServiceB b;
    EXPECT_EQ(services.find<ServiceA>(), nullptr);
    services.provide(&a1);
    services.provide(&b);
    EXPECT_EQ(services.find<ServiceA>(), &a1);
    EXPECT_EQ(services.find<ServiceB>(), &b);

    services.provide(&a2);  // a replacement wins
    services.withdraw(&a1); // the old one leaving must not take the new one with it
    EXPECT_EQ(services.find<ServiceA>(), &a2);
    services.withdraw(&a2);
    EXPECT_EQ(services.find<ServiceA>(), nullptr);
    EXPECT_EQ(services.find<ServiceB>(), &b);

    services.provide(&a1); // offered again after a withdrawal
    EXPECT_EQ(services.find<ServiceA>(), &a1);
}

TEST(Services, AreKeyedByTheTypeOfferedNotItsBases) {
    eng::Services services;
    DerivedA derived;
    services.provide(&derived);
    EXPECT_EQ(services.find<ServiceA>(), nullptr);
    EXPECT_EQ(services.find<DerivedA>(), &derived);
    services.provide<ServiceA>(&derived);
    EXPECT_EQ(services.find<ServiceA>(), &derived);
}

// Each scene has its own registry: what one engine offers never leaks into another scene.
TEST(Services, BelongToOneScene) {
    eng::Time time;
    eng::Scene first(time), second(time);
    ServiceA a;
    first.services().provide(&a);
    EXPECT_EQ(first.services().find<ServiceA>(), &a);
    EXPECT_EQ(second.services().find<ServiceA>(), nullptr);
}

} // namespace
