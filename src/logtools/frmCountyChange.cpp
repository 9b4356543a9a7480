#include "logtools/frmCountyChange.h"

#include "app/App.h"
#include "app/Forms.h"
#include "common/ScreenScaling.h"
#include "logging/TextBoxState.h"
#include "logging/TypeAhead.h"
#include "logtools/EditContactDialog.h"
#include "platform/Error.h"

namespace qf {

void CountyBoxKeyPress(App& app, TextBox& box, int& KeyAscii,
                       CountyTypeAheadRule::KeyCase keyCase) {
    // A quote would be dropped from every record the county is logged with, so the own county
    // in memory would no longer match what is on disk.
    if (KeyAscii == '"') {
        KeyAscii = 0;
        return;
    }
    CountyTypeAheadRule rule;
    rule.from = CountyTypeAheadRule::SearchFrom::LastRow;
    rule.keyCase = keyCase;
    rule.spaceEmptiesAtStart = true;
    BoxState state = boxStateOf(box);
    CountyTypeAhead(app.tables().counties, state, KeyAscii, rule);
    setBoxStateOf(box, state);
}

frmCountyChange::frmCountyChange(App& app)
    : Form(app.platform(), QStringLiteral("frmCountyChange"), Border::Fixed), app_(app) {
    setCaption(QStringLiteral("County Change"));
    // Done is the only way out: no minimise, maximise or close box.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowFlag(Qt::WindowSystemMenuHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    Move(0, 0, 3210, 2040);

    Text1 = add<TextBox>(QStringLiteral("Text1"));
    Text1->Move(120, 420, 1215, 315);
    Command1 = add<CommandButton>(QStringLiteral("Command1"), QStringLiteral("Done"));
    Command1->Move(1920, 390, 1035, 375);
    Label2 = addInvalidMark(*this, 1395, 450);
    Label1 =
        add<Label>(QStringLiteral("Label1"), QStringLiteral("Please enter your current county:"));
    Label1->Move(120, 120, 2880, 255);
    cmdMultipleCounties = add<CommandButton>(
        QStringLiteral("cmdMultipleCounties"),
        QStringLiteral("&Rovers on County Lines Click to Add Multiple Counties"));
    cmdMultipleCounties->Move(120, 900, 2835, 615);
    cmdMultipleCounties->setFocusPolicy(Qt::ClickFocus);  // not a tab stop

    Text1->GotFocus = [this] { Text1_GotFocus(); };
    Text1->KeyPress = [this](int& k) { Text1_KeyPress(k); };
    Text1->LostFocus = [this] { Text1_LostFocus(); };
    Command1->Click = [this] { Command1_Click(); };
    cmdMultipleCounties->Click = [this] { cmdMultipleCounties_Click(); };
}

void frmCountyChange::Form_Load() {
    ScaleWindow(*this, platform().screen, platform().dialogs);
    Text1->setText(app_.station().OwnCounty);
    // The box takes the focus as the window first shows, which is no move between controls:
    // select as its arrival would.
    Text1_GotFocus();
}

void frmCountyChange::Command1_Click() {
    // Enter runs Done without leaving the box, and the end of the rover list hands it a county:
    // the box is checked here as leaving it checks it, and a county it refuses is not stored.
    if (!boxPassesItsLeaveCheck()) return;
    app_.station().OwnCounty = Text1->Text();
    // A county other than the line's first means the rover has left the county line: its further
    // counties no longer count, so each contact is logged once, from the county shown. Going back
    // to a line means listing it again.
    if (frmCountyChangeRover* rover = app_.forms().countyChangeRoverSlot().peek()) {
        ListBox& line = *rover->List1;
        if (line.ListCount() > 0 && line.List(0).compare(Text1->Text(), Qt::CaseInsensitive) != 0) {
            line.Clear();
        }
    }
    WriteQSOPref(app_.station(), platform().files);
    Hide();
}

void frmCountyChange::Text1_GotFocus() {
    Text1->setSelLength(static_cast<int>(Text1->Text().size()));
}

void frmCountyChange::Text1_KeyPress(int& KeyAscii) {
    if (KeyAscii == 13) {
        KeyAscii = 0;
        Command1_Click();
        return;
    }
    CountyBoxKeyPress(app_, *Text1, KeyAscii, CountyTypeAheadRule::KeyCase::EveryLetter);
}

void frmCountyChange::Text1_LostFocus() {
    boxPassesItsLeaveCheck();
}

bool frmCountyChange::boxPassesItsLeaveCheck() {
    if (CheckCountyBox(app_, *Text1, *Label2)) return true;
    try {
        Text1->SetFocus();
    } catch (const Error&) {
    }
    return false;
}

void frmCountyChange::cmdMultipleCounties_Click() {
    app_.forms().frmCountyChangeRover().ShowModal();
    Command1_Click();
}

}  // namespace qf
