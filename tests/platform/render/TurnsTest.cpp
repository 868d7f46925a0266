// Two threads taking turns at GL: the other thread's turns come only where the main thread
// lets it have one or gives its own up, and never overlap the main thread's GL work.
#include "platform/render/Gl.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
using platform::gl::Turns;

TEST(Turns, TheOtherThreadsTurnsFallBetweenTheMainThreadsWork) {
    Turns turns;
    turns.hold();
    std::atomic<bool> mainWorking{false};
    std::atomic<bool> overlapped{false};
    std::atomic<int> started{0}, finished{0};
    constexpr int wanted = 50;
    std::thread other([&] {
        for (int i = 0; i < wanted; ++i) {
            Turns::Taken turn(turns);
            started.fetch_add(1);
            if (mainWorking.load()) overlapped = true;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            if (mainWorking.load()) overlapped = true;
            finished.fetch_add(1);
        }
    });

    // Held and never let go: the other thread waits, however long.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(started.load(), 0);

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (finished.load() < wanted - 1 && std::chrono::steady_clock::now() < until) {
        mainWorking = true;
        std::this_thread::sleep_for(std::chrono::microseconds(20));
        mainWorking = false;
        turns.letOthers();
        // A turn handed over is over by the time the main thread has its own back.
        EXPECT_EQ(started.load(), finished.load());
    }
    EXPECT_GE(finished.load(), wanted - 1) << "the other thread had its turns between the main thread's work";
    // Given up (as while the main thread waits for the other): the rest go at once.
    turns.release();
    other.join();
    EXPECT_EQ(finished.load(), wanted);
    EXPECT_FALSE(overlapped.load());
    EXPECT_FALSE(turns.held());
}

} // namespace
