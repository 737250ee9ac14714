// Multicast events: order, unsubscribing while invoking, and a failing listener.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"

// The throwing listener sits between two recording ones. The result {3, 30} shows that the later
// listener still ran with the same argument.
TEST(Event, AThrowingListenerIsLoggedAndTheOthersStillRun) {
    Engine::ScopedLogCapture log;
    Engine::Event<int> event;
    std::vector<int> calls;
    event.Subscribe([&](int v) { calls.push_back(v); });
    event.Subscribe([](int) { throw std::runtime_error("boom"); });
    event.Subscribe([&](int v) { calls.push_back(v * 10); });
    event.Invoke(3);
    EXPECT_EQ(calls, (std::vector<int>{3, 30}));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Exception, "Event listener runtime_error - boom"));
}

TEST(Event, ListenersMayUnsubscribeThemselvesAndOthersWhileRunning) {
    Engine::Event<> event;
    std::vector<char> calls;
    Engine::EventToken b = 0;
    // The lambda captures a by reference and reads it during Invoke, when Subscribe has already
    // returned the token. For the same reason b is declared first and filled in later.
    Engine::EventToken a = event.Subscribe([&] {
        calls.push_back('a');
        event.Unsubscribe(a);
        event.Unsubscribe(b);
    });
    b = event.Subscribe([&] { calls.push_back('b'); });
    event.Subscribe([&] {
        calls.push_back('c');
        // Each invoke adds one more d listener. The second invoke runs the d from the first and
        // leaves its own for a third.
        event.Subscribe([&] { calls.push_back('d'); });
    });
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<char>{'a', 'c'})); // b removed before its turn; d waits for the next invoke
    calls.clear();
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<char>{'c', 'd'}));
    EXPECT_TRUE(event.HasSubscribers());
}
