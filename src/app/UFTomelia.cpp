#include "app/UFTomelia.h"
#include "data/Udb.h"
#include <QLabel>

namespace tomelia {

TFTomelia::TFTomelia(Tfdb& db, QWidget* parent) : QMainWindow(parent), m_db(db)
{
    setObjectName("FTomelia");
    setWindowTitle(QString::fromUtf8("Logiciel de Gestion de la Bibliothèque - version 1.00"));
    auto* label = new QLabel(this);
    label->setObjectName("LInfo");
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(900, 600);
    Refresh();
}

void TFTomelia::Refresh()
{
    auto* label = static_cast<QLabel*>(centralWidget());
    label->setText(m_db.isConnected() ? m_db.current_database : tr("Aucun dossier ouvert"));
}

} // namespace tomelia
