#pragma once
// The work search: lists the works whose line (code and title, type, classification, author,
// publisher) holds every text typed, in French or in Arabic. Browsing mode opens the sheet of
// the work double-clicked; picking mode returns its code. The lines come from the work-line
// cache of the connection (collection/WorkSearch.h), so a search never reads the database.
#include <QDialog>
#include <memory>

namespace Ui { class TFFind_ouvrage; }

class QLabel;

namespace tomelia {

class Tfdb;
class TitleStrip;
class WorkLineSet;
class WorkResultModel;

class TFFind_ouvrage : public QDialog {
    Q_OBJECT
public:
    // What the search button does when clicked: start a search, or ask the running one to stop.
    enum SearchState { Idle = 0, Running = 1, StopRequested = 2 };

    // Takes the lines of db's connection, bringing them up to date first.
    explicit TFFind_ouvrage(Tfdb& db, QWidget* parent = nullptr);
    ~TFFind_ouvrage() override;

    void setPicking(bool picking) { m_picking = picking; }
    bool isPicking() const { return m_picking; }
    // Set only by a double click in picking mode.
    bool isAccepted() const { return m_accepted; }
    SearchState searchState() const { return m_state; }
    QString title() const;

    // The code of the selected work; 0 when no line is selected.
    int GetSelected_Code_ouvrage() const;

public slots:
    void BFindClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void LVDblClick();
    // The list's pop-up menu.
    void ModifierOuvrageClick();
    void EmprunterClick();
    void RestituerClick();

protected:
    void done(int result) override;

private:
    void refreshLines();
    int chooseCopyOfSelected();

    std::unique_ptr<Ui::TFFind_ouvrage> ui;
    Tfdb& m_db;
    TitleStrip* m_title = nullptr;
    QLabel* m_panel0 = nullptr;
    QLabel* m_panel1 = nullptr;
    WorkResultModel* m_model = nullptr;
    std::shared_ptr<const WorkLineSet> m_lines;
    bool m_picking = false;
    bool m_accepted = false;
    SearchState m_state = Idle;
};

// Shows the work search over db. In picking mode, the code of the work double-clicked, or -1
// when the window was left otherwise; always -1 in browsing mode. The caller's works list
// (db.db_ouvrages) is as it was when this returns.
int Find_Ouvrages(Tfdb& db, bool picking);

} // namespace tomelia
