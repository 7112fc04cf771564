// SPDX-License-Identifier: MIT
// A job's notifications on their way to the window's thread: in order, the
// job's waits on the window, and what cancelling and letting go drop.

#include "WindowTestSupport.h"

#include "JobControl.h"
#include "MainWindowRules.h"
#include "WindowJobListener.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace vellaro {
namespace {

using namespace std::chrono_literals;
using testing::QueueDispatcher;
using testing::RecordingView;

class WindowJobListenerTest : public ::testing::Test {
protected:
    /// Runs @p notify on a thread of its own, as the job does.
    std::future<void> fromJobThread(std::function<void(JobListener&)> notify)
    {
        return std::async(std::launch::async, [this, notify] { notify(listener); });
    }

    RecordingView view;
    QueueDispatcher dispatcher;
    std::shared_ptr<MainWindowRules> rules = std::make_shared<MainWindowRules>(view, dispatcher);
    std::shared_ptr<JobControl> control = std::make_shared<JobControl>();
    WindowJobListener listener{rules, dispatcher, control};
};

TEST_F(WindowJobListenerTest, NotificationsReachTheViewInOrderOnlyWhenTheWindowRunsThem)
{
    listener.setTitle("Vellaro [a]");
    listener.enableOpen(false);
    listener.setStatus("Transformation du fichier:a");
    listener.setProgressRange(-5'000'000'000LL, 5'000'000'000LL);
    listener.resetProgress();
    EXPECT_TRUE(view.events.empty()); // nothing runs on the job's thread

    EXPECT_EQ(dispatcher.runPending(), 5u);
    const std::vector<std::string> expected = {
        "caption Vellaro [a]",
        "open off",
        "status Transformation du fichier:a",
        // Ten billion counts, shown on the bar divided by 5; the reset is half-way.
        "progress 0 2000000000 1000000000",
        "progress 0 2000000000 1000000000",
    };
    EXPECT_EQ(view.events, expected);
    EXPECT_FALSE(rules->openEnabled());
}

TEST_F(WindowJobListenerTest, StepAndErrorBoxReturnOnlyOnceTheWindowHasAppliedThem)
{
    const struct {
        const char* what;
        std::function<void(JobListener&)> notify;
        const char* shown;
    } cases[] = {
        {"step", [](JobListener& l) { l.stepProgress(); }, "progress 0 100 1"},
        {"error box", [](JobListener& l) { l.showError("Impossible", "Erreur"); },
         "error Impossible | Erreur"},
    };
    for (const auto& c : cases) {
        view.events.clear();
        std::future<void> returned = fromJobThread(c.notify);
        ASSERT_TRUE(dispatcher.waitQueued(1)) << c.what;
        EXPECT_EQ(returned.wait_for(100ms), std::future_status::timeout) << c.what;
        dispatcher.runPending();
        EXPECT_EQ(returned.wait_for(20s), std::future_status::ready) << c.what;
        EXPECT_EQ(view.events, std::vector<std::string>{c.shown}) << c.what;
    }
}

TEST_F(WindowJobListenerTest, CancellingReleasesTheJobsWaitAndSkipsWhatIsQueued)
{
    listener.setStatus("avant");
    std::future<void> returned = fromJobThread([](JobListener& l) { l.showError("Boîte", "X"); });
    ASSERT_TRUE(dispatcher.waitQueued(2));
    control->cancel();
    EXPECT_EQ(returned.wait_for(20s), std::future_status::ready);
    dispatcher.runPending();
    EXPECT_TRUE(view.events.empty());
}

TEST_F(WindowJobListenerTest, ADetachedListenerPostsNothingAndDropsWhatWasQueued)
{
    listener.setTitle("queued before");
    listener.detach();
    listener.setTitle("sent after");
    listener.stepProgress(); // would wait for ever if it were posted
    EXPECT_EQ(dispatcher.runPending(), 1u);
    EXPECT_TRUE(view.events.empty());
}

TEST_F(WindowJobListenerTest, CallsStillQueuedWhenTheRulesAreGoneAreDropped)
{
    // A job that ended normally is neither cancelled nor detached; what it
    // sent last may still be queued when the window goes away.
    listener.setStatus("Fin de la transformation du fichier:a");
    listener.enableOpen(true);
    rules.reset();
    EXPECT_EQ(dispatcher.runPending(), 2u);
    EXPECT_TRUE(view.events.empty());
}

} // namespace
} // namespace vellaro
