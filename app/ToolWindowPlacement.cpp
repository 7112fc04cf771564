// SPDX-License-Identifier: MIT
#include "ToolWindowPlacement.h"

#include "WindowPlacement.h"

#include <QScreen>
#include <QWidget>

namespace vellaro {
namespace {

ScreenBox toBox(const QRect& rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

} // namespace

void placeBesideParent(QWidget& window)
{
    const QWidget* owner = window.parentWidget();
    QScreen* screen = owner != nullptr ? owner->screen() : window.screen();
    if (screen == nullptr)
        return;
    const ScreenBox ownerBox =
        owner != nullptr ? toBox(owner->frameGeometry()) : ScreenBox{0, 0, 0, 0};
    // The frame's edges come on top of the client size asked for. A window not
    // shown yet has no frame: the window manager will give it the owner's.
    QSize frame = window.frameGeometry().size() - window.geometry().size();
    if (frame.isNull() && owner != nullptr)
        frame = owner->frameGeometry().size() - owner->geometry().size();
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    const ScreenBox placed =
        placeBeside(ownerBox, window.width() + frame.width(), window.height() + frame.height(),
                    toBox(screen->availableGeometry()), least.width() + frame.width());
    window.resize(placed.width - frame.width(), placed.height - frame.height());
    window.move(placed.x, placed.y);
}

} // namespace vellaro
