// What a load shows: one status text per step and the progress bar; and the moments at which the
// load lets the window serve the operator.

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTextLayout>
#include <algorithm>

#include "coreflash/ui/CoreflashDlg.h"
#include "platform/qt/DialogTemplate.h"

namespace {

// What the status line draws of `text`: all of it, wrapped at its words, where that fits the
// line's box; else as many lines as the box holds, the last ending in an ellipsis. A line only
// ever shows whole characters, never some cut at its edges.
QString FitStatusLine(const QLabel& line, const QString& text) {
    const QRect room = line.contentsRect().marginsRemoved(
        QMargins(line.margin(), line.margin(), line.margin(), line.margin()));
    const QFontMetrics metrics = line.fontMetrics();
    if (room.contains(metrics.boundingRect(room, line.alignment() | Qt::TextWordWrap, text)))
        return text;
    const int lines = std::max(1, room.height() / metrics.lineSpacing());
    QTextLayout layout(text, line.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList shown;
    layout.beginLayout();
    for (QTextLine next = layout.createLine(); next.isValid(); next = layout.createLine()) {
        next.setLineWidth(room.width());
        if (shown.size() == lines - 1) {
            shown.append(
                metrics.elidedText(text.mid(next.textStart()), Qt::ElideRight, room.width()));
            break;
        }
        shown.append(text.mid(next.textStart(), next.textLength()).trimmed());
    }
    layout.endLayout();
    return shown.join('\n');
}

}  // namespace

void CCoreflashDlg::SetStatusText(const std::string& text) {
    const QString message = QString::fromStdString(text);
    vx9kr::SetStatusLine(*m_stStatus, message);
    // A screen reader has the whole text as the line's description; the operator has it in the
    // line's tooltip when the line shows less.
    const QString shown = FitStatusLine(*m_stStatus, message);
    m_stStatus->setText(shown);
    m_stStatus->setToolTip(shown == message ? QString() : message);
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
