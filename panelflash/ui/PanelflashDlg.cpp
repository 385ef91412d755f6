/*
 * Builds the main dialog from its template, fetches its controls and wires the buttons to their
 * handlers. It then fills the port lists, restores the saved choices and reads the ini file. The
 * detail button folds the log area away or back by resizing the fixed-size window. While a run's
 * worker thread exists, the cancel button, Escape and the close box leave the dialog open. The
 * settings are written once, when the dialog is destroyed.
 */
#include "panelflash/ui/PanelflashDlg.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "artwork/ModelBadge.h"
#include "panelflash/ui/FolderBrowser.h"
#include "panelflash/ui/PanelflashTemplate.h"
#include "platform/qt/SortedCombo.h"

using vx9kr::ControlAs;

namespace {

// Pixels between the status line's sunken edge and its text.
constexpr int kStatusLinePadding = 2;

}  // namespace

// m_updater takes m_link, which the member order builds first. The default starter makes a plain
// std::thread, which SetThreadStarter can replace.
CPanelflashDlg::CPanelflashDlg(vx9kr::midi::MidiService& service, vx9kr::Clock& clock,
                               vx9kr::SettingsStore& settings, PanelflashStart start,
                               QWidget* parent)
    : QDialog(parent),
      m_hIcon(ModelBadgeIcon()),
      m_service(service),
      m_settings(settings),
      m_link(service, clock),
      m_updater(m_link, *this, clock),
      m_start(std::move(start)),
      m_startThread(
          [](WorkerBody body) { return std::make_unique<std::thread>(std::move(body)); }) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Every ControlAs below relies on the template having made a control with that id.
    vx9kr::BuildFromTemplate(*this, PanelflashTemplate());
    m_cbIn = ControlAs<QComboBox>(*this, IDC_IN_PORT);
    m_cbOut = ControlAs<QComboBox>(*this, IDC_OUT_PORT);
    m_cbFolder = ControlAs<QComboBox>(*this, IDC_FOLDER);
    m_stStatus = ControlAs<QLabel>(*this, IDC_STATUS);
    // The line's text keeps clear of its sunken edge at the sides.
    m_stStatus->setContentsMargins(kStatusLinePadding, 0, kStatusLinePadding, 0);
    m_progress = ControlAs<QProgressBar>(*this, IDC_PROGRESS);
    m_animation = ControlAs<QLabel>(*this, IDC_ANIMATION);
    m_edLog = ControlAs<QPlainTextEdit>(*this, IDC_LOG);
    m_btDetail = ControlAs<QPushButton>(*this, IDC_DETAIL);
    m_btEraseAd = ControlAs<QPushButton>(*this, IDC_ERASE_AD);

    connect(ControlAs<QPushButton>(*this, IDOK_START), &QPushButton::clicked, this,
            &CPanelflashDlg::OnOK);
    connect(ControlAs<QPushButton>(*this, IDCANCEL_CLOSE), &QPushButton::clicked, this,
            &CPanelflashDlg::OnCancel);
    connect(m_btEraseAd, &QPushButton::clicked, this, &CPanelflashDlg::OnEraseAd);
    connect(m_btDetail, &QPushButton::clicked, this, &CPanelflashDlg::OnDetail);
    connect(ControlAs<QPushButton>(*this, IDC_BROWSE), &QPushButton::clicked, this,
            &CPanelflashDlg::OnBrowseFolder);
    // OnInitDialog uses the fetched controls, so it runs last.
    OnInitDialog();
}

CPanelflashDlg::~CPanelflashDlg() {
    OnDestroy();
}

void CPanelflashDlg::OnInitDialog() {
    setWindowIcon(m_hIcon);
    // The lists are filled before LoadSettings and UpdateControls so that the saved port names can
    // be matched against them.
    FillPortList(*m_cbIn, m_service.Inputs());
    FillPortList(*m_cbOut, m_service.Outputs());
    LoadSettings();
    m_progress->setRange(0, 100);
    ClearReport();
    UpdateControls();
    // OnDetail flips m_bDetail, so this call both applies the loaded value and lays out the
    // window; e.g. a loaded 1 (hidden) becomes 0 and the log is cut off.
    OnDetail();
    ReadIniFile();
    // Without a MIDI service the port lists are empty; the operator learns why at once.
    if (const vx9kr::Result<void> reachable = m_service.Reachable(); !reachable)
        SetStatus(reachable.Error(), true, STATUS_ERROR.text, STATUS_ERROR.background);
}

