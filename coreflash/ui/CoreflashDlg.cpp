/*
 * Runs Coreflash's main window. It builds the controls from the template, restores the saved file
 * and port names into them, and hands a load to CLoadSequence with the chosen port numbers, the
 * link and itself as the reporter. DoDataExchange keeps members and controls in step: true before
 * a handler reads the members, false to show them. Settings are written only on close, and a
 * disabled Load button is the one sign of a running load, during which cancel and close are
 * refused.
 */
#include "coreflash/ui/CoreflashDlg.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "artwork/ModelBadge.h"
#include "coreflash/engine/FirmwareImage.h"
#include "coreflash/ui/AboutDlg.h"
#include "coreflash/ui/CoreflashTemplate.h"
#include "platform/LoaderSettings.h"
#include "platform/Paths.h"
#include "platform/qt/FileTreePicker.h"
#include "platform/qt/SortedCombo.h"

using vx9kr::ControlAs;

namespace {

// Pixels between the status line's sunken edge and its text.
constexpr int kStatusLinePadding = 2;

}  // namespace

// Members start in declaration order, so m_clock, which serves this window, exists before m_link
// and m_sequence take it; the saved file name is read before the controls exist and is shown by
// OnInitDialog.
CCoreflashDlg::CCoreflashDlg(vx9kr::midi::MidiService& service, vx9kr::Clock& clock,
                             vx9kr::SettingsStore& settings, QWidget* parent)
    : QDialog(parent),
      m_hIcon(ModelBadgeIcon()),
      m_clock(clock, *this),
      m_link(service, m_clock),
      m_sequence(m_clock),
      m_strFile(settings.ReadString(vx9kr::loader_settings::kFile, "")),
      m_service(service),
      m_settings(settings) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    vx9kr::BuildFromTemplate(*this, CoreflashTemplate());
    // In the template each port label comes just before its list, which is the pairing LabelLists
    // looks for.
    LabelLists();
    m_stStatus = ControlAs<QLabel>(*this, IDC_STATUS);
    // The line wraps a long text at its words, as centred static text does, and keeps it clear
    // of its sunken edge at the sides.
    m_stStatus->setWordWrap(true);
    m_stStatus->setContentsMargins(kStatusLinePadding, 0, kStatusLinePadding, 0);
    m_progress = ControlAs<QProgressBar>(*this, IDC_PROGRESS);
    m_edFile = ControlAs<QLineEdit>(*this, IDC_FILE);
    m_cbOut = ControlAs<QComboBox>(*this, IDC_OUT_PORT);
    m_cbIn = ControlAs<QComboBox>(*this, IDC_IN_PORT);
    m_btLoad = ControlAs<QPushButton>(*this, IDC_LOAD);
    connect(ControlAs<QPushButton>(*this, IDC_BROWSE), &QPushButton::clicked, this,
            &CCoreflashDlg::OnBrowse);
    connect(m_btLoad, &QPushButton::clicked, this, &CCoreflashDlg::OnLoad);
    // Runs last, since it uses every control pointer set above.
    OnInitDialog();
}

CCoreflashDlg::~CCoreflashDlg() = default;

void CCoreflashDlg::OnInitDialog() {
    // Here both indices are still -1, so only the saved file name is shown.
    DoDataExchange(false);
    if (const QString about = QString::fromUtf8(IDS_ABOUTBOX); !about.isEmpty())
        AddAboutEntry(about);
    setWindowIcon(m_hIcon);
    SetProgressRange(35);
    SetProgressPos(0);
    FillPortList(*m_cbOut, m_service.Outputs());
    FillPortList(*m_cbIn, m_service.Inputs());
    // The lists must be filled first; the saved names are matched against their entries, and the
    // indices found become both members and selections.
    m_nOut = vx9kr::FindByBeginning(
        *m_cbOut, QString::fromStdString(m_settings.ReadString(vx9kr::loader_settings::kOut, "")));
    m_nIn = vx9kr::FindByBeginning(
        *m_cbIn, QString::fromStdString(m_settings.ReadString(vx9kr::loader_settings::kIn, "")));
    m_cbOut->setCurrentIndex(m_nOut);
    m_cbIn->setCurrentIndex(m_nIn);
    CFirmwareImage::ShowLoadVersion(vx9kr::PathFromText(m_strFile), *this);
    // Without a MIDI service the port lists are empty; the operator learns why at once.
    if (const vx9kr::Result<void> reachable = m_service.Reachable(); !reachable)
        SetStatusText(reachable.Error());
}

