#include "platform/qt/DialogTemplate.h"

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

// How far a control reaches down, for finding what stands beside it: a combo box's template height
// is that of its open list, but closed it is one line.
int LineBottom(const ControlTemplate& control) {
    constexpr int kClosedComboHeight = 12;
    const bool combo = control.kind == Kind::DropDownList || control.kind == Kind::DropDown;
    return control.y + (combo ? std::min(control.height, kClosedComboHeight) : control.height);
}

// The room, in dialog units, that a label has for its text: up to the next control to its right
// on its line, or to the dialog's edge.
int RoomForLabel(const DialogTemplate& layout, const ControlTemplate& label) {
    int room = std::max(label.width, layout.width - label.x);
    for (const ControlTemplate& other : layout.controls) {
        if (&other == &label || other.x <= label.x)
            continue;
        if (other.y < LineBottom(label) && label.y < LineBottom(other))
            room = std::min(room, other.x - label.x);
    }
    return std::max(room, label.width);
}

int TextWidth(const QFontMetrics& metrics, const ControlTemplate& label) {
    return metrics.horizontalAdvance(QString::fromUtf8(label.text).remove('&'));
}

// The dialog's base units: the font's height, and its average character width as dialog units
// count it (the width of the alphabet in both cases over 52, rounded). The template was drawn for
// a narrower font than most platforms have, so the width grows where a label's text would not fit
// its room otherwise; the whole dialog then grows with it and keeps its proportions.
QSize BaseUnits(const QWidget& dialog, const DialogTemplate& layout) {
    const QFontMetrics metrics(dialog.font());
    const QString alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    int width = (metrics.horizontalAdvance(alphabet) + 26) / 52;
    for (const ControlTemplate& control : layout.controls) {
        if (control.kind != Kind::Label)
            continue;
        const int room = RoomForLabel(layout, control);
        if (room > 0)
            width = std::max(width, (TextWidth(metrics, control) * 4 + room - 1) / room);
    }
    return {width, metrics.height()};
}

QRect DialogUnitsToPixels(QSize base, int x, int y, int width, int height) {
    const auto horizontal = [&](int units) { return (units * base.width() + 2) / 4; };
    const auto vertical = [&](int units) { return (units * base.height() + 4) / 8; };
    return {horizontal(x), vertical(y), horizontal(width), vertical(height)};
}

QWidget* Make(QWidget& dialog, const ControlTemplate& control) {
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
        case Kind::Picture:
        case Kind::BoxedPicture: {
            auto* picture = new QLabel(&dialog);
            picture->setAlignment(Qt::AlignCenter);
            if (control.kind == Kind::BoxedPicture)
                picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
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
        case Kind::BoxedPicture:
            return QStringLiteral("Picture");
        case Kind::StatusText:
            return QStringLiteral("Status");
        default:
            return {};
    }
}

}  // namespace

namespace {

// Where a control goes, in pixels: its template's place, but one line high for a closed combo
// box, as wide as its text needs within its room for a label, and its picture's own size for a
// picture that the template names.
QRect Place(QWidget& widget, const ControlTemplate& control, const DialogTemplate& layout,
            QSize base) {
    QRect area = DialogUnitsToPixels(base, control.x, control.y, control.width, control.height);
    switch (control.kind) {
        case Kind::DropDownList:
        case Kind::DropDown:
            area.setHeight(widget.sizeHint().height());
            break;
        case Kind::Label: {
            const int text = TextWidth(widget.fontMetrics(), control);
            if (text > area.width()) {
                const int room =
                    DialogUnitsToPixels(base, 0, 0, RoomForLabel(layout, control), 0).width();
                area.setWidth(std::min(text, room));
            }
            break;
        }
        case Kind::Picture:
        case Kind::BoxedPicture: {
            const auto& picture = static_cast<QLabel&>(widget);
            if (!picture.pixmap().isNull()) {
                const int frame = 2 * picture.frameWidth();
                area.setSize(picture.pixmap().deviceIndependentSize().toSize() +
                             QSize(frame, frame));
            }
            break;
        }
        default:
            break;
    }
    return area;
}

void ShowPicture(QLabel& label, const ControlTemplate& control, const PictureSource& pictures) {
    bool named = false;
    const int number = QString::fromUtf8(control.text).toInt(&named);
    if (!named || !pictures)
        return;
    const TemplatePicture picture = pictures(number);
    label.setPixmap(picture.pixmap);
    if (!picture.description.isEmpty())
        label.setAccessibleName(picture.description);
}

}  // namespace

void BuildFromTemplate(QWidget& dialog, const DialogTemplate& layout,
                       const PictureSource& pictures) {
    dialog.setWindowTitle(QString::fromUtf8(layout.caption));
    const QSize base = BaseUnits(dialog, layout);
    QWidget* previous = nullptr;
    QLabel* waitingForBuddy = nullptr;
    QString labelBefore;
    for (const ControlTemplate& control : layout.controls) {
        QWidget* widget = Make(dialog, control);
        widget->setAccessibleName(AccessibleName(control, labelBefore));
        labelBefore = control.kind == Kind::Label ? QString::fromUtf8(control.text) : QString();
        if (control.kind == Kind::Picture || control.kind == Kind::BoxedPicture)
            ShowPicture(static_cast<QLabel&>(*widget), control, pictures);
        widget->setGeometry(Place(*widget, control, layout, base));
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
    // Pictures keep their own size, and the dialog grows where one would reach past its edge.
    QRect client = DialogUnitsToPixels(base, 0, 0, layout.width, layout.height);
    for (const QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        client = client.united(QRect(QPoint(0, 0), child->geometry().bottomRight()));
    dialog.setFixedSize(client.size());
}

void SetStatusLine(QWidget& status, const QString& text) {
    static_cast<QLabel&>(status).setText(text);
    status.setAccessibleDescription(text);
}

QWidget* ControlById(const QWidget& dialog, int id) {
    for (QWidget* child : dialog.findChildren<QWidget*>()) {
        if (child->property(kControlIdProperty).toInt() == id)
            return child;
    }
    return nullptr;
}

}  // namespace vx9kr
