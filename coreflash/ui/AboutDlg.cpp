/*
 * Builds the About box from its template, then fills the controls the template leaves blank: the
 * model badge, painted to fit its label, and the name line, set to the program file's base name
 * and the build's version; OK accepts the box.
 */
#include "coreflash/ui/AboutDlg.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "artwork/ModelBadge.h"
#include "coreflash/ui/CoreflashTemplate.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The controls must exist before ControlAs looks them up below.
    vx9kr::BuildFromTemplate(*this, AboutTemplate());

    auto* badge = vx9kr::ControlAs<QLabel>(*this, IDC_ABOUT_ICON);
    badge->setPixmap(
        QPixmap::fromImage(PaintModelBadge(std::min(badge->width(), badge->height()))));
    badge->setAccessibleName(QStringLiteral("VX9KR"));

    // The program is named after its file, as its settings are.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    vx9kr::ControlAs<QLabel>(*this, IDC_ABOUT_NAME)
        ->setText(QStringLiteral("%1 Version %2").arg(program, QStringLiteral(VX9KR_VERSION)));
    connect(vx9kr::ControlAs<QPushButton>(*this, IDOK_ABOUT), &QPushButton::clicked, this,
            &QDialog::accept);
}
