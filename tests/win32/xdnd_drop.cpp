// SPDX-License-Identifier: MIT
// Drops one file on the X window under a point of the screen, as a Linux file
// manager does (the XDND protocol, the file as a text/uri-list), so that the
// scripts can drop a sheet on Wine's desktop window in desktop mode.
// Built natively (Xlib) by scripts/windows-tests.sh.
//
// Usage: xdnd_drop X Y URI   Exit status 0 once the target said it finished.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

/// The innermost window under (x, y) that takes drops.
Window dropTargetAt(Display* display, Window root, int x, int y, Atom aware)
{
    Window below = root;
    Window child = 0;
    int childX = 0;
    int childY = 0;
    // Each turn goes one level down: the call sets child to the window directly inside below that
    // holds the point, or to 0 when there is none, which ends the walk. The root itself is never
    // tested, and the first window met that carries the property is returned.
    while (XTranslateCoordinates(display, root, below, x, y, &childX, &childY, &child) && child) {
        below = child;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // Only the property's presence counts, so one unit of any type is enough. The call also
        // succeeds when the property is missing; type is then None, hence the second test.
        const bool found = XGetWindowProperty(display, below, aware, 0, 1, False, AnyPropertyType,
                                              &type, &format, &count, &after, &data) == Success &&
                           type != None;
        // Xlib allocates this buffer on each turn, so it is released before either way out.
        if (data)
            XFree(data);
        if (found)
            return below;
    }
    return 0;
}

} // namespace

// Each failure has its own exit status: 2 for usage, 3 for no display, 4 for no target under the
// point, 5 when the time runs out.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: xdnd_drop X Y URI\n");
        return 2;
    }
    const long x = std::atol(argv[1]);
    const long y = std::atol(argv[2]);
    const char* uri = argv[3];
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 3;
    }
    const Window root = DefaultRootWindow(display);
    // Never mapped: it only owns the selection and gives the target an address for its replies.
    const Window source = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    const auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
    const Atom aware = atom("XdndAware");
    const Atom uriList = atom("text/uri-list");
    const Window target = dropTargetAt(display, root, static_cast<int>(x), static_cast<int>(y), aware);
    if (!target) {
        std::fprintf(stderr, "no window taking drops at %ld, %ld\n", x, y);
        return 4;
    }
    // Owned before the first message, since the target fetches the URI by asking the selection's
    // owner for it.
    XSetSelectionOwner(display, atom("XdndSelection"), source, CurrentTime);
    const auto send = [&](Atom type, long l1, long l2, long l3, long l4) {
        XClientMessageEvent message{};
        message.type = ClientMessage;
        message.display = display;
        message.window = target;
        message.format = 32;
        message.message_type = type;
        message.data.l[0] = static_cast<long>(source);
        message.data.l[1] = l1;
        message.data.l[2] = l2;
        message.data.l[3] = l3;
        message.data.l[4] = l4;
        XSendEvent(display, target, False, NoEventMask, reinterpret_cast<XEvent*>(&message));
        XFlush(display);
    };
    // The version sits in the top byte: 5 << 24 is 0x05000000. The low bit stays clear, meaning
    // that the types offered are all in the three slots that follow, here one and two empty.
    send(atom("XdndEnter"), 5L << 24, static_cast<long>(uriList), 0, 0); // protocol version 5
    // Both root coordinates share one value, x in the high 16 bits: 100, 50 gives 6553650.
    send(atom("XdndPosition"), 0, (x << 16) | y, CurrentTime, static_cast<long>(atom("XdndActionCopy")));
    bool dropped = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == atom("XdndStatus") &&
                !dropped) {
                // The drop waits for the target's first status; the flag keeps a later status from
                // sending it twice.
                send(atom("XdndDrop"), 0, CurrentTime, 0, 0);
                dropped = true;
            } else if (event.type == SelectionRequest) {
                const XSelectionRequestEvent& request = event.xselectionrequest;
                // The data must be on the requestor's property before the notification below tells
                // it to read. Format 8 makes the length a count of bytes, without the final zero.
                XChangeProperty(display, request.requestor, request.property, uriList, 8,
                                PropModeReplace, reinterpret_cast<const unsigned char*>(uri),
                                static_cast<int>(std::strlen(uri)));
                XSelectionEvent answer{};
                answer.type = SelectionNotify;
                answer.display = display;
                answer.requestor = request.requestor;
                answer.selection = request.selection;
                answer.target = request.target;
                answer.property = request.property;
                answer.time = request.time;
                XSendEvent(display, request.requestor, False, NoEventMask,
                           reinterpret_cast<XEvent*>(&answer));
                XFlush(display);
            } else if (event.type == ClientMessage &&
                       event.xclient.message_type == atom("XdndFinished")) {
                return 0;
            }
        }
        // XPending does not wait, so this pause keeps the loop from spinning until the deadline.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Leaving only fits a drag that was not dropped; after a drop, the target is the one to end
    // the exchange.
    if (!dropped)
        send(atom("XdndLeave"), 0, 0, 0, 0);
    std::fprintf(stderr, "the drop did not finish (dropped: %d)\n", dropped);
    return 5;
}
