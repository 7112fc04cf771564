// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TAPropos;
}

namespace vellaro {

/// The About box: created once at start-up, hidden, shown modally from the
/// main window; OK, the system menu and the close box only hide it again.
class TAPropos : public QDialog {
    Q_OBJECT
public:
    explicit TAPropos(QWidget* parent = nullptr);
    ~TAPropos() override;

private slots:
    void OKClick();

private:
    std::unique_ptr<Ui::TAPropos> ui;
};

} // namespace vellaro
