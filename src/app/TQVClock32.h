#pragma once
// The digit clock of the main window: the time drawn from a strip of 14 glyphs
// ("0123456789$.,:", 9×19 pixels each), repainted every 400 ms.
#include <QPixmap>
#include <QWidget>

namespace tomelia {

class TQVClock32 : public QWidget {
    Q_OBJECT
public:
    explicit TQVClock32(QWidget* parent = nullptr);
    int stype() const { return m_stype; }
    void setStype(int s);   // 0 or 1; other values are ignored
    QString text() const { return m_text; }
    void setText(const QString& text);
    QSize sizeHint() const override;

    static constexpr int kGlyphW = 9;
    static constexpr int kGlyphH = 19;
    static QString glyphOrder() { return QStringLiteral("0123456789$.,:"); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void tick();
    QPixmap m_strips[2];
    int m_stype = 0;
    QString m_text;
};

} // namespace tomelia
