#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>
#include <vector>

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
    // The next folder picker to appear chooses `folder` (empty: cancels it).
    void ExpectFolderPicker(const QString& folder);

    const std::vector<Seen>& Boxes() const { return m_seen; }
    // The folder that the last picker had chosen when it opened (empty: none), and whether its OK
    // could be pressed then.
    QString PickerStartFolder() const { return m_pickerStart; }
    bool PickerCouldAccept() const { return m_pickerCouldAccept; }
    int Pending() const { return static_cast<int>(m_answers.size()); }

  private:
    void Poll();
    std::vector<std::function<bool()>> m_answers;
    std::vector<Seen> m_seen;
    QString m_pickerStart;
    bool m_pickerCouldAccept = false;
    bool m_polling = false;
};
