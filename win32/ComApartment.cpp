// SPDX-License-Identifier: MIT
#include "ComApartment.h"

#include <objbase.h>

namespace vellaro::win32 {
namespace {

// Only the window's thread shows dialogs and pictures.
thread_local bool t_entered = false;

} // namespace

void enterComApartment()
{
    // A thread already in an apartment of another kind keeps it: each use
    // then works as it can there, as before this call.
    if (!t_entered)
        t_entered = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

void leaveComApartment()
{
    if (t_entered) {
        ::CoUninitialize();
        t_entered = false;
    }
}

} // namespace vellaro::win32
