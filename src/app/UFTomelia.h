#pragma once
// The main window. For now a plain window that connects to a dossier at start-up;
// its menus and actions come with the application shell.
#include <QMainWindow>

namespace tomelia {

class Tfdb;

class TFTomelia : public QMainWindow {
    Q_OBJECT
public:
    explicit TFTomelia(Tfdb& db, QWidget* parent = nullptr);
    void Refresh();

private:
    Tfdb& m_db;
};

} // namespace tomelia
