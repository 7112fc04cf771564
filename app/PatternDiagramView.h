// SPDX-License-Identifier: MIT
#pragma once

#include "DiagramView.h"

namespace vellaro {

class PatternDiagramDriver;

/// The pattern editor's diagram: the Chronogramme's drawing with the editor's
/// marks, painted from its driver, which takes the pointer's presses, drags,
/// releases and double-clicks as well as what every diagram area gets.
class PatternDiagramView : public DiagramView {
    Q_OBJECT
public:
    PatternDiagramView(PatternDiagramDriver& driver, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    PatternDiagramDriver& m_driver;
};

} // namespace vellaro
