#include "platform/DialogTemplate.h"

#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

namespace vx9kr {

namespace {

using Kind = ControlTemplate::Kind;

// The dialog's base units: the font's height, and its average character width as dialog units
// count it (the width of the alphabet in both cases over 52, rounded). The template was drawn for
// a narrower font than most platforms have, so the width grows where a label's text would not fit
// its place otherwise; the whole dialog then grows with it and keeps its proportions.
QSize BaseUnits(const QWidget& dialog, const DialogTemplate& layout) {
    const QFontMetrics metrics(dialog.font());
    const QString alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    int width = (metrics.horizontalAdvance(alphabet) + 26) / 52;
    for (const ControlTemplate& control : layout.controls) {
        if (control.kind != Kind::Label || control.width <= 0)
            continue;
        const int text = metrics.horizontalAdvance(QString::fromUtf8(control.text).remove('&'));
        width = std::max(width, (text * 4 + control.width - 1) / control.width);
    }
    return {width, metrics.height()};
}

QRect DialogUnitsToPixels(QSize base, int x, int y, int width, int height) {
    const auto horizontal = [&](int units) { return (units * base.width() + 2) / 4; };
    const auto vertical = [&](int units) { return (units * base.height() + 4) / 8; };
    return {horizontal(x), vertical(y), horizontal(width), vertical(height)};
}

QWidget* Make(QDialog& dialog, const ControlTemplate& control) {
    const QString text = QString::fromUtf8(control.text);
    switch (control.kind) {
        case Kind::Label:
            return new QLabel(text, &dialog);
        case Kind::StatusText: {
            auto* label = new QLabel(text, &dialog);
            label->setAlignment(Qt::AlignCenter);
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setAutoFillBackground(true);
            return label;
        }
        case Kind::DropDownList: {
            auto* combo = new QComboBox(&dialog);
            combo->setMaxVisibleItems(8);
            return combo;
        }
        case Kind::DropDown: {
            auto* combo = new QComboBox(&dialog);
            combo->setEditable(true);
            // Typing a folder does not add it to the list; the history decides what is listed.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setMaxVisibleItems(8);
            // The list completes what is typed, but only an entry that is exactly the typed text
            // may take its place: on most file systems C:/FW and c:/fw are two folders.
            combo->completer()->setCompletionMode(QCompleter::InlineCompletion);
            combo->completer()->setCaseSensitivity(Qt::CaseSensitive);
            return combo;
        }
        case Kind::PushButton:
        case Kind::DefaultButton: {
            auto* button = new QPushButton(text, &dialog);
            // Enter presses the push button that has the focus, and the default button while the
            // focus is on anything else.
            button->setAutoDefault(true);
            button->setDefault(control.kind == Kind::DefaultButton);
            return button;
        }
        case Kind::ProgressBar: {
            auto* bar = new QProgressBar(&dialog);
            bar->setTextVisible(false);
            return bar;
        }
        case Kind::Animation:
        case Kind::Picture: {
            auto* picture = new QLabel(&dialog);
            picture->setAlignment(Qt::AlignCenter);
            return picture;
        }
        case Kind::Edit:
            return new QLineEdit(text, &dialog);
        case Kind::LogEdit: {
            auto* log = new QPlainTextEdit(&dialog);
            log->setReadOnly(true);
            log->setLineWrapMode(QPlainTextEdit::NoWrap);
            log->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
            return log;
        }
    }
    return nullptr;
}

// What a screen reader calls a control that has no text of its own to go by: the text of the label
// before it, else what it is. Labels and buttons are called by their own text, which may change.
QString AccessibleName(const ControlTemplate& control, QString labelBefore) {
    switch (control.kind) {
        case Kind::Label:
        case Kind::PushButton:
        case Kind::DefaultButton:
            return {};
        default:
            break;
    }
    labelBefore.remove('&');
    labelBefore = labelBefore.trimmed();
    if (!labelBefore.isEmpty())
        return labelBefore;
    switch (control.kind) {
        case Kind::ProgressBar:
            return QStringLiteral("Progress");
        case Kind::Animation:
            return QStringLiteral("Animation");
        case Kind::LogEdit:
            return QStringLiteral("Log");
        case Kind::Picture:
            return QStringLiteral("Picture");
        case Kind::StatusText:
            return QStringLiteral("Status");
        default:
            return {};
    }
}

}  // namespace

void BuildFromTemplate(QDialog& dialog, const DialogTemplate& layout) {
    dialog.setWindowTitle(QString::fromUtf8(layout.caption));
    const QSize base = BaseUnits(dialog, layout);
    QWidget* previous = nullptr;
    QLabel* waitingForBuddy = nullptr;
    QString labelBefore;
    for (const ControlTemplate& control : layout.controls) {
        QWidget* widget = Make(dialog, control);
        widget->setAccessibleName(AccessibleName(control, labelBefore));
        labelBefore = control.kind == Kind::Label ? QString::fromUtf8(control.text) : QString();
        QRect area = DialogUnitsToPixels(base, control.x, control.y, control.width, control.height);
        // A combo box's height in a template is that of its open list; closed it is one line.
        if (control.kind == Kind::DropDownList || control.kind == Kind::DropDown) {
            area.setHeight(widget->sizeHint().height());
        }
        widget->setGeometry(area);
        widget->setProperty(kControlIdProperty, control.id);
        if (control.id != 0)
            widget->setObjectName(QString("id%1").arg(control.id));
        if (waitingForBuddy) {
            waitingForBuddy->setBuddy(widget);
            waitingForBuddy = nullptr;
        }
        if (control.kind == Kind::Label && QString::fromUtf8(control.text).contains('&')) {
            waitingForBuddy = static_cast<QLabel*>(widget);
        }
        if (widget->focusPolicy() != Qt::NoFocus) {
            if (previous)
                QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
    }
    const QRect client = DialogUnitsToPixels(base, 0, 0, layout.width, layout.height);
    dialog.setFixedSize(client.size());
}

QWidget* ControlById(const QWidget& dialog, int id) {
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->property(kControlIdProperty).toInt() == id)
            return child;
    }
    return nullptr;
}

}  // namespace vx9kr
