/*
 * Checks in which order a service stack ends its entries, and how a slot follows the services
 * provided to it. Services and stop callbacks append their names to a list declared outside the
 * stacks, so the list can still be compared once the stacks are gone.
 */
#include "engine/core/service_stack.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log_capture.h"

namespace Engine {
namespace {

// Records its own end in a shared list.
struct Service {
    Service(std::vector<std::string>& ended, std::string name)
        : ended(ended), name(std::move(name)) {}
    ~Service() { ended.push_back(name); }
    // Held by reference, so the list has to outlive the service: the destructor still writes to
    // it.
    std::vector<std::string>& ended;
    std::string name;
};

TEST(ServiceStack, StopsInTheReverseOfTheStartOrderOnceEachEvenWhenOneThrows) {
    LogCapture log;
    std::vector<std::string> ended;
    {
        ServiceStack stack;
        stack.Add("log file", [&] { ended.push_back("log file"); });
        Service& backend = stack.Own("backend", std::make_unique<Service>(ended, "backend"));
        EXPECT_EQ(backend.name, "backend");
        // The exception must stay inside the stack: "backend" and "log file" were added earlier,
        // so their turn comes after this one.
        stack.Add("broken", [] { throw std::runtime_error("disk gone"); });
        stack.Add("nothing to do", nullptr);
        stack.Own("sdk", std::make_unique<Service>(ended, "sdk"));
        EXPECT_EQ(stack.Names(), (std::vector<std::string>{"log file", "backend", "broken",
                                                           "nothing to do", "sdk"}));
        stack.StopAll();
        EXPECT_EQ(ended, (std::vector<std::string>{"sdk", "backend", "log file"}));
        EXPECT_TRUE(stack.Names().empty());
        // A stack still takes entries after StopAll. This one ends with the scope, and the three
        // names already listed must not appear a second time.
        stack.Add("late", [&] { ended.push_back("late"); });
    }
    EXPECT_EQ(ended, (std::vector<std::string>{"sdk", "backend", "log file", "late"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SERVICES: stopping broken threw: disk gone"));
}

TEST(ServiceStack, AProvidedServiceIsInItsSlotWhileItRunsEvenWhenStacksStopOutOfOrder) {
    static ServiceSlot<Service> slot{"the test service was used when no stack held it"};
    std::vector<std::string> ended;
    auto run = std::make_unique<ServiceStack>();
    Service& runs = run->Provide("run's", std::make_unique<Service>(ended, "run's"), slot);
    EXPECT_EQ(slot.Find(), &runs);
    auto test = std::make_unique<ServiceStack>();
    // The newer service takes over the slot while the first one is still alive underneath it.
    Service& tests = test->Provide("test's", std::make_unique<Service>(ended, "test's"), slot);
    EXPECT_EQ(slot.Get(), &tests);
    run.reset();  // the one underneath goes first: the test's own stays in use
    EXPECT_EQ(slot.Get(), &tests);
    test.reset();
    EXPECT_EQ(slot.Find(), nullptr);
    EXPECT_EQ(ended, (std::vector<std::string>{"run's", "test's"}));
    // Where NDEBUG is defined, this macro just runs the statement and expects no death.
    EXPECT_DEBUG_DEATH(slot.Get(), "the test service was used when no stack held it");
}

}  // namespace
}  // namespace Engine
