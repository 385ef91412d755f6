/*
 * Builds the guide's window by hand: a header with the step's title, subtitle and badge, a stacked
 * widget holding the six page members in step order, and a row of buttons that carry control ids
 * so code can find them by id. Navigation goes through SetActivePage, which refreshes the header
 * and then calls the page's OnSetActive; Next, Skip and Cancel each ask the active page before
 * acting. Escape reaches reject and the close box reaches closeEvent, and both lead to OnCancel,
 * so the page's OnQueryCancel decides every close. Paths from the ini file are resolved against
 * the program's folder.
 */
#include "flashguide/WizardSheet.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "flashguide/art/StepPictures.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/ProgramFile.h"
#include "platform/qt/DialogTemplate.h"

namespace {

QFrame* Rule(QWidget* parent) {
    auto* rule = new QFrame(parent);
    rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    return rule;
}

QPushButton* Button(QWidget* parent, int id, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    // Each button carries its control id both as a property and in its object name; id 12324 gives
    // the name "id12324".
    button->setProperty(vx9kr::kControlIdProperty, id);
    button->setObjectName(QStringLiteral("id%1").arg(id));
    button->setAutoDefault(true);
    return button;
}

}  // namespace

CWizardSheet::CWizardSheet(const std::string& commandTail, const std::string& programPath)
    : m_strIniFile(vx9kr::ProgramIniFile(commandTail, programPath)),
      m_step01(*this),
      m_step02(*this),
      m_step04(*this),
      m_step05(*this),
      m_step07(*this),
      m_step08(*this),
      m_strProgramPath(programPath) {
    setWindowTitle(QStringLiteral("Flashguide"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    m_pages = new QStackedWidget(this);
    // The order of addWidget is the page index: 0 is step 1 and 5 is step 8. Back and Next move by
    // one index, so steps 3 and 6 are never shown.
    for (CBasePage* page : {static_cast<CBasePage*>(&m_step01), static_cast<CBasePage*>(&m_step02),
                            static_cast<CBasePage*>(&m_step04), static_cast<CBasePage*>(&m_step05),
                            static_cast<CBasePage*>(&m_step07), static_cast<CBasePage*>(&m_step08)})
        m_pages->addWidget(page);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(MakeHeader());
    layout->addWidget(Rule(this));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(11, 11, 11, 11);
    // The window is as large as the largest page, so it never changes size from step to step.
    body->addWidget(m_pages);
    layout->addLayout(body, 1);
    layout->addWidget(Rule(this));
    layout->addWidget(MakeButtons());
    // SetFixedSize fixes the window at the layout's size hint and keeps the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Called only after MakeHeader, since SetActivePage writes to m_title and m_subTitle.
    SetActivePage(0);
}

CWizardSheet::~CWizardSheet() = default;

QWidget* CWizardSheet::MakeHeader() {
    auto* header = new QWidget(this);
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Base);
    m_title = new QLabel(header);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_subTitle = new QLabel(header);
    auto* badge = new QLabel(header);
    badge->setPixmap(QPixmap::fromImage(PaintStepPicture(IDB_HEADER)));
    badge->setAccessibleName(QStringLiteral("VX9KR"));

    auto* texts = new QVBoxLayout;
    texts->addWidget(m_title);
    auto* indented = new QHBoxLayout;
    // Indents the subtitle by three average characters of the window's font.
    indented->addSpacing(fontMetrics().averageCharWidth() * 3);
    indented->addWidget(m_subTitle, 1);
    texts->addLayout(indented);
    texts->addStretch();
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(22, 8, 8, 8);
    row->addLayout(texts, 1);
    row->addWidget(badge, 0, Qt::AlignTop);
    return header;
}

QWidget* CWizardSheet::MakeButtons() {
    auto* buttons = new QWidget(this);
    // The & in each caption marks its mnemonic letter, so Alt+B, Alt+N, Alt+S and Alt+C press
    // these buttons.
    QPushButton* back = Button(buttons, ID_WIZBACK, "< &Back");
    QPushButton* next = Button(buttons, ID_WIZNEXT, "&Next >");
    QPushButton* skip = Button(buttons, ID_WIZFINISH, "&Skip >>");
    QPushButton* cancel = Button(buttons, IDCANCEL_WIZ, "&Cancel");
    // The guide has no help; its button exists, never shown.
    QPushButton* help = Button(buttons, IDHELP_WIZ, "&Help");
    help->hide();
    // Next is the default button, which Enter presses unless another auto-default button has
    // focus.
    next->setDefault(true);
    connect(back, &QPushButton::clicked, this, &CWizardSheet::OnBack);
    connect(next, &QPushButton::clicked, this, &CWizardSheet::OnNext);
    connect(skip, &QPushButton::clicked, this, &CWizardSheet::OnSkip);
    connect(cancel, &QPushButton::clicked, this, &CWizardSheet::OnCancel);

    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(11, 11, 11, 11);
    row->addStretch(1);
    row->addWidget(back);
    row->addWidget(next);
    row->addSpacing(fontMetrics().averageCharWidth() * 2);
    row->addWidget(skip);
    row->addWidget(cancel);
    row->addWidget(help);
    return buttons;
}

QString CWizardSheet::ApplicationName() const {
    return QString::fromStdString(vx9kr::ApplicationName(m_strProgramPath));
}

int CWizardSheet::GetActiveIndex() const {
    return m_pages->currentIndex();
}

int CWizardSheet::GetPageCount() const {
    return m_pages->count();
}

CBasePage* CWizardSheet::GetPage(int nIndex) const {
    return static_cast<CBasePage*>(m_pages->widget(nIndex));
}

CBasePage* CWizardSheet::GetActivePage() const {
    return GetPage(GetActiveIndex());
}

void CWizardSheet::SetActivePage(int nIndex) {
    // Out-of-range indexes are ignored, so Back on the first page (index -1) and Next on the last
    // (index 6) change nothing.
    if (nIndex < 0 || nIndex >= GetPageCount())
        return;
    m_pages->setCurrentIndex(nIndex);
    CBasePage* page = GetActivePage();
    m_title->setText(page->HeaderTitle());
    m_subTitle->setText(page->HeaderSubTitle());
    // Called after the header is updated, so the page may set buttons or the Cancel caption from
    // here.
    page->OnSetActive();
}

void CWizardSheet::PostWizardButtons(int nFlags) {
    // Queued, so the change lands after the event being handled, such as the page change in
    // progress, has finished. Each flag bit enables one button: nFlags 3 enables Back and Next and
    // disables Skip.
    QMetaObject::invokeMethod(
        this,
        [this, nFlags] {
            vx9kr::ControlById(*this, ID_WIZBACK)->setEnabled(nFlags & PSWIZB_BACK);
            vx9kr::ControlById(*this, ID_WIZNEXT)->setEnabled(nFlags & PSWIZB_NEXT);
            vx9kr::ControlById(*this, ID_WIZFINISH)->setEnabled(nFlags & PSWIZB_FINISH);
        },
        Qt::QueuedConnection);
}

void CWizardSheet::SetCancelCaption(const QString& caption) {
    vx9kr::ControlAs<QPushButton>(*this, IDCANCEL_WIZ)->setText(caption);
}

std::string CWizardSheet::ReadIniPath(const std::string& section, const std::string& key,
                                      const std::string& defaultValue) const {
    std::string value =
        vx9kr::ReadIniString(vx9kr::PathFromText(m_strIniFile), section, key, defaultValue);
    // An empty value, for whatever reason ReadIniString returned it, is replaced by the default as
    // well.
    if (value.empty())
        value = defaultValue;
    // The program's folder, not the current folder, is the base for relative values.
    const std::filesystem::path programFolder = vx9kr::PathFromText(m_strProgramPath).parent_path();
    return vx9kr::PathToText(
        vx9kr::MakeAbsolute(value, programFolder, vx9kr::BesideProgram::FileOrFolder));
}

void CWizardSheet::HideWhileLoaderRuns() {
    // ShowAfterLoader undoes both steps, with show for the hide and showNormal for the minimizing.
    showMinimized();
    hide();
}

void CWizardSheet::ShowAfterLoader() {
    show();
    showNormal();
    // Brings the window forward over whatever has focus once the loader has ended.
    raise();
    activateWindow();
}

void CWizardSheet::OnBack() {
    SetActivePage(GetActiveIndex() - 1);
}

void CWizardSheet::OnNext() {
    const int from = GetActiveIndex();
    // The page moves on only if it answers NEXT_PAGE and did not change the active page itself
    // during OnWizardNext; a page that jumped elsewhere keeps that choice.
    if (GetActivePage()->OnWizardNext() == CBasePage::NEXT_PAGE && GetActiveIndex() == from)
        SetActivePage(from + 1);
}

void CWizardSheet::OnSkip() {
    // The page decides whether Skip ends the guide; accept closes it with the Accepted result.
    if (GetActivePage()->OnWizardFinish())
        accept();
}

void CWizardSheet::OnCancel() {
    // QDialog::reject, not this class's reject, which would call OnCancel again without end.
    if (GetActivePage()->OnQueryCancel())
        QDialog::reject();
}

void CWizardSheet::reject() {
    // Escape arrives here, so it asks the page just as Cancel does.
    OnCancel();
}

void CWizardSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The icon is painted at six sizes, which took a quarter of the guide's start: painted once
    // the window is up, it no longer holds up the window's first appearance.
    if (m_hIcon.isNull()) {
        // The null check limits the painting to the first show; later shows find m_hIcon already
        // set.
        QTimer::singleShot(0, this, [this] {
            m_hIcon = FlashguideIcon();
            setWindowIcon(m_hIcon);
        });
    }
}

void CWizardSheet::closeEvent(QCloseEvent* event) {
    // The close box is the Cancel button.
    event->ignore();
    // Since the close event is ignored, the window only closes if OnCancel reaches
    // QDialog::reject.
    OnCancel();
}
