#pragma once

#include <QImage>
#include <QLabel>

namespace vx9kr::test {

// Where a label's text is drawn: whether any of it is, and whether it reaches the label's outermost
// columns or rows (its frame, where it has one), as text cut off by the label's edges does.
struct DrawnText {
    bool any = false;
    bool atLeft = false;
    bool atRight = false;
    bool atTop = false;
    bool atBottom = false;
};

// The text's pixels are those that differ from the label drawn without its text.
inline DrawnText DrawnTextOf(QLabel& label) {
    const QImage drawn = label.grab().toImage();
    const QString text = label.text();
    label.setText(QString());
    const QImage empty = label.grab().toImage();
    label.setText(text);
    const int edge = label.frameWidth();
    DrawnText found;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixel(x, y) == empty.pixel(x, y))
                continue;
            found.any = true;
            found.atLeft = found.atLeft || x <= edge;
            found.atRight = found.atRight || x >= drawn.width() - 1 - edge;
            found.atTop = found.atTop || y <= edge;
            found.atBottom = found.atBottom || y >= drawn.height() - 1 - edge;
        }
    }
    return found;
}

}  // namespace vx9kr::test
