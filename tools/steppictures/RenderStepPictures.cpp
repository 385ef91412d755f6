// render_step_pictures OUTPUT-FOLDER: writes Flashguide's step pictures as <id>.png and its icon
// as 128-<size>.png into the folder, for a person to look at. Run it headless with
// QT_QPA_PLATFORM=offscreen.

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <cstdio>

#include "artwork/ModelBadge.h"
#include "flashguide/art/StepPictures.h"

namespace {

// Each id is painted and saved under its own number, e.g. "<IDB_HEADER>.png".
constexpr int kPictureIds[] = {
    IDB_HEADER,      IDB_STEP1_PANEL, IDB_STEP4_PANEL,  IDB_STEP4_REAR,
    IDB_STEP7_PANEL, IDB_STEP8_PANEL, IDI_LED_UPDATING, IDI_LED_STARTING,
};

// Prints the written path on success; on failure it reports to stderr and returns false.
bool Save(const QImage& image, const QDir& folder, const QString& name) {
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // QIcon and QPixmap need a QGuiApplication before use; no widgets are made.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_step_pictures OUTPUT-FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath(".") creates the folder and any parents, and also succeeds when it already exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make the folder %s\n", argv[1]);
        return 1;
    }
    bool ok = true;
    for (const int id : kPictureIds) {
        // `ok` is ANDed after Save, so every picture is still attempted after a failure.
        ok = Save(PaintStepPicture(id), folder, QString::number(id)) && ok;
    }
    const QIcon icon = FlashguideIcon();
    // Each size in kModelBadgeSizes gives a square pixmap of the icon, e.g. 32 is saved as
    // "<IDI_FLASHGUIDE>-32.png".
    for (const int size : kModelBadgeSizes) {
        ok = Save(icon.pixmap(size, size).toImage(), folder,
                  QStringLiteral("%1-%2").arg(IDI_FLASHGUIDE).arg(size)) &&
             ok;
    }
    // Exits with 1 if any single picture could not be written.
    return ok ? 0 : 1;
}
