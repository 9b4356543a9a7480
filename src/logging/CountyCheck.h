// The own-county check that every window taking the station's county runs before it stores it:
// the county dialogs ("County Change" and the rover's county line) and the station setup window
// of an in-state station. One check, so a county one of them refuses no other one stores.
#pragma once

#include <QString>

namespace qf {

class App;
class Form;
class Label;
class TextBox;

// The box's text, untrimmed, must be an abbreviation of the county table, ignoring case. Hides
// the mark first; on failure beeps and shows it. Sets BadCountyFlag either way. True when the
// county passed.
bool CheckCountyBox(App& app, const TextBox& box, Label& mark);

// "   Invalid!" in white on dark red, hidden, as the windows show it right of their county box.
Label* addInvalidMark(Form& form, double left, double top,
                      const QString& name = QStringLiteral("Label2"));

}  // namespace qf
