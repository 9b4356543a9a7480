// The in-state logging window: a station inside the contest state works everyone. Call, name,
// state/province/country and, for stations of the contest state, the county are logged; the
// multipliers are the states and provinces worked and the counties.
#pragma once

#include "logging/LoggingWindow.h"
#include "logging/RoverCountyList.h"

namespace qf {

class DupeKeyGate;

class Infrm : public LoggingWindow {
    Q_OBJECT
  public:
    explicit Infrm(App& app);

    Label *Label13, *Label6;           // static captions of the CW/DG count and the multipliers
    std::array<Label*, 65> Label10{};  // the worked-states grid, items 1 to 64
    ListBox* List3;                    // counties remaining
    Line *Line6, *Line1;

    void BuildWorkedStates();
    void RecountMultipliersInState();
    void BuildBandDXLists();
    void FillDXList();
    void Label10_MouseMove(int Index);
    void Label10_Click(int Index);
    void Mains() override;
    void txtCntry_GotFocus();
    void txtCntry_KeyPress(int& KeyAscii);
    void txtSec_GotFocus() override;
    // The country, continent, bearing and distance of the call being typed.
    void CountryLookup();

    // Logging: the in-state checks, the look back when the call box is left, the lock-out after
    // a duplicate, the rover's further counties, and what a stored contact adds to the tallies.
    void CheckSection();
    void DupCheck2();
    void DupeLockout();
    void LogRoverCounties();
    void MarkWorked();
    void AddNewDXCountry();
    quint8 RoverLogIndex = 0;  // the rover list position being logged, 0 outside
    // The rover county list that LogRoverCounties reads; none means a single county.
    void setRoverCountyList(const RoverCountyList* list) { roverCounties_ = list; }

  protected:
    void callBoxHandOver(int& KeyAscii) override;
    void callBoxKeyDone() override;
    void txtCall_LostFocus() override;
    void callTextChanged() override { CountryLookup(); }
    void clearRow() override;
    void txtSec_KeyPress(int& KeyAscii) override;
    QString keyboardCwMessage() const override;
    void addLogListColumns(double width) override;
    QStringList logListRow(int record) const override;
    std::vector<LogListTexts> logListWidestTexts() const override;
    void loadOwnSteps() override;
    void showStationLabels() override;
    void rebuildAfterLoad() override;
    QString rebuildFailureText() const override { return QStringLiteral("Error opening file."); }
    ListBox* toGoList() const override { return List3; }
    QString toGoCaption() const override { return QStringLiteral("Cnty Rem - "); }
    int toGoCaptionIndex() const override { return 7; }
    QString workedCaption() const override { return QStringLiteral("Cnty Wkd - "); }
    int workedCaptionIndex() const override { return 8; }
    std::vector<ListBox*> countyLists() const override { return {List1, List2, List3}; }

  private:
    friend class DupeKeyGate;
    void installDupeKeyGate();
    // Keys typed on after a duplicate belong to the refused contact: from the moment the dupe is
    // found until its lock-out ends they are dropped, so the exchange typed on behind a dupe
    // is never stored as a contact of its own. True when the key is dropped.
    bool dropsKeyTypedOnAfterDupe(QObject* watched, QEvent* e);
    // True while the lock-out after the last dupe has time still to run.
    bool lockoutAhead();
    // Drops the keys that wait in the event queue once the lock-out has ended: they were typed
    // while it blocked. `passes` counts the turns of the event loop still to wait.
    void dropKeysTypedDuringLockout(int passes);
    const RoverCountyList* roverCounties_ = nullptr;
    DupeKeyGate* dupeKeyGate_ = nullptr;
    bool droppingKeysTypedDuringLockout_ = false;
};

}  // namespace qf