void CPanelflashDlg::FillPortList(QComboBox& list,
                                  const std::vector<vx9kr::midi::PortInfo>& ports) {
    for (const vx9kr::midi::PortInfo& port : ports) {
        // Ports whose capabilities could not be read are left out of the list.
        if (!port.capabilitiesRead)
            continue;
        vx9kr::AddSorted(list, QString::fromStdString(port.name), port.number);
    }
    // No port is chosen until UpdateControls matches a saved name.
    list.setCurrentIndex(-1);
}

void CPanelflashDlg::UpdateFromControls() {
    // With no entry chosen the name is stored as empty, not as any text the box holds.
    m_strIn = m_cbIn->currentIndex() >= 0 ? m_cbIn->currentText().toStdString() : "";
    m_strOut = m_cbOut->currentIndex() >= 0 ? m_cbOut->currentText().toStdString() : "";
    m_strFolder = m_cbFolder->currentText().toStdString();
}

void CPanelflashDlg::UpdateControls() {
    m_cbIn->setCurrentIndex(vx9kr::FindByBeginning(*m_cbIn, QString::fromStdString(m_strIn)));
    m_cbOut->setCurrentIndex(vx9kr::FindByBeginning(*m_cbOut, QString::fromStdString(m_strOut)));
    const QString folder = QString::fromStdString(m_strFolder);
    const int entry = vx9kr::FindByBeginning(*m_cbFolder, folder);
    m_cbFolder->setCurrentIndex(entry);
    // A folder that is not in the history is still shown, as edit text.
    if (entry < 0)
        m_cbFolder->setEditText(folder);
}

void CPanelflashDlg::OnDetail() {
    const QRect window = frameGeometry();
    // The log's offset within the dialog plus the dialog's client origin puts it in the same
    // coordinates as frameGeometry.
    const QRect log(m_edLog->mapTo(this, QPoint(0, 0)) + geometry().topLeft(), m_edLog->size());
    QString caption = m_btDetail->text();
    m_bDetail = !m_bDetail;
    int bottom;  // the window's new outer lower edge, one past its last row
    if (m_bDetail) {
        // When shown, the window ends below the log by the same margin as the log's left edge lies
        // from the window's outer left edge. When hidden, it ends at the log's top.
        bottom = log.top() + log.height() + (log.left() - window.left());
        // The arrow in the caption points the way the next click will move the edge.
        caption.replace('>', '<');
    } else {
        bottom = log.top();
        caption.replace('<', '>');
    }
    // The frame height turns the outer bottom into a client height; e.g. top 100, bottom 500 and
    // frame 30 give 370.
    const int frameHeight = window.height() - height();
    setFixedSize(width(), bottom - window.top() - frameHeight);
    m_btDetail->setText(caption);
}

void CPanelflashDlg::OnBrowseFolder() {
    // Reads the controls first, so the browser starts from the folder text as currently typed.
    UpdateFromControls();
    CFolderBrowser browser;
    if (browser.Browse(this, "File Folder", m_strFolder)) {
        // The chosen folder goes to the top of the history and is selected there.
        AddFolderToHistory(m_strFolder);
        UpdateControls();
    }
}

void CPanelflashDlg::OnCancel() {
    // The worker still uses this dialog, so it stays open until the run has ended.
    if (m_pWorkerThread)
        return;
    QDialog::reject();
}

// Escape goes through the same guard as the cancel button.
void CPanelflashDlg::reject() {
    OnCancel();
}

void CPanelflashDlg::closeEvent(QCloseEvent* event) {
    if (m_pWorkerThread) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CPanelflashDlg::OnDestroy() {
    // m_bSaved makes a second call do nothing, so the settings are written once.
    if (m_bSaved)
        return;
    m_bSaved = true;
    SaveSettings();
}
