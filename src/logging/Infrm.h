// The in-state logging window: a station inside the contest state works everyone. Call, name,
// state/province/country and, for stations of the contest state, the county are logged; the
// multipliers are the states and provinces worked and the counties.
#pragma once

#include "logging/LoggingWindow.h"
#include "logging/RoverCountyList.h"

#include <memory>
#include <vector>

class QKeyEvent;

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
    void dupeFound() override;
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
    // After a dupe found on leaving the call box, the operator is still typing the dupe's
    // exchange: the keys up to and including the first Enter or Esc are dropped, during the
    // lock-out or after it, and so is their release. After no key until the lock-out is over,
    // or a pause of its length, the operator may have given the dupe up or only stopped to
    // listen: the words typed then are held until they tell. The start of a call ends the
    // exchange and goes on as the next contact's; anything else is still the dupe's. True when
    // the key is dropped or held.
    bool dropsKeyTypedOnAfterDupe(QObject* watched, QEvent* e);
    enum class KeyFate { Pass, Drop, Hold, Release };
    // What becomes of this key press in the dupe's exchange; it may end the exchange.
    KeyFate takenByDupeExchange(const QKeyEvent& key);
    // The keys held after a pause began a call: they go to the call box, in order.
    void releaseKeysAfterPause();
    // True while the lock-out after the last dupe has time still to run.
    bool lockoutAhead();
    struct DupeExchange {
        bool open = false;
        qint64 lastTick = 0;    // the clock's tick at the dupe, then at its exchange's last key
        quint32 lastStamp = 0;  // the window system's time of that key; 0 when not known
        bool typedOn = false;   // a key has come since the dupe
        // Keys typed after a pause (presses and releases), and the text they type, held until
        // the text tells whether it begins a call.
        std::vector<std::unique_ptr<QKeyEvent>> afterPause;
        QString afterPauseText;
    };
    const RoverCountyList* roverCounties_ = nullptr;
    DupeKeyGate* dupeKeyGate_ = nullptr;
    DupeExchange dupeExchange_;
    std::vector<int> droppedPresses_;  // keys whose press was dropped: their release goes too
};

}  // namespace qf
