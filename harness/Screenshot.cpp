/*
 * Saves one picture of a window. A frame geometry unlike the client geometry shows a window
 * manager drew a frame, so that rectangle is grabbed from the screen; otherwise the widget renders
 * itself. The outcome is printed and flushed.
 */
#include "harness/Screenshot.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdio>

bool SaveScreenshot(QWidget& window, const QString& folder, const char* name) {
    const QString path = QDir(folder).filePath(name);
    QScreen* screen = window.screen();
    const QRect frame = window.frameGeometry();
    const bool framed = frame != window.geometry() && screen != nullptr;
    const QPixmap picture =
        framed ? screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
               : window.grab();
    const bool saved = picture.save(path);
    std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(path));
    std::fflush(stdout);
    return saved;
}
