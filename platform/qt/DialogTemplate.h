#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace vx9kr {

// A dialog laid out as its template describes it: each control with its id, kind, text, position
// and size in dialog units. Dialog units follow the dialog font: a horizontal unit is a quarter of
// the font's average character width, a vertical unit an eighth of its height.
struct ControlTemplate {
    enum class Kind {
        Label,         // static text, left aligned
        StatusText,    // static text, centred both ways, sunken edge
        DropDownList,  // combo box, choose from the list only
        DropDown,      // combo box with an editable field
        PushButton,
        DefaultButton,  // the push button that Enter presses
        ProgressBar,
        Animation,     // shows one picture at a time
        LogEdit,       // read-only multi-line text, no wrapping, both scroll bars as needed
        Edit,          // one line of text, scrolling sideways
        Picture,       // an icon or picture, centred
        BoxedPicture,  // a picture in a sunken box
    };
    int id = 0;  // 0 for controls that code never reaches (labels)
    Kind kind{};
    // For Picture and BoxedPicture: the picture's resource number, when the template names one.
    const char* text = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
};

struct DialogTemplate {
    const char* caption = nullptr;
    int width = 0, height = 0;              // client area, in dialog units
    std::vector<ControlTemplate> controls;  // in tab order
};

// The id-carrying property of every control that was made from a template.
inline constexpr const char* kControlIdProperty = "controlId";

// A picture that a template names by its resource number, and what a screen reader says of it.
struct TemplatePicture {
    QPixmap pixmap;
    QString description;
};
using PictureSource = std::function<TemplatePicture(int resourceNumber)>;

// Makes the controls as children of `dialog` in tab order, gives each its id, and sizes the
// dialog's client area. A label may use the room to its right up to the next control on its line
// (the dialog's edge, where there is none), and its text fits there: where the font is too wide
// for that, the whole dialog is laid out wider. A picture that the template names comes from
// `pictures` and is shown at its own size; the dialog grows where it would reach past its edge.
// A label whose text has a mnemonic gets the next control as its buddy.
void BuildFromTemplate(QWidget& dialog, const DialogTemplate& layout,
                       const PictureSource& pictures = {});

// Shows `text` in a status line (a StatusText control). A screen reader finds the line by its
// name, its label's text, and reads what it says as its description.
void SetStatusLine(QWidget& status, const QString& text);

// The control with this id in the dialog, or null.
QWidget* ControlById(const QWidget& dialog, int id);

template <typename Control>
Control* ControlAs(const QWidget& dialog, int id) {
    return qobject_cast<Control*>(ControlById(dialog, id));
}

}  // namespace vx9kr
