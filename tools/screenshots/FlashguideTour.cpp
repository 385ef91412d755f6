// Takes Flashguide's pictures for a person to look at: each of its six pages, and the question
// that Cancel asks. Run by scripts/screenshots.

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "flashguide/WizardSheet.h"
#include "harness/Screenshot.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: flashguide_screenshots OUTPUT-FOLDER\n");
        return 2;
    }
    const QString output = argv[1];
    QDir().mkpath(output);

    CWizardSheet sheet("", QDir(output).filePath("Flashguide").toStdString());
    sheet.show();
    if (!QTest::qWaitForWindowExposed(&sheet))
        return 1;
    // Each result is ANDed after the call, so a failed picture does not stop the remaining ones
    // from being taken.
    bool saved = true;
    for (int index = 0; index < sheet.GetPageCount(); ++index) {
        sheet.SetActivePage(index);
        QTest::qWait(300);
        // The name is the 1-based page number plus the header title in lower case without spaces,
        // so a page at index 0 titled "Connect Cable" gives "1-connectcable.png".
        const QString name = QStringLiteral("%1-%2.png")
                                 .arg(index + 1)
                                 .arg(sheet.GetPage(index)->HeaderTitle().toLower().remove(' '));
        saved = SaveScreenshot(sheet, output, name.toUtf8().constData()) && saved;
    }

    sheet.SetActivePage(0);
    // The timer is set before OnCancel so it fires while the question is on top; if no modal
    // widget is up after 500 ms, nothing is saved and `saved` is left as it was.
    QTimer::singleShot(500, [&] {
        if (QWidget* question = QApplication::activeModalWidget()) {
            saved = SaveScreenshot(*question, output, "7-abort-question.png") && saved;
            // The reject is queued, so the question closes from the event loop after this lambda
            // has returned.
            QMetaObject::invokeMethod(question, "reject", Qt::QueuedConnection);
        }
    });
    sheet.OnCancel();
    return saved ? 0 : 1;
}
