#pragma once

#include <QString>

class QWidget;

// Saves a picture of `window` as `folder`/`name`: with its frame as the window manager drew it,
// where one runs, else its contents. Says on standard output what it saved. False when it could
// not.
bool SaveScreenshot(QWidget& window, const QString& folder, const char* name);
