// SPDX-License-Identifier: MIT
#include "About.h"
#include "ui_About.h"

#include "FormFont.h"
#include "Resources.h"

#include <QPixmap>

namespace vellaro {

TAPropos::TAPropos(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TAPropos>())
{
    initResources();
    ui->setupUi(this);
    applyFormFont(*this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    QPalette title = ui->Label2->palette();
    title.setColor(QPalette::WindowText, Qt::black);
    ui->Label2->setPalette(title);

    // At its own size from the top-left corner: the area's right and bottom edges clip it.
    ui->Image1->setPixmap(QPixmap(QStringLiteral(":/images/about.jpg")));

    connect(ui->OK, &QPushButton::clicked, this, &TAPropos::OKClick);
    setFixedSize(size());
    move(435, 215);
}

TAPropos::~TAPropos() = default;

void TAPropos::OKClick()
{
    reject();
}

} // namespace vellaro
