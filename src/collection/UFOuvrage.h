#pragma once
// The catalogue browser: the classification tree on the left, the works of the selected
// node on the right; nodes and works are added, edited, deleted, cut and pasted from here.
#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QTreeWidgetItem;

namespace Ui { class TFOuvrage; }

namespace tomelia {

class Tfdb;
class DataSetModel;
class TitleStrip;
struct TCatalogInf;

class TFOuvrage : public QDialog {
    Q_OBJECT
public:
    explicit TFOuvrage(Tfdb& db, QWidget* parent = nullptr);
    ~TFOuvrage() override;

    // Selects the node of the work and makes it the current work of db_ouvrages. False for
    // code 0, an unknown work, or a work whose node is not in the tree (CLIPBOARD included).
    bool Goto_Code_ouvrage(int code);
    // Enables the work actions from the number of works listed.
    void Refresh();

    QAction* action(const QString& objectName) const;
    // What the "Print" button runs: the main window's Action_imprimer.
    void setPrint(std::function<void()> print) { m_print = std::move(print); }
    // The node of the selected tree item; null when none.
    TCatalogInf* selectedNode() const;

    void TVChange();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void Action_ouvrage_ajouterExecute();
    void Action_ouvrage_modifierExecute();
    void Action_ouvrage_supprimerExecute();
    void Action_ouvrage_supprimer_tousExecute();
    void Action_ouvrage_couperExecute();
    void Action_ouvrage_collerExecute();
    void Action_ouvrage_sel_allExecute();
    void Edit1KeyEnter();
    void Edit2KeyEnter();
    void BChercheClick();
    void BPrintClick();

protected:
    // FormClose: the selected node is remembered for the next opening.
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void buildTree();
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, TCatalogInf* node);
    void styleItem(QTreeWidgetItem* item, int level);
    static TCatalogInf* nodeOf(const QTreeWidgetItem* item);
    static QString codeOf(const QTreeWidgetItem* item);
    QTreeWidgetItem* findItem(const QString& code) const;
    void relist();
    void followCurrentRow(int row);
    void showPopup(const QPoint& at);
    QList<int> selectedCodes() const;

    std::unique_ptr<Ui::TFOuvrage> ui;
    Tfdb& m_db;
    TitleStrip* m_title = nullptr;
    DataSetModel* m_model = nullptr;
    QMenu* m_popup = nullptr;
    std::function<void()> m_print;
    bool m_following = false;
};

// Shows the browser modally, then puts db_ouvrages back on its idle query.
void Show_Ouvrages(Tfdb& db, std::function<void()> print = {});

} // namespace tomelia