void CCoreflashDlg::LabelLists() {
    // The template's controls are the window's children in the template's order.
    const QObjectList controls = children();
    // Starting at 1 checks each neighbouring pair: "File Name :" is followed by an edit, not a
    // list, so it gets no buddy.
    for (qsizetype i = 1; i < controls.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(controls[i - 1]);
        auto* list = qobject_cast<QComboBox*>(controls[i]);
        if (label && list && !label->buddy())
            label->setBuddy(list);
    }
}

void CCoreflashDlg::FillPortList(QComboBox& list, const std::vector<vx9kr::midi::PortInfo>& ports) {
    for (const vx9kr::midi::PortInfo& port : ports) {
        if (port.capabilitiesRead)
            vx9kr::AddSorted(list, QString::fromStdString(port.name), port.number);
    }
    // No entry is chosen until OnInitDialog finds the saved port.
    list.setCurrentIndex(-1);
}

void CCoreflashDlg::DoDataExchange(bool bSaveAndValidate) {
    if (bSaveAndValidate) {
        m_nIn = m_cbIn->currentIndex();
        m_nOut = m_cbOut->currentIndex();
        m_strFile = m_edFile->text().toStdString();
    } else {
        m_cbIn->setCurrentIndex(m_nIn);
        m_cbOut->setCurrentIndex(m_nOut);
        m_edFile->setText(QString::fromStdString(m_strFile));
    }
}

void CCoreflashDlg::OnBrowse() {
    // Takes the edited text as the picker's start and keeps the port choices, which the last call
    // writes back.
    DoDataExchange(true);
    const std::optional<QString> chosen = vx9kr::PickExistingFile(
        this, QStringLiteral("Open"), QString::fromStdString(m_strFile),
        {{QStringLiteral("program files (*.pgm)"), QStringLiteral("All Files (*.*)")},
         QStringLiteral("pgm")});
    if (!chosen)
        return;
    m_strFile = chosen->toStdString();
    CFirmwareImage::ShowLoadVersion(vx9kr::PathFromText(m_strFile), *this);
    DoDataExchange(false);
}

LoadOutcome CCoreflashDlg::OnLoad() {
    DoDataExchange(true);
    m_btLoad->setEnabled(false);
    // The lists hold port numbers as item data; with nothing chosen the sequence gets -1.
    const int nOut = m_nOut >= 0 ? m_cbOut->itemData(m_nOut).toInt() : -1;
    const int nIn = m_nIn >= 0 ? m_cbIn->itemData(m_nIn).toInt() : -1;
    const LoadOutcome outcome =
        m_sequence.Run(vx9kr::PathFromText(m_strFile), nOut, nIn, m_link, *this);
    m_btLoad->setEnabled(true);
    emit loadFinished(outcome);
    return outcome;
}

bool CCoreflashDlg::IsLoading() const {
    return !m_btLoad->isEnabled();
}

void CCoreflashDlg::OnClose() {
    DoDataExchange(true);
    m_settings.WriteString(vx9kr::loader_settings::kFile, m_strFile);
    // Ports are saved by their shown names, or an empty string for no choice, for OnInitDialog to
    // match on the next start.
    m_settings.WriteString(vx9kr::loader_settings::kOut,
                           m_nOut >= 0 ? m_cbOut->itemText(m_nOut).toStdString() : "");
    m_settings.WriteString(vx9kr::loader_settings::kIn,
                           m_nIn >= 0 ? m_cbIn->itemText(m_nIn).toStdString() : "");
    m_settings.Sync();
}

void CCoreflashDlg::closeEvent(QCloseEvent* event) {
    // Settings are saved even when the close is then refused.
    OnClose();
    // The close request goes on as a cancel, which a running load refuses.
    if (IsLoading()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CCoreflashDlg::OnCancel() {
    if (IsLoading())
        return;
    QDialog::reject();
}

void CCoreflashDlg::reject() {
    OnCancel();
}

void CCoreflashDlg::OnSysCommand(unsigned nId) {
    // The low four bits are masked off, so 0x0013 matches IDM_ABOUTBOX (0x0010) as well.
    if ((nId & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about(this);
        about.exec();
    }
}
