// SPDX-License-Identifier: MIT
#pragma once

#include <QProgressBar>

namespace vellaro {

/// The main window's progress bar: drawn as a row of separate blocks, and never
/// animated as "busy" when its range is empty (an empty sheet gives 0 to 0).
class SegmentedProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit SegmentedProgressBar(QWidget* parent = nullptr);

protected:
    void initStyleOption(QStyleOptionProgressBar* option) const override;
};

} // namespace vellaro
