#include "flashguide/FlashguideApp.h"

#include <QApplication>

#include "flashguide/WizardSheet.h"

int CFlashguideApp::InitInstance(int argc, char** argv) {
    std::string commandTail;
    for (int i = 1; i < argc; ++i)
        commandTail += (i > 1 ? " " : "") + std::string(argv[i]);
    CWizardSheet sheet(commandTail, QCoreApplication::applicationFilePath().toStdString());
    // The wizard hides itself while a loader runs, which would end a modal run of it; so it runs
    // in the program's own event loop, and the program ends when the wizard does.
    QObject::connect(&sheet, &QDialog::finished, qApp, &QCoreApplication::quit);
    sheet.show();
    QApplication::exec();
    return 0;
}
