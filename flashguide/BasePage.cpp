/*
 * Gives every guide page its header strings, its lazily painted pictures, its wizard buttons and
 * its handling of Cancel, Next and Skip. Pictures start as placeholders, found again by pixmap
 * cache key, and are painted on the first show. On a page with m_bLaunchLoader set, Next starts
 * the loader, hides the sheet and blocks until the loader ends.
 */
#include "flashguide/BasePage.h"

#include <QLabel>
#include <QMessageBox>
#include <map>

#include "flashguide/GuidePictures.h"
#include "flashguide/LoaderProcess.h"
#include "flashguide/StepTemplates.h"
#include "flashguide/WizardSheet.h"

CBasePage::CBasePage(CWizardSheet& sheet, int nTemplate, int nStep)
    : m_sheet(sheet),
      m_strHeaderTitle(QString::fromUtf8(LoadGuideString(IDS_STEP_TITLE_FIRST + nStep - 1))),
      m_strHeaderSubTitle(QString::fromUtf8(LoadGuideString(IDS_STEP_SUBTITLE_FIRST + nStep - 1))) {
    // Each placeholder is a pixmap of its own, which finds the label that shows it.
    std::map<qint64, int> placeholders;
    vx9kr::BuildFromTemplate(*this, StepTemplate(nTemplate), [&placeholders](int nResource) {
        vx9kr::TemplatePicture placeholder = GuidePicturePlaceholder(nResource);
        placeholders.emplace(placeholder.pixmap.cacheKey(), nResource);
        return placeholder;
    });
    // Only a label whose pixmap carries a placeholder's cache key is recorded, with the resource
    // number to paint later.
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const auto placeholder = placeholders.find(label->pixmap().cacheKey());
        if (!label->pixmap().isNull() && placeholder != placeholders.end())
            m_unpaintedPictures.emplace_back(label, placeholder->second);
    }
}

void CBasePage::showEvent(QShowEvent* event) {
    for (const auto& [label, nResource] : m_unpaintedPictures)
        label->setPixmap(GuidePicture(nResource).pixmap);
    // Emptying the list means later shows repaint nothing.
    m_unpaintedPictures.clear();
    QWidget::showEvent(event);
}

bool CBasePage::OnSetActive() {
    const int i = m_sheet.GetActiveIndex();
    const int n = m_sheet.GetPageCount();
    int buttons = PSWIZB_BACK | PSWIZB_NEXT;
    QString cancel = QStringLiteral("&Cancel");
    // With five pages, index 0 gets Next only, index 4 gets Back and Done, and the rest get Back
    // and Next.
    if (i == 0) {
        buttons = PSWIZB_NEXT;
    } else if (i == n - 1) {
        buttons = PSWIZB_BACK;
        cancel = QStringLiteral("&Done");
    }
    // The finish button, Skip here, is enabled only on pages that start a loader.
    buttons |= m_bLaunchLoader ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH;
    m_sheet.SetCancelCaption(cancel);
    m_sheet.PostWizardButtons(buttons);
    return true;
}

bool CBasePage::OnQueryCancel() {
    // The last page closes without a question; elsewhere No is the default answer.
    if (m_sheet.GetActiveIndex() >= m_sheet.GetPageCount() - 1)
        return true;
    QMessageBox box(QMessageBox::Question, m_sheet.ApplicationName(),
                    QString::fromUtf8(LoadGuideString(IDS_ABORT_QUESTION)),
                    QMessageBox::Yes | QMessageBox::No, &m_sheet);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

int CBasePage::OnWizardNext() {
    if (!m_bLaunchLoader)
        return NEXT_PAGE;
    CLoaderProcess loader(m_strExeFile);
    if (!loader.Start()) {
        // No shell stands between the guide and the loader here, so the guide says why itself.
        QMessageBox::critical(&m_sheet, m_sheet.ApplicationName(),
                              QStringLiteral("The update program could not be started:\n%1\n\n%2")
                                  .arg(QString::fromStdString(m_strExeFile), loader.Error()));
        return STAY;
    }
    // The flag is true only while WaitForEnd blocks, with the sheet hidden.
    m_bLoaderRunning = true;
    m_sheet.HideWhileLoaderRuns();
    loader.WaitForEnd();
    m_sheet.ShowAfterLoader();
    m_bLoaderRunning = false;
    return NEXT_PAGE;
}

bool CBasePage::OnWizardFinish() {
    const int next = m_sheet.GetActiveIndex() + 1;
    if (next < m_sheet.GetPageCount())
        m_sheet.SetActivePage(next);
    return false;
}
