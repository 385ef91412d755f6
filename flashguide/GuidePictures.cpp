/*
 * Supplies each picture the guide pages show and its placeholder, both with a screen-reader
 * description looked up by resource number. The two loader windows come from PNG resources named
 * after their numbers; PaintStepPicture paints every other picture. Placeholders are cleared
 * one-bit bitmaps at the picture's size, taken from StepPictureSize or, for the two loader
 * windows, from the loader picture sizes.
 */
#include "flashguide/GuidePictures.h"

#include <QBitmap>
#include <map>

#include "flashguide/LoaderPictureSizes.h"
#include "flashguide/art/StepPictures.h"

namespace {

QString Description(int nResource) {
    static const std::map<int, const char*> descriptions{
        {IDB_STEP1_PANEL,
         "Connector panel: the POWER switch (A) and the IN/OUT [TX]/[RX] LEDs (B)"},
        {IDB_STEP2_PANELFLASH, "Panelflash's window as it opens"},
        {IDB_STEP4_PANEL,
         "Connector panel: the POWER switch (A) and the IN/OUT [TX]/[RX] LEDs (C)"},
        {IDB_STEP4_REAR, "Rear panel with the two fans: the Mode switch (B)"},
        {IDB_STEP5_COREFLASH, "Coreflash's window as it opens"},
        {IDB_STEP7_PANEL,
         "Connector panel: the POWER switch (A) and the IN/OUT [TX]/[RX] LEDs (B)"},
        {IDB_STEP8_PANEL, "Connector panel: the POWER switch (A)"},
        {IDI_LED_UPDATING,
         "Lit state [1]: the IN [TX] LED lit and the other three flashing, then all four lit"},
        {IDI_LED_STARTING,
         "Lit state [2]: the four LEDs light one after another from the left, some flash, then "
         "all go dark"},
    };
    const auto description = descriptions.find(nResource);
    // A number with no entry gets an empty description.
    return description == descriptions.end() ? QString() : QString::fromUtf8(description->second);
}

}  // namespace

vx9kr::TemplatePicture GuidePicture(int nResource) {
    // The loaders' windows are pictures of the build's own; the rest is painted here.
    if (nResource == IDB_STEP2_PANELFLASH || nResource == IDB_STEP5_COREFLASH)
        return {QPixmap(QStringLiteral(":/flashguide/%1.png").arg(nResource)),
                Description(nResource)};
    return {QPixmap::fromImage(PaintStepPicture(nResource)), Description(nResource)};
}

vx9kr::TemplatePicture GuidePicturePlaceholder(int nResource) {
    // The sizes of the two loader windows override what StepPictureSize gives.
    QSize size = StepPictureSize(nResource);
    if (nResource == IDB_STEP2_PANELFLASH)
        size = kPanelflashPicture;
    else if (nResource == IDB_STEP5_COREFLASH)
        size = kCoreflashPicture;
    // An empty size gives a null pixmap, so CBasePage never records its label for later painting.
    if (size.isEmpty())
        return {{}, Description(nResource)};
    // One bit a pixel, all of them clear: drawn, it would leave the page as it is.
    QBitmap placeholder(size);
    placeholder.fill(Qt::color0);
    return {placeholder, Description(nResource)};
}
