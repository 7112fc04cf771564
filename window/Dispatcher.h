// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// How a front end carries a call onto its window's thread.

#include <functional>

namespace vellaro {

/// A front end's queue onto the window's thread: a queued call in Qt, a posted
/// message on Win32. It must outlive the MainWindowRules that use it.
class Dispatcher {
public:
    virtual ~Dispatcher() = default;

    /// Called from any thread; runs @p call later on the window's thread, in
    /// the order posted, never inside post() itself. A call may be dropped
    /// unrun only once the window is gone.
    virtual void post(std::function<void()> call) = 0;
};

} // namespace vellaro
