#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

// What a screen reader hears as the control's name, and as its description.
QString AccessibleNameOf(QWidget& control);
QString AccessibleDescriptionOf(QWidget& control);
// For every combo box in `window`, in creation order, the names of the labels that a screen reader
// finds for it through the labelled-by relation, joined by "|": it names a combo box by its
// current entry, so the relation is the only way its label reaches the listener.
QStringList ListLabelsOf(QWidget& window);

// Answers the boxes that a dialog under test opens, as an operator would: each expected box is
// awaited (with a bound) and answered with the given button; what each box said is kept.
class BoxAnswerer : public QObject {
    Q_OBJECT

  public:
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton defaultButton;
        QFont font;  // the font its text is drawn in
    };

    // The next box to appear gets `button`. Boxes are answered in the order they are expected.
    void Expect(QMessageBox::StandardButton button);
    // The next dialog titled `title` to appear is looked at (the texts of its labels are kept) and
    // closed with its default button.
    void ExpectDialog(const QString& title);
    // The next of the kit's pickers to appear gets `answer`: the folder to choose in a folder
    // picker, the name to type into a file picker; empty text cancels it.
    void ExpectPicker(const QString& answer);

    const std::vector<Seen>& Boxes() const { return m_seen; }
    // How the last picker opened: its caption, what it had chosen (empty: nothing), the file
    // name it showed, and whether it could be accepted as it was.
    struct Picker {
        QString caption;
        QString chosen;
        QString name;
        bool couldAccept = false;
        QStringList listLabels;  // ListLabelsOf the picker
    };
    const Picker& LastPicker() const { return m_picker; }
    // The label texts of each dialog looked at, in order.
    const std::vector<QStringList>& DialogTexts() const { return m_dialogTexts; }
    int Pending() const { return static_cast<int>(m_answers.size()); }

  private:
    void Poll();
    std::vector<std::function<bool()>> m_answers;
    std::vector<Seen> m_seen;
    Picker m_picker;
    std::vector<QStringList> m_dialogTexts;
    bool m_polling = false;
};
