#pragma once

#include <QDialog>

// Coreflash's About box: the model badge, the program's name and version, and OK.
class CAboutDlg final : public QDialog {
  public:
    explicit CAboutDlg(QWidget* parent);
};
