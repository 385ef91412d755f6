#include <QApplication>

#include "flashguide/FlashguideApp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Hidden while a loader runs, the guide is still running.
    QApplication::setQuitOnLastWindowClosed(false);
    CFlashguideApp flashguide;
    return flashguide.InitInstance(argc, argv);
}
