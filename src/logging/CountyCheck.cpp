/*
 * Checks a county box against the county table, raising BadCountyFlag and showing a beep and
 * hidden mark on failure, and builds that mark label.
 */
#include "logging/CountyCheck.h"

#include "app/App.h"
#include "logging/ContactRules.h"
#include "platform/Colors.h"
#include "platform/Controls.h"

namespace qf {

bool CheckCountyBox(App& app, const TextBox& box, Label& mark) {
    auto& flags = app.run().EntryCheckFlags;
    mark.setVisible(false);
    // Raised before the lookup, so only a known county lowers it.
    flags.BadCountyFlag = 1;
    if (IsKnownCounty(app.tables().counties, box.Text())) flags.BadCountyFlag = 0;
    if (flags.BadCountyFlag == 0) return true;
    app.platform().beeper.beep();
    mark.setVisible(true);
    return false;
}

Label* addInvalidMark(Form& form, double left, double top, const QString& name) {
    Label* m = form.add<Label>(name, QStringLiteral("   Invalid!"));
    m->Move(left, top, 900, 255);
    m->setBackColor(kDarkRed);
    m->setForeColor(kWhite);
    m->setFontName(QStringLiteral("Arial"));
    m->setFontSize(8.25);
    m->setVisible(false);
    return m;
}

}  // namespace qf
