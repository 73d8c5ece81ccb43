#pragma once
// The reference item finder: pick a type of work, author, publisher, member type,
// provenance, assignment or copy state by typing part of its label.
#include "reference/Search.h"
#include <QDialog>
#include <memory>

namespace Ui { class TFFind_item; }

namespace tomelia {

class TitleStrip;

class TFFind_item : public QDialog {
    Q_OBJECT
public:
    explicit TFFind_item(QWidget* parent = nullptr);
    ~TFFind_item() override;

    // Takes the kind's title and candidate lines from the cache of the connection. The
    // lines are folded here, once: the window is modal, so the lists cannot change under it.
    void setKind(int kind);
    int kind() const { return m_kind; }
    QString title() const;

    // Set only by a double click on a line.
    bool isAccepted() const { return m_accepted; }
    // The code of the selected line when accepted; -1 otherwise or when no line is selected.
    int result() const;

public slots:
    void BFindClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void LBDblClick();

private:
    std::unique_ptr<Ui::TFFind_item> ui;
    TitleStrip* m_title = nullptr;
    int m_kind = 0;
    bool m_accepted = false;
    SearchLines m_lines;
};

// Shows the finder for a kind; the code of the line picked, or -1 when closed without picking.
int Find_Item(int kind);

} // namespace tomelia
