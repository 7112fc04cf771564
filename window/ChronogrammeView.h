// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// What the Chronogramme window's rules need of a front end's widgets.

#include <string>
#include <vector>

namespace vellaro {

struct Finding;

/// The widgets of the Chronogramme window as its rules drive them. Every call
/// comes on the window's thread; texts are UTF-8.
class ChronogrammeView {
public:
    virtual ~ChronogrammeView() = default;

    /// The line naming the image shown (see imageCaption).
    virtual void showImageCaption(const std::string& text) = 0;
    /// The findings' title and list, one row each: line, column, message.
    virtual void showFindings(const std::string& title, const std::vector<Finding>& listed) = 0;
    /// Selects @p page (0..15, or kAllPages) in the page choice without
    /// reporting it back as the user's choice.
    virtual void showPageChoice(int page) = 0;
    /// The details line; a front end elides what does not fit, never widens
    /// the window for it.
    virtual void showStepDetails(const std::string& text) = 0;
    /// The cursors' line (see cursorsText).
    virtual void showCursors(const std::string& text) = 0;
    /// The viewport changed: the scroll bars follow and the diagram is painted again.
    virtual void showDiagram() = 0;
    /// A modal error box with @p message and @p caption, as the main window's.
    virtual void showError(const std::string& message, const std::string& caption) = 0;
};

} // namespace vellaro
