#pragma once
// The copy chooser: lists every copy of one work (lent or not) and gives back the
// inventory number of the one picked. Used by the loan and return desks and the work search.
#include <QDialog>
#include <memory>

namespace Ui { class TFChooseExemplaire; }

namespace tomelia {

class Tfdb;
class TitleStrip;

class TFChooseExemplaire : public QDialog {
    Q_OBJECT
public:
    TFChooseExemplaire(Tfdb& db, int code_ouvrage, QWidget* parent = nullptr);
    ~TFChooseExemplaire() override;

    bool isAccepted() const { return m_accepted; }
    // The selected row's inventory number when accepted; 0 otherwise or with no row selected.
    int result() const;
    int rowCount() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void acceptChoice();

    std::unique_ptr<Ui::TFChooseExemplaire> ui;
    TitleStrip* m_title = nullptr;
    bool m_accepted = false;
};

// The inventory number of the copy chosen among the work's copies; 0 when none was chosen.
int Choose_Exemplaire(Tfdb& db, int code_ouvrage);

} // namespace tomelia
