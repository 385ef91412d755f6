// What a load shows: one status text per step and the progress bar; and the moments at which the
// load lets the window serve the operator.

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>

#include "coreflash/ui/CoreflashDlg.h"
#include "platform/qt/DialogTemplate.h"

void CCoreflashDlg::SetStatusText(const std::string& text) {
    vx9kr::SetStatusLine(*m_stStatus, QString::fromStdString(text));
}

void CCoreflashDlg::SetProgressRange(std::uint16_t nUpper) {
    m_progress->setRange(0, nUpper);
}

void CCoreflashDlg::SetProgressPos(int nPosition) {
    // A position beyond the range puts the bar at its end, as the load's last step of a block
    // expects.
    m_progress->setValue(std::clamp(nPosition, m_progress->minimum(), m_progress->maximum()));
}

void CCoreflashDlg::StepProgress() {
    SetProgressPos(m_progress->value() + 1);
}

void CCoreflashDlg::PumpMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
