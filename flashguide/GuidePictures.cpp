#include "flashguide/GuidePictures.h"

#include <map>

#include "flashguide/art/StepPictures.h"

vx9kr::TemplatePicture GuidePicture(int nResource) {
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
    const QString text =
        description == descriptions.end() ? QString() : QString::fromUtf8(description->second);
    // The loaders' windows are pictures of the build's own; the rest is painted here.
    if (nResource == IDB_STEP2_PANELFLASH || nResource == IDB_STEP5_COREFLASH)
        return {QPixmap(QStringLiteral(":/flashguide/%1.png").arg(nResource)), text};
    return {QPixmap::fromImage(PaintStepPicture(nResource)), text};
}
