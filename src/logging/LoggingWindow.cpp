/*
 * Builds what the two logging windows share and keeps the log index in step with the log. The
 * constructor creates the menus first, then the heading, log list, edit and delete buttons, clock
 * labels and timers at fixed places. Each twin then adds its own layout through the make* helpers
 * and calls buildSpotControls last, because that step ends in wireCommands, which needs every
 * control to exist. makeLabel gives each label one of six looks, so the twins never set fonts and
 * colours by hand.
 */
#include "logging/LoggingWindow.h"

#include "app/App.h"
#include "logging/LogIndex.h"
#include "logging/WidestCall.h"
#include "platform/Colors.h"

namespace qf {

// Ten band captions in Band menu order. Index i here is item i of mnuBandItems and the argument
// the mnuBand*_Click handlers pass to changeBand, so adding or reordering a band means changing
// all three together.
const std::array<const char*, 10> LoggingWindow::kBands = {"160", "80", "40", "20", "15",
                                                            "10",  "6",  "2",  "1.25", "70"};

LoggingWindow::~LoggingWindow() = default;

// Syncs on every call rather than only in logChanged, so a contact appended since the last call is
// already in the index when a rule reads it.
const LogIndex& LoggingWindow::logIndex() {
    index_->sync(app_.log(), app_.tables().counties);
    return *index_;
}

// The same sync as logIndex(), run at once, so the index follows a load, edit or delete before any
// reader asks.
void LoggingWindow::logChanged() { index_->sync(app_.log(), app_.tables().counties); }

// kind_ is set in the initializer list because buildMenus, called in the body, reads it to choose
// the kind-dependent menu items.
LoggingWindow::LoggingWindow(App& app, QString name, Kind kind)
    : Form(app.platform(), std::move(name)),
      app_(app),
      kind_(kind),
      index_(std::make_unique<LogIndex>()) {
    widestCall_ = std::make_unique<WidestCall>();
    // The form sees each key before the focused box does; Form_KeyDown and Form_KeyPress work as
    // the window's keyboard hub because of this.
    KeyPreview = true;
    setFontName(QStringLiteral("Arial"));
    setFontSize(8.25);
    buildMenus();
    // The whole design canvas: a 9480 x 6510 client area under the menu bar.
    Move(0, 0, 9600, 7200);
    // The number of spaces between the two caption parts depends on the kind: 49 for OutOfState
    // and 47 for InState.
    setCaption(QStringLiteral("Ardlow's Quillfen 1.8") +
               QString(kind == Kind::OutOfState ? 49 : 47, QLatin1Char(' ')) +
               QStringLiteral("www.quillfen.example"));

    lblRecentContacts = makeLabel(QStringLiteral("lblRecentContacts"), QStringLiteral("Recent Contacts"),
                                  0, 0, 6375, 375, Look::Heading);
    cmdList = makeButton(QStringLiteral("cmdList"), QStringLiteral("Last 20"), 5160, 80, 825, 240);
    cmdList->setToolTip(
        QStringLiteral("List all or last 20 contacts (Listing all will slow the program)"));
    cmdList->Click = [this] { cmdList_Click(); };
    ListView1 = add<ListView>(QStringLiteral("ListView1"));
    ListView1->Move(0, 480, 6375, 1935);
    ListView1->setBackColor(kLightGrey);
    ListView1->setToolTip(QStringLiteral("Click record to edit or delete."));
    ListView1->Click = [this] { ListView1_Click(); };
    // Leaving the list runs the same handler as a click on it.
    ListView1->LostFocus = [this] { ListView1_Click(); };
    ListView1->ColumnClick = [this](int column) { ListView1_ColumnClick(column); };
    // Only the mouse button reaches the handler; the shift state and both coordinates are dropped.
    ListView1->MouseUp = [this](int button, int, double, double) { ListView1_MouseUp(button); };
    lblScorStats = makeLabel(QStringLiteral("lblScorStats"), QStringLiteral("Score Statistics"), 6480,
                             0, 2895, 375, Look::Heading);

    // Both buttons lie inside the log list's rectangle (tops 480 to 2415), over its rows, and
    // start hidden.
    cmdEdit = makeButton(QStringLiteral("cmdEdit"), QStringLiteral("Edit Contact"), 2160, 1440, 1215, 855);
    cmdDelete = makeButton(QStringLiteral("cmdDelete"), QStringLiteral("Delete Contact"), 4200, 1440,
                           1215, 855);
    cmdEdit->setVisible(false);
    cmdDelete->setVisible(false);
    cmdEdit->Click = [this] { cmdEdit_Click(); };
    cmdDelete->Click = [this] { cmdDelete_Click(); };

    // The two clock labels start 90 twips left of their design place, still clear of the
    // own-station labels, so "UTC TIME" stays on one line in the design face: at 735 twips it
    // wrapped, and its second line fell below the client area. Both move, so the times align.
    lblCurTime = makeLabel(QStringLiteral("lblCurTime"), QStringLiteral("Reg Time"), 8190, 6030, 825, 255, Look::Static);
    Label16 = makeLabel(QStringLiteral("Label16"), QStringLiteral("am"), 9110, 6030, 375, 255, Look::Static);
    lblutctime = makeLabel(QStringLiteral("lblutctime"), QStringLiteral("UTC TIME"), 8190, 6250, 825, 255, Look::Static);
    Label11 = makeLabel(QStringLiteral("Label11"), QStringLiteral("UTC"), 9110, 6250, 375, 255, Look::Static);

    // The second argument is the interval in milliseconds, 60000 and 1000 here.
    Timer1 = add<qf::Timer>(QStringLiteral("Timer1"), 60000);
    Timer1->Tick = [this] { Timer1_Timer(); };
    Timer2 = add<qf::Timer>(QStringLiteral("Timer2"), 1000);
    Timer2->Tick = [this] { Timer2_Timer(); };
}

// A fontSize of zero or less means the look's own default size, for example 9.75 for Heading and
// 12 for Status. Value sets no font name, and Plain sets no colours.
Label* LoggingWindow::makeLabel(const QString& name, const QString& caption, double l, double t,
                                double w, double h, Look look, double fontSize) {
    auto* lbl = add<Label>(name, caption);
    lbl->Move(l, t, w, h);
    switch (look) {
        case Look::Heading:
            lbl->setBackColor(kNavy);
            lbl->setForeColor(kWhite);
            lbl->setFontName(QStringLiteral("Arial"));
            lbl->setFontSize(fontSize > 0 ? fontSize : 9.75);
            lbl->setFontBold(true);
            break;
        case Look::HeadingSmall:
            lbl->setBackColor(kNavy);
            lbl->setForeColor(kWhite);
            lbl->setFontName(QStringLiteral("Arial"));
            lbl->setFontSize(fontSize > 0 ? fontSize : 8.25);
            // Bold only at the default size: makeLabel(..., Look::HeadingSmall) is bold at 8.25,
            // while a fontSize of 6.75 gives a label that is not bold.
            lbl->setFontBold(fontSize <= 0);
            break;
        case Look::Value:
            lbl->setBackColor(kNavy);
            lbl->setForeColor(kWhite);
            lbl->setFontSize(fontSize > 0 ? fontSize : 8.25);
            lbl->setFontBold(true);
            break;
        case Look::Static:
            lbl->setTransparent(true);
            lbl->setForeColor(kBlack);
            lbl->setFontName(QStringLiteral("Arial"));
            lbl->setFontSize(fontSize > 0 ? fontSize : 8.25);
            break;
        case Look::Status:
            lbl->setBackColor(kTeal);
            lbl->setForeColor(kBlack);
            lbl->setFontName(QStringLiteral("Arial"));
            lbl->setFontSize(fontSize > 0 ? fontSize : 12);
            lbl->setFontBold(true);
            break;
        case Look::Plain:
            lbl->setFontName(QStringLiteral("Arial"));
            lbl->setFontSize(fontSize > 0 ? fontSize : 9);
            lbl->setFontBold(true);
            break;
    }
    return lbl;
}

// All captions sit at left 6480 and are 255 high. The value labels sit at left 8400, are 975 wide
// and 265 high, except the last one, which is lastHeight high. The caption labels are returned so
// the caller can keep them, while the value labels go straight into the member pointers.
std::array<Label*, 6> LoggingWindow::makeScorePanel(const std::array<PanelCaption, 6>& captions,
                                                    const std::array<double, 6>& valueTops,
                                                    double lastHeight) {
    std::array<Label*, 6> statics{};
    for (size_t i = 0; i < captions.size(); ++i) {
        const PanelCaption& c = captions[i];
        statics[i] = makeLabel(QString::fromLatin1(c.name), QString::fromLatin1(c.text), 6480, c.top,
                               c.width, 255, Look::Static);
    }
    // This fixed order pairs valueTops[i] with its member: valueTops[0] places lblTotCon and
    // valueTops[5] places lblAQSO60. The names array must stay in the same order.
    Label** values[] = {&lblTotCon, &lblsectogo, &lblTotSec, &lblTotScore, &lblAQSO20, &lblAQSO60};
    const char* names[] = {"lblTotCon", "lblsectogo", "lblTotSec", "lblTotScore", "lblAQSO20", "lblAQSO60"};
    for (size_t i = 0; i < valueTops.size(); ++i) {
        *values[i] = makeLabel(QString::fromLatin1(names[i]), QString(), 8400, valueTops[i], 975,
                               i + 1 == valueTops.size() ? lastHeight : 265, Look::Value);
    }
    return statics;
}

TextBox* LoggingWindow::makeEntry(const QString& name, double l, double t, double w, double h) {
    auto* box = add<TextBox>(name);
    box->Move(l, t, w, h);
    return box;
}

CommandButton* LoggingWindow::makeButton(const QString& name, const QString& caption, double l,
                                         double t, double w, double h) {
    auto* b = add<CommandButton>(name, caption);
    b->Move(l, t, w, h);
    b->setFontName(QStringLiteral("Arial"));
    return b;
}

ListBox* LoggingWindow::makeCountyList(const QString& name, double l, double t, double w, double h) {
    auto* list = add<ListBox>(name, true);
    list->Move(l, t, w, h);
    list->setBackColor(kButtonFace);
    list->setFontName(QStringLiteral("Arial"));
    list->setFontSize(9);
    return list;
}

void LoggingWindow::buildSpotControls() {
    // The DX label's left edge depends on the kind: 480 for OutOfState and 600 for InState.
    lblDX = makeLabel(QStringLiteral("lblDX"), QString(), kind_ == Kind::OutOfState ? 480 : 600, 1920,
                      855, 255, Look::Value);
    lblDX->setVisible(false);
    LineDX = add<Line>(QStringLiteral("LineDX"), 2880, 1440, 4920, 1440);
    LineDX->setBorderColor(kWhite);
    LineDX->setVisible(false);
    // All 50 spot labels and 5 frequency labels start at the origin and hidden. Their MS Serif
    // font at 6.75 replaces the Arial that the Static look sets.
    for (size_t i = 0; i < lblDXSpot.size(); ++i) {
        auto* l = makeLabel(QStringLiteral("lblDXSpot(%1)").arg(i), QStringLiteral("DXLBL"), 0, 0, 600,
                            255, Look::Static, 6.75);
        l->setFontName(QStringLiteral("MS Serif"));
        l->setForeColor(kWhite);
        l->setVisible(false);
        lblDXSpot[i] = l;
    }
    for (size_t i = 0; i < lblFreqSpot.size(); ++i) {
        auto* l = makeLabel(QStringLiteral("lblFreqSpot(%1)").arg(i), QString(), 0, 0, 615, 255,
                            Look::Static, 6.75);
        l->setFontName(QStringLiteral("MS Serif"));
        l->setForeColor(kWhite);
        l->setVisible(false);
        lblFreqSpot[i] = l;
    }
    wireCommands();  // the twins build these controls last: every control exists from here on
}

void LoggingWindow::buildMenus() {
    // A null parent puts the menu or item on the menu bar itself, as Clear, Map, Graph, Recall,
    // List and Help are.
    auto menu = [this](const char* name, const char* caption, MenuItem* parent = nullptr) {
        return MenuItem::menu(*this, QString::fromLatin1(name), QString::fromLatin1(caption), parent);
    };
    auto item = [this](const char* name, const char* caption, MenuItem* parent = nullptr) {
        return MenuItem::item(*this, QString::fromLatin1(name), QString::fromLatin1(caption), parent);
    };
    mnuFile = menu("mnuFile", "&File");
    mnuNew = item("mnuNew", "&New", mnuFile);
    mnuFile->addSeparator();
    mnuArchive = item("mnuArchive", "Archive Current &Log", mnuFile);
    mnuFile->addSeparator();
    mnuRestore = item("mnuRestore", "&Restore from Archive or Backup", mnuFile);
    mnuFile->addSeparator();
    mnuWriteSumm = item("mnuWriteSumm", "&Write Submission File", mnuFile);
    mnuFile->addSeparator();
    mnuexportADIF = item("mnuexportADIF", "Export &ADIF File", mnuFile);
    mnuFile->addSeparator();
    mnuCopyListtoClipboard = item("mnuCopyListtoClipboard", "&Copy Listed Items to Clipboard", mnuFile);
    mnuFile->addSeparator();
    mnuExit = item("mnuExit", "&Exit", mnuFile);

    mnuOptions = menu("mnuOptions", "&Options");
    mnuAppearance = menu("mnuAppearance", "&Appearance", mnuOptions);
    mnuFormSize = item("mnuFormSize", "&Form Size", mnuAppearance);
    // This item exists only for InState; for OutOfState the pointer stays nullptr, so code that
    // uses it must check first. The same holds for mnuChangeCounty.
    if (kind_ == Kind::InState) mnuColors = item("mnuColors", "&Colors", mnuAppearance);
    mnuTaskbar = item("mnuTaskbar", "&Taskbar", mnuAppearance);
    mnuOptions->addSeparator();
    mnutrans = menu("mnutrans", "&Transmit", mnuOptions);
    mnuCW = item("mnuCW", "&CW Setup", mnutrans);
    mnuVoice = item("mnuVoice", "&Voice Setup", mnutrans);
    mnuOptions->addSeparator();
    mnuRigInterface = item("mnuRigInterface", "&Rig Interface", mnuOptions);
    mnuOptions->addSeparator();
    mnuDX = menu("mnuDX", "&DX Spotting", mnuOptions);
    mnuDXSpotting = item("mnuDXSpotting", "&Configure", mnuDX);
    mnuSpectrumMap = item("mnuSpectrumMap", "&View Spectrum Map", mnuDX);
    mnuOptions->addSeparator();
    mnuBlind = item("mnuBlind", "&Voice Navigation", mnuOptions);
    mnuOptions->addSeparator();
    mnuListPrevious = item("mnuListPrevious", "&List Previous Contacts", mnuOptions);
    mnuOptions->addSeparator();
    mnuPostContest = item("mnuPostContest", "&Post Contest Mode", mnuOptions);

    mnuBandChange = menu("mnuBandChange", "&Band");
    const char* bandNames[] = {"mnuBand160Ch", "mnuBand80Ch", "mnuBand40Ch", "mnuBand20Ch",
                               "mnuBand15Ch",  "mnuBand10Ch", "mnuBand6Ch",  "mnuBand2Ch",
                               "mnuBand125Ch", "mnuBand70Ch"};
    // bandNames[i], kBands[i] and mnuBandItems[i] share index i, so the arrays must keep the same
    // length and order.
    for (size_t i = 0; i < kBands.size(); ++i) mnuBandItems[i] = item(bandNames[i], kBands[i], mnuBandChange);
    mnuBandChange->addSeparator();
    mnuPrivileges = item("mnuPrivileges", "&Privileges", mnuBandChange);

    mnuBand = menu("mnuBand", "&Mode");
    mnu160 = item("mnu160", "&CW", mnuBand);
    mnuSSB = item("mnuSSB", "&PH", mnuBand);
    // Only this item's caption differs between the kinds.
    mnuDigital = item("mnuDigital", kind_ == Kind::OutOfState ? "&Digital" : "&DG", mnuBand);

    mnuClear = item("mnuClear", "&Clear");
    if (kind_ == Kind::InState) mnuChangeCounty = item("mnuChangeCounty", "Cha&nge County");
    mnuMap = item("mnuMap", "M&ap");
    mnuGraph = item("mnuGraph", "&Graph");
    mnuRecall = item("mnuRecall", "&Recall");
    mnuCountyList = item("mnuCountyList", "L&ist");
    mnuHelp = item("mnuHelp", "&Help");

    // These three are the only commands hooked up while the menus are built.
    mnuFormSize->Click = [this] { mnuFormSize_Click(); };
    mnuTaskbar->Click = [this] { mnuTaskbar_Click(); };
    mnuCopyListtoClipboard->Click = [this] { mnuCopyListtoClipboard_Click(); };
}

}  // namespace qf
